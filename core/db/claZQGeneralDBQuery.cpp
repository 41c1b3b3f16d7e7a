/*
 * Keeps a query's SQL lines, its parameter list and its connection link in step. Each edit of the
 * lines fires OnChange, which parses the joined text anew, and the build methods hand that same
 * joined text back to the parameter list, so the parsed positions still fit it.
 */
#include "claZQGeneralDBQuery.h"

#include "claZQGeneralDBConnection.h"
#include "claZQGeneralDBException.h"

#include <QRegularExpression>

void TZQGeneralDBSQLText::Add(const QString &line)
{
    FLines.append(line);
    Changed();
}

void TZQGeneralDBSQLText::Clear()
{
    FLines.clear();
    Changed();
}

void TZQGeneralDBSQLText::SetText(const QString &text)
{
    // CR LF comes first in the pattern; otherwise "a\r\nb" would split into three lines instead of
    // two. Empty text is handled apart, since split would return one empty line and IsEmpty would
    // be false.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    FLines = text.isEmpty() ? QStringList() : text.split(lineBreak);
    Changed();
}

void TZQGeneralDBSQLText::Changed()
{
    if (OnChange)
        OnChange();
}

TZQGeneralDBQuery::TZQGeneralDBQuery()
{
    FSQL.OnChange = [this] { DoOnQueryChanged(this); };
}

TZQGeneralDBQuery::~TZQGeneralDBQuery()
{
    if (FConnection)
        FConnection->DetachQuery(this);
}

void TZQGeneralDBQuery::SetConnection(TZQGeneralDBConnection *value)
{
    if (FConnection == value)
        return;
    if (FConnection)
        FConnection->DetachQuery(this);
    FConnection = value;
    if (FConnection)
        FConnection->AttachQuery(this);
}

void TZQGeneralDBQuery::DoOnQueryChanged(TZQGeneralDBQuery *sender)
{
    // Parses the whole text on each change, so three Add calls parse three times.
    FParams.ParseSQL(FSQL.Text());
}

QByteArray TZQGeneralDBQuery::FieldAsBytes(const QString &fieldName)
{
    std::unique_ptr<QIODevice> stream = FieldAsStream(fieldName);
    if (!stream)
        return QByteArray();
    // SQLite streams start at their end, where readAll would return nothing.
    stream->seek(0);
    return stream->readAll();
}

QByteArray TZQGeneralDBQuery::FieldAsBytes(int fieldIndex)
{
    std::unique_ptr<QIODevice> stream = FieldAsStream(fieldIndex);
    if (!stream)
        return QByteArray();
    stream->seek(0);
    return stream->readAll();
}

QString TZQGeneralDBQuery::Prepare() const
{
    return BuildCommandText(FConnection ? FConnection->SQLDialect() : sdStandard);
}

QString TZQGeneralDBQuery::BuildCommandText(TZQSQLDialect dialect) const
{
    return FParams.BuildCommandText(FSQL.Text(), dialect);
}

TZQGeneralDBBoundCommand
TZQGeneralDBQuery::BuildBoundCommand(const std::function<QString(int index)> &placeholder) const
{
    return FParams.BuildBoundCommand(FSQL.Text(), placeholder);
}

TZQGeneralDBConnection *TZQGeneralDBQuery::CheckedConnection() const
{
    if (!FConnection)
        throw EZQGeneralDBException(QStringLiteral("Keine Datenbankverbindung hergestellt."));
    return FConnection;
}
