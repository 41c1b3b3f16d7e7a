/*
 * Sorts command-line arguments into switches and paths by their leading "-", makes the paths
 * absolute, and words the German message about paths a running program did not take. The functions
 * keep no state between calls. NotHandedOverText picks its wording by counting files and folders
 * and leaves the list itself to TextWithNames.
 */
#include "uStartup.h"

#include "uFiles.h"

#include <QDir>

TCommandLineSwitches ScanCommandLine(const QStringList &args)
{
    TCommandLineSwitches result;
    // For example, "a.jpg -trace b.jpg" gives Trace and the image b.jpg.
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
        // An empty argument stays empty; resolved, it would become the folder itself. With the
        // folder /home/a, "../x.jpg" becomes /home/x.jpg, and "b/" becomes /home/a/b, as cleanPath
        // drops the closing slash.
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
    // Twelve names show ten and "… und 2 weitere"; exactly ten show no such line.
    if (ANames.size() > kShown)
        message += QStringLiteral("\n… und %1 weitere").arg(ANames.size() - kShown);
    return message;
}

QString NotHandedOverText(const QStringList &ANotHandedOver)
{
    QStringList paths;
    QString unusable; // why the first name that is not UTF-8 could not be handed over
    // A folder is named a folder: a path that ends with a slash or is a folder on the disk (looked
    // up under its own bytes, not under the name it shows as).
    qsizetype folders = 0;
    for (const QString &a : ANotHandedOver)
        if (!a.isEmpty() && !a.startsWith(QLatin1Char('-'))) {
            paths << FileNameShown(a);
            if (unusable.isEmpty() && !FilePathIsText(a))
                unusable = FilePathNotTextText(a);
            if (a.endsWith(QLatin1Char('/')) || PathKind(a) == TPathKind::Folder)
                ++folders;
        }
    if (paths.isEmpty())
        return QString();
    // Whatever is not recognised as a folder counts as a file, a missing path included: three
    // paths with one folder leave two files, hence the mixed wording.
    const qsizetype files = paths.size() - folders;
    QString what;
    if (files > 0 && folders > 0)
        what = QStringLiteral("diese Dateien und Ordner nicht übernommen, sie wurden");
    else if (folders > 1)
        what = QStringLiteral("diese Ordner nicht übernommen, sie wurden");
    else if (folders == 1)
        what = QStringLiteral("diesen Ordner nicht übernommen, er wurde");
    else if (files > 1)
        what = QStringLiteral("diese Dateien nicht übernommen, sie wurden");
    else
        what = QStringLiteral("diese Datei nicht übernommen, sie wurde");
    // The names are added after arg() has run, so a "%1" in a file name stays as it is.
    const QString text = TextWithNames(
        QStringLiteral("Das bereits laufende Programm hat %1 nicht geöffnet:").arg(what), paths);
    // Added behind the list, so the reason shows even when its path is among those left out.
    return unusable.isEmpty() ? text : text + QLatin1Char('\n') + unusable;
}
