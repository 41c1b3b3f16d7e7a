// A later start of the program in miniature: takes the guard of the given instance name and, when
// another process holds it, hands the remaining arguments over. Exit code 0 handed over, 1 not
// answered, 2 no other process holds the guard.

#include "uRunOnce.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 3;
    TRunOnce::PauseMs = qEnvironmentVariableIntValue("JOV_RUNONCE_PAUSE_MS");
    if (TRunOnce::PauseMs <= 0)
        TRunOnce::PauseMs = 100;
    TRunOnce guard(args.takeFirst());
    if (!guard.AlreadyRunning())
        return 2;
    return guard.SendArguments(args) ? 0 : 1;
}
