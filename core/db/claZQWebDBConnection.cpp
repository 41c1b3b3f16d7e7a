#include "claZQWebDBConnection.h"

#include "claZQGeneralDBException.h"
#include "claZQWebDBQuery.h"
#include "uDBConnectionString.h"

#include <QUrl>

#include <algorithm>

namespace {

// Milliseconds a disconnect waits for the peer at most (connect and answer each).
constexpr int kDisconnectBoundMs = 2000;

const QString kKeys[] = {QStringLiteral("Host="), QStringLiteral("User="),
                         QStringLiteral("Password=")};

[[noreturn]] void RaiseInvalid()
{
    throw EZQGeneralDBException(QStringLiteral("Ungültiger ConnectionString!"));
}

QString RemoveKey(QString part, const QString &key)
{
    const int at = int(part.indexOf(key, 0, Qt::CaseInsensitive));
    if (at >= 0)
        part.remove(at, key.size());
    return part;
}

// The values of the string's parts, split at ";" and with blank parts skipped. Values are quoted as
// in every connection string of the program: a value that begins with "{" (behind the part's key,
// if any) runs to its closing "}" and may hold ";" and "{"; "}}" inside stands for "}". Without
// braces, a part is trimmed and loses the first occurrence of its key (the n-th part: "Host=",
// "User=", "Password=", without regard to case).
QStringList ConnectionValues(const QString &text)
{
    QStringList values;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        const QString key = values.size() < 3 ? kKeys[values.size()] : QString();
        int v = i;
        while (v < n && text[v].isSpace())
            ++v;
        if (!key.isEmpty() && text.mid(v, key.size()).compare(key, Qt::CaseInsensitive) == 0)
            v += int(key.size());
        while (v < n && text[v].isSpace())
            ++v;
        if (v < n && text[v] == QLatin1Char('{')) {
            QString value;
            int end = ReadBracedValue(text, v, value);
            if (end < 0)
                RaiseInvalid();
            while (end < n && text[end].isSpace())
                ++end;
            if (end < n && text[end] != QLatin1Char(';'))
                RaiseInvalid(); // text behind the closing brace
            values.append(value);
            i = end + 1;
            continue;
        }
        int end = int(text.indexOf(QLatin1Char(';'), i));
        if (end < 0)
            end = n;
        const QString part = text.mid(i, end - i).trimmed();
        if (!part.isEmpty())
            values.append(RemoveKey(part, key).trimmed());
        i = end + 1;
    }
    return values;
}

// Holds a client's time limits at a bound for its lifetime (0, no limit, becomes the bound).
class TBoundedLimits
{
public:
    TBoundedLimits(THttpClient &AHttp, int ABoundMs)
        : FHttp(AHttp), FConnectMs(AHttp.ConnectTimeout()), FReadMs(AHttp.ReadTimeout())
    {
        AHttp.SetConnectTimeout(Bounded(FConnectMs, ABoundMs));
        AHttp.SetReadTimeout(Bounded(FReadMs, ABoundMs));
    }
    ~TBoundedLimits()
    {
        FHttp.SetConnectTimeout(FConnectMs);
        FHttp.SetReadTimeout(FReadMs);
    }
    TBoundedLimits(const TBoundedLimits &) = delete;
    TBoundedLimits &operator=(const TBoundedLimits &) = delete;

private:
    static int Bounded(int AMs, int ABoundMs)
    {
        return AMs > 0 ? std::min(AMs, ABoundMs) : ABoundMs;
    }

    THttpClient &FHttp;
    const int FConnectMs;
    const int FReadMs;
};

// The failure words of the protocol, told apart from any other answer without regard to case
// or surrounding blanks.
bool IsRefusal(const QString &reply)
{
    const QString word = reply.trimmed();
    return word.compare(QLatin1String("invalid"), Qt::CaseInsensitive) == 0 ||
           word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

// The status of an HTTP error answer as the user reads it: its code alone (the status line's
// words are English and say no more).
QString StatusText(const EHttpProtocolError &AError)
{
    return QStringLiteral("HTTP-Status %1").arg(AError.StatusCode());
}

QString Encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

TZQWebDBConnection::TZQWebDBConnection() : FHttp(std::make_unique<THttpClient>())
{
    SetSQLDialect(sdMySQL);
}

TZQWebDBConnection::~TZQWebDBConnection() = default;

void TZQWebDBConnection::SetConnectionString(const QString &value)
{
    const QStringList values = ConnectionValues(value);
    if (values.size() != 3)
        RaiseInvalid();
    FConnectionString = value;
    FConnectionHost = values[0];
    FConnectionUser = values[1];
    FConnectionPassword = values[2];
}

void TZQWebDBConnection::SetConnected(bool value)
{
    if (value) {
        const QString reply = FHttp->Get(
            ScriptUrl(QStringLiteral("connect.php")) + QStringLiteral("?email=") +
            Encoded(FConnectionUser) + QStringLiteral("&password=") + Encoded(FConnectionPassword));
        if (reply.trimmed() == QLatin1String("true"))
            FConnected = true;
    } else {
        if (FHttp->Aborted()) { // the peer was given up: its session ends there without us
            FConnected = false;
            return;
        }
        // Leaving is asked from the window's thread too: a peer that stopped answering holds it
        // no longer than this bound (the peer's session ends by its own time-out as well).
        const TBoundedLimits bounded(*FHttp, kDisconnectBoundMs);
        const QString reply = FHttp->Get(ScriptUrl(QStringLiteral("disconnect.php")));
        if (reply.trimmed() == QLatin1String("true"))
            FConnected = false;
    }
}

void TZQWebDBConnection::BeginTrans()
{
    const QString reply = FHttp->Get(ScriptUrl(QStringLiteral("begintrans.php"))).trimmed();
    bool ok = false;
    const int id = reply.toInt(&ok);
    // Going on without a transaction would commit every statement on its own; the caller's
    // rollback could then undo nothing.
    if (reply == QLatin1String("invalid") || !ok)
        throw EZQGeneralDBException(
            QStringLiteral("Die Transaktion konnte nicht gestartet werden."));
    FTransaktionID = id;
}

void TZQWebDBConnection::CommitTrans()
{
    try {
        EndTrans(QStringLiteral("committrans.php"),
                 QStringLiteral("Die Änderungen wurden nicht gespeichert: Der Server hat die "
                                "Transaktion abgelehnt (Antwort „%1“)."));
    } catch (const EHttpAborted &) {
        throw; // given up by the program itself, which knows why
    } catch (const EHttpProtocolError &e) {
        // The server answered, and with an error: it did not take the commit.
        throw EZQGeneralDBException(
            QStringLiteral("Die Änderungen wurden nicht gespeichert: Der Server hat beim "
                           "Speichern mit einem Fehler geantwortet (%1).")
                .arg(StatusText(e)));
    } catch (const EHttpError &) {
        // The request went out and no answer came back: the server may have committed before
        // the connection dropped, or not. Nobody can tell from here.
        throw EZQCommitUnanswered(
            QStringLiteral("Die Verbindung zum Server ist beim Speichern abgerissen. Ob die "
                           "Änderungen gespeichert wurden, ist nicht bekannt; bitte im Katalog "
                           "nachsehen."));
    }
}

void TZQWebDBConnection::RollbackTrans()
{
    try {
        EndTrans(QStringLiteral("rollbacktrans.php"),
                 QStringLiteral("Die Transaktion konnte nicht zurückgenommen werden: Der Server "
                                "antwortete „%1“."));
    } catch (const EHttpAborted &) {
        throw;
    } catch (const EHttpProtocolError &e) {
        throw EZQGeneralDBException(
            QStringLiteral("Die Transaktion konnte nicht zurückgenommen werden: Der Server hat "
                           "mit einem Fehler geantwortet (%1).")
                .arg(StatusText(e)));
    } catch (const EHttpError &) {
        throw EZQGeneralDBException(
            QStringLiteral("Die Transaktion konnte nicht zurückgenommen werden: Die Verbindung "
                           "zum Server ist abgerissen."));
    }
}

void TZQWebDBConnection::EndTrans(const QString &AScript, const QString &ARefused)
{
    if (FTransaktionID == -1)
        return;
    const int id = FTransaktionID;
    // The transaction is over either way: the server ended it or it did not.
    FTransaktionID = -1;
    // An HTTP error or a lost connection raises from the request itself: not done.
    const QString reply =
        FHttp->Get(ScriptUrl(AScript) + QStringLiteral("?transid=") + QString::number(id))
            .trimmed();
    // The protocol's failure words refuse (the caller never counts a refused write as saved);
    // servers need not say more than that, so every other answer, an empty one included, is done.
    if (IsRefusal(reply))
        throw EZQGeneralDBException(ARefused.arg(reply));
}

std::unique_ptr<TZQGeneralDBQuery> TZQWebDBConnection::CreateQuery()
{
    auto query = std::make_unique<TZQWebDBQuery>();
    query->SetConnection(this);
    return query;
}
