// A program in miniature that works on an embedded Firebird file and then waits in its event loop
// for the end: argv[1] the folder for the file, argv[2] "plain" (the signals keep their default
// end) or "own" (the program's own handler on SIGINT and SIGTERM, which ends with code 42), and
// an optional argv[3] "hold" (the file stays open until the end).
// Prints "ready" once the database was used. Other exit codes: 2 bad arguments, 3 database error,
// 4 the event loop ended by itself.

#include "claADOConnection.h"
#include "claADOException.h"
#include "claADOQuery.h"
#include "uFBDatabase.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

extern "C" void OwnEnd(int)
{
    _exit(42);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || args.size() > 4 ||
        (args[2] != QLatin1String("plain") && args[2] != QLatin1String("own")) ||
        (args.size() == 4 && args[3] != QLatin1String("hold")))
        return 2;
    // With "hold" the database stays attached until the end, as a program that has it open.
    TADOConnection held;
    if (args[2] == QLatin1String("own")) {
        struct sigaction own
        {
        };
        own.sa_handler = OwnEnd;
        sigemptyset(&own.sa_mask);
        sigaction(SIGINT, &own, nullptr);
        sigaction(SIGTERM, &own, nullptr);
    }
    try {
        TFBCreateDatabaseParams params;
        params.DatabaseName = QDir(args[1]).filePath(QStringLiteral("signal.fdb"));
        params.User = QStringLiteral("JOV");
        params.Password = QStringLiteral("embedded-login");
        params.ForcedWrites = false;
        FBCreateDatabase(params);
        TADOConnection con;
        con.SetConnectionString(
            QStringLiteral("Driver={Firebird/InterBase(r) driver};Uid=JOV;Pwd=embedded-login;"
                           "DbName=%1;")
                .arg(params.DatabaseName));
        con.Open();
        TADOQuery query;
        query.SetConnection(&con);
        query.SetSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        query.Open();
        if (query.Eof())
            return 3;
        if (args.size() == 4) {
            held.SetConnectionString(con.ConnectionString());
            held.Open();
        }
    } catch (const EDatabaseError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 3;
    }
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    app.exec();
    return 4;
}
