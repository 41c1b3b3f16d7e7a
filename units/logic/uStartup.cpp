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

QString TextWithNames(const QString &AText, const QStringList &ANames)
{
    constexpr int kShown = 10;
    QString message = AText;
    for (qsizetype i = 0; i < ANames.size() && i < kShown; ++i)
        message += QLatin1Char('\n') + ANames[i];
    if (ANames.size() > kShown)
        message += QStringLiteral("\n… und %1 weitere").arg(ANames.size() - kShown);
    return message;
}

QString NotHandedOverText(const QStringList &ANotHandedOver)
{
    QStringList paths;
    for (const QString &a : ANotHandedOver)
        if (!a.isEmpty() && !a.startsWith(QLatin1Char('-')))
            paths << a;
    if (paths.isEmpty())
        return QString();
    return TextWithNames(QStringLiteral("Das bereits laufende Programm hat diese Dateien nicht "
                                        "übernommen, sie wurden nicht geöffnet:"),
                         paths);
}
