/*
 * Looks the help page up anew at each call and hands it to the opener as a local file URL.
 */
#include "uHelp.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

QString TJOVHelp::HelpFile(const QString &AProgramFolder)
{
    // QDir takes an empty path as the current directory, where an unrelated page could be found.
    if (AProgramFolder.isEmpty())
        return QString();
    const QFileInfo file(QDir(AProgramFolder).filePath(QLatin1String(kHelpFile)));
    return file.isFile() ? file.absoluteFilePath() : QString();
}

bool TJOVHelp::Open(const QString &AProgramFolder, const std::function<bool(const QUrl &)> &AOpen)
{
    const QString file = HelpFile(AProgramFolder);
    if (file.isEmpty())
        return false;
    const QUrl url = QUrl::fromLocalFile(file);
    return AOpen ? AOpen(url) : QDesktopServices::openUrl(url);
}
