// The main window against a MariaDB catalogue whose server stops answering (SIGSTOP on the tests'
// private server, resumed whatever way the test ends) while the catalogue tree opens a level and
// the grid loads a day: the window keeps answering all along, the user is told once, plainly,
// that the catalogue cannot be reached (no exception windows) and the status says so; once the
// server answers again, the tree opens its levels and the grid loads without a new login. The album
// dialog, opened while the server hangs, waits for its lists without holding the window.
//
// The title of a thumbnail that is not shown (written by itself: the image's author and
// description stay as stored) waits in the write worker, and the copy of a catalogue image for the
// external editor is read on the catalogue query's read thread: while the server hangs the window
// answers, and the title is stored and the editor starts once the server answers; past the read
// bound the user is told once, nothing is stored, and both work again afterwards.
//
// A list whose reading reaches the read bound is given up then and told once; the grid shows the
// busy cursor while the list is on its way, and the next click lists its images without a new
// login.
//
// The connection's own bounds are short here (2 s to read, 2 s to connect), so that the stall
// outlasts them within the test's time; the test of a stall that ends before them sets long ones.

#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLReadThreadDB.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBAddImage.h"
#include "cJOVDLWorkerTaskDBAlbumAdd.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVDLWorkerThread.h"
#include "cJOVDLWorkerThreadDB.h"
#include "claApplication.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claExtCtrls.h"
#include "claJOVImage.h"
#include "claJOVMetaDataView.h"
#include "claJOVThumbMatrix.h"
#include "claJOVThumbnail.h"
#include "claJOVTreeView.h"
#include "claStdCtrls.h"
#include "claTrace.h"
#include "dlgCloseWait.h"
#include "dlgFotoalbum.h"
#include "dlgJOVPopupEditTitel.h"
#include "dlgMain.h"
#include "mainwin_fixture.h"
#include "mariadb_pause.h"
#include "pictures.h"
#include "screens.h"
#include "testenv.h"
#include "window_answers.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

using testcat::TSeededCatalogue;
using testwin::AnsweringUntil;
using testwin::Answers;
using testwin::kAnswerBoundMs;
using testwin::kTestBoundMs;

// What the user is told when the catalogue's server stops answering.
const QString kUnreachable =
    QStringLiteral("Der Katalog ist nicht erreichbar: Der Datenbankserver antwortet nicht, oder "
                   "die Verbindung zu ihm ist abgerissen. Beim nächsten Zugriff auf den Katalog "
                   "wird die Verbindung neu aufgebaut; eine neue Anmeldung ist nicht nötig.");

// Where a control of a window lies in the window's picture.
QRect PlaceIn(QWidget *AWindow, QWidget *AControl)
{
    return QRect(AControl->mapTo(AWindow, QPoint(0, 0)), AControl->size());
}

// The window as it was last put on the screen by its own painting (not a picture painted anew for
// the test): a window that no longer paints keeps showing what it showed before.
QImage OnScreen(QWidget *AWindow)
{
    QScreen *screen = AWindow->screen();
    if (!screen)
        return QImage();
    return screen->grabWindow(AWindow->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The line of the report at close that names the task with the photo AName.
QString LineOf(const QString &AReport, const QString &AName)
{
    for (const QString &line : AReport.split(QLatin1Char('\n')))
        if (line.contains(AName))
            return line;
    return QString();
}

// A pixel drawn as text or a line: clearly darker than any background of the window.
bool Ink(const QImage &APicture, int x, int y)
{
    return qGray(APicture.pixel(x, y)) < 110;
}

// The rows of ARect that hold ink, as runs of rows (one for each line of text): their first and
// last row.
QList<QPair<int, int>> InkRows(const QImage &APicture, const QRect &ARect)
{
    QList<QPair<int, int>> runs;
    for (int y = ARect.top(); y <= ARect.bottom(); ++y) {
        bool inked = false;
        for (int x = ARect.left(); x <= ARect.right() && !inked; ++x)
            inked = Ink(APicture, x, y);
        if (!inked)
            continue;
        if (!runs.isEmpty() && runs.last().second == y - 1)
            runs.last().second = y;
        else
            runs.append({y, y});
    }
    return runs;
}

// The smallest rectangle around the ink of ARect; empty without ink.
QRect InkBounds(const QImage &APicture, const QRect &ARect)
{
    QRect bounds;
    for (int y = ARect.top(); y <= ARect.bottom(); ++y)
        for (int x = ARect.left(); x <= ARect.right(); ++x)
            if (Ink(APicture, x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The close-wait window as the user saw it, with the places of its parts.
struct TCloseWaitLook
{
    QImage Picture;
    QRect Wait, Elapsed, Tasks, EndNow;
};

// The close-wait window's picture as it is now, with the places of its parts.
TCloseWaitLook LookAt(TfrmCloseWait *AWait)
{
    TCloseWaitLook look;
    look.Picture = testscreens::Grab(AWait);
    look.Wait = PlaceIn(AWait, AWait->LblWait());
    look.Elapsed = PlaceIn(AWait, AWait->LblElapsed());
    look.Tasks = PlaceIn(AWait, AWait->LstTasks());
    look.EndNow = PlaceIn(AWait, AWait->BtnEndNow());
    return look;
}

// What the close-wait window must show, checked by its pixels region by region (not against a
// stored picture, so that another font does not fail it): the wait's text in lines of its own
// inside its place, the seconds beneath, each of the ATasks tasks as a line of the list, and the
// button to end now drawn with its caption in its middle.
void ExpectCloseWaitDrawn(const TCloseWaitLook &ALook, int ATasks = 3)
{
    const QImage &p = ALook.Picture;
    ASSERT_FALSE(p.isNull()) << "no picture of the close-wait window";
    const QRect window = p.rect();
    for (const QRect &r : {ALook.Wait, ALook.Elapsed, ALook.Tasks, ALook.EndNow})
        ASSERT_TRUE(window.contains(r)) << "a part lies outside the window";
    // The text says at length what the program waits for: several lines, none cut at the
    // label's foot (its last line ends above the bottom row).
    const QList<QPair<int, int>> waitLines = InkRows(p, ALook.Wait);
    EXPECT_GE(waitLines.size(), 2) << "the wait's text is not drawn in lines";
    if (!waitLines.isEmpty()) {
        EXPECT_LT(waitLines.last().second, ALook.Wait.bottom()) << "the wait's text is cut";
    }
    EXPECT_EQ(InkRows(p, ALook.Elapsed).size(), 1) << "the seconds waited are not drawn";
    // No text runs between the label and the seconds.
    EXPECT_TRUE(InkBounds(p, QRect(ALook.Wait.left(), ALook.Wait.bottom() + 1, ALook.Wait.width(),
                                   ALook.Elapsed.top() - ALook.Wait.bottom() - 1))
                    .isEmpty());
    // The list shows the tasks, one line each, from its left edge on.
    const QRect inside = ALook.Tasks.adjusted(3, 3, -20, -20);
    const QList<QPair<int, int>> taskLines = InkRows(p, inside);
    EXPECT_EQ(taskLines.size(), ATasks) << "the tasks are not listed one a line";
    for (const auto &line : taskLines) {
        const QRect ink = InkBounds(
            p, QRect(inside.left(), line.first, inside.width(), line.second - line.first + 1));
        EXPECT_LT(ink.left() - ALook.Tasks.left(), 12) << "a task's line does not start left";
        EXPECT_GT(ink.width(), inside.width() / 2) << "a task's line is short of its text";
    }
    // The button: a frame that sets it off from the window and its caption in its middle.
    const QRect button = ALook.EndNow;
    const QRgb outside = p.pixel(button.center().x(), button.top() - 4);
    int edge = 0;
    for (int x = button.left() + 4; x < button.right() - 4; ++x)
        if (p.pixel(x, button.top()) != outside || p.pixel(x, button.top() + 1) != outside)
            ++edge;
    EXPECT_GT(edge, button.width() / 2) << "the button has no drawn edge";
    const QRect caption = InkBounds(p, button.adjusted(3, 3, -3, -3));
    ASSERT_FALSE(caption.isEmpty()) << "the button's caption is not drawn";
    EXPECT_LE(std::abs(caption.center().x() - button.center().x()), 4);
    EXPECT_LE(std::abs(caption.center().y() - button.center().y()), 4);
    EXPECT_GT(caption.width(), button.width() / 3) << "the caption is not the whole text";
    EXPECT_EQ(InkRows(p, button.adjusted(3, 3, -3, -3)).size(), 1);
}

class MainStall : public testmain::TMainWindowCatalogue
{
protected:
    void SetUp() override
    {
        testmain::TMainWindowCatalogue::SetUp();
        if (HasFatalFailure())
            return;
        // Short bounds of the connection's own, in the settings' template as a user would set them.
        FLogin = testmain::LoginOf(FSeed.Cat->ConnectionString() +
                                   QStringLiteral(";READ_TIMEOUT=2;CONN_TIMEOUT=2"));
        FOptions.GEN()->SetDBODBC(FLogin.Template);
        TTrace::SetExceptionWindow([this](const QString &text) { FExceptions << text; });
    }
    void TearDown() override
    {
        TTrace::SetExceptionWindow(nullptr);
        testmain::TMainWindowCatalogue::TearDown();
    }

    QStringList FExceptions;

    // The window logged in and prepared by ABefore; the catalogue is deleted; ARead reads as the
    // user does. The user is told once, by the read, that the catalogue is gone.
    void ExpectToldByTheReadThatMissesIt(const char *AName,
                                         const std::function<void(TfrmMain &)> &ABefore,
                                         const std::function<void(TfrmMain &)> &ARead)
    {
        auto main = OpenMain();
        ASSERT_TRUE(LoginOK(*main));
        ASSERT_NO_FATAL_FAILURE(ABefore(*main));
        ASSERT_TRUE(testenv::WaitUntil([&] { return !main->DBTree()->Loading(); }, kTestBoundMs));
        const int tasks = main->Worker()->WorkerDoneCount();
        DeleteCatalogue();

        ASSERT_NO_FATAL_FAILURE(ARead(*main));
        EXPECT_TRUE(testenv::WaitUntil([&] { return !main->Connected(); }, kTestBoundMs))
            << "the window still shows itself connected to a catalogue that is gone";
        EXPECT_TRUE(testwin::HandlesAnEvent(*main));
        EXPECT_EQ(main->Worker()->WorkerDoneCount(), tasks) << "a task told it, not the read";
        EXPECT_EQ(FErrors, QStringList{Error(62)});
        EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(main->StatusText(0), QStringLiteral("Nicht verbunden"));
        EXPECT_FALSE(main->TreeSheetCatalogue()) << "the catalogue tree is still shown";
        EXPECT_EQ(main->QueryDB()->DataList()->Count(), 0) << "the catalogue's list is still shown";
        const TBitmap32 *picture = main->ImgPreview()->DataBitmap();
        EXPECT_TRUE(!picture || picture->Empty()) << "the preview shows an image of the catalogue";
        testscreens::Save(testscreens::Grab(main.get()),
                          QStringLiteral("dlgMain_catalogue_gone_") + QLatin1String(AName));
    }

    // As JOVAdmin deletes a catalogue on MariaDB, from a connection of its own: its database goes.
    void DeleteCatalogue()
    {
        auto admin = FSeed.Cat->Connect();
        admin->Execute(QStringLiteral("DROP DATABASE `%1`").arg(FSeed.Cat->DatabaseName()));
    }

    // Image B with an author and a description, a recording editor on a temporary folder of the
    // test, the window logged in and showing the day, B not shown.
    struct TEditScene
    {
        std::unique_ptr<TfrmMain> Main;
        TJOVDLDataListItemDB *B = nullptr;
        int BId = 0;
        QString EditorOut; // the arguments the editor recorded
    };
    void OpenEditScene(TEditScene &AScene)
    {
        FSeed.Seed->AddAutor("Au", kAutor);
        ASSERT_EQ(FSeed.Seed->Describe("B", "Au", kDescription, TSeededCatalogue::kMueller), 1);
        const QString folder = testenv::TempFolder() + QStringLiteral("stall edit/");
        AScene.EditorOut = RecordingEditor(folder);
        ASSERT_FALSE(AScene.EditorOut.isEmpty());
        FOptions.GEN()->SetPathTemp(folder);
        AScene.Main = OpenMain();
        ASSERT_TRUE(LoginOK(*AScene.Main));
        TJOVDLDataList *list = ShowCatalogueDay(*AScene.Main);
        ASSERT_NE(list, nullptr);
        AScene.BId = (*FSeed.Seed)[QStringLiteral("B")];
        for (int i = 0; i < list->Count() && !AScene.B; ++i)
            if (auto *item = dynamic_cast<TJOVDLDataListItemDB *>(list->Get(i));
                item && item->ID() == AScene.BId)
                AScene.B = item;
        ASSERT_NE(AScene.B, nullptr);
        ASSERT_NE(list->ActiveItem(), AScene.B);
        ASSERT_TRUE(testenv::WaitUntil([&] { return AScene.Main->QueryDB()->DataDB()->ID() > 0; },
                                       kTestBoundMs));
    }
    // The two actions: a title typed on B's thumbnail, the editor for the shown image.
    static void EditTitleAndOpenEditor(TEditScene &AScene, const QString &ATitle)
    {
        TfrmJOVPopupEditTitel *popup = AScene.Main->ThumbMatrix()->Thumbnail()->PopupEditTitel();
        popup->SetDaten(AScene.B);
        popup->edtTitel->SetText(ATitle);
        popup->Ok();
        AScene.Main->Command(QStringLiteral("AcSubImageAktivEdit"))->Execute();
    }
    // After the server answers: B carries ATitle with its author and description, and the editor
    // got the one copy.
    void ExpectTitleStoredAndEditorStarted(TEditScene &AScene, const QString &ATitle)
    {
        EXPECT_TRUE(testenv::WaitUntil(
            [&] { return Stored(AScene.BId).Titel == ATitle && AScene.B->Titel() == ATitle; },
            kTestBoundMs));
        const TStored stored = Stored(AScene.BId);
        EXPECT_EQ(stored.Autor, kAutor);
        EXPECT_EQ(stored.Description, kDescription);
        ASSERT_TRUE(
            testenv::WaitUntil([&] { return AScene.Main->TempFiles().size() == 1; }, kTestBoundMs));
        const QString copy = AScene.Main->TempFiles().first();
        EXPECT_TRUE(QFileInfo::exists(copy));
        EXPECT_EQ(EditorArguments(AScene.EditorOut), (QStringList{QStringLiteral("--edit"), copy}));
    }

    inline static const QString kAutor = QStringLiteral("Anna O'Hara");
    inline static const QString kDescription = QStringLiteral("Am See, 50% Sonne");
};

TEST_P(MainStall, AStoppedServerNeitherFreezesTheWindowNorEndsTheSession)
{
    JOV_REQUIRE_PRIVATE_MARIADB_PID(pid);
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(*main);
    ASSERT_NE(list, nullptr);
    TJOVTreeView *tree = main->DBTree();
    const int month = RowOf(tree, QStringLiteral("05.2024"));
    ASSERT_GE(month, 0);
    const int loginsBefore = FLogins;
    int slow = 0;
    {
        testsrv::TServerPause pause(pid, std::chrono::seconds(kTestBoundMs / 1000));
        // The month's list is asked for, then the tree is reloaded from the top: both wait for
        // the server on their threads.
        ClickRow(tree, month);
        EXPECT_TRUE(Answers(*main)) << "the list request held the window";
        main->Command(QStringLiteral("AcTreeRefresh"))->Execute();
        EXPECT_TRUE(Answers(*main)) << "the tree reload held the window";
        EXPECT_TRUE(tree->Loading());
        EXPECT_EQ(tree->Cursor(), crAppStart) << "no busy cursor while the levels are away";
        EXPECT_TRUE(AnsweringUntil(
            *main, [&] { return !FErrors.isEmpty() && !main->QueryDB()->Reachable(); }, slow))
            << "the user was not told that the catalogue cannot be reached";
        EXPECT_EQ(slow, 0) << slow << " events waited longer than " << kAnswerBoundMs << " ms";
        EXPECT_FALSE(pause.FailSafeFired());
    }
    // Told once, plainly; no exception windows; the status says so, the session stays.
    EXPECT_EQ(FErrors, QStringList{kUnreachable});
    EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(main->StatusText(0), QStringLiteral("Nicht verbunden"));
    EXPECT_TRUE(main->Connected());
    testscreens::Save(testscreens::Grab(main.get()),
                      QStringLiteral("dlgMain_catalogue_unreachable"));

    // The server answers again: the next use of the tree connects anew and opens the levels.
    ASSERT_TRUE(testenv::WaitUntil([&] { return !tree->Loading(); }, kTestBoundMs));
    EXPECT_EQ(tree->Cursor(), crDefault);
    const int row = RowOf(tree, QStringLiteral("Aufnahmedatum"));
    ASSERT_GE(row, 0);
    tree->Expand(row);
    ASSERT_TRUE(testenv::WaitUntil([&] { return !tree->Loading(); }, kTestBoundMs));
    for (const QString &caption : {QStringLiteral("2024"), QStringLiteral("05.2024")}) {
        const int at = RowOf(tree, caption);
        ASSERT_GE(at, 0) << caption.toStdString();
        tree->Expand(at);
        EXPECT_TRUE(testenv::WaitUntil(
            [&] {
                const int row = RowOf(tree, caption);
                return !tree->Loading() && row >= 0 && tree->GetItem(row)->Open;
            },
            kTestBoundMs))
            << caption.toStdString() << " did not open";
    }
    const int day = RowOf(tree, QStringLiteral("17.05.2024"));
    ASSERT_GE(day, 0);
    ClickRow(tree, day);
    EXPECT_TRUE(testenv::WaitUntil([&] { return list->Count() == 3; }, kTestBoundMs));
    EXPECT_EQ(FLogins, loginsBefore) << "a new login was needed";
    EXPECT_TRUE(main->QueryDB()->Reachable());
    EXPECT_EQ(main->StatusText(0).left(QStringLiteral("Verbunden mit").size()),
              QStringLiteral("Verbunden mit"));
    EXPECT_EQ(FErrors, QStringList{kUnreachable});
    EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();
    testscreens::Save(testscreens::Grab(main.get()), QStringLiteral("dlgMain_catalogue_back"));
}

TEST_P(MainStall, AListThatReachesTheReadBoundIsToldThenAndTheNextClickWorks)
{
    JOV_REQUIRE_PRIVATE_MARIADB_PID(pid);
    // The stall outlasts the read bound but not a new connection's bound: the reading is given up
    // and told at the read bound, not tried again on a new connection while the user waits on.
    FLogin = testmain::LoginOf(FSeed.Cat->ConnectionString() +
                               QStringLiteral(";READ_TIMEOUT=2;CONN_TIMEOUT=20"));
    FOptions.GEN()->SetDBODBC(FLogin.Template);
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(*main);
    ASSERT_NE(list, nullptr);
    TJOVTreeView *tree = main->DBTree();
    const int year = RowOf(tree, QStringLiteral("2024"));
    ASSERT_GE(year, 0);
    EXPECT_EQ(main->ThumbMatrix()->Cursor(), crDefault);
    const int loginsBefore = FLogins;
    int slow = 0;
    {
        testsrv::TServerPause pause(pid, std::chrono::seconds(kTestBoundMs / 1000));
        ClickRow(tree, year);
        EXPECT_TRUE(main->QueryDB()->ImageListQueryPending());
        EXPECT_EQ(main->ThumbMatrix()->Cursor(), crAppStart)
            << "no busy sign while the year's list is away";
        // Twice the read bound at most; then the server answers again.
        const auto resume = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        AnsweringUntil(
            *main, [&] { return !FErrors.isEmpty() || std::chrono::steady_clock::now() >= resume; },
            slow);
        EXPECT_FALSE(FErrors.isEmpty()) << "the user was not told at the read bound";
        EXPECT_EQ(slow, 0) << slow << " events waited longer than " << kAnswerBoundMs << " ms";
    }
    ASSERT_TRUE(testenv::WaitUntil([&] { return !main->QueryDB()->ImageListQueryPending(); },
                                   kTestBoundMs));
    EXPECT_EQ(main->ThumbMatrix()->Cursor(), crDefault);
    EXPECT_EQ(FErrors, QStringList{kUnreachable});
    EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();

    // The next click lists its images, without a new login.
    ClickRow(tree, RowOf(tree, QStringLiteral("05.2024")));
    EXPECT_TRUE(testenv::WaitUntil(
        [&] { return !main->QueryDB()->ImageListQueryPending() && list->Count() >= 3; },
        kTestBoundMs))
        << list->Count();
    EXPECT_EQ(FLogins, loginsBefore) << "a new login was needed";
    EXPECT_TRUE(main->QueryDB()->Reachable());
    EXPECT_EQ(FErrors, QStringList{kUnreachable});
}

TEST_P(MainStall, TheAlbumDialogWaitsForItsListsWithoutHoldingTheWindow)
{
    JOV_REQUIRE_PRIVATE_MARIADB_PID(pid);
    const QByteArray stored =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><metadata><name>Geteilt</name><elemente>"
        "<element typ=\"FOCALLENGTH\"><a>35</a><b>50</b></element></elemente></metadata>";
    FSeed.Seed->AddMeta("MetaStored", QStringLiteral("Geteilt"), stored);
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    main->ShowTreeSheet(true);
    TJOVTreeView *tree = main->DBTree();
    ASSERT_TRUE(testenv::WaitUntil([&] { return !tree->Loading(); }, kTestBoundMs));
    int root = -1;
    for (int i = 0; i < tree->Count() && root < 0; ++i)
        if (tree->GetItem(i)->Item->ItemTyp() == tIDBAlbumRoot)
            root = i;
    ASSERT_GE(root, 0);
    ClickRow(tree, root);
    int dialogs = 0;
    // Runs the add command; the dialog, once open, goes to AInside and is cancelled.
    auto addAlbum = [&](const std::function<void(TfrmFotoalbum *)> &AInside) {
        TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
            auto *dlg = dynamic_cast<TfrmFotoalbum *>(r.Window);
            if (!dlg)
                return TDialogs::DefaultAnswer(r.Buttons);
            ++dialogs;
            AInside(dlg);
            return int(mrCancel);
        });
        EXPECT_TRUE(main->Command(QStringLiteral("AcTreeFotoalbumAdd"))->Execute());
        TDialogs::SetPresenter(nullptr);
    };
    const int loginsBefore = FLogins;
    int slow = 0;
    {
        testsrv::TServerPause pause(pid, std::chrono::seconds(kTestBoundMs / 1000));
        addAlbum([&](TfrmFotoalbum *dlg) {
            // The stored names wait for the server on the read thread; typing goes on.
            if (!Answers(*main))
                ++slow;
            QTest::keyClicks(dlg->MetaDataView()->NameBox()->Editor(), QStringLiteral("Geteilt"));
            if (!Answers(*main))
                ++slow;
            EXPECT_TRUE(dlg->MetaDataView()->NameBox()->Items().isEmpty());
            EXPECT_FALSE(dlg->MetaDataView()->Warnung());
        });
        EXPECT_EQ(dialogs, 1);
        EXPECT_TRUE(AnsweringUntil(
            *main, [&] { return !FErrors.isEmpty() && !main->QueryDB()->Reachable(); }, slow))
            << "the user was not told that the catalogue cannot be reached";
        EXPECT_EQ(slow, 0) << slow << " events waited longer than " << kAnswerBoundMs << " ms";
        EXPECT_FALSE(pause.FailSafeFired());
    }
    // Told once, plainly; no exception windows.
    EXPECT_EQ(FErrors, QStringList{kUnreachable});
    EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();

    // The server answers again: the dialog lists the stored names, and naming one loads it and
    // warns that it is shared, without a new login.
    addAlbum([&](TfrmFotoalbum *dlg) {
        TJOVMetaDataView *view = dlg->MetaDataView();
        EXPECT_TRUE(
            testenv::WaitUntil([&] { return !view->NameBox()->Items().isEmpty(); }, kTestBoundMs));
        view->NameBox()->SetText(QString());
        QTest::keyClicks(view->NameBox()->Editor(), QStringLiteral("Geteilt"));
        // The warning waits for the shared count, which comes from the read thread.
        EXPECT_TRUE(testenv::WaitUntil([&] { return view->Warnung(); }, kTestBoundMs));
        EXPECT_TRUE(testenv::WaitUntil([&] { return view->Items().size() == 1u; }, kTestBoundMs));
    });
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(FLogins, loginsBefore) << "a new login was needed";
    EXPECT_TRUE(main->QueryDB()->Reachable());
    EXPECT_EQ(FErrors, QStringList{kUnreachable});
    EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();
}

TEST_P(MainStall, ATitleAndAnEditorCopyWaitForAHangingServerWithoutHoldingTheWindow)
{
    JOV_REQUIRE_PRIVATE_MARIADB_PID(pid);
    // Bounds far beyond the stall: the reads wait for the server and go through.
    FLogin = testmain::LoginOf(FSeed.Cat->ConnectionString() +
                               QStringLiteral(";READ_TIMEOUT=120;CONN_TIMEOUT=120"));
    FOptions.GEN()->SetDBODBC(FLogin.Template);
    TEditScene scene;
    OpenEditScene(scene);
    if (HasFatalFailure())
        return;
    TfrmMain &main = *scene.Main;
    const int before = main.Worker()->WorkerDoneCount();
    {
        testsrv::TServerPause pause(pid, std::chrono::seconds(kTestBoundMs / 1000));
        EditTitleAndOpenEditor(scene, QStringLiteral("Neu am See"));
        int slow = 0;
        for (int i = 0; i < 5; ++i)
            if (!Answers(main))
                ++slow;
        EXPECT_EQ(slow, 0) << slow << " events waited longer than " << kAnswerBoundMs << " ms";
        // The copy's read and the title's task wait for the server; nothing is written before
        // it answers.
        EXPECT_GE(main.QueryDB()->ReadThread()->Pending(), 1);
        EXPECT_EQ(main.Worker()->WorkerDoneCount(), before);
        EXPECT_EQ(main.Worker()->WorkerTodoCount(), 1);
        EXPECT_TRUE(main.TempFiles().isEmpty());
        EXPECT_FALSE(pause.FailSafeFired());
    }
    ExpectTitleStoredAndEditorStarted(scene, QStringLiteral("Neu am See"));
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();
}

TEST_P(MainStall, ATitleAndAnEditorCopyPastTheReadBoundAreToldOnceAndWorkAfterwards)
{
    JOV_REQUIRE_PRIVATE_MARIADB_PID(pid);
    TEditScene scene;
    OpenEditScene(scene);
    if (HasFatalFailure())
        return;
    TfrmMain &main = *scene.Main;
    const int loginsBefore = FLogins;
    {
        testsrv::TServerPause pause(pid, std::chrono::seconds(kTestBoundMs / 1000));
        EditTitleAndOpenEditor(scene, QStringLiteral("nie gespeichert"));
        int slow = 0;
        EXPECT_TRUE(AnsweringUntil(
            main,
            [&] {
                return !FErrors.isEmpty() && !main.QueryDB()->Reachable() &&
                       main.QueryDB()->ReadThread()->Pending() == 0 &&
                       main.Worker()->WorkerTodoCount() == 0;
            },
            slow))
            << "the reads did not end or the user was not told";
        EXPECT_EQ(slow, 0) << slow << " events waited longer than " << kAnswerBoundMs << " ms";
        EXPECT_FALSE(pause.FailSafeFired());
    }
    EXPECT_TRUE(testwin::HandlesAnEvent(main));
    // Told once, plainly; nothing stored, no copy, no editor.
    EXPECT_EQ(FErrors, QStringList{kUnreachable});
    EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Stored(scene.BId).Titel, TSeededCatalogue::kMueller);
    EXPECT_TRUE(main.TempFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(scene.EditorOut));

    // The server answers again: the same two actions work without a new login.
    EditTitleAndOpenEditor(scene, QStringLiteral("gespeichert"));
    ExpectTitleStoredAndEditorStarted(scene, QStringLiteral("gespeichert"));
    EXPECT_EQ(FLogins, loginsBefore) << "a new login was needed";
    EXPECT_TRUE(main.QueryDB()->Reachable());
    EXPECT_EQ(FErrors, QStringList{kUnreachable});
    EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();
}

// The window is closed while the server is stopped, one task waiting for it and two queued: the
// question about the open tasks comes first; then, at once, a window says that the program waits
// for the server, names the running task and the tasks that will not run, counts the seconds
// (it repaints) and offers to end now. Ending now, or the read bound, ends the wait; the user is
// told which tasks were not done. What the server acknowledged before stays stored.
TEST_P(MainStall, ClosingWhileTheServerIsStoppedShowsTheWaitAndNamesTheTasksNotDone)
{
    JOV_REQUIRE_PRIVATE_MARIADB_PID(pid);
    // A read bound that leaves the user time to end the wait first.
    FLogin = testmain::LoginOf(FSeed.Cat->ConnectionString() +
                               QStringLiteral(";READ_TIMEOUT=6;CONN_TIMEOUT=2"));
    FOptions.GEN()->SetDBODBC(FLogin.Template);
    for (const bool endNow : {true, false}) {
        SCOPED_TRACE(endNow ? "end now" : "read bound");
        const QString tag = endNow ? QStringLiteral("jetzt") : QStringLiteral("grenze");
        auto main = OpenMain();
        ASSERT_TRUE(LoginOK(*main));
        TApplication::SetMainForm(main.get());
        TJOVDLWorker *worker = main->Worker();
        ASSERT_TRUE(
            testenv::WaitUntil([&] { return worker->WorkerTodoCount() == 0; }, kTestBoundMs));
        auto album = [](const QString &AName) {
            auto task = std::make_unique<TJOVDLWorkerTaskDBAlbumAdd>();
            task->SetName(AName);
            return task;
        };
        const int done = worker->WorkerDoneCount();
        worker->AddTask(album(QStringLiteral("vorher-") + tag));
        ASSERT_TRUE(testenv::WaitUntil([&] { return worker->WorkerDoneCount() == done + 1; },
                                       kTestBoundMs));
        ASSERT_EQ(worker->GetTaskDone(done)->Return(), 0);

        QStringList questions;
        QStringList messages;
        QStringList listed;
        QString waitText;
        QString elapsedText;
        bool finishedWhenShown = true;
        bool shown = false;
        TCloseWaitLook look;
        TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &show) {
            if (r.Kind == QLatin1String("TfrmCloseWait")) {
                auto *wait = dynamic_cast<TfrmCloseWait *>(r.Window);
                if (!wait)
                    return int(mrCancel);
                shown = true;
                finishedWhenShown = worker->ShutdownWaitDone();
                listed = wait->LstTasks()->Items();
                // Looked at once it has waited for more than a second: the count goes on.
                QTimer::singleShot(1500, wait, [&, wait] {
                    waitText = wait->LblWait()->Caption();
                    elapsedText = wait->LblElapsed()->Caption();
                    look = LookAt(wait);
                    testscreens::Save(look.Picture, QStringLiteral("dlgCloseWait_server_stopped"));
                    if (endNow)
                        wait->BtnEndNow()->Click();
                });
                testenv::ExpectModalWindow();
                return show();
            }
            if (r.Type == TMsgDlgType::mtConfirmation) {
                questions << r.Text;
                return int(mrYes);
            }
            messages << r.Text;
            return TDialogs::DefaultAnswer(r.Buttons);
        });
        {
            testsrv::TServerPause pause(pid, std::chrono::seconds(kTestBoundMs / 1000));
            for (int i = 1; i <= 3; ++i)
                worker->AddTask(album(QStringLiteral("wartet-%1-%2").arg(tag).arg(i)));
            ASSERT_TRUE(
                testenv::WaitUntil([&] { return worker->ServerWaitMs() > 0; }, kTestBoundMs));
            main->Command(QStringLiteral("AcPrgClose"))->Execute();
            EXPECT_FALSE(pause.FailSafeFired());
        }
        EXPECT_EQ(questions.size(), 1);
        ASSERT_TRUE(shown) << "no window said what the program waits for";
        EXPECT_FALSE(finishedWhenShown);
        ASSERT_EQ(listed.size(), 3);
        EXPECT_TRUE(listed[0].startsWith(QStringLiteral("Läuft: "))) << listed[0].toStdString();
        EXPECT_TRUE(listed[0].contains(QStringLiteral("wartet-%1-1").arg(tag)))
            << listed[0].toStdString();
        EXPECT_TRUE(listed[2].contains(QStringLiteral("wartet-%1-3").arg(tag)))
            << listed[2].toStdString();
        EXPECT_TRUE(waitText.contains(QStringLiteral("Datenbankserver"))) << waitText.toStdString();
        EXPECT_NE(elapsedText, QStringLiteral("Gewartet: 0 s")) << "the window did not repaint";
        ExpectCloseWaitDrawn(look);
        ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
        for (int i = 1; i <= 3; ++i)
            EXPECT_TRUE(messages[0].contains(QStringLiteral("wartet-%1-%2").arg(tag).arg(i)))
                << messages[0].toStdString();
        EXPECT_FALSE(main->isVisible());
        EXPECT_TRUE(TApplication::Terminated());
        EXPECT_EQ(TApplication::Run(), 0);
        TApplication::SetMainForm(nullptr);
        main.reset();
        TDialogs::SetPresenter(nullptr);
        // The server answers again: what it acknowledged is there, nothing of the given-up tasks.
        auto count = [&](const QString &APattern) {
            int n = -1;
            FSeed.Con.SelectOneValue(n,
                                     QStringLiteral("SELECT COUNT(*) AS N FROM JOV_ALBUM WHERE "
                                                    "CAPTION LIKE '%1'")
                                         .arg(APattern),
                                     QStringLiteral("N"));
            return n;
        };
        EXPECT_EQ(count(QStringLiteral("vorher-") + tag), 1);
        EXPECT_EQ(count(QStringLiteral("wartet-") + tag + QStringLiteral("%")), 0);
    }
}

// The window is closed while the server is stopped exactly at an import's commit, an album task
// queued behind it. The commit's answer is lost and the server stays stopped: the close ends
// within the connection's read bound, and every text of the close-wait window is true: each
// "ends at the latest in N s" it shows is kept, and once the commit's answer is lost it says that
// the program tries to learn whether the task was stored. At the end the photo is named under a
// heading of its own (not known whether stored), the album as not done; once the server goes on,
// the photo is stored.
TEST_P(MainStall, ClosingWhileTheServerStopsAtACommitKeepsEveryTextTrueAndTellsThePhotoApart)
{
    JOV_REQUIRE_PRIVATE_MARIADB_PID(pid);
    FLogin = testmain::LoginOf(FSeed.Cat->ConnectionString() + QStringLiteral(";READ_TIMEOUT=4"));
    FOptions.GEN()->SetDBODBC(FLogin.Template);
    const QString name = QStringLiteral("commit-close.jpg");
    const QString file = testenv::TempFolder() + name;
    ASSERT_TRUE(testpictures::WriteOwnPhoto(file));
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TApplication::SetMainForm(main.get());
    TJOVDLWorker *worker = main->Worker();
    ASSERT_TRUE(testenv::WaitUntil([&] { return worker->WorkerTodoCount() == 0; }, kTestBoundMs));
    auto *exec = dynamic_cast<TJOVDLWorkerThreadDB *>(worker->WorkerThread()->DBExecutor());
    ASSERT_NE(exec, nullptr);
    std::atomic<bool> stopped{false};
    std::unique_ptr<testsrv::TServerPause> held;
    exec->OnImportStep = [&](const QString &AStep) {
        if (AStep == QLatin1String("Commit") && !stopped.load()) {
            held = std::make_unique<testsrv::TServerPause>(pid, std::chrono::seconds(120));
            stopped.store(true);
        }
    };

    // What the window said, and when: its wait's text every 200 ms.
    struct TSaid
    {
        qint64 AtMs;
        QString Text;
    };
    std::vector<TSaid> said;
    QElapsedTimer clock;
    qint64 closedAtMs = -1;
    QStringList messages;
    TCloseWaitLook look;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &show) {
        if (r.Kind == QLatin1String("TfrmCloseWait")) {
            auto *wait = dynamic_cast<TfrmCloseWait *>(r.Window);
            if (!wait)
                return int(mrCancel);
            auto *sample = new QTimer(wait);
            QObject::connect(sample, &QTimer::timeout, wait, [&, wait] {
                said.push_back({clock.elapsed(), wait->LblWait()->Caption()});
                if (look.Picture.isNull() && worker->WaitingForServer() &&
                    !worker->WaitingBeforeTask()) {
                    look = LookAt(wait);
                    testscreens::Save(look.Picture, QStringLiteral("dlgCloseWait_commit_lost"));
                }
            });
            sample->start(200);
            testenv::ExpectModalWindow();
            const int answer = show();
            closedAtMs = clock.elapsed();
            return answer;
        }
        if (r.Type == TMsgDlgType::mtConfirmation)
            return int(mrYes);
        messages << r.Text;
        return TDialogs::DefaultAnswer(r.Buttons);
    });
    auto import = std::make_unique<TJOVDLWorkerTaskDBAddImage>();
    import->SetFileName(file);
    worker->AddTask(std::move(import));
    auto album = std::make_unique<TJOVDLWorkerTaskDBAlbumAdd>();
    album->SetName(QStringLiteral("danach-commit"));
    worker->AddTask(std::move(album));
    ASSERT_TRUE(testenv::WaitUntil([&] { return stopped.load(); }, kTestBoundMs));
    clock.start();
    main->Command(QStringLiteral("AcPrgClose"))->Execute();
    const double took = clock.elapsed() / 1000.0;
    std::cout << "the close waited " << took << " s (read bound 4 s)" << std::endl;
    EXPECT_FALSE(held->FailSafeFired()) << "the close waited for the server to go on";
    EXPECT_LT(took, 4 + 10.0) << "the close waited far past the read bound";

    ASSERT_FALSE(said.empty()) << "no close-wait window";
    bool toldLook = false;
    const QRegularExpression promise(QStringLiteral("spätestens in (\\d+) s"));
    for (const TSaid &s : said) {
        SCOPED_TRACE(s.Text.toStdString());
        EXPECT_FALSE(s.Text.contains(QStringLiteral("spätestens mit dem Zeitlimit")));
        toldLook = toldLook || s.Text.contains(QStringLiteral("beim Speichern abgerissen"));
        const QRegularExpressionMatch m = promise.match(s.Text);
        // A promise is kept: the window closed within the seconds it named (and a little).
        if (m.hasMatch()) {
            EXPECT_LE(closedAtMs - s.AtMs, m.captured(1).toLongLong() * 1000 + 1500);
        }
    }
    EXPECT_TRUE(toldLook) << "the window did not say that it tries to learn whether it is stored";
    ExpectCloseWaitDrawn(look, 2);
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
    const QString &told = messages[0];
    const qsizetype notKnown = told.indexOf(QStringLiteral("nicht bekannt, ob"));
    const qsizetype notDone = told.indexOf(QStringLiteral("nicht ausgeführt"));
    EXPECT_GE(notKnown, 0) << told.toStdString();
    EXPECT_GT(notDone, notKnown) << told.toStdString();
    const qsizetype photo = told.indexOf(name);
    EXPECT_GT(photo, notKnown) << told.toStdString();
    EXPECT_LT(photo, notDone) << "the photo is named as not done: " << told.toStdString();
    EXPECT_GT(told.indexOf(QStringLiteral("danach-commit")), notDone) << told.toStdString();
    // The bound ended the wait, not the user: the reason says so.
    const QString photoLine = LineOf(told, name);
    EXPECT_TRUE(photoLine.contains(QStringLiteral("nicht wieder erreichbar")))
        << photoLine.toStdString();
    EXPECT_FALSE(photoLine.contains(QStringLiteral("abgebrochen"))) << photoLine.toStdString();
    EXPECT_TRUE(TApplication::Terminated());
    EXPECT_EQ(TApplication::Run(), 0);
    TApplication::SetMainForm(nullptr);
    main.reset();
    TDialogs::SetPresenter(nullptr);
    held.reset(); // the server goes on and carries out the commit it took
    EXPECT_TRUE(testenv::WaitUntil(
        [&] {
            int n = -1;
            FSeed.Con.SelectOneValue(n,
                                     QStringLiteral("SELECT COUNT(*) AS N FROM JOV_IMAGE WHERE "
                                                    "IMAGENAME = '%1'")
                                         .arg(name),
                                     QStringLiteral("N"));
            return n == 1;
        },
        kTestBoundMs))
        << "the photo whose commit the server took is not stored";
}

// The window is closed while the server is stopped exactly at an import's commit, far from the
// connection's read bound, and 1.5 s into the wait the user closes the close-wait window by its
// frame (the close event that the window manager sends for the title bar's close button and for
// Alt+F4; once, or twice in a row). That does what "Jetzt beenden" does: the wait ends at once;
// until the worker has ended, the window stays and shows, painted on the screen, that the running
// task is being ended; the photo is then named under its own heading, its reason saying that the
// wait was ended.
TEST_P(MainStall, ClosingTheWaitWindowByItsFrameEndsTheWaitAsEndingNowDoes)
{
    JOV_REQUIRE_PRIVATE_MARIADB_PID(pid);
    // Only the user's end can end the wait within the test's patience.
    constexpr int kReadBoundS = 30;
    FLogin = testmain::LoginOf(FSeed.Cat->ConnectionString() +
                               QStringLiteral(";READ_TIMEOUT=%1").arg(kReadBoundS));
    FOptions.GEN()->SetDBODBC(FLogin.Template);
    for (const int closes : {1, 2}) {
        SCOPED_TRACE(closes == 1 ? "closed once" : "closed twice");
        const QString name = QStringLiteral("frame-close-%1.jpg").arg(closes);
        const QString file = testenv::TempFolder() + name;
        ASSERT_TRUE(testpictures::WriteOwnPhoto(file));
        std::atomic<bool> stopped{false};
        std::unique_ptr<testsrv::TServerPause> held;
        auto main = OpenMain();
        ASSERT_TRUE(LoginOK(*main));
        TApplication::SetMainForm(main.get());
        TJOVDLWorker *worker = main->Worker();
        ASSERT_TRUE(
            testenv::WaitUntil([&] { return worker->WorkerTodoCount() == 0; }, kTestBoundMs));
        auto *exec = dynamic_cast<TJOVDLWorkerThreadDB *>(worker->WorkerThread()->DBExecutor());
        ASSERT_NE(exec, nullptr);
        exec->OnImportStep = [&](const QString &AStep) {
            if (AStep == QLatin1String("Commit") && !stopped.load()) {
                held = std::make_unique<testsrv::TServerPause>(pid, std::chrono::seconds(120));
                stopped.store(true);
            }
        };

        QElapsedTimer clock;
        qint64 closedAtMs = -1;
        qint64 toldAtMs = -1;
        bool shownAfterClose = false;
        bool endedWhenGone = false;
        QString saidAfterClose;
        QImage before;
        QImage last;
        QImage drawn;
        QRect waitPlace;
        QStringList messages;
        TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &show) {
            if (r.Kind == QLatin1String("TfrmCloseWait")) {
                auto *wait = dynamic_cast<TfrmCloseWait *>(r.Window);
                if (!wait)
                    return int(mrCancel);
                QTimer::singleShot(1500, wait, [&, wait] {
                    before = OnScreen(wait);
                    closedAtMs = clock.elapsed();
                    for (int i = 0; i < closes; ++i)
                        wait->windowHandle()->close();
                    shownAfterClose = wait->isVisible();
                    saidAfterClose = wait->LblWait()->Caption();
                });
                testenv::ExpectModalWindow();
                const int answer = show();
                endedWhenGone = worker->ShutdownWaitDone();
                // What the screen showed last, against what the window has to show now.
                waitPlace = PlaceIn(wait, wait->LblWait());
                last = OnScreen(wait);
                drawn = testscreens::Grab(wait);
                return answer;
            }
            if (r.Type == TMsgDlgType::mtConfirmation)
                return int(mrYes);
            toldAtMs = clock.elapsed();
            messages << r.Text;
            return TDialogs::DefaultAnswer(r.Buttons);
        });
        auto import = std::make_unique<TJOVDLWorkerTaskDBAddImage>();
        import->SetFileName(file);
        worker->AddTask(std::move(import));
        ASSERT_TRUE(testenv::WaitUntil([&] { return stopped.load(); }, kTestBoundMs));
        clock.start();
        main->Command(QStringLiteral("AcPrgClose"))->Execute();
        EXPECT_FALSE(held->FailSafeFired()) << "the close waited for the server to go on";

        ASSERT_GE(closedAtMs, 0) << "the close-wait window was not shown";
        EXPECT_TRUE(shownAfterClose) << "the window went at once, before the wait had ended";
        EXPECT_EQ(saidAfterClose, QStringLiteral("Die laufende Aufgabe wird abgebrochen …"));
        EXPECT_TRUE(endedWhenGone) << "the window went before the wait had ended";
        ASSERT_GE(toldAtMs, 0) << "the user was not told";
        const qint64 endedMs = toldAtMs - closedAtMs;
        std::cout << "closed " << closes << "x by the frame: the wait ended " << endedMs
                  << " ms later (read bound " << kReadBoundS << " s)" << std::endl;
        EXPECT_LT(endedMs, kReadBoundS * 1000 / 3) << "the frame's close did not end the wait";
        // The window painted its new text after the close: the screen shows what the label
        // draws now, and no longer what it showed before.
        ASSERT_FALSE(last.isNull());
        ASSERT_FALSE(before.isNull());
        EXPECT_EQ(last.copy(waitPlace), drawn.copy(waitPlace))
            << "the screen does not show the window's text after the close";
        EXPECT_NE(last.copy(waitPlace), before.copy(waitPlace)) << "the window did not repaint";
        testscreens::Save(last, QStringLiteral("dlgCloseWait_closed_by_frame_%1").arg(closes));

        ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
        const QString &told = messages[0];
        EXPECT_GE(told.indexOf(QStringLiteral("nicht bekannt, ob")), 0) << told.toStdString();
        const QString photoLine = LineOf(told, name);
        EXPECT_TRUE(photoLine.contains(QStringLiteral("wurde abgebrochen")))
            << photoLine.toStdString();
        EXPECT_TRUE(TApplication::Terminated());
        EXPECT_EQ(TApplication::Run(), 0);
        TApplication::SetMainForm(nullptr);
        main.reset();
        TDialogs::SetPresenter(nullptr);
        held.reset(); // the server goes on and carries out the commit it took
        EXPECT_TRUE(testenv::WaitUntil(
            [&] {
                int n = -1;
                FSeed.Con.SelectOneValue(n,
                                         QStringLiteral("SELECT COUNT(*) AS N FROM JOV_IMAGE "
                                                        "WHERE IMAGENAME = '%1'")
                                             .arg(name),
                                         QStringLiteral("N"));
                return n == 1;
            },
            kTestBoundMs))
            << "the photo whose commit the server took is not stored";
    }
}

// The catalogue is deleted (its database dropped) while the window shows it, and stars are
// given: the refused change carries the server's reason into the list of finished tasks, the user
// is told once that the catalogue is no longer there, and the window shows itself not connected.
TEST_P(MainStall, ACatalogueDeletedMeanwhileIsToldOnceAndTheWindowShowsItselfNotConnected)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    ASSERT_NE(ShowCatalogueDay(*main), nullptr);
    ASSERT_TRUE(
        testenv::WaitUntil([&] { return main->QueryDB()->DataDB()->ID() > 0; }, kTestBoundMs));
    DeleteCatalogue();

    const int before = main->Worker()->WorkerDoneCount();
    QTest::keyClick(main.get(), Qt::Key_3, Qt::ControlModifier);
    ASSERT_TRUE(testenv::WaitUntil([&] { return main->Worker()->WorkerDoneCount() > before; },
                                   kTestBoundMs));
    const TJOVDLWorkerTaskDone *done = main->Worker()->GetTaskDone(before);
    EXPECT_NE(done->Return(), 0);
    EXPECT_TRUE(done->Reason().startsWith(
        QStringLiteral("Der Katalog ist nicht mehr vorhanden (seine Tabellen fehlen): ")))
        << done->Reason().toStdString();
    EXPECT_TRUE(done->Reason().contains(QLatin1String("doesn't exist")))
        << done->Reason().toStdString();
    ASSERT_TRUE(testenv::WaitUntil([&] { return !main->Connected(); }, kTestBoundMs));
    // Further edits find no catalogue to write to and say nothing more.
    QTest::keyClick(main.get(), Qt::Key_4, Qt::ControlModifier);
    EXPECT_TRUE(testwin::HandlesAnEvent(*main));
    EXPECT_EQ(FErrors, QStringList{Error(62)});
    EXPECT_EQ(main->StatusText(0), QStringLiteral("Nicht verbunden"));
    testscreens::Save(testscreens::Grab(main.get()), QStringLiteral("dlgMain_catalogue_gone"));
}

// The catalogue is deleted while the window shows it, and the user only looks: a tree level is
// opened, a day is chosen, another image is made active. The read that finds the catalogue's
// tables gone tells it as a refused change does: once, in plain words (no exception window); the
// window shows itself not connected, and no catalogue tree, list or image is left on screen as if
// it were the catalogue's.
TEST_P(MainStall, ACatalogueDeletedMeanwhileIsToldByTheTreeLevelThatMissesIt)
{
    ExpectToldByTheReadThatMissesIt(
        "tree_level", [](TfrmMain &AMain) { AMain.ShowTreeSheet(true); },
        [](TfrmMain &AMain) {
            const int year = RowOf(AMain.DBTree(), QStringLiteral("2024"));
            ASSERT_GE(year, 0);
            AMain.DBTree()->Expand(year);
        });
}

TEST_P(MainStall, ACatalogueDeletedMeanwhileIsToldByTheListThatMissesIt)
{
    ExpectToldByTheReadThatMissesIt(
        "day_list",
        [](TfrmMain &AMain) {
            AMain.ShowTreeSheet(true);
            TJOVTreeView *tree = AMain.DBTree();
            ASSERT_TRUE(testenv::WaitUntil([&] { return !tree->Loading(); }, kTestBoundMs));
            for (const QString &caption : {QStringLiteral("2024"), QStringLiteral("05.2024")}) {
                const int row = RowOf(tree, caption);
                ASSERT_GE(row, 0);
                const int count = tree->Count();
                tree->Expand(row);
                ASSERT_TRUE(
                    testenv::WaitUntil([&] { return tree->Count() > count; }, kTestBoundMs));
            }
        },
        [](TfrmMain &AMain) {
            const int day = RowOf(AMain.DBTree(), QStringLiteral("17.05.2024"));
            ASSERT_GE(day, 0);
            ClickRow(AMain.DBTree(), day);
        });
}

TEST_P(MainStall, ACatalogueDeletedMeanwhileIsToldByTheImageDataThatMissIt)
{
    TJOVDLDataListItem *other = nullptr;
    ExpectToldByTheReadThatMissesIt(
        "image_data",
        [&](TfrmMain &AMain) {
            TJOVDLDataList *list = ShowCatalogueDay(AMain);
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(testenv::WaitUntil([&] { return AMain.QueryDB()->DataDB()->ID() > 0; },
                                           kTestBoundMs));
            const int shownID = AMain.QueryDB()->DataDB()->ID();
            for (int i = 0; i < list->Count() && !other; ++i)
                if (auto *item = dynamic_cast<TJOVDLDataListItemDB *>(list->Get(i));
                    item && item->ID() != shownID)
                    other = item;
            ASSERT_NE(other, nullptr);
        },
        [&](TfrmMain &AMain) { AMain.QueryDB()->DataList()->SetActiveItem(other); });
}

INSTANTIATE_TEST_SUITE_P(Systems, MainStall, testing::Values(testcat::System::MariaDB),
                         [](const auto &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
