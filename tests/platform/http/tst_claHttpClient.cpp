#include "claHttpClient.h"
#include "webdbpeer.h"

#include <gtest/gtest.h>

namespace {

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
        ASSERT_TRUE(FPeer->Running()) << "python3 peer did not start";
        FPeer->Reset();
    }

    static TWebDBPeer *FPeer;
};

TWebDBPeer *HttpClient::FPeer = nullptr;

TEST_F(HttpClient, GetAndMultipartPostSendExactlyWhatIsAsked)
{
    THttpClient http;
    FPeer->SetReply(QStringLiteral("a.php"), QByteArray("Grüße"));
    EXPECT_EQ(http.Get(FPeer->Base() + QStringLiteral("a.php?x=1")), QStringLiteral("Grüße"));

    const QByteArray value = QByteArray("<doc>ä & \"q\"\r\n</doc>");
    FPeer->SetReply(QStringLiteral("b.php"), QByteArray("ok"));
    EXPECT_EQ(http.PostForm(FPeer->Base() + QStringLiteral("b.php"), QStringLiteral("data"), value,
                            QStringLiteral("text/plain; charset=utf-8")),
              QStringLiteral("ok"));

    const QJsonArray log = FPeer->Log();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0][QStringLiteral("method")].toString(), QStringLiteral("GET"));
    EXPECT_EQ(log[0][QStringLiteral("path")].toString(), QStringLiteral("/jov/a.php?x=1"));
    EXPECT_EQ(log[1][QStringLiteral("method")].toString(), QStringLiteral("POST"));
    const QJsonArray fields = log[1][QStringLiteral("fields")].toArray();
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields[0][QStringLiteral("name")].toString(), QStringLiteral("data"));
    EXPECT_EQ(fields[0][QStringLiteral("content_type")].toString(),
              QStringLiteral("text/plain; charset=utf-8"));
    EXPECT_EQ(fields[0][QStringLiteral("transfer")].toString(), QStringLiteral("8bit"));
    EXPECT_EQ(fields[0][QStringLiteral("data")].toString(), QString::fromUtf8(value));
}

TEST_F(HttpClient, CookiesStayWithTheirClient)
{
    FPeer->SetReply(QStringLiteral("login.php"), "true", 200, 0,
                    QStringLiteral("Set-Cookie:sid=abc; Path=/"));
    FPeer->SetReply(QStringLiteral("next.php"), "true");
    THttpClient first;
    THttpClient second;
    first.Get(FPeer->Base() + QStringLiteral("login.php"));
    first.Get(FPeer->Base() + QStringLiteral("next.php"));
    second.Get(FPeer->Base() + QStringLiteral("next.php"));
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
        EXPECT_EQ(e.StatusCode(), 404);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("404"))) << e.what();
        EXPECT_EQ(e.Body(), QByteArray("missing"));
    }

    FPeer->SetReply(QStringLiteral("moved.php"), "", 302, 0,
                    QStringLiteral("Location:") + FPeer->Base() + QStringLiteral("target.php"));
    EXPECT_THROW(http.Get(FPeer->Base() + QStringLiteral("moved.php")), EHttpProtocolError);
    const QJsonArray log = FPeer->Log();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[1][QStringLiteral("script")].toString(), QStringLiteral("moved.php"));

    const QString refused =
        QStringLiteral("http://127.0.0.1:%1/x.php").arg(TWebDBPeer::RefusedPort());
    EXPECT_THROW(http.Get(refused), EHttpError);

    http.SetReadTimeout(200);
    FPeer->SetReply(QStringLiteral("slow.php"), "late", 200, 3000);
    EXPECT_THROW(http.Get(FPeer->Base() + QStringLiteral("slow.php")), EHttpError);

    EXPECT_THROW(http.Get(QStringLiteral("file:///etc/passwd")), EHttpError);
}

TEST(HttpBody, DecodesByTheNamedCharset)
{
    const QByteArray latin = QByteArray("Gr\xfc\xdf"
                                        "e");
    EXPECT_EQ(THttpClient::DecodeBody(latin, QStringLiteral("text/html; charset=ISO-8859-1")),
              QStringLiteral("Grüße"));
    EXPECT_EQ(
        THttpClient::DecodeBody(QStringLiteral("Grüße").toUtf8(), QStringLiteral("text/html")),
        QStringLiteral("Grüße"));
}

} // namespace
