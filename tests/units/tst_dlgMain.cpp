// The main window offscreen with the program's real settings and language: its layout, the
// opening of a command-line image, and a later start (a real second process) handing a camera
// photo over to it.

#include "cJOVDLDataCache.h"
#include "cJOVDLDataCacheThreadFile.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataTree.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLExifData.h"
#include "cJOVDLFileLoadHelpers.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLTreeLoadFile.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBDummy.h"
#include "claActnMenus.h"
#include "claApplication.h"
#include "claButtons.h"
#include "claComCtrls.h"
#include "claDialogs.h"
#include "claExtCtrls.h"
#include "claFileLook.h"
#include "claImageList.h"
#include "claJOVAnimationPanel.h"
#include "claJOVDropDownButton.h"
#include "claJOVFilmstreifen.h"
#include "claJOVImage.h"
#include "claJOVInfo.h"
#include "claJOVInfoViewList.h"
#include "claJOVInfoViewPanel.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataFavorit.h"
#include "claJOVOptionenDataFavoritList.h"
#include "claJOVOptionenDataJOV.h"
#include "claJOVShapePanel.h"
#include "claJOVThumbMatrix.h"
#include "claJOVTreeView.h"
#include "claJOVTreeViewToolbar.h"
#include "claJOVViewToolbar.h"
#include "claMenus.h"
#include "claStringList.h"
#include "claTrace.h"
#include "claZQExif.h"
#include "dlgJOVPopupFavoritSelection.h"
#include "dlgMain.h"
#include "mainwin_handover.h"
#include "mainwin_program.h"
#include "rawnames.h"
#include "screens.h"
#include "testenv.h"
#include "toolpictures.h"
#include "uFiles.h"
#include "uRunOnce.h"
#include "uStartup.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

bool HasThumbnails(TJOVDLQuery *AQuery, int ACount)
{
    for (int i = 0; i < ACount; ++i) {
        const TJOVDLDataListItem *item = AQuery->DataList()->Get(i);
        const TBitmap32 *picture =
            item ? AQuery->DataCache()->GetThumbnail(item->Identifier()) : nullptr;
        if (!picture || picture->Empty())
            return false;
    }
    return true;
}

// A later start of the program in miniature with these arguments, while this process serves its
// hand-over; its exit code (0 handed over), -1 when it did not end within its bound. With AMain,
// once the hand-over's names have been taken in by that window (-2 when they were not in time).
int RunLaterStart(const QStringList &AArgs, const TfrmMain *AMain = nullptr)
{
    QProcess later;
    later.start(QCoreApplication::applicationDirPath() + QStringLiteral("/runonce_send"),
                QStringList{JOVSystemInstanceName()} + AArgs);
    if (!later.waitForStarted(10000))
        return -1;
    QDeadlineTimer deadline(30000);
    while (later.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        later.waitForFinished(10);
    }
    if (later.state() != QProcess::NotRunning)
        return -1;
    if (AMain && !testenv::WaitUntil([&] { return !AMain->HandOverPending(); }, 20000))
        return -2;
    return later.exitCode();
}

// The file name of the folder list's active photo once the window has looked for the photo asked
// for and the list holds ACount items (empty when it does not come to that).
QString ActivePhotoOnceListed(TfrmMain &AMain, int ACount)
{
    TJOVDLDataList *list = AMain.QueryFile()->DataList();
    if (!testenv::WaitUntil([&] { return AMain.FindImage().isEmpty(); }, 20000) ||
        list->Count() != ACount)
        return QString();
    const auto *active =
        dynamic_cast<const TJOVDLDataListItemFile *>(list->Get(list->ActiveItemIndex()));
    return active ? active->DateiName() : QString();
}

class MainWindowTest : public ::testing::Test, protected testmain::TMainWindowProgram
{
protected:
    void SetUp() override { ASSERT_TRUE(StartProgram()); }
    void TearDown() override { StopProgram(); }
    // A camera photo copied into a folder of the test's own, under the given file name.
    QString Photo(const QString &folder, const QString &name, int which = 0) const
    {
        const QDir source(testenv::TestDataFolder() + QStringLiteral("/jpeg/camera"));
        const QStringList photos =
            source.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG")});
        EXPECT_GT(photos.size(), which);
        QDir().mkpath(folder);
        const QString target = folder + name;
        QFile::copy(source.filePath(photos.value(which)), target);
        return target;
    }
};

TEST_F(MainWindowTest, LayoutMenusAndTexts)
{
    TfrmMain main(&FOptions, &FLanguage);
    main.SetBounds(0, 0, 1026, 766);
    main.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_EQ(main.Caption(), QStringLiteral(" JOVSystem"));

    // The centre lies between the side panels by their pin state.
    struct Case
    {
        bool Left, Right;
        int X, W;
    } cases[] = {
        {false, false, 27, 1026 - 52},
        {true, false, 325, 1026 - 325 - 25},
        {false, true, 27, 1026 - 325 - 25},
        {true, true, 325, 1026 - 650 + 2},
    };
    for (const Case &c : cases) {
        // As the user pins and unpins: with the panels' pin buttons.
        if (main.PageLeft()->Fixed() != c.Left)
            main.PageLeft()->PinButton()->Click();
        if (main.PageRight()->Fixed() != c.Right)
            main.PageRight()->PinButton()->Click();
        // A pinned panel slides fully open first.
        for (TJOVAnimationPanel *p : {main.PageLeft(), main.PageRight()}) {
            if (p->Fixed()) {
                ASSERT_TRUE(testenv::WaitUntil([&] { return p->Width() == 325; }, 5000));
            }
        }
        QApplication::processEvents();
        EXPECT_EQ(main.PanClient()->Left(), c.X) << c.Left << c.Right;
        EXPECT_EQ(main.PanClient()->Width(), c.W) << c.Left << c.Right;
    }
    EXPECT_EQ(main.PanClient()->Top(), main.PanMainToolbar()->Top() + 48);

    // Every menu and command carries its German text; nothing shows a placeholder.
    QMenuBar *bar = main.MenuBar()->MenuBar();
    ASSERT_EQ(bar->actions().size(), 6);
    QStringList menus;
    for (QAction *a : bar->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&Programm"), QStringLiteral("&Ansicht"),
                                  QStringLiteral("&Baum"), QStringLiteral("B&ild"),
                                  QStringLiteral("Bild&liste"), QStringLiteral("&Hilfe")}));
    std::function<void(QMenu *)> noPlaceholder = [&](QMenu *menu) {
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            EXPECT_FALSE(a->text().isEmpty() || a->text().contains(QStringLiteral("[[")))
                << a->text().toStdString();
            if (a->menu())
                noPlaceholder(a->menu());
        }
    };
    for (QAction *a : bar->actions())
        noPlaceholder(a->menu());
    EXPECT_EQ(main.Command(QStringLiteral("ACPrgDBConnect"))->Caption(),
              QStringLiteral("Mit Katalog verbinden …"));
    EXPECT_EQ(main.Command(QStringLiteral("AcSubSortDatumDesc"))->Hint(),
              QStringLiteral("Nach Datum absteigend sortieren"));
    EXPECT_EQ(main.StatusText(0), QStringLiteral("Nicht verbunden"));
    EXPECT_EQ(main.StatusText(2), QStringLiteral("Bild 0 von 0"));

    // Folder mode without a catalogue: no import anywhere, no catalogue tab, connect offered.
    EXPECT_FALSE(main.TreeSheetCatalogue());
    EXPECT_EQ(main.CurrentQuery(), static_cast<TJOVDLQuery *>(main.QueryFile()));
    EXPECT_FALSE(main.Command(QStringLiteral("AcSubImageAktivImport"))->Visible());
    EXPECT_FALSE(main.Command(QStringLiteral("AcSubImageSelectionImport"))->Visible());
    EXPECT_FALSE(main.Command(QStringLiteral("AcTreeDirImport"))->Enabled());
    EXPECT_TRUE(main.Command(QStringLiteral("ACPrgDBConnect"))->Enabled());
    EXPECT_FALSE(main.Command(QStringLiteral("AcPrgDBDisconnect"))->Enabled());
    EXPECT_FALSE(main.Command(QStringLiteral("AcTreeFotoalbumAdd"))->Visible());
    // The folder tree opened its second row and made it the active one.
    EXPECT_GE(main.FileTree()->AktivItem(), 0);
    QApplication::processEvents();
    testscreens::Save(testscreens::Grab(&main), QStringLiteral("dlgMain"));
}

TEST_F(MainWindowTest, CommandLineArguments)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("Fotos/Grüße 'Rom' 100%/");
    const QString mixed = Photo(folder, QStringLiteral("Bild.JpG"));
    const QString png = folder + QStringLiteral("Bild.png");
    QFile::copy(mixed, png);
    // A pipe named like a photo: nobody writes into it, so reading it would wait for ever.
    const QString pipe = folder + QStringLiteral("Rohr.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString notFound = QStringLiteral("Die angegebene Bilddatei wurde nicht gefunden.\n");
    const QString notAPhoto = QStringLiteral("Die angegebene Datei ist kein JPEG-Bild.\n");
    // A photo whose name is Latin-1, as the system hands its bytes to the program: it is there,
    // but no text leads back to it.
    ASSERT_TRUE(rawnames::Write(folder, rawnames::Latin1Name(), QByteArray("\xff\xd8\xff")));
    const QString latin1 = FileNameFromBytes(rawnames::Path(folder, rawnames::Latin1Name()));
    struct Case
    {
        const char *Name;
        QString Arg;
        QString Error; // empty: none
        QString Folder;
        QString Image;
    } cases[] = {
        {"a switch is not opened", QStringLiteral("-TRACE"), {}, {}, {}},
        {"a missing file",
         folder + QStringLiteral("fehlt.jpg"),
         notFound + folder + QStringLiteral("fehlt.jpg"),
         {},
         {}},
        {"an existing file that is not a JPEG", png, notAPhoto + png, {}, {}},
        {"a pipe is no photo file", pipe, notAPhoto + pipe, {}, {}},
        {"a device is no photo file",
         QStringLiteral("/dev/zero"),
         notAPhoto + QStringLiteral("/dev/zero"),
         {},
         {}},
        {"a JPEG with its extension in mixed case", mixed, {}, folder, mixed},
        {"paths are compared with their case",
         folder + QStringLiteral("bild.jpg"),
         notFound + folder + QStringLiteral("bild.jpg"),
         {},
         {}},
        {"a folder is shown without an image to select", folder, {}, folder, {}},
        {"a folder without its last slash", folder.chopped(1), {}, folder, {}},
        {"a name that is not UTF-8 is told as such, not as missing",
         latin1,
         QStringLiteral("Der Name der Datei „M\uFFFDnchen.jpg“ ist kein gültiger UTF-8-Text (er "
                        "stammt wohl von einem anderen System). Das Programm kann die Datei unter "
                        "diesem Namen weder zeigen noch verschieben, kopieren, löschen oder "
                        "importieren. Bitte benennen Sie die Datei außerhalb des Programms um."),
         {},
         {}},
    };
    for (const Case &c : cases) {
        TfrmMain main(&FOptions, &FLanguage);
        FErrors.clear();
        EXPECT_TRUE(testmain::HandOver(main, {c.Arg}));
        EXPECT_EQ(FErrors, c.Error.isEmpty() ? QStringList() : QStringList{c.Error}) << c.Name;
        EXPECT_EQ(main.ShownFolder(), c.Folder) << c.Name;
        EXPECT_EQ(main.FindImage(), c.Image) << c.Name;
        if (!c.Folder.isEmpty()) {
            EXPECT_EQ(main.StatusText(1), c.Folder);
        }
    }
}

// A later start with a thousand files (a file manager opening a whole folder), among them a photo
// whose name holds a line break, missing files and a pipe: every argument reaches the window in
// one hand-over, which opens the photo and names what it could not open in one error box.
TEST_F(MainWindowTest, LaterStartWithAThousandFilesOpensThePhotoAndShowsOneBox)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("Viele/");
    for (int i = 0; i < 3; ++i)
        Photo(folder, QStringLiteral("IMG_%1.jpg").arg(i), i);
    const QString broken = Photo(folder, QStringLiteral("Neue\nZeile.jpg"), 3);
    const QString pipe = folder + QStringLiteral("Rohr.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QStringList args{QStringLiteral("-DBLOG"), pipe};
    for (int i = 0; i < 997; ++i)
        args << folder + QStringLiteral("fehlt_%1.jpg").arg(i);
    args << broken;
    TfrmMain main(&FOptions, &FLanguage);
    main.Show();
    TRunOnce guard(JOVSystemInstanceName());
    ASSERT_FALSE(guard.AlreadyRunning());
    int handOvers = 0;
    ASSERT_TRUE(guard.Listen([&](const QStringList &a) {
        ++handOvers;
        main.HandOverParameters(a);
    }));

    EXPECT_EQ(RunLaterStart(args, &main), 0);
    ASSERT_TRUE(testenv::WaitUntil([&] { return handOvers > 0; }, 10000));
    EXPECT_EQ(handOvers, 1);
    ASSERT_EQ(FErrors.size(), 1) << FErrors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(FErrors[0].startsWith(QStringLiteral("Die angegebene Bilddatei wurde nicht "
                                                     "gefunden.\n") +
                                      folder + QStringLiteral("fehlt_0.jpg\n")))
        << FErrors[0].toStdString();
    EXPECT_TRUE(FErrors[0].contains(QStringLiteral("… und 987 weitere\n")));
    EXPECT_TRUE(
        FErrors[0].endsWith(QStringLiteral("Die angegebene Datei ist kein JPEG-Bild.\n") + pipe));
    EXPECT_EQ(main.ShownFolder(), folder);
    const QString active = ActivePhotoOnceListed(main, 4);
    EXPECT_TRUE(!active.isEmpty() && broken.endsWith(active)) << active.toStdString();
}

// What a later start hands over is looked at, all names in one look, on a thread of its own:
// nothing is opened or told before that look answers; then the photo opens and a missing name is
// told, once, from what the look found.
TEST_F(MainWindowTest, AHandOverOpensAndTellsOnlyOnceItsNamesAnswered)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("Uebergabe/");
    Photo(folder, QStringLiteral("IMG_1.jpg"), 0);
    const QString photo = Photo(folder, QStringLiteral("IMG_2.jpg"), 1);
    const QString missing = folder + QStringLiteral("fehlt.jpg");
    TfrmMain main(&FOptions, &FLanguage);
    main.Show();
    const QString before = main.ShownFolder();
    main.FolderLooks()->SetMode(TFileLooks::TMode::Stepped);

    main.HandOverParameters({QStringLiteral("-DBLOG"), missing, photo});
    EXPECT_EQ(main.FolderLooks()->Waiting(), 1) << "one look for all names";
    QApplication::processEvents();
    EXPECT_EQ(main.ShownFolder(), before);
    EXPECT_TRUE(main.CommandLineImage().isEmpty());
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(main.FolderLooks()->RunCycle(), 1);
    main.FolderLooks()->SetMode(TFileLooks::TMode::Threads);
    EXPECT_EQ(main.ShownFolder(), folder);
    EXPECT_EQ(main.CommandLineImage(), photo);
    EXPECT_EQ(FErrors, QStringList{QStringLiteral("Die angegebene Bilddatei wurde nicht "
                                                  "gefunden.\n") +
                                   missing});
    const QString active = ActivePhotoOnceListed(main, 2);
    EXPECT_TRUE(!active.isEmpty() && photo.endsWith(active)) << active.toStdString();
}

TEST_F(MainWindowTest, LaterStartHandsItsPhotoToTheWindow)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("Urlaub/");
    for (int i = 0; i < 6; ++i)
        Photo(folder, QStringLiteral("IMG_000%1.jpg").arg(i), i);
    const QString photo = folder + QStringLiteral("IMG_0004.jpg");
    // The grid shows all six at once.
    FOptions.JOV()->SetInitView(conInitViewMatrix);
    TfrmMain main(&FOptions, &FLanguage);
    main.Show();
    TRunOnce guard(JOVSystemInstanceName());
    ASSERT_FALSE(guard.AlreadyRunning());
    ASSERT_TRUE(guard.Listen([&](const QStringList &a) { main.HandOverParameters(a); }));

    EXPECT_EQ(RunLaterStart({QStringLiteral("-DBLOG"), photo}, &main), 0);
    EXPECT_EQ(main.ShownFolder(), folder);
    EXPECT_TRUE(FErrors.isEmpty());
    // The folder tree opened down to the folder and marks it, once the levels on the way are read.
    ASSERT_TRUE(testenv::WaitUntil([&] { return !main.FileTree()->Loading(); }, 20000));
    const auto *node =
        dynamic_cast<const TJOVDLDataTreeItemFile *>(main.QueryFile()->DataTree()->AktItem());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(QDir::cleanPath(node->ItemPath()), QDir::cleanPath(folder));
    EXPECT_EQ(main.FileTree()->GetItem(main.FileTree()->AktivItem())->Item, node);
    // The folder's list arrives and the handed-over photo becomes the active one.
    const QString active = ActivePhotoOnceListed(main, 6);
    EXPECT_TRUE(!active.isEmpty() && photo.endsWith(active)) << active.toStdString();
    EXPECT_TRUE(testenv::WaitUntil([&] { return HasThumbnails(main.QueryFile(), 6); }, 20000));
    QApplication::processEvents();
    testscreens::Save(testscreens::Grab(&main), QStringLiteral("dlgMain_folder"));
}

// A later start hands over a missing file and a folder. The error box of the first is modal: the
// user reads it a while (longer than the record's time limit) before confirming it. The window
// shows the box once, then the folder, and nothing of the hand-over breaks under the box.
TEST_F(MainWindowTest, LaterStartWithAMissingFileAndAFolder)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("Ordner/");
    Photo(folder, QStringLiteral("IMG_1.jpg"));
    TfrmMain main(&FOptions, &FLanguage);
    main.Show();
    TRunOnce guard(JOVSystemInstanceName());
    ASSERT_FALSE(guard.AlreadyRunning());
    ASSERT_TRUE(guard.Listen([&](const QStringList &a) { main.HandOverParameters(a); }));
    TRunOnce::ReceiveTimeoutMs = 50;
    TTrace::SetErrorWindow(
        [this](const QString &msg, const QString &, const QString &, const QString &) {
            FErrors << msg;
            QEventLoop box;
            QTimer::singleShot(6 * TRunOnce::ReceiveTimeoutMs, &box, &QEventLoop::quit);
            box.exec();
        });

    const int code = RunLaterStart({folder + QStringLiteral("fehlt.jpg"), folder}, &main);
    TRunOnce::ReceiveTimeoutMs = 5000;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(FErrors,
              QStringList{QStringLiteral("Die angegebene Bilddatei wurde nicht gefunden.\n") +
                          folder + QStringLiteral("fehlt.jpg")});
    EXPECT_EQ(main.ShownFolder(), folder);
    EXPECT_TRUE(main.FindImage().isEmpty());
    ASSERT_TRUE(
        testenv::WaitUntil([&] { return main.QueryFile()->DataList()->Count() == 1; }, 20000));
}

// The window shows a folder; outside the program a new folder is made (after the folder tree had
// read the level it lies in) and a later start hands it, or a photo in it, over. The tree finds
// the new folder and marks it, and the photo copied before is pasted into the folder shown: the
// question names that folder and the file lands there. A folder the tree cannot reach is shown
// with no folder marked, and the paste goes into the folder shown all the same.
TEST_F(MainWindowTest, AFolderMadeAfterTheTreeReadItsLevelIsMarkedAndTakesThePaste)
{
    const QString one = testenv::TempFolder() + QStringLiteral("k/one/");
    const QString shown = one + QStringLiteral("deeper/");
    const QString copied = Photo(shown, QStringLiteral("a.jpg"), 0);
    QFile source(copied);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    QStringList questions;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        questions << r.Text;
        return int(mrYes);
    });
    TfrmMain main(&FOptions, &FLanguage);
    main.Show();
    TRunOnce guard(JOVSystemInstanceName());
    ASSERT_FALSE(guard.AlreadyRunning());
    ASSERT_TRUE(guard.Listen([&](const QStringList &a) { main.HandOverParameters(a); }));
    TJOVTreeView *tree = main.FileTree();
    auto marked = [&]() -> QString {
        const TJOVTreeViewItem *row = tree->GetItem(tree->AktivItem());
        const auto *node =
            dynamic_cast<const TJOVDLDataTreeItemFile *>(main.QueryFile()->DataTree()->AktItem());
        if (!row && !node)
            return QString();
        return row && row->Item == node ? node->ItemPath()
                                        : QStringLiteral("<row and node differ>");
    };

    const struct
    {
        const char *Name;
        QString Folder; // made with b.jpg in it after the tree read the level it lies in
        bool AsFolder;  // the folder handed over, else its photo
        bool Reached;   // the tree reaches it
    } cases[] = {
        {"beside the folder shown, its photo handed over", one + QStringLiteral("deeper2/"), false,
         true},
        {"below a new folder, handed over itself", one + QStringLiteral("two/x/"), true, true},
        {"not reached by the tree", one + QStringLiteral("deeper3/"), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Reached) {
            // The tree is read again from a mount table without the folder's volume.
            const QString table = testenv::TempFolder() + QStringLiteral("mountinfo");
            QFile f(table);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("22 1 8:1 / /nirgends rw - ext4 /dev/sda1 rw\n");
            f.close();
            TJOVDLMountSources sources;
            sources.MountInfoFile = table;
            main.QueryFile()->TreeLoader()->SetMountSources(sources);
            ASSERT_TRUE(main.Command(QStringLiteral("AcTreeRefresh"))->Execute());
        }
        // The folder shown, its photo copied.
        ASSERT_EQ(RunLaterStart({copied}, &main), 0);
        ASSERT_EQ(ActivePhotoOnceListed(main, 1), copied);
        ASSERT_TRUE(testenv::WaitUntil([&] { return !tree->Loading(); }, 20000));
        EXPECT_EQ(marked(), c.Reached ? shown : QString());
        ASSERT_TRUE(main.Command(QStringLiteral("AcSubImageAktivCopy"))->Execute());

        const QString photo = Photo(c.Folder, QStringLiteral("b.jpg"), 1);
        ASSERT_EQ(RunLaterStart({c.AsFolder ? c.Folder : photo}, &main), 0);
        EXPECT_EQ(main.ShownFolder(), c.Folder);
        EXPECT_EQ(main.StatusText(1), c.Folder);
        ASSERT_TRUE(testenv::WaitUntil(
            [&] {
                return main.FindImage().isEmpty() && main.QueryFile()->DataList()->Count() == 1 &&
                       !tree->Loading();
            },
            20000));
        EXPECT_EQ(marked(), c.Reached ? c.Folder : QString());

        questions.clear();
        ASSERT_TRUE(main.Command(QStringLiteral("AcListPaste"))->Execute());
        EXPECT_EQ(questions,
                  QStringList{
                      QStringLiteral("Soll die Datei nach „%1“ eingefügt werden?").arg(c.Folder)});
        const QString pasted = c.Folder + QStringLiteral("a.jpg");
        ASSERT_TRUE(testenv::WaitUntil([&] { return QFileInfo::exists(pasted); }, 20000));
        QFile landed(pasted);
        ASSERT_TRUE(testenv::WaitUntil(
            [&] {
                landed.close();
                return landed.open(QIODevice::ReadOnly) && landed.readAll() == bytes;
            },
            20000));
        EXPECT_EQ(QDir(shown).entryList(QDir::Files), QStringList{QStringLiteral("a.jpg")});
        // The copy joins the list of the folder shown.
        EXPECT_TRUE(
            testenv::WaitUntil([&] { return main.QueryFile()->DataList()->Count() == 2; }, 20000));
        QApplication::processEvents();
        if (c.Reached)
            testscreens::Save(testscreens::Grab(&main), QStringLiteral("dlgMain_new_folder"));
    }
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

// However a folder comes to be shown (a later start, a click on its tree row, a folder favourite,
// the tree read again, a later start with a folder the tree had not read yet or cannot reach at
// all), the status bar names the folder the list shows. The folder import needs the catalogue, so
// without it the command stays off throughout.
TEST_F(MainWindowTest, TheStatusBarNamesTheFolderTheListShowsHoweverItCameToBeShown)
{
    const QString base = testenv::TempFolder() + QStringLiteral("s/");
    const QString start = base + QStringLiteral("Start/");
    const QString clicked = base + QStringLiteral("Klick/");
    const QString favourite = base + QStringLiteral("Favorit/");
    const QString made = base + QStringLiteral("Neu/");
    const QString unreached = base + QStringLiteral("Fern/");
    const QString first = Photo(start, QStringLiteral("a.jpg"), 0);
    Photo(clicked, QStringLiteral("b.jpg"), 1);
    Photo(clicked, QStringLiteral("c.jpg"), 2);
    Photo(favourite, QStringLiteral("d.jpg"), 0);

    TfrmMain main(&FOptions, &FLanguage);
    main.SetBounds(0, 0, 1200, 800);
    main.PageLeft()->SetFixed(true);
    main.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    TRunOnce guard(JOVSystemInstanceName());
    ASSERT_FALSE(guard.AlreadyRunning());
    ASSERT_TRUE(guard.Listen([&](const QStringList &a) { main.HandOverParameters(a); }));
    TJOVTreeView *tree = main.FileTree();
    // The folder of the tree's marked row; empty when no row is marked.
    auto marked = [&]() -> QString {
        const TJOVTreeViewItem *row = tree->GetItem(tree->AktivItem());
        const auto *node = row ? dynamic_cast<const TJOVDLDataTreeItemFile *>(row->Item) : nullptr;
        return node ? node->ItemPath() : QString();
    };
    auto rowOf = [&](const QString &AFolder) {
        for (int i = 0; i < tree->Count(); ++i) {
            const auto *node = dynamic_cast<const TJOVDLDataTreeItemFile *>(tree->GetItem(i)->Item);
            if (node && node->ItemPath() == AFolder)
                return i;
        }
        return -1;
    };
    auto favouriteKey = [&](const QString &AFolder) {
        auto entry = std::make_unique<TJOVOptionenDataFavorit>(
            QStringLiteral("{6f1c1f4e-0d3b-4a5e-9d2a-5b7f00000001}"), odfFile,
            QStringLiteral("Favorit"), AFolder);
        QString key = entry->GetIdentifier();
        EXPECT_TRUE(FOptions.Favorits()->Add(std::move(entry)));
        return key;
    };

    const struct
    {
        const char *Name;
        std::function<void()> Show;
        QString Folder; // the folder the list shows afterwards
        int Count;      // its photos
        bool Marked;    // the tree marks it
    } cases[] = {
        {"a later start hands over a photo", [&] { ASSERT_EQ(RunLaterStart({first}, &main), 0); },
         start, 1, true},
        {"a click on the folder's tree row",
         [&] {
             const int row = rowOf(clicked);
             ASSERT_GE(row, 0);
             tree->ImageMouseUp(mbLeft, tree->GetItem(row)->Level * 16 + 60,
                                row * TJOVTreeView::kItemHeight - tree->Position() + 11);
         },
         clicked, 2, true},
        {"a folder favourite opened from the tree's tool bar",
         [&] {
             const QString key = favouriteKey(favourite);
             tree->Toolbar()->DropDownFavorits();
             tree->Toolbar()->FavoritsPopup()->DoOnSelectItem(nullptr, key);
         },
         favourite, 1, true},
        {"the tree read again",
         [&] { ASSERT_TRUE(main.Command(QStringLiteral("AcTreeRefresh"))->Execute()); }, favourite,
         1, true},
        {"a later start hands over a folder made after the tree read its level",
         [&] {
             Photo(made, QStringLiteral("e.jpg"), 1);
             ASSERT_EQ(RunLaterStart({made}, &main), 0);
         },
         made, 1, true},
        {"a later start hands over a folder the tree cannot reach",
         [&] {
             // The tree is read again from a mount table without the folder's volume.
             const QString table = testenv::TempFolder() + QStringLiteral("mountinfo");
             QFile f(table);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("22 1 8:1 / /nirgends rw - ext4 /dev/sda1 rw\n");
             f.close();
             TJOVDLMountSources sources;
             sources.MountInfoFile = table;
             main.QueryFile()->TreeLoader()->SetMountSources(sources);
             ASSERT_TRUE(main.Command(QStringLiteral("AcTreeRefresh"))->Execute());
             ASSERT_TRUE(testenv::WaitUntil([&] { return !tree->Loading(); }, 20000));
             Photo(unreached, QStringLiteral("f.jpg"), 2);
             ASSERT_EQ(RunLaterStart({unreached}, &main), 0);
         },
         unreached, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        c.Show();
        if (HasFatalFailure())
            return;
        // The list holds the folder's own photos (not those of the folder shown before).
        auto listed = [&] {
            const TJOVDLDataList *list = main.QueryFile()->DataList();
            if (list->Count() != c.Count)
                return false;
            for (int i = 0; i < list->Count(); ++i) {
                const auto *item = dynamic_cast<const TJOVDLDataListItemFile *>(list->Get(i));
                if (!item ||
                    QFileInfo(item->DateiName()).absolutePath() + QLatin1Char('/') != c.Folder)
                    return false;
            }
            return true;
        };
        ASSERT_TRUE(testenv::WaitUntil(
            [&] { return main.FindImage().isEmpty() && !tree->Loading() && listed(); }, 20000));
        QApplication::processEvents();
        EXPECT_EQ(main.QueryFile()->ListedFolder(), c.Folder);
        EXPECT_EQ(main.StatusText(1), c.Folder);
        EXPECT_EQ(marked(), c.Marked ? c.Folder : QString());
        EXPECT_TRUE(main.Command(QStringLiteral("AcTreeDirImport"))->Visible());
        EXPECT_FALSE(main.Command(QStringLiteral("AcTreeDirImport"))->Enabled());
    }
    // The picture shown is the last folder's photo.
    EXPECT_TRUE(testenv::WaitUntil(
        [&] {
            return !main.ListRefreshPending() &&
                   main.QueryFile()->Data()->Titel() == QStringLiteral("f.jpg");
        },
        20000))
        << main.QueryFile()->Data()->Titel().toStdString();
    QApplication::processEvents();
    testscreens::Save(testscreens::Grab(&main), QStringLiteral("dlgMain_status_folder"));
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

// A window closed while its folder's list and thumbnails are still being loaded: whatever the
// loader threads deliver afterwards finds no handler of the gone window.
TEST_F(MainWindowTest, AWindowClosedWhileItsFolderLoadsIsLeftAlone)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("Schnell zu/");
    for (int i = 0; i < 6; ++i)
        Photo(folder, QStringLiteral("IMG_%1.jpg").arg(i), i);
    for (int round = 0; round < 3; ++round) {
        auto main = std::make_unique<TfrmMain>(&FOptions, &FLanguage);
        main->Show();
        EXPECT_TRUE(testmain::HandOver(*main, {folder + QStringLiteral("IMG_2.jpg")}));
        for (int i = 0; i < round * 3; ++i)
            QApplication::processEvents();
        main.reset();
        // Deliveries queued before the window went run now, into nothing.
        QDeadlineTimer settle(300);
        while (!settle.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

// Whether the grid's picture as it stands equals the one a whole build makes now (the grid is
// built anew to see).
bool PictureIsWhole(TJOVThumbMatrix *AGrid)
{
    const QImage shown = AGrid->Picture().ToImage().copy();
    AGrid->Repaint();
    return shown == AGrid->Picture().ToImage();
}

// The shared camera photos that carry a shooting date.
QStringList DatedCameraPhotos()
{
    const QDir source(testenv::TestDataFolder() + QStringLiteral("/jpeg/camera"));
    QStringList dated;
    for (const QString &f : source.entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
        TZQExif exif;
        exif.LoadExifData(source.filePath(f));
        if (exif.ShootingDate().isValid())
            dated << source.filePath(f);
    }
    return dated;
}

// ACount copies of APhotos in AFolder as IMG_000.jpg, IMG_001.jpg, ..., copy i taken from photo
// (i * AStep) modulo their number.
bool CopyPhotos(const QStringList &APhotos, const QString &AFolder, int ACount, int AStep)
{
    QDir().mkpath(AFolder);
    for (int i = 0; i < ACount; ++i)
        if (!QFile::copy(APhotos[qsizetype(i) * AStep % APhotos.size()],
                         AFolder + QStringLiteral("IMG_%1.jpg").arg(i, 3, 10, QLatin1Char('0'))))
            return false;
    return true;
}

// A folder's EXIF pass gives every photo its shooting date, a sort value of its list item. The
// grid is never built anew as a whole for the pass: only the cells whose item changed are painted
// again, at most once per hand-over of the pass and only when the order it shows changed (never
// while the folder is sorted by title), and the picture is the one a whole build makes. Changes
// within one event-loop turn are gathered: the last one counts, and a photo that moves into the
// visible range shows.
TEST_F(MainWindowTest, AFoldersExifPassRebuildsTheGridOnlyWhereItsOrderChanges)
{
    // Photos with a shooting date, copied under names whose order is not the dates' order.
    const QStringList dated = DatedCameraPhotos();
    ASSERT_GE(dated.size(), 6);
    const QString folder = testenv::TempFolder() + QStringLiteral("Reise/");
    constexpr int kPhotos = 48;
    ASSERT_TRUE(CopyPhotos(dated, folder, kPhotos, 5));
    FOptions.JOV()->SetInitView(conInitViewMatrix);
    struct Case
    {
        const char *Name;
        const char *Command;
        bool Moves;
    } cases[] = {
        {"sorted by title", "AcSubSortNameAsc", false},
        {"sorted by date", "AcSubSortDatumAsc", true},
    };
    for (const Case &c : cases) {
        TfrmMain main(&FOptions, &FLanguage);
        main.SetBounds(0, 0, 1026, 766);
        main.Show();
        main.Command(QString::fromLatin1(c.Command))->Execute();
        TJOVThumbMatrix *grid = main.ThumbMatrix();
        TJOVDLDataList *list = main.QueryFile()->DataList();
        TJOVDLImageListLoadThreadFile *thread = main.QueryFile()->ListThread();
        // The counts when the list has arrived; the EXIF pass starts only after that.
        int rebuilds = -1;
        int partial = -1;
        int handOvers = -1;
        const TNotifyEvent listChange = list->OnChange;
        list->OnChange = [&](TObject *ASender) {
            listChange(ASender);
            rebuilds = grid->Rebuilds();
            partial = grid->PartialUpdates();
            handOvers = thread->ExifHandOversStarted();
        };
        // The folder, not a photo of it: a photo asked for is followed when the pass moves it,
        // which scrolls the grid (see AHandedOverPhotoStaysInViewWhileItsFolderIsSortedByDate).
        EXPECT_TRUE(testmain::HandOver(main, {folder}));
        auto dates = [&] {
            if (list->Count() != kPhotos)
                return false;
            for (int i = 0; i < list->Count(); ++i)
                if (list->GetRaw(i)->ExifData()->ShootingDate() == 0)
                    return false;
            return true;
        };
        ASSERT_TRUE(testenv::WaitUntil(dates, 20000)) << c.Name;
        ASSERT_GE(rebuilds, 0) << c.Name;
        // The refresh gathered from the last hand-over has run.
        ASSERT_TRUE(testenv::WaitUntil([&] { return !main.ListRefreshPending(); }, 20000))
            << c.Name;
        const int passPartial = grid->PartialUpdates() - partial;
        const int passHandOvers = thread->ExifHandOversStarted() - handOvers;
        EXPECT_EQ(grid->Rebuilds() - rebuilds, 0) << c.Name;
        if (c.Moves) {
            EXPECT_GE(passPartial, 1) << c.Name;
            EXPECT_LE(passPartial, passHandOvers) << c.Name;
        } else {
            EXPECT_EQ(passPartial, 0) << c.Name;
        }
        // Either way the grid shows the list's order as it is now.
        EXPECT_FALSE(grid->ShownItemsChanged()) << c.Name;
        EXPECT_TRUE(PictureIsWhole(grid)) << c.Name;
        list->OnChange = listChange;
        if (!c.Moves)
            continue;

        // The last photo lies far below the visible cells; an early date moves it to the top.
        ASSERT_GT(list->Count() - 1, grid->MaxVisible());
        struct Turn
        {
            const char *Name;
            bool Back; // its own date again in the same turn
        } turns[] = {{"the last change of a turn counts", true},
                     {"a photo moving into the visible range shows", false}};
        for (const Turn &t : turns) {
            TJOVDLDataListItem *last = list->Get(list->Count() - 1);
            const TDateTime own = last->ExifData()->ShootingDate();
            const int cells = grid->CellsRepainted();
            last->ExifData()->SetShootingDate(1.0);
            if (t.Back)
                last->ExifData()->SetShootingDate(own);
            QApplication::processEvents();
            EXPECT_EQ(list->Get(t.Back ? list->Count() - 1 : 0), last) << t.Name;
            EXPECT_FALSE(grid->ShownItemsChanged()) << t.Name;
            if (t.Back)
                EXPECT_EQ(grid->CellsRepainted(), cells) << t.Name;
            else
                EXPECT_GT(grid->CellsRepainted(), cells) << t.Name;
            EXPECT_TRUE(PictureIsWhole(grid)) << t.Name;
        }
    }
}

// A folder asked for again, or another one, while the EXIF pass of the one before still hands
// its dates over (sorted by date, where dates move cells): what arrives for the list left changes
// nothing, every photo listed ends with its own file's date, and once the thumbnails are made
// each visible cell shows its photo's real thumbnail, the picture the one a whole build makes;
// so does a thumbnail that arrives in the same turn as date changes.
TEST_F(MainWindowTest, AFolderListedAnewDuringAnExifPassEndsWithItsOwnDatesAndPictures)
{
    const QStringList dated = DatedCameraPhotos();
    ASSERT_GE(dated.size(), 6);
    const QString first = testenv::TempFolder() + QStringLiteral("Hinweg/");
    const QString second = testenv::TempFolder() + QStringLiteral("Rueckweg/");
    ASSERT_TRUE(CopyPhotos(dated, first, 300, 5));
    ASSERT_TRUE(CopyPhotos(dated, second, 40, 3));
    // Each file's own date, as the pass reads it.
    auto ownDate = [](const QString &AFile) {
        TZQExif exif;
        exif.LoadExifData(AFile);
        TJOVDLExifData values;
        JOVDLCopyExifValues(exif, values, false);
        return values.ShootingDate();
    };
    FOptions.JOV()->SetInitView(conInitViewMatrix);
    struct Case
    {
        const char *Name;
        QString Then;
        int Count;
    } cases[] = {{"another folder", second, 40}, {"the same folder again", first, 300}};
    for (const Case &c : cases) {
        TfrmMain main(&FOptions, &FLanguage);
        main.SetBounds(0, 0, 1026, 766);
        main.Show();
        main.Command(QStringLiteral("AcSubSortDatumAsc"))->Execute();
        TJOVThumbMatrix *grid = main.ThumbMatrix();
        TJOVDLQueryFile *query = main.QueryFile();
        TJOVDLDataList *list = query->DataList();
        TJOVDLImageListLoadThreadFile *thread = query->ListThread();
        EXPECT_TRUE(testmain::HandOver(main, {first}));
        ASSERT_TRUE(testenv::WaitUntil([&] { return thread->ExifHandOversStarted() > 0; }, 20000))
            << c.Name;
        EXPECT_TRUE(testmain::HandOver(main, {c.Then}));
        auto dates = [&] {
            if (list->Count() != c.Count)
                return false;
            for (int i = 0; i < list->Count(); ++i)
                if (list->GetRaw(i)->ExifData()->ShootingDate() == 0)
                    return false;
            return true;
        };
        ASSERT_TRUE(testenv::WaitUntil(dates, 30000)) << c.Name;
        for (int i = 0; i < list->Count(); ++i) {
            auto *item = dynamic_cast<TJOVDLDataListItemFile *>(list->GetRaw(i));
            ASSERT_TRUE(item) << c.Name;
            EXPECT_TRUE(item->DateiName().startsWith(c.Then)) << c.Name;
            EXPECT_EQ(item->ExifData()->ShootingDate(), ownDate(item->DateiName())) << c.Name;
        }
        // The thumbnail thread done (the real thumbnails made after the embedded ones), every
        // visible cell with a picture, and the window done with what it was handed.
        TJOVDLDataCacheThreadFile *thumbnails = query->ThumbnailThread();
        auto pictures = [&] {
            if (thumbnails->ThumbnailPending() > 0 || thumbnails->DecodesOutstanding() > 0 ||
                thumbnails->QueuedPending() > 0)
                return false;
            for (int i = grid->MinVisible(); i <= std::min(grid->MaxVisible(), c.Count - 1); ++i) {
                const TBitmap32 *thumb =
                    query->DataCache()->GetThumbnail(list->Get(i)->Identifier());
                if (!thumb || thumb->Empty())
                    return false;
            }
            return !grid->ShownItemsChanged() && !grid->ItemsNoted() && !main.ListRefreshPending();
        };
        ASSERT_TRUE(testenv::WaitUntil(pictures, 30000)) << c.Name;
        EXPECT_TRUE(PictureIsWhole(grid)) << c.Name;

        // A thumbnail arriving in a turn whose dates changed (back to where they were): the
        // refresh gathered from that turn paints it.
        TJOVDLDataListItem *last = list->Get(list->Count() - 1);
        const TDateTime own = last->ExifData()->ShootingDate();
        last->ExifData()->SetShootingDate(1.0);
        last->ExifData()->SetShootingDate(own);
        const int index = grid->MinVisible();
        TBitmap32 *cached = query->DataCache()->GetThumbnail(list->Get(index)->Identifier());
        ASSERT_TRUE(cached) << c.Name;
        TBitmap32 red;
        red.SetSize(cached->Width(), cached->Height());
        red.Clear(clRed32);
        cached->Assign(red);
        list->OnUpdateData(list, index);
        QApplication::processEvents();
        EXPECT_FALSE(grid->ItemsNoted()) << c.Name;
        EXPECT_TRUE(PictureIsWhole(grid)) << c.Name;
    }
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

// A folder's list arriving builds the grid's picture as a whole once for the active item, and
// once before that only when the scroll bar appears (the picture changes its size): the list
// change adds no build of a picture that has just been built. The picture shows the new list
// with the asked photo active and in view. A refresh gathered from the list before, still queued
// when the folder is asked for, leaves the picture and its scroll bar to the new list.
TEST_F(MainWindowTest, AFoldersListArrivingBuildsTheGridOnce)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("Ausflug/");
    QDir().mkpath(folder);
    constexpr int kPhotos = 40;
    const QDir camera(testenv::TestDataFolder() + QStringLiteral("/jpeg/camera"));
    const QStringList sources = camera.entryList({QStringLiteral("*.jpg")}, QDir::Files);
    ASSERT_FALSE(sources.isEmpty());
    for (int i = 0; i < kPhotos; ++i)
        ASSERT_TRUE(
            QFile::copy(camera.filePath(sources[i % sources.size()]),
                        folder + QStringLiteral("IMG_%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
    FOptions.JOV()->SetInitView(conInitViewMatrix);
    TfrmMain main(&FOptions, &FLanguage);
    main.SetBounds(0, 0, 1026, 766);
    main.Show();
    main.Command(QStringLiteral("AcSubSortNameAsc"))->Execute();
    TJOVThumbMatrix *grid = main.ThumbMatrix();
    TJOVDLDataList *list = main.QueryFile()->DataList();
    // In turn in one window: the first list shows the scroll bar, the later ones find it shown.
    struct Case
    {
        const char *Name;
        QString Asked;
        int Active;
        int Builds;
        bool RefreshQueued; // a date of the list before changed just before the folder is asked
    } cases[] = {
        {"the folder, the scroll bar appearing", folder, 0, 2, false},
        {"a photo far down the folder", folder + QStringLiteral("IMG_37.jpg"), 37, 1, false},
        {"the folder again", folder, 0, 1, false},
        {"a photo far down, a refresh of the list before queued",
         folder + QStringLiteral("IMG_37.jpg"), 37, 1, true},
        {"the folder again, a refresh of the list before queued", folder, 0, 1, true},
    };
    for (const Case &c : cases) {
        if (c.RefreshQueued) {
            TJOVDLDataListItem *item = list->Get(list->Count() - 1);
            item->ExifData()->SetShootingDate(item->ExifData()->ShootingDate() + 1.0);
            ASSERT_TRUE(main.ListRefreshPending()) << c.Name;
        }
        int builds = -1;
        const TNotifyEvent listChange = list->OnChange;
        list->OnChange = [&](TObject *ASender) {
            const int before = grid->Rebuilds();
            listChange(ASender);
            builds = grid->Rebuilds() - before;
        };
        EXPECT_TRUE(testmain::HandOver(main, {c.Asked}));
        if (c.RefreshQueued) {
            // Queued before anything of the new list: it runs first, on the emptied list.
            QApplication::processEvents();
            ASSERT_FALSE(main.ListRefreshPending()) << c.Name;
        }
        ASSERT_TRUE(testenv::WaitUntil([&] { return builds >= 0; }, 20000)) << c.Name;
        list->OnChange = listChange;
        // The folder's EXIF pass and its thumbnails start with the list: cells whose item got
        // new data meanwhile are painted by the refresh gathered from that turn, which the
        // picture is looked at after.
        ASSERT_TRUE(testenv::WaitUntil([&] { return !main.ListRefreshPending(); }, 20000))
            << c.Name;
        EXPECT_EQ(builds, c.Builds) << c.Name;
        EXPECT_EQ(list->Count(), kPhotos) << c.Name;
        EXPECT_EQ(list->ActiveItemIndex(), c.Active) << c.Name;
        EXPECT_FALSE(grid->ShownItemsChanged()) << c.Name;
        EXPECT_GE(c.Active, grid->MinVisible()) << c.Name;
        EXPECT_LE(c.Active, grid->MaxVisible()) << c.Name;
        EXPECT_TRUE(PictureIsWhole(grid)) << c.Name;
    }
}

// A photo handed over while the folder is sorted by date: its folder's list arrives in name order
// (no dates read yet), where the photo stands last, and the view scrolls to it; the dates then
// move it to the front. The view follows it there: the photo asked for stays in sight (the film
// strip showed "Bild 1 von 34" with the cells 31-34).
TEST_F(MainWindowTest, AHandedOverPhotoStaysInViewWhileItsFolderIsSortedByDate)
{
    QStringList dated = DatedCameraPhotos();
    ASSERT_GE(dated.size(), 3);
    auto ownDate = [](const QString &AFile) {
        TZQExif exif;
        exif.LoadExifData(AFile);
        return exif.ShootingDate();
    };
    std::sort(dated.begin(), dated.end(),
              [&](const QString &a, const QString &b) { return ownDate(a) < ownDate(b); });
    ASSERT_LT(ownDate(dated[0]), ownDate(dated[1]));
    // The last photo by name is the only one with the earliest date.
    const QString folder = testenv::TempFolder() + QStringLiteral("Datiert/");
    constexpr int kPhotos = 34;
    ASSERT_TRUE(CopyPhotos(dated.mid(1), folder, kPhotos - 1, 1));
    const QString asked =
        folder + QStringLiteral("IMG_%1.jpg").arg(kPhotos - 1, 3, 10, QLatin1Char('0'));
    ASSERT_TRUE(QFile::copy(dated[0], asked));
    struct Case
    {
        const char *Name;
        TConfigInitView View;
    } cases[] = {{"film strip", conInitViewBildListe}, {"grid", conInitViewMatrix}};
    for (const Case &c : cases) {
        FOptions.JOV()->SetInitView(c.View);
        TfrmMain main(&FOptions, &FLanguage);
        main.SetBounds(0, 0, 1026, 766);
        main.Show();
        main.Command(QStringLiteral("AcSubSortDatumAsc"))->Execute();
        TJOVThumbView *view = c.View == conInitViewMatrix
                                  ? static_cast<TJOVThumbView *>(main.ThumbMatrix())
                                  : static_cast<TJOVThumbView *>(main.Filmstreifen());
        TJOVDLDataList *list = main.QueryFile()->DataList();
        EXPECT_TRUE(testmain::HandOver(main, {asked}));
        auto dates = [&] {
            if (list->Count() != kPhotos || !main.FindImage().isEmpty())
                return false;
            for (int i = 0; i < list->Count(); ++i)
                if (list->GetRaw(i)->ExifData()->ShootingDate() == 0)
                    return false;
            return true;
        };
        ASSERT_TRUE(testenv::WaitUntil(dates, 30000)) << c.Name;
        ASSERT_TRUE(testenv::WaitUntil([&] { return !main.ListRefreshPending(); }, 20000))
            << c.Name;
        QApplication::processEvents();
        const auto *active =
            dynamic_cast<const TJOVDLDataListItemFile *>(list->Get(list->ActiveItemIndex()));
        ASSERT_NE(active, nullptr) << c.Name;
        EXPECT_TRUE(asked.endsWith(active->DateiName())) << c.Name;
        EXPECT_EQ(list->ActiveItemIndex(), 0) << c.Name;
        EXPECT_EQ(main.StatusText(2), QStringLiteral("Bild 1 von 34")) << c.Name;
        EXPECT_GE(list->ActiveItemIndex(), view->MinVisible()) << c.Name;
        EXPECT_LE(list->ActiveItemIndex(), view->MaxVisible()) << c.Name;
    }
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
}

// Shown maximised at the work area's width, as the program shows it, the window is laid out once,
// at the size it is shown at, when it is first exposed: the grid is built once (not at the width
// first and again at the shown size), and the panels lie as in a window made at that size.
TEST_F(MainWindowTest, ShownMaximisedTheWindowIsLaidOutOnceAtItsShownSize)
{
    FOptions.JOV()->SetInitView(conInitViewMatrix);
    TfrmMain main(&FOptions, &FLanguage);
    TJOVThumbMatrix *grid = main.ThumbMatrix();
    const int builds = grid->Rebuilds();
    const QRect made = main.geometry();
    main.ShowMaximizedAtWidth(QApplication::primaryScreen()->availableGeometry().width());
    EXPECT_EQ(grid->Rebuilds(), builds) << "nothing is laid out before the window is exposed";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QApplication::processEvents();
    ASSERT_NE(main.size(), made.size()) << "the shown size differs from the made one";
    EXPECT_EQ(grid->Rebuilds() - builds, 1);

    // The offscreen screen is smaller than the window's least size, which the maximised window
    // is not held to.
    TfrmMain reference(&FOptions, &FLanguage);
    reference.setMinimumSize(0, 0);
    reference.SetBounds(0, 0, main.Width(), main.Height());
    const std::pair<QWidget *, QWidget *> pairs[] = {{main.PanClient(), reference.PanClient()},
                                                     {main.PageLeft(), reference.PageLeft()},
                                                     {main.PageRight(), reference.PageRight()},
                                                     {main.StatusBar(), reference.StatusBar()},
                                                     {grid, reference.ThumbMatrix()}};
    for (const auto &[shown, alike] : pairs)
        EXPECT_EQ(shown->geometry(), alike->geometry()) << shown->metaObject()->className();
    testscreens::Save(testscreens::Grab(&main), QStringLiteral("dlgMain_maximised"));
}

// Closing asks only while the worker still has tasks queued; No keeps the window open, Yes ends
// the program, and the window's end drops the queued task without running it.
TEST_F(MainWindowTest, ClosingWithQueuedTasksAsksFirst)
{
    auto main = std::make_unique<TfrmMain>(&FOptions, &FLanguage);
    main->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    TApplication::SetMainForm(main.get());
    // The start's own task (the local file check) has ended.
    ASSERT_TRUE(testenv::WaitUntil([&] { return main->Worker()->WorkerTodoCount() == 0; }, 10000));
    QStringList questions;
    int answer = mrNo;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        questions << r.Text;
        return answer;
    });
    main->Worker()->Pause();
    auto task = std::make_unique<TJOVDLWorkerTaskDBDummy>();
    bool ran = false;
    task->OnTaskDone = [&](TObject *) { ran = true; };
    main->Worker()->AddTask(std::move(task));
    ASSERT_EQ(main->Worker()->WorkerStatus(), wsRun);
    main->Command(QStringLiteral("AcPrgClose"))->Execute();
    EXPECT_EQ(questions,
              QStringList{QStringLiteral(
                  "Es sind noch Aufgaben offen. Soll das Programm trotzdem beendet werden?")});
    EXPECT_TRUE(main->isVisible()) << "No keeps the window open";
    EXPECT_FALSE(TApplication::Terminated());
    answer = mrYes;
    main->Command(QStringLiteral("AcPrgClose"))->Execute();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(TApplication::Terminated()) << "Yes ends the program";
    EXPECT_EQ(TApplication::Run(), 0) << "the message loop ends at once";
    TApplication::SetMainForm(nullptr);
    main.reset();
    EXPECT_FALSE(ran) << "the queued task was dropped";
    TDialogs::SetPresenter(nullptr);
}

// A task is added after the worker thread has taken the finished one out of its queue (and counted
// none left) but before the main thread has handled that end: the main thread, which does not
// serve the thread's notice meanwhile, is the gate that holds it exactly there. Once the notice is
// handled the worker still runs, the status shows the queued task, and closing asks about it; No
// keeps it, and it runs afterwards.
TEST_F(MainWindowTest, ATaskAddedWhileTheLastEndIsReportedKeepsTheWorkerRunningAndIsAskedFor)
{
    auto main = std::make_unique<TfrmMain>(&FOptions, &FLanguage);
    main->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    TApplication::SetMainForm(main.get());
    TJOVDLWorker *worker = main->Worker();
    ASSERT_TRUE(testenv::WaitUntil([&] { return worker->WorkerTodoCount() == 0; }, 10000));
    ASSERT_TRUE(testenv::WaitUntil([&] { return worker->WorkerStatus() == wsIdle; }, 10000));
    QStringList questions;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        questions << r.Text;
        return int(mrNo);
    });
    const int done = worker->WorkerDoneCount();
    worker->AddTask(std::make_unique<TJOVDLWorkerTaskDBDummy>());
    // The first task ends and leaves the queue; its end notice waits for the main thread.
    ASSERT_TRUE(testenv::SpinUntil([&] { return worker->WorkerTodoCount() == 0; }, 20000));
    ASSERT_EQ(worker->WorkerDoneCount(), done) << "the end notice was handled too early";
    worker->Pause(); // the second task stays queued
    bool ran = false;
    auto second = std::make_unique<TJOVDLWorkerTaskDBDummy>();
    second->OnTaskDone = [&](TObject *) { ran = true; };
    worker->AddTask(std::move(second));
    ASSERT_TRUE(testenv::WaitUntil([&] { return worker->WorkerDoneCount() == done + 1; }, 20000));
    EXPECT_EQ(worker->WorkerTodoCount(), 1);
    EXPECT_EQ(worker->WorkerStatus(), wsRun) << "idle while a task is queued";

    main->Command(QStringLiteral("AcPrgClose"))->Execute();
    EXPECT_EQ(questions,
              QStringList{QStringLiteral(
                  "Es sind noch Aufgaben offen. Soll das Programm trotzdem beendet werden?")});
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(worker->WorkerTodoCount(), 1) << "the queued task was dropped";
    worker->Resume();
    ASSERT_TRUE(testenv::WaitUntil([&] { return ran; }, 20000));
    ASSERT_TRUE(testenv::WaitUntil([&] { return worker->WorkerStatus() == wsIdle; }, 20000));
    TApplication::SetMainForm(nullptr);
    main.reset();
    TDialogs::SetPresenter(nullptr);
}

// The favourites button of both tree tool bars shows its picture: a star beside the drop-down
// arrow, not an empty face.
TEST_F(MainWindowTest, TheFavouritesButtonsShowTheirPicture)
{
    TfrmMain main(&FOptions, &FLanguage);
    main.SetBounds(0, 0, 1200, 800);
    main.PageLeft()->SetFixed(true);
    main.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    for (const bool catalogue : {false, true}) {
        main.ShowTreeSheet(catalogue);
        QApplication::processEvents();
        TJOVTreeView *tree = catalogue ? main.DBTree() : main.FileTree();
        TJOVDropDownToolButton *button = tree->Toolbar()->Favorits();
        ASSERT_TRUE(button->Images()) << catalogue;
        EXPECT_EQ(button->Images()->Count(), 5);
        // The picture's part: the button less its drop-down part and frame.
        const QImage face = testscreens::Grab(button).copy(
            2, 2, button->width() - TJOVDropDownToolButton::kDropDownWidth - 4,
            button->height() - 4);
        // Pixels of the star's outline, darker than the button's face (whether the button is
        // enabled or, without an active node, greyed).
        const QColor back = face.pixelColor(1, 1);
        int star = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                star += face.pixelColor(x, y).lightness() < back.lightness() - 40;
        EXPECT_GT(star, 20) << (catalogue ? "catalogue tree" : "folder tree");
        testscreens::Save(tree->Toolbar(), catalogue ? QStringLiteral("dlgMain_tree_toolbar_db")
                                                     : QStringLiteral("dlgMain_tree_toolbar"));
    }
}

namespace {

// The bar a button stands on, by name for the failure table.
QString BarName(TfrmMain &AMain, const QWidget *AButton)
{
    const QWidget *bar = AButton->parentWidget();
    if (bar == AMain.ToolBar())
        return QStringLiteral("main tool bar");
    if (auto *view = dynamic_cast<const TJOVViewToolbar *>(bar)) {
        const QObject *owner = view->parent();
        while (owner && owner != &AMain && !dynamic_cast<const TJOVInfo *>(owner))
            owner = owner->parent();
        if (owner && owner != &AMain)
            return QStringLiteral("navigation panel bar");
        return QStringLiteral("view bar");
    }
    return QStringLiteral("tool bar");
}

} // namespace

// Every button of every tool bar of the window (the main tool bar, the view bars under the film
// strip's preview and under the single image, the navigation panels' bars) shows the picture of
// the command it runs: of all the command pictures, its drawn face is nearest to its own.
TEST_F(MainWindowTest, EveryToolBarButtonShowsThePictureOfItsCommand)
{
    TfrmMain main(&FOptions, &FLanguage);
    main.SetBounds(0, 0, 1200, 800);
    main.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QApplication::processEvents();

    struct Row
    {
        QString Bar, Command;
        int Shown, Own;
        double Distance;
    };
    std::vector<Row> wrong;
    std::map<QString, int> buttons;
    for (QWidget *widget : main.findChildren<QWidget *>()) {
        auto *button = dynamic_cast<TSpeedButton *>(widget);
        if (!button)
            continue;
        TAction *action = button->Action();
        const bool onBar = dynamic_cast<TToolBar *>(button->parentWidget()) ||
                           dynamic_cast<TJOVViewToolbar *>(button->parentWidget());
        if (!onBar || !action || !action->Images() || action->ImageIndex() < 0)
            continue;
        // Enabled, so that the face shows the command's picture as it is, not its grey twin.
        action->SetEnabled(true);
        button->SetDown(false);
        const QImage face = testscreens::Grab(button);
        TImageList *pictures = action->Images();
        int nearest = -1;
        double best = 1e9;
        for (int i = 0; i < pictures->Count(); ++i) {
            const double d = toolpictures::FaceDistance(face, pictures->ToImage(i));
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        const QString bar = BarName(main, button);
        ++buttons[bar];
        if (nearest != action->ImageIndex() || best > 4)
            wrong.push_back({bar, action->objectName(), nearest, action->ImageIndex(), best});
    }
    // Four bars of command pictures besides the main tool bar's own: two view bars and the two
    // information views' navigation panels.
    EXPECT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[QStringLiteral("navigation panel bar")], 2 * 4);
    EXPECT_EQ(buttons[QStringLiteral("view bar")], 2 * 15);
    std::string table;
    for (const Row &r : wrong)
        table += (r.Bar + QStringLiteral(" | ") + r.Command +
                  QStringLiteral(" | shows picture %1, its own is %2 | distance %3\n")
                      .arg(r.Shown)
                      .arg(r.Own)
                      .arg(r.Distance, 0, 'f', 1))
                     .toStdString();
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " buttons show another picture:\n" << table;
    main.ShowCentreSheet(1); // the film strip with its preview
    QApplication::processEvents();
    testscreens::Save(testscreens::Grab(&main), QStringLiteral("dlgMain_strip_toolbar"));
}

// The window's layout by pixels: its smallest size; the menu bar, the tool bar area with its row
// 4 pixels inside it (the tool bar's 1-pixel frame, 6 pixels of space, the status panes) and the
// status bar; every centre sheet's 1-pixel frame around what fills it; the grid and the
// information view 6 pixels inside their sheet's edge, the sheet's colour in between and no frame
// of their own; the view tool bars without a frame; the information view's two button rows in
// their frame; the film strip 265 high under a 3-pixel bar that the user drags with the up-down
// pointer between 200 and 400.
TEST_F(MainWindowTest, TheCentreSheetsAreLaidOutAsDrawnUp)
{
    TfrmMain main(&FOptions, &FLanguage);
    // High enough that the preview keeps its 200 pixels above a strip of 400.
    main.SetBounds(0, 0, 1200, 900);
    main.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_EQ(main.minimumSize(), QSize(1000, 750));
    constexpr int kSheetColour = 14344679;
    constexpr int kFrameColour = 10132122;
    constexpr int kToolbarColour = 15528952;
    constexpr int kPaneColour = 15263976;

    // Heights and widths of the window's parts.
    struct Size
    {
        const char *What;
        int Shown, Drawn;
    } sizes[] = {
        {"menu bar height", main.MenuBar()->Height(), 25},
        {"menu bar top", main.MenuBar()->Top(), 0},
        {"tool bar area height", main.PanMainToolbar()->Height(), 48},
        {"tool bar area top", main.PanMainToolbar()->Top(), 25},
        {"status bar height", main.StatusBar()->Height(), 19},
        {"status bar bottom", main.StatusBar()->Top() + 19, main.ClientHeight()},
        {"connection panel", main.StatusBar()->Panels(0)->Width(), 300},
        {"folder panel", main.StatusBar()->Panels(1)->Width(), main.ClientWidth() - 300 - 250},
        {"list position panel", main.StatusBar()->Panels(2)->Width(), 250},
    };
    for (const Size &z : sizes)
        EXPECT_EQ(z.Shown, z.Drawn) << z.What;
    EXPECT_EQ(main.PageLeft()->Color(), TColor(kPaneColour));
    EXPECT_EQ(main.PageRight()->Color(), TColor(kPaneColour));
    EXPECT_EQ(main.PageClient()->Color(), TColor(kPaneColour));

    // The tool bar area by its pixels, measured across its row at the middle and down the middle
    // of the tool bar: 4 pixels of the area, the tool bar's frame, its fill; at the right end the
    // frame, 6 pixels of space and the worker status pane 4 pixels from the window's edge.
    const QImage window = testscreens::Grab(&main);
    const int area = 25, row = area + 4, middle = row + 20, right = main.ClientWidth() - 4;
    const int panes = main.PanToolbarInfos()->Width();
    EXPECT_EQ(panes, 125) << "the worker status alone while nothing is logged";
    struct Pixel
    {
        const char *What;
        int X, Y, Colour;
    } pixels[] = {
        {"area above the row", 500, area, kPaneColour},
        {"area above the row", 500, row - 1, kPaneColour},
        {"tool bar frame, top", 500, row, kFrameColour},
        {"tool bar fill", 500, row + 1, kToolbarColour},
        {"tool bar fill", 500, row + 38, kToolbarColour},
        {"tool bar frame, bottom", 500, row + 39, kFrameColour},
        {"area below the row", 500, row + 40, kPaneColour},
        {"area below the row", 500, area + 47, kPaneColour},
        {"area left of the row", 0, middle, kPaneColour},
        {"area left of the row", 3, middle, kPaneColour},
        {"tool bar frame, left", 4, middle, kFrameColour},
        {"tool bar fill, right end", right - panes - 6 - 2, middle, kToolbarColour},
        {"tool bar frame, right", right - panes - 6 - 1, middle, kFrameColour},
        {"space before the panes", right - panes - 6, middle, kPaneColour},
        {"space before the panes", right - panes - 1, middle, kPaneColour},
        {"area right of the panes", right, middle, kPaneColour},
        {"area right of the panes", right + 3, middle, kPaneColour},
    };
    for (const Pixel &p : pixels)
        EXPECT_EQ(testscreens::ColorAt(window, p.X, p.Y), p.Colour)
            << p.What << " at " << p.X << "," << p.Y;
    EXPECT_EQ(main.PanToolbarInfos()->Left() + panes, right);
    EXPECT_EQ(main.PanToolbarInfos()->Height(), 40);

    // Every centre sheet's 1-pixel frame shows in the middle of each of its sides, also where a
    // tool bar, a picture or the film strip fills the sheet.
    const auto expectFramed = [&](QWidget *AControl, int AFrame, const char *AName,
                                  int ASidesAt = -1) {
        const QImage picture = testscreens::Grab(AControl);
        const int mx = AControl->width() / 2;
        const int my = ASidesAt >= 0 ? ASidesAt : AControl->height() / 2;
        const int w = AControl->width(), h = AControl->height();
        EXPECT_EQ(testscreens::ColorAt(picture, 0, my), AFrame) << AName << " left";
        EXPECT_EQ(testscreens::ColorAt(picture, w - 1, my), AFrame) << AName << " right";
        EXPECT_EQ(testscreens::ColorAt(picture, mx, 0), AFrame) << AName << " top";
        EXPECT_EQ(testscreens::ColorAt(picture, mx, h - 1), AFrame) << AName << " bottom";
    };
    const char *const sheetNames[] = {"grid sheet", "strip sheet", "image sheet", "info sheet"};
    for (int sheet = 0; sheet < 4; ++sheet) {
        main.ShowCentreSheet(sheet);
        QApplication::processEvents();
        QWidget *shown = nullptr;
        for (QWidget *w : main.PageClient()->findChildren<QWidget *>())
            if (dynamic_cast<TJOVAnimationPanelTabsheet *>(w) && w->isVisible())
                shown = w;
        ASSERT_NE(shown, nullptr) << sheetNames[sheet];
        expectFramed(shown, kFrameColour, sheetNames[sheet]);
    }

    // The view tool bars, 55 high, have no frame: their fill reaches every edge.
    for (QWidget *w : main.findChildren<QWidget *>()) {
        auto *bar = dynamic_cast<TJOVViewToolbar *>(w);
        if (!bar || (bar->parentWidget() != main.ImgPreview()->parentWidget() &&
                     bar->parentWidget() != main.ImgBigPreview()->parentWidget()))
            continue;
        main.ShowCentreSheet(bar->parentWidget() == main.ImgPreview()->parentWidget() ? 1 : 2);
        QApplication::processEvents();
        EXPECT_EQ(bar->Height(), 55);
        EXPECT_EQ(bar->Width(), bar->parentWidget()->width() - 2) << "inside the sheet's frame";
        expectFramed(bar, kToolbarColour, "view tool bar");
    }

    // A control 6 pixels inside its sheet on every side: the sheet's 1-pixel frame at its edge,
    // then the sheet's colour up to the control, measured in the middle of each side.
    const auto expectInset = [&](QWidget *AControl, const char *AName) {
        QWidget *sheet = AControl->parentWidget();
        while (sheet && !dynamic_cast<TJOVAnimationPanelTabsheet *>(sheet))
            sheet = sheet->parentWidget();
        ASSERT_NE(sheet, nullptr) << AName;
        const QRect placed(AControl->mapTo(sheet, QPoint(0, 0)), AControl->size());
        EXPECT_EQ(placed, sheet->rect().adjusted(6, 6, -6, -6)) << AName;
        const QImage picture = testscreens::Grab(sheet);
        const int mx = sheet->width() / 2, my = sheet->height() / 2;
        const int w = sheet->width(), h = sheet->height();
        EXPECT_EQ(testscreens::ColorAt(picture, 0, my), kFrameColour) << AName;
        for (int d = 1; d < 6; ++d) {
            EXPECT_EQ(testscreens::ColorAt(picture, d, my), kSheetColour) << AName << " left " << d;
            EXPECT_EQ(testscreens::ColorAt(picture, mx, d), kSheetColour) << AName << " top " << d;
            EXPECT_EQ(testscreens::ColorAt(picture, w - 1 - d, my), kSheetColour)
                << AName << " right " << d;
            EXPECT_EQ(testscreens::ColorAt(picture, mx, h - 1 - d), kSheetColour)
                << AName << " bottom " << d;
        }
    };

    main.ShowCentreSheet(0);
    QApplication::processEvents();
    expectInset(main.ThumbMatrix()->parentWidget(), "grid panel");
    EXPECT_EQ(main.ThumbMatrix()->geometry(), main.ThumbMatrix()->parentWidget()->rect());
    testscreens::Save(testscreens::Grab(&main), QStringLiteral("dlgMain_layout_grid"));

    main.ShowCentreSheet(3);
    QApplication::processEvents();
    expectInset(main.Info(), "information view");
    // The view draws no frame of its own, in the sheet's colour.
    EXPECT_EQ(main.Info()->Border(), 0);
    EXPECT_EQ(main.Info()->Color(), TColor(kSheetColour));
    // Its two button rows, the named views' and the panels', each in a 1-pixel frame (measured
    // at the sides above the buttons: the panels' row cuts its last buttons at its right end).
    int rows = 0;
    for (QWidget *w : main.Info()->findChildren<QWidget *>()) {
        if (!w->isVisible() ||
            (!dynamic_cast<TJOVInfoViewList *>(w) && !dynamic_cast<TJOVInfoViewPanelList *>(w)))
            continue;
        ++rows;
        expectFramed(w, kFrameColour, "information view button row", 2);
    }
    EXPECT_EQ(rows, 2);
    testscreens::Save(testscreens::Grab(&main), QStringLiteral("dlgMain_layout_info"));

    main.ShowCentreSheet(1);
    QApplication::processEvents();
    TJOVFilmstreifen *strip = main.Filmstreifen();
    TSplitter *bar = nullptr;
    for (QObject *child : strip->parentWidget()->children())
        if (auto *s = dynamic_cast<TSplitter *>(child))
            bar = s;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(strip->Height(), 265);
    EXPECT_EQ(bar->Height(), 3);
    EXPECT_EQ(bar->Top() + bar->Height(), strip->Top());
    EXPECT_EQ(bar->Width(), strip->Width());
    EXPECT_EQ(bar->cursor().shape(), Qt::SizeVerCursor);
    // Dragged with the mouse, anywhere along the bar, as a user drags it.
    struct Drag
    {
        int AlongX, By, Height;
    } drags[] = {
        {10, -100, 365},               // up: the strip grows
        {bar->Width() / 2, -100, 400}, // no higher than 400
        {bar->Width() - 10, 300, 200}, // down: no lower than 200
        {bar->Width() / 3, -65, 265},
    };
    for (const Drag &d : drags) {
        const QPoint from(d.AlongX, 1);
        // The pointer's way in the window's coordinates: the bar moves under it.
        const QPoint start = bar->mapTo(&main, from);
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, from);
        const auto at = [&](int ADown) { return bar->mapFrom(&main, start + QPoint(0, ADown)); };
        QTest::mouseMove(bar, at(d.By / 2));
        QTest::mouseMove(bar, at(d.By));
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at(d.By));
        QApplication::processEvents();
        EXPECT_EQ(strip->Height(), d.Height) << "dragged by " << d.By << " at " << d.AlongX;
        EXPECT_EQ(bar->Top() + bar->Height(), strip->Top());
    }
    testscreens::Save(testscreens::Grab(&main), QStringLiteral("dlgMain_layout_strip"));

    // The side panels, pinned open, are 325 wide.
    for (TJOVAnimationPanel *side : {main.PageLeft(), main.PageRight()}) {
        side->SetFixed(true);
        QApplication::processEvents();
        EXPECT_EQ(side->Width(), 325) << (side == main.PageLeft() ? "left" : "right");
    }
}

namespace {

// The colour pixels of a picture over white: counted by the colour they lean to (red, green,
// blue) and in all (pixels whose channels differ by more than 40).
struct THues
{
    int Red = 0, Green = 0, Blue = 0, Coloured = 0;
};

THues HuesOf(const QImage &APicture)
{
    QImage over(APicture.size(), QImage::Format_RGB32);
    over.fill(Qt::white);
    QPainter p(&over);
    p.drawImage(0, 0, APicture);
    p.end();
    THues hues;
    for (int y = 0; y < over.height(); ++y)
        for (int x = 0; x < over.width(); ++x) {
            const QColor c = over.pixelColor(x, y);
            const int hi = std::max({c.red(), c.green(), c.blue()});
            const int lo = std::min({c.red(), c.green(), c.blue()});
            if (hi - lo <= 40)
                continue;
            ++hues.Coloured;
            if (hi == c.red())
                ++hues.Red;
            else if (hi == c.green())
                ++hues.Green;
            else
                ++hues.Blue;
        }
    return hues;
}

} // namespace

// The view bar's pictures say what their buttons do in either state: the colour view's in colours
// also while it is off (the picture is in colour then), the grey view's in greys only; fitting the
// whole picture into the window shows no lines crossing in the middle (that reads as "close").
TEST_F(MainWindowTest, TheViewBarsPicturesSayWhatTheirButtonsDo)
{
    TfrmMain main(&FOptions, &FLanguage);
    main.SetBounds(0, 0, 1200, 800);
    main.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    TJOVViewToolbar *bar = nullptr;
    for (QWidget *w : main.findChildren<QWidget *>())
        if (auto *b = dynamic_cast<TJOVViewToolbar *>(w);
            b && b->Button(TJOVViewToolbar::btImgOrg)->Action())
            bar = b;
    ASSERT_NE(bar, nullptr);
    TSpeedButton *colour = bar->Button(TJOVViewToolbar::btImgOrg);
    TSpeedButton *grey = bar->Button(TJOVViewToolbar::btImgGray);
    TSpeedButton *fit = bar->Button(TJOVViewToolbar::btZoomFit);

    // Both pictures of each button, the one shown while it can be pressed and the one shown while
    // it is off (the colour button is off while the picture is in colour).
    for (const bool enabled : {true, false}) {
        const auto picture = [&](TSpeedButton *AButton) {
            TImageList *list = enabled ? AButton->Images() : AButton->DisabledImages();
            return list->ToImage(AButton->ImageIndex());
        };
        const THues c = HuesOf(picture(colour));
        EXPECT_GT(c.Red, 20) << "enabled " << enabled;
        EXPECT_GT(c.Green, 20) << "enabled " << enabled;
        EXPECT_GT(c.Blue, 20) << "enabled " << enabled;
        EXPECT_EQ(HuesOf(picture(grey)).Coloured, 0) << "enabled " << enabled;
    }
    testscreens::Save(testscreens::Grab(bar), QStringLiteral("dlgMain_viewbar"));

    // No lines crossing in the middle: the middle pixel and the four diagonally next to it, all
    // ink under the close command's cross, stay clear in the fit picture.
    const auto diagonalsInk = [](const QImage &APicture) {
        int ink = 0;
        for (const QPoint &p :
             {QPoint(15, 15), QPoint(14, 14), QPoint(16, 14), QPoint(14, 16), QPoint(16, 16)})
            ink += qAlpha(APicture.pixel(p)) > 128 ? 1 : 0;
        return ink;
    };
    const QImage fitPicture = fit->Images()->ToImage(fit->ImageIndex());
    ASSERT_EQ(fitPicture.size(), QSize(30, 30));
    const QImage closePicture =
        main.ToolBar()->Images()->ToImage(main.Command(QStringLiteral("AcPrgClose"))->ImageIndex());
    EXPECT_GE(diagonalsInk(closePicture), 4) << "the measure sees a cross";
    EXPECT_LE(diagonalsInk(fitPicture), 1);
    EXPECT_GT(toolpictures::FaceDistance(fitPicture, closePicture), 20);
}

TEST(StartUp, ScanCommandLine)
{
    struct Case
    {
        QStringList Args;
        bool Trace, DBLog;
        QString Image;
    } cases[] = {
        {{}, false, false, QString()},
        {{QStringLiteral("-trace")}, true, false, QString()},
        {{QStringLiteral("-DbLog"), QStringLiteral("-x")}, false, true, QString()},
        {{QStringLiteral("/a/1.jpg"), QStringLiteral("-TRACE"), QStringLiteral("/b/2.jpg")},
         true,
         false,
         QStringLiteral("/b/2.jpg")},
        {{QStringLiteral("-TRACEX"), QStringLiteral("a/b")}, false, false, QStringLiteral("a/b")},
    };
    for (const Case &c : cases) {
        const TCommandLineSwitches s = ScanCommandLine(c.Args);
        EXPECT_EQ(s.Trace, c.Trace) << c.Args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(s.DBLog, c.DBLog) << c.Args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(s.Image, c.Image) << c.Args.join(QLatin1Char(' ')).toStdString();
    }
}

// A later start resolves its paths in its own working folder before it hands them over.
TEST(StartUp, PathsAreMadeAbsoluteInTheWorkingFolderOfTheStart)
{
    const QString cwd = QStringLiteral("/home/anna/Bilder");
    struct Case
    {
        QString Arg, Expected;
    } cases[] = {
        {QStringLiteral("IMG_1.jpg"), QStringLiteral("/home/anna/Bilder/IMG_1.jpg")},
        {QStringLiteral("Urlaub/"), QStringLiteral("/home/anna/Bilder/Urlaub")},
        {QStringLiteral("../Fotos/a b.JPG"), QStringLiteral("/home/anna/Fotos/a b.JPG")},
        {QStringLiteral("./x.jpg"), QStringLiteral("/home/anna/Bilder/x.jpg")},
        {QStringLiteral("/data/IMG_2.jpg"), QStringLiteral("/data/IMG_2.jpg")},
        {QStringLiteral("-TRACE"), QStringLiteral("-TRACE")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AbsoluteArguments({c.Arg}, cwd), QStringList{c.Expected}) << c.Arg.toStdString();
    // A working folder whose name is not UTF-8 stays itself in the paths made in it, never the
    // folder whose real name reads alike.
    const QString kept = FileNameFromBytes(QByteArray("/home/anna/Fotos_\xe4lt"));
    EXPECT_EQ(AbsoluteArguments({QStringLiteral("a.jpg")}, kept),
              QStringList{kept + QStringLiteral("/a.jpg")});
}

} // namespace
