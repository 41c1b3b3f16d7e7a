#pragma once

#include "claJOVOptionenData.h"

// The connection-string templates per protocol ("odbc.ini" in the program folder), with the
// placeholders "::SERVER::", "::DATABASE::", "::USER::" and "::PASSWORD::".
// Thread contract: main thread.
class TJOVOptionenDataODBC : public TObject
{
    JOV_OPTION(QString, Firebird2, QString())
    JOV_OPTION(QString, MySQL51, QString())
    JOV_OPTION(QString, MySQL52, QString())
    JOV_OPTION(QString, MySQL53, QString())
    JOV_OPTION(QString, Oracle10g, QString())
    JOV_OPTION(QString, Oracle10gClient, QString())
    JOV_OPTION(QString, Oracle11g, QString())
    JOV_OPTION(QString, Oracle11gClient, QString())
    JOV_OPTION(QString, WebDB, QString())

public:
    // The nine protocol names, in the order of the fields above.
    static const QStringList &Protocols();
    // The template of a protocol (exact, case-sensitive name); false for any other name.
    bool TemplateOf(const QString &AProtocol, QString &ATemplate) const;
    // Stores the template of a protocol; false (nothing stored) for an unknown name.
    bool SetTemplateOf(const QString &AProtocol, const QString &ATemplate);

private:
    QString *Field(const QString &AProtocol);
};
