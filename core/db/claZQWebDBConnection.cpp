#include "claZQWebDBConnection.h"

#include "claZQGeneralDBException.h"
#include "claZQWebDBQuery.h"

#include <QUrl>

namespace {

// Splits at ";" into non-empty parts; a part that begins with a double quote runs to the next
// double quote, may hold ";" and loses its quotes.
QStringList SplitConnectionString(const QString &text)
{
    QStringList parts;
    QString current;
    const int n = int(text.size());
    int i = 0;
    while (i <= n) {
        if (i < n && current.trimmed().isEmpty() && text.at(i) == QLatin1Char('"')) {
            const int close = int(text.indexOf(QLatin1Char('"'), i + 1));
            const int end = close < 0 ? n : close;
            current = text.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            continue;
        }
        if (i == n || text.at(i) == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                parts.append(current.trimmed());
            current.clear();
        } else {
            current.append(text.at(i));
        }
        ++i;
    }
    return parts;
}

QString RemoveKey(QString part, const QString &key)
{
    const int at = int(part.indexOf(key, 0, Qt::CaseInsensitive));
    if (at >= 0)
        part.remove(at, key.size());
    return part;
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
    const QStringList parts = SplitConnectionString(value);
    if (parts.size() != 3)
        throw EZQGeneralDBException(QStringLiteral("Ungültiger ConnectionString!"));
    FConnectionString = value;
    FConnectionHost = RemoveKey(parts[0], QStringLiteral("Host="));
    FConnectionUser = RemoveKey(parts[1], QStringLiteral("User="));
    FConnectionPassword = RemoveKey(parts[2], QStringLiteral("Password="));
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
    if (FTransaktionID == -1)
        return;
    FHttp->Get(ScriptUrl(QStringLiteral("committrans.php")) + QStringLiteral("?transid=") +
               QString::number(FTransaktionID));
    FTransaktionID = -1;
}

void TZQWebDBConnection::RollbackTrans()
{
    if (FTransaktionID == -1)
        return;
    const int id = FTransaktionID;
    FTransaktionID = -1;
    FHttp->Get(ScriptUrl(QStringLiteral("rollbacktrans.php")) + QStringLiteral("?transid=") +
               QString::number(id));
}

std::unique_ptr<TZQGeneralDBQuery> TZQWebDBConnection::CreateQuery()
{
    auto query = std::make_unique<TZQWebDBQuery>();
    query->SetConnection(this);
    return query;
}
