#include "uStartup.h"

#include <QDir>

TCommandLineSwitches ScanCommandLine(const QStringList &args)
{
    TCommandLineSwitches result;
    for (const QString &arg : args) {
        if (!arg.startsWith(QLatin1Char('-'))) {
            result.Image = arg;
            continue;
        }
        const QString upper = arg.toUpper();
        if (upper == QLatin1String("-TRACE"))
            result.Trace = true;
        else if (upper == QLatin1String("-DBLOG"))
            result.DBLog = true;
    }
    return result;
}

QString JOVSystemInstanceName()
{
    return QStringLiteral("{9B3E54A1-7C2D-4E8F-A0B6-2D51F7C4E913}");
}

QStringList AbsoluteArguments(const QStringList &args, const QString &workingFolder)
{
    QStringList result;
    const QDir folder(workingFolder);
    for (const QString &arg : args) {
        if (arg.isEmpty() || arg.startsWith(QLatin1Char('-')) || QDir::isAbsolutePath(arg))
            result << arg;
        else
            result << QDir::cleanPath(folder.absoluteFilePath(arg));
    }
    return result;
}
