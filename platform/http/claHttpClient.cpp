#include "claHttpClient.h"

#include <curl/curl.h>

#include <QRegularExpression>

#include <mutex>

namespace {

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t WriteBody(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// Keeps the last status line (after a 100 Continue there are two).
size_t WriteHeader(char *data, size_t size, size_t count, void *target)
{
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/"))
        *static_cast<QByteArray *>(target) = line;
    return size * count;
}

} // namespace

struct THttpClient::Impl
{
    CURL *curl = nullptr;
    curl_mime *mime = nullptr;
    curl_slist *headers = nullptr;
    QByteArray body;
    QByteArray statusLine;
    char error[CURL_ERROR_SIZE] = {};
};

THttpClient::THttpClient() : FImpl(new Impl)
{
    GlobalInit();
    FImpl->curl = curl_easy_init();
    if (!FImpl->curl) {
        delete FImpl;
        throw EHttpError(QStringLiteral("HTTP client could not be created"));
    }
    CURL *c = FImpl->curl;
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // The peer is configured per installation; a proxy from the environment is not part of that.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    // An empty name switches on the in-memory cookie store of this handle only.
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, FImpl->error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &FImpl->body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &WriteHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &FImpl->statusLine);
    // Without this, a large POST waits for a "100 Continue" that simple peers never send.
    FImpl->headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, FImpl->headers);
}

THttpClient::~THttpClient()
{
    curl_easy_cleanup(FImpl->curl);
    curl_mime_free(FImpl->mime);
    curl_slist_free_all(FImpl->headers);
    delete FImpl;
}

QByteArray THttpClient::Perform()
{
    CURL *c = FImpl->curl;
    FImpl->body.clear();
    FImpl->statusLine.clear();
    FImpl->error[0] = 0;
    FStatusCode = 0;
    FContentType.clear();
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(FConnectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(FTimeoutMs));
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        const QString message = FImpl->error[0] ? QString::fromLocal8Bit(FImpl->error)
                                                : QString::fromLatin1(curl_easy_strerror(rc));
        throw EHttpError(message);
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    FStatusCode = int(status);
    const char *type = nullptr;
    curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
    FContentType = type ? QString::fromLatin1(type) : QString();
    if (status < 200 || status >= 300) {
        const QString line = FImpl->statusLine.isEmpty() ? QStringLiteral("HTTP %1").arg(status)
                                                         : QString::fromLatin1(FImpl->statusLine);
        throw EHttpProtocolError(int(status), line, FImpl->body);
    }
    return FImpl->body;
}

QByteArray THttpClient::GetBytes(const QString &url)
{
    CURL *c = FImpl->curl;
    curl_easy_setopt(c, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_URL, url.toUtf8().constData());
    return Perform();
}

QByteArray THttpClient::PostFormBytes(const QString &url, const QString &fieldName,
                                      const QByteArray &value, const QString &contentType)
{
    CURL *c = FImpl->curl;
    curl_mime_free(FImpl->mime);
    FImpl->mime = curl_mime_init(c);
    curl_mimepart *part = curl_mime_addpart(FImpl->mime);
    curl_mime_name(part, fieldName.toUtf8().constData());
    curl_mime_data(part, value.constData(), size_t(value.size()));
    curl_mime_type(part, contentType.toUtf8().constData());
    curl_mime_encoder(part, "8bit");
    curl_easy_setopt(c, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, FImpl->mime);
    return Perform();
}

QString THttpClient::Get(const QString &url)
{
    const QByteArray body = GetBytes(url);
    return DecodeBody(body, FContentType);
}

QString THttpClient::PostForm(const QString &url, const QString &fieldName, const QByteArray &value,
                              const QString &contentType)
{
    const QByteArray body = PostFormBytes(url, fieldName, value, contentType);
    return DecodeBody(body, FContentType);
}

QString THttpClient::DecodeBody(const QByteArray &body, const QString &contentType)
{
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9_.:-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = charset.match(contentType);
    const QString name = m.hasMatch() ? m.captured(1).toLower() : QString();
    if (name == QLatin1String("iso-8859-1") || name == QLatin1String("latin1") ||
        name == QLatin1String("us-ascii") || name == QLatin1String("windows-1252"))
        return QString::fromLatin1(body);
    return QString::fromUtf8(body);
}
