#pragma once

// A catalogue for the web back-end's peer (webdbpeer.h): the MySQL catalogue's scripts, versions
// 1 to 4, turned into SQLite statements, with the version row. Header-only: tests that use it link
// Qt's XML module (the data layer does).

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace testweb {

// Empty when a script cannot be read.
inline QStringList CatalogueStatements()
{
    QStringList statements;
    for (int version = 1; version <= 4; ++version) {
        QDomDocument script;
        QFile file(qEnvironmentVariable("JOV_SOURCE_DIR") +
                   QStringLiteral("/data/db/mysql/jov_db_v%1.xml").arg(version));
        if (!file.open(QIODevice::ReadOnly) || !script.setContent(&file))
            return {};
        const QDomNodeList values = script.elementsByTagName(QStringLiteral("value"));
        for (int i = 0; i < values.size(); ++i) {
            QString sql = values.at(i).toElement().text();
            sql.replace(QRegularExpression(QStringLiteral("\\)\\s*ENGINE=[^)]*$")),
                        QStringLiteral(")"));
            sql.replace(QStringLiteral("INT NOT NULL AUTO_INCREMENT PRIMARY KEY"),
                        QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
            sql.replace(QStringLiteral(" COLLATE utf8mb4_bin"), QString());
            sql.replace(QRegularExpression(QStringLiteral(",\\s*INDEX\\s+\\w+\\s*\\([^)]*\\)")),
                        QString());
            statements << sql;
        }
    }
    statements << QStringLiteral("INSERT INTO JOV_VERSION (id, majordb, minordb) VALUES (1, 4, 0)");
    return statements;
}

} // namespace testweb
