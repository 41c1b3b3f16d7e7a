#pragma once

#include "claObject.h"
#include "claZQScriptDBParams.h"

#include <QString>

#include <memory>

// Everything one create, upgrade or delete run of the schema scripts needs. Whoever starts the run
// (an administration dialog, the first start's own catalogue) owns it; the runner only refers to it
// during a run.
// Thread contract: main thread.
class TZQScriptParams : public TObject
{
public:
    TZQScriptParams() : FDB(std::make_unique<TZQScriptDBParams>()) {}

    // The schema version found before an upgrade; -1 when unknown.
    int Version() const { return FVersion; }
    void SetVersion(int value) { FVersion = value; }
    TZQScriptDBParams *DB() const { return FDB.get(); }

    // A create run creates the schema (on Firebird the database file) only when this is set.
    bool NewSchema() const { return FNewSchema; }
    void SetNewSchema(bool value) { FNewSchema = value; }
    // Schema name (MySQL), tablespace name (Oracle), database name and alias (Firebird).
    const QString &Schema() const { return FSchema; }
    void SetSchema(const QString &value) { FSchema = value; }
    // Folder of the Firebird database file, ending with a path delimiter (Firebird only).
    const QString &SchemaPfad() const { return FSchemaPfad; }
    void SetSchemaPfad(const QString &value) { FSchemaPfad = value; }

    bool OwnerCreate() const { return FOwnerCreate; }
    void SetOwnerCreate(bool value) { FOwnerCreate = value; }
    bool OwnerUpdate() const { return FOwnerUpdate; }
    void SetOwnerUpdate(bool value) { FOwnerUpdate = value; }
    bool OwnerIsNewUser() const { return FOwnerIsNewUser; }
    void SetOwnerIsNewUser(bool value) { FOwnerIsNewUser = value; }
    const QString &OwnerUser() const { return FOwnerUser; }
    void SetOwnerUser(const QString &value) { FOwnerUser = value; }
    const QString &OwnerPasswort() const { return FOwnerPasswort; }
    void SetOwnerPasswort(const QString &value) { FOwnerPasswort = value; }

    bool DefaultCreate() const { return FDefaultCreate; }
    void SetDefaultCreate(bool value) { FDefaultCreate = value; }
    bool DefaultIsNewUser() const { return FDefaultIsNewUser; }
    void SetDefaultIsNewUser(bool value) { FDefaultIsNewUser = value; }
    const QString &DefaultUser() const { return FDefaultUser; }
    void SetDefaultUser(const QString &value) { FDefaultUser = value; }
    const QString &DefaultPasswort() const { return FDefaultPasswort; }
    void SetDefaultPasswort(const QString &value) { FDefaultPasswort = value; }

private:
    int FVersion = -1;
    std::unique_ptr<TZQScriptDBParams> FDB;
    bool FNewSchema = false;
    QString FSchema;
    QString FSchemaPfad;
    bool FOwnerCreate = false;
    bool FOwnerUpdate = false;
    bool FOwnerIsNewUser = false;
    QString FOwnerUser;
    QString FOwnerPasswort;
    bool FDefaultCreate = false;
    bool FDefaultIsNewUser = false;
    QString FDefaultUser;
    QString FDefaultPasswort;
};
