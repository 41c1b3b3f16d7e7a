#pragma once

#include <QString>

#include <utility>
#include <vector>

// ODBC-style connection strings: "KEY=value;KEY={value; with braces};...".
//
// The layer parses a connection string once, checks it and hands the drivers only what it checked
// (the ODBC manager receives the string rebuilt from the parsed pairs, so it cannot read anything
// the checks did not see).
struct TDBConnectionString
{
    // Keys trimmed, values as written (braces removed); in text order, duplicates kept.
    std::vector<std::pair<QString, QString>> Items;

    static TDBConnectionString Parse(const QString &text);
    // The value of the first item whose key equals one of keys without regard to case; "" if none.
    QString Value(std::initializer_list<const char *> keys) const;
    bool Has(std::initializer_list<const char *> keys) const;
    int CountOf(const char *key) const;
    // Rebuilt text; values with ";", "{", "}", "=" or outer blanks go in braces.
    QString Build() const;
};

// Reads a value in braces whose "{" stands at text[open]: "}}" stands for "}", the first single "}"
// closes it. Returns the position behind the closing brace, or -1 when the text ends before it
// (value then holds what was read).
int ReadBracedValue(const QString &text, int open, QString &value);

// The text with the values of PWD, PASSWORD and similar keys replaced by "***", for logs and
// messages.
QString MaskConnectionString(const QString &text);

// The Firebird client is chosen when the DRIVER names a Firebird or InterBase driver.
bool IsFirebirdConnectionString(const TDBConnectionString &cs);

// What the ODBC manager's registry says about a DSN: the driver it names (a registered name or a
// library path), that driver's library, and the keys the DSN sets itself.
struct TDSNEntry
{
    QString Driver;
    QString Library;
    std::vector<QString> Keys;
};

// Whether a driver, by its registered name or its library's file name, is the MariaDB or MySQL
// client's.
bool IsMariaDBDriver(const QString &nameOrLibrary);

// A MariaDB/MySQL connection string with the layer's bounds for a server that stops answering
// (CONN_TIMEOUT, READ_TIMEOUT, WRITE_TIMEOUT, see uDBDriver.h) added where neither the string nor
// its DSN sets them; any other string unchanged. The driver is the string's DRIVER; without one,
// the driver the DSN resolves to (dsn: its registry entry; none when it is not installed).
TDBConnectionString WithServerTimeouts(TDBConnectionString cs, const TDSNEntry *dsn = nullptr);
