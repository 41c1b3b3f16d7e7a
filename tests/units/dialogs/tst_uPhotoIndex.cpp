// The photo index command: the image limit, the choice of images, the target file (one name
// component, never replaced without a Yes) and a sheet of seven real photos rendered by the real
// worker.

#include "cJOVDLOptionen.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVDLWorkerTaskImageIndex.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claJPEGImage.h"
#include "claStringList.h"
#include "claZQJPEGImage.h"
#include "languagefile.h"
#include "testenv.h"
#include "turnedphotos.h"
#include "uGlobal.h"
#include "uPhotoIndex.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(PhotoIndex, FileNameCheck)
{
    struct Case
    {
        const char *Name;
        bool Ok;
    } cases[] = {
        {"fotoindex.jpg", true},
        {"Urlaub 2026 (Teil 1).jpg", true},
        {"", false},
        {"a:b.jpg", false},
        {"wer?.jpg", false},
        {"x\\y.jpg", false},
        {"x/y.jpg", false},
        {"\"q\".jpg", false},
        {"a|b", false},
        {"<>", false},
        {"stern*.jpg", false},
        {"O'Brien 50%.jpg", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckFileName(QString::fromUtf8(c.Name)), c.Ok) << c.Name;
    // Characters beyond Latin-1 always pass.
    EXPECT_TRUE(CheckFileName(QStringLiteral("Übersicht \u4E2D.jpg")));
}

TEST(PhotoIndex, LimitOfImages)
{
    struct Case
    {
        int Marked, Count;
        bool Allowed;
    } cases[] = {
        {0, 500, true},     {0, 501, false}, {3, 2000, true}, {500, 2000, true},
        {501, 2000, false}, {0, 0, false},   {1, 1, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TJOVPhotoIndex::Allowed(c.Marked, c.Count), c.Allowed)
            << c.Marked << " of " << c.Count;

    // The refusal is the error window with the language's text.
    TJOVLanguage language;
    LoadTexts(language);
    const size_t before = testenv::Dialogs().size();
    EXPECT_FALSE(TJOVPhotoIndex::CheckAllowed(0, 501, &language));
    ASSERT_EQ(testenv::Dialogs().size(), before + 1);
    EXPECT_EQ(testenv::Dialogs().back().Kind, QStringLiteral("TfrmError"));
    EXPECT_EQ(
        testenv::Dialogs().back().Text,
        QStringLiteral(
            "Ein Fotoindex kann höchstens 500 Bilder aufnehmen. Bitte weniger Bilder markieren."));
    EXPECT_TRUE(TJOVPhotoIndex::CheckAllowed(0, 500, &language));
    EXPECT_EQ(testenv::Dialogs().size(), before + 1);
}

TEST(PhotoIndex, MarkedItemsOrAll)
{
    TImageCommandItems items(5);
    for (int i = 0; i < 5; ++i)
        items[i].FileName = QStringLiteral("f%1.jpg").arg(i);
    EXPECT_EQ(TJOVPhotoIndex::Chosen(items).size(), 5u);
    items[1].Marked = items[3].Marked = true;
    const TImageCommandItems chosen = TJOVPhotoIndex::Chosen(items);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].FileName, QStringLiteral("f1.jpg"));
    EXPECT_EQ(chosen[1].FileName, QStringLiteral("f3.jpg"));

    // Catalogue items go by their id.
    items[1].ImageID = 17;
    items[3].ImageID = 4;
    auto task = TJOVPhotoIndex::MakeTask(true, items, QStringLiteral("/tmp/x.jpg"));
    ASSERT_TRUE(task);
    QString item, name;
    task->GetItem(1, item, name);
    EXPECT_EQ(item, QStringLiteral("4"));
    EXPECT_FALSE(TJOVPhotoIndex::MakeTask(false, {}, QStringLiteral("/tmp/x.jpg")));
}

class PhotoIndexFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadTexts(FLanguage);
        FFolder = testenv::TempFolder() + QStringLiteral("index folder/");
        QDir().mkpath(FFolder);
    }
    void TearDown() override { testenv::ScriptAnswers({}); }

    TJOVLanguage FLanguage;
    QString FFolder;
};

TEST_F(PhotoIndexFiles, TargetIsOneNameInTheChosenFolderAndNeverReplacedWithoutYes)
{
    struct Case
    {
        const char *Typed;
        const char *Expected; // relative to the folder; nullptr: refused
    } cases[] = {
        {"fotoindex.jpg", "fotoindex.jpg"},
        {"../../etc/fotoindex.jpg", "fotoindex.jpg"},
        {"/tmp/weg/index.jpg", "index.jpg"},
        {"..", nullptr},
        {"a:b.jpg", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        const QString target =
            TJOVPhotoIndex::TargetFile(FFolder, QString::fromUtf8(c.Typed), &FLanguage);
        if (c.Expected)
            EXPECT_EQ(target, FFolder + QLatin1String(c.Expected)) << c.Typed;
        else
            EXPECT_TRUE(target.isEmpty()) << c.Typed;
    }
    EXPECT_TRUE(TJOVPhotoIndex::TargetFile(FFolder + QStringLiteral("missing/"),
                                           QStringLiteral("i.jpg"), &FLanguage)
                    .isEmpty());

    // A name longer than a file name may be is cut between whole characters to 255 bytes with
    // its extension, and the file can be made.
    const struct
    {
        QString Unit;
        int Kept;
    } longNames[] = {
        {QStringLiteral("ü"), 125}, {QStringLiteral("港"), 83}, {QStringLiteral("\U0001F30A"), 62}};
    for (const auto &n : longNames) {
        QString typed;
        for (int i = 0; i < 130; ++i)
            typed += n.Unit;
        QString kept;
        for (int i = 0; i < n.Kept; ++i)
            kept += n.Unit;
        const QString target =
            TJOVPhotoIndex::TargetFile(FFolder, typed + QStringLiteral(".jpg"), &FLanguage);
        EXPECT_EQ(target, FFolder + kept + QStringLiteral(".jpg")) << n.Kept;
        QFile made(target);
        EXPECT_TRUE(made.open(QIODevice::WriteOnly)) << made.errorString().toStdString();
        made.remove();
    }

    // An existing file: the question names it; No keeps it, Yes lets it be replaced.
    QFile existing(FFolder + QStringLiteral("alt.jpg"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const size_t before = testenv::Dialogs().size();
    testenv::ScriptAnswers({mrNo, mrYes});
    EXPECT_TRUE(
        TJOVPhotoIndex::TargetFile(FFolder, QStringLiteral("alt.jpg"), &FLanguage).isEmpty());
    EXPECT_EQ(TJOVPhotoIndex::TargetFile(FFolder, QStringLiteral("alt.jpg"), &FLanguage),
              FFolder + QStringLiteral("alt.jpg"));
    ASSERT_EQ(testenv::Dialogs().size(), before + 2);
    EXPECT_EQ(testenv::Dialogs().back().Text,
              QStringLiteral("Die Datei „alt.jpg“ gibt es schon. Soll sie ersetzt werden?"));
    // The question destroys a file: Enter keeps it.
    EXPECT_EQ(testenv::Dialogs().back().DefaultButton, int(mbNo));
}

TEST_F(PhotoIndexFiles, ANameThatIsAFolderIsRefusedWithItsReason)
{
    ASSERT_TRUE(QDir().mkpath(FFolder + QStringLiteral("Urlaub")));
    const struct
    {
        const char *Typed;
        const char *Folder; // as the box names it
    } cases[] = {
        {"..", ".."}, {".", "."}, {" .. ", ".."}, {"../bilder/..", ".."}, {"Urlaub", "Urlaub"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed);
        const size_t before = testenv::Dialogs().size();
        EXPECT_TRUE(
            TJOVPhotoIndex::TargetFile(FFolder, QString::fromUtf8(c.Typed), &FLanguage).isEmpty());
        ASSERT_EQ(testenv::Dialogs().size(), before + 1);
        EXPECT_EQ(testenv::Dialogs().back().Kind, QStringLiteral("TfrmError"));
        EXPECT_EQ(testenv::Dialogs().back().Text,
                  QStringLiteral("„%1“ ist ein Ordner, keine Datei: Der Fotoindex wird als Bild in "
                                 "eine Datei geschrieben. Bitte einen Dateinamen eingeben, zum "
                                 "Beispiel „fotoindex.jpg“.")
                      .arg(QString::fromUtf8(c.Folder)));
    }
    // Blanks alone are no name: told as an empty name.
    const size_t before = testenv::Dialogs().size();
    EXPECT_TRUE(TJOVPhotoIndex::TargetFile(FFolder, QStringLiteral("  "), &FLanguage).isEmpty());
    ASSERT_EQ(testenv::Dialogs().size(), before + 1);
    EXPECT_EQ(testenv::Dialogs().back().Text,
              QStringLiteral("Der Dateiname ist leer oder enthält eines der Zeichen \" * / : < > ? "
                             "\\ |."));
}

// A folder this user cannot write into, its rights taken away or left to reading, is refused with
// its name and the reason, as a folder that is gone is: the sheet would be lost. Run as an ordinary
// account (root may write into any folder of a medium that is not read-only).
TEST(PhotoIndexAsAUser, AFolderTheUserCannotWriteIntoIsRefusedWithItsReason)
{
    EXPECT_TRUE(unpriv::ChildTestPasses(
        QStringLiteral(
            "PhotoIndexFiles.DISABLED_AFolderTheUserCannotWriteIntoIsRefusedWithItsReason"),
        60000));
}

TEST_F(PhotoIndexFiles, DISABLED_AFolderTheUserCannotWriteIntoIsRefusedWithItsReason)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    const struct
    {
        const char *Name;
        QFile::Permissions Rights;
        bool Refused;
    } cases[] = {
        {"gesperrt", {}, true},
        {"nur lesen", QFile::ReadOwner | QFile::ExeOwner, true},
        {"offen", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = FFolder + QString::fromUtf8(c.Name);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::setPermissions(folder, c.Rights));
        const size_t before = testenv::Dialogs().size();
        const QString target =
            TJOVPhotoIndex::TargetFile(folder, QStringLiteral("fotoindex.jpg"), &FLanguage);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!c.Refused) {
            EXPECT_EQ(target, folder + QStringLiteral("/fotoindex.jpg"));
            EXPECT_EQ(testenv::Dialogs().size(), before);
            continue;
        }
        EXPECT_TRUE(target.isEmpty());
        ASSERT_EQ(testenv::Dialogs().size(), before + 1);
        EXPECT_EQ(testenv::Dialogs().back().Kind, QStringLiteral("TfrmError"));
        EXPECT_EQ(testenv::Dialogs().back().Text,
                  QStringLiteral("In den Ordner „%1“ kann der Fotoindex nicht geschrieben werden: "
                                 "Der Zugriff wurde verweigert. Bitte einen anderen Ordner wählen.")
                      .arg(folder));
    }
}

TEST_F(PhotoIndexFiles, SevenPhotosMakeASheetOfTwoRows)
{
    const QString data = testenv::TestDataFolder();
    const QStringList photos = {
        QStringLiteral("camera/mei__Issue_122.jpg"),
        QStringLiteral("camera/mei__Traveler_SX330Z.jpg"),
        QStringLiteral("camera/mei__Casio_EX-S1.jpg"),
        QStringLiteral("camera/mei__JVC_GR-DC2000.jpg"),
        QStringLiteral("camera/mei__Nokia_3110c_(Mobile_Phone).jpg"),
        QStringLiteral("camera/npm-exif-js__dsc_09827.jpg"),
        QStringLiteral("camera/npm-exif-js__DSCN0614_small.jpg"),
    };
    TImageCommandItems items;
    for (const QString &p : photos) {
        TImageCommandItem item;
        item.FileName = data + QStringLiteral("jpeg/") + p;
        item.Titel = QFileInfo(p).completeBaseName();
        items.push_back(item);
    }
    TJOVDLOptionen dlOptions;
    TJOVPhotoIndex::StoreSizes(nullptr, &dlOptions, 1000, 150, 150);
    const QString target =
        TJOVPhotoIndex::TargetFile(FFolder, QStringLiteral("fotoindex.jpg"), &FLanguage);
    ASSERT_FALSE(target.isEmpty());
    {
        TJOVDLWorker worker(&dlOptions);
        worker.AddTask(TJOVPhotoIndex::MakeTask(false, items, target));
        ASSERT_TRUE(testenv::WaitUntil([&] { return worker.WorkerDoneCount() == 1; }, 60000));
        EXPECT_EQ(worker.GetTaskDone(0)->Return(), 0);
    }
    TJPEGImage sheet;
    sheet.LoadFromFile(target);
    // Six cells of 150 fit into 1000 pixels: two rows, 150 high each, and the 4-pixel frame.
    EXPECT_EQ(sheet.Width(), 1000);
    EXPECT_EQ(sheet.Height(), 2 * 150 + 4);
}

// A folder photo the user turned ("Nach rechts drehen", "Nach links drehen") is turned in memory
// only; its file keeps its tag. The index made next shows every photo as the program shows it
// then: turned as the user turned it, or by its own tag when it was not turned.
TEST_F(PhotoIndexFiles, TheIndexShowsFolderPhotosAsTheyAreShownTurned)
{
    const struct
    {
        const char *Label;
        int StoredAs; // the picture stored as a camera would for this tag
        int Tag;      // the tag written into the file
        TJOVDLOrientation Shown;
    } cases[] = {
        {"lying, tag 1, turned right", 6, 1, dlOrientation90},
        {"lying, tag 1, turned left", 8, 1, dlOrientation270},
        {"upside down, tag 6, turned right once more", 3, 6, dlOrientation180},
        {"tag 6, not turned", 6, 6, dlOrientationUnknown},
        {"tag 6, turned right and back", 6, 6, dlOrientation90},
    };
    TImageCommandItems items;
    for (const auto &c : cases) {
        TImageCommandItem item;
        item.FileName = FFolder + QString::fromUtf8(c.Label) + QStringLiteral(".jpg");
        ASSERT_TRUE(turnedphotos::WriteJpeg(item.FileName, c.StoredAs, c.Tag));
        item.Titel = QString::fromUtf8(c.Label);
        item.Orientation = c.Shown;
        items.push_back(item);
    }
    TJOVDLOptionen dlOptions;
    TJOVPhotoIndex::StoreSizes(nullptr, &dlOptions, 1000, 150, 150);
    const QString target =
        TJOVPhotoIndex::TargetFile(FFolder, QStringLiteral("gedreht.jpg"), &FLanguage);
    ASSERT_FALSE(target.isEmpty());
    {
        TJOVDLWorker worker(&dlOptions);
        worker.AddTask(TJOVPhotoIndex::MakeTask(false, items, target));
        ASSERT_TRUE(testenv::WaitUntil([&] { return worker.WorkerDoneCount() == 1; }, 60000));
        ASSERT_EQ(worker.GetTaskDone(0)->Return(), 0);
    }
    TZQJPEGImage jpg;
    jpg.LoadFromFile(target);
    TBitmap32 sheet;
    jpg.AssignTo(sheet);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].Label);
        const TRect area = turnedphotos::IndexPictureArea(i);
        EXPECT_EQ(turnedphotos::Seen(sheet, turnedphotos::DrawnBox(sheet, area)), "upright");
    }
}

} // namespace
