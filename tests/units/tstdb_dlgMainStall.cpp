// The main window against a MariaDB catalogue whose server stops answering (SIGSTOP on the tests'
// private server, resumed whatever way the test ends) while the catalogue tree opens a level and
// the grid loads a day: the window keeps answering all along, the user is told once, plainly,
// that the catalogue cannot be reached (no exception windows) and the status says so; once the
// server answers again, the tree opens its levels and the grid loads without a new login. The album
// dialog, opened while the server hangs, waits for its lists without holding the window.
//
// The connection's own bounds are short here (2 s to read, 2 s to connect), so that the stall
// outlasts them within the test's time.

#include "cJOVDLDataList.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLQueryDB.h"
#include "claDialogs.h"
#include "claJOVMetaDataView.h"
#include "claJOVTreeView.h"
#include "claStdCtrls.h"
#include "claTrace.h"
#include "dlgFotoalbum.h"
#include "dlgMain.h"
#include "mainwin_fixture.h"
#include "mariadb_pause.h"
#include "screens.h"
#include "testenv.h"
#include "window_answers.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using testwin::AnsweringUntil;
using testwin::Answers;
using testwin::kAnswerBoundMs;
using testwin::kTestBoundMs;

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
    EXPECT_EQ(FErrors, QStringList{Error(56)});
    EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(main->StatusText(0), S(195));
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
    EXPECT_EQ(main->StatusText(0).left(S(196).size()), S(196));
    EXPECT_EQ(FErrors, QStringList{Error(56)});
    EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();
    testscreens::Save(testscreens::Grab(main.get()), QStringLiteral("dlgMain_catalogue_back"));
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
    EXPECT_EQ(FErrors, QStringList{Error(56)});
    EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();

    // The server answers again: the dialog lists the stored names, and naming one loads it and
    // warns that it is shared, without a new login.
    addAlbum([&](TfrmFotoalbum *dlg) {
        TJOVMetaDataView *view = dlg->MetaDataView();
        EXPECT_TRUE(
            testenv::WaitUntil([&] { return !view->NameBox()->Items().isEmpty(); }, kTestBoundMs));
        view->NameBox()->SetText(QString());
        QTest::keyClicks(view->NameBox()->Editor(), QStringLiteral("Geteilt"));
        EXPECT_TRUE(view->Warnung());
        EXPECT_TRUE(testenv::WaitUntil([&] { return view->Items().size() == 1u; }, kTestBoundMs));
    });
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(FLogins, loginsBefore) << "a new login was needed";
    EXPECT_TRUE(main->QueryDB()->Reachable());
    EXPECT_EQ(FErrors, QStringList{Error(56)});
    EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Systems, MainStall, testing::Values(testcat::System::MariaDB),
                         [](const auto &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
