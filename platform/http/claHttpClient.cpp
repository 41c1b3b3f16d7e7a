/*
 * Sends GET and multipart POST requests through one libcurl easy handle, driven by a multi handle
 * so that another thread can interrupt the wait. GetBytes and PostFormBytes set the options of a
 * request, Perform clears the previous reply and calls Transfer, and the two callbacks fill the
 * body and status line in Impl meanwhile. Perform then turns transport errors and non-2xx replies
 * into exceptions, while Get and PostForm decode the body afterwards. Options stay on the handle
 * between requests, so each request kind has to set what the other one changed.
 */
#include "claHttpClient.h"

#include "claCancel.h"
#include "uCurlLibrary.h"

#include <QRegularExpression>

#include <atomic>
#include <cstdio>

namespace {

// May run many times per reply, each call with the next piece. Returning anything but the full
// byte count would make libcurl end the transfer with a write error.
size_t WriteBody(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// Keeps the last status line (after a 100 Continue there are two).
size_t WriteHeader(char *data, size_t size, size_t count, void *target)
{
    // libcurl passes one header line per call, without a terminating zero, hence the explicit
    // length; trimming removes the line end.
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/"))
        *static_cast<QByteArray *>(target) = line;
    return size * count;
}

} // namespace

struct THttpClient::Impl
{
    // Loads the transfer library at the first client (throws EHttpError when it is missing).
    Impl() : lib(CurlLibrary()) {}

    const TCurlLibrary &lib;
    CURL *curl = nullptr;
    // Runs the transfer, so that a wait for the peer can be woken from another thread.
    CURLM *multi = nullptr;
    // Nothing sets this back to false, so an aborted client stays unusable.
    std::atomic<bool> aborted{false};
    // libcurl reads the form during the transfer, so it is kept until the next POST replaces it or
    // the client is destroyed.
    curl_mime *mime = nullptr;
    curl_slist *headers = nullptr;
    QByteArray body;
    QByteArray statusLine;
    char error[CURL_ERROR_SIZE] = {};
};

THttpClient::THttpClient() : FImpl(new Impl)
{
    FImpl->curl = FImpl->lib.easy_init();
    FImpl->multi = FImpl->lib.multi_init();
    if (!FImpl->curl || !FImpl->multi) {
        // The destructor does not run when the constructor throws, so whichever handle was created
        // is released here; the other one is null.
        FImpl->lib.easy_cleanup(FImpl->curl);
        FImpl->lib.multi_cleanup(FImpl->multi);
        delete FImpl;
        throw EHttpError(QStringLiteral("HTTP client could not be created"));
    }
    CURL *c = FImpl->curl;
    // Keeps libcurl from using signals for its timeouts, as these would affect the whole process
    // and not just this thread.
    FImpl->lib.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    FImpl->lib.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    FImpl->lib.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // The peer is configured per installation; a proxy from the environment is not part of that.
    FImpl->lib.easy_setopt(c, CURLOPT_PROXY, "");
    // An empty name switches on the in-memory cookie store of this handle only.
    FImpl->lib.easy_setopt(c, CURLOPT_COOKIEFILE, "");
    // libcurl keeps the bare addresses of error, body and statusLine. They lie in the
    // heap-allocated Impl, which stays in place for as long as the handle exists.
    FImpl->lib.easy_setopt(c, CURLOPT_ERRORBUFFER, FImpl->error);
    FImpl->lib.easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
    FImpl->lib.easy_setopt(c, CURLOPT_WRITEDATA, &FImpl->body);
    FImpl->lib.easy_setopt(c, CURLOPT_HEADERFUNCTION, &WriteHeader);
    FImpl->lib.easy_setopt(c, CURLOPT_HEADERDATA, &FImpl->statusLine);
    // Without this, a large POST waits for a "100 Continue" that simple peers never send.
    FImpl->headers = FImpl->lib.slist_append(nullptr, "Expect:");
    FImpl->lib.easy_setopt(c, CURLOPT_HTTPHEADER, FImpl->headers);
}

THttpClient::~THttpClient()
{
    // The easy handle goes first, because it still refers to the form and the header list, which
    // libcurl does not own.
    FImpl->lib.easy_cleanup(FImpl->curl);
    FImpl->lib.multi_cleanup(FImpl->multi);
    FImpl->lib.mime_free(FImpl->mime);
    FImpl->lib.slist_free_all(FImpl->headers);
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
    FImpl->lib.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(FConnectTimeoutMs));
    // This limits the whole transfer, not a single read: with the default of 120000 a download
    // ends after 120 seconds even if data is still arriving.
    FImpl->lib.easy_setopt(c, CURLOPT_TIMEOUT_MS, long(FTimeoutMs));
    const auto rc = CURLcode(Transfer());
    if (rc != CURLE_OK) {
        // The error buffer holds the more detailed text but may be empty; then the general text
        // for the code is used.
        const QString message = FImpl->error[0] ? QString::fromLocal8Bit(FImpl->error)
                                                : QString::fromLatin1(FImpl->lib.easy_strerror(rc));
        throw EHttpError(message);
    }
    long status = 0;
    FImpl->lib.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    FStatusCode = int(status);
    const char *type = nullptr;
    FImpl->lib.easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
    FContentType = type ? QString::fromLatin1(type) : QString();
    // Status and content type are stored before this test, so they can be read after the exception
    // too. A 204 returns an empty body, a 304 throws.
    if (status < 200 || status >= 300) {
        const QString line = FImpl->statusLine.isEmpty() ? QStringLiteral("HTTP %1").arg(status)
                                                         : QString::fromLatin1(FImpl->statusLine);
        throw EHttpProtocolError(int(status), line, FImpl->body);
    }
    return FImpl->body;
}

void THttpClient::Abort()
{
    // Set before the wake-up: the transfer's loop checks the flag after every wait, and a wake-up
    // that comes before the wait ends that wait at once.
    FImpl->aborted.store(true);
    FImpl->lib.multi_wakeup(FImpl->multi);
}

bool THttpClient::Aborted() const
{
    return FImpl->aborted.load();
}

// While link exists, a cancellation can call Abort on this client. If Join returns true, the
// client is aborted right here and the check below refuses the request before any network traffic.
int THttpClient::Transfer()
{
    TCancelLink link([this] { Abort(); });
    if (link.Join())
        Abort();
    if (Aborted())
        throw EHttpAborted(QStringLiteral("Die Anfrage an den Server wurde abgebrochen."));
    CURLM *multi = FImpl->multi;
    FImpl->lib.multi_add_handle(multi, FImpl->curl);
    CURLcode rc = CURLE_OK;
    for (;;) {
        int running = 0;
        const CURLMcode mc = FImpl->lib.multi_perform(multi, &running);
        if (mc != CURLM_OK) {
            // Perform understands only easy codes, so a multi error is passed on as a general one,
            // with its real text placed in the error buffer.
            rc = CURLE_FAILED_INIT;
            std::snprintf(FImpl->error, CURL_ERROR_SIZE, "%s", FImpl->lib.multi_strerror(mc));
            break;
        }
        if (Aborted())
            break;
        if (running == 0) {
            int left = 0;
            // Only one handle is attached, so the finished message found here carries the result
            // of this request.
            while (CURLMsg *msg = FImpl->lib.multi_info_read(multi, &left))
                if (msg->msg == CURLMSG_DONE)
                    rc = msg->data.result;
            break;
        }
        // The time limits are the transfer's own; the wait only lets the loop look again.
        FImpl->lib.multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // A transfer taken out before its end closes its connection.
    FImpl->lib.multi_remove_handle(multi, FImpl->curl);
    // Without this test an aborted transfer would return CURLE_OK with a partial body. It comes
    // after the removal, so that the throw does not leave the easy handle attached.
    if (Aborted())
        throw EHttpAborted(QStringLiteral("Die Anfrage an den Server wurde abgebrochen."));
    return int(rc);
}

QByteArray THttpClient::GetBytes(const QString &url)
{
    CURL *c = FImpl->curl;
    // Drops the form of an earlier POST; the handle would otherwise keep it.
    FImpl->lib.easy_setopt(c, CURLOPT_MIMEPOST, nullptr);
    FImpl->lib.easy_setopt(c, CURLOPT_HTTPGET, 1L);
    // libcurl copies string options, so the temporary UTF-8 bytes may vanish after the call.
    FImpl->lib.easy_setopt(c, CURLOPT_URL, url.toUtf8().constData());
    return Perform();
}

QByteArray THttpClient::PostFormBytes(const QString &url, const QString &fieldName,
                                      const QByteArray &value, const QString &contentType)
{
    CURL *c = FImpl->curl;
    FImpl->lib.mime_free(FImpl->mime);
    FImpl->mime = FImpl->lib.mime_init(c);
    curl_mimepart *part = FImpl->lib.mime_addpart(FImpl->mime);
    FImpl->lib.mime_name(part, fieldName.toUtf8().constData());
    // The data is copied with an explicit length, so zero bytes within the value are sent as well.
    FImpl->lib.mime_data(part, value.constData(), size_t(value.size()));
    FImpl->lib.mime_type(part, contentType.toUtf8().constData());
    FImpl->lib.mime_encoder(part, "8bit");
    FImpl->lib.easy_setopt(c, CURLOPT_URL, url.toUtf8().constData());
    FImpl->lib.easy_setopt(c, CURLOPT_MIMEPOST, FImpl->mime);
    return Perform();
}

QString THttpClient::Get(const QString &url)
{
    // The body must be fetched first, since FContentType is only filled in by that call.
    const QByteArray body = GetBytes(url);
    return DecodeBody(body, FContentType);
}

QString THttpClient::PostForm(const QString &url, const QString &fieldName, const QByteArray &value,
                              const QString &contentType)
{
    const QByteArray body = PostFormBytes(url, fieldName, value, contentType);
    return DecodeBody(body, FContentType);
}

// The charset name is matched without regard to case or quotes: text/html; Charset="ISO-8859-1"
// gives iso-8859-1. A missing name, or one not listed here, leads to UTF-8.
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
