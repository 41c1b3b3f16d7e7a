#include "claADOException.h"

#include <QRegularExpression>
#include <QStringList>

QString EDatabaseError::ServerText() const
{
    // The MariaDB driver names itself and then, once connected, the server's version; the driver
    // manager names itself. Only these tags at the start of a line go: a server text that begins
    // with brackets of its own keeps them.
    static const QRegularExpression tags(QStringLiteral(
        R"(^(?:\[(?:ma-[^\]\n]*|unixODBC|Driver Manager)\])+(?:\[[0-9][^\]\n]*\])?)"));
    QStringList lines = Message().split(QLatin1Char('\n'));
    for (QString &line : lines)
        line.remove(tags);
    return lines.join(QLatin1Char('\n'));
}
