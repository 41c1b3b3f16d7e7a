#pragma once

#include <QString>

// What the Firebird client needs to create a database file: the database name ("host:path" for a
// server, a plain path for the embedded engine), the owner's login, the page size and the default
// character set. Values go to the client library as create parameters, never into SQL text.
struct TFBCreateDatabaseParams
{
    QString DatabaseName;
    QString User;
    QString Password;
    int PageSize = 4096;
    QString CharacterSet = QStringLiteral("UTF8");
    // Off only for scratch files (tests): every commit then skips waiting for the disk.
    bool ForcedWrites = true;
};

// Creates the database file and detaches again; raises EDatabaseError with the server's message
// (for example when the file exists).
void FBCreateDatabase(const TFBCreateDatabaseParams &params);
