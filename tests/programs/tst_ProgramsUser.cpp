// JOVSystem as a process, judged by what the user reads: the boxes of a close with tasks still
// waiting, and of a data folder that fills during an import, read as the user copies a box's
// text (Ctrl+C).
//
// Pictures: build/screens/programs_<case>.png.

#include "accounts.h"
#include "programs_fixture.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

#include <cstring>
#include <iostream>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace desk;
using namespace programs;

namespace {

// A folder of every large and every smaller camera photo, each a photo of its own (no duplicates);
// the names and their sizes.
QMap<QString, qint64> DistinctPhotos(const THome &AHome, const QString &AFolder)
{
    QMap<QString, qint64> sizes;
    int n = 0;
    for (const QString &kind : {QStringLiteral("large"), QStringLiteral("camera")})
        for (const QString &file :
             QDir(TestData(kind))
                 .entryList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG")}, QDir::Files,
                            QDir::Name)) {
            const QString name = QStringLiteral("foto_%1.jpg").arg(n++, 2, 10, QLatin1Char('0'));
            if (!AHome.CopyIn(TestData(kind + QLatin1Char('/') + file),
                              AFolder + QLatin1Char('/') + name))
                return {};
            sizes[name] = QFileInfo(AFolder + QLatin1Char('/') + name).size();
        }
    return sizes;
}

// ---------------------------------------------------------------- a close while tasks wait

// The user imports a folder and closes the program while most photos still wait for the worker.
// Asked whether to end with tasks still open, the user answers "Nein": the program goes on, and
// once the import is over the close asks nothing and the program ends. Every photo the user
// queued is in the catalogue whole.
TEST_F(Programs, JOVSystemClosedWhileTasksWaitAndKeptOpenImportsEveryPhoto)
{
    const QString photos = FHome->MakeFolder(QStringLiteral("Bilder/Import"));
    ASSERT_FALSE(photos.isEmpty());
    const QMap<QString, qint64> sizes = DistinctPhotos(*FHome, photos);
    ASSERT_FALSE(sizes.isEmpty());

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {photos + QStringLiteral("/foto_00.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ConnectCatalogue(*program, window));
    ASSERT_TRUE(StartFolderImport(*program, window));

    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(Key(QStringLiteral("alt+F4")));
    const quint64 question = WaitForBox(*program, window, 10000);
    ASSERT_NE(question, 0u) << "no question about the open tasks; the process: "
                            << program->Describe().toStdString();
    const QString asked = BoxText(question);
    Screenshot(FName + QStringLiteral("_question"));
    std::cout << "[          ] asked: " << asked.toStdString() << std::endl;
    EXPECT_TRUE(asked.contains(QStringLiteral("Ja")) && asked.contains(QStringLiteral("Nein")))
        << asked.toStdString();
    // "Nein": the program goes on with its tasks.
    ASSERT_TRUE(Activate(question));
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitFor([&] { return !program->Windows().contains(question); }, 10000));
    ASSERT_TRUE(program->Running());
    EXPECT_TRUE(program->Windows().contains(window)) << "the window went after \"Nein\"";

    // Closed again and again until the program no longer asks: each time while tasks are open it
    // asks, and "Nein" keeps it; then it ends without a question.
    int asks = 1;
    QElapsedTimer timer;
    timer.start();
    const bool ended = WaitFor(
        [&] {
            if (!program->Running())
                return true;
            const quint64 box = WaitForBox(*program, window, 1);
            if (box) {
                const QString text = BoxText(box);
                EXPECT_EQ(text, asked) << "another box than the question";
                ++asks;
                Activate(box) && Key(QStringLiteral("Escape"));
                WaitFor([&] { return !program->Windows().contains(box); }, 10000);
            }
            if (Activate(window))
                Key(QStringLiteral("alt+F4"));
            return false;
        },
        240000, 3000);
    ASSERT_TRUE(ended) << "the program did not end within 4 minutes of closing";
    std::cout << "[          ] asked " << asks << " times; ended " << timer.elapsed()
              << " ms after the first answer" << std::endl;
    EXPECT_FALSE(program->Crashed()) << program->Describe().toStdString();
    EXPECT_EQ(program->ExitCode(), 0) << program->LogTail().toStdString();

    const TCatalogueCheck check = CheckCatalogue();
    ASSERT_TRUE(check.Error.isEmpty()) << check.Error.toStdString();
    EXPECT_EQ(check.Broken, 0) << "images without their bytes, pictures or fingerprint";
    EXPECT_EQ(check.Images, sizes.size()) << "photos the user kept queued were lost";
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
        EXPECT_EQ(check.Sizes.value(it.key(), -1), it.value()) << it.key().toStdString();
}

// ---------------------------------------------------------------- a data folder that fills

// The program's data folder on a 20 MB file system of its own, filled by an import. When the
// import is over the user reads one box that tells how many photos were not imported and why (the
// disk is full), as many as are missing from the catalogue; at the close one box lists what could
// not be saved, in sentences that fit their subject, and nothing else is told.
TEST_F(Programs, JOVSystemOnAFullDataFolderTellsWhatWasNotImportedAndNotSaved)
{
    const QString data = FHome->MakeFolder(QStringLiteral(".local/share/JOVSystem"));
    ASSERT_FALSE(data.isEmpty());
    TSmallFileSystem disk(data, FHome->Account(), 20);
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    const QString photos = FHome->MakeFolder(QStringLiteral("Bilder/Import"));
    ASSERT_FALSE(photos.isEmpty());
    const QMap<QString, qint64> sizes = DistinctPhotos(*FHome, photos);
    ASSERT_FALSE(sizes.isEmpty());

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {photos + QStringLiteral("/foto_00.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ConnectCatalogue(*program, window));
    // Baum › Ordner importieren. The box that tells how many photos are queued and the one about
    // the full disk may come in either order, one over the other: the first is not counted.
    ASSERT_TRUE(ChooseFromMenu(*program, window, QStringLiteral("alt+b"),
                               {QStringLiteral("Down"), QStringLiteral("Return")}));
    const auto queued = [](const QString &text) {
        return text.contains(QStringLiteral("werden in den Katalog aufgenommen"));
    };
    int queuedBoxes = 0;

    // Every box is read, then confirmed, until the one about the import has come.
    QStringList boxes;
    QString told;
    QElapsedTimer timer;
    timer.start();
    const bool over = WaitFor(
        [&] {
            Screenshot(FName + QStringLiteral("_box%1").arg(boxes.size()));
            const QString text = ReadAndConfirmABox(*program, window);
            if (queued(text))
                ++queuedBoxes;
            else if (!text.isEmpty())
                boxes << text;
            if (text.contains(QStringLiteral("nicht importiert")))
                told = text;
            return !told.isEmpty() || !program->Running();
        },
        120000, 500);
    // Boxes that came with it (one over the other) are read and confirmed as well.
    QElapsedTimer quiet;
    quiet.start();
    WaitFor(
        [&] {
            if (WaitForBox(*program, window, 1) == 0)
                return quiet.elapsed() > 2000;
            const QString text = ReadAndConfirmABox(*program, window);
            if (queued(text))
                ++queuedBoxes;
            else if (!text.isEmpty())
                boxes << text;
            quiet.restart();
            return false;
        },
        60000, 250);
    std::cout << "[          ] import over after " << timer.elapsed() << " ms, " << disk.Free()
              << " bytes free; boxes: " << boxes.join(QStringLiteral(" | ")).toStdString()
              << std::endl;
    ASSERT_TRUE(over && program->Running())
        << "no box about photos not imported; the process: " << program->Describe().toStdString()
        << "; boxes: " << boxes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(queuedBoxes, 1) << "the number of queued photos was not told once";
    EXPECT_EQ(boxes.filter(QStringLiteral("nicht importiert")).size(), 1)
        << "the import's failure was told more than once";
    // One cause, one box: what could not be saved meanwhile (the error log) is told in the same
    // box, never in a second one over it.
    EXPECT_EQ(boxes.size(), 1) << "boxes at the import: "
                               << boxes.join(QStringLiteral(" | ")).toStdString();

    // "N Fotos wurden nicht importiert. Grund: …", or one line for each reason with its count.
    const QRegularExpression re(
        QStringLiteral("(\\d+) (Foto wurde|Fotos wurden) nicht importiert\\.(.*)\\n-{20,}"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(told);
    ASSERT_TRUE(m.hasMatch()) << told.toStdString();
    const int notImported = m.captured(1).toInt();
    EXPECT_EQ(notImported == 1, m.captured(2) == QLatin1String("Foto wurde")) << told.toStdString();
    EXPECT_TRUE(m.captured(3).contains(QStringLiteral("kein Platz")) ||
                m.captured(3).contains(QStringLiteral("voll")))
        << "the reason is not the full disk: " << m.captured(3).toStdString();
    EXPECT_FALSE(m.captured(3).contains(QStringLiteral("schon im Katalog")))
        << "distinct photos told as duplicates: " << told.toStdString();

    // The close: what could not be saved, in one box.
    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(Key(QStringLiteral("alt+F4")));
    QStringList atClose;
    WaitFor(
        [&] {
            Screenshot(FName + QStringLiteral("_close%1").arg(atClose.size()));
            const QString text = ReadAndConfirmABox(*program, window);
            if (!text.isEmpty())
                atClose << text;
            return !program->Running();
        },
        kExitMs * 3, 250);
    ExpectEnded(*program, QStringLiteral("JOVSystem with a full data folder"));
    std::cout << "[          ] at the close: " << atClose.join(QStringLiteral(" | ")).toStdString()
              << std::endl;
    ASSERT_EQ(atClose.size(), 1) << "boxes at the close: "
                                 << atClose.join(QStringLiteral(" | ")).toStdString();
    const QString closing = atClose.first();
    EXPECT_TRUE(closing.contains(QStringLiteral("Beim Beenden wurde nicht alles gespeichert:")))
        << closing.toStdString();
    // Subject and verb agree.
    EXPECT_FALSE(closing.contains(QStringLiteral("Einstellungen wurde "))) << closing.toStdString();

    const TCatalogueCheck check = CheckCatalogue();
    ASSERT_TRUE(check.Error.isEmpty()) << check.Error.toStdString();
    EXPECT_EQ(check.Broken, 0) << "images without their bytes, pictures or fingerprint";
    EXPECT_EQ(check.Images + notImported, sizes.size())
        << check.Images << " photos imported, " << notImported << " told not imported, of "
        << sizes.size();
}

} // namespace

namespace {

// ---------------------------------------------------------------- the user's photo files

// The name the programs give a partial file of this machine's run pid ("<tag>": the host's tag).
QString PartFileName(qint64 APid, const QString &ARandom)
{
    char name[256] = {};
    ::gethostname(name, sizeof(name) - 1);
    quint32 hash = 2166136261U;
    for (const char *p = name; *p; ++p)
        hash = (hash ^ quint8(*p)) * 16777619U;
    return QStringLiteral(".jov-%1-%2-%3.part")
        .arg(hash, 8, 16, QLatin1Char('0'))
        .arg(APid)
        .arg(ARandom);
}

// A pid that no process has: one past the kernel's largest.
qint64 DeadPid()
{
    QFile f(QStringLiteral("/proc/sys/kernel/pid_max"));
    const qint64 max = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    return max > 0 ? max + 1 : 4194304 + 1;
}

// Folder mode: the user deletes a write-protected photo (Bildliste › Aktuelles Bild › Löschen).
// The question's default button is "Nein" (Return keeps the photo); after "Ja" the photo is still
// there, and the task that tried it removed the partial files a killed run of the program left in
// the folder, and no file of the user's own.
TEST_F(Programs, JOVSystemKeepsAWriteProtectedPhotoAndTidiesItsFolder)
{
    const QString photos = MakePhotoFolder();
    ASSERT_FALSE(photos.isEmpty());
    const QString photo = photos + QStringLiteral("/berg.jpg");
    ASSERT_EQ(::chmod(QFile::encodeName(photo).constData(), 0444), 0);
    const QString stale = PartFileName(DeadPid(), QStringLiteral("Ab12Cd"));
    const QString live = PartFileName(::getpid(), QStringLiteral("Ef34Gh"));
    const QStringList own = {QStringLiteral(".jov-notizen.part"),
                             QStringLiteral(".jov-00000000-%1-Ab12Cd.part").arg(DeadPid()), live};
    const QStringList leftovers = QStringList(own) << stale;
    for (const QString &name : leftovers) {
        QFile f(photos + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("halb");
    }
    const QByteArray before = [&] {
        QFile f(photo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900, {photo});
    ASSERT_NE(window, 0u);
    // The photo shows before the command is given.
    ASSERT_TRUE(WaitFor([&] { return ColourCount(Screenshot(), CentreOf(window)) > kPhotoColours; },
                        20000, 250));

    // Bildliste › Aktuelles Bild › Löschen: in folder mode the submenu holds Ausschneiden,
    // Kopieren, Löschen (and the external editor, off here).
    auto askDelete = [&]() -> quint64 {
        if (!Activate(window) || !Key(QStringLiteral("alt+l")))
            return 0;
        const quint64 menu = WaitForBox(*program, window, 10000);
        if (!menu || !Key(QStringLiteral("Right")))
            return 0;
        // The submenu opens beside the menu.
        WaitFor([&] { return program->Windows().size() > 2; }, 10000);
        Key(QStringLiteral("Down"));
        Key(QStringLiteral("Down"));
        Screenshot(FName + QStringLiteral("_menu"));
        if (!Key(QStringLiteral("Return")) ||
            !WaitFor([&] { return !program->Windows().contains(menu); }, 10000))
            return 0;
        return WaitForBox(*program, window, 10000);
    };
    const quint64 question = askDelete();
    ASSERT_NE(question, 0u) << "no question before the delete";
    const QString asked = BoxText(question);
    Screenshot(FName + QStringLiteral("_question"));
    std::cout << "[          ] asked: " << asked.toStdString() << std::endl;
    EXPECT_TRUE(asked.contains(QStringLiteral("gelöscht"))) << asked.toStdString();
    // Return answers with the default button.
    ASSERT_TRUE(Confirm(*program, question));
    EXPECT_EQ(WaitForBox(*program, window, 3000), 0u) << "a box after the question";
    EXPECT_TRUE(QFileInfo::exists(photos + QLatin1Char('/') + stale))
        << "Return deleted: a task ran on the folder";

    // "Ja": the button left of the default one.
    const quint64 again = askDelete();
    ASSERT_NE(again, 0u) << "no question the second time";
    ASSERT_TRUE(Activate(again));
    ASSERT_TRUE(Key(QStringLiteral("shift+Tab")));
    ASSERT_TRUE(Key(QStringLiteral("space")));
    ASSERT_TRUE(WaitFor([&] { return !program->Windows().contains(again); }, 10000));
    const bool tidied =
        WaitFor([&] { return !QFileInfo::exists(photos + QLatin1Char('/') + stale); }, 20000);
    Screenshot(FName + QStringLiteral("_after"));
    EXPECT_TRUE(tidied) << "the partial file of a run that no longer lives is still there";
    {
        QFile f(photo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the write-protected photo was deleted";
        EXPECT_EQ(f.readAll(), before);
    }
    for (const QString &name : own)
        EXPECT_TRUE(QFileInfo::exists(photos + QLatin1Char('/') + name))
            << name.toStdString() << " was removed";
    // What the user reads of it: no box; the hint of the worker's status at the top right.
    EXPECT_EQ(WaitForBox(*program, window, 2000), 0u) << "a box after the delete";
    const QRect client = ClientGeometry(window);
    const QRect below(client.right() - 600, client.top() + kToolBarY + 10, 600, 100);
    const QImage quiet = Screenshot().copy(below);
    desk::Run(QStringLiteral("xdotool"),
              {QStringLiteral("mousemove"), QString::number(client.right() - 60),
               QString::number(client.top() + kToolBarY)},
              Screen()->ToolEnv());
    EXPECT_TRUE(WaitFor([&] { return Screenshot().copy(below) != quiet; }, 10000, 250))
        << "no hint under the worker's status";
    Screenshot(FName + QStringLiteral("_hint"));
    CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the delete"));
}

enum class TTargetKind { ReadOnly, Full };

struct TPasteCase
{
    const char *Name;
    TTargetKind Kind;
};

void PrintTo(const TPasteCase &c, std::ostream *os)
{
    *os << c.Name;
}

class PasteInto : public Programs, public ::testing::WithParamInterface<TPasteCase>
{
};

// Folder mode: the user copies a photo (Bildliste › Aktuelles Bild › Kopieren), opens a folder
// the account may not write in, or one on a disk without room (handed over by a second start, as a
// file manager does) and pastes (Bildliste › Einfügen). The copy fails, nothing is left in either
// folder (no partial file either), and the status names the failure; its hint tells why.
TEST_P(PasteInto, FolderThatCannotTakeThePhotoTellsWhy)
{
    const TPasteCase &c = GetParam();
    const QString photos = MakePhotoFolder();
    ASSERT_FALSE(photos.isEmpty());
    const QString locked = FHome->MakeFolder(QStringLiteral("Bilder/Archiv"));
    ASSERT_FALSE(locked.isEmpty());
    std::unique_ptr<TSmallFileSystem> disk;
    if (c.Kind == TTargetKind::Full) {
        disk = std::make_unique<TSmallFileSystem>(locked, FHome->Account(), 1);
        if (!disk->Mounted())
            GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    }
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/npm-exif-js__dsc_09827.jpg")),
                              locked + QStringLiteral("/alt.jpg")));
    if (c.Kind == TTargetKind::ReadOnly) {
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    } else {
        // Room for a few kilobytes, less than the photo.
        QFile filler(locked + QStringLiteral("/.fueller"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (disk->Free() > qint64(16) * 1024 && filler.write(block) == block.size())
            filler.flush();
    }
    const QStringList held = QDir(locked).entryList(QDir::Files | QDir::Hidden, QDir::Name);

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {photos + QStringLiteral("/berg.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitFor([&] { return ColourCount(Screenshot(), CentreOf(window)) > kPhotoColours; },
                        20000, 250));
    // Bildliste › Aktuelles Bild › Kopieren.
    ASSERT_TRUE(ChooseFromMenu(
        *program, window, QStringLiteral("alt+l"),
        {QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Return")}));
    const QRect strip(ClientGeometry(window).left() + 320, ClientGeometry(window).bottom() - 260,
                      600, 200);
    const QImage before = Screenshot().copy(strip);
    auto second = Make(QStringLiteral("JOVSystem"));
    ASSERT_TRUE(second->Start({locked}));
    EXPECT_TRUE(second->WaitForExit(kExitMs)) << "the second start did not end";
    ASSERT_TRUE(WaitFor([&] { return Screenshot().copy(strip) != before; }, 20000, 250))
        << "the folder was not shown";
    // Bildliste › Einfügen: below Aktuelles Bild, Markieren, Alle markieren, Keine markieren.
    const QRect status(ClientGeometry(window).right() - 180, ClientGeometry(window).top() + 10, 180,
                       50);
    const QImage quiet = Screenshot().copy(status);
    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(Key(QStringLiteral("alt+l")));
    const quint64 menu = WaitForBox(*program, window, 10000);
    ASSERT_NE(menu, 0u);
    for (int i = 0; i < 4; ++i)
        Key(QStringLiteral("Down"));
    Screenshot(FName + QStringLiteral("_menu"));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    // The question whether to paste into the folder, answered "Ja" (its default).
    const quint64 question = WaitForBox(*program, window, 10000);
    ASSERT_NE(question, 0u) << "no question before the paste";
    const QString asked = BoxText(question);
    EXPECT_TRUE(asked.contains(QStringLiteral("eingefügt werden?"))) << asked.toStdString();
    ASSERT_TRUE(Confirm(*program, question));
    // The status at the top right turns to the failure.
    EXPECT_TRUE(WaitFor([&] { return Screenshot().copy(status) != quiet; }, 20000, 250))
        << "the status did not change";
    EXPECT_EQ(WaitForBox(*program, window, 2000), 0u) << "a box after the paste";
    const QRect client = ClientGeometry(window);
    const QRect below(client.right() - 700, client.top() + kToolBarY + 10, 700, 120);
    const QImage plain = Screenshot().copy(below);
    desk::Run(QStringLiteral("xdotool"),
              {QStringLiteral("mousemove"), QString::number(client.right() - 60),
               QString::number(client.top() + kToolBarY)},
              Screen()->ToolEnv());
    EXPECT_TRUE(WaitFor([&] { return Screenshot().copy(below) != plain; }, 10000, 250))
        << "no hint under the worker's status";
    Screenshot(FName + QStringLiteral("_hint"));

    EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden, QDir::Name), held)
        << "the folder that could not take the photo changed";
    EXPECT_TRUE(QFileInfo::exists(photos + QStringLiteral("/berg.jpg")));
    CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the paste"));
    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

const TPasteCase kPasteCases[] = {
    {"ReadOnlyFolder", TTargetKind::ReadOnly},
    {"FullDisk", TTargetKind::Full},
};

INSTANTIATE_TEST_SUITE_P(Programs, PasteInto, ::testing::ValuesIn(kPasteCases),
                         [](const ::testing::TestParamInfo<TPasteCase> &info) {
                             return std::string(info.param.Name);
                         });

// ---------------------------------------------------------------- a folder made meanwhile

// JOVSystem shows a folder; outside the program the user makes a folder beside it with a photo in
// it and starts JOVSystem again with that photo, as a file manager does. The tree, which had read
// the level of both folders before the new one was made, marks the new folder (the row of the same
// level whose caption is the old one's and one more character), and a photo copied before is pasted
// into it with Bildliste › Einfügen: the question names the new folder and the photo lands there.
TEST_F(Programs, JOVSystemMarksAHandedOverNewFolderAndPastesIntoIt)
{
    const QString deeper = FHome->MakeFolder(QStringLiteral("Bilder/k/one/deeper"));
    ASSERT_FALSE(deeper.isEmpty());
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__Traveler_SX330Z.jpg")),
                              deeper + QStringLiteral("/a.jpg")));
    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {deeper + QStringLiteral("/a.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitFor([&] { return ColourCount(Screenshot(), CentreOf(window)) > kPhotoColours; },
                        20000, 250));
    // The folder tree on its pinned side panel, without its tool bar and scroll bar.
    const QRect client = ClientGeometry(window);
    const QRect tree(client.left() + 28, client.top() + 140, 266, client.height() - 200);
    TTreeMark before;
    ASSERT_TRUE(
        WaitFor([&] { return (before = TreeMarkOf(Screenshot(), tree)).Top >= 0; }, 10000, 250))
        << "the tree marks no folder";
    Screenshot(FName + QStringLiteral("_shown"));
    // Bildliste › Aktuelles Bild › Kopieren.
    ASSERT_TRUE(ChooseFromMenu(
        *program, window, QStringLiteral("alt+l"),
        {QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Return")}));

    const QString deeper2 = FHome->MakeFolder(QStringLiteral("Bilder/k/one/deeper2"));
    ASSERT_FALSE(deeper2.isEmpty());
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__Casio_EX-S1.jpg")),
                              deeper2 + QStringLiteral("/b.jpg")));
    auto second = Make(QStringLiteral("JOVSystem"));
    ASSERT_TRUE(second->Start({deeper2 + QStringLiteral("/b.jpg")}));
    EXPECT_TRUE(second->WaitForExit(kExitMs)) << "the second start did not end";
    TTreeMark after;
    const bool moved = WaitFor(
        [&] {
            after = TreeMarkOf(Screenshot(), tree);
            return after.Top >= 0 && after.TextRight != before.TextRight;
        },
        20000, 250);
    Screenshot(FName + QStringLiteral("_handed_over"));
    ASSERT_TRUE(moved) << "the tree still marks the folder shown before (mark at " << after.Top
                       << ", was at " << before.Top << ")";
    EXPECT_EQ(after.Left, before.Left) << "the mark is not on a folder beside the one before";
    // "deeper2" is "deeper" and one digit.
    EXPECT_GE(after.TextRight - before.TextRight, 4);
    EXPECT_LE(after.TextRight - before.TextRight, 12);

    // Bildliste › Einfügen: below Aktuelles Bild, Markieren, Alle markieren, Keine markieren.
    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(Key(QStringLiteral("alt+l")));
    const quint64 menu = WaitForBox(*program, window, 10000);
    ASSERT_NE(menu, 0u);
    for (int i = 0; i < 4; ++i)
        Key(QStringLiteral("Down"));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    const quint64 question = WaitForBox(*program, window, 10000);
    ASSERT_NE(question, 0u) << "no question before the paste";
    const QString asked = BoxText(question);
    // The box's text as copied: its caption, the text and its buttons, each on lines of their own.
    EXPECT_TRUE(
        asked.split(QLatin1Char('\n'))
            .contains(QStringLiteral("Soll die Datei nach „%1/“ eingefügt werden?").arg(deeper2)))
        << asked.toStdString();
    ASSERT_TRUE(Confirm(*program, question));
    EXPECT_TRUE(
        WaitFor([&] { return QFileInfo::exists(deeper2 + QStringLiteral("/a.jpg")); }, 20000, 250))
        << "the photo did not land in the new folder";
    EXPECT_EQ(QDir(deeper).entryList(QDir::Files), QStringList{QStringLiteral("a.jpg")});
    Screenshot(FName + QStringLiteral("_pasted"));
    CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the paste"));
}

} // namespace

namespace {

// ---------------------------------------------------------------- a start without a home

struct TNoHomeCase
{
    const char *Name;
    const char *Program;
    // The window's title; empty: the start ends with an error box.
    const char *Window;
    // Also without the XDG folders, as cron and `env -i` start a program.
    bool WithoutXdg;
};

void PrintTo(const TNoHomeCase &c, std::ostream *os)
{
    *os << c.Name;
}

class StartWithoutHome : public Programs, public ::testing::WithParamInterface<TNoHomeCase>
{
};

// A program started without HOME (from cron, `env -i`, a service manager). With the data folder
// still named (XDG_DATA_HOME) the window comes and the program ends as usual. Without it the home
// comes from the user database; where the data folder cannot be made there, a box titled "Fehler"
// names the folder and the cause, and the start ends with exit code 1. The test's account has no
// home of its own in the user database (it names one that is not there).
TEST_P(StartWithoutHome, WindowOrATrueErrorBox)
{
    const TNoHomeCase &c = GetParam();
    auto program = Make(QLatin1String(c.Program));
    program->Unset(QStringLiteral("HOME"));
    QString expected;
    if (c.WithoutXdg) {
        // Only a throwaway account: for the test's own account the data folder would lie in its
        // real home.
        if (!FHome->Account().Dropped)
            GTEST_SKIP() << "needs root to run as an account of its own";
        const passwd *pw = ::getpwuid(FHome->Account().Uid);
        ASSERT_NE(pw, nullptr);
        const QString home = QFile::decodeName(pw->pw_dir);
        // A home that exists for the account would take the data folder: the window would come.
        ASSERT_FALSE(QFileInfo(home).isDir()) << home.toStdString();
        const QString folder = QLatin1String(c.Program) == QLatin1String("JOVTest")
                                   ? QStringLiteral("JOVTest")
                                   : QStringLiteral("JOVSystem");
        expected = QStringLiteral("Der Datenordner \"%1/.local/share/%2/\" kann nicht angelegt "
                                  "werden: ")
                       .arg(QDir::cleanPath(home), folder);
        for (const char *variable :
             {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
            program->Unset(QLatin1String(variable));
    }
    ASSERT_TRUE(program->Start());
    if (!expected.isEmpty()) {
        const quint64 box = program->WaitForWindow(QStringLiteral("Fehler"), 0, kWindowMs);
        Screenshot(FName);
        ASSERT_NE(box, 0u) << "no error box; the process: " << program->Describe().toStdString()
                           << "; other windows: " << program->Windows().size() << "\n"
                           << program->LogTail().toStdString();
        const QString text = BoxText(box);
        std::cout << "[          ] " << c.Name << ": " << text.toStdString() << std::endl;
        EXPECT_TRUE(text.contains(expected)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("konnte nicht gefunden werden")))
            << text.toStdString();
        EXPECT_TRUE(Confirm(*program, box));
        ExpectEnded(*program, QLatin1String(c.Name), 1);
        EXPECT_EQ(program->Windows(), QList<quint64>()) << "a window after the box";
        return;
    }
    const quint64 window = StartAndWait(*program, QLatin1String(c.Window), 900);
    ASSERT_NE(window, 0u);
    Screenshot(FName);
    CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QLatin1String(c.Name));
    EXPECT_TRUE(QFileInfo::exists(FHome->DataFolder() + QLatin1Char('/') +
                                  (QLatin1String(c.Program) == QLatin1String("JOVTest")
                                       ? QStringLiteral("JOVTest")
                                       : QStringLiteral("JOVSystem"))))
        << "the data folder is not where XDG_DATA_HOME names it";
}

const TNoHomeCase kNoHomeCases[] = {
    {"JOVSystemWithItsDataFolder", "JOVSystem", "JOVSystem", false},
    {"JOVSystemFromCron", "JOVSystem", "", true},
    {"JOVAdminFromCron", "JOVAdmin", "", true},
    {"JOVTestFromCron", "JOVTest", "", true},
};

INSTANTIATE_TEST_SUITE_P(Programs, StartWithoutHome, ::testing::ValuesIn(kNoHomeCases),
                         [](const ::testing::TestParamInfo<TNoHomeCase> &info) {
                             return std::string(info.param.Name);
                         });

} // namespace

// ---------------------------------------------------------------- a data folder of another account

// The data root is open to every account (rights 1777), and another account made JOVSystem's data
// folder there first, open to all, so that the user's start would copy its settings into it and
// read what that account put there. The start shows a box titled "Fehler" that names the folder
// and its owner as the cause, ends with exit code 1, and writes nothing into that folder.
TEST_F(Programs, JOVSystemRefusesADataFolderAnotherAccountMadeFirst)
{
    if (!FHome->Account().Dropped)
        GTEST_SKIP() << "another account's folder needs root to make";
    const QString data = FHome->DataFolder();
    const QString squat = data + QStringLiteral("/JOVSystem");
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 01777), 0);
    ASSERT_EQ(::mkdir(QFile::encodeName(squat).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(squat).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(squat).constData(), 0777), 0);
    auto program = Make(QStringLiteral("JOVSystem"));
    ASSERT_TRUE(program->Start());
    const quint64 box = program->WaitForWindow(QStringLiteral("Fehler"), 0, kWindowMs);
    Screenshot(FName);
    ASSERT_NE(box, 0u) << "no error box; the process: " << program->Describe().toStdString()
                       << "; other windows: " << program->Windows().size() << "\n"
                       << program->LogTail().toStdString();
    const QString text = BoxText(box);
    std::cout << "[          ] " << text.toStdString() << std::endl;
    EXPECT_TRUE(text.contains(QStringLiteral("Der Datenordner \"%1/\" kann nicht verwendet "
                                             "werden: Der Ordner \"%1\" gehört einem anderen "
                                             "Benutzer (\"nobody\"). Bitte lassen Sie ihn von ihm "
                                             "oder einem Administrator entfernen.")
                                  .arg(squat)))
        << text.toStdString();
    EXPECT_TRUE(Confirm(*program, box));
    ExpectEnded(*program, QStringLiteral("JOVSystem in another account's data folder"), 1);
    EXPECT_EQ(program->Windows(), QList<quint64>()) << "a window after the box";
    EXPECT_EQ(QDir(squat).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList())
        << "the user's settings went into the other account's folder";
}

namespace {

// ---------------------------------------------------------------- data folders as they are set up

// The text of the program's error window ("Fehler" with its message in a field of its own), as
// the user copies it: into the field with Tab, all of it selected and copied; empty when nothing
// new reached the clipboard.
QString ErrorWindowText(quint64 AWindow)
{
    const QString before = ClipboardText();
    if (!Activate(AWindow) || !Key(QStringLiteral("Tab")) || !Key(QStringLiteral("ctrl+a")) ||
        !Key(QStringLiteral("ctrl+c")))
        return QString();
    QString text;
    WaitFor(
        [&] {
            text = ClipboardText();
            return !text.isEmpty() && text != before;
        },
        5000, 100);
    return text != before ? text : QString();
}

// Starts the program and reads every box it shows until its main window is there (a box may come
// before the window); the window, or 0.
quint64 StartReadingBoxes(TProgram &AProgram, const QString &ATitle, int AMinWidth,
                          QStringList &ABoxes)
{
    if (!AProgram.Start())
        return 0;
    quint64 window = 0;
    WaitFor(
        [&] {
            for (const char *title : {"Warnung", "Information", "Fehler"})
                if (const quint64 box = AProgram.WaitForWindow(QLatin1String(title), 0, 1)) {
                    // The error window keeps its message in a field of its own.
                    const QString text =
                        qstrcmp(title, "Fehler") == 0 ? ErrorWindowText(box) : BoxText(box);
                    if (!text.isEmpty() && !ABoxes.contains(text))
                        ABoxes << text;
                    Activate(box) && Key(QStringLiteral("Return"));
                }
            window = AProgram.WaitForWindow(ATitle, AMinWidth, 1);
            return window != 0 || !AProgram.Running();
        },
        kWindowMs, 500);
    return window;
}

// Closes the program and reads every box it shows meanwhile.
void CloseReadingBoxes(TProgram &AProgram, quint64 AWindow, QStringList &ABoxes)
{
    Activate(AWindow) && Key(QStringLiteral("alt+F4"));
    WaitFor(
        [&] {
            const QString text = ReadAndConfirmABox(AProgram, AWindow);
            if (!text.isEmpty())
                ABoxes << text;
            else if (AProgram.Running() && AProgram.Windows() == QList<quint64>{AWindow} &&
                     Activate(AWindow))
                Key(QStringLiteral("alt+F4"));
            return !AProgram.Running();
        },
        kExitMs * 6, 500);
}

// The data folder as root made it, as an administrator's skeleton or a run with sudo and the
// user's HOME leaves it: root's folder (0755) with the delivered settings (naming the language
// file beside them) and the language file, the settings root's (0644) or handed to the user
// (0600). JOVSystem shows its window; then one box over it says that its own catalogue cannot be
// made there, why, and the command that gives the folder back. What it cannot save in root's
// folder (a new file there, the settings it may not write) is told the same way, and the program
// ends with exit code 0. The settings file of the user's own gets the settings.
TEST_F(Programs, JOVSystemStartsInADataFolderRootMadeAndTellsWhatItCannotSave)
{
    if (!FHome->Account().Dropped)
        GTEST_SKIP() << "root's folders need root to make";
    struct TCase
    {
        QString Name;
        QString Hand; // run after the folder was made
        bool SettingsSaved;
    };
    const TCase cases[] = {
        {QStringLiteral("rootsfile"), QStringLiteral("chmod 0644 \"$d/JOVSystem.ini\""), false},
        {QStringLiteral("usersfile"),
         QStringLiteral("chown $u:$g \"$d/JOVSystem.ini\" && chmod 0600 \"$d/JOVSystem.ini\""),
         true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const QString folder = FFolder + QLatin1Char('/') + c.Name;
        QDir().mkpath(folder);
        THome home(gDesk->Account(), folder);
        ASSERT_TRUE(home.Valid());
        const QString data = home.DataFolder() + QStringLiteral("/JOVSystem");
        const QString settings = SettingsWith(ProgramFolder() + QStringLiteral("/JOVSystem.ini"),
                                              {{QStringLiteral("SPRACHE"), QStringLiteral("CONFIG"),
                                                data + QStringLiteral("/JOVSystem_de.lng")}});
        ASSERT_FALSE(settings.isEmpty());
        QFile staged(folder + QStringLiteral("/JOVSystem.ini"));
        ASSERT_TRUE(staged.open(QIODevice::WriteOnly));
        staged.write(settings.toUtf8());
        staged.close();
        QString out;
        ASSERT_TRUE(PrepareAsRoot(home,
                                  QStringLiteral("mkdir -m 0755 \"$d\" && cp \"%1\" \"$d/\" && "
                                                 "cp \"$1/JOVSystem_de.lng\" \"$d/\" && "
                                                 "chmod 0644 \"$d/JOVSystem_de.lng\" && %2")
                                      .arg(staged.fileName(), c.Hand),
                                  &out))
            << out.toStdString();
        TProgram program(home, QStringLiteral("JOVSystem"), folder + QStringLiteral("/run.log"));
        ASSERT_TRUE(program.Start());
        // Nothing holds the window back: it shows first, the box about the catalogue over it.
        const quint64 window = program.WaitForWindow(QStringLiteral("JOVSystem"), 900, kWindowMs);
        QStringList before;
        for (const quint64 w : program.Windows())
            before << WindowName(w) + QLatin1Char(' ') + BoxText(w);
        ASSERT_NE(window, 0u) << "no window; windows: "
                              << before.join(QStringLiteral(" | ")).toStdString() << "\n"
                              << program.LogTail().toStdString();
        const quint64 error = WaitForBox(program, window, kWindowMs);
        Screenshot(FName + QLatin1Char('_') + c.Name);
        ASSERT_NE(error, 0u) << "no box about the own catalogue\n"
                             << program.LogTail().toStdString();
        EXPECT_EQ(WindowName(error), QStringLiteral("Fehler"));
        const QString catalogue = ErrorWindowText(error);
        EXPECT_TRUE(Confirm(program, error));
        const QString handBack =
            QStringLiteral("Der Ordner \"%1\" gehört dem Benutzer \"root\"; so geben Sie ihn Ihrem "
                           "Benutzer zurück: sudo chown -R %2: \"%1\".")
                .arg(data, home.Account().Name);
        EXPECT_TRUE(catalogue.startsWith(QStringLiteral("Der eigene Katalog im Datenordner konnte "
                                                        "nicht angelegt werden.")))
            << catalogue.toStdString();
        EXPECT_TRUE(
            catalogue.contains(QStringLiteral("Der Ordner „%1/Katalog/“ kann nicht angelegt "
                                              "werden: Ihr Benutzer darf im Ordner \"%1\" "
                                              "nichts anlegen. ")
                                   .arg(data) +
                               handBack))
            << catalogue.toStdString();
        // Told once: no second box about it while the window runs, nor at its close.
        EXPECT_EQ(WaitForBox(program, window, 2000), 0u);
        QStringList boxes;
        CloseReadingBoxes(program, window, boxes);
        std::cout << "[          ] " << c.Name.toStdString() << ": "
                  << boxes.join(QStringLiteral(" | ")).toStdString() << std::endl;
        ExpectEnded(program, QStringLiteral("JOVSystem in root's data folder: ") + c.Name);
        const QString all = boxes.join(QLatin1Char('\n'));
        // A file that the folder cannot take is told with the way out.
        EXPECT_TRUE(all.contains(QStringLiteral("Die Anordnung der Informationsanzeige wurde nicht "
                                                "gespeichert (Datei \"%1/InfoView.xml\"): Ihr "
                                                "Benutzer darf im Ordner \"%1\" keine Datei "
                                                "anlegen. ")
                                     .arg(data) +
                                 handBack))
            << all.toStdString();
        EXPECT_FALSE(all.contains(QStringLiteral("kann nicht verwendet werden")))
            << all.toStdString();
        EXPECT_FALSE(all.contains(QStringLiteral("Katalog"))) << all.toStdString();
        if (c.SettingsSaved) {
            EXPECT_FALSE(IniValue(data + QStringLiteral("/JOVSystem.ini"), QStringLiteral("SQLITE"),
                                  QStringLiteral("DBFILE"))
                             .isEmpty())
                << "the user's settings file in root's folder was not saved";
        } else {
            EXPECT_TRUE(all.contains(QStringLiteral("Die Einstellungen wurden nicht gespeichert "
                                                    "(Datei \"%1/JOVSystem.ini\"): Ihr Benutzer "
                                                    "hat kein Schreibrecht auf diese Datei. Die "
                                                    "bisherige Fassung der Datei bleibt erhalten. ")
                                         .arg(data) +
                                     handBack))
                << all.toStdString();
        }
        PrepareAsRoot(home, QStringLiteral("rm -rf \"$d\""), &out);
    }
}

// An access list as the system stores it (the attribute system.posix_acl_access): the owner rwx,
// the account rwx, the owning group r-x, the mask rwx, others r-x.
QByteArray AclLettingWrite(uid_t AAccount)
{
    QByteArray acl;
    const auto put32 = [&acl](quint32 v) {
        for (int i = 0; i < 4; ++i)
            acl.append(char((v >> (8 * i)) & 0xff));
    };
    const auto entry = [&](quint16 tag, quint16 perm, quint32 id) {
        put32(quint32(tag) | (quint32(perm) << 16));
        put32(id);
    };
    put32(2);
    entry(0x01, 7, 0xffffffff);
    entry(0x02, 7, AAccount);
    entry(0x04, 5, 0xffffffff);
    entry(0x10, 7, 0xffffffff);
    entry(0x20, 5, 0xffffffff);
    return acl;
}

// Root made the data folder, empty, and lets the user write into it: through the user's own group
// (0775, as a system with a group per account gives it) or through an access list that names the
// user. No other account can plant a file there, so it serves as any data folder of the user's:
// the first start brings the settings file in and makes and enters the own catalogue; the second
// start reads the settings file now there and logs in to that catalogue. Neither shows a box, and
// both end with exit code 0.
TEST_F(Programs, JOVSystemUsesAFolderOfRootsTheUserMayWriteInto)
{
    if (!FHome->Account().Dropped)
        GTEST_SKIP() << "root's folders need root to make";
    struct TCase
    {
        QString Name;
        QString Prepare;
        bool Acl;
    };
    const TCase cases[] = {
        {QStringLiteral("group"),
         QStringLiteral("mkdir -m 0775 \"$d\" && chown 0:$g \"$d\" && chmod 0775 \"$d\""), false},
        {QStringLiteral("acl"), QStringLiteral("mkdir -m 0755 \"$d\""), true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const QString folder = FFolder + QLatin1Char('/') + c.Name;
        QDir().mkpath(folder);
        THome home(gDesk->Account(), folder);
        ASSERT_TRUE(home.Valid());
        const QString data = home.DataFolder() + QStringLiteral("/JOVSystem");
        const QString settings = data + QStringLiteral("/JOVSystem.ini");
        QString out;
        ASSERT_TRUE(PrepareAsRoot(home, c.Prepare, &out)) << out.toStdString();
        if (c.Acl) {
            const QByteArray acl = AclLettingWrite(home.Account().Uid);
            ASSERT_EQ(::setxattr(QFile::encodeName(data).constData(), "system.posix_acl_access",
                                 acl.constData(), size_t(acl.size()), 0),
                      0)
                << std::strerror(errno);
        }
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start == 1 ? "first start" : "second start");
            TProgram program(home, QStringLiteral("JOVSystem"),
                             folder + QStringLiteral("/run-%1.log").arg(start));
            QStringList boxes;
            const quint64 window =
                StartReadingBoxes(program, QStringLiteral("JOVSystem"), 900, boxes);
            ASSERT_NE(window, 0u) << "no window; boxes: "
                                  << boxes.join(QStringLiteral(" | ")).toStdString() << "\n"
                                  << program.LogTail().toStdString();
            EXPECT_TRUE(WaitFor(
                [&] {
                    return !IniValue(settings, QStringLiteral("DATENBANK"),
                                     QStringLiteral("DATENBANK"))
                                .isEmpty() ||
                           WaitForBox(program, window, 1) != 0;
                },
                kCatalogueMs))
                << "the own catalogue was not entered";
            Screenshot(FName + QStringLiteral("_%1_%2").arg(c.Name).arg(start));
            EXPECT_EQ(program.Windows(), QList<quint64>{window}) << "a box over the window";
            if (start == 2) {
                // Programm › Mit Katalog verbinden …, the login dialog as the settings fill it.
                ASSERT_TRUE(ChooseFromMenu(program, window, QStringLiteral("alt+p"),
                                           {QStringLiteral("Return")}));
                const quint64 login = WaitForBox(program, window, 10000);
                ASSERT_NE(login, 0u) << "no login dialog";
                ASSERT_TRUE(Activate(login) && Key(QStringLiteral("Return")));
                EXPECT_TRUE(
                    WaitFor([&] { return program.Windows() == QList<quint64>{window}; }, 20000))
                    << "the login did not end (a box or the dialog is still open)";
                Screenshot(FName + QStringLiteral("_%1_connected").arg(c.Name));
            }
            CloseReadingBoxes(program, window, boxes);
            std::cout << "[          ] " << c.Name.toStdString() << " " << start << ": "
                      << boxes.join(QStringLiteral(" | ")).toStdString() << std::endl;
            ExpectEnded(program, QStringLiteral("JOVSystem in root's folder the user may write "
                                                "into: ") +
                                     c.Name);
            // A close that comes while a task the start or the login queued still runs (slower
            // under the sanitizers) asks first, and the answer ends the program: that question
            // says nothing about the data folder.
            boxes.removeIf([](const QString &ABox) {
                return ABox.contains(QStringLiteral("Es sind noch Aufgaben offen."));
            });
            EXPECT_EQ(boxes, QStringList());
            struct stat st
            {
            };
            ASSERT_EQ(::stat(QFile::encodeName(settings).constData(), &st), 0);
            EXPECT_EQ(st.st_uid, home.Account().Uid) << "the settings file is not the user's";
            EXPECT_EQ(IniValue(settings, QStringLiteral("DATENBANK"), QStringLiteral("DATENBANK")),
                      data + QStringLiteral("/Katalog/jov.fdb"));
        }
        PrepareAsRoot(home, QStringLiteral("rm -rf \"$d\""), &out);
    }
}

// The data folder on a mount no other account can write into, though its rights show 0775: a
// folder that ignores chmod and shows the user's own group (a data partition mounted with uid=,
// gid=, umask=002), and a folder of the user's (0775, with settings) bound read-only. JOVSystem
// starts on each, and ends with exit code 0.
TEST_F(Programs, JOVSystemStartsOnAMountNoOtherAccountCanWriteInto)
{
    if (!FHome->Account().Dropped)
        GTEST_SKIP() << "the mounts need root";
    if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty())
        GTEST_SKIP() << "bindfs is missing (scripts/setup installs it)";
    struct TCase
    {
        QString Name;
        QString Mount;
    };
    const TCase cases[] = {
        {QStringLiteral("ignoreschmod"),
         QStringLiteral("mkdir -m 0700 \"$h/quelle\" \"$d\" && chown $u:$g \"$d\" && "
                        "bindfs -o allow_other --force-user=$u --force-group=$g --perms=0775 "
                        "--chmod-ignore \"$h/quelle\" \"$d\"")},
        {QStringLiteral("readonly"),
         QStringLiteral("mkdir -m 0775 \"$d\" && cp \"%1\" \"$d/\" && "
                        "cp \"$1/JOVSystem_de.lng\" \"$d/\" && chown -R $u:$g \"$d\" && "
                        "chmod 0775 \"$d\" && mount --bind \"$d\" \"$d\" && "
                        "mount -o remount,bind,ro \"$d\"")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const QString folder = FFolder + QLatin1Char('/') + c.Name;
        QDir().mkpath(folder);
        THome home(gDesk->Account(), folder);
        ASSERT_TRUE(home.Valid());
        const QString data = home.DataFolder() + QStringLiteral("/JOVSystem");
        QFile staged(folder + QStringLiteral("/JOVSystem.ini"));
        ASSERT_TRUE(staged.open(QIODevice::WriteOnly));
        staged.write(SettingsWith(ProgramFolder() + QStringLiteral("/JOVSystem.ini"),
                                  {{QStringLiteral("SPRACHE"), QStringLiteral("CONFIG"),
                                    data + QStringLiteral("/JOVSystem_de.lng")}})
                         .toUtf8());
        staged.close();
        QString out;
        ASSERT_TRUE(PrepareAsRoot(
            home, QString(c.Mount).replace(QStringLiteral("%1"), staged.fileName()), &out))
            << out.toStdString();
        struct TUnmount
        {
            QString Folder;
            ~TUnmount()
            {
                desk::Run(QStringLiteral("umount"), {QStringLiteral("-l"), Folder},
                          QProcessEnvironment::systemEnvironment());
            }
        } unmount{data};
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(data).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0775u) << "the mount does not show what the case is about";
        TProgram program(home, QStringLiteral("JOVSystem"), folder + QStringLiteral("/run.log"));
        QStringList boxes;
        const quint64 window = StartReadingBoxes(program, QStringLiteral("JOVSystem"), 900, boxes);
        Screenshot(FName + QLatin1Char('_') + c.Name);
        EXPECT_NE(window, 0u) << "no window; boxes: "
                              << boxes.join(QStringLiteral(" | ")).toStdString() << "\n"
                              << program.LogTail().toStdString();
        if (window)
            CloseReadingBoxes(program, window, boxes);
        std::cout << "[          ] " << c.Name.toStdString() << ": "
                  << boxes.join(QStringLiteral(" | ")).toStdString() << std::endl;
        ExpectEnded(program, QStringLiteral("JOVSystem on the mount: ") + c.Name);
        EXPECT_FALSE(boxes.join(QLatin1Char('\n')).contains(QStringLiteral("schreiben")))
            << boxes.join(QStringLiteral(" | ")).toStdString();
    }
}

// The user protected the data folder (0555) after JOVSystem had made its settings there; JOVAdmin
// has never run, so its own settings file cannot be copied in. JOVAdmin says so, with the reason
// and the way out, starts on its delivered settings and ends with exit code 0.
TEST_F(Programs, JOVAdminStartsInAProtectedDataFolderWithoutItsSettingsFile)
{
    const QString data = FHome->MakeFolder(QStringLiteral(".local/share/JOVSystem"));
    ASSERT_FALSE(data.isEmpty());
    ASSERT_TRUE(WriteSettings(SettingsWith(ProgramFolder() + QStringLiteral("/JOVSystem.ini"),
                                           {{QStringLiteral("SPRACHE"), QStringLiteral("CONFIG"),
                                             data + QStringLiteral("/JOVSystem_de.lng")}})));
    ASSERT_TRUE(FHome->CopyIn(ProgramFolder() + QStringLiteral("/JOVSystem_de.lng"),
                              data + QStringLiteral("/JOVSystem_de.lng")));
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0555), 0);
    auto program = Make(QStringLiteral("JOVAdmin"));
    QStringList boxes;
    const quint64 window =
        StartReadingBoxes(*program, QStringLiteral("Administrationstool"), 300, boxes);
    Screenshot(FName);
    std::cout << "[          ] " << boxes.join(QStringLiteral(" | ")).toStdString() << std::endl;
    EXPECT_NE(window, 0u) << "no window; boxes: " << boxes.join(QStringLiteral(" | ")).toStdString()
                          << "\n"
                          << program->LogTail().toStdString();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(
        QStringLiteral("Die Konfigurationsdatei \"%1/JOVAdmin.ini\" kann nicht angelegt werden: "
                       "Ihr Benutzer darf im Ordner \"%1\" nichts anlegen. Der Ordner gehört "
                       "Ihrem Benutzer; so erhält er die Rechte darauf zurück: chmod u+rwx "
                       "\"%1\". Das Programm startet mit den mitgelieferten Einstellungen "
                       "(\"%2/JOVAdmin.ini\"); was Sie daran ändern, wird nicht gespeichert.")
            .arg(data, ProgramFolder())))
        << boxes.first().toStdString();
    if (window)
        CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVAdmin in a protected data folder"));
    EXPECT_EQ(QDir(data).entryList(QDir::Files),
              (QStringList{QStringLiteral("JOVSystem.ini"), QStringLiteral("JOVSystem_de.lng")}));
    ::chmod(QFile::encodeName(data).constData(), 0755);
}

// Root made ~/.local (a run with sudo and the user's HOME does, 0700): the data folder cannot be
// made. The "Fehler" box names that folder, its owner and the command that gives it back; the
// start ends with exit code 1.
TEST_F(Programs, JOVSystemNamesTheFolderOnTheWayThatRootMade)
{
    if (!FHome->Account().Dropped)
        GTEST_SKIP() << "root's folders need root to make";
    QString out;
    ASSERT_TRUE(PrepareAsRoot(
        *FHome, QStringLiteral("rm -rf \"$h/.local\" && mkdir -m 0700 \"$h/.local\""), &out))
        << out.toStdString();
    auto program = Make(QStringLiteral("JOVSystem"));
    program->Unset(QStringLiteral("XDG_DATA_HOME"));
    ASSERT_TRUE(program->Start());
    const quint64 box = program->WaitForWindow(QStringLiteral("Fehler"), 0, kWindowMs);
    Screenshot(FName);
    ASSERT_NE(box, 0u) << "no error box; the process: " << program->Describe().toStdString() << "\n"
                       << program->LogTail().toStdString();
    const QString text = BoxText(box);
    std::cout << "[          ] " << text.toStdString() << std::endl;
    const QString local = FHome->Path() + QStringLiteral("/.local");
    EXPECT_TRUE(text.contains(
        QStringLiteral("Der Datenordner \"%1/share/JOVSystem/\" kann nicht angelegt werden: Ihr "
                       "Benutzer darf den Ordner \"%1\" nicht öffnen. Der Ordner \"%1\" gehört dem "
                       "Benutzer \"root\"; so geben Sie ihn Ihrem Benutzer zurück: sudo chown -R "
                       "%2: \"%1\".")
            .arg(local, FHome->Account().Name)))
        << text.toStdString();
    EXPECT_TRUE(Confirm(*program, box));
    ExpectEnded(*program, QStringLiteral("JOVSystem with root's ~/.local"), 1);
    PrepareAsRoot(*FHome, QStringLiteral("rm -rf \"$h/.local\""), &out);
}

} // namespace

// ---------------------------------------------------------------- another account on the way

// Another account o steers the user's data where it could: it put a settings file naming its own
// catalogue into the user's data folder while that was open to all, or the user's link to the data
// folder leads through a link of o's in a shared folder (o can aim it anywhere at any moment). The
// user's settings file is the user's link to o's settings (naming o's catalogue): through o's link
// in a shared folder to o's folder open to all (team/conf), straight to o's file open to all, or
// through o's link in root's folder open to o's group or in the user's folder whose access list
// lets o write. The data root would be made in o's folder open to all. What o made is made by o
// itself (root only opens the folders as the case needs). JOVSystem shows one "Fehler" box that
// names the file or link, its owner and the way out, and ends with exit code 1: nothing of o's is
// read, nothing of the user's is made in o's folders, and o's files stay as o left them.
TEST_F(Programs, JOVSystemReadsNothingAnotherAccountPutOnTheWayOrIntoTheDataFolder)
{
    if (!FHome->Account().Dropped)
        GTEST_SKIP() << "a second account needs root to make";
    QString error;
    const TAccount other = OtherAccount(&error);
    ASSERT_FALSE(other.Name.isEmpty()) << error.toStdString();
    struct TCase
    {
        QString Name;
        // As root; a step that begins with "o: " runs as the other account.
        QStringList Steps;
        QString Told; // %1 the home, %2 the folder of the case, %3 the other account
    };
    const TCase cases[] = {
        {QStringLiteral("planted"),
         {QStringLiteral("mkdir -p \"$d\" && chown $u:$g \"$d\" && chmod 0777 \"$d\" && "
                         "chmod o+x \"$h\" \"$h/.local\" \"$h/.local/share\""),
          QStringLiteral("o: cp \"$f/fremd.ini\" \"$d/JOVSystem.ini\"")},
         QStringLiteral("Die Datei \"%1/.local/share/JOVSystem/JOVSystem.ini\" im Datenordner "
                        "gehört dem Benutzer \"%3\", der sie dort abgelegt haben kann, als er in "
                        "den Ordner schreiben durfte; das Programm liest nichts davon. Bitte "
                        "entfernen Sie sie (rm \"%1/.local/share/JOVSystem/JOVSystem.ini\"). Beim "
                        "nächsten Start werden die mitgelieferten Einstellungen wieder gebracht.")},
        {QStringLiteral("linkontheway"),
         {QStringLiteral("mkdir -m 1777 \"$f/team\" && chmod 1777 \"$f/team\" && "
                         "mkdir -m 0700 \"$h/echt\" && chown $u:$g \"$h/echt\""),
          QStringLiteral("o: ln -s \"$h/echt\" \"$f/team/geteilt\""),
          QStringLiteral("ln -s \"$f/team/geteilt\" \"$d\" && chown -h $u:$g \"$d\"")},
         QStringLiteral("Auf dem Weg zu \"%1/.local/share/JOVSystem\" liegt die Verknüpfung "
                        "\"%2/team/geteilt\" des Benutzers \"%3\" (sie zeigt auf \"%1/echt\"); er "
                        "kann sie jederzeit auf einen anderen Ordner richten, ihr wird nicht "
                        "gefolgt.")},
        {QStringLiteral("teamconf"),
         {QStringLiteral("mkdir -m 1777 \"$f/team\" && chmod 1777 \"$f/team\" && "
                         "mkdir -m 0777 \"$f/oconf\" && chown $o \"$f/oconf\" && "
                         "chmod 0777 \"$f/oconf\""),
          QStringLiteral("o: cp \"$f/fremd.ini\" \"$f/oconf/JOVSystem.ini\" && "
                         "chmod 0666 \"$f/oconf/JOVSystem.ini\" && "
                         "ln -s \"$f/oconf\" \"$f/team/conf\""),
          QStringLiteral("mkdir -m 0700 \"$d\" && "
                         "ln -s \"$f/team/conf/JOVSystem.ini\" \"$d/JOVSystem.ini\" && "
                         "chown $u:$g \"$d\" && chown -h $u:$g \"$d/JOVSystem.ini\"")},
         QStringLiteral(
             "Die Verknüpfung \"%1/.local/share/JOVSystem/JOVSystem.ini\" im "
             "Datenordner führt zu einer Datei, die das Programm nicht als seine eigene "
             "liest: Die Verknüpfung \"%2/team/conf\" gehört dem Benutzer \"%3\", "
             "der sie im für alle offenen Ordner \"%2/team\" jederzeit auf einen "
             "anderen Ordner richten kann; ihr wird nicht gefolgt. Bitte richten Sie die "
             "Verknüpfung auf eine Datei Ihres Benutzers an einem Ort, den nur Ihr "
             "Benutzer ändern kann, oder entfernen Sie sie (rm "
             "\"%1/.local/share/JOVSystem/JOVSystem.ini\").")},
        {QStringLiteral("filewritable"),
         {QStringLiteral("mkdir -m 1777 \"$f/team\" && chmod 1777 \"$f/team\""),
          QStringLiteral("o: cp \"$f/fremd.ini\" \"$f/team/JOVSystem.ini\" && "
                         "chmod 0666 \"$f/team/JOVSystem.ini\""),
          QStringLiteral("mkdir -m 0700 \"$d\" && "
                         "ln -s \"$f/team/JOVSystem.ini\" \"$d/JOVSystem.ini\" && "
                         "chown $u:$g \"$d\" && chown -h $u:$g \"$d/JOVSystem.ini\"")},
         QStringLiteral("Die Verknüpfung \"%1/.local/share/JOVSystem/JOVSystem.ini\" im "
                        "Datenordner führt zu einer Datei, die das Programm nicht als seine eigene "
                        "liest: Die Datei \"%2/team/JOVSystem.ini\" gehört dem Benutzer \"%3\", "
                        "der sie jederzeit ändern kann; das Programm liest nichts davon.")},
        {QStringLiteral("groupfolder"),
         {QStringLiteral("mkdir -m 0777 \"$f/oconf\" && chown $o \"$f/oconf\" && "
                         "chmod 0777 \"$f/oconf\" && mkdir -m 2775 \"$f/gruppe\" && "
                         "chown 0:$og \"$f/gruppe\" && chmod 2775 \"$f/gruppe\""),
          QStringLiteral("o: cp \"$f/fremd.ini\" \"$f/oconf/JOVSystem.ini\" && "
                         "chmod 0666 \"$f/oconf/JOVSystem.ini\" && "
                         "ln -s \"$f/oconf/JOVSystem.ini\" \"$f/gruppe/JOVSystem.ini\""),
          QStringLiteral("mkdir -m 0700 \"$d\" && "
                         "ln -s \"$f/gruppe/JOVSystem.ini\" \"$d/JOVSystem.ini\" && "
                         "chown $u:$g \"$d\" && chown -h $u:$g \"$d/JOVSystem.ini\"")},
         QStringLiteral("Die Verknüpfung \"%1/.local/share/JOVSystem/JOVSystem.ini\" im "
                        "Datenordner führt zu einer Datei, die das Programm nicht als seine eigene "
                        "liest: Die Verknüpfung \"%2/gruppe/JOVSystem.ini\" des Benutzers \"%3\" "
                        "kann jederzeit auf eine andere Datei gerichtet werden, ihr wird nicht "
                        "gefolgt: In den Ordner \"%2/gruppe\" dürfen auch die Mitglieder der "
                        "Gruppe \"%3\" schreiben, der Ihr Benutzer nicht angehört.")},
        {QStringLiteral("accesslist"),
         {QStringLiteral("mkdir -m 0777 \"$f/oconf\" && chown $o \"$f/oconf\" && "
                         "chmod 0777 \"$f/oconf\" && mkdir -m 0755 \"$f/liste\" && "
                         "chown $u:$g \"$f/liste\""),
          QStringLiteral("acl: $f/liste"),
          QStringLiteral("o: cp \"$f/fremd.ini\" \"$f/oconf/JOVSystem.ini\" && "
                         "chmod 0666 \"$f/oconf/JOVSystem.ini\" && "
                         "ln -s \"$f/oconf/JOVSystem.ini\" \"$f/liste/JOVSystem.ini\""),
          QStringLiteral("mkdir -m 0700 \"$d\" && "
                         "ln -s \"$f/liste/JOVSystem.ini\" \"$d/JOVSystem.ini\" && "
                         "chown $u:$g \"$d\" && chown -h $u:$g \"$d/JOVSystem.ini\"")},
         QStringLiteral("Die Verknüpfung \"%1/.local/share/JOVSystem/JOVSystem.ini\" im "
                        "Datenordner führt zu einer Datei, die das Programm nicht als seine eigene "
                        "liest: Die Verknüpfung \"%2/liste/JOVSystem.ini\" des Benutzers \"%3\" "
                        "kann jederzeit auf eine andere Datei gerichtet werden, ihr wird nicht "
                        "gefolgt: In den Ordner \"%2/liste\" darf auch der Benutzer \"%3\" "
                        "schreiben.")},
        {QStringLiteral("datarootinother"),
         {QStringLiteral("rm -rf \"$h/.local\" && mkdir -m 0777 \"$h/.local\" && "
                         "chown $o \"$h/.local\" && chmod 0777 \"$h/.local\"")},
         QStringLiteral("Der Datenordner \"%1/.local/share/JOVSystem/\" kann nicht angelegt "
                        "werden: Auf dem Weg zu \"%1/.local/share/JOVSystem\" liegt der Ordner "
                        "\"%1/.local\" des Benutzers \"%3\"; er kann darin jederzeit umbenennen "
                        "und ersetzen, was zum Datenordner führt.")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const QString folder = FFolder + QLatin1Char('/') + c.Name;
        QDir().mkpath(folder);
        THome home(gDesk->Account(), folder);
        ASSERT_TRUE(home.Valid());
        const QString data = home.DataFolder() + QStringLiteral("/JOVSystem");
        // The other account's own catalogue, named in the settings it hands the user.
        const QString others = folder + QStringLiteral("/o");
        QFile staged(folder + QStringLiteral("/fremd.ini"));
        ASSERT_TRUE(staged.open(QIODevice::WriteOnly));
        staged.write(SettingsWith(ProgramFolder() + QStringLiteral("/JOVSystem.ini"),
                                  {{QStringLiteral("DATENBANK"), QStringLiteral("DATENBANK"),
                                    others + QStringLiteral("/jov.fdb")}})
                         .toUtf8());
        staged.close();
        ASSERT_EQ(::chmod(QFile::encodeName(staged.fileName()).constData(), 0644), 0);
        RunSteps(home, folder, other, c.Steps);
        if (HasFatalFailure())
            return;
        const QByteArray plantedBefore = [&] {
            QFile f(data + QStringLiteral("/JOVSystem.ini"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        TProgram program(home, QStringLiteral("JOVSystem"), folder + QStringLiteral("/run.log"));
        ExpectRefusedStart(program, home, folder, other, FName + QLatin1Char('_') + c.Name, c.Told);
        if (HasFatalFailure())
            return;
        ExpectEnded(program, QStringLiteral("JOVSystem with another account's part: ") + c.Name, 1);
        EXPECT_EQ(program.Windows(), QList<quint64>()) << "a window after the box";
        // Nothing was made where the other account's catalogue lies, and its file is as it put it.
        EXPECT_FALSE(QFileInfo::exists(others)) << "the other account's catalogue was made";
        QFile planted(data + QStringLiteral("/JOVSystem.ini"));
        if (planted.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(planted.readAll(), plantedBefore) << "the planted file was changed";
        }
        // Nothing of the user's was made in the other account's folder on the way.
        if (c.Name == QLatin1String("datarootinother")) {
            EXPECT_EQ(QDir(home.Path() + QStringLiteral("/.local"))
                          .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList())
                << "the start made something in the other account's folder";
        }
        // The real folder behind the other account's link got nothing of the user's.
        if (c.Name == QLatin1String("linkontheway")) {
            EXPECT_EQ(QDir(home.Path() + QStringLiteral("/echt"))
                          .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList())
                << "the start made something through the other account's link";
        }
    }
}

namespace {

// The peak resident memory of the process so far (VmHWM of /proc/PID/status), in KB; -1 when it
// cannot be read.
qint64 PeakResidentKB(qint64 APid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(APid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The photos a shared folder's list is made of: more than the list's cells around the first one
// show, so that the last ones get their thumbnails only when the user goes there.
constexpr int kSharedPhotos = 120;

// Folders of u's "Bilder" that u's group shares (root's, 2775), as a team keeps them; false (and
// the output) when they could not be made.
bool MakeSharedFolders(const THome &AHome, const QStringList &ANames, QString *AOutput)
{
    return PrepareAsRoot(AHome,
                         QStringLiteral("for f in %1; do mkdir -p \"$h/Bilder/$f\" && chown "
                                        "root:$g \"$h/Bilder/$f\" && chmod 2775 "
                                        "\"$h/Bilder/$f\"; done && chmod go+x \"$h\" "
                                        "\"$h/Bilder\"")
                             .arg(ANames.join(QLatin1Char(' '))),
                         AOutput);
}

// The camera photo that the shared folder's photo AIndex is a copy of: a large one first, then
// three smaller ones in turn.
QString SharedPhotoSource(int AIndex)
{
    static const QStringList camera = {QStringLiteral("camera/mei__Minolta_DiMAGE_X.jpg"),
                                       QStringLiteral("camera/mei__Traveler_SX330Z.jpg"),
                                       QStringLiteral("camera/mei__Casio_EX-S1.jpg")};
    return TestData(AIndex == 0 ? QStringLiteral("large/mei__Samsung_SM-J327T1.jpg")
                                : camera[AIndex % camera.size()]);
}

// The name of the shared folder's photo AIndex ("foto_007.jpg").
QString SharedPhotoName(int AIndex)
{
    return QStringLiteral("foto_%1.jpg").arg(AIndex, 3, 10, QLatin1Char('0'));
}

} // namespace

// u shows a shared photo folder (root's, 2775, of u's group, of which o is a member too) at whose
// end o made files far larger than the photos: a photo made 3 GB long and another 64 GB long
// (sparse: the rest of each is a hole; the machine has less memory than that), and a file of 64 GB
// of nothing. u goes to the end of the list and steps back: the film strip's cells and the
// pictures are made, the two photos show as photos, the empty file in the error state, its icon's
// box telling why, and no box comes by itself; the program's peak memory stays near what the real
// photos took. A second start hands over a folder of three photos and three such files, and u
// imports it: one box tells that the three were not imported, with their sizes and the bound; the
// photos are in the catalogue whole.
TEST_F(Programs, JOVSystemShowsAndImportsHugeSparseFilesWithinItsMemory)
{
    if (!FHome->Account().Dropped)
        GTEST_SKIP() << "a second account needs root to make";
    QString error;
    const TAccount other = OtherAccount(&error);
    ASSERT_FALSE(other.Name.isEmpty()) << error.toStdString();
    const QString team = FHome->Path() + QStringLiteral("/Bilder/Team");
    const QString chosen = FHome->Path() + QStringLiteral("/Bilder/Auswahl");
    QString out;
    ASSERT_TRUE(
        MakeSharedFolders(*FHome, {QStringLiteral("Team"), QStringLiteral("Auswahl")}, &out))
        << out.toStdString();
    constexpr int kCount = kSharedPhotos;
    const auto name = SharedPhotoName;
    for (int i = 0; i < kCount - 3; ++i)
        ASSERT_TRUE(FHome->CopyIn(SharedPhotoSource(i), team + QLatin1Char('/') + name(i)));
    // Its first photo is none of those the other folder ends with.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(FHome->CopyIn(SharedPhotoSource(3 - i), chosen + QLatin1Char('/') + name(i)));
    // o's files, in each folder: a photo made 3 GB long, one made 64 GB long, 64 GB of nothing.
    const QString make =
        QStringLiteral("cp \"%1\" %3 && truncate -s 3G %3 && cp \"%2\" %4 && truncate -s 64G %4 "
                       "&& truncate -s 64G %5")
            .arg(SharedPhotoSource(1), SharedPhotoSource(2), name(kCount - 3), name(kCount - 2),
                 name(kCount - 1));
    for (const QString &folder : {team, chosen})
        ASSERT_TRUE(PrepareAsRoot(
            *FHome,
            QStringLiteral("setpriv --reuid=%1 --regid=%2 --groups=%3 sh -c 'cd \"%4\" && %5' "
                           "2>&1")
                .arg(other.Uid)
                .arg(other.Gid)
                .arg(FHome->Account().Gid)
                .arg(folder, make),
            &out))
            << out.toStdString();

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {team + QLatin1Char('/') + name(0)});
    ASSERT_NE(window, 0u);
    const QRect client = ClientGeometry(window);
    // A part of the preview, away from the film strip.
    const QRect preview(client.x() + 450, client.y() + 140, 250, 220);
    ASSERT_TRUE(
        WaitFor([&] { return ColourCount(Screenshot(), preview) > kPhotoColours; }, 20000, 250))
        << "the first photo does not show";
    ASSERT_TRUE(Click(client.topLeft() + QPoint(760, 400)));
    Screenshot(FName + QStringLiteral("_listed"));
    const qint64 pid = program->Pid();
    const qint64 usual = PeakResidentKB(pid);
    ASSERT_GT(usual, 0);
    // Memory that grows by a file's size is not waited for.
    const qint64 bound = usual + qint64(512) * 1024;
    const auto grown = [&] { return PeakResidentKB(pid) > bound; };

    // The last file: the error state, and the state icon left of the picture's name tells why.
    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(Key(QStringLiteral("End")));
    EXPECT_TRUE(WaitFor(
        [&] { return ColourCount(Screenshot(), preview) < kPhotoColours || grown(); }, 20000, 250))
        << "the empty file does not show the error state";
    // The strip's cells around it are made meanwhile.
    WaitFor(grown, 5000, 250);
    Screenshot(FName + QStringLiteral("_empty"));
    const qint64 atEnd = PeakResidentKB(pid);
    ASSERT_FALSE(grown()) << "the program's memory grows: " << atEnd / 1024 << " MB";
    EXPECT_EQ(program->Windows(), QList<quint64>{window}) << "a box came by itself";
    ASSERT_TRUE(Click(client.topLeft() + QPoint(344, 113)));
    const quint64 box = WaitForBox(*program, window, 10000);
    Screenshot(FName + QStringLiteral("_told"));
    ASSERT_NE(box, 0u) << "the state icon tells nothing";
    QString told = ErrorWindowText(box);
    if (told.isEmpty())
        told = BoxText(box);
    std::cout << "[          ] the empty file: " << told.toStdString() << std::endl;
    EXPECT_TRUE(told.contains(QStringLiteral("Die Datei ist kein JPEG-Bild.")))
        << told.toStdString();
    ASSERT_TRUE(Confirm(*program, box));
    // The two photos made huge show as photos.
    for (const char *size : {"64 GB", "3 GB"}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(Activate(window));
        const QImage before = Screenshot().copy(preview);
        ASSERT_TRUE(Key(QStringLiteral("Left")));
        EXPECT_TRUE(WaitFor(
            [&] {
                const QImage now = Screenshot();
                return grown() ||
                       (now.copy(preview) != before && ColourCount(now, preview) > kPhotoColours);
            },
            20000, 250))
            << "the photo does not show";
        Screenshot(FName + QStringLiteral("_%1").arg(QLatin1String(size).left(2).trimmed()));
        ASSERT_FALSE(grown()) << "the program's memory grows";
        EXPECT_EQ(program->Windows(), QList<quint64>{window}) << "a box came by itself";
    }
    const qint64 shown = PeakResidentKB(pid);
    std::cout << "[ measured ] peak resident memory: " << usual / 1024
              << " MB with the first photos, " << atEnd / 1024
              << " MB with the strip at the huge files and the empty one shown, " << shown / 1024
              << " MB after the huge photos were shown" << std::endl;

    // The import of the other folder, handed over by a second start.
    auto second = Make(QStringLiteral("JOVSystem"));
    const QImage before = Screenshot().copy(preview);
    ASSERT_TRUE(second->Start({chosen + QLatin1Char('/') + name(0)}));
    EXPECT_TRUE(second->WaitForExit(kExitMs)) << "the second start did not end";
    ASSERT_TRUE(WaitFor([&] { return Screenshot().copy(preview) != before; }, 20000, 250))
        << "the handed-over folder was not shown";
    ASSERT_TRUE(ConnectCatalogue(*program, window));
    ASSERT_TRUE(ChooseFromMenu(*program, window, QStringLiteral("alt+b"),
                               {QStringLiteral("Down"), QStringLiteral("Return")}));
    QStringList boxes;
    QString notImported;
    const bool over = WaitFor(
        [&] {
            const QString text = ReadAndConfirmABox(*program, window);
            if (!text.isEmpty() && !text.contains(QStringLiteral("werden in den Katalog")))
                boxes << text;
            if (text.contains(QStringLiteral("nicht importiert")))
                notImported = text;
            return !notImported.isEmpty() || !program->Running();
        },
        120000, 500);
    Screenshot(FName + QStringLiteral("_imported"));
    const qint64 imported = PeakResidentKB(pid);
    std::cout << "[ measured ] peak resident memory after the import: " << imported / 1024
              << " MB; " << boxes.join(QStringLiteral(" | ")).toStdString() << std::endl;
    ASSERT_TRUE(over && program->Running()) << program->Describe().toStdString();
    EXPECT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(notImported.contains(QStringLiteral("3 Fotos wurden nicht importiert.")))
        << notImported.toStdString();
    for (const char *size : {"3,0 GB", "64,0 GB"})
        EXPECT_TRUE(notImported.contains(
            QStringLiteral("Die Datei ist %1 groß; in den Katalog nimmt das Programm "
                           "Fotodateien bis 256 MB auf (er speichert jede ganz), größere "
                           "schreibt keine Kamera.")
                .arg(QLatin1String(size))))
            << notImported.toStdString();
    // An import decodes its photos at full size beside the window's pictures: more than
    // showing them, never a file's size.
    EXPECT_LT(imported, usual + qint64(1024) * 1024) << "the program's memory grew";
    CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the huge files"));
    const TCatalogueCheck check = CheckCatalogue();
    ASSERT_TRUE(check.Error.isEmpty()) << check.Error.toStdString();
    EXPECT_EQ(check.Broken, 0);
    EXPECT_EQ(check.Images, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(check.Sizes.value(name(i), -1),
                  QFileInfo(chosen + QLatin1Char('/') + name(i)).size())
            << name(i).toStdString();
}

// u shows a shared photo folder (root's, 2775, of u's group, of which o is a member too). While it
// is listed, o replaces the last listed photo with a named pipe nobody writes into and the one
// before it with a link to /dev/zero; neither has had its thumbnail made yet. u goes to the end of
// the list and steps onto each: the picture shows the error state, and its icon's box tells what
// stands in the photo's place. Nothing is read from either, so the program's memory never grows
// beyond what it held for the real photos, and the window stays live: the first photo shows again,
// and the program ends as usual.
TEST_F(Programs, JOVSystemShowsAPhotoSwappedForADeviceOrAPipeWithItsReasonWithinItsMemory)
{
    if (!FHome->Account().Dropped)
        GTEST_SKIP() << "a second account needs root to make";
    QString error;
    const TAccount other = OtherAccount(&error);
    ASSERT_FALSE(other.Name.isEmpty()) << error.toStdString();
    const QString team = FHome->Path() + QStringLiteral("/Bilder/Team");
    QString out;
    ASSERT_TRUE(MakeSharedFolders(*FHome, {QStringLiteral("Team")}, &out)) << out.toStdString();
    constexpr int kCount = kSharedPhotos;
    for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(
            FHome->CopyIn(SharedPhotoSource(i), team + QLatin1Char('/') + SharedPhotoName(i)));

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {team + QStringLiteral("/foto_000.jpg")});
    ASSERT_NE(window, 0u);
    const QRect client = ClientGeometry(window);
    // A part of the preview, away from the film strip.
    const QRect preview(client.x() + 450, client.y() + 140, 250, 220);
    const bool shown =
        WaitFor([&] { return ColourCount(Screenshot(), preview) > kPhotoColours; }, 20000, 250);
    Screenshot(FName + QStringLiteral("_started"));
    ASSERT_TRUE(shown) << "the first photo does not show";
    // The preview's state icon, left of the photo's name above it.
    const QPoint stateIcon = client.topLeft() + QPoint(344, 113);
    ASSERT_TRUE(Click(client.topLeft() + QPoint(760, 400)));
    Screenshot(FName + QStringLiteral("_listed"));
    const qint64 pid = program->Pid();
    const qint64 usual = PeakResidentKB(pid);
    ASSERT_GT(usual, 0);
    // Memory that grows without end is not waited for: the program is ended before it takes the
    // machine's memory.
    const auto grown = [&] { return PeakResidentKB(pid) > usual + qint64(512) * 1024; };

    // o, as a member of the folder's group, swaps the last two listed photos.
    ASSERT_TRUE(PrepareAsRoot(
        *FHome,
        QStringLiteral("setpriv --reuid=%1 --regid=%2 --groups=%3 sh -c 'cd \"%4\" && "
                       "rm -f foto_%5.jpg foto_%6.jpg && ln -s /dev/zero foto_%5.jpg && "
                       "mkfifo -m 0666 foto_%6.jpg' 2>&1")
            .arg(other.Uid)
            .arg(other.Gid)
            .arg(FHome->Account().Gid)
            .arg(team)
            .arg(kCount - 2)
            .arg(kCount - 1),
        &out))
        << out.toStdString();

    struct TCase
    {
        const char *Name;
        const char *Key;
        const char *Told;
    };
    const TCase cases[] = {
        {"pipe", "End",
         "An Stelle der Datei steht eine benannte Pipe (FIFO); sie wird weder gelesen noch "
         "beschrieben."},
        {"device", "Left",
         "An Stelle der Datei steht ein Gerät; sie wird weder gelesen noch beschrieben."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Activate(window));
        ASSERT_TRUE(Key(QLatin1String(c.Key)));
        // The picture leaves the photo for the error state.
        EXPECT_TRUE(
            WaitFor([&] { return ColourCount(Screenshot(), preview) < kPhotoColours || grown(); },
                    20000, 250))
            << "the photo before stays shown";
        Screenshot(FName + QLatin1Char('_') + QLatin1String(c.Name));
        // The state icon left of the picture's name tells why.
        ASSERT_TRUE(Click(stateIcon));
        const quint64 box = WaitForBox(*program, window, 10000);
        Screenshot(FName + QLatin1Char('_') + QLatin1String(c.Name) + QStringLiteral("_told"));
        EXPECT_NE(box, 0u) << "the state icon tells nothing";
        if (box) {
            QString told = ErrorWindowText(box);
            if (told.isEmpty())
                told = BoxText(box);
            std::cout << "[          ] " << c.Name << ": " << WindowName(box).toStdString() << ": "
                      << told.toStdString() << std::endl;
            EXPECT_TRUE(told.contains(QString::fromUtf8(c.Told))) << told.toStdString();
            EXPECT_TRUE(Confirm(*program, box));
        }
        // The strip's cells around it are made meanwhile.
        WaitFor(grown, 3000, 250);
        ASSERT_FALSE(grown()) << "the program's memory grows";
        ASSERT_TRUE(program->Running()) << program->Describe().toStdString();
    }
    const qint64 after = PeakResidentKB(pid);
    std::cout << "[          ] peak resident memory: " << usual / 1024 << " MB with the photos, "
              << after / 1024 << " MB after the pipe and the device" << std::endl;
    // Reading a device that never ends grew the program by hundreds of MB a second.
    EXPECT_LT(after, usual + qint64(64) * 1024) << "the program's memory grew";
    // The window is live: the first photo shows again.
    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(Key(QStringLiteral("Home")));
    EXPECT_TRUE(
        WaitFor([&] { return ColourCount(Screenshot(), preview) > kPhotoColours; }, 20000, 250))
        << "the first photo does not show again";
    Screenshot(FName + QStringLiteral("_after"));
    CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the swapped photos"));
}
