/*
 * Runs the web database connection against an HTTP peer and checks both the requests it sends and
 * how it reads the replies. The fixture's tests share one peer, set its replies beforehand and
 * then read its request log; Reset clears both, so it has to come before the replies are set.
 * Parameters and statement travel as one XML document in a form field, and the answer is a word, a
 * number or a document of rows. The round-trip tests start a peer with its own database file, so
 * values are really stored and read back.
 */
#include "cJOVDLOptionen.h"
#include "claIniFile.h"
#include "claZQGeneralDB.h"
#include "claZQGeneralDBException.h"
#include "claZQWebDBConnection.h"
#include "claZQWebDBQuery.h"
#include "testenv.h"
#include "webdbpeer.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRandomGenerator>

#include <atomic>
#include <bit>
#include <cstdlib>
#include <limits>
#include <thread>

namespace {

const QString kHostileTitle = QStringLiteral("O'Brien\\ 50% :AUTOR:");
// The expected request documents begin with this text, followed directly by the escaped statement.
const QByteArray kDocStart = "<?xml version='1.0' standalone='yes'?><request><sql>";

// The peer is static and shared by the suite, while the facade is new for each test. Replies or
// log entries left by one test would reach the next without the Reset in SetUp.
class WebDB : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { FPeer = new TWebDBPeer(); }
    static void TearDownTestSuite()
    {
        delete FPeer;
        FPeer = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(FPeer->Running()) << "python3 peer did not start";
        // The first Reset removes replies set by an earlier test, so that the login is answered
        // normally. The second, after connecting, removes the login from the log, so that tests
        // count only their own requests.
        FPeer->Reset();
        FDB.SetDriver(gdWebDB);
        FDB.Connect(ConnectionString());
        ASSERT_TRUE(FDB.Connected());
        FPeer->Reset();
    }

    // The default user and password hold characters with a meaning in a URL, so each login with
    // them also exercises the encoding.
    static QString ConnectionString(const QString &user = QStringLiteral("ann@example.org"),
                                    const QString &password = QStringLiteral("p&w rd%"))
    {
        return QStringLiteral("Host=") + FPeer->Base() + QStringLiteral(";User=") + user +
               QStringLiteral(";Password=") + password;
    }

    // Gives a null pointer while the facade has no connection, so use it only when connected.
    TZQWebDBConnection *Web() { return dynamic_cast<TZQWebDBConnection *>(FDB.Connection()); }

    // The request document of the one recorded request, with its form field checked.
    QString OnlyRequestDocument(const QString &script)
    {
        // The checks here do not stop the helper, as ASSERT macros cannot be used in a function
        // that returns a value. The early return keeps an empty log from being indexed.
        const QJsonArray log = FPeer->Log();
        EXPECT_EQ(log.size(), 1);
        if (log.isEmpty())
            return QString();
        const QJsonObject request = log[0].toObject();
        EXPECT_EQ(request[QStringLiteral("method")].toString(), QStringLiteral("POST"));
        EXPECT_EQ(request[QStringLiteral("path")].toString(), QStringLiteral("/jov/") + script);
        const QJsonArray fields = request[QStringLiteral("fields")].toArray();
        EXPECT_EQ(fields.size(), 1);
        const QJsonObject field = fields[0].toObject();
        EXPECT_EQ(field[QStringLiteral("name")].toString(), QStringLiteral("data"));
        EXPECT_EQ(field[QStringLiteral("content_type")].toString(),
                  QStringLiteral("text/plain; charset=utf-8"));
        return field[QStringLiteral("data")].toString();
    }

    static TWebDBPeer *FPeer;
    TZQGeneralDB FDB;
};

TWebDBPeer *WebDB::FPeer = nullptr;

TEST_F(WebDB, ConnectAndDisconnectSendEncodedQueriesAndKeepTheSessionCookie)
{
    // The login made by SetUp is no longer in the log, so the test logs out and in again to record
    // a complete session.
    FDB.DisConnect();
    FPeer->Reset();
    FDB.Connect(ConnectionString());
    ASSERT_TRUE(FDB.Connected());
    EXPECT_EQ(Web()->ConnectionHost(), FPeer->Base());
    FDB.DisConnect();
    const QJsonArray log = FPeer->Log();
    ASSERT_EQ(log.size(), 2);
    // The password p&w rd% goes out as p%26w%20rd%25. A bare ampersand would start a new query
    // field and cut the password after the p.
    EXPECT_EQ(log[0][QStringLiteral("method")].toString(), QStringLiteral("GET"));
    EXPECT_EQ(log[0][QStringLiteral("path")].toString(),
              QStringLiteral("/jov/connect.php?email=ann%40example.org&password=p%26w%20rd%25"));
    EXPECT_EQ(log[1][QStringLiteral("path")].toString(), QStringLiteral("/jov/disconnect.php"));
    EXPECT_EQ(log[1][QStringLiteral("cookie")].toString(), QStringLiteral("session=s42"));
}

TEST_F(WebDB, ConnectionStringAndRefusedLogin)
{
    TZQGeneralDB db;
    db.SetDriver(gdWebDB);
    try {
        // The password part is left out. The string is refused before any request, which the empty
        // log below confirms.
        db.Connect(QStringLiteral("Host=") + FPeer->Base() + QStringLiteral(";User=ann"));
        ADD_FAILURE();
    } catch (const EZQGeneralDBException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Ungültiger ConnectionString!"));
    }
    EXPECT_TRUE(FPeer->Log().isEmpty());

    // A braced value keeps its ";"; the key is found without regard to case.
    db.Connect(QStringLiteral("host=") + FPeer->Base() + QStringLiteral(";USER={a;b};Password=x"));
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(FPeer->Log()[0][QStringLiteral("path")].toString(),
              QStringLiteral("/jov/connect.php?email=a%3Bb&password=x"));
    db.DisConnect();
    // A login answered with false is not an exception: Connect returns, and the caller has to ask
    // Connected. An unreachable host, tested below, raises instead.
    FPeer->SetReply(QStringLiteral("connect.php"), "false");
    db.Connect(ConnectionString());
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(db.Connection(), nullptr);

    TZQGeneralDB refused;
    // A separate facade is used, so the failed connect starts from a state without any earlier
    // login.
    refused.SetDriver(gdWebDB);
    EXPECT_THROW(refused.Connect(QStringLiteral("Host=http://127.0.0.1:%1/;User=a;Password=b")
                                     .arg(TWebDBPeer::RefusedPort())),
                 EHttpError);
    EXPECT_FALSE(refused.Connected());
}

// The user and password typed into the settings, filled into the delivered template, reach the
// peer exactly as typed.
TEST_F(WebDB, SettingsValuesReachThePeerAsTyped)
{
    // The template comes from the delivered settings file below JOV_SOURCE_DIR. The check after it
    // stops the test when the variable or the entry is missing, as an empty template would make
    // the cases meaningless.
    const QString templ =
        TIniFile(qEnvironmentVariable("JOV_SOURCE_DIR") + QStringLiteral("/data/odbc.ini"))
            .ReadString(QStringLiteral("WEBDB"), QStringLiteral("jov-web-db"), QString());
    ASSERT_FALSE(templ.isEmpty());
    // The values hold the characters that structure a connection string: semicolons, braces,
    // quotes, outer blanks and whole key=value pairs. A password such as ;User=evil;Password=y
    // must stay one value and not replace the user.
    const struct
    {
        QString User, Password;
    } cases[] = {
        {QStringLiteral("a;\"b"), QStringLiteral("x")},
        {QStringLiteral("}{"), QStringLiteral("{pw}")},
        {QStringLiteral(";PWD=x"), QStringLiteral(";User=evil;Password=y")},
        {QStringLiteral("bob  "), QStringLiteral(" pass word ")},
        {QStringLiteral("\"quoted\""), QStringLiteral("a\"b;c\"")},
        {QStringLiteral("Password=u"), QStringLiteral("User=p")},
        {QStringLiteral("{"), QStringLiteral("}")},
        {QStringLiteral("Jürgen&x=1"), QStringLiteral("pä%20+ß#?")},
        {QString(), QStringLiteral("p")},
        {QStringLiteral("u"), QString()},
    };
    for (const auto &c : cases) {
        TJOVDLOptionen options;
        options.SetDBProtocol(QStringLiteral("jov-web-db"));
        options.SetDBODBC(templ);
        options.SetDBHostName(FPeer->Base());
        options.SetDBUser(c.User);
        options.SetDBPassword(c.Password);
        const QString text = options.FormatODBC();
        SCOPED_TRACE(text.toStdString());
        FPeer->Reset();
        TZQGeneralDB db;
        // The driver is derived from the protocol set in the options, so the test follows the path
        // from settings to connection.
        db.SetDriver(options.DBDriver());
        db.Connect(text);
        // The peer accepts any login with a user and a password.
        EXPECT_EQ(db.Connected(), !c.User.isEmpty() && !c.Password.isEmpty());
        const QJsonArray log = FPeer->Log();
        // Exactly one request is expected even for an empty user or password: the login is sent
        // and the peer refuses it.
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0][QStringLiteral("script")].toString(), QStringLiteral("connect.php"));
        const QJsonObject query = log[0][QStringLiteral("query")].toObject();
        EXPECT_EQ(query[QStringLiteral("email")].toString(), c.User);
        EXPECT_EQ(query[QStringLiteral("password")].toString(), c.Password);
    }
}

// A peer that stops answering holds a disconnect no longer than its short bound, and a statement
// that waits for it ends at once on Abort from another thread; the connection is lost then and its
// disconnect asks the peer nothing. A new connect works after either.
TEST_F(WebDB, APeerThatStopsAnsweringHoldsNeitherADisconnectNorAnAbortedStatement)
{
    struct Case
    {
        const char *Name;
        const char *Script; // the script that answers only after the test's bound
        bool Abort;         // the test aborts the connection, else it disconnects
    };
    const Case cases[] = {
        {"disconnect", "disconnect.php", false},
        {"statement aborted", "open.php", true},
    };
    // The peer is told to answer after four times this bound, which is 120 seconds. A call that
    // ends within 30 seconds therefore cannot have ended because the answer came.
    constexpr int kBoundMs = 30000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        FDB.Connect(ConnectionString());
        ASSERT_TRUE(FDB.Connected());
        FPeer->SetReply(QString::fromLatin1(c.Script), "true", 200, 4 * kBoundMs);
        // The flag is polled while the thread still runs, so it is atomic. The plain bool raised
        // is read only after join, which makes the thread's write visible.
        std::atomic<bool> ended{false};
        bool raised = false;
        // The facade goes to the helper thread and comes back when it has ended.
        std::thread user([&] {
            try {
                if (c.Abort) {
                    // The query is created and destroyed inside the helper thread; the main thread
                    // uses only the peer's log and Abort in the meantime.
                    auto query = FDB.Connection()->CreateQuery();
                    query->SQL().SetText(QStringLiteral("SELECT 1"));
                    query->Open();
                } else {
                    FDB.DisConnect();
                }
            } catch (const EHttpError &) {
                raised = true;
            }
            ended.store(true);
        });
        if (c.Abort) {
            // Abort is called only once the request stands in the peer's log. An earlier call
            // could come before the statement is waiting and would then test something else.
            ASSERT_TRUE(testenv::WaitUntil(
                [&] {
                    for (const auto &entry : FPeer->Log())
                        if (entry[QStringLiteral("script")].toString() == QLatin1String(c.Script))
                            return true;
                    return false;
                },
                kBoundMs));
            FDB.Abort();
        }
        const bool inTime = testenv::WaitUntil([&] { return ended.load(); }, kBoundMs);
        // The thread is joined even when the bound was missed, since a std::thread destroyed
        // unjoined ends the program. The result is judged afterwards.
        user.join();
        EXPECT_TRUE(inTime) << "the peer was waited for";
        // Both ways end with an HTTP error in the calling thread: the disconnect that ran out of
        // time and the statement that was aborted.
        EXPECT_TRUE(raised);
        EXPECT_FALSE(FDB.Connected());
        // Reset clears the delayed reply and the log. The DisConnect that follows must find
        // nothing left to close and send no request.
        FPeer->Reset();
        FDB.DisConnect();
        EXPECT_TRUE(FPeer->Log().isEmpty()) << "a request went to the peer given up";
        // The last connect and disconnect run against normal replies and show that the facade
        // recovered.
        FDB.Connect(ConnectionString());
        EXPECT_TRUE(FDB.Connected());
        FDB.DisConnect();
    }
}

TEST_F(WebDB, MalformedConnectionStringsAreRefusedUnsent)
{
    const QString base = FPeer->Base();
    // These strings lack a password, have a part without an equals sign, or break the brace rules.
    // The last one shows that empty parts between semicolons are passed over and that the missing
    // password is what counts.
    const QString cases[] = {
        QStringLiteral("Host=%1;User=ann").arg(base),
        QStringLiteral("Host=%1;User=a;Password=b;x").arg(base),
        QStringLiteral("Host=%1;User={ann;Password=b").arg(base),  // brace never closed
        QStringLiteral("Host=%1;User={an}n;Password=b").arg(base), // text behind the brace
        QStringLiteral("Host=%1;;User=a;;").arg(base),             // blank parts do not count
    };
    for (const QString &text : cases) {
        TZQGeneralDB db;
        db.SetDriver(gdWebDB);
        try {
            db.Connect(text);
            ADD_FAILURE() << "accepted: " << text.toStdString();
        } catch (const EZQGeneralDBException &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Ungültiger ConnectionString!"));
        }
        EXPECT_FALSE(db.Connected());
    }
    // Checked once after the loop, as one request from any of the strings would show up here.
    EXPECT_TRUE(FPeer->Log().isEmpty());
}

// What XML 1.0 cannot hold (most control characters, U+FFFE, U+FFFF, half a surrogate pair) and
// doubles that are no number never leave the program: the error names the value.
TEST_F(WebDB, UntransferableValuesAreRefusedBeforeSending)
{
    // The first and the NaN case check the full wording, the others only the fragment that names
    // the character or the parameter. A surrogate is refused both as a first half followed by an
    // ordinary letter and as a second half standing alone.
    const struct
    {
        QString Text; // for the parameter T
        double Number;
        QString Message;
    } cases[] = {
        {QStringLiteral("a\x01"
                        "b"),
         0,
         QStringLiteral("Der Wert von :T: enthält das Zeichen U+0001, das nicht zum Webserver "
                        "übertragen werden kann.")},
        {QString(QChar(0)), 0, QStringLiteral("U+0000")},
        {QStringLiteral("\x0B"), 0, QStringLiteral("U+000B")},
        {QStringLiteral("\x0C"), 0, QStringLiteral("U+000C")},
        {QStringLiteral("ok\x1F"), 0, QStringLiteral("U+001F")},
        {QString(QChar(0xFFFE)), 0, QStringLiteral("U+FFFE")},
        {QString(QChar(0xFFFF)), 0, QStringLiteral("U+FFFF")},
        {QString(QChar(0xD83D)) + QStringLiteral("x"), 0, QStringLiteral("U+D83D")},
        {QString(QChar(0xDE00)), 0, QStringLiteral("U+DE00")},
        {QStringLiteral("ok"), std::numeric_limits<double>::quiet_NaN(),
         QStringLiteral("Der Wert von :R: ist keine endliche Zahl und kann nicht zum Webserver "
                        "übertragen werden.")},
        {QStringLiteral("ok"), std::numeric_limits<double>::infinity(), QStringLiteral(":R:")},
        {QStringLiteral("ok"), -std::numeric_limits<double>::infinity(), QStringLiteral(":R:")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Message.toStdString());
        // Each value goes through ExecSQL and Open, as both send a document and both have to check
        // it first.
        for (bool open : {false, true}) {
            auto q = FDB.CreateQuery();
            q->SQL().Add(QStringLiteral("SELECT :T:, :R: FROM T"));
            q->Params().ParamByName(QStringLiteral("T"))->SetString(c.Text);
            q->Params().ParamByName(QStringLiteral("R"))->SetDouble(c.Number);
            try {
                if (open)
                    q->Open();
                else
                    q->ExecSQL();
                ADD_FAILURE() << "sent";
            } catch (const EZQGeneralDBException &e) {
                EXPECT_TRUE(e.Message().contains(c.Message)) << e.Message().toStdString();
            }
        }
    }
    // The statement text is checked as well as the values; its message names the statement, as no
    // parameter is to blame.
    auto q = FDB.CreateQuery();
    q->SQL().Add(QStringLiteral("SELECT 1 FROM T\x02"));
    try {
        q->ExecSQL();
        ADD_FAILURE() << "sent";
    } catch (const EZQGeneralDBException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Die SQL-Anweisung enthält das Zeichen U+0002, das "
                                              "nicht zum Webserver übertragen werden kann."));
    }
    // The peer got nothing from any of the attempts, so the checks come before the request and not
    // from its reply.
    EXPECT_TRUE(FPeer->Log().isEmpty());
}

TEST_F(WebDB, ExecSQLSendsEscapedLiteralsAndUnpaddedBase64Blobs)
{
    auto q = FDB.CreateQuery();
    // The two lines added here are joined by a line feed, which shows up between them in the
    // expected document.
    q->SQL().Add(QStringLiteral("INSERT INTO JOV_IMAGE (TITEL, NOTE, N, R, A, B)"));
    q->SQL().Add(QStringLiteral("VALUES (:TITEL:, :NOTE:, :N:, :R:, :A:, :B:)"));
    q->Params().ParamByName(QStringLiteral("TITEL"))->SetString(kHostileTitle);
    // Angle brackets and the ampersand are sent as entities. The carriage return goes out as a
    // character reference, because an XML parser turns a raw CR LF into a single LF.
    q->Params().ParamByName(QStringLiteral("NOTE"))->SetString(QStringLiteral("<a> & Grüße\r\n"));
    q->Params().ParamByName(QStringLiteral("N"))->SetInteger(-7);
    q->Params().ParamByName(QStringLiteral("R"))->SetDouble(1.25);
    q->Params().ParamByName(QStringLiteral("A"))->SetBlob("abc");
    // The bytes a, b, 0, d become YWIAZA: YWIA for the first three and ZA for the last, without
    // padding. The zero byte must not end the blob.
    q->Params().ParamByName(QStringLiteral("B"))->SetBlob(QByteArray("ab\0d", 4));
    FPeer->SetReply(QStringLiteral("execsql.php"), "true");
    EXPECT_EQ(q->ExecSQL(), 1);
    // The reply true means success without a new row number, so InsertID is -1.
    EXPECT_EQ(Web()->InsertID(), -1);
    // Blobs are not part of the statement: the text keeps :A and :B, and the bytes follow under
    // params. The backslash is doubled, as this connection writes MySQL literals unless told
    // otherwise. A trans value of -1 stands for no open transaction.
    EXPECT_EQ(
        OnlyRequestDocument(QStringLiteral("execsql.php")),
        QString::fromUtf8(kDocStart) +
            QStringLiteral(
                "INSERT INTO JOV_IMAGE (TITEL, NOTE, N, R, A, B)\n"
                "VALUES ('O''Brien\\\\ 50% :AUTOR:', '&lt;a&gt; &amp; Grüße&#13;\n', -7, 1.25, "
                ":A, :B)</sql><trans>-1</trans><params><A>YWJj</A><B>YWIAZA</B></params>"
                "</request>"));
}

TEST_F(WebDB, ExecSQLReplies)
{
    auto q = FDB.CreateQuery();
    q->SQL().Add(QStringLiteral("INSERT INTO T (A) VALUES (1)"));
    // A number as the reply means success and is the ID of the inserted row.
    FPeer->SetReply(QStringLiteral("execsql.php"), "4711");
    EXPECT_EQ(q->ExecSQL(), 1);
    EXPECT_EQ(Web()->InsertID(), 4711);

    FPeer->SetReply(QStringLiteral("execsql.php"), "invalid");
    EXPECT_THROW(q->ExecSQL(), EZQGeneralDBException);
    // The failed statement clears the 4711 of the one before, so an old ID is not taken for the
    // new row's.
    EXPECT_EQ(Web()->InsertID(), -1);

    // Text that is neither a known word nor a number raises a conversion error, so an error page
    // from the server does not pass as success.
    FPeer->SetReply(QStringLiteral("execsql.php"), "Fatal error");
    EXPECT_THROW(q->ExecSQL(), EConvertError);

    FPeer->SetReply(QStringLiteral("execsql.php"), "not here", 404);
    try {
        q->ExecSQL();
        ADD_FAILURE();
    } catch (const EHttpProtocolError &e) {
        EXPECT_EQ(e.StatusCode(), 404);
    }

    // A query without text returns 0 and sends nothing.
    auto empty = FDB.CreateQuery();
    FPeer->Reset();
    EXPECT_EQ(empty->ExecSQL(), 0);
    EXPECT_TRUE(FPeer->Log().isEmpty());
}

TEST_F(WebDB, TransactionsCarryTheirIdAndInvalidBeginRaises)
{
    FPeer->SetReply(QStringLiteral("begintrans.php"), "17");
    FPeer->SetReply(QStringLiteral("execsql.php"), "true");
    FPeer->SetReply(QStringLiteral("committrans.php"), "true");
    FPeer->SetReply(QStringLiteral("rollbacktrans.php"), "true");
    FDB.BeginTrans();
    EXPECT_EQ(Web()->TransaktionID(), 17);
    FDB.ExecSQL(QStringLiteral("DELETE FROM T"));
    FDB.CommitTrans();
    EXPECT_EQ(Web()->TransaktionID(), -1);
    // Unlike the SQLite connection, which raises here, the web connection accepts a commit with
    // nothing open and stays silent.
    FDB.CommitTrans();   // nothing open: nothing sent
    FDB.RollbackTrans(); // likewise
    FDB.BeginTrans();
    FDB.RollbackTrans();

    const QJsonArray log = FPeer->Log();
    // The five entries are begin, delete, commit, begin and rollback. The two calls with nothing
    // open would have made it seven.
    ASSERT_EQ(log.size(), 5);
    EXPECT_EQ(log[0][QStringLiteral("path")].toString(), QStringLiteral("/jov/begintrans.php"));
    EXPECT_TRUE(log[1][QStringLiteral("fields")][0][QStringLiteral("data")].toString().contains(
        QStringLiteral("<trans>17</trans>")));
    EXPECT_EQ(log[2][QStringLiteral("path")].toString(),
              QStringLiteral("/jov/committrans.php?transid=17"));
    EXPECT_EQ(log[4][QStringLiteral("path")].toString(),
              QStringLiteral("/jov/rollbacktrans.php?transid=17"));

    // A begin needs a number as its answer. The word invalid and any other text raise, and the ID
    // stays -1, so later statements do not claim a transaction.
    for (const QByteArray &reply : {QByteArray("invalid"), QByteArray("busy")}) {
        FPeer->SetReply(QStringLiteral("begintrans.php"), reply);
        EXPECT_THROW(FDB.BeginTrans(), EZQGeneralDBException) << reply.constData();
        EXPECT_EQ(Web()->TransaktionID(), -1);
    }
}

// The answer to a commit or rollback: the protocol's failure words ("invalid", "false"; any case,
// blanks around) and HTTP errors refuse, so the caller never counts the changes as saved (or as
// undone); every other answer, an empty one included, means done, as a server need not say more.
// A dropped connection closes without any answer (Status 0): a commit then cannot tell whether
// the server stored the changes and says so. Every reason is German and names the status.
TEST_F(WebDB, CommitAndRollbackAnswersTellRefusedFromDone)
{
    // No case expects HttpFailed. It stands for a transport error that reached the caller
    // untranslated, which would fail the comparison.
    enum Outcome { Done, Refused, Unanswered, HttpFailed };
    struct Case
    {
        QByteArray Reply;
        int Status;
        Outcome Expected;
    };
    // Blanks are trimmed and case is ignored before the whole answer is compared, so falsehood
    // counts as done. The HTTP status comes first: with status 500 even the answer true is a
    // refusal.
    const Case cases[] = {
        {"true", 200, Done},
        {"", 200, Done},
        {"true\n", 200, Done},
        {" \r\n", 200, Done},
        {"ok", 200, Done},
        {"1", 200, Done},
        {"error: deadlock", 200, Done}, // no failure word of the protocol
        {"falsehood", 200, Done},       // a failure word must be the whole answer
        {"false", 200, Refused},
        {"invalid", 200, Refused},
        {"FALSE", 200, Refused},
        {"Invalid", 200, Refused},
        {" false\r\n", 200, Refused},
        {"\tinvalid\n", 200, Refused},
        {"true", 500, Refused},
        {"", 500, Refused},
        {"not found", 404, Refused},
        {"", 0, Unanswered},
    };
    for (const char *script : {"committrans.php", "rollbacktrans.php"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(script) + " status " + std::to_string(c.Status) + " \"" +
                         c.Reply.toStdString() + "\"");
            FPeer->Reset();
            // Each round opens its own transaction, so the script under test has an ID to send.
            FPeer->SetReply(QStringLiteral("begintrans.php"), "23");
            FPeer->SetReply(QString::fromLatin1(script), c.Reply, c.Status);
            FDB.BeginTrans();
            const bool commit = QByteArray(script) == "committrans.php";
            // Stays Done unless an exception is caught below; success is the absence of one.
            Outcome outcome = Done;
            QString message;
            try {
                if (commit)
                    FDB.CommitTrans();
                else
                    FDB.RollbackTrans();
            } catch (const EZQCommitUnanswered &e) {
                outcome = Unanswered;
                message = e.Message();
            } catch (const EZQGeneralDBException &e) {
                outcome = Refused;
                message = e.Message();
            } catch (const EHttpError &e) {
                outcome = HttpFailed;
                message = e.Message();
            }
            // Only a commit has changes whose fate is open; a rollback that got no answer failed.
            const Outcome expected = c.Expected == Unanswered && !commit ? Refused : c.Expected;
            EXPECT_EQ(outcome, expected) << message.toStdString();
            // When the server refused with a word, the message has to quote it, so the word is
            // looked for without the blanks around it.
            if (outcome == Refused && c.Status == 200)
                EXPECT_TRUE(message.contains(QString::fromLatin1(c.Reply.trimmed())))
                    << message.toStdString();
            if (c.Status >= 400) {
                EXPECT_TRUE(message.endsWith(QStringLiteral("(HTTP-Status %1).").arg(c.Status)))
                    << message.toStdString();
            }
            if (c.Status == 0)
                EXPECT_EQ(message,
                          commit ? QStringLiteral("Die Verbindung zum Server ist beim Speichern "
                                                  "abgerissen. Ob die Änderungen gespeichert "
                                                  "wurden, ist nicht bekannt; bitte im Katalog "
                                                  "nachsehen.")
                                 : QStringLiteral("Die Transaktion konnte nicht zurückgenommen "
                                                  "werden: Die Verbindung zum Server ist "
                                                  "abgerissen."));
            if (c.Status == 500)
                EXPECT_EQ(message,
                          commit ? QStringLiteral("Die Änderungen wurden nicht gespeichert: Der "
                                                  "Server hat beim Speichern mit einem Fehler "
                                                  "geantwortet (HTTP-Status 500).")
                                 : QStringLiteral("Die Transaktion konnte nicht zurückgenommen "
                                                  "werden: Der Server hat mit einem Fehler "
                                                  "geantwortet (HTTP-Status 500)."));
            // The ID is dropped after a failure too, so the next begin of the loop is not blocked
            // by this transaction.
            EXPECT_EQ(Web()->TransaktionID(), -1) << "the transaction is over either way";
            const QJsonArray log = FPeer->Log();
            // The begin is entry 0 and the commit or rollback entry 1, and it carries the ID 23
            // from the begin reply.
            ASSERT_GE(log.size(), 2);
            EXPECT_EQ(log[1][QStringLiteral("path")].toString(), QStringLiteral("/jov/") +
                                                                     QString::fromLatin1(script) +
                                                                     QStringLiteral("?transid=23"));
        }
    }
}

TEST_F(WebDB, OpenReadsTheRowsDocument)
{
    // With a German default locale, reading 3.25 by locale rules would go wrong; the value in the
    // document has a point.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The base64 attribute marks a field to be decoded: AAEC gives the bytes 0, 1 and 2. Empty
    // elements stand for null.
    FPeer->SetReply(
        QStringLiteral("open.php"),
        QStringLiteral("<?xml version='1.0' encoding='utf-8'?><rows>"
                       "<row><id>1</id><caption>Grüße &amp; O'Brien\\</caption><wert>3.25</wert>"
                       "<bild base64=\"1\">AAEC</bild><leer/></row>"
                       "<row><id>2</id><caption>b</caption><wert>-1</wert><bild/><leer/></row>"
                       "</rows>")
            .toUtf8());
    auto q = FDB.CreateQuery();
    q->SQL().Add(QStringLiteral("SELECT * FROM T"));
    q->Open();
    EXPECT_EQ(q->RecordCount(), 2);
    ASSERT_FALSE(q->Eof());
    // Field names are found without regard to case here, unlike with SQLite.
    EXPECT_EQ(q->FieldAsInteger(QStringLiteral("ID")), 1);
    EXPECT_EQ(q->FieldAsString(QStringLiteral("Caption")), QStringLiteral("Grüße & O'Brien\\"));
    EXPECT_DOUBLE_EQ(q->FieldAsFloat(QStringLiteral("WERT")), 3.25);
    EXPECT_EQ(q->FieldAsBytes(QStringLiteral("bild")), QByteArray("\0\1\2", 3));
    EXPECT_EQ(q->FieldAsString(1), QStringLiteral("Grüße & O'Brien\\"));
    EXPECT_TRUE(q->FieldIsNull(QStringLiteral("leer")));
    // A null field gives no stream at all, so callers must check the pointer; read as an integer
    // it gives 0.
    EXPECT_EQ(q->FieldAsStream(QStringLiteral("leer")), nullptr);
    EXPECT_EQ(q->FieldAsInteger(QStringLiteral("leer")), 0);
    EXPECT_TRUE(q->FieldExists(QStringLiteral("LEER")));
    EXPECT_FALSE(q->FieldExists(QStringLiteral("nope")));
    EXPECT_THROW(q->FieldAsString(QStringLiteral("nope")), EZQGeneralDBException);
    // The row has five fields, so index 5 is the first one outside.
    EXPECT_THROW(q->FieldAsString(5), EZQGeneralDBException);
    EXPECT_THROW(q->FieldAsInteger(QStringLiteral("caption")), EZQGeneralDBException);
    q->Next();
    EXPECT_DOUBLE_EQ(q->FieldAsFloat(2), -1.0);
    q->Next();
    EXPECT_TRUE(q->Eof());
    try {
        q->FieldAsString(0);
        ADD_FAILURE();
    } catch (const EZQGeneralDBException &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Positionszeiger steht auf keinen gültigen Datensatz!"));
    }
    QLocale::setDefault(previous);
    // This has to come before the next Open, as the helper accepts exactly one request in the log.
    EXPECT_EQ(
        OnlyRequestDocument(QStringLiteral("open.php")),
        QString::fromUtf8(kDocStart) +
            QStringLiteral("SELECT * FROM T</sql><trans>-1</trans><params></params></request>"));

    // A document that holds no rows element is not an error: the query stands at its end, and the
    // count is -1 rather than 0.
    FPeer->SetReply(QStringLiteral("open.php"), "<error>no</error>");
    q->Open();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->RecordCount(), -1);

    // An "invalid" reply must not leave the previous rows to be read as this statement's.
    FPeer->SetReply(QStringLiteral("open.php"), "<rows><row><id>9</id></row></rows>");
    // Loads a real row first, so that the refused Open after it has something old it could wrongly
    // show.
    q->Open();
    FPeer->SetReply(QStringLiteral("open.php"), "invalid");
    EXPECT_THROW(q->Open(), EZQGeneralDBException);
    EXPECT_TRUE(q->Eof());
    try {
        q->FieldAsInteger(0);
        ADD_FAILURE();
    } catch (const EZQGeneralDBException &e) {
        // After a refused Open the query counts as inactive, which is a different message from
        // standing behind the last row.
        EXPECT_EQ(e.Message(), QStringLiteral("Es ist keine Datenbankanfrage aktiv!"));
    }
}

// Doubles go out in the shortest text that reads back as the same value, with a point whatever
// the locale, and come back bit for bit.
TEST(WebDBRoundTrip, DoublesComeBackBitForBit)
{
    // This peer gets a database file and runs the statements it is sent, so no replies are set in
    // this test.
    TWebDBPeer peer(testenv::TempFolder() + QStringLiteral("doubles.db"));
    ASSERT_TRUE(peer.Running());
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TZQGeneralDB db;
    db.SetDriver(gdWebDB);
    db.Connect(QStringLiteral("Host=%1;User=u;Password=p").arg(peer.Base()));
    ASSERT_TRUE(db.Connected());
    db.ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, R REAL)"));

    using L = std::numeric_limits<double>;
    // The values cover the ends of the range, the smallest normal and denormal numbers, and sums
    // that need 17 digits. Where the text is null only the bits are compared; 42.0 is pinned to
    // show that a whole number goes out without a point.
    const struct
    {
        double Value;
        const char *Text; // the literal, where it is pinned
    } values[] = {
        {1.0 / 3.0, "0.3333333333333333"},
        {2.0 / 3.0, nullptr},
        {L::max(), "1.7976931348623157e+308"},
        {-L::max(), nullptr},
        {L::min(), nullptr},
        {L::denorm_min(), nullptr},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e23, nullptr},
        {9007199254740994.0, nullptr},
        {1e-7, nullptr},
        {39000.123456789012, nullptr},
        {-2.5, "-2.5"},
        {42.0, "42"},
    };
    auto insert = db.CreateQuery();
    insert->SQL().Add(QStringLiteral("INSERT INTO T (R) VALUES (:R:)"));
    auto select = db.CreateQuery();
    select->SQL().Add(QStringLiteral("SELECT R FROM T WHERE ID = :ID:"));
    for (const auto &c : values) {
        const double v = c.Value;
        SCOPED_TRACE(v);
        // Empties the log so that the insert is its first entry. The peer's database is not
        // touched, and the table stays.
        peer.Reset();
        insert->Params().ParamByName(QStringLiteral("R"))->SetDouble(v);
        ASSERT_EQ(insert->ExecSQL(), 1);
        // The ID of the new row leads the select to exactly the value just written.
        const int id = dynamic_cast<TZQWebDBConnection *>(db.Connection())->InsertID();

        // The literal as sent, read by the C library.
        const QString doc =
            peer.Log()[0][QStringLiteral("fields")][0][QStringLiteral("data")].toString();
        // The literal lies between the bracket behind VALUES and the next closing one. The search
        // text has 8 characters, so in "VALUES (0.1)" the literal starts 8 behind the match and
        // its length is 11 - 0 - 8 = 3.
        const int open = int(doc.indexOf(QStringLiteral("VALUES (")));
        const int close = int(doc.indexOf(QLatin1Char(')'), open));
        ASSERT_GT(open, 0);
        const QByteArray literal = doc.mid(open + 8, close - open - 8).toLatin1();
        EXPECT_EQ(std::bit_cast<quint64>(std::strtod(literal.constData(), nullptr)),
                  std::bit_cast<quint64>(v))
            << literal.constData();
        if (c.Text) {
            EXPECT_EQ(literal, QByteArray(c.Text));
        }

        select->Params().ParamByName(QStringLiteral("ID"))->SetInteger(id);
        select->Open();
        ASSERT_FALSE(select->Eof());
        // Compared as bits, so a difference in the last digit fails, and no tolerance hides it.
        EXPECT_EQ(std::bit_cast<quint64>(select->FieldAsFloat(QStringLiteral("R"))),
                  std::bit_cast<quint64>(v));
    }
    QLocale::setDefault(previous);
}

// Against the peer's own database: what is stored comes back exactly as typed.
TEST(WebDBRoundTrip, ValuesAndBlobsComeBackAsTyped)
{
    TWebDBPeer peer(testenv::TempFolder() + QStringLiteral("peer.db"));
    ASSERT_TRUE(peer.Running());
    TZQGeneralDB db;
    db.SetDriver(gdWebDB);
    db.Connect(QStringLiteral("Host=%1;User=u;Password=p").arg(peer.Base()));
    ASSERT_TRUE(db.Connected());
    // With the MySQL dialect the backslash in the first title would be doubled, and SQLite would
    // store both.
    db.Connection()->SetSQLDialect(sdStandard); // the peer's database is an SQLite one
    db.ExecSQL(
        QStringLiteral("CREATE TABLE JOV_IMAGE (ID INTEGER PRIMARY KEY, TITEL TEXT, DATA BLOB)"));

    // Half of the bytes stay zero, and the length is no multiple of three, so the Base64 text ends
    // in an incomplete group.
    QByteArray blob(1024 * 1024 + 1, '\0');
    QRandomGenerator rng(3);
    for (qsizetype i = 0; i < blob.size(); i += 2)
        blob[i] = char(rng.bounded(256));
    // The titles hold line breaks and markup that XML has to carry unchanged, and one equals the
    // blob's own marker.
    const QStringList titles = {kHostileTitle, QStringLiteral("Grüße <&> \"x\"\r\nß"),
                                QStringLiteral(":DATA:")};

    auto insert = db.CreateQuery();
    insert->SQL().Add(
        QStringLiteral("INSERT INTO JOV_IMAGE (TITEL, DATA) VALUES (:TITEL:, :DATA:)"));
    db.BeginTrans();
    for (const QString &t : titles) {
        insert->Params().ParamByName(QStringLiteral("TITEL"))->SetString(t);
        insert->Params().ParamByName(QStringLiteral("DATA"))->SetBlob(blob);
        EXPECT_EQ(insert->ExecSQL(), 1);
    }
    const int lastId = dynamic_cast<TZQWebDBConnection *>(db.Connection())->InsertID();
    db.CommitTrans();
    // The table was empty and SQLite numbers from 1, so the third insert gets ID 3.
    EXPECT_EQ(lastId, 3);

    // Deletes the rows and takes it back. The selects below would find nothing if the rollback had
    // not reached the peer's database.
    db.BeginTrans();
    db.ExecSQL(QStringLiteral("DELETE FROM JOV_IMAGE"));
    db.RollbackTrans();

    auto q = db.CreateQuery();
    q->SQL().Add(QStringLiteral("SELECT TITEL, DATA FROM JOV_IMAGE WHERE TITEL = :T:"));
    for (const QString &t : titles) {
        q->Params().ParamByName(QStringLiteral("T"))->SetString(t);
        q->Open();
        ASSERT_FALSE(q->Eof()) << t.toStdString();
        EXPECT_EQ(q->FieldAsString(QStringLiteral("TITEL")), t);
        EXPECT_TRUE(q->FieldAsBytes(QStringLiteral("DATA")) == blob);
        q->Next();
        EXPECT_TRUE(q->Eof());
    }
}

// Texts of blanks only come back as stored. The protocol writes a null and an empty text the
// same way (an empty element), so both read as null; that is the protocol's limit.
TEST(WebDBRoundTrip, BlankTextsStayAndOnlyEmptyReadsAsNull)
{
    TWebDBPeer peer(testenv::TempFolder() + QStringLiteral("blank.db"));
    ASSERT_TRUE(peer.Running());
    TZQGeneralDB db;
    db.SetDriver(gdWebDB);
    db.Connect(QStringLiteral("Host=%1;User=u;Password=p").arg(peer.Base()));
    ASSERT_TRUE(db.Connected());
    // The peer stores into SQLite, so statements are built with standard literals, as in the test
    // above.
    db.Connection()->SetSQLDialect(sdStandard);
    db.ExecSQL(QStringLiteral("CREATE TABLE T (N INTEGER PRIMARY KEY, V TEXT)"));
    struct TCase
    {
        const char *stored; // SQL literal
        QString text;
        bool null;
    };
    // The char calls let SQLite make the control characters, so the request holds none and only
    // the way back is tested. The carriage return is the hard case, since XML reads a raw one as a
    // line feed.
    const TCase cases[] = {
        {"' '", QStringLiteral(" "), false},
        {"'   '", QStringLiteral("   "), false},
        {"char(9, 10)", QStringLiteral("\t\n"), false},
        {"char(13)", QStringLiteral("\r"), false},
        {"' x '", QStringLiteral(" x "), false},
        {"''", QString(), true},
        {"NULL", QString(), true},
    };
    // The case's index is stored in N, and the select sorts by it, so rows come back in the order
    // of the cases.
    for (size_t i = 0; i < std::size(cases); ++i)
        db.ExecSQL(QStringLiteral("INSERT INTO T (N, V) VALUES (%1, %2)")
                       .arg(i)
                       .arg(QLatin1String(cases[i].stored)));
    auto q = db.CreateQuery();
    q->SQL().Add(QStringLiteral("SELECT N, V FROM T ORDER BY N"));
    q->Open();
    // Cases and rows advance together, one Next for each case; the check after the loop shows that
    // no row is left over.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_FALSE(q->Eof());
        EXPECT_EQ(q->FieldAsString(QStringLiteral("V")), c.text);
        // Null is asked for by name and by index, as both lookups must give the same answer.
        EXPECT_EQ(q->FieldIsNull(QStringLiteral("V")), c.null);
        EXPECT_EQ(q->FieldIsNull(1), c.null);
        q->Next();
    }
    EXPECT_TRUE(q->Eof());
}

} // namespace
