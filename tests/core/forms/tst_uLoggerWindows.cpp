/*
 * Follows a logged error from GlobalTrace to the window it opens. InstallLoggerWindows connects
 * the two, and the tests then report exceptions or errors from a worker or from the main thread.
 * Tests that call OpenRealWindows get the real window, answered at once, and read what it showed
 * from the fixture's fields; the others look only at the requests in testenv::Dialogs(). Reports
 * from a worker need WaitUntil before their result can be checked, while those from the main
 * thread are checked directly after the call.
 */
#include "uLoggerWindows.h"

#include "../../platform/ui/modalanswer.h"
#include "claErrorMemo.h"
#include "claException.h"
#include "claThread.h"
#include "claTrace.h"
#include "dlgError.h"
#include "dlgException.h"
#include "testenv.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

// Searches the whole list, so a negative result means something only if no request of that kind
// was there before.
bool HasRequest(const QString &kind)
{
    const auto &seen = testenv::Dialogs();
    return std::any_of(seen.begin(), seen.end(),
                       [&](const TDialogRequest &r) { return r.Kind == kind; });
}

// Lets the recorder take each request and also opens the real window, which is answered with its
// button; remembers what the window showed and on which thread it opened.
class LoggerWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Silent mode is switched off as well, because with it on no window is requested.
        InstallLoggerWindows();
        GlobalTrace()->SetSilentMode(false);
    }
    void TearDown() override
    {
        // The window hooks are static and would outlive the fixture, so both are taken out again.
        TTrace::SetExceptionWindow(nullptr);
        TTrace::SetErrorWindow(nullptr);
    }

    void OpenRealWindows()
    {
        TDialogs::SetPresenter(
            [this](const TDialogRequest &request, const std::function<int()> &show) {
                requests.push_back(request);
                onMainThread = IsMainThread();
                // Armed before show(), which does not return until the window has been answered.
                modaltest::AnswerNextModal([this](QWidget *window) {
                    if (auto *form = qobject_cast<TfrmException *>(window)) {
                        // Set from the class the cast recognises; a window of neither class leaves
                        // it empty and gets no click.
                        windowClass = "TfrmException";
                        memoText = form->memError->toPlainText();
                        QTest::mouseClick(form->btnOk, Qt::LeftButton);
                    } else if (auto *form = qobject_cast<TfrmError *>(window)) {
                        windowClass = "TfrmError";
                        memoText = form->memError->toPlainText();
                        labelText = form->lblCaption->text();
                        QTest::mouseClick(form->btnOk, Qt::LeftButton);
                    }
                });
                return show();
            });
    }

    std::vector<TDialogRequest> requests;
    bool onMainThread = false;
    // Empty until a window has opened, which makes it the condition to wait for. By then the
    // request is already in the list, as the presenter stores it before calling show().
    QString windowClass;
    QString memoText;
    QString labelText;
};

TEST_F(LoggerWindows, ExceptionOnBackgroundThreadOpensTheWindowOnTheMainThread)
{
    std::thread worker([] {
        try {
            // Caught by reference, so the object keeps its real type and the text can name
            // EConvertError although OnException is given a std::exception.
            throw EConvertError(QStringLiteral("'abc' ist kein gültiger Integerwert"));
        } catch (const std::exception &e) {
            GlobalTrace()->OnException(QStringLiteral("Varnok.bpl"),
                                       QStringLiteral("TJOVDLWorker.Execute"), e);
        }
    });
    // The main thread stands still in join(), so OnException must return without waiting for a
    // window that opens on that thread. The request arrives while WaitUntil runs.
    worker.join();
    ASSERT_TRUE(
        testenv::WaitUntil([] { return HasRequest(QStringLiteral("TfrmException")); }, 5000));
    const TDialogRequest &request = testenv::Dialogs().back();
    EXPECT_EQ(request.Caption, "Schwerer Anwendungsfehler");
    // Put together as module, " - ", place, ": ", exception class, " - ", message.
    EXPECT_EQ(
        request.Text,
        "Varnok.bpl - TJOVDLWorker.Execute: EConvertError - 'abc' ist kein gültiger Integerwert");
}

TEST_F(LoggerWindows, ShownWindowIsTheRealExceptionWindow)
{
    OpenRealWindows();
    std::thread worker([] {
        GlobalTrace()->OnException(QStringLiteral("Quelmi.bpl"),
                                   QStringLiteral("TZQGeneralDB.Open"),
                                   std::runtime_error("Verbindung verloren"));
    });
    worker.join();
    ASSERT_TRUE(testenv::WaitUntil([&] { return !windowClass.isEmpty(); }, 5000));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(windowClass, "TfrmException");
    EXPECT_EQ(memoText, "Quelmi.bpl - TZQGeneralDB.Open: std::runtime_error - Verbindung verloren");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Kind, "TfrmException");
}

TEST_F(LoggerWindows, ExceptionOnMainThreadShowsAtOnce)
{
    OpenRealWindows();
    GlobalTrace()->OnException(QStringLiteral("JOVSystem.exe"),
                               QStringLiteral("TfrmMain.FormCreate"),
                               EInOutError(QStringLiteral("Datei fehlt")));
    // No waiting here: a window that was merely queued would leave windowClass empty at this
    // point.
    EXPECT_EQ(windowClass, "TfrmException");
    EXPECT_EQ(memoText, "JOVSystem.exe - TfrmMain.FormCreate: EInOutError - Datei fehlt");
}

TEST_F(LoggerWindows, OnErrorShowsTheErrorWindowWithTheCallersTexts)
{
    OpenRealWindows();
    GlobalTrace()->OnError(
        QStringLiteral("Die Datenbank ist nicht erreichbar."), QStringLiteral("Verbindung"),
        QStringLiteral("Beim Verbinden ist ein Fehler aufgetreten: "), QStringLiteral("&Ok"));
    // The four arguments land in the memo, the title, the label and the button, in that order.
    EXPECT_EQ(windowClass, "TfrmError");
    EXPECT_EQ(memoText, "Die Datenbank ist nicht erreichbar.");
    EXPECT_EQ(labelText, "Beim Verbinden ist ein Fehler aufgetreten: ");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Kind, "TfrmError");
    EXPECT_EQ(requests[0].Caption, "Verbindung");
}

TEST_F(LoggerWindows, SilentModeShowsNothing)
{
    GlobalTrace()->SetSilentMode(true);
    GlobalTrace()->OnException(QStringLiteral("Quelmi.bpl"), QStringLiteral("TZQExif.Load"),
                               EInOutError(QStringLiteral("kaputt")));
    GlobalTrace()->SetSilentMode(false);
    EXPECT_FALSE(HasRequest(QStringLiteral("TfrmException")));
    // The error is still recorded in silent mode, as class and message joined by ": ", without
    // module and place.
    EXPECT_EQ(GlobalTrace()->GetLastError().Message, "EInOutError: kaputt");
}

} // namespace
