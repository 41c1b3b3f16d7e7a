// How the status bar names the catalogue the program is logged in to: a server catalogue by host
// and database, a catalogue file opened without a server by its path alone.

#include "uGlobal.h"

#include <gtest/gtest.h>

namespace {

TEST(CatalogueLocation, ServerCataloguesByHostAndFilesByTheirPath)
{
    struct Case
    {
        const char *Host;
        const char *Database;
        const char *Expected;
    } cases[] = {
        // A catalogue on a database server.
        {"localhost", "jov", "localhost/jov"},
        {"db.example", "fotos", "db.example/fotos"},
        {"", "jov", "/jov"},
        // An embedded catalogue file: no server, so no host and no doubled slash.
        {"", "/home/ich/.local/share/JOV/Katalog/jov.fdb",
         "/home/ich/.local/share/JOV/Katalog/jov.fdb"},
        {"localhost", "/home/ich/Katalog/jov.fdb", "/home/ich/Katalog/jov.fdb"},
        {"LocalHost", "/k/jov.fdb", "/k/jov.fdb"},
        {"127.0.0.1", "/k/jov.fdb", "/k/jov.fdb"},
        {"::1", "/k/jov.fdb", "/k/jov.fdb"},
        {" ", "/k/jov.fdb", "/k/jov.fdb"},
        // A file on another machine's server, as that server names it.
        {"nas", "/daten/jov.fdb", "nas:/daten/jov.fdb"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CatalogueLocation(QString::fromUtf8(c.Host), QString::fromUtf8(c.Database)),
                  QString::fromUtf8(c.Expected))
            << c.Host << " | " << c.Database;
}

} // namespace
