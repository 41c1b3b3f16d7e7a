// JOVSystem's folder tree marks no folder but the one the list shows, judged on the screen with
// another folder marked before: a folder whose name is Latin-1 beside the folder whose real name
// reads alike, a folder deleted outside the program, and a folder a second start hands over that
// the tree cannot reach (its parent may not be read). Where a paste lands tells which folder the
// list shows.
//
// Pictures: build/screens/programs_<case>.png.

#include "programs_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace desk;
using namespace programs;

namespace {

// A folder of the account's own under a name of raw bytes (its parent must be there).
bool MakeRawFolder(const QByteArray &APath, const TAccount &AAccount)
{
    if (::mkdir(APath.constData(), 0755) != 0 && errno != EEXIST)
        return false;
    return ::chown(APath.constData(), AAccount.Uid, AAccount.Gid) == 0;
}

QByteArray ReadBytes(const QByteArray &APath)
{
    const int fd = ::open(APath.constData(), O_RDONLY);
    if (fd < 0)
        return QByteArray("<missing>");
    QByteArray bytes;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, qsizetype(n));
    ::close(fd);
    return bytes;
}

// A copy of a test photo of the account's own under a path of raw bytes.
bool CopyInRaw(const QString &ASource, const QByteArray &ATarget, const TAccount &AAccount)
{
    QFile source(ASource);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    const int fd = ::open(ATarget.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written &&
           ::chown(ATarget.constData(), AAccount.Uid, AAccount.Gid) == 0;
}

bool Exists(const QByteArray &APath)
{
    struct stat st
    {
    };
    return ::lstat(APath.constData(), &st) == 0;
}

// A click on the caption of the tree row whose band would begin at ARowTop (the row of the mark
// AMark, or a row above or below it).
bool ClickTreeRow(const TTreeMark &AMark, int ARowTop)
{
    return Click(QPoint(AMark.Left + 20, ARowTop + kTreeRow / 2));
}

// Waits until the tree marks the row whose band begins at ARowTop (-1: no row); the mark seen.
TTreeMark WaitForMark(const QRect &ATree, int ARowTop)
{
    TTreeMark seen;
    WaitFor(
        [&] {
            seen = TreeMarkOf(Screenshot(), ATree);
            return ARowTop < 0 ? seen.Top < 0 : std::abs(seen.Top - ARowTop) <= 1;
        },
        20000, 250);
    return seen;
}

// ---------------------------------------------------------------- a Latin-1 folder

// Bilder holds "normal" with one photo, a folder whose name is Latin-1 ("Fotos_" a-umlaut "lt")
// with two, and a folder whose real UTF-8 name is what a lossy reading of that name gives, with
// one. The two rows read alike; each click marks its own row and the list follows it: a photo
// pasted after the click on the upper row lands in one of the two folders, a photo of that folder
// pasted after the click on the lower row in the other. A second start hands over the folder whose
// name reads alike: the tree marks that one's row. A second start in the Latin-1 folder with a
// photo of it cannot hand the path over as text: it says why (naming the folder), and the mark
// stays.
TEST_F(Programs, JOVSystemKeepsAFolderWhoseNameIsNotUtf8ApartFromTheOneThatReadsAlike)
{
    const TAccount &account = FHome->Account();
    const QString normal = FHome->MakeFolder(QStringLiteral("Bilder/normal"));
    ASSERT_FALSE(normal.isEmpty());
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__Traveler_SX330Z.jpg")),
                              normal + QStringLiteral("/n.jpg")));
    const QByteArray bilder = QFile::encodeName(FHome->Path()) + "/Bilder/";
    const QByteArray latin1 = bilder + "Fotos_\xe4lt";
    const QByteArray decoy = bilder + "Fotos_\xef\xbf\xbdlt";
    ASSERT_TRUE(MakeRawFolder(latin1, account));
    ASSERT_TRUE(MakeRawFolder(decoy, account));
    ASSERT_TRUE(CopyInRaw(TestData(QStringLiteral("camera/mei__Casio_EX-S1.jpg")),
                          latin1 + "/a.jpg", account));
    ASSERT_TRUE(CopyInRaw(TestData(QStringLiteral("camera/mei__HP_PhotoSmart_735.jpg")),
                          latin1 + "/b.jpg", account));
    ASSERT_TRUE(CopyInRaw(TestData(QStringLiteral("camera/npm-exif-js__dsc_09827.jpg")),
                          decoy + "/d.jpg", account));
    const QString alike = QString::fromUtf8(decoy) + QLatin1Char('/');

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {normal + QStringLiteral("/n.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitFor([&] { return ColourCount(Screenshot(), CentreOf(window)) > kPhotoColours; },
                        20000, 250));
    const QRect tree = FolderTreeOf(window);
    TTreeMark before;
    ASSERT_TRUE(
        WaitFor([&] { return (before = TreeMarkOf(Screenshot(), tree)).Top >= 0; }, 10000, 250))
        << "the tree marks no folder";
    // The two rows that read alike stand above "normal", in the order the folder gave them.
    const int upper = before.Top - 2 * kTreeRow;
    const int lower = before.Top - kTreeRow;
    Screenshot(FName + QStringLiteral("_shown"));

    // The upper row: the first folder's photo pasted into the folder the list then shows.
    ASSERT_TRUE(CopyActivePhoto(*program, window));
    ASSERT_TRUE(ClickTreeRow(before, upper));
    EXPECT_EQ(WaitForMark(tree, upper).Top, upper) << "the click did not mark the upper row";
    quint64 question = ChoosePaste(*program, window);
    ASSERT_NE(question, 0u) << "no question before the paste";
    QString asked = BoxText(question);
    EXPECT_TRUE(
        asked.contains(QStringLiteral("Soll die Datei nach „%1“ eingefügt werden?").arg(alike)))
        << asked.toStdString();
    ASSERT_TRUE(Confirm(*program, question));
    ASSERT_TRUE(
        WaitFor([&] { return Exists(latin1 + "/n.jpg") || Exists(decoy + "/n.jpg"); }, 20000, 250))
        << "the photo landed in neither folder";
    const bool upperIsLatin1 = Exists(latin1 + "/n.jpg");
    const QByteArray upperFolder = upperIsLatin1 ? latin1 : decoy;
    const QByteArray lowerFolder = upperIsLatin1 ? decoy : latin1;
    Screenshot(FName + QStringLiteral("_upper"));

    // The lower row: the upper folder's first photo pasted into the other folder.
    ASSERT_TRUE(CopyActivePhoto(*program, window));
    ASSERT_TRUE(ClickTreeRow(before, lower));
    EXPECT_EQ(WaitForMark(tree, lower).Top, lower) << "the click did not mark the lower row";
    question = ChoosePaste(*program, window);
    ASSERT_NE(question, 0u) << "no question before the second paste";
    asked = BoxText(question);
    EXPECT_TRUE(
        asked.contains(QStringLiteral("Soll die Datei nach „%1“ eingefügt werden?").arg(alike)))
        << asked.toStdString();
    ASSERT_TRUE(Confirm(*program, question));
    const QByteArray first = upperIsLatin1 ? "a.jpg" : "d.jpg";
    EXPECT_TRUE(WaitFor(
        [&] {
            return ReadBytes(lowerFolder + '/' + first) == ReadBytes(upperFolder + '/' + first);
        },
        20000, 250))
        << "the photo of the upper folder did not land in the lower one";
    EXPECT_FALSE(Exists(lowerFolder + "/n.jpg")) << "the first paste went into both folders";
    EXPECT_TRUE(Exists(latin1 + "/a.jpg") && Exists(latin1 + "/b.jpg") && Exists(decoy + "/d.jpg"));
    Screenshot(FName + QStringLiteral("_lower"));

    // A second start hands over the folder whose real name reads alike.
    const int decoyRow = upperIsLatin1 ? lower : upper;
    auto second = Make(QStringLiteral("JOVSystem"));
    ASSERT_TRUE(second->Start({QString::fromUtf8(decoy)}));
    EXPECT_TRUE(second->WaitForExit(kExitMs)) << "the second start did not end";
    const int markedFirst = upperIsLatin1 ? upper : lower;
    if (decoyRow == lower) {
        // It is marked already: the mark must stay; first the other row is marked.
        ASSERT_TRUE(ClickTreeRow(before, markedFirst));
        ASSERT_EQ(WaitForMark(tree, markedFirst).Top, markedFirst);
        auto again = Make(QStringLiteral("JOVSystem"));
        ASSERT_TRUE(again->Start({QString::fromUtf8(decoy)}));
        EXPECT_TRUE(again->WaitForExit(kExitMs)) << "the third start did not end";
    }
    EXPECT_EQ(WaitForMark(tree, decoyRow).Top, decoyRow)
        << "the handed-over folder's row is not the one marked";
    Screenshot(FName + QStringLiteral("_handed_over"));

    // A second start inside the Latin-1 folder (through a link of plain name) with a photo of it.
    const QByteArray link = QFile::encodeName(FHome->Path()) + "/hinein";
    ASSERT_EQ(::symlink(latin1.constData(), link.constData()), 0);
    auto inside = Make(QStringLiteral("JOVSystem"));
    ASSERT_TRUE(inside->Start({QStringLiteral("a.jpg")}, QString::fromUtf8(link)));
    const quint64 box = WaitForBox(*inside, 0, kWindowMs);
    Screenshot(FName + QStringLiteral("_not_handed_over"));
    ASSERT_NE(box, 0u) << "the later start told nothing; " << inside->Describe().toStdString();
    const QString told = BoxText(box);
    std::cout << "[          ] told: " << told.toStdString() << std::endl;
    EXPECT_TRUE(told.contains(QStringLiteral("Das bereits laufende Programm hat diese Datei nicht "
                                             "übernommen")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral(u"Der Name des Ordners „Fotos_\uFFFDlt“ ist kein "
                                             u"gültiger UTF-8-Text")))
        << told.toStdString();
    EXPECT_TRUE(Confirm(*inside, box));
    EXPECT_TRUE(inside->WaitForExit(kExitMs)) << "the later start did not end";
    EXPECT_EQ(WaitForMark(tree, decoyRow).Top, decoyRow) << "the mark moved";
    CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the Latin-1 folder"));
}

// ---------------------------------------------------------------- a folder deleted outside

// JOVSystem shows "normal" and is connected to its own catalogue; outside the program the folder
// "weg" beside it is deleted. A click on its row marks it and shows an empty list with a box that
// says the folder is no longer there; Baum › Ordner importieren says the same and imports nothing.
// A click on the row of "zu", which the account may not read, says so the same way. A second start
// hands over the first folder's photo: the tree marks that folder again.
TEST_F(Programs, JOVSystemShowsAFolderDeletedOutsideAsGoneAndImportsNothing)
{
    const QString normal = FHome->MakeFolder(QStringLiteral("Bilder/normal"));
    const QString gone = FHome->MakeFolder(QStringLiteral("Bilder/weg"));
    const QString closed = FHome->MakeFolder(QStringLiteral("Bilder/zu"));
    ASSERT_FALSE(normal.isEmpty() || gone.isEmpty() || closed.isEmpty());
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__HP_PhotoSmart_735.jpg")),
                              closed + QStringLiteral("/z.jpg")));
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0), 0);
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__Traveler_SX330Z.jpg")),
                              normal + QStringLiteral("/n.jpg")));
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__Casio_EX-S1.jpg")),
                              gone + QStringLiteral("/w.jpg")));

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {normal + QStringLiteral("/n.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ConnectCatalogue(*program, window));
    ASSERT_TRUE(WaitFor([&] { return ColourCount(Screenshot(), CentreOf(window)) > kPhotoColours; },
                        20000, 250));
    const QRect tree = FolderTreeOf(window);
    TTreeMark before;
    ASSERT_TRUE(
        WaitFor([&] { return (before = TreeMarkOf(Screenshot(), tree)).Top >= 0; }, 10000, 250))
        << "the tree marks no folder";
    ASSERT_TRUE(QDir(gone).removeRecursively());

    // "weg" stands below "normal".
    const int goneRow = before.Top + kTreeRow;
    const QString reason = QStringLiteral("Der Ordner „%1/“ ist nicht mehr vorhanden.").arg(gone);
    ASSERT_TRUE(ClickTreeRow(before, goneRow));
    const quint64 box = WaitForBox(*program, window, 10000);
    Screenshot(FName + QStringLiteral("_clicked"));
    ASSERT_NE(box, 0u) << "nothing said why the folder shows no photos";
    QString told = BoxText(box);
    EXPECT_TRUE(told.contains(reason)) << told.toStdString();
    ASSERT_TRUE(Confirm(*program, box));
    EXPECT_EQ(WaitForMark(tree, goneRow).Top, goneRow) << "the click did not mark the row";
    EXPECT_TRUE(WaitFor([&] { return ColourCount(Screenshot(), CentreOf(window)) < kPhotoColours; },
                        20000, 250))
        << "the first folder's photo still shows";

    // Baum › Ordner importieren.
    ASSERT_TRUE(ChooseFromMenu(*program, window, QStringLiteral("alt+b"),
                               {QStringLiteral("Down"), QStringLiteral("Return")}));
    const quint64 refused = WaitForBox(*program, window, 10000);
    Screenshot(FName + QStringLiteral("_import"));
    ASSERT_NE(refused, 0u) << "the import said nothing";
    told = BoxText(refused);
    EXPECT_TRUE(told.contains(QStringLiteral("Es wurde nichts importiert: ") + reason))
        << told.toStdString();
    ASSERT_TRUE(Confirm(*program, refused));
    EXPECT_EQ(WaitForBox(*program, window, 3000), 0u) << "a further box after the import";

    // "zu" stands below "weg".
    const int closedRow = goneRow + kTreeRow;
    ASSERT_TRUE(ClickTreeRow(before, closedRow));
    const quint64 unreadable = WaitForBox(*program, window, 10000);
    Screenshot(FName + QStringLiteral("_unreadable"));
    ASSERT_NE(unreadable, 0u) << "nothing said why the unreadable folder shows no photos";
    told = BoxText(unreadable);
    EXPECT_TRUE(told.contains(
        QStringLiteral("Der Ordner „%1/“ kann nicht gelesen werden: Der Zugriff wurde verweigert.")
            .arg(closed)))
        << told.toStdString();
    ASSERT_TRUE(Confirm(*program, unreadable));
    EXPECT_EQ(WaitForMark(tree, closedRow).Top, closedRow) << "the click did not mark the row";

    // A second start hands over the first folder's photo.
    auto second = Make(QStringLiteral("JOVSystem"));
    ASSERT_TRUE(second->Start({normal + QStringLiteral("/n.jpg")}));
    EXPECT_TRUE(second->WaitForExit(kExitMs)) << "the second start did not end";
    EXPECT_EQ(WaitForMark(tree, before.Top).Top, before.Top) << "the first folder is not marked";
    EXPECT_TRUE(WaitFor([&] { return ColourCount(Screenshot(), CentreOf(window)) > kPhotoColours; },
                        20000, 250))
        << "the first folder's photo does not show";
    Screenshot(FName + QStringLiteral("_back"));
    CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the deleted folder"));
    ::chmod(QFile::encodeName(closed).constData(), 0755);
    const TCatalogueCheck check = CheckCatalogue();
    ASSERT_TRUE(check.Error.isEmpty()) << check.Error.toStdString();
    EXPECT_EQ(check.Images, 0) << "photos were imported";
}

// ---------------------------------------------------------------- a folder that goes while shown

// JOVSystem, connected to its own catalogue, shows a folder whose photo lists well; outside the
// program the folder is then deleted ("weg"), or closed to the account (mode 000, "zu"). Each
// command that needs the folder looks at it when it runs and tells the real reason once, with
// nothing asked before: Bildliste › Einfügen, Baum › Ordner importieren, Baum › Aktualisieren
// (which lists the folder again: the deleted one's row goes, the closed one's stays marked). A
// click on the closed folder's marked row tells it again; with another folder shown, a right-click
// on its row tells it and then opens the row's menu. No photo lands anywhere, none is imported.
TEST_F(Programs, JOVSystemTellsAFolderThatWentWhileShownAtEachCommand)
{
    const QString normal = FHome->MakeFolder(QStringLiteral("Bilder/normal"));
    const QString gone = FHome->MakeFolder(QStringLiteral("Bilder/weg"));
    const QString closed = FHome->MakeFolder(QStringLiteral("Bilder/zu"));
    ASSERT_FALSE(normal.isEmpty() || gone.isEmpty() || closed.isEmpty());
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__Traveler_SX330Z.jpg")),
                              normal + QStringLiteral("/n.jpg")));
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__Casio_EX-S1.jpg")),
                              gone + QStringLiteral("/w.jpg")));
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__HP_PhotoSmart_735.jpg")),
                              closed + QStringLiteral("/z.jpg")));

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {normal + QStringLiteral("/n.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ConnectCatalogue(*program, window));
    const QRect tree = FolderTreeOf(window);
    TTreeMark before;
    ASSERT_TRUE(
        WaitFor([&] { return (before = TreeMarkOf(Screenshot(), tree)).Top >= 0; }, 20000, 250))
        << "the tree marks no folder";
    // Tells the box that comes next and that it is the only one: the text, empty when none came.
    auto toldOnce = [&](const QString &AStep) {
        const quint64 box = WaitForBox(*program, window, 10000);
        Screenshot(FName + QLatin1Char('_') + AStep);
        if (box == 0)
            return QString();
        QString told = BoxText(box);
        EXPECT_TRUE(Confirm(*program, box)) << AStep.toStdString();
        EXPECT_EQ(WaitForBox(*program, window, 3000), 0u)
            << AStep.toStdString() << ": a further box";
        return told;
    };

    const struct
    {
        const char *Name;
        QString Folder, Photo;
        std::function<bool()> Away;
        QString Reason;
        bool RowStays; // its row is still there, marked, once the tree is read again
    } cases[] = {
        {"deleted", gone, QStringLiteral("w.jpg"), [&] { return QDir(gone).removeRecursively(); },
         QStringLiteral("Der Ordner „%1/“ ist nicht mehr vorhanden.").arg(gone), false},
        {"closed", closed, QStringLiteral("z.jpg"),
         [&] { return ::chmod(QFile::encodeName(closed).constData(), 0) == 0; },
         QStringLiteral("Der Ordner „%1/“ kann nicht gelesen werden: Der Zugriff wurde "
                        "verweigert.")
             .arg(closed),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString step = QLatin1String(c.Name);
        // A later start hands over the folder's photo: the tree marks it and the photo shows.
        auto later = Make(QStringLiteral("JOVSystem"));
        ASSERT_TRUE(later->Start({c.Folder + QLatin1Char('/') + c.Photo}));
        EXPECT_TRUE(later->WaitForExit(kExitMs)) << "the later start did not end";
        // The tree may reach the folder by more than one way (the home lies below /tmp): the
        // row is known by the mark leaving the row marked before. A row marked out of view comes
        // to the tree's middle, where the one before may have stood too: then its caption's
        // width tells it.
        TTreeMark marked;
        ASSERT_TRUE(WaitFor(
            [&] {
                marked = TreeMarkOf(Screenshot(), tree);
                return marked.Top >= 0 &&
                       (marked.Top != before.Top || marked.TextRight != before.TextRight);
            },
            20000, 250))
            << "the handed-over folder is not marked";
        ASSERT_TRUE(
            WaitFor([&] { return ColourCount(Screenshot(), CentreOf(window)) > kPhotoColours; },
                    20000, 250));
        ASSERT_TRUE(CopyActivePhoto(*program, window));
        ASSERT_TRUE(c.Away());

        quint64 box = ChoosePaste(*program, window);
        ASSERT_NE(box, 0u) << "the paste said nothing";
        QString told = BoxText(box);
        Screenshot(FName + QStringLiteral("_%1_paste").arg(step));
        EXPECT_TRUE(told.contains(QStringLiteral("Es wurde nichts eingefügt: ") + c.Reason))
            << told.toStdString();
        ASSERT_TRUE(Confirm(*program, box));
        EXPECT_EQ(WaitForBox(*program, window, 3000), 0u) << "a further box after the paste";

        // Baum › Ordner importieren.
        ASSERT_TRUE(ChooseFromMenu(*program, window, QStringLiteral("alt+b"),
                                   {QStringLiteral("Down"), QStringLiteral("Return")}));
        told = toldOnce(step + QStringLiteral("_import"));
        EXPECT_TRUE(told.contains(QStringLiteral("Es wurde nichts importiert: ") + c.Reason))
            << told.toStdString();

        // Baum › Aktualisieren.
        ASSERT_TRUE(
            ChooseFromMenu(*program, window, QStringLiteral("alt+b"), {QStringLiteral("Return")}));
        told = toldOnce(step + QStringLiteral("_refresh"));
        EXPECT_TRUE(told.contains(c.Reason)) << told.toStdString();
        EXPECT_TRUE(
            WaitFor([&] { return ColourCount(Screenshot(), CentreOf(window)) < kPhotoColours; },
                    20000, 250))
            << "the folder's photo still shows";
        if (!c.RowStays) {
            EXPECT_LT(WaitForMark(tree, -1).Top, 0) << "the tree marks a folder";
            continue;
        }
        // The tree read again may stand scrolled otherwise (a row fewer, the mark brought into
        // view): the folder's row is known by its caption's place and width.
        TTreeMark again;
        ASSERT_TRUE(WaitFor(
            [&] {
                again = TreeMarkOf(Screenshot(), tree);
                return again.Top >= 0 && again.Left == marked.Left &&
                       again.TextRight == marked.TextRight;
            },
            20000, 250))
            << "the folder's row is not marked";
        marked = again;

        // A click on the marked row.
        ASSERT_TRUE(ClickTreeRow(marked, marked.Top));
        told = toldOnce(step + QStringLiteral("_click"));
        EXPECT_TRUE(told.contains(c.Reason)) << told.toStdString();

        // With "normal" shown, a right-click on the row: the reason, then its menu.
        auto back = Make(QStringLiteral("JOVSystem"));
        ASSERT_TRUE(back->Start({normal + QStringLiteral("/n.jpg")}));
        EXPECT_TRUE(back->WaitForExit(kExitMs)) << "the later start did not end";
        // "normal" marked from outside may move the tree again; "zu" stands right below it (the
        // deleted folder's row went).
        TTreeMark first;
        ASSERT_TRUE(WaitFor(
            [&] {
                first = TreeMarkOf(Screenshot(), tree);
                return first.Top >= 0 && first.TextRight != marked.TextRight;
            },
            20000, 250))
            << "the first folder is not marked again";
        ASSERT_TRUE(Click(QPoint(first.Left + 20, first.Top + kTreeRow + kTreeRow / 2), 3));
        // The error box comes once the folder has been tried; the menu may show before it.
        box = 0;
        WaitFor(
            [&] {
                for (quint64 w : program->Windows())
                    if (w != window && WindowName(w) == QStringLiteral("Fehler"))
                        box = w;
                return box != 0;
            },
            10000, 100);
        ASSERT_NE(box, 0u) << "the right-click told nothing";
        told = BoxText(box);
        EXPECT_TRUE(told.contains(c.Reason)) << told.toStdString();
        ASSERT_TRUE(Confirm(*program, box));
        const quint64 menu = WaitForBox(*program, window, 10000);
        Screenshot(FName + QStringLiteral("_%1_menu").arg(step));
        EXPECT_NE(menu, 0u) << "the row's menu did not open after the box";
        if (menu != 0) {
            EXPECT_TRUE(Key(QStringLiteral("Escape")));
            EXPECT_TRUE(WaitFor([&] { return !program->Windows().contains(menu); }, 10000));
        }
    }
    CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the folders that went"));
    ::chmod(QFile::encodeName(closed).constData(), 0755);
    EXPECT_EQ(QDir(normal).entryList(QDir::Files), QStringList{QStringLiteral("n.jpg")});
    EXPECT_EQ(QDir(closed).entryList(QDir::Files), QStringList{QStringLiteral("z.jpg")});
    const TCatalogueCheck check = CheckCatalogue();
    ASSERT_TRUE(check.Error.isEmpty()) << check.Error.toStdString();
    EXPECT_EQ(check.Images, 0) << "photos were imported";
}

// ---------------------------------------------------------------- a folder out of the tree's reach

// JOVSystem shows "Urlaub", marked in the tree; a second start hands over a photo of "zu/neu",
// whose parent "zu" the account may enter but not read (mode 0311), so the tree cannot reach it.
// The list shows it and the tree marks no folder: a photo copied before is pasted into it. A click
// on "Urlaub", marked before, marks it again and the list follows: a photo of "neu" lands there.
// The tree read again (Baum › Aktualisieren) keeps that mark.
TEST_F(Programs, JOVSystemMarksNoFolderForAHandedOverOneOutOfTheTreesReach)
{
    const QString photos = MakePhotoFolder();
    ASSERT_FALSE(photos.isEmpty());
    const QString closed = FHome->MakeFolder(QStringLiteral("Bilder/zu"));
    const QString far = FHome->MakeFolder(QStringLiteral("Bilder/zu/neu"));
    ASSERT_FALSE(closed.isEmpty() || far.isEmpty());
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/npm-exif-js__dsc_09827.jpg")),
                              far + QStringLiteral("/x.jpg")));
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0311), 0);

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {photos + QStringLiteral("/berg.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitFor([&] { return ColourCount(Screenshot(), CentreOf(window)) > kPhotoColours; },
                        20000, 250));
    const QRect tree = FolderTreeOf(window);
    TTreeMark before;
    ASSERT_TRUE(
        WaitFor([&] { return (before = TreeMarkOf(Screenshot(), tree)).Top >= 0; }, 10000, 250))
        << "the tree marks no folder";
    ASSERT_TRUE(CopyActivePhoto(*program, window));

    auto second = Make(QStringLiteral("JOVSystem"));
    ASSERT_TRUE(second->Start({far + QStringLiteral("/x.jpg")}));
    EXPECT_TRUE(second->WaitForExit(kExitMs)) << "the second start did not end";
    EXPECT_LT(WaitForMark(tree, -1).Top, 0) << "the tree still marks the folder shown before";
    Screenshot(FName + QStringLiteral("_handed_over"));
    quint64 question = ChoosePaste(*program, window);
    ASSERT_NE(question, 0u) << "no question before the paste";
    QString asked = BoxText(question);
    EXPECT_TRUE(
        asked.contains(QStringLiteral("Soll die Datei nach „%1/“ eingefügt werden?").arg(far)))
        << asked.toStdString();
    ASSERT_TRUE(Confirm(*program, question));
    EXPECT_TRUE(
        WaitFor([&] { return QFileInfo::exists(far + QStringLiteral("/berg.jpg")); }, 20000, 250))
        << "the photo did not land in the handed-over folder";

    // The row marked before, clicked: the list follows it.
    ASSERT_TRUE(CopyActivePhoto(*program, window));
    ASSERT_TRUE(ClickTreeRow(before, before.Top));
    EXPECT_EQ(WaitForMark(tree, before.Top).Top, before.Top) << "the click marked nothing";
    question = ChoosePaste(*program, window);
    ASSERT_NE(question, 0u) << "no question before the second paste";
    asked = BoxText(question);
    EXPECT_TRUE(
        asked.contains(QStringLiteral("Soll die Datei nach „%1/“ eingefügt werden?").arg(photos)))
        << asked.toStdString();
    ASSERT_TRUE(Confirm(*program, question));
    EXPECT_TRUE(
        WaitFor([&] { return QFileInfo::exists(photos + QStringLiteral("/x.jpg")); }, 20000, 250))
        << "the photo did not land in the folder clicked";

    // Baum › Aktualisieren.
    ASSERT_TRUE(
        ChooseFromMenu(*program, window, QStringLiteral("alt+b"), {QStringLiteral("Return")}));
    // The tree read again may hold more rows above it (other folders made meanwhile, in /tmp
    // say): the marked row is known by its indentation and the width of its caption.
    TTreeMark refreshed;
    WaitFor(
        [&] {
            refreshed = TreeMarkOf(Screenshot(), tree);
            return refreshed.Top >= 0 && refreshed.Left == before.Left &&
                   refreshed.TextRight == before.TextRight;
        },
        20000, 250);
    EXPECT_GE(refreshed.Top, 0) << "the tree read again lost the mark";
    EXPECT_EQ(refreshed.Left, before.Left) << "the tree read again marks another row";
    EXPECT_EQ(refreshed.TextRight, before.TextRight) << "the tree read again marks another row";
    Screenshot(FName + QStringLiteral("_refreshed"));
    CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the folder out of reach"));
    ::chmod(QFile::encodeName(closed).constData(), 0755);
}

} // namespace
