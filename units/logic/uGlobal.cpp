/*
 * Pure string work: nothing here looks at the file system, so a name that passes may still be
 * taken or name a folder.
 */
#include "uGlobal.h"

bool CheckFileName(const QString &AName)
{
    if (AName.isEmpty())
        return false;
    static const QString refused = QStringLiteral("\"*/:<>?\\|");
    for (const QChar c : AName)
        if (refused.contains(c))
            return false;
    return true;
}

QString OneFileNameComponent(const QString &AName)
{
    QString name = AName;
    // Backslashes separate too: "C:\a\b.jpg" becomes "C:/a/b.jpg" and gives "b.jpg". A text ending
    // in a separator gives an empty name.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = int(name.lastIndexOf(QLatin1Char('/')));
    if (slash >= 0)
        name = name.mid(slash + 1);
    // Trimmed before the dot test, so " .. " comes back empty as well.
    name = name.trimmed();
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QString();
    return name;
}

#include "uFormat.h"

QString FormatText(const QString &AText, const QVariantList &AArgs)
{
    try {
        return Format(AText, AArgs);
    } catch (...) {
        return AText;
    }
}

QString CatalogueLocation(const QString &AHost, const QString &ADatabase)
{
    const QString host = AHost.trimmed();
    if (!ADatabase.startsWith(QLatin1Char('/')))
        return host + QLatin1Char('/') + ADatabase;
    // With "/d/a.fdb", the host "LOCALHOST" gives the path alone, "srv" gives "srv:/d/a.fdb".
    const bool local = host.isEmpty() ||
                       host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                       host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
    return local ? ADatabase : host + QLatin1Char(':') + ADatabase;
}
