#pragma once

#include "claException.h"

// Raised by the database layer: driver errors (with the driver's SQLSTATE or Firebird SQL code and
// its own message text), refused connection strings, unknown fields, missing parameter values.
// A message never holds the connection string or the password.
class EDatabaseError : public Exception
{
public:
    explicit EDatabaseError(QString message, QString sqlState = QString(), int nativeError = 0)
        : Exception(std::move(message)), FSQLState(std::move(sqlState)), FNativeError(nativeError)
    {}
    QString ClassName() const override { return QStringLiteral("EDatabaseError"); }

    // ODBC SQLSTATE of the first diagnostic record ("" for Firebird and the layer's own errors).
    const QString &SQLState() const { return FSQLState; }
    // The server's error number (MariaDB) or Firebird's SQL code.
    int NativeError() const { return FNativeError; }
    // The message as the user reads it: the server's own words, without the tags the ODBC driver
    // and its manager put before each line ("[ma-3.1.15][10.11.19-MariaDB]", "[unixODBC][Driver
    // Manager]"). Message() keeps them for the error log.
    QString ServerText() const;

private:
    QString FSQLState;
    int FNativeError = 0;
};
