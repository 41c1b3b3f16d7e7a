#pragma once

#include "claException.h"

#include <QByteArray>
#include <QString>

// Transport failures (refused port, unknown host, timeout): the message is libcurl's.
JOV_DECLARE_EXCEPTION(EHttpError, Exception);
// A request given up before its answer: by Abort, or by the cancellation of the thread that made
// it (claCancel.h).
JOV_DECLARE_EXCEPTION(EHttpAborted, EHttpError);

// A reply whose status is not 2xx (redirects are not followed and count as errors).
class EHttpProtocolError : public EHttpError
{
public:
    EHttpProtocolError(int statusCode, const QString &statusLine, QByteArray body)
        : EHttpError(statusLine), FStatusCode(statusCode), FBody(std::move(body))
    {}
    QString ClassName() const override { return QStringLiteral("EHttpProtocolError"); }
    int StatusCode() const { return FStatusCode; }
    const QByteArray &Body() const { return FBody; }

private:
    int FStatusCode;
    QByteArray FBody;
};

// The HTTP client: one libcurl handle per object, so connections and cookies are kept for the
// object's life and never shared with another. No proxy from the environment, no redirects, only
// http and https.
// A request waits for the peer no longer than its time limits, and less when it is given up: a
// request made under a thread's cancellation (claCancel.h) joins it, and Cancel ends the request at
// once and aborts the client as Abort does.
// Thread contract: belongs to one thread at a time; only Abort and Aborted from any thread.
class THttpClient
{
public:
    THttpClient();
    ~THttpClient();
    THttpClient(const THttpClient &) = delete;
    THttpClient &operator=(const THttpClient &) = delete;

    // The reply body as bytes.
    QByteArray GetBytes(const QString &url);
    // A multipart/form-data POST with one field; the value goes as it is ("8bit") with the given
    // content type (for instance "text/plain; charset=utf-8").
    QByteArray PostFormBytes(const QString &url, const QString &fieldName, const QByteArray &value,
                             const QString &contentType);

    // The reply body as text, decoded by the charset of its content type (UTF-8 when none is named,
    // Latin-1 when it says ISO-8859-1).
    QString Get(const QString &url);
    QString PostForm(const QString &url, const QString &fieldName, const QByteArray &value,
                     const QString &contentType);

    // Milliseconds; 0 means no limit.
    int ConnectTimeout() const { return FConnectTimeoutMs; }
    void SetConnectTimeout(int ms) { FConnectTimeoutMs = ms; }
    int ReadTimeout() const { return FTimeoutMs; }
    void SetReadTimeout(int ms) { FTimeoutMs = ms; }

    // Ends a request under way at once (it raises EHttpAborted) and refuses every later one the
    // same way: for a peer that is given up.
    void Abort();
    bool Aborted() const;

    // Content type and status of the last reply.
    QString ContentType() const { return FContentType; }
    int StatusCode() const { return FStatusCode; }

    // Decodes a body by the charset named in a content type.
    static QString DecodeBody(const QByteArray &body, const QString &contentType);

private:
    struct Impl;
    QByteArray Perform();
    // Runs the prepared request to its end or until it is given up (then raises EHttpAborted).
    int Transfer();

    Impl *FImpl; // owned
    int FConnectTimeoutMs = 10000;
    int FTimeoutMs = 120000;
    QString FContentType;
    int FStatusCode = 0;
};
