// The application object itself is under test here, so this program makes a TApplication in place
// of the support library's QApplication and brings its own main().

#include "claApplication.h"

#include "claDialogs.h"
#include "claException.h"
#include "claForm.h"
#include "claThread.h"
#include "modalanswer.h"
#include "screens.h"
#include "testenv.h"
#include "uFileWrite.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <stdexcept>

namespace {

TApplication *gApp = nullptr;

struct Caught
{
    int count = 0;
    bool standard = false;
    QString className;
    QString message;
};

// Records what reaches the application's handler during one test.
class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gApp->OnException = [this](TApplication *sender, const std::exception *e) {
            EXPECT_EQ(sender, gApp);
            ++caught.count;
            caught.standard = e != nullptr;
            if (e) {
                caught.className = ExceptionClassName(*e);
                caught.message = ExceptionMessage(*e);
            }
        };
    }
    void TearDown() override { gApp->OnException = nullptr; }

    // Runs the posted events; true when the marker posted behind them ran too.
    static bool DrainAndCheckLoopAlive()
    {
        bool alive = false;
        QTimer::singleShot(0, gApp, [&] { alive = true; });
        return testenv::WaitUntil([&] { return alive; }, 2000);
    }

    Caught caught;
};

// A widget whose key handler throws, and which forwards mouse presses to another widget first.
class ThrowingWidget : public QWidget
{
public:
    QWidget *forwardTo = nullptr;
    bool afterForward = false;

protected:
    void keyPressEvent(QKeyEvent *) override
    {
        throw EConvertError(QStringLiteral("'1,2x' ist kein gültiger Wert"));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(forwardTo, &key);
        afterForward = true;
        event->accept();
    }
};

TEST_F(ApplicationTest, ExceptionFromQueuedCallReachesHandlerAndLoopGoesOn)
{
    QTimer::singleShot(0, gApp, [] { throw EInOutError(QStringLiteral("Datei fehlt")); });
    ASSERT_TRUE(DrainAndCheckLoopAlive());
    EXPECT_EQ(caught.count, 1);
    EXPECT_TRUE(caught.standard);
    EXPECT_EQ(caught.className, "EInOutError");
    EXPECT_EQ(caught.message, "Datei fehlt");
}

TEST_F(ApplicationTest, ExceptionFromKeyHandlerAndFromClickedSlot)
{
    ThrowingWidget widget;
    widget.show();
    QTest::keyClick(&widget, Qt::Key_A);
    EXPECT_EQ(caught.count, 1);
    EXPECT_EQ(caught.className, "EConvertError");
    EXPECT_EQ(caught.message, QStringLiteral("'1,2x' ist kein gültiger Wert"));

    QPushButton button(QStringLiteral("Los"));
    QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("kaputt"); });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(caught.count, 2);
    EXPECT_EQ(caught.className, "std::runtime_error");
    EXPECT_EQ(caught.message, "kaputt");
}

TEST_F(ApplicationTest, NestedDeliveryIsCaughtInsideAndOuterHandlerContinues)
{
    ThrowingWidget inner;
    ThrowingWidget outer;
    outer.forwardTo = &inner;
    outer.show();
    QTest::mousePress(&outer, Qt::LeftButton);
    EXPECT_EQ(caught.count, 1);
    EXPECT_TRUE(outer.afterForward) << "the exception left the inner delivery";
}

TEST_F(ApplicationTest, ObjectNotDerivedFromStdExceptionGivesNull)
{
    QTimer::singleShot(0, gApp, [] { throw 42; });
    ASSERT_TRUE(DrainAndCheckLoopAlive());
    EXPECT_EQ(caught.count, 1);
    EXPECT_FALSE(caught.standard);
}

TEST_F(ApplicationTest, NothingLeavesWhenHandlerThrowsOrIsMissing)
{
    int calls = 0;
    gApp->OnException = [&](TApplication *, const std::exception *) {
        ++calls;
        throw std::logic_error("handler fails too");
    };
    QTimer::singleShot(0, gApp, [] { throw std::runtime_error("first"); });
    ASSERT_TRUE(DrainAndCheckLoopAlive());
    EXPECT_EQ(calls, 1);

    gApp->OnException = nullptr;
    QTimer::singleShot(0, gApp, [] { throw std::runtime_error("second"); });
    EXPECT_TRUE(DrainAndCheckLoopAlive());
}

TEST_F(ApplicationTest, DialogSeamShowsRealWindowsAndMessageBox)
{
    // Without a test presenter the seam is as in the programs.
    TDialogs::SetPresenter(nullptr);
    bool shown = false;
    TDialogRequest request;
    request.Kind = QStringLiteral("TfrmSample");
    EXPECT_EQ(TDialogs::ShowModal(request,
                                  [&] {
                                      shown = true;
                                      return int(mrOk);
                                  }),
              mrOk);
    EXPECT_TRUE(shown);

    modaltest::AnswerNextModal([](QWidget *window) {
        ASSERT_TRUE(qobject_cast<QMessageBox *>(window));
        for (QPushButton *button : window->findChildren<QPushButton *>())
            if (button->text() == "Nein")
                QTest::mouseClick(button, Qt::LeftButton);
    });
    EXPECT_FALSE(TDialogs::Confirm(QStringLiteral("Wirklich löschen?")));
}

// Qt's own file dialog as the programs show it (not the desktop's): its labels and buttons are
// German.
TEST_F(ApplicationTest, QtStandardDialogsSpeakGerman)
{
    QFileDialog dialog(nullptr, QStringLiteral("Testplan speichern"), testenv::TempFolder());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("XML-Dateien (*.xml)"));
    dialog.show();
    QApplication::processEvents();
    QStringList texts;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        texts << label->text().remove(QLatin1Char('&'));
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        texts << button->text().remove(QLatin1Char('&'));
    testscreens::Save(&dialog, QStringLiteral("QFileDialog_save"));
    dialog.hide();
    const QString all = texts.join(QLatin1Char('|'));
    for (const char *german :
         {"Speichern", "Abbrechen", "Dateiname:", "Suchen in:", "Dateien des Typs:"})
        EXPECT_TRUE(texts.contains(QLatin1String(german))) << german << " in " << all.toStdString();
    for (const char *english : {"Save", "Cancel", "File name:", "Look in:"})
        EXPECT_FALSE(texts.contains(QLatin1String(english))) << english;
    // The buttons of the message box too.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
}

// ---------------------------------------------------------------- ending the program

// Runs the program's message loop with the step posted into it. A loop that is still running after
// 10 s is ended with code 99, so a program that does not end fails the test instead of hanging it.
int RunWith(const std::function<void()> &step)
{
    QTimer::singleShot(0, gApp, step);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    limit.start(10000);
    return TApplication::Run();
}

// A main form that records its close query and close; the query answers with `allow`.
struct MainFormCase
{
    TForm form;
    QStringList seen;
    bool allow = true;
    std::function<void()> duringQuery;

    MainFormCase()
    {
        form.OnCloseQuery = [this](TObject *, bool &canClose) {
            seen << QStringLiteral("query");
            if (duringQuery)
                duringQuery();
            canClose = allow;
        };
        form.OnClose = [this](TObject *, TCloseAction &) { seen << QStringLiteral("close"); };
        TApplication::SetMainForm(&form);
        form.Show();
    }
    ~MainFormCase() { TApplication::SetMainForm(nullptr); }
};

TEST(EndingTheProgram, EveryWayOfClosingTheMainFormEndsTheMessageLoop)
{
    struct Case
    {
        const char *Name;
        std::function<void(TForm &)> Close;
    } cases[] = {
        {"the close command", [](TForm &f) { f.Close(); }},
        {"the window manager's close button", [](TForm &f) { f.close(); }},
    };
    for (const Case &c : cases) {
        MainFormCase program;
        EXPECT_EQ(RunWith([&] { c.Close(program.form); }), 0) << c.Name;
        EXPECT_EQ(program.seen, (QStringList{"query", "close"})) << c.Name;
        EXPECT_FALSE(program.form.isVisible()) << c.Name;
        EXPECT_FALSE(TApplication::Terminated()) << c.Name << ": the next Run starts afresh";
    }
}

TEST(EndingTheProgram, OtherWindowsAndARefusedCloseLeaveTheProgramRunning)
{
    MainFormCase program;
    program.allow = false;
    TForm other(&program.form);
    other.Show();
    QStringList steps;
    const int result = RunWith([&] {
        other.Close();
        program.form.Close();
        // Both went through the loop's next round: the program still runs.
        QTimer::singleShot(0, gApp, [&] {
            steps << (TApplication::Terminated() ? "ended" : "running");
            EXPECT_FALSE(other.isVisible());
            EXPECT_TRUE(program.form.isVisible());
            program.allow = true;
            program.form.Close();
        });
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(steps, QStringList{"running"});
    EXPECT_EQ(program.seen, (QStringList{"query", "query", "close"}));
}

TEST(EndingTheProgram, AnOpenModalWindowEndsWithTheProgram)
{
    MainFormCase program;
    TDialogs::SetPresenter(
        [](const TDialogRequest &, const std::function<int()> &show) { return show(); });
    int modalResult = -1;
    const int result = RunWith([&] {
        TForm dialog(&program.form);
        QTimer::singleShot(0, gApp, [&] { program.form.Close(); });
        testenv::ExpectModalWindow();
        modalResult = dialog.ShowModal();
    });
    TDialogs::SetPresenter(nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(modalResult, mrCancel) << "the dialog's loop ended as cancelled";
    EXPECT_EQ(program.seen, (QStringList{"query", "close"}));
}

TEST(EndingTheProgram, TerminateBeforeTheLoopEndsItAtOnce)
{
    TApplication::Terminate();
    EXPECT_TRUE(TApplication::Terminated());
    bool ran = false;
    EXPECT_EQ(RunWith([&] { ran = true; }), 0);
    EXPECT_FALSE(ran) << "the loop never ran";
    EXPECT_FALSE(TApplication::Terminated());
    // The step posted above still waits; it must not end a later loop.
    ASSERT_TRUE(testenv::WaitUntil([&] { return ran; }, 2000));
}

TEST(EndingTheProgram, TerminationSignalsCloseTheMainForm)
{
    TApplication::InstallTerminationSignals();
    {
        MainFormCase program;
        EXPECT_EQ(RunWith([] { ::raise(SIGTERM); }), 0);
        EXPECT_EQ(program.seen, (QStringList{"query", "close"}));
    }
    {
        // The close query asks a question (a modal loop); a second signal ends the program
        // without the answer.
        MainFormCase program;
        program.allow = false;
        program.duringQuery = [] {
            QEventLoop question;
            QTimer::singleShot(0, &question, [] { ::raise(SIGINT); });
            question.exec();
        };
        EXPECT_EQ(RunWith([] { ::raise(SIGINT); }), 0);
        EXPECT_EQ(program.seen, QStringList{"query"});
    }
    {
        // A modal window is open (a question nobody answers): the signal ends the program.
        MainFormCase program;
        TDialogs::SetPresenter(
            [](const TDialogRequest &, const std::function<int()> &show) { return show(); });
        int modalResult = -1;
        EXPECT_EQ(RunWith([&] {
                      TForm dialog(&program.form);
                      QTimer::singleShot(0, gApp, [] { ::raise(SIGTERM); });
                      testenv::ExpectModalWindow();
                      modalResult = dialog.ShowModal();
                  }),
                  0);
        TDialogs::SetPresenter(nullptr);
        EXPECT_EQ(modalResult, mrCancel);
        EXPECT_TRUE(program.seen.isEmpty()) << "no close query";
    }
}

// A user's limit on the size of files (ulimit -f) does not end the program: a write past it fails
// like one to a full disk, the old file stays, and the reason names the limit.
TEST(FileSizeLimit, AWritePastItFailsAndKeepsTheOldFile)
{
    const QString file = testenv::TempFolder() + QStringLiteral("Einstellungen.ini");
    ASSERT_TRUE(WriteFileWhole(file, QByteArray("[ALT]\nWERT=1\n")).Ok);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = rlim_t{64} * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const QByteArray big(qsizetype{100} * 1024, 'x');
    const TFileWriteResult replaced = WriteFileWhole(file, big);
    const TFileWriteResult appended = AppendFileWhole(file, big);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    for (const TFileWriteResult &r : {replaced, appended}) {
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Errno, EFBIG);
        EXPECT_TRUE(r.DiskFull()) << "goes the way of a full disk";
        EXPECT_TRUE(r.Reason.contains(QStringLiteral("64 KB"))) << r.Reason.toStdString();
    }
    const QString told = FileNotSavedText(file, QStringLiteral("Die Einstellungen"), replaced);
    EXPECT_TRUE(told.contains(QStringLiteral("64 KB, ulimit -f"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Datenträger ist voll"))) << told.toStdString();
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("[ALT]\nWERT=1\n"));
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    gApp = &app;
    SetMainThread();
    testenv::Install();
    return RUN_ALL_TESTS();
}
