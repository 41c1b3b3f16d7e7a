#pragma once

#include "claZQGeneralDBQuery.h"

#include <QDomDocument>
#include <QDomElement>

#include <memory>

class TZQWebDBConnection;

// The web back-end's query: ExecSQL and Open POST the statement (values as escaped literals of the
// connection's dialect, blobs in Base64 beside it) as the form field "data"; Open reads the rows
// document of the reply.
// Thread contract: belongs to the thread of its connection.
class TZQWebDBQuery : public TZQGeneralDBQuery
{
public:
    TZQWebDBQuery();
    ~TZQWebDBQuery() override;

    bool GetEof() const override { return FPosition.isNull(); }
    // 1 for "true" or an insert id (then the connection's InsertID), 0 without connection or
    // text; an "invalid" reply raises. ExecSQL and Open refuse a statement that the request
    // document cannot carry before anything is sent (see CheckTransferable).
    int ExecSQL() override;
    QString FieldAsString(const QString &fieldName) override;
    QString FieldAsString(int fieldIndex) override;
    double FieldAsFloat(const QString &fieldName) override;
    double FieldAsFloat(int fieldIndex) override;
    int FieldAsInteger(const QString &fieldName) override;
    int FieldAsInteger(int fieldIndex) override;
    std::unique_ptr<QIODevice> FieldAsStream(const QString &fieldName) override;
    std::unique_ptr<QIODevice> FieldAsStream(int fieldIndex) override;
    bool FieldExists(const QString &fieldName) override;
    bool FieldIsNull(const QString &fieldName) override;
    bool FieldIsNull(int fieldIndex) override;
    void Next() override;
    void Open() override;
    // The number of children of the root "rows"; -1 without result or with another root.
    int RecordCount() override;

    // The request document that ExecSQL and Open send for the current text and values.
    QByteArray RequestDocument() const;

private:
    // Raises EZQGeneralDBException, naming the value, when the statement holds a character that
    // the request document cannot carry or a double that is no finite number.
    void CheckTransferable() const;
    TZQWebDBConnection *WebConnection() const;
    QDomElement FieldByName(const QString &fieldName) const;
    QDomElement FieldByIndex(int fieldIndex) const;
    QString TextOf(const QDomElement &field) const;

    std::unique_ptr<QDomDocument> FResult;
    QDomElement FPosition;
};
