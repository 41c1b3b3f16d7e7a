#pragma once

#include "claADOConnection.h"
#include "claADOQuery.h"
#include "claJOVAdminScriptRunner.h"
#include "claObject.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>

class TJOVAdminLog;
class TJOVOptionen;
class TStringList;
class TZQScriptParams;

// The connections a login of the windows opens: the administrator's and the data login's.
enum TJOVAdminLogin { alAdmin, alData };

// The one data module of JOVAdmin: its three connections (the server administrator's, the schema
// owner's during a run, and the data login's for the image-size update), the create, upgrade and
// delete runs over the script runner, the lists the dialogs offer, the catalogue's version row, the
// Firebird database file with its alias, and the image-size update. Every step is written to the
// log pane (Log) and handed to OnLog.
//
// Safe forms:
// - connection strings are made from the protocol's template with TJOVDLOptionen::FormatODBC, so a
//   host, user or password holding ";", braces or "=" stays inside its own attribute;
// - schema and user names that go into data definition are plain names (IsScriptIdentifier); a run
//   whose names are not is refused before anything is changed; a Firebird folder must be a plain
//   absolute path (IsValidPath);
// - passwords reach the scripts as literals quoted for their system; no password of the run or of a
//   login is ever written to the log (any text that would carry one shows "***" in its place);
// - the version lookup binds the schema name.
//
// A run never leaves a connection open or its references set behind it: an error that ends a run
// early (a script file that is no XML, a failed version row) is logged, the run's result is false,
// and the connections are closed as after any other run. A create whose new schema (or Firebird
// file) cannot be made stops there, so a name that exists already never gets the scripts run over
// it. While a run goes on, a second one is refused (Busy; OnBusyChange tells the window).
//
// Firebird without a server host: the catalogue is a file opened by the engine inside the program
// (IsEmbeddedFirebird). Such a file has no server behind it: no alias is entered anywhere (it is
// opened by its path), no server configuration is needed, the engine checks no password, and the
// file keeps no user list of its own, so a run never creates a database user for it (it says so in
// the log and still grants the user's rights inside the file). Only files in the user's own
// folders are written. With a host, the server's configuration and alias file are used as for any
// server installation.
//
// Thread contract: one thread at a time. The window's thread sets the module up; the windows'
// logins open on a login thread (OpenLogin), where the dialogs' lists and versions are read as
// well; the image-size update's steps go on a thread of the update window's own, and a create,
// upgrade or delete run goes on a thread of its own, while the window's thread leaves the module
// alone until the login, the read or the step has answered or the run has ended. OnLog and
// OnBusyChange are called on the thread that runs; the log hands its lines to the window's thread.
class TJOVAdminDataModul : public TObject
{
public:
    TJOVAdminDataModul();
    ~TJOVAdminDataModul() override;

    // Where protocol, connection-string template and the [FIREBIRD] settings come from; without
    // options the values set below are used.
    TJOVOptionen *Optionen() const { return FOptionen; }
    void SetOptionen(TJOVOptionen *value) { FOptionen = value; }
    QString Protocol() const;
    void SetProtocol(const QString &value) { FProtocol = value; }
    QString ODBCTemplate() const;
    void SetODBCTemplate(const QString &value) { FODBCTemplate = value; }
    // The folder holding "mysql", "firebird" and "oracle" with the script files; default: "db" in
    // the program folder.
    QString ScriptRoot() const;
    void SetScriptRoot(const QString &value) { FScriptRoot = value; }
    // The Firebird configuration folder when no settings say otherwise (tests); empty: the
    // [FIREBIRD] ROOTDIR setting, then the Debian place.
    void SetFirebirdRootDir(const QString &value) { FFirebirdRootDir = value; }

    TJOVAdminLog *Log() const { return FLog; }
    void SetLog(TJOVAdminLog *value) { FLog = value; }
    // Every line as it goes to the log (after masking).
    std::function<void(const TJOVAdminScriptLogEntry &entry)> OnLog;
    // True when a run starts, false when it ends (hourglass cursor, commands off).
    std::function<void(bool busy)> OnBusyChange;
    bool Busy() const { return FBusy; }

    TADOConnection &AdminCon() { return FAdminCon; }
    TADOConnection &OwnerCon() { return FOwnerCon; }
    TADOConnection &DataCon() { return FDataCon; }
    bool AdminConnected() const { return FAdminCon.Connected(); }
    bool DataConnected() const { return FDataCon.Connected(); }

    // The protocol's template with host, database, user and password filled in.
    QString FormatConnectionString(const QString &AHostName, const QString &ADatabase,
                                   const QString &AUserName, const QString &APasswort) const;

    bool ConnectAdmin(const QString &AHostName, const QString &ADatabase, const QString &AUserName,
                      const QString &APasswort);
    bool ConnectOwner(const QString &AHostName, const QString &ADatabase, const QString &AUserName,
                      const QString &APasswort);
    bool ConnectData(const QString &AHostName, const QString &ADatabase, const QString &AUserName,
                     const QString &APasswort);
    bool DisConnectAdmin();
    bool DisConnectOwner();
    bool DisConnectData();

    // A window's login in three steps, so that the connect can run on a thread of its own while
    // the window's thread leaves the module alone: PrepareLogin on the window's thread (the
    // password is masked in every later line; the data login's open image list closes), OpenLogin
    // on the login's thread (opens the connection and writes no line; a failure's reason goes to
    // AReason, empty when the driver gave none), LogLogin on the window's thread again (the line
    // of the outcome that ConnectAdmin and ConnectData write). A login given up is closed with
    // DisConnectLogin and gets no line.
    void PrepareLogin(TJOVAdminLogin AWhich, const QString &APasswort);
    bool OpenLogin(TJOVAdminLogin AWhich, const QString &AHostName, const QString &ADatabase,
                   const QString &AUserName, const QString &APasswort, QString &AReason);
    void LogLogin(const QString &AUserName, bool AOk, const QString &AReason);
    bool DisConnectLogin(TJOVAdminLogin AWhich);

    // Firebird without a server host (see above).
    bool IsEmbeddedFirebird(const TZQScriptParams &AParams) const;
    // The way Firebird catalogues are reached, as the user chose it: through a server (true) or as
    // a file on this computer without a server (false, the default). [FIREBIRD] SERVER of the
    // settings; without options the value set here.
    bool FirebirdServer() const;
    void SetFirebirdServer(bool AServer);

    bool CreateDatabase(TZQScriptParams *AParams);
    bool UpdateDatabase(TZQScriptParams *AParams);
    bool DeleteDatabase(TZQScriptParams *AParams);

    // The Firebird configuration folder (ending with "/"): [FIREBIRD] ROOTDIR of the settings when
    // it names a folder, else the newest /etc/firebird/<version>/ that holds "databases.conf";
    // empty when there is none.
    QString Firebird_GetRootDir() const;
    // The alias file in the folder: "databases.conf", or "aliases.conf" where only that exists.
    static QString FirebirdAliasFile(const QString &ARootDir);
    // Enters "alias=file" into the alias file unless that alias is there already with the same
    // file; an alias that is there with another file is refused (the server would not know which
    // one is meant). Raises on a malformed line, a refused alias or a file that cannot be written.
    bool Firebird_AddAlias(const QString &ARootDir, const QString &AAlias);
    // Creates the database file, enters its alias (on a server only) and opens the administrator's
    // connection to it; true when that connection is open. A file that cannot be created ends the
    // step (no alias, no connection).
    bool CreateFireBirdTableSpace(TZQScriptParams *AParams);

    // Lists of the server (administrator's connection); nothing unless it is open.
    void GetSchemas(TStringList *AItems);
    void GetUsers(TStringList *AItems);
    int GetSchemaVersion(const QString &ASchema);
    int SetSchemaVersion(const QString &ASchema, int AVersion);

    // The image-size update on the data connection: the list of images without size, one image
    // per call (its own transaction), and the end.
    int UpdateImageSizeStart();
    bool UpdateImageSizeExecute();
    bool UpdateImageSizeClose();
    bool UpdateImageSizeActive() const { return FDataConSelect.Active(); }

    void LogScriptMessage(const QString &ATyp, const QVariantList &AArgs);
    void LogScriptError(const QString &ATyp, const QVariantList &AArgs);
    void LogWarning(int AIndex, const QVariantList &AArgs = {});
    void LogMessage(int AIndex, const QVariantList &AArgs = {});

private:
    bool Open(TADOConnection &ACon, const QString &AHostName, const QString &ADatabase,
              const QString &AUserName, const QString &APasswort, QString &AReason);
    TADOConnection &LoginConnection(TJOVAdminLogin AWhich);
    bool Connect(TADOConnection &ACon, const QString &AHostName, const QString &ADatabase,
                 const QString &AUserName, const QString &APasswort);
    // AStopAtFailure: no script runs after one has failed.
    bool RunVersionScripts(TZQScriptParams &AParams, int AFrom, bool &AResult,
                           bool AStopAtFailure = false);
    bool RunCreateOrUpdate(TZQScriptParams *AParams,
                           bool (TJOVAdminDataModul::*ARun)(TZQScriptParams &));
    // What one create run made itself: all that a run that fails part-way takes back.
    struct TCreateMade
    {
        bool Schema = false;
        bool Owner = false;
        bool Default = false;
    };
    bool CreateRun(TZQScriptParams &AParams);
    bool CreateSteps(TZQScriptParams &AParams, TCreateMade &AMade);
    void UndoCreate(const TZQScriptParams &AParams, const TCreateMade &AMade);
    bool UpdateRun(TZQScriptParams &AParams);
    bool CheckRunNames(const TZQScriptParams &AParams, bool ACreate, bool AFirebirdFile);
    void PrepareRunner();
    void LogEntry(const TJOVAdminScriptLogEntry &AEntry);
    QString Mask(const QString &AText) const;
    void AddSecret(const QString &APasswort);
    // An error line for the step AStep (never empty) with its reason.
    void RunFailed(const QString &AStep, const QString &ADetail);
    bool RunUserScript(const TJOVAdminScript &AScript, const TZQScriptParams &AParams,
                       const QString &AUser);

    class TRunScope;

    TJOVOptionen *FOptionen = nullptr; // not owned
    TJOVAdminLog *FLog = nullptr;      // not owned
    QString FProtocol;
    QString FODBCTemplate;
    QString FScriptRoot;
    QString FFirebirdRootDir;
    bool FFirebirdServer = false;
    std::atomic<bool> FBusy{false};

    TADOConnection FAdminCon;
    TADOConnection FOwnerCon;
    TADOConnection FDataCon;
    TADOQuery FDataConSelect;
    TADOQuery FDataConHilf;
    TADOQuery FDataConUpdate;

    TJOVAdminScriptRunner FRunner;
    QStringList FSecrets; // passwords seen by this module, kept out of the log
};

// A plain absolute folder path: "/" first, no empty, "." or ".." part, none of the characters
// \ : * ? " < > | = # and no control characters (the folder becomes part of a Firebird database
// name "host:path" and of a line of the alias file).
bool IsValidPath(const QString &APath);
