#pragma once

#include "claObject.h"

#include <QString>

// The server login of one create, upgrade or delete run of the schema scripts.
// Thread contract: main thread.
class TZQScriptDBParams : public TObject
{
public:
    // Server host (MySQL), net service name (Oracle) or host of the Firebird server; empty on
    // Firebird for a database file opened with the embedded engine.
    const QString &HostName() const { return FHostName; }
    void SetHostName(const QString &value) { FHostName = value; }
    const QString &AdminUser() const { return FAdminUser; }
    void SetAdminUser(const QString &value) { FAdminUser = value; }
    const QString &AdminPasswort() const { return FAdminPasswort; }
    void SetAdminPasswort(const QString &value) { FAdminPasswort = value; }

private:
    QString FHostName;
    QString FAdminUser;
    QString FAdminPasswort;
};
