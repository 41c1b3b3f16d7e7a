/*
 * Runs the HTTP client against two local peers and checks what arrives there and what comes back.
 * A scripted peer, shared by the fixture's tests, gets its replies by script name and logs the
 * requests it received, so a test sets a reply, sends and then reads the log in order. A second
 * peer that accepts and never answers holds a request open until it is given up by a cancellation
 * or by Abort. Two further groups need no peer: the decoding of a body by its charset, and the
 * loading of the transfer library at run time.
 */
#include "claCancel.h"
#include "claHttpClient.h"
#include "silent_server.h"
#include "testenv.h"
#include "uCurlLibrary.h"
#include "webdbpeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
// Far below the client's own read limit (120 s): a request that was not cut short fails the wait.
constexpr int kGiveUpBoundMs = 30000;

// The kind of error a request raised: "" for none.
std::string Raised(const std::function<void()> &ARequest)
{
    // EHttpAborted is caught ahead of EHttpError, so a request given up comes back as the bare
    // word "aborted", which the tests compare exactly. Other failures carry the prefix "error: "
    // and the message, and exceptions of other types pass through.
    try {
        ARequest();
    } catch (const EHttpAborted &) {
        return "aborted";
    } catch (const EHttpError &e) {
        return "error: " + e.Message().toStdString();
    }
    return std::string();
}

// One peer serves the whole suite, and Reset before each test gives every test an empty log, which
// the exact log counts below depend on.
class HttpClient : public ::testing::Test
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
        // A fatal failure in SetUp makes gtest skip the test body, so no test talks to a peer that
        // did not start.
        ASSERT_TRUE(FPeer->Running()) << "python3 peer did not start";
        FPeer->Reset();
    }

    static TWebDBPeer *FPeer;
};

// Null outside the suite's run: SetUpTestSuite fills it before the first test and
// TearDownTestSuite clears it after the last.
TWebDBPeer *HttpClient::FPeer = nullptr;

TEST_F(HttpClient, GetAndMultipartPostSendExactlyWhatIsAsked)
{
    THttpClient http;
    // The reply is filed under the script name alone, so it also answers the request that carries
    // the query x=1.
    FPeer->SetReply(QStringLiteral("a.php"), QByteArray("Grüße"));
    EXPECT_EQ(http.Get(FPeer->Base() + QStringLiteral("a.php?x=1")), QStringLiteral("Grüße"));

    // Umlaut, quotes, markup and a CR LF pair are what escaping or line-end conversion would
    // change; the peer must log the same bytes.
    const QByteArray value = QByteArray("<doc>ä & \"q\"\r\n</doc>");
    FPeer->SetReply(QStringLiteral("b.php"), QByteArray("ok"));
    EXPECT_EQ(http.PostForm(FPeer->Base() + QStringLiteral("b.php"), QStringLiteral("data"), value,
                            QStringLiteral("text/plain; charset=utf-8")),
              QStringLiteral("ok"));

    const QJsonArray log = FPeer->Log();
    // Fatal, because the entries 0 and 1 are read next; they stand in the order of the requests.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0][QStringLiteral("method")].toString(), QStringLiteral("GET"));
    EXPECT_EQ(log[0][QStringLiteral("path")].toString(), QStringLiteral("/jov/a.php?x=1"));
    EXPECT_EQ(log[1][QStringLiteral("method")].toString(), QStringLiteral("POST"));
    const QJsonArray fields = log[1][QStringLiteral("fields")].toArray();
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields[0][QStringLiteral("name")].toString(), QStringLiteral("data"));
    EXPECT_EQ(fields[0][QStringLiteral("content_type")].toString(),
              QStringLiteral("text/plain; charset=utf-8"));
    // 8bit means that the bytes travel as they are, without base64 or quoted-printable.
    EXPECT_EQ(fields[0][QStringLiteral("transfer")].toString(), QStringLiteral("8bit"));
    EXPECT_EQ(fields[0][QStringLiteral("data")].toString(), QString::fromUtf8(value));
}

TEST_F(HttpClient, CookiesStayWithTheirClient)
{
    // The number after the status is the delay of the reply, none here, and the last argument is a
    // whole header line.
    FPeer->SetReply(QStringLiteral("login.php"), "true", 200, 0,
                    QStringLiteral("Set-Cookie:sid=abc; Path=/"));
    FPeer->SetReply(QStringLiteral("next.php"), "true");
    THttpClient first;
    THttpClient second;
    first.Get(FPeer->Base() + QStringLiteral("login.php"));
    first.Get(FPeer->Base() + QStringLiteral("next.php"));
    second.Get(FPeer->Base() + QStringLiteral("next.php"));
    // Entry 0 is the login, 1 the first client's next request and 2 the second client's. Only
    // entry 1 may carry the cookie, so cookies belong to a client object and not to the process.
    const QJsonArray log = FPeer->Log();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[1][QStringLiteral("cookie")].toString(), QStringLiteral("sid=abc"));
    EXPECT_EQ(log[2][QStringLiteral("cookie")].toString(), QString());
}

TEST_F(HttpClient, ErrorStatusRedirectRefusalAndTimeoutRaise)
{
    THttpClient http;
    FPeer->SetReply(QStringLiteral("gone.php"), "missing", 404);
    try {
        http.Get(FPeer->Base() + QStringLiteral("gone.php"));
        ADD_FAILURE() << "404 not raised";
    } catch (const EHttpProtocolError &e) {
        // An error status keeps the peer's answer: the exception hands out both the code and the
        // undecoded body.
        EXPECT_EQ(e.StatusCode(), 404);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("404"))) << e.what();
        EXPECT_EQ(e.Body(), QByteArray("missing"));
    }

    FPeer->SetReply(QStringLiteral("moved.php"), "", 302, 0,
                    QStringLiteral("Location:") + FPeer->Base() + QStringLiteral("target.php"));
    EXPECT_THROW(http.Get(FPeer->Base() + QStringLiteral("moved.php")), EHttpProtocolError);
    // The log holds gone.php and moved.php. A followed redirect would have added target.php as a
    // third entry.
    const QJsonArray log = FPeer->Log();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[1][QStringLiteral("script")].toString(), QStringLiteral("moved.php"));

    const QString refused =
        QStringLiteral("http://127.0.0.1:%1/x.php").arg(TWebDBPeer::RefusedPort());
    // Nothing listens on this port, so there is no status to report and the general error type is
    // expected.
    EXPECT_THROW(http.Get(refused), EHttpError);

    // 200 ms against a reply held back for 3000 ms: the limit must strike long before the answer
    // comes. It stays set on this client for the calls that follow.
    http.SetReadTimeout(200);
    FPeer->SetReply(QStringLiteral("slow.php"), "late", 200, 3000);
    EXPECT_THROW(http.Get(FPeer->Base() + QStringLiteral("slow.php")), EHttpError);

    // libcurl can read file URLs by itself, so the client has to refuse the scheme; otherwise a
    // local file would come back as if it were a reply.
    EXPECT_THROW(http.Get(QStringLiteral("file:///etc/passwd")), EHttpError);
}

// A peer that takes the connection and never answers: the request waits until it is given up,
// either by the cancellation of the thread that made it or by Abort from another thread, and then
// ends at once. The client stays given up (a later request raises at once and reaches no peer); a
// new client talks to an answering peer as ever.
TEST_F(HttpClient, ARequestToASilentPeerEndsAtOnceWhenGivenUp)
{
    struct Case
    {
        const char *Name;
        bool ByCancellation; // else Abort
        bool Post;
    };
    const Case cases[] = {
        {"GET, the thread's cancellation", true, false},
        {"POST, the thread's cancellation", true, true},
        {"GET, Abort", false, false},
        {"POST, Abort", false, true},
    };
    testsrv::TSilentServer silent;
    ASSERT_GT(silent.Port(), 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1/jov/connect.php").arg(silent.Port());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        THttpClient http;
        TCancellation cancel;
        // Atomic because the requester thread sets it while this thread polls it. The plain string
        // beside it is read only after the join.
        std::atomic<bool> ended{false};
        std::string raised;
        // The silent server is shared by the four cases and its count goes on rising, so each case
        // waits for a rise over its own starting value and not for a fixed number.
        const int before = silent.Accepted();
        std::thread requester([&] {
            // The scope is opened on the requester thread, because it ties the cancellation to the
            // requests of the thread that holds it. In the Abort cases it is there too but is
            // never cancelled.
            const TCancelScope scope(cancel);
            raised = Raised([&] {
                if (c.Post)
                    http.PostFormBytes(url, QStringLiteral("data"), "<request/>",
                                       QStringLiteral("text/plain; charset=utf-8"));
                else
                    http.GetBytes(url);
            });
            ended.store(true);
        });
        // Giving up before the connection stands would test the refusal of an unsent request
        // instead of the interruption of a waiting one.
        EXPECT_TRUE(testenv::WaitUntil([&] { return silent.Accepted() > before; }, kGiveUpBoundMs));
        EXPECT_FALSE(ended.load());
        const Clock::time_point start = Clock::now();
        if (c.ByCancellation)
            cancel.Cancel();
        else
            http.Abort();
        // Not fatal on purpose of the join below: leaving the function with a joinable std::thread
        // would end the whole process.
        EXPECT_TRUE(testenv::WaitUntil([&] { return ended.load(); }, kGiveUpBoundMs))
            << "the request was not cut short";
        requester.join();
        std::cout << c.Name << ": the request ended "
                  << std::chrono::duration<double>(Clock::now() - start).count()
                  << " s after it was given up" << std::endl;
        EXPECT_EQ(raised, "aborted");
        EXPECT_TRUE(http.Aborted());
        // This thread holds no cancel scope, so the refusal can come only from the state the
        // client itself has kept.
        EXPECT_EQ(Raised([&] { http.GetBytes(FPeer->Base() + QStringLiteral("a.php")); }),
                  "aborted");
        EXPECT_TRUE(FPeer->Log().isEmpty()) << "a client given up reached the peer";
    }
    FPeer->SetReply(QStringLiteral("a.php"), "true");
    THttpClient fresh;
    EXPECT_EQ(fresh.Get(FPeer->Base() + QStringLiteral("a.php")), QStringLiteral("true"));
}

// A cancellation reaches the requests made in its scope only: one given up before the request
// refuses it unsent; once the scope has ended, a cancel leaves the client alone.
TEST_F(HttpClient, ACancellationReachesTheRequestsOfItsScopeOnly)
{
    testsrv::TSilentServer silent;
    ASSERT_GT(silent.Port(), 0);
    FPeer->SetReply(QStringLiteral("a.php"), "true");
    THttpClient http;
    {
        TCancellation cancel;
        {
            const TCancelScope scope(cancel);
            EXPECT_EQ(http.Get(FPeer->Base() + QStringLiteral("a.php")), QStringLiteral("true"));
        }
        // The inner scope has ended by now, so this cancel finds no request or client to act on;
        // the next GET must still succeed.
        cancel.Cancel();
        EXPECT_FALSE(http.Aborted());
        EXPECT_EQ(http.Get(FPeer->Base() + QStringLiteral("a.php")), QStringLiteral("true"));
        // A new scope on a cancellation that is already cancelled: the request inside it must fail
        // before it connects, which the count of 0 at the silent server confirms.
        const TCancelScope scope(cancel);
        EXPECT_EQ(Raised([&] {
                      http.GetBytes(QStringLiteral("http://127.0.0.1:%1/x").arg(silent.Port()));
                  }),
                  "aborted");
    }
    EXPECT_EQ(silent.Accepted(), 0) << "a request of a cancelled thread was sent";
    // The two are the GET inside the first scope and the one after the late cancel.
    EXPECT_EQ(FPeer->Log().size(), 2);
}

TEST(HttpBody, DecodesByTheNamedCharset)
{
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, the e would become part of the escape for the byte DF.
    const QByteArray latin = QByteArray("Gr\xfc\xdf"
                                        "e");
    EXPECT_EQ(THttpClient::DecodeBody(latin, QStringLiteral("text/html; charset=ISO-8859-1")),
              QStringLiteral("Grüße"));
    // Without a charset in the content type the body is read as UTF-8.
    EXPECT_EQ(
        THttpClient::DecodeBody(QStringLiteral("Grüße").toUtf8(), QStringLiteral("text/html")),
        QStringLiteral("Grüße"));
}

// The transfer library is loaded at its first use: a file that is missing or is not that library
// gives a German error that names the file and the reason, not a crash.
TEST(CurlLibrary, LoadsOrSaysWhyNot)
{
    struct Case
    {
        const char *soname;
        const char *said;
    };
    // The second name is a real library that loads but lacks the curl functions, so the lookup of
    // the functions fails and not the opening of the file.
    const Case cases[] = {
        {"libjov-ohne-curl.so.4", "(libjov-ohne-curl.so.4) kann nicht geladen werden"},
        {"libz.so.1", "(libz.so.1) kann nicht geladen werden: die Funktion curl_global_init fehlt"},
    };
    for (const Case &c : cases)
        EXPECT_NE(Raised([&] { LoadCurlLibrary(c.soname); }).find(c.said), std::string::npos)
            << c.soname << ": " << Raised([&] { LoadCurlLibrary(c.soname); });
    const TCurlLibrary api = LoadCurlLibrary("libcurl.so.4");
    EXPECT_NE(api.slist_free_all, nullptr);
    // Two calls must give the same object, so the shared table of functions is not built anew for
    // each caller.
    EXPECT_EQ(&CurlLibrary(), &CurlLibrary());
}

} // namespace
