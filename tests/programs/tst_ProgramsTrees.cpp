// JOVSystem as a process: the context menus of its trees, opened with real right-clicks on a row
// other than the marked one and driven by keys, with the program's own catalogue checked after
// the program has ended.
//
// Pictures: build/screens/programs_<case>_*.png.

#include "programs_fixture.h"

#include <gtest/gtest.h>

#include <iostream>

#include <sys/stat.h>

using namespace desk;
using namespace programs;

namespace {

constexpr int kRow = 18; // the height of a tree row

// The captions of the program's own catalogue's albums (sorted), read with the Firebird tool as
// the account; empty with AError set when it could not be read.
QStringList AlbumCaptions(const THome &AHome, QString *AError)
{
    const QString file = AHome.DataFolder() + QStringLiteral("/JOVSystem/Katalog/jov.fdb");
    const QString script = AHome.Path() + QStringLiteral("/albums.sql");
    {
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly)) {
            *AError = QStringLiteral("cannot write ") + script;
            return {};
        }
        f.write("SET LIST ON;\nSELECT CAPTION AS ALBUM FROM JOV_ALBUM;\n");
    }
    ::chmod(QFile::encodeName(script).constData(), 0644);
    QByteArray out;
    const int code = AHome.Run(QStringLiteral("isql-fb"),
                               {QStringLiteral("-q"), QStringLiteral("-user"),
                                QStringLiteral("JOV"), QStringLiteral("-i"), script, file},
                               &out, 60000);
    if (code != 0) {
        *AError = QStringLiteral("isql-fb failed (%1): %2").arg(code).arg(QString::fromUtf8(out));
        return {};
    }
    QStringList captions;
    const QRegularExpression row(QStringLiteral("^ALBUM\\s+(\\S+)"),
                                 QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(QString::fromUtf8(out)); it.hasNext();)
        captions << it.next().captured(1);
    captions.sort();
    return captions;
}

class TreeMenus : public Programs
{
protected:
    // Right-clicks the point and waits for the menu; 0 (and a failure) when none opened.
    quint64 OpenMenu(TProgram &AProgram, quint64 AWindow, const QPoint &AAt, const QString &AName)
    {
        EXPECT_TRUE(Click(AAt, 3));
        const quint64 menu = WaitForBox(AProgram, AWindow, 10000);
        Screenshot(FName + QLatin1Char('_') + AName);
        EXPECT_NE(menu, 0u) << "no menu at " << AAt.x() << "," << AAt.y();
        return menu;
    }
    // Chooses the menu's entry by its place among the entries (1 the first) and waits until the
    // menu has gone.
    static bool ChooseEntry(TProgram &AProgram, quint64 AMenu, int AEntry)
    {
        for (int i = 0; i < AEntry; ++i)
            if (!Key(QStringLiteral("Down")))
                return false;
        return Key(QStringLiteral("Return")) &&
               WaitFor([&] { return !AProgram.Windows().contains(AMenu); }, 10000);
    }
    // An album made through the album root's menu (Aktualisieren, Album anlegen …) and its
    // dialog, the root's caption at AAt.
    void MakeAlbum(TProgram &AProgram, quint64 AWindow, const QPoint &AAt, const QString &AName)
    {
        const quint64 menu = OpenMenu(AProgram, AWindow, AAt, QStringLiteral("root_menu_") + AName);
        ASSERT_NE(menu, 0u);
        ASSERT_TRUE(ChooseEntry(AProgram, menu, 2));
        const quint64 dialog = WaitForBox(AProgram, AWindow, 20000);
        ASSERT_NE(dialog, 0u) << "no album dialog";
        const QPoint at = ClientGeometry(dialog).topLeft();
        ASSERT_TRUE(Click(at + QPoint(144, 74))); // the name
        ASSERT_TRUE(Key(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(TypeText(AName));
        Screenshot(FName + QStringLiteral("_dialog_") + AName);
        ASSERT_TRUE(Click(at + QPoint(545, 426))); // "Anlegen"
        ASSERT_TRUE(WaitFor([&] { return !AProgram.Windows().contains(dialog); }, 20000))
            << "the album dialog did not close";
    }
    // Clicks the row at ARow (the tree's first row marked at AFirst) until the tree marks an album
    // there: a row one level below the album root, which a catalogue read after the album's task
    // shows (the row of a section below would be marked at the left of the first row).
    static bool WaitForAlbumRow(const QRect &ATree, const TTreeMark &AFirst, int ARow)
    {
        const QPoint at(AFirst.Left + 23, AFirst.Top + ARow * kRow + 9);
        return WaitFor(
            [&] {
                Click(at);
                const TTreeMark mark = TreeMarkOf(Screenshot(), ATree);
                return mark.Top == AFirst.Top + ARow * kRow && mark.Left > AFirst.Left;
            },
            20000, 500);
    }
    // JOVSystem started on the photo and connected to its own catalogue: its window; the folder
    // tree on its pinned side panel (down to its lower edge, without its tool bar and scroll bar)
    // and the row it marks. 0 (and a failure) when the window or the mark did not come.
    quint64 StartConnected(TProgram &AProgram, const QString &APhoto, QRect &ATree,
                           TTreeMark &AMarked)
    {
        const quint64 window = StartAndWait(AProgram, QStringLiteral("JOVSystem"), 900, {APhoto});
        if (window == 0 || !ConnectCatalogue(AProgram, window)) {
            ADD_FAILURE() << "no window connected to its catalogue";
            return 0;
        }
        const QRect client = ClientGeometry(window);
        ATree = QRect(client.left() + 28, client.top() + 140, 266, client.height() - 165);
        if (!WaitFor([&] { return (AMarked = TreeMarkOf(Screenshot(), ATree)).Top >= 0; }, 20000,
                     250)) {
            ADD_FAILURE() << "the tree marks no folder";
            return 0;
        }
        return window;
    }
    // Closes the program; while it still has tasks it asks, and "Nein" keeps it until they are
    // done.
    static bool CloseWhenDone(TProgram &AProgram, quint64 AWindow)
    {
        return WaitFor(
            [&] {
                if (!AProgram.Running())
                    return true;
                if (const quint64 box = WaitForBox(AProgram, AWindow, 1)) {
                    Activate(box) && Key(QStringLiteral("Escape"));
                    WaitFor([&] { return !AProgram.Windows().contains(box); }, 10000);
                }
                if (Activate(AWindow))
                    Key(QStringLiteral("alt+F4"));
                return false;
            },
            120000, 2000);
    }
};

// The user shows the folder "Zwei", right-clicks the folder "Eins" above it in the folder tree
// and chooses "Ordner importieren": the tree marks "Eins", the box counts its two photos and the
// catalogue takes exactly those, none of "Zwei". In the catalogue tree the user makes the albums
// "AlbumA" and "AlbumB" through the album root's menu, clicks "AlbumA", right-clicks "AlbumB" and
// chooses "Album löschen": "AlbumB" goes, without a question, and "AlbumA" stays.
// The row above the shown one is clicked: the tree shows the marked row, but how far down it
// stands depends on how many folders lie beside the test's home, which other tests add to, and
// the row below it may lie past the tree's edge.
TEST_F(TreeMenus, JOVSystemActsOnTheRightClickedFolderAndAlbum)
{
    const QString eins = FHome->MakeFolder(QStringLiteral("Bilder/Eins"));
    const QString zwei = FHome->MakeFolder(QStringLiteral("Bilder/Zwei"));
    ASSERT_FALSE(eins.isEmpty());
    ASSERT_FALSE(zwei.isEmpty());
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__Casio_EX-S1.jpg")),
                              zwei + QStringLiteral("/zwei.jpg")));
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__Traveler_SX330Z.jpg")),
                              eins + QStringLiteral("/eins_a.jpg")));
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__HP_PhotoSmart_735.jpg")),
                              eins + QStringLiteral("/eins_b.jpg")));

    auto program = Make(QStringLiteral("JOVSystem"));
    QRect tree;
    TTreeMark shown;
    const quint64 window =
        StartConnected(*program, zwei + QStringLiteral("/zwei.jpg"), tree, shown);
    ASSERT_NE(window, 0u);

    // "Eins", which has no folders of its own, stands in the row above "Zwei".
    quint64 menu = OpenMenu(*program, window, QPoint(shown.Left + 20, shown.Top - kRow + 8),
                            QStringLiteral("folder_menu"));
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(TreeMarkOf(Screenshot(), tree).Top, shown.Top - kRow)
        << "the right-clicked folder is not marked";
    // Aktualisieren, Ordner importieren.
    ASSERT_TRUE(ChooseEntry(*program, menu, 2));
    const quint64 box = WaitForBox(*program, window, 20000);
    ASSERT_NE(box, 0u) << "no box with the number of queued photos";
    const QString told = BoxText(box);
    Screenshot(FName + QStringLiteral("_queued"));
    EXPECT_TRUE(told.contains(QStringLiteral("2 Bilder werden in den Katalog aufgenommen.")))
        << told.toStdString();
    ASSERT_TRUE(Confirm(*program, box));

    // The catalogue tree: its sheet follows the folder tree's (Ctrl+Tab while the focus is in the
    // side panel). Its first row is marked: the date root, closed (the catalogue had no photos
    // when it was connected), then "Ohne Fotoalbum", the album root, "Ohne Kategorie" and the
    // category root.
    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+Tab")));
    TTreeMark first;
    ASSERT_TRUE(WaitFor(
        [&] {
            first = TreeMarkOf(Screenshot(), tree);
            return first.Top >= 0 && first.Top != shown.Top - kRow;
        },
        20000, 250))
        << "the catalogue tree's first row is not marked (mark at " << first.Top << ")";
    Screenshot(FName + QStringLiteral("_catalogue"));
    // The tree's picture begins two pixels above the first row's mark and 37 left of it.
    const QPoint origin(first.Left - 37, first.Top - 2);
    auto caption = [&](int ARow) { return origin + QPoint(60, ARow * kRow + 11); };
    auto expander = [&](int ARow) { return origin + QPoint(9, ARow * kRow + 11); };

    // Two albums through the album root's menu: Aktualisieren, Album anlegen ….
    for (const QString &name : {QStringLiteral("AlbumA"), QStringLiteral("AlbumB")}) {
        MakeAlbum(*program, window, caption(2), name);
        if (HasFatalFailure())
            return;
    }
    // The album root opened by its box: AlbumA and AlbumB below it, once their tasks are done.
    ASSERT_TRUE(Click(expander(2)));
    ASSERT_TRUE(WaitForAlbumRow(tree, first, 4)) << "AlbumB does not show";
    Screenshot(FName + QStringLiteral("_albums"));

    // AlbumA clicked (marked), AlbumB right-clicked: the mark moves to AlbumB; "Album löschen"
    // (Aktualisieren, Album anlegen …, Album bearbeiten …, Album löschen) asks nothing.
    ASSERT_TRUE(Click(caption(3)));
    ASSERT_TRUE(WaitFor([&] { return TreeMarkOf(Screenshot(), tree).Top == first.Top + 3 * kRow; },
                        10000, 250));
    menu = OpenMenu(*program, window, caption(4), QStringLiteral("album_menu"));
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(TreeMarkOf(Screenshot(), tree).Top, first.Top + 4 * kRow)
        << "the right-clicked album is not marked";
    ASSERT_TRUE(ChooseEntry(*program, menu, 4));
    EXPECT_EQ(WaitForBox(*program, window, 3000), 0u) << "the delete asked";
    Screenshot(FName + QStringLiteral("_deleted"));

    CloseWhenDone(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the folder import"));
    const TCatalogueCheck check = CheckCatalogue();
    ASSERT_TRUE(check.Error.isEmpty()) << check.Error.toStdString();
    EXPECT_EQ(check.Sizes.keys(),
              (QList<QString>{QStringLiteral("eins_a.jpg"), QStringLiteral("eins_b.jpg")}));
    QString error;
    EXPECT_EQ(AlbumCaptions(*FHome, &error), QStringList{QStringLiteral("AlbumA")});
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

// The user opens the menu of the album "AlbumA" in the catalogue tree; before an entry is chosen,
// a later start hands over a folder, and the window shows the folder tree. The album's menu has
// gone with its tree: the keys that would have chosen "Album löschen" find no menu, and the album
// stays.
TEST_F(TreeMenus, JOVSystemClosesTheAlbumMenuWhenALaterStartHandsOverAFolder)
{
    const QString eins = FHome->MakeFolder(QStringLiteral("Bilder/Eins"));
    ASSERT_FALSE(eins.isEmpty());
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__Casio_EX-S1.jpg")),
                              eins + QStringLiteral("/eins.jpg")));
    auto program = Make(QStringLiteral("JOVSystem"));
    QRect tree;
    TTreeMark shown;
    const quint64 window =
        StartConnected(*program, eins + QStringLiteral("/eins.jpg"), tree, shown);
    ASSERT_NE(window, 0u);
    // A click on the marked folder puts the focus into the side panel; Ctrl+Tab turns up the
    // catalogue tree with its first row marked.
    ASSERT_TRUE(Click(QPoint(shown.Left + 20, shown.Top + 8)));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+Tab")));
    TTreeMark first;
    ASSERT_TRUE(WaitFor(
        [&] {
            first = TreeMarkOf(Screenshot(), tree);
            return first.Top >= 0 && first.Top != shown.Top;
        },
        20000, 250))
        << "the catalogue tree's first row is not marked (mark at " << first.Top << ")";
    const QPoint origin(first.Left - 37, first.Top - 2);
    auto caption = [&](int ARow) { return origin + QPoint(60, ARow * kRow + 11); };
    MakeAlbum(*program, window, caption(2), QStringLiteral("AlbumA"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Click(origin + QPoint(9, 2 * kRow + 11))); // the album root opened
    ASSERT_TRUE(WaitForAlbumRow(tree, first, 3)) << "AlbumA does not show";
    ASSERT_TRUE(Click(caption(2)));
    ASSERT_TRUE(WaitFor([&] { return TreeMarkOf(Screenshot(), tree).Top == first.Top + 2 * kRow; },
                        10000, 250));
    const quint64 menu = OpenMenu(*program, window, caption(3), QStringLiteral("album_menu"));
    ASSERT_NE(menu, 0u);

    auto second = Make(QStringLiteral("JOVSystem"));
    ASSERT_TRUE(second->Start({eins}));
    EXPECT_TRUE(second->WaitForExit(kExitMs)) << "the second start did not end";
    EXPECT_TRUE(WaitFor([&] { return !program->Windows().contains(menu); }, 10000))
        << "the album's menu stayed open over the folder tree";
    EXPECT_TRUE(
        WaitFor([&] { return TreeMarkOf(Screenshot(), tree).Top == shown.Top; }, 20000, 250))
        << "the window does not show the handed-over folder in the folder tree";
    Screenshot(FName + QStringLiteral("_handed_over"));
    // What the user would have pressed for "Album löschen" (Aktualisieren, Album anlegen …,
    // Album bearbeiten …, Album löschen), had the menu stayed.
    if (program->Windows().contains(menu))
        ChooseEntry(*program, menu, 4);
    EXPECT_EQ(WaitForBox(*program, window, 3000), 0u) << "a box or a dialog came up";

    CloseWhenDone(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the hand-over"));
    QString error;
    EXPECT_EQ(AlbumCaptions(*FHome, &error), QStringList{QStringLiteral("AlbumA")});
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

// The user shows the folder "Eins" and right-clicks the folder "Drei" above it in the folder tree;
// before an entry is chosen, a later start hands over the folder "Zwei". The menu, whose entries
// act on the row the user right-clicked, closes with the hand-over, as the mark leaves that row
// for "Zwei": the keys that would have chosen "Ordner importieren" find no menu, no box comes, and
// no photo of any of the folders goes into the catalogue.
TEST_F(TreeMenus, JOVSystemClosesTheFolderMenuWhenALaterStartHandsOverAFolder)
{
    const QString eins = FHome->MakeFolder(QStringLiteral("Bilder/Eins"));
    const QString drei = FHome->MakeFolder(QStringLiteral("Bilder/Drei"));
    const QString zwei = FHome->MakeFolder(QStringLiteral("Bilder/Zwei"));
    ASSERT_FALSE(eins.isEmpty());
    ASSERT_FALSE(drei.isEmpty());
    ASSERT_FALSE(zwei.isEmpty());
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__Casio_EX-S1.jpg")),
                              eins + QStringLiteral("/eins.jpg")));
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__Traveler_SX330Z.jpg")),
                              drei + QStringLiteral("/drei.jpg")));
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__HP_PhotoSmart_735.jpg")),
                              zwei + QStringLiteral("/zwei.jpg")));
    auto program = Make(QStringLiteral("JOVSystem"));
    QRect tree;
    TTreeMark shown;
    const quint64 window =
        StartConnected(*program, eins + QStringLiteral("/eins.jpg"), tree, shown);
    ASSERT_NE(window, 0u);

    // "Drei" stands in the row above "Eins", "Zwei" in the row below it.
    const quint64 menu = OpenMenu(*program, window, QPoint(shown.Left + 20, shown.Top - kRow + 8),
                                  QStringLiteral("folder_menu"));
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(TreeMarkOf(Screenshot(), tree).Top, shown.Top - kRow)
        << "the right-clicked folder is not marked";
    auto second = Make(QStringLiteral("JOVSystem"));
    ASSERT_TRUE(second->Start({zwei}));
    EXPECT_TRUE(second->WaitForExit(kExitMs)) << "the second start did not end";
    EXPECT_TRUE(
        WaitFor([&] { return TreeMarkOf(Screenshot(), tree).Top == shown.Top + kRow; }, 20000, 250))
        << "the tree does not mark the handed-over folder";
    EXPECT_TRUE(WaitFor([&] { return !program->Windows().contains(menu); }, 10000))
        << "the folder's menu stayed open over the moved mark";
    Screenshot(FName + QStringLiteral("_handed_over"));
    // What the user would have pressed for "Ordner importieren" (Aktualisieren, Ordner
    // importieren), had the menu stayed.
    if (program->Windows().contains(menu))
        ChooseEntry(*program, menu, 2);
    EXPECT_EQ(WaitForBox(*program, window, 3000), 0u) << "a box came up";

    CloseWhenDone(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the hand-over"));
    const TCatalogueCheck check = CheckCatalogue();
    ASSERT_TRUE(check.Error.isEmpty()) << check.Error.toStdString();
    EXPECT_EQ(check.Sizes.keys(), QList<QString>{}) << "a folder was imported";
}

} // namespace
