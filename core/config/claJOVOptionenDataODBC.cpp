/*
 * Maps protocol names to the template fields by position: a name's index in Protocols() selects
 * the field at the same index in Field(), which both the reading and the writing function use.
 */
#include "claJOVOptionenDataODBC.h"

#include <QStringList>

const QStringList &TJOVOptionenDataODBC::Protocols()
{
    static const QStringList protocols = {
        QStringLiteral("firebird-2"), QStringLiteral("mysql-5"),
        QStringLiteral("mysql-5-2"),  QStringLiteral("mysql-5-3"),
        QStringLiteral("oracle-10g"), QStringLiteral("oracle-10g_client"),
        QStringLiteral("oracle-11g"), QStringLiteral("oracle-11g_client"),
        QStringLiteral("jov-web-db"),
    };
    return protocols;
}

QString *TJOVOptionenDataODBC::Field(const QString &AProtocol)
{
    // Must match Protocols() in order and length; a name added there alone would index past this
    // array. "mysql-5" has index 1 and so selects FMySQL51.
    QString *fields[] = {&FFirebird2,       &FMySQL51,   &FMySQL52,         &FMySQL53, &FOracle10g,
                         &FOracle10gClient, &FOracle11g, &FOracle11gClient, &FWebDB};
    const int index = Protocols().indexOf(AProtocol); // exact and case-sensitive
    return index < 0 ? nullptr : fields[index];
}

bool TJOVOptionenDataODBC::TemplateOf(const QString &AProtocol, QString &ATemplate) const
{
    // The const_cast lets reading share Field(); the result is held as a pointer to const and only
    // read.
    const QString *field = const_cast<TJOVOptionenDataODBC *>(this)->Field(AProtocol);
    if (!field)
        return false;
    ATemplate = *field;
    return true;
}

bool TJOVOptionenDataODBC::SetTemplateOf(const QString &AProtocol, const QString &ATemplate)
{
    QString *field = Field(AProtocol);
    if (!field)
        return false;
    *field = ATemplate;
    return true;
}
