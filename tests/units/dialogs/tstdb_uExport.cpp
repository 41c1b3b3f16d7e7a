// The import and export commands on a fresh MariaDB catalogue: two real photos (one landscape,
// one portrait) are imported through the import command, then exported in every size mode; the
// written files have the pixel sizes the mode asks for, and a second export into the same folder
// never replaces them.

#include "cJOVDLOptionen.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBAddImage.h"
#include "cJOVDLWorkerTaskDBExport.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVDLWorkerThreadDB.h"
#include "catalogue_fixture.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claJPEGImage.h"
#include "claStringList.h"
#include "languagefile.h"
#include "testenv.h"
#include "uExport.h"
#include "uFileCommands.h"

#include <QDir>
#include <QFileInfo>

#include <map>

#include <gtest/gtest.h>

namespace {

// These tests follow an export from its settings to the written file. ParamValue reduces the
// settings to one number, MakeTask joins it with an image id, and QueueExports hands such tasks to
// the worker. Exports go by image id, so the fixture's Import has to fill the fresh catalogue
// first. The worker finishes its tasks some time after they are queued; the tests therefore note
// WorkerDoneCount before queueing and wait until it has grown by the number of tasks.
TEST(ExportSettings, ParamValueFollowsTheSizeMode)
{
    TExportSettings s;
    s.ValueFixLong = 800;
    s.ValueFixShort = 600;
    s.ValuePercent = 50;
    // All three values are set at once, so each mode has to pick its own: esmFixShort must give
    // 600, not 800 or 50. The normal mode has no value and gives -1.
    struct Case
    {
        TJOVExportSizeMode Mode;
        int Value;
    } cases[] = {{esmNormal, -1}, {esmFixLong, 800}, {esmFixShort, 600}, {esmPercent, 50}};
    for (const Case &c : cases) {
        s.SizeMode = c.Mode;
        EXPECT_EQ(TJOVExport::ParamValue(s), c.Value) << c.Mode;
        auto task = TJOVExport::MakeTask(7, QStringLiteral("x"), s);
        ASSERT_TRUE(task);
        EXPECT_EQ(task->ParamValue(), c.Value);
        EXPECT_EQ(task->ID(), 7);
    }
    // Image ids start above zero; for 0 or less there is no task at all.
    EXPECT_FALSE(TJOVExport::MakeTask(0, QStringLiteral("x"), s));
    EXPECT_FALSE(TJOVExport::MakeTask(-1, QStringLiteral("x"), s));
}

class ExportDB : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JOV_MAKE_CATALOGUE(FCat, testcat::System::MariaDB, 4);
        LoadTexts(FLanguage);
        FOptionen.SetDBProtocol(FCat->Protocol());
        FOptionen.SetDBDatabase(FCat->DatabaseName());
        FOptionen.SetDBODBC(FCat->ConnectionString());
        FOptionen.SetDBUser(QStringLiteral("jov-export"));
        FOptionen.SetClientIdent(QStringLiteral("export test"));
        // The normal export is still expected at the full 1024 x 768, so this setting must not
        // limit the size of an exported file.
        FOptionen.SetLoadImageSize(300);
        FOptionen.SetCompressionImage(80);
        FOptionen.SetLoadThumbSize(80);
        FOptionen.SetCompressionThumbnail(70);
        FOptionen.SetMetaConnectAktiv(false);
        RegisterWorkerThreadDB();
        // The worker gets the address of the options, which are therefore complete before it is
        // made.
        FWorker = std::make_unique<TJOVDLWorker>(&FOptionen);
        ASSERT_TRUE(FWorker->ConnectDB());
    }
    // The worker is disconnected and freed before the executor factory is cleared. The factory and
    // the scripted answers are not members of the fixture, so they are reset here to keep them
    // from reaching the next test.
    void TearDown() override
    {
        if (FWorker)
            FWorker->DisConnectDB();
        FWorker.reset();
        SetWorkerDBExecutorFactory(nullptr);
        testenv::ScriptAnswers({});
    }

    // Imports the photos through the import command, the way the folder view does; answers
    // their image ids in the order given.
    std::vector<int> Import(const QStringList &AFiles)
    {
        TImageCommandItems items;
        for (const QString &f : AFiles) {
            TImageCommandItem item;
            item.FileName = testenv::TestDataFolder() + QStringLiteral("jpeg/") + f;
            item.Identifier = f;
            items.push_back(item);
        }
        std::map<QString, int> ids;
        TJOVFileCommands commands(nullptr, FWorker.get(), &FLanguage);
        const int before = FWorker->WorkerDoneCount();
        EXPECT_EQ(commands.Import(items, false,
                                  [&](TObject *ASender) {
                                      auto *t = static_cast<TJOVDLWorkerTaskDBAddImage *>(ASender);
                                      // Keyed by the identifier, so the result does not depend on
                                      // the order in which the tasks finish.
                                      ids[t->Identifier()] = t->ImageID();
                                  }),
                  int(AFiles.size()));
        EXPECT_EQ(testenv::Dialogs().back().Text,
                  AFiles.size() == 1
                      ? QStringLiteral("Das Bild wird in den Katalog aufgenommen.")
                      : QStringLiteral("%1 Bilder werden in den Katalog aufgenommen.")
                            .arg(AFiles.size()));
        // The callback writes into the local map, so Import must not return before every task is
        // done.
        EXPECT_TRUE(testenv::WaitUntil(
            [&] { return FWorker->WorkerDoneCount() == before + int(AFiles.size()); }, 60000));
        std::vector<int> result;
        // A photo that reported no id yields -1, which the caller's check for ids above zero
        // catches.
        for (const QString &f : AFiles)
            result.push_back(ids.count(f) ? ids[f] : -1);
        return result;
    }

    std::unique_ptr<testcat::TTestCatalogue> FCat;
    TJOVLanguage FLanguage;
    TJOVDLOptionen FOptionen;
    // Declared last and so destroyed first, before the options and the catalogue it works with.
    std::unique_ptr<TJOVDLWorker> FWorker;
};

TEST_F(ExportDB, EverySizeModeWritesTheRightPixelSize)
{
    // 1024 x 768 and 1024 x 1280.
    const std::vector<int> ids =
        Import({QStringLiteral("camera/mei__Traveler_SX330Z.jpg"),
                QStringLiteral("camera/mei__Nokia_3110c_(Mobile_Phone).jpg")});
    TImageCommandItems items(2);
    items[0].ImageID = ids[0];
    items[1].ImageID = ids[1];
    ASSERT_GT(items[0].ImageID, 0);
    ASSERT_GT(items[1].ImageID, 0);
    items[0].Identifier = QStringLiteral("land");
    items[1].Identifier = QStringLiteral("hoch");
    items[0].Marked = items[1].Marked = true;

    // The other side follows the photo's proportions. With the long side fixed at 400, 1024 x 768
    // becomes 400 x 300 and 1024 x 1280 becomes 320 x 400. With the short side fixed at 300, the
    // portrait's height is 1280 * 300 / 1024 = 375.
    struct Case
    {
        const char *Folder;
        TJOVExportSizeMode Mode;
        TJOVExportResizeMode Resize;
        int Value;
        QSize Landscape, Portrait;
    } cases[] = {
        {"normal", esmNormal, ermInterpolation, -1, {1024, 768}, {1024, 1280}},
        {"lang", esmFixLong, ermInterpolation, 400, {400, 300}, {320, 400}},
        {"kurz", esmFixShort, ermNearest, 300, {400, 300}, {300, 375}},
        {"prozent", esmPercent, ermInterpolation, 50, {512, 384}, {512, 640}},
    };
    for (const Case &c : cases) {
        TExportSettings s;
        s.Path = testenv::TempFolder() + QLatin1String(c.Folder) + QLatin1Char('/');
        QDir().mkpath(s.Path);
        s.SizeMode = c.Mode;
        s.ResizeMode = c.Resize;
        // Only the value of the current mode is set and the others stay at -1, so reading the
        // wrong one cannot give the expected size.
        s.ValueFixLong = c.Mode == esmFixLong ? c.Value : -1;
        s.ValueFixShort = c.Mode == esmFixShort ? c.Value : -1;
        s.ValuePercent = c.Mode == esmPercent ? c.Value : -1;
        const int before = FWorker->WorkerDoneCount();
        EXPECT_EQ(TJOVExport::QueueExports(FWorker.get(), items, true, s, &FLanguage), 2);
        // The notice names how many are on their way.
        EXPECT_EQ(testenv::Dialogs().back().Text, QStringLiteral("2 Bilder werden exportiert."));
        ASSERT_TRUE(
            testenv::WaitUntil([&] { return FWorker->WorkerDoneCount() == before + 2; }, 60000));
        // The count noted before queueing is also the index of the first new finished task.
        EXPECT_EQ(FWorker->GetTaskDone(before)->Return(), 0) << c.Folder;
        EXPECT_EQ(FWorker->GetTaskDone(before + 1)->Return(), 0) << c.Folder;

        const QStringList files =
            QDir(s.Path).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
        ASSERT_EQ(files.size(), 2) << c.Folder;
        QList<QSize> sizes;
        for (const QString &f : files) {
            TJPEGImage jpg;
            jpg.LoadFromFile(s.Path + f);
            sizes << QSize(jpg.Width(), jpg.Height());
        }
        // The sizes are searched rather than compared in order, so the test does not depend on how
        // the files are named.
        EXPECT_TRUE(sizes.contains(c.Landscape)) << c.Folder;
        EXPECT_TRUE(sizes.contains(c.Portrait)) << c.Folder;
    }

    // The same export again: the files already there stay untouched, the worker refuses.
    TExportSettings s;
    s.Path = testenv::TempFolder() + QStringLiteral("lang/");
    // Ten percent differs clearly from what the folder holds: a replaced landscape file would be
    // about 102 pixels wide, not 400, and the size check below would show it.
    s.SizeMode = esmPercent;
    s.ValuePercent = 10;
    const int before = FWorker->WorkerDoneCount();
    EXPECT_EQ(TJOVExport::QueueExports(FWorker.get(), {items[0]}, false, s, &FLanguage), 1);
    EXPECT_EQ(testenv::Dialogs().back().Text, QStringLiteral("Das Bild wird exportiert."));
    ASSERT_TRUE(
        testenv::WaitUntil([&] { return FWorker->WorkerDoneCount() == before + 1; }, 60000));
    // A refused task still counts as finished, so the wait ends and the refusal shows only in its
    // return value.
    EXPECT_NE(FWorker->GetTaskDone(before)->Return(), 0);
    const QStringList files = QDir(s.Path).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    // Still two files: the refused export did not add one under another name either.
    EXPECT_EQ(files.size(), 2);
    for (const QString &f : files) {
        TJPEGImage jpg;
        jpg.LoadFromFile(s.Path + f);
        EXPECT_EQ(qMax(jpg.Width(), jpg.Height()), 400) << f.toStdString();
    }
}

} // namespace
