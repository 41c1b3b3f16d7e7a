/*
 * Drives the trace logger through its debug, database and error channels and compares the
 * resulting log lines and dialogs with expected text. The fixture gives a test its own TTrace and
 * paths in a temporary folder; the test opens the channels it needs, makes its calls, closes a
 * channel where the closing line matters, and reads the file back. Dialogs are looked up in the
 * list that testenv keeps. The scope and guard tests at the end work on the shared GlobalTrace
 * instead, so they put its silent mode or open channel back before they finish.
 */
#include "claTrace.h"

#include "claException.h"
#include "manualclock.h"
#include "testenv.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A file that cannot be opened gives the same empty list as an empty file, so callers check the
// number of lines before they index into the result.
QStringList ReadLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    // Text ending in a line break splits into one empty piece too many: "a\nb\n" gives "a", "b"
    // and "". Only that last piece goes; empty lines further up stay and count.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The part of a line after the variable prefix (date, process and thread id).
QString AfterPrefix(const QString &line)
{
    // The search includes the blank before "Modul:", and at + 1 drops it again. A line without
    // this label, such as the opening line of a log, comes back whole.
    const int at = line.indexOf(" Modul: ");
    return at >= 0 ? line.mid(at + 1) : line;
}

class TraceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new logger per test keeps open channels, silent mode and the last exception from
        // leaking into the next one. It is held by pointer so that a test can destroy it early.
        trace = std::make_unique<TTrace>();
        // The paths are only put together here; no channel is open until a test initializes it.
        // The folder and file name are joined without a separator, so the folder has to end in
        // one.
        traceFile = testenv::TempFolder() + "jovtrace.log";
        errorFile = testenv::TempFolder() + "joverror.log";
        dbFile = testenv::TempFolder() + "jovdblog.log";
    }
    std::unique_ptr<TTrace> trace;
    QString traceFile, errorFile, dbFile;
};

} // namespace

TEST_F(TraceTest, ChannelLinesFollowTheLabelRules)
{
    trace->DebugInitialize(traceFile);
    trace->DBLogInitialize(dbFile);
    trace->DebugStartFunction("Varnok.bpl", "TfrmMain.ConnectDB", "-");
    trace->DebugWriteMessage("Varnok.bpl", "TfrmMain.ConnectDB", "verbunden", "p", "0");
    // The text brings its own "Exception: " label, which replaces "Information: " in the line, and
    // the empty parameter and return values drop their labels too.
    trace->DebugWriteMessage("Varnok.bpl", "TfrmMain.ConnectDB", "Exception: (E x)", "", "");
    trace->DebugEndFunction("Varnok.bpl", "TfrmMain.ConnectDB", "0");
    trace->DebugEndFunction("Varnok.bpl", "TfrmMain.ConnectDB",
                            "leer"); // empty stack: nothing at all
    trace->DBLogWriteMessage("Quelmi.bpl", "TZQSQLiteDBQuery.Open", "SELECT 1", "");
    // "Error: " at the start likewise takes the place of the "SQL: " label, while the non-empty
    // last argument adds "Params: ".
    trace->DBLogWriteMessage("Quelmi.bpl", "TZQSQLiteDBQuery.Open", "Error: kaputt", "ID=1");
    trace->DebugFree();
    trace->DBLogFree();

    const QStringList lines = ReadLines(traceFile);
    // Opening line, entry, message, exception, result, duration and closing line make seven. The
    // second DebugEndFunction would have raised the count.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].contains("; Logged: ") && lines[0].contains("; gestartet: ") &&
                lines[0].contains("; User: "));
    EXPECT_TRUE(lines[0].contains(traceFile));
    EXPECT_EQ(AfterPrefix(lines[1]), "Modul: Varnok.bpl Function: TfrmMain.ConnectDB Params: -");
    EXPECT_EQ(AfterPrefix(lines[2]), "Modul: Varnok.bpl Function: TfrmMain.ConnectDB Information: "
                                     "verbunden Params: p Return: 0");
    EXPECT_EQ(AfterPrefix(lines[3]),
              "Modul: Varnok.bpl Function: TfrmMain.ConnectDB Exception: (E x)");
    EXPECT_EQ(AfterPrefix(lines[4]), "Modul: Varnok.bpl Function: TfrmMain.ConnectDB Result(s): 0");
    // The duration has a decimal comma and exactly ten decimals. Its value differs from run to
    // run, so only the form is checked.
    EXPECT_TRUE(
        QRegularExpression("Duration Of Function: \\d+,\\d{10}$").match(lines[5]).hasMatch())
        << lines[5].toStdString();
    EXPECT_TRUE(lines[6].contains("; beendet: "));
    EXPECT_TRUE(
        QRegularExpression(
            "^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d ProcessID: \\d+ ThreadID: \\d+ Modul: ")
            .match(lines[1])
            .hasMatch());

    const QStringList db = ReadLines(dbFile);
    ASSERT_EQ(db.size(), 4);
    EXPECT_EQ(AfterPrefix(db[1]),
              "Modul: Quelmi.bpl Function: TZQSQLiteDBQuery.Open SQL: SELECT 1");
    EXPECT_EQ(AfterPrefix(db[2]),
              "Modul: Quelmi.bpl Function: TZQSQLiteDBQuery.Open Error: kaputt Params: ID=1");
}

TEST_F(TraceTest, ClosedTraceWritesNothingAndOpeningTwiceKeepsTheFile)
{
    trace->DebugStartFunction("M", "F", "p");
    trace->DebugInitialize(traceFile);
    trace->DebugEndFunction("M", "F", "r"); // its entry came before the trace was open: no line
    // The channel is still open here, so the opening line must already be readable in the file
    // before DebugFree.
    const QStringList before = ReadLines(traceFile);
    EXPECT_EQ(before.size(), 1);
    trace->DebugInitialize(traceFile);
    ASSERT_EQ(testenv::Dialogs().size(), 1u);
    EXPECT_EQ(testenv::Dialogs()[0].Text, "Die Debug-Funktion ist bereits aktiv.");
    // The second DebugInitialize must leave the running log alone: neither emptied nor given
    // another opening line.
    EXPECT_EQ(ReadLines(traceFile), before);
}

TEST_F(TraceTest, ChannelThatCannotBeCreatedStaysClosed)
{
    // Nothing can be created under /proc, not even by root, so opening fails whatever rights the
    // test runs with.
    trace->DBLogInitialize("/proc/gibtsnicht/jovdblog.log");
    EXPECT_FALSE(trace->DBLogEnabled());
    ASSERT_EQ(testenv::Dialogs().size(), 1u);
    EXPECT_TRUE(testenv::Dialogs()[0].Text.startsWith(
        "Die DBLog-Funktion konnte nicht gestartet werden,\n\r"));
}

TEST_F(TraceTest, NoPasswordReachesALogFile)
{
    trace->DBLogInitialize(dbFile);
    trace->ErrorInitialize(errorFile);
    trace->SetSilentMode(true);
    // Passwords go in by three ways: the statement, its parameters and, below, an exception text.
    // They end up in two different files, which are searched together.
    trace->DBLogWriteMessage(
        "Quelmi.bpl", "Connect",
        "DRIVER={MySQL ODBC 5.1 Driver};SERVER=h;UID=u;PWD={ge;heim}};DATABASE=d", "Password=abc");
    trace->OnException("Quelmi.bpl", "Connect",
                       Exception("Login fehlgeschlagen: PWD=geheim2;UID=u"));
    trace->DBLogFree();
    const QString all = ReadLines(dbFile).join('\n') + ReadLines(errorFile).join('\n');
    EXPECT_FALSE(all.contains("geheim")) << all.toStdString();
    EXPECT_FALSE(all.contains("abc"));
    // Text outside the password has to survive. This also keeps the two negative checks from
    // passing on empty files.
    EXPECT_TRUE(all.contains("DATABASE=d"));
}

// A password value ends at its closing brace, or without braces at the next ";" or the end of the
// text: blanks belong to the password. Key names count in any case.
TEST_F(TraceTest, PasswordValuesAreMaskedToTheirEnd)
{
    struct TCase
    {
        const char *text;
        const char *logged;
    };
    // In "{ge}}heim}" the doubled brace belongs to the value, which ends at the single one, so
    // ";DATABASE=d" stays. Without braces, blanks before the ";" are masked too, while those
    // around "=" remain. An unclosed brace masks up to the end of the text, and an empty value
    // also becomes "***".
    const TCase cases[] = {
        {"UID=u;PWD=geheim wort;DATABASE=d", "UID=u;PWD=***;DATABASE=d"},
        {"UID=u;PWD={ge heim;wort};DATABASE=d", "UID=u;PWD=***;DATABASE=d"},
        {"UID=u;PWD={ge}}heim};DATABASE=d", "UID=u;PWD=***;DATABASE=d"},
        {"UID=u;PWD=geheim wort", "UID=u;PWD=***"},
        {"uid=u;pwd=geheim wort;server=s", "uid=u;pwd=***;server=s"},
        {"Server=s; Password = mein geheimes wort ; Port=1", "Server=s; Password = ***; Port=1"},
        {"ISC_PASSWORD=a b c", "ISC_PASSWORD=***"},
        {"passwort=x y;PWD={z};pwd=w v", "passwort=***;PWD=***;pwd=***"},
        {"PWD={offen ohne ende", "PWD=***"},
        {"UID=u;PWD=;DATABASE=d", "UID=u;PWD=***;DATABASE=d"},
    };
    trace->DBLogInitialize(dbFile);
    for (const TCase &c : cases)
        trace->DBLogWriteMessage("Quelmi.bpl", "Connect", QString::fromUtf8(c.text), "");
    trace->DBLogFree();
    const QStringList lines = ReadLines(dbFile);
    ASSERT_EQ(lines.size(), int(std::size(cases)) + 2); // opening and closing line
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(AfterPrefix(lines[int(i) + 1]).toStdString(),
                  std::string("Modul: Quelmi.bpl Function: Connect SQL: ") + cases[i].logged)
            << cases[i].text;
}

TEST_F(TraceTest, SilentModeKeepsTheLastExceptionOnce)
{
    trace->SetSilentMode(true);
    trace->ErrorInitialize(errorFile);
    trace->OnException("Varnok.bpl", "TJOVDLWorker.AddTask", EConvertError("falsch"));
    EXPECT_TRUE(testenv::Dialogs().empty());
    const TError first = trace->GetLastError();
    EXPECT_EQ(first.Modul, "Varnok.bpl");
    EXPECT_EQ(first.Funktion, "TJOVDLWorker.AddTask");
    EXPECT_EQ(first.Message, "EConvertError: falsch");
    // Reading the last exception also clears it, so a second call returns an empty record.
    EXPECT_TRUE(trace->GetLastError().Modul.isEmpty());
    const QStringList errors = ReadLines(errorFile);
    // Unlike the other two channels, the error log has no opening line: one exception, one line.
    // The class and message are joined by a blank here, by a colon in the stored record.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(AfterPrefix(errors[0]),
              "Modul: Varnok.bpl Function: TJOVDLWorker.AddTask Exception: (EConvertError falsch)");
}

TEST_F(TraceTest, ExceptionOnTheMainThreadIsShownAtOnceAndFromAThreadWithinAPump)
{
    trace->OnException("JOVSystem.exe", "MAIN", std::runtime_error("direkt"));
    ASSERT_EQ(testenv::Dialogs().size(), 1u);
    EXPECT_EQ(testenv::Dialogs()[0].Kind, "TfrmException");
    EXPECT_EQ(testenv::Dialogs()[0].Text, "JOVSystem.exe - MAIN: std::runtime_error - direkt");

    std::thread worker([&] {
        trace->OnException("Varnok.bpl", "TJOVDLWorkerThread.Execute", Exception("im Thread"));
    });
    // The join comes before anything pumps, so OnException on a worker must return without waiting
    // for the main thread. Otherwise both would wait for each other.
    worker.join();
    ASSERT_TRUE(testenv::WaitUntil([] { return testenv::Dialogs().size() == 2; }));
    EXPECT_EQ(testenv::Dialogs()[1].Text,
              "Varnok.bpl - TJOVDLWorkerThread.Execute: Exception - im Thread");
}

// A report scope takes what its own thread reports, the first message kept, and shows nothing;
// the error log still gets every line; another thread's report and one after the scope are shown
// as ever.
TEST_F(TraceTest, AReportScopeKeepsItsThreadsFirstMessageAndShowsNothing)
{
    trace->ErrorInitialize(errorFile);
    {
        TTraceReportScope outer;
        {
            // The inner scope takes the reports while it lives. The outer one therefore counts
            // only "aussen", reported after the inner scope has ended.
            TTraceReportScope scope;
            trace->OnException("Varnok.bpl", "TJOVDLDB.Connect", Exception("keine Antwort"));
            trace->OnException("Varnok.bpl", "TJOVDLDB.Connect", Exception("danach"));
            trace->OnUnknownException("M", "F");
            EXPECT_EQ(scope.FirstMessage(), "keine Antwort");
            EXPECT_EQ(scope.Count(), 3);
            // This thread has no scope of its own, so its report becomes a dialog although the
            // main thread is inside two.
            std::thread other([&] { trace->OnException("M", "Anderswo", Exception("fremd")); });
            other.join();
            ASSERT_TRUE(testenv::WaitUntil([] { return testenv::Dialogs().size() == 1; }));
            EXPECT_EQ(testenv::Dialogs()[0].Text, "M - Anderswo: Exception - fremd");
        }
        trace->OnException("M", "F", Exception("aussen"));
        EXPECT_EQ(outer.FirstMessage(), "aussen");
        EXPECT_EQ(outer.Count(), 1);
    }
    EXPECT_EQ(testenv::Dialogs().size(), 1u);
    trace->OnException("M", "F", Exception("gezeigt"));
    ASSERT_EQ(testenv::Dialogs().size(), 2u);
    // Three reports in the inner scope, then "fremd", "aussen" and "gezeigt": six lines, whether
    // or not a dialog appeared.
    EXPECT_EQ(ReadLines(errorFile).size(), 6);
}

TEST_F(TraceTest, ShutDownWithAReportPendingEndsWithoutShowingIt)
{
    std::thread worker([&] { trace->OnException("M", "F", Exception("spaet")); });
    // After the join the report has been made but not shown, which is the state the destructor has
    // to cope with.
    worker.join();
    trace.reset(); // nobody pumps: the pending report is dropped, the destructor does not hang
    EXPECT_TRUE(testenv::Dialogs().empty());
}

TEST_F(TraceTest, ConcurrentLoggingKeepsWholeLinesAndOwnTimings)
{
    trace->DebugInitialize(traceFile);
    constexpr int kThreads = 6, kCalls = 200;
    std::vector<std::thread> threads;
    // The thread number is captured by value, since the loop variable moves on while the threads
    // run.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCalls; ++i) {
                trace->DebugStartFunction("Varnok.bpl", "TThread.Run", QString::number(t));
                trace->DebugEndFunction("Varnok.bpl", "TThread.Run", QString::number(t));
            }
        });
    for (auto &t : threads)
        t.join();
    trace->DebugFree();
    // 2 + 6 * 200 * 3 = 3602 lines. An end call that found no entry of its own thread would write
    // nothing and lower the count.
    const QStringList lines = ReadLines(traceFile);
    // header + per call: entry, result, duration + footer
    ASSERT_EQ(lines.size(), 2 + kThreads * kCalls * 3);
    static const QRegularExpression wellFormed(
        "^\\S+ \\S+ ProcessID: \\d+ ThreadID: \\d+ Modul: Varnok.bpl Function: TThread.Run "
        "(Params: \\d|Result\\(s\\): \\d|Duration Of Function: +\\d+,\\d{10})$");
    // The first and last lines have another form and are left out. A line mixed from two threads
    // would fail the pattern, which is anchored at both ends.
    for (int i = 1; i + 1 < lines.size(); ++i)
        ASSERT_TRUE(wellFormed.match(lines[i]).hasMatch()) << lines[i].toStdString();
}

TEST_F(TraceTest, AnErrorLogThatCannotBeOpenedDoesNotStallOtherThreads)
{
    // Three attempts a second apart: the failing message pauses twice, and the lock must be free
    // while it pauses.
    testenv::TManualClock clock;
    // With the clock closed, a pause lasts until Open, so the failing thread can be held in the
    // middle of its retries.
    clock.Close();
    trace->SetErrorLogClock(&clock);
    trace->SetErrorLogRetry(3, 1000);
    trace->ErrorInitialize("/proc/gibtsnicht/joverror.log");
    trace->DebugInitialize(traceFile);
    std::atomic<bool> finished{false};
    std::thread failing([&] {
        trace->ErrorWriteMessage("M", "F", "erste");
        finished = true;
    });
    // The trace line must be written while the other thread is really pausing; written earlier, it
    // would prove nothing about the lock.
    EXPECT_TRUE(clock.WaitForSleeper());
    trace->DebugWriteMessage("M", "F", "geht trotzdem", "", "");
    EXPECT_FALSE(finished.load()) << "the trace line waited for the error log's retries";
    clock.Open();
    failing.join();
    // Three attempts have two gaps between them, hence two pauses of 1000.
    EXPECT_EQ(clock.Pauses(), (std::vector<int>{1000, 1000}));
    // After a lost message the next one tries once only, without pauses.
    trace->ErrorWriteMessage("M", "F", "zweite");
    EXPECT_EQ(clock.Pauses().size(), 2u);
    trace->DebugFree();
    EXPECT_EQ(ReadLines(traceFile).size(), 3);
    // The clock is local to this test, but the logger lives on in the fixture, so the pointer is
    // taken back before the clock is gone.
    trace->SetErrorLogClock(nullptr);
}

TEST(TraceScope, GuardHandsExceptionsToTheLoggerAndGoesOn)
{
    TTrace *trace = GlobalTrace();
    trace->SetSilentMode(true);
    int result = -1;
    {
        TTraceScope scope("Quelmi.bpl", "TZQFoo.Bar", "-");
        const bool ok = scope.Guard([&] {
            result = 1;
            throw EInOutError("Platte voll");
        });
        // The exception ends in Guard, which reports it by returning false. The code after it runs
        // on, and the 1 assigned before the throw is kept.
        EXPECT_FALSE(ok);
        scope.SetResult(QString::number(result));
    }
    EXPECT_EQ(result, 1);
    const TError e = trace->GetLastError();
    EXPECT_EQ(e.Funktion, "TZQFoo.Bar");
    EXPECT_EQ(e.Message, "EInOutError: Platte voll");
    // An int carries neither class name nor message, so a fixed text stands in for both.
    EXPECT_FALSE(TraceGuard("M", "F", [] { throw 42; }));
    EXPECT_EQ(trace->GetLastError().Message, "UnknownException: unbekannte Ausnahme");
    // The global logger outlives this test, and a later one in the same process would otherwise
    // run silent.
    trace->SetSilentMode(false);
}

// A scope takes the cheap road while the trace is closed; the lines it writes once the trace is
// open must be the same as ever, and a scope that began before the trace was opened writes none.
TEST(TraceScope, ScopeLinesAreTheSameWhetherTheTraceWasOpenAtEntryOrNot)
{
    TTrace *trace = GlobalTrace();
    const QString file = testenv::TempFolder() + "scopetrace.log";
    {
        TTraceScope early("Varnok.bpl", "TFoo.Early", "-");
        // This scope begins while the trace is closed and ends while it is open. Its result must
        // still not appear, as there is no entry line to go with it.
        early.SetResult("frueh");
        trace->DebugInitialize(file);
        ASSERT_TRUE(trace->DebugEnabled());
        {
            // The inner block ends this scope before DebugFree, so its result and duration lines
            // still reach the open file.
            TTraceScope scope("Varnok.bpl", "TFoo.Bar", "\"7\"");
            scope.SetResult("1");
        }
    }
    trace->DebugFree();
    { // closed again: nothing more is written
        TTraceScope late("Varnok.bpl", "TFoo.Late", "-");
        late.SetResult("x");
    }
    QStringList lines = ReadLines(file);
    // header, entry, result, duration, footer: a scope without an entry line writes no exit lines
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(AfterPrefix(lines[1]), "Modul: Varnok.bpl Function: TFoo.Bar Params: \"7\"");
    EXPECT_EQ(AfterPrefix(lines[2]), "Modul: Varnok.bpl Function: TFoo.Bar Result(s): 1");
    EXPECT_TRUE(AfterPrefix(lines[3]).startsWith(
        "Modul: Varnok.bpl Function: TFoo.Bar Duration Of Function: "));
    EXPECT_EQ(lines.filter("TFoo.Late").size(), 0);
    EXPECT_EQ(lines.filter("TFoo.Early").size(), 0);
}
