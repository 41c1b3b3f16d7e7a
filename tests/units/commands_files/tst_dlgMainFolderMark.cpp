// The folder tree marks no folder but the one the list shows, with another folder marked before:
// a folder whose name is Latin-1 beside the folder whose real name reads alike, a folder deleted
// outside the program, a folder a later start hands over that the tree cannot reach. The list,
// the status bar and the paste follow the folder the user pointed at; a folder that cannot be
// listed shows an empty list, says why, and the paste into it says so and changes nothing.

#include "cJOVDLWorker.h"
#include "claFileLook.h"
#include "claJOVAnimationPanel.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataJOV.h"
#include "files_helpers.h"
#include "mainwin_handover.h"
#include "mainwin_program.h"
#include "screens.h"
#include "stoppedmount.h"
#include "uRunOnce.h"
#include "uStartup.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <algorithm>
#include <functional>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

using namespace filestest;

namespace {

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

class FolderMarkTest : public ::testing::Test, protected testmain::TMainWindowProgram
{
protected:
    void SetUp() override
    {
        // The tests work on copies of the camera photos of the test data.
        testenv::TestDataFile(QStringLiteral("jpeg/camera"));
        ASSERT_TRUE(StartProgram());
        FOptions.JOV()->SetInitView(conInitViewMatrix);
        FQuestions.Install();
    }
    void TearDown() override { StopProgram(); }

    // Shows AMain on the one volume AVolume, its boxes' texts collected in FErrors, and hands
    // over APhoto, the only photo of its folder: that folder, which opens the way to the rows
    // beside it, is listed and the tree has read its levels when it returns (a fatal failure
    // otherwise).
    void ShowWithFolder(TfrmMain &AMain, const QString &AVolume, const QByteArray &APhoto);

    TQuestions FQuestions;
};

// The names of the listed photos, each with the folder it lies in (by its bytes).
QStringList Listed(TfrmMain &AMain)
{
    QStringList names;
    const TJOVDLDataList *list = AMain.QueryFile()->DataList();
    for (int i = 0; i < list->Count(); ++i)
        if (const auto *item = dynamic_cast<const TJOVDLDataListItemFile *>(list->Get(i)))
            names << QString::fromLatin1(FileNameBytes(item->DateiName()).toPercentEncoding("/"));
    names.sort();
    return names;
}

QString Encoded(const QByteArray &AFolder, const char *AName)
{
    return QString::fromLatin1(rawnames::Path(AFolder, AName).toPercentEncoding("/"));
}

void FolderMarkTest::ShowWithFolder(TfrmMain &AMain, const QString &AVolume,
                                    const QByteArray &APhoto)
{
    AMain.SetBounds(0, 0, 1200, 800);
    AMain.PageLeft()->SetFixed(true);
    AMain.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&AMain));
    TTrace::SetErrorWindow([this](const QString &msg, const QString &, const QString &,
                                  const QString &) { FErrors << msg; });
    OnlyVolume(AMain, AVolume);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(testmain::HandOver(AMain, {QString::fromUtf8(APhoto)}));
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            return !AMain.QueryFile()->ImageListQueryPending() && Listed(AMain).size() == 1 &&
                   !AMain.FileTree()->Loading();
        },
        20000));
}

TEST_F(FolderMarkTest, TheTreeMarksNoFolderButTheOneTheListShows)
{
    const QString volume = testenv::TempFolder() + QStringLiteral("Bilder/");
    const QByteArray base = QFile::encodeName(volume);
    const QByteArray normal = base + "normal/";
    const QByteArray latin1 = rawnames::Path(base, rawnames::Latin1Folder()) + "/";
    const QByteArray decoy = rawnames::Path(base, rawnames::DecoyFolder()) + "/";
    const QByteArray gone = base + "weg/";
    const QByteArray far = QFile::encodeName(testenv::TempFolder()) + "fern/neu/";
    for (const QByteArray &folder : {normal, latin1, decoy, gone, far})
        ASSERT_TRUE(rawnames::MakePath(folder));
    ASSERT_TRUE(RawPhoto(normal, "n.jpg", 0));
    ASSERT_TRUE(RawPhoto(latin1, "a.jpg", 1));
    ASSERT_TRUE(RawPhoto(latin1, "b.jpg", 2));
    ASSERT_TRUE(RawPhoto(decoy, "d.jpg", 3));
    ASSERT_TRUE(RawPhoto(gone, "w.jpg", 4));
    ASSERT_TRUE(RawPhoto(far, "f.jpg", 5));
    const QString first = QString::fromUtf8(normal + "n.jpg");
    std::map<QByteArray, QList<QByteArray>> pasted;
    // Both rows read alike, as the list shows such names.
    const QString alike = QStringLiteral(u"%1Fotos_\uFFFDlt/").arg(volume);

    TfrmMain main(&FOptions, &FLanguage);
    main.SetBounds(0, 0, 1200, 800);
    main.PageLeft()->SetFixed(true);
    main.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    TRunOnce guard(JOVSystemInstanceName());
    ASSERT_FALSE(guard.AlreadyRunning());
    ASSERT_TRUE(guard.Listen([&](const QStringList &a) { main.HandOverParameters(a); }));
    OnlyVolume(main, volume);
    if (HasFatalFailure())
        return;
    // The first folder shown and marked.
    ASSERT_EQ(RunLaterStart({first}, &main), 0);
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return main.FindImage().isEmpty() && !main.FileTree()->Loading(); }, 20000));
    ASSERT_EQ(FileNameBytes(MarkedFolder(main)), normal);
    // A folder deleted outside the program after the tree had read its level.
    ASSERT_EQ(::unlink(rawnames::Path(gone, "w.jpg").constData()), 0);
    ASSERT_EQ(::rmdir(gone.constData()), 0);

    const QString goneReason =
        QStringLiteral("Der Ordner „%1“ ist nicht mehr vorhanden.").arg(QString::fromUtf8(gone));
    const QString notPasted = QStringLiteral("Es wurde nichts eingefügt: ") + goneReason;
    enum TPaste { NoPaste, Pasted, Refused };
    const struct
    {
        const char *Name;
        std::function<bool()> Show; // false when it could not be done
        QByteArray Folder;          // the folder the list shows afterwards
        QString Shown;              // as the status bar names it
        QStringList Photos;         // its photos, as listed
        bool Marked;                // the tree marks it (else no folder)
        QStringList Told;           // what the user is told on the way
        TPaste Paste;               // the photo copied last pasted into it
    } cases[] = {
        {"a click on the Latin-1 folder's row",
         [&] { return ClickTreeRow(main, TreeRowOf(main, latin1)); },
         latin1,
         alike,
         {Encoded(latin1, "a.jpg"), Encoded(latin1, "b.jpg")},
         true,
         {},
         Pasted},
        {"a click on the row of the folder whose real name reads alike",
         [&] { return ClickTreeRow(main, TreeRowOf(main, decoy)); },
         decoy,
         alike,
         {Encoded(decoy, "d.jpg")},
         true,
         {},
         Pasted},
        {"a click on the row of a folder deleted outside the program",
         [&] { return ClickTreeRow(main, TreeRowOf(main, gone)); },
         gone,
         QString::fromUtf8(gone),
         {},
         true,
         {goneReason},
         Refused},
        {"the tree read again while that folder is shown",
         [&] { return main.Command(QStringLiteral("AcTreeRefresh"))->Execute(); },
         gone,
         QString::fromUtf8(gone),
         {},
         false,
         {goneReason},
         Refused},
        {"a click on the first folder's row",
         [&] { return ClickTreeRow(main, TreeRowOf(main, normal)); },
         normal,
         QString::fromUtf8(normal),
         {Encoded(normal, "n.jpg")},
         true,
         {},
         NoPaste},
        {"a later start hands over a folder the tree cannot reach",
         [&] { return RunLaterStart({QString::fromUtf8(far)}, &main) == 0; },
         far,
         QString::fromUtf8(far),
         {Encoded(far, "f.jpg")},
         false,
         {},
         Pasted},
        {"a click on the first folder's row, which was marked before",
         [&] { return ClickTreeRow(main, TreeRowOf(main, normal)); },
         normal,
         QString::fromUtf8(normal),
         {Encoded(normal, "n.jpg")},
         true,
         {},
         NoPaste},
    };
    // The photo copied last (Bildliste › Aktuelles Bild › Kopieren): the path and the bytes that a
    // paste must bring into the folder shown.
    QByteArray copiedName;
    QByteArray copiedBytes;
    auto copyActive = [&] {
        const auto *active = dynamic_cast<const TJOVDLDataListItemFile *>(
            main.QueryFile()->DataList()->ActiveItem());
        ASSERT_NE(active, nullptr);
        ASSERT_TRUE(main.Command(QStringLiteral("AcSubImageAktivCopy"))->Execute());
        const QByteArray path = FileNameBytes(active->DateiName());
        copiedName = path.mid(path.lastIndexOf('/') + 1);
        copiedBytes = rawnames::Read(path.left(path.lastIndexOf('/')), copiedName);
    };
    copyActive();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        FErrors.clear();
        if (!c.Show()) {
            ADD_FAILURE() << "the row or the later start was not there";
            continue;
        }
        EXPECT_TRUE(testenv::WaitUntil(
            [&] {
                return !main.FileTree()->Loading() && main.FindImage().isEmpty() &&
                       FileNameBytes(main.ShownFolder()) == c.Folder &&
                       Listed(main).size() >= c.Photos.size() && FErrors.size() >= c.Told.size();
            },
            20000));
        QApplication::processEvents();
        EXPECT_EQ(Listed(main), c.Photos);
        EXPECT_EQ(main.StatusText(1), c.Shown);
        EXPECT_EQ(FileNameBytes(MarkedFolder(main)), c.Marked ? c.Folder : QByteArray());
        EXPECT_EQ(FErrors, c.Told);
        if (c.Paste == NoPaste)
            continue;

        FErrors.clear();
        FQuestions.Expect({mrYes});
        EXPECT_TRUE(main.Command(QStringLiteral("AcListPaste"))->Execute());
        if (c.Paste == Refused) {
            EXPECT_EQ(FErrors, QStringList{notPasted});
            EXPECT_EQ(FQuestions.Texts, QStringList());
            continue;
        }
        EXPECT_EQ(FErrors, QStringList());
        EXPECT_EQ(
            FQuestions.Texts,
            QStringList{QStringLiteral("Soll die Datei nach „%1“ eingefügt werden?").arg(c.Shown)});
        EXPECT_TRUE(testenv::WaitUntil(
            [&] { return rawnames::Read(c.Folder, copiedName) == copiedBytes; }, 20000));
        pasted[c.Folder] << copiedName;
        EXPECT_TRUE(testenv::WaitUntil(
            [&] { return Listed(main).contains(Encoded(c.Folder, copiedName.constData())); },
            20000));
        // The next folder gets a photo of this one.
        copyActive();
    }
    // Each folder holds what it held and the paste meant for it; the deleted one stays deleted.
    auto holds = [&](const QByteArray &AFolder, QList<QByteArray> AFiles) {
        AFiles << pasted[AFolder];
        std::sort(AFiles.begin(), AFiles.end());
        return AFiles;
    };
    EXPECT_EQ(rawnames::List(latin1), holds(latin1, {"a.jpg", "b.jpg"}));
    EXPECT_EQ(rawnames::List(decoy), holds(decoy, {"d.jpg"}));
    EXPECT_EQ(rawnames::List(far), holds(far, {"f.jpg"}));
    EXPECT_EQ(rawnames::List(normal), (QList<QByteArray>{"n.jpg"}));
    EXPECT_EQ(rawnames::List(base),
              (QList<QByteArray>{rawnames::Latin1Folder(), rawnames::DecoyFolder(), "normal"}));
    QApplication::processEvents();
    testscreens::Save(testscreens::Grab(&main), QStringLiteral("dlgMain_folder_mark"));
}

// A folder that lists well is shown, then deleted outside the program. Each way the user meets
// it looks at the folder as it is then and says why, once: the tree read again and a click on its
// marked row list it again (an empty list, the reason); a paste names the reason, not a missing
// target; a right-click on its row while another folder is shown tells the reason in place of the
// row's menu, which opens once the box is read.
TEST_F(FolderMarkTest, AFolderDeletedWhileItIsShownIsToldAsGoneByEachCommand)
{
    const QString volume = testenv::TempFolder() + QStringLiteral("Ablage/");
    const QByteArray base = QFile::encodeName(volume);
    const QByteArray normal = base + "normal/";
    const QByteArray gone = base + "weg/";
    ASSERT_TRUE(rawnames::MakePath(normal));
    ASSERT_TRUE(RawPhoto(normal, "n.jpg", 0));
    const QString goneReason =
        QStringLiteral("Der Ordner „%1“ ist nicht mehr vorhanden.").arg(QString::fromUtf8(gone));

    TfrmMain main(&FOptions, &FLanguage);
    main.SetBounds(0, 0, 1200, 800);
    main.PageLeft()->SetFixed(true);
    main.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Whether the tree's menu was open while each box was told.
    QList<bool> menuUnderBox;
    TTrace::SetErrorWindow(
        [&](const QString &msg, const QString &, const QString &, const QString &) {
            FErrors << msg;
            menuUnderBox << main.FileTree()->PopUpMenuOpen();
        });
    OnlyVolume(main, volume);
    if (HasFatalFailure())
        return;

    enum TAfter { FolderMarked, NothingMarked };
    const struct
    {
        const char *Name;
        bool ShowGone;  // the deleted folder is the one shown (else "normal" is)
        const char *Do; // a command, or "click", "right-click" on the deleted folder's row
        QStringList Told;
        TAfter Marked;
        bool EmptyList; // the list no longer shows the deleted folder's photo
        bool MenuOpen;  // the tree's menu is open afterwards
    } cases[] = {
        {"Baum › Aktualisieren", true, "AcTreeRefresh", {goneReason}, NothingMarked, true, false},
        {"a click on the marked row", true, "click", {goneReason}, FolderMarked, true, false},
        {"Bildliste › Einfügen",
         true,
         "AcListPaste",
         {QStringLiteral("Es wurde nichts eingefügt: ") + goneReason},
         FolderMarked,
         false,
         false},
        {"a right-click on its row", false, "right-click", {goneReason}, FolderMarked, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(rawnames::MakePath(gone));
        ASSERT_TRUE(RawPhoto(gone, "w.jpg", 1));
        // The tree learns of the folder as it is now.
        ASSERT_TRUE(main.Command(QStringLiteral("AcTreeRefresh"))->Execute());
        ASSERT_TRUE(testenv::WaitUntil([&] { return !main.FileTree()->Loading(); }, 20000));
        const QByteArray shown = c.ShowGone ? gone : normal;
        EXPECT_TRUE(testmain::HandOver(
            main, {QString::fromUtf8(shown + (c.ShowGone ? "w.jpg" : "n.jpg"))}));
        ASSERT_TRUE(testenv::WaitUntil(
            [&] {
                return !main.QueryFile()->ImageListQueryPending() && Listed(main).size() == 1 &&
                       FileNameBytes(main.ShownFolder()) == shown;
            },
            20000));
        ASSERT_TRUE(testenv::WaitUntil([&] { return !main.FileTree()->Loading(); }, 20000));
        ASSERT_EQ(FileNameBytes(MarkedFolder(main)), shown);
        ASSERT_TRUE(main.Command(QStringLiteral("AcSubImageAktivCopy"))->Execute());
        FErrors.clear();
        menuUnderBox.clear();
        FQuestions.Expect({mrYes});
        const int row = TreeRowOf(main, gone);
        ASSERT_GE(row, 0);
        ASSERT_EQ(::unlink(rawnames::Path(gone, "w.jpg").constData()), 0);
        ASSERT_EQ(::rmdir(gone.constData()), 0);

        const QString what = QString::fromLatin1(c.Do);
        if (what == QLatin1String("click")) {
            ASSERT_TRUE(ClickTreeRow(main, row));
        } else if (what == QLatin1String("right-click")) {
            TJOVTreeView *tree = main.FileTree();
            QTest::mouseClick(tree->Image(), Qt::RightButton, Qt::NoModifier,
                              QPoint(tree->GetItem(row)->Level * 16 + 60,
                                     row * TJOVTreeView::kItemHeight - tree->Position() + 11));
        } else {
            ASSERT_TRUE(main.Command(what)->Execute());
        }
        EXPECT_TRUE(testenv::WaitUntil(
            [&] {
                return !main.FileTree()->Loading() && FErrors.size() >= c.Told.size() &&
                       (!c.EmptyList || Listed(main).isEmpty());
            },
            20000));
        QApplication::processEvents();
        EXPECT_EQ(FErrors, c.Told);
        EXPECT_EQ(menuUnderBox, QList<bool>(c.Told.size(), false)) << "a box over the open menu";
        EXPECT_EQ(FQuestions.Texts, QStringList()) << "something was asked";
        EXPECT_EQ(Listed(main).isEmpty(), c.EmptyList);
        EXPECT_EQ(FileNameBytes(MarkedFolder(main)),
                  c.Marked == FolderMarked ? gone : QByteArray());
        EXPECT_EQ(main.FileTree()->PopUpMenuOpen(), c.MenuOpen);
        if (c.MenuOpen)
            testscreens::Save(testscreens::Grab(&main), QStringLiteral("dlgMain_gone_menu"));
        main.FileTree()->PopupMenu()->ClosePopup();
        EXPECT_EQ(rawnames::List(normal), (QList<QByteArray>{"n.jpg"})) << "a photo was pasted";
    }
}

// The shown folder goes from under its marked row (deleted, a file in its place, closed to the
// user). A right-click on that row is met as one on any other row: the reason is
// told once, in a box that the menu does not lie under, the list no longer shows the photo that
// went, the row stays marked and its menu opens once the box is read.
TEST_F(FolderMarkTest, ARightClickOnTheMarkedRowOfAFolderThatWentTellsWhyThenOpensTheMenu)
{
    const QString volume = testenv::TempFolder() + QStringLiteral("Ablage/");
    const QByteArray base = QFile::encodeName(volume);
    const QByteArray gone = base + "weg/";
    const QByteArray place = base + "weg"; // the name without the closing "/"
    const QString shownName = QString::fromUtf8(gone);
    const QString goneReason =
        QStringLiteral("Der Ordner „%1“ ist nicht mehr vorhanden.").arg(shownName);
    const QString unreadable =
        QStringLiteral("Der Ordner „%1“ kann nicht gelesen werden: ").arg(shownName);

    TfrmMain main(&FOptions, &FLanguage);
    main.SetBounds(0, 0, 1200, 800);
    main.PageLeft()->SetFixed(true);
    main.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QList<bool> menuUnderBox;
    TTrace::SetErrorWindow(
        [&](const QString &msg, const QString &, const QString &, const QString &) {
            FErrors << msg;
            menuUnderBox << main.FileTree()->PopUpMenuOpen();
        });
    ASSERT_TRUE(rawnames::MakePath(base + "anderer/"));
    OnlyVolume(main, volume);
    if (HasFatalFailure())
        return;

    const auto removePhotoAndFolder = [&] {
        return ::unlink(rawnames::Path(gone, "w.jpg").constData()) == 0 &&
               ::rmdir(gone.constData()) == 0;
    };
    const struct
    {
        const char *Name;
        std::function<bool()> Break;
        QString Told;
        bool AsRoot; // root reads the folder all the same
    } cases[] = {
        {"deleted", removePhotoAndFolder, goneReason, true},
        {"a file in its place",
         [&] { return removePhotoAndFolder() && rawnames::Write(base, "weg", "kein Ordner"); },
         goneReason, true},
        {"closed to the user", [&] { return ::chmod(gone.constData(), 0) == 0; },
         unreadable + QStringLiteral("Der Zugriff wurde verweigert."), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.AsRoot && ::geteuid() == 0)
            continue;
        // Whatever the case before left in the folder's place goes.
        ::chmod(gone.constData(), 0755);
        ::unlink(rawnames::Path(gone, "w.jpg").constData());
        ::rmdir(gone.constData());
        ::unlink(place.constData());
        ASSERT_TRUE(rawnames::MakePath(gone));
        ASSERT_TRUE(RawPhoto(gone, "w.jpg", 1));
        ASSERT_TRUE(main.Command(QStringLiteral("AcTreeRefresh"))->Execute());
        ASSERT_TRUE(testenv::WaitUntil([&] { return !main.FileTree()->Loading(); }, 20000));
        EXPECT_TRUE(testmain::HandOver(main, {QString::fromUtf8(gone + "w.jpg")}));
        ASSERT_TRUE(testenv::WaitUntil(
            [&] {
                return !main.QueryFile()->ImageListQueryPending() && Listed(main).size() == 1 &&
                       FileNameBytes(main.ShownFolder()) == gone;
            },
            20000));
        ASSERT_TRUE(testenv::WaitUntil([&] { return !main.FileTree()->Loading(); }, 20000));
        const int row = TreeRowOf(main, gone);
        ASSERT_GE(row, 0);
        ASSERT_EQ(main.FileTree()->AktivItem(), row);
        FErrors.clear();
        menuUnderBox.clear();
        ASSERT_TRUE(c.Break());

        TJOVTreeView *tree = main.FileTree();
        QTest::mouseClick(tree->Image(), Qt::RightButton, Qt::NoModifier,
                          QPoint(tree->GetItem(row)->Level * 16 + 60,
                                 row * TJOVTreeView::kItemHeight - tree->Position() + 11));
        EXPECT_TRUE(testenv::WaitUntil(
            [&] { return !FErrors.isEmpty() && Listed(main).isEmpty() && tree->PopUpMenuOpen(); },
            20000));
        QApplication::processEvents();
        EXPECT_EQ(FErrors, QStringList{c.Told});
        EXPECT_EQ(menuUnderBox, QList<bool>{false}) << "a box over the open menu";
        EXPECT_EQ(FQuestions.Texts, QStringList()) << "something was asked";
        EXPECT_EQ(FileNameBytes(MarkedFolder(main)), gone);
        EXPECT_TRUE(tree->PopUpMenuOpen());
        testscreens::Save(testscreens::Grab(&main),
                          QStringLiteral("dlgMain_marked_gone_menu_%1").arg(&c - cases));
        tree->PopupMenu()->ClosePopup();
    }
    ::chmod(gone.constData(), 0755);
}

// The folder import given while the list of its folder waits for a folder that does not answer (a
// FUSE mount whose program is stopped) takes no look of its own beside the list's: once the bound
// has passed, the user is told once, as the import's outcome. The folder then counts as hanging
// for the window's commands too: the import given again is told so at once, without a further
// look. When the mount answers again, the folder is listed, and the import dropped stays dropped.
TEST_F(FolderMarkTest, AFolderImportOnAFolderThatDoesNotAnswerIsToldOnce)
{
    if (const QString why = TStoppedMount::Usable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString source = testenv::TempFolder() + QStringLiteral("Freigabe hinten");
    const QString volume = testenv::TempFolder() + QStringLiteral("Freigabe");
    TStoppedMount share;
    ASSERT_TRUE(share.Mount(source, volume, {QStringLiteral("da"), QStringLiteral("haengt")}));
    // Written beside the mount: the kernel keeps nothing of them that would answer in its place.
    ASSERT_TRUE(RawPhoto(QFile::encodeName(source + QStringLiteral("/da/")), "d.jpg", 1));
    ASSERT_TRUE(RawPhoto(QFile::encodeName(source + QStringLiteral("/haengt/")), "h.jpg", 0));
    const QByteArray answering = QFile::encodeName(volume + QStringLiteral("/da/"));
    const QByteArray hanging = QFile::encodeName(volume + QStringLiteral("/haengt/"));
    const QString told =
        QStringLiteral("Es wurde nichts importiert: Der Ordner „%1“ antwortet nicht: Das Laufwerk "
                       "oder die Freigabe, auf der er liegt, reagiert nicht. Bitte später noch "
                       "einmal versuchen.")
            .arg(QString::fromUtf8(hanging.chopped(1)));

    TfrmMain main(&FOptions, &FLanguage);
    ShowWithFolder(main, volume + QLatin1Char('/'), answering + "d.jpg");
    if (HasFatalFailure())
        return;
    const int row = TreeRowOf(main, hanging);
    ASSERT_GE(row, 0);
    TJOVDLQueryFile *query = main.QueryFile();
    // Long enough for the import to be given while the list still waits, also under a sanitizer.
    query->SetListAnswerBoundMs(2000);
    FErrors.clear();
    ASSERT_TRUE(share.Stop());

    // The folder import is offered with a catalogue only; its folder never answers here, so
    // nothing of it reaches one, and its handler is run as the command runs it.
    TAction *import = main.Command(QStringLiteral("AcTreeDirImport"));
    ASSERT_TRUE(import && import->OnExecute);
    ASSERT_TRUE(ClickTreeRow(main, row));
    EXPECT_EQ(FileNameBytes(MarkedFolder(main)), hanging);
    ASSERT_TRUE(query->ImageListQueryPending());
    import->OnExecute(import);
    ASSERT_TRUE(testenv::WaitUntil([&] { return !FErrors.isEmpty(); }, 20000));
    QApplication::processEvents();
    EXPECT_EQ(FErrors, QStringList{told});
    EXPECT_TRUE(TFileLooks::Hanging(main.ShownFolder()));

    // Given again, the import is told at once, with no look beside the one that hangs.
    FErrors.clear();
    import->OnExecute(import);
    EXPECT_EQ(FErrors, QStringList{told});

    // The mount answers again: the folder is listed, and nothing is imported nor told.
    FErrors.clear();
    ASSERT_TRUE(share.Continue());
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            return !TFileLooks::Hanging(main.ShownFolder()) && !query->ImageListQueryPending() &&
                   Listed(main).size() == 1;
        },
        20000));
    QApplication::processEvents();
    EXPECT_EQ(Listed(main), QStringList{Encoded(hanging, "h.jpg")});
    EXPECT_EQ(FErrors, QStringList());
    EXPECT_EQ(FQuestions.Texts, QStringList()) << "the dropped import ran";
    EXPECT_EQ(main.Worker()->WorkerTodoCount(), 0);
}

// A folder import given while its folder's list waits for the folder's look takes no look of its
// own beside the list's, and ends with the list when that look finds the folder gone: one box,
// after "Es wurde nichts importiert: ".
TEST_F(FolderMarkTest, AFolderImportThatWaitedForTheListOfAGoneFolderIsToldOnce)
{
    const QString volume = testenv::TempFolder() + QStringLiteral("Platte/");
    const QByteArray base = QFile::encodeName(volume);
    const QByteArray answering = base + "da/";
    const QByteArray gone = base + "weg/";
    for (const QByteArray &folder : {answering, gone})
        ASSERT_TRUE(rawnames::MakePath(folder));
    ASSERT_TRUE(RawPhoto(answering, "d.jpg", 1));
    ASSERT_TRUE(RawPhoto(gone, "w.jpg", 0));

    TfrmMain main(&FOptions, &FLanguage);
    ShowWithFolder(main, volume, answering + "d.jpg");
    if (HasFatalFailure())
        return;
    const int row = TreeRowOf(main, gone);
    ASSERT_GE(row, 0);
    // The looks of the list and of the window's commands wait until the test runs them.
    TJOVDLQueryFile *query = main.QueryFile();
    query->SetListLooksStepped();
    main.FolderLooks()->SetMode(TFileLooks::TMode::Stepped);
    FErrors.clear();
    FQuestions.Expect({});

    ASSERT_TRUE(ClickTreeRow(main, row));
    ASSERT_TRUE(query->ImageListQueryPending());
    const int looks = main.FolderLooks()->Waiting();
    TAction *import = main.Command(QStringLiteral("AcTreeDirImport"));
    ASSERT_TRUE(import && import->OnExecute);
    import->OnExecute(import);
    EXPECT_EQ(main.FolderLooks()->Waiting(), looks) << "a look beside the list's";
    ASSERT_EQ(::unlink(rawnames::Path(gone, "w.jpg").constData()), 0);
    ASSERT_EQ(::rmdir(gone.constData()), 0);
    EXPECT_EQ(query->RunListLooks(), 1);
    ASSERT_TRUE(testenv::WaitUntil([&] { return !FErrors.isEmpty(); }, 20000));
    main.FolderLooks()->RunCycle();
    QApplication::processEvents();
    EXPECT_EQ(FErrors,
              QStringList{QStringLiteral("Es wurde nichts importiert: Der Ordner „%1“ ist nicht "
                                         "mehr vorhanden.")
                              .arg(QString::fromUtf8(gone))});
    EXPECT_EQ(FQuestions.Texts, QStringList());
}

} // namespace

// A click on the row of a folder whose look does not answer (a mount that hangs) returns at once:
// the row is marked, the list is empty, and once the bound has passed the user is told once, by
// name, that the folder does not answer. A click on another folder lists that one when its own
// look answers; the answer of the folder it overtook, coming later, changes nothing.
TEST_F(FolderMarkTest, AClickOnAFolderThatDoesNotAnswerHoldsNeitherTheWindowNorTheNextClick)
{
    const QString volume = testenv::TempFolder() + QStringLiteral("Freigabe/");
    const QByteArray base = QFile::encodeName(volume);
    const QByteArray hanging = base + "haengt/";
    const QByteArray answering = base + "da/";
    for (const QByteArray &folder : {hanging, answering})
        ASSERT_TRUE(rawnames::MakePath(folder));
    ASSERT_TRUE(RawPhoto(hanging, "h.jpg", 0));
    ASSERT_TRUE(RawPhoto(answering, "d.jpg", 1));
    const QString notAnswering =
        QStringLiteral("Der Ordner „%1“ antwortet nicht: Das Laufwerk oder die Freigabe, auf der "
                       "er liegt, reagiert nicht. Bitte später noch einmal versuchen.")
            .arg(QString::fromUtf8(hanging.chopped(1)));

    TfrmMain main(&FOptions, &FLanguage);
    ShowWithFolder(main, volume, answering + "d.jpg");
    if (HasFatalFailure())
        return;
    // The looks of the folder list wait until the test runs them: a look not run hangs.
    TJOVDLQueryFile *query = main.QueryFile();
    query->SetListLooksStepped();
    query->SetListAnswerBoundMs(200);
    FErrors.clear();

    const int row = TreeRowOf(main, hanging);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(ClickTreeRow(main, row));
    EXPECT_EQ(FileNameBytes(MarkedFolder(main)), hanging);
    EXPECT_TRUE(Listed(main).isEmpty());
    ASSERT_TRUE(testenv::WaitUntil([&] { return !FErrors.isEmpty(); }, 20000));
    QApplication::processEvents();
    EXPECT_EQ(FErrors, QStringList{notAnswering});
    EXPECT_FALSE(query->ImageListQueryPending());
    testscreens::Save(testscreens::Grab(&main), QStringLiteral("dlgMain_folder_not_answering"));

    const int other = TreeRowOf(main, answering);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(ClickTreeRow(main, other));
    EXPECT_EQ(query->ListLooksWaiting(), 2);
    EXPECT_EQ(query->RunListLooks(1), 1); // the overtaken folder answers first
    EXPECT_EQ(query->RunListLooks(1), 1);
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return !query->ImageListQueryPending() && Listed(main).size() == 1; }, 20000));
    EXPECT_EQ(Listed(main), QStringList{Encoded(answering, "d.jpg")});
    EXPECT_EQ(FileNameBytes(MarkedFolder(main)), answering);
    EXPECT_EQ(FErrors, QStringList{notAnswering});
}
