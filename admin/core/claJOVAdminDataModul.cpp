/*
 * Creates, upgrades and deletes catalogue databases by passing scripts to FRunner, and fills in
 * missing picture sizes. A run is refused while another is busy; otherwise it sets the runner's
 * references, registers the passwords, checks the names, and then lets the scripts work.
 * Server-level scripts go over FAdminCon, version scripts over FOwnerCon, and the picture pass
 * over FDataCon. The caller logs the administrator in beforehand, except where a new Firebird file
 * is made or an undo has to log in again. Log arguments pass through Mask on their way to FLog and
 * OnLog, so a password must be in FSecrets before it is first used.
 */
#include "claJOVAdminDataModul.h"

#include "cJOVDLOptionen.h"
#include "claIniFile.h"
#include "claJOVAdminLog.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataGEN.h"
#include "claJPEGImage.h"
#include "claStringList.h"
#include "claZQScriptParams.h"
#include "uFileWrite.h"
#include "uFiles.h"
#include "uJOVAdminSchemaVersion.h"
#include "uJOVAdminScriptSQL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVersionNumber>

#include <algorithm>

namespace {

// These kinds go to the runner's log methods, which choose the text for them; the numeric
// constants below are text positions and go to LogMessage directly.
const QString kLogin = QStringLiteral("LOGIN");
const QString kCreateSchema = QStringLiteral("CREATE_SCHEMA");
const QString kCreateAlias = QStringLiteral("CREATE_ALIAS");
const QString kDefault = QString(); // a kind in no row: the default texts 126 and 160

// Log texts of a Firebird catalogue file without a server (positions in Strings).
constexpr int kTextNoUserInFile = 221;
constexpr int kTextNoAliasForFile = 222;

// Where Debian keeps the Firebird server's configuration, one folder per version.
const QString kDebianFirebirdConfig = QStringLiteral("/etc/firebird");

QString Detail(const QString &text)
{
    return TJOVAdminScriptRunner::DetailText(text);
}

// Names of the run's own steps (the scripts' steps are named by their instructions).
const QString kStepStart = QStringLiteral("Start des Laufs");
const QString kStepNames = QStringLiteral("Prüfung der Namen");
const QString kStepScripts = QStringLiteral("Skripte");
const QString kStepUpgrade = QStringLiteral("Aktualisierung");

// Log text of a run that takes back what its create run made.
constexpr int kTextUndoCreate = 231;

// The two-argument form of arg() fills both places in one pass, so a user name that itself
// contains "%2" is not expanded again. The user fills the first place although it is the second
// parameter.
QString CatalogueLoginStep(const QString &ASchema, const QString &AUser)
{
    return QStringLiteral("Anmeldung als %1 am Katalog %2").arg(AUser, ASchema);
}

QString NoScriptsText(const QString &AProtocol)
{
    return QStringLiteral("Für das Datenbanksystem \"%1\" gibt es keine Skripte.").arg(AProtocol);
}

} // namespace

// Marks a run: busy while it lasts; at its end, however it ends, the run references go and the
// listener hears that the run is over.
class TJOVAdminDataModul::TRunScope
{
public:
    // The flag is set before the listener is called, so a listener that tries to start another run
    // is already refused by the FBusy check.
    explicit TRunScope(TJOVAdminDataModul &AModul) : FModul(AModul)
    {
        FModul.FBusy = true;
        if (FModul.OnBusyChange)
            FModul.OnBusyChange(true);
    }
    // The parameter objects belong to the caller of the run, so the runner must not keep pointers
    // to them afterwards. The listener is called last: by then the module is free again and may be
    // used for the next run.
    ~TRunScope()
    {
        FModul.FRunner.SetCreateParams(nullptr);
        FModul.FRunner.SetDeleteParams(nullptr);
        FModul.FBusy = false;
        if (FModul.OnBusyChange)
            FModul.OnBusyChange(false);
    }
    // A copy would end the same run a second time from its own destructor.
    TRunScope(const TRunScope &) = delete;
    TRunScope &operator=(const TRunScope &) = delete;

private:
    TJOVAdminDataModul &FModul;
};

// The three data queries are bound to the one connection FDataCon. That is why a transaction begun
// on it covers FDataConUpdate, and why closing it affects the open ID list in FDataConSelect.
TJOVAdminDataModul::TJOVAdminDataModul()
    : FDataConSelect(&FDataCon), FDataConHilf(&FDataCon), FDataConUpdate(&FDataCon)
{
    FAdminCon.SetLoginPrompt(false);
    FOwnerCon.SetLoginPrompt(false);
    FDataCon.SetLoginPrompt(false);
    // What the runner logs comes through LogEntry, so script messages are masked in the same place
    // as the module's own.
    FRunner.OnLog = [this](TObject *, const TJOVAdminScriptLogEntry &entry) { LogEntry(entry); };
}

TJOVAdminDataModul::~TJOVAdminDataModul() = default;

// The options win when they are set; the module's own field serves only without them. ODBCTemplate
// follows the same rule, so both values come from the same source.
QString TJOVAdminDataModul::Protocol() const
{
    return FOptionen ? FOptionen->GEN()->DBProtocol() : FProtocol;
}

QString TJOVAdminDataModul::ODBCTemplate() const
{
    return FOptionen ? FOptionen->GEN()->DBODBC() : FODBCTemplate;
}

// A folder set explicitly is used exactly as given; otherwise the scripts are expected in "db/"
// beside the program.
QString TJOVAdminDataModul::ScriptRoot() const
{
    if (!FScriptRoot.isEmpty())
        return FScriptRoot;
    return IncludeTrailingPathDelimiter(GetProgramFolder()) + QStringLiteral("db/");
}

// ---------------------------------------------------------------------------------------------
// Log

void TJOVAdminDataModul::AddSecret(const QString &APasswort)
{
    if (APasswort.isEmpty())
        return;
    // The plain password comes first, then for each database system the quoted form and the same
    // form without its outer quote characters, each with and without escapes. A password that a
    // system cannot quote raises an exception, and just that form is left out.
    QStringList forms = {APasswort};
    // The forms a server may echo in a message about a statement that carried the password.
    for (TJOVAdminDBSystem system : {asMySQL, asFirebird, asOracle}) {
        for (bool escapes : {true, false}) {
            try {
                const QString quoted = QuoteScriptPassword(system, APasswort, escapes);
                forms << quoted << quoted.mid(1, quoted.size() - 2);
            } catch (const std::exception &) {
            }
        }
    }
    // Empty and repeated forms are dropped; an empty search text must not reach the replace in
    // Mask. The forms stay after the run, so that later messages are masked too.
    for (const QString &form : forms)
        if (!form.isEmpty() && !FSecrets.contains(form))
            FSecrets << form;
    // Longest first, so that a quoted form is masked whole before a shorter one inside it.
    std::sort(FSecrets.begin(), FSecrets.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

// Replaces the secrets in the order AddSecret sorted them. With "abcdef" and "abc" registered,
// "PWD abcdef" becomes "PWD ***"; the shorter one first would give "PWD ***def" and show the rest.
QString TJOVAdminDataModul::Mask(const QString &AText) const
{
    QString text = AText;
    for (const QString &secret : FSecrets)
        text.replace(secret, QStringLiteral("***"));
    return text;
}

// Works on a copy, so the caller's entry keeps its text while the log file and the listener both
// get the masked one. Arguments that are not strings, such as counts and ids, keep their type.
void TJOVAdminDataModul::LogEntry(const TJOVAdminScriptLogEntry &AEntry)
{
    TJOVAdminScriptLogEntry entry = AEntry;
    for (QVariant &arg : entry.Args)
        if (arg.typeId() == QMetaType::QString)
            arg = Mask(arg.toString());
    if (FLog) {
        if (entry.Error)
            FLog->LogError(entry.TextIndex, entry.Args);
        else
            FLog->LogMessage(entry.TextIndex, entry.Args);
    }
    if (OnLog)
        OnLog(entry);
}

void TJOVAdminDataModul::LogScriptMessage(const QString &ATyp, const QVariantList &AArgs)
{
    FRunner.LogScriptMessage(ATyp, AArgs);
}

void TJOVAdminDataModul::LogScriptError(const QString &ATyp, const QVariantList &AArgs)
{
    FRunner.LogScriptError(ATyp, AArgs);
}

// Goes straight to a text position, without the runner's choice by kind. The level is known to
// FLog alone: the listener gets an entry with the position and the arguments, and nothing in it
// marks a warning.
void TJOVAdminDataModul::LogWarning(int AIndex, const QVariantList &AArgs)
{
    TJOVAdminScriptLogEntry entry;
    entry.TextIndex = AIndex;
    entry.Args = AArgs;
    for (QVariant &arg : entry.Args)
        if (arg.typeId() == QMetaType::QString)
            arg = Mask(arg.toString());
    if (FLog)
        FLog->LogWarning(AIndex, entry.Args);
    if (OnLog)
        OnLog(entry);
}

// For texts chosen by position. It does not pass through LogEntry, so it has to mask the arguments
// itself before they leave the module.
void TJOVAdminDataModul::LogMessage(int AIndex, const QVariantList &AArgs)
{
    TJOVAdminScriptLogEntry entry;
    entry.TextIndex = AIndex;
    entry.Args = AArgs;
    for (QVariant &arg : entry.Args)
        if (arg.typeId() == QMetaType::QString)
            arg = Mask(arg.toString());
    if (FLog)
        FLog->LogMessage(AIndex, entry.Args);
    if (OnLog)
        OnLog(entry);
}

// The run's own steps have no kind of their own, so the step's name goes in as the first argument
// of the default error text and the reason as the second.
void TJOVAdminDataModul::RunFailed(const QString &AStep, const QString &ADetail)
{
    LogScriptError(kDefault, {AStep, Detail(ADetail)});
}

// ---------------------------------------------------------------------------------------------
// Connections

QString TJOVAdminDataModul::FormatConnectionString(const QString &AHostName,
                                                   const QString &ADatabase,
                                                   const QString &AUserName,
                                                   const QString &APasswort) const
{
    // A local options object formats the string, so the host, user and password of this login
    // never end up in the program's own options.
    TJOVDLOptionen options;
    // The pattern joins the two marks with one colon: "::SERVER::" + ":" + "::DATABASE::", which
    // makes five colons in the middle. Without a host the joining colon must go along with the
    // server mark; a pattern that lacks this exact sequence stays as it is.
    QString pattern = ODBCTemplate();
    // A database name of the form "host:file" without a host is the file alone, opened with the
    // engine of this computer (":file" would name no server and no file).
    if (AHostName.isEmpty())
        pattern.replace(QStringLiteral("::SERVER:::::DATABASE::"), QStringLiteral("::DATABASE::"));
    options.SetDBODBC(pattern);
    options.SetDBHostName(AHostName);
    options.SetDBDatabase(ADatabase);
    options.SetDBUser(AUserName);
    options.SetDBPassword(APasswort);
    return options.FormatODBC();
}

// Opens without logging and turns an exception into AReason. The result can also be false with
// AReason left empty, when Open returns but the connection is not connected; LogLogin allows for
// that.
bool TJOVAdminDataModul::Open(TADOConnection &ACon, const QString &AHostName,
                              const QString &ADatabase, const QString &AUserName,
                              const QString &APasswort, QString &AReason)
{
    try {
        ACon.SetLoginPrompt(false);
        // A connection still open from an earlier login is closed first, so that the new string is
        // the one in use.
        if (ACon.Connected())
            ACon.Close();
        ACon.SetConnectionString(
            FormatConnectionString(AHostName, ADatabase, AUserName, APasswort));
        ACon.Open();
        return ACon.Connected();
    } catch (const std::exception &e) {
        AReason = ExceptionMessage(e);
    }
    return false;
}

// The password is registered before the attempt because the reason for a failure may quote the
// connection string. This is the whole login in one call; PrepareLogin, OpenLogin and LogLogin
// offer the same three steps singly and must be called in that order.
bool TJOVAdminDataModul::Connect(TADOConnection &ACon, const QString &AHostName,
                                 const QString &ADatabase, const QString &AUserName,
                                 const QString &APasswort)
{
    AddSecret(APasswort);
    QString reason;
    const bool ok = Open(ACon, AHostName, ADatabase, AUserName, APasswort, reason);
    LogLogin(AUserName, ok, reason);
    return ok;
}

// Any value other than alData means the administrator's connection. The owner's connection is not
// reachable this way; the runs open it themselves.
TADOConnection &TJOVAdminDataModul::LoginConnection(TJOVAdminLogin AWhich)
{
    return AWhich == alData ? FDataCon : FAdminCon;
}

// The ID list reads over FDataCon, which the login is about to close and reopen, so it is closed
// beforehand.
void TJOVAdminDataModul::PrepareLogin(TJOVAdminLogin AWhich, const QString &APasswort)
{
    AddSecret(APasswort);
    if (AWhich == alData && FDataConSelect.Active())
        FDataConSelect.Close();
}

bool TJOVAdminDataModul::OpenLogin(TJOVAdminLogin AWhich, const QString &AHostName,
                                   const QString &ADatabase, const QString &AUserName,
                                   const QString &APasswort, QString &AReason)
{
    return Open(LoginConnection(AWhich), AHostName, ADatabase, AUserName, APasswort, AReason);
}

// An empty reason is logged as an empty argument and does not go through Detail.
void TJOVAdminDataModul::LogLogin(const QString &AUserName, bool AOk, const QString &AReason)
{
    if (AOk)
        LogScriptMessage(kLogin, {AUserName});
    else
        LogScriptError(kLogin, {AUserName, AReason.isEmpty() ? QString() : Detail(AReason)});
}

bool TJOVAdminDataModul::DisConnectLogin(TJOVAdminLogin AWhich)
{
    return AWhich == alData ? DisConnectData() : DisConnectAdmin();
}

bool TJOVAdminDataModul::ConnectAdmin(const QString &AHostName, const QString &ADatabase,
                                      const QString &AUserName, const QString &APasswort)
{
    return Connect(FAdminCon, AHostName, ADatabase, AUserName, APasswort);
}

bool TJOVAdminDataModul::ConnectOwner(const QString &AHostName, const QString &ADatabase,
                                      const QString &AUserName, const QString &APasswort)
{
    return Connect(FOwnerCon, AHostName, ADatabase, AUserName, APasswort);
}

// Like PrepareLogin, this closes the ID list first; a picture pass that was under way must be
// started again after the new login.
bool TJOVAdminDataModul::ConnectData(const QString &AHostName, const QString &ADatabase,
                                     const QString &AUserName, const QString &APasswort)
{
    if (FDataConSelect.Active())
        FDataConSelect.Close();
    return Connect(FDataCon, AHostName, ADatabase, AUserName, APasswort);
}

// The result is the state afterwards, not the success of Close: a connection that was never open
// gives true, and an error while closing counts only if the connection still reports itself as
// connected.
bool TJOVAdminDataModul::DisConnectAdmin()
{
    try {
        FAdminCon.Close();
    } catch (const std::exception &) {
    }
    return !FAdminCon.Connected();
}

bool TJOVAdminDataModul::DisConnectOwner()
{
    try {
        FOwnerCon.Close();
    } catch (const std::exception &) {
    }
    return !FOwnerCon.Connected();
}

bool TJOVAdminDataModul::DisConnectData()
{
    try {
        // The ID list is closed before the connection it reads from.
        FDataConSelect.Close();
        FDataCon.Close();
    } catch (const std::exception &) {
    }
    return !FDataCon.Connected();
}

// ---------------------------------------------------------------------------------------------
// Runs

bool TJOVAdminDataModul::IsEmbeddedFirebird(const TZQScriptParams &AParams) const
{
    // A host made of blanks counts as none. On such a catalogue the run creates no users and no
    // alias, and may make the folder for the file itself.
    return ScriptDBSystem(Protocol()) == asFirebird && AParams.DB()->HostName().trimmed().isEmpty();
}

bool TJOVAdminDataModul::FirebirdServer() const
{
    // The settings file wins over the field. A missing entry reads as "0", and only the exact text
    // "1" means a server; "true", for example, gives false.
    if (FOptionen && FOptionen->IniFile())
        return FOptionen->IniFile()->ReadString(QStringLiteral("FIREBIRD"),
                                                QStringLiteral("SERVER"),
                                                QStringLiteral("0")) == QLatin1String("1");
    return FFirebirdServer;
}

void TJOVAdminDataModul::SetFirebirdServer(bool AServer)
{
    // The field is kept along with the settings file, so FirebirdServer still has an answer when
    // there is no file.
    FFirebirdServer = AServer;
    if (FOptionen && FOptionen->IniFile())
        FOptionen->IniFile()->WriteString(QStringLiteral("FIREBIRD"), QStringLiteral("SERVER"),
                                          AServer ? QStringLiteral("1") : QStringLiteral("0"));
}

// A file without a server keeps no users: creating one would mean writing the engine's own user
// list, which is no file of the user's (and the file would not use it). The step is skipped with a
// line in the log; the rights inside the file are granted by the scripts that follow.
bool TJOVAdminDataModul::RunUserScript(const TJOVAdminScript &AScript,
                                       const TZQScriptParams &AParams, const QString &AUser)
{
    if (IsEmbeddedFirebird(AParams)) {
        LogMessage(kTextNoUserInFile, {AUser});
        return true;
    }
    return FRunner.ExecuteScript(AScript, FAdminCon);
}

// Called at the start of each run, because the protocol and the script folder may have changed
// since the last one. ScriptPath is asked only after this.
void TJOVAdminDataModul::PrepareRunner()
{
    FRunner.SetProtocol(Protocol());
    FRunner.SetScriptRoot(ScriptRoot());
}

// Stops a run before any statement is sent. Create runs check the schema and the users they are to
// set up; upgrade and delete runs check the schema alone.
bool TJOVAdminDataModul::CheckRunNames(const TZQScriptParams &AParams, bool ACreate,
                                       bool AFirebirdFile)
{
    // Returns false in each case, so that the checks can log and leave in a single statement.
    auto refuse = [this](const QString &what, const QString &value) {
        RunFailed(kStepNames,
                  QStringLiteral("%1 \"%2\" ist kein gültiger Name (erlaubt sind Buchstaben, "
                                 "Ziffern und Unterstriche, am Anfang ein Buchstabe).")
                      .arg(what, value));
        return false;
    };
    const bool firebird = ScriptDBSystem(Protocol()) == asFirebird;
    // An upgrade on Firebird reaches its database through an alias or the file's path.
    const bool schemaOk = IsScriptIdentifier(AParams.Schema()) ||
                          (firebird && !ACreate && IsValidPath(AParams.Schema()));
    // On Firebird an upgrade or deletion may name "/data/jov.fdb": it is no identifier but a valid
    // path. A create run with the same text is refused, since there the schema must be a plain
    // name.
    if (!schemaOk)
        return refuse(QStringLiteral("Der Schemaname"), AParams.Schema());
    // Only a create run on Firebird asks for this check. An empty folder fails it as well, because
    // a valid path starts with "/".
    if (AFirebirdFile && !IsValidPath(AParams.SchemaPfad())) {
        RunFailed(kStepNames, QStringLiteral("Der Ordner \"%1\" ist kein gültiger absoluter Pfad.")
                                  .arg(AParams.SchemaPfad()));
        return false;
    }
    // A user name counts only when this run sets that user up, so values left in the parameters
    // for an unticked part do not block it.
    if (ACreate && AParams.OwnerCreate() && !IsScriptIdentifier(AParams.OwnerUser()))
        return refuse(QStringLiteral("Der Benutzername"), AParams.OwnerUser());
    if (ACreate && AParams.DefaultCreate() && !IsScriptIdentifier(AParams.DefaultUser()))
        return refuse(QStringLiteral("Der Benutzername"), AParams.DefaultUser());
    return true;
}

// Runs the scripts from AFrom up to the newest version, one version at a time. The scripts use the
// owner's connection, but the version row is written over FAdminCon, so the administrator must be
// logged in as well. If AFrom is above the newest version nothing runs and AResult keeps its
// value.
bool TJOVAdminDataModul::RunVersionScripts(TZQScriptParams &AParams, int AFrom, bool &AResult,
                                           bool AStopAtFailure)
{
    for (int n = AFrom; n <= TJOVAdminScriptRunner::NewestVersion; ++n) {
        if (AStopAtFailure && !AResult)
            break;
        TJOVAdminScript script;
        TJOVAdminScriptRunner::GetVersionScript(n, script);
        const bool ok = FRunner.ExecuteScript(script, FOwnerCon);
        // The version is recorded only while no script has failed, so the row names the last
        // version reached without a gap. From 5 to 7 with 6 failing, the row stays at 5 even if 7
        // goes through, and the result is false.
        if (ok && AResult)
            SetSchemaVersion(AParams.Schema(), n);
        if (!ok)
            AResult = false;
    }
    return AResult;
}

// The frame of a create or upgrade run: the busy state, the run references, the passwords kept
// out of the log, the script folder, and any exception as the run's failure; ARun does the rest.
// The owner's and the administrator's connections are closed at the end.
bool TJOVAdminDataModul::RunCreateOrUpdate(TZQScriptParams *AParams,
                                           bool (TJOVAdminDataModul::*ARun)(TZQScriptParams &))
{
    // Returns before anything is touched: a call that comes in during a run, say from a log
    // listener, must not close the connections that run is using.
    if (FBusy)
        return false;
    // Lives until the method returns, so the listener hears of the end only after both connections
    // below have been closed.
    TRunScope scope(*this);
    bool result = false;
    try {
        if (!AParams) {
            RunFailed(kStepStart, QStringLiteral("Es fehlen die Angaben für den Lauf."));
        } else {
            // One of the two references is set and the other cleared, so that the scripts take
            // their values from this run's parameters and not from an earlier deletion.
            FRunner.SetCreateParams(AParams);
            FRunner.SetDeleteParams(nullptr);
            PrepareRunner();
            // All three passwords are registered before the first statement, because a server's
            // error message may repeat the statement that carried one.
            AddSecret(AParams->DB()->AdminPasswort());
            AddSecret(AParams->OwnerPasswort());
            AddSecret(AParams->DefaultPasswort());
            // An empty script path means that there are no scripts for this protocol; the run ends
            // before it changes anything.
            if (FRunner.ScriptPath().isEmpty())
                RunFailed(kStepStart, NoScriptsText(Protocol()));
            else
                result = (this->*ARun)(*AParams);
        }
    } catch (const std::exception &e) {
        // An exception from a create run arrives here after CreateRun has already taken back what
        // was made.
        RunFailed(kStepScripts, ExceptionMessage(e));
        result = false;
    }
    // Reached after success and failure alike. It also closes the administrator's login that the
    // caller had opened, so a further run needs a new one.
    DisConnectOwner();
    DisConnectAdmin();
    return result;
}

bool TJOVAdminDataModul::CreateDatabase(TZQScriptParams *AParams)
{
    return RunCreateOrUpdate(AParams, &TJOVAdminDataModul::CreateRun);
}

bool TJOVAdminDataModul::UpdateDatabase(TZQScriptParams *AParams)
{
    return RunCreateOrUpdate(AParams, &TJOVAdminDataModul::UpdateRun);
}

bool TJOVAdminDataModul::CreateRun(TZQScriptParams &AParams)
{
    const bool firebird = ScriptDBSystem(Protocol()) == asFirebird;
    // Changes the caller's parameters, which are passed by reference: "/srv/jov" becomes
    // "/srv/jov/" for all later steps. An empty folder is left empty so that the check below
    // refuses it.
    if (firebird && !AParams.SchemaPfad().isEmpty())
        AParams.SetSchemaPfad(IncludeTrailingPathDelimiter(AParams.SchemaPfad()));
    if (!CheckRunNames(AParams, true, firebird))
        return false;
    // A run that fails part-way takes back what it made itself, also when a script ends it.
    TCreateMade made;
    bool result = false;
    try {
        // The steps mark in "made" what they have finished. As it is filled by reference, the
        // marks are there for the undo even when a script leaves by an exception.
        result = CreateSteps(AParams, made);
    } catch (...) {
        UndoCreate(AParams, made);
        // The first exception travels on to RunCreateOrUpdate, which logs it as the reason for the
        // failed run; a script error during the undo is logged by UndoCreate itself.
        throw;
    }
    if (!result)
        UndoCreate(AParams, made);
    return result;
}

// The steps of a create run, in order; the first that fails ends them (what would follow builds
// on it and could only fail as well).
bool TJOVAdminDataModul::CreateSteps(TZQScriptParams &AParams, TCreateMade &AMade)
{
    const bool firebird = ScriptDBSystem(Protocol()) == asFirebird;
    // Without a new schema the run works inside an existing one. AMade.Schema then stays false,
    // and a later failure does not drop it.
    if (AParams.NewSchema()) {
        // A Firebird database has to exist as a file before anyone can log in to it. This step
        // makes the file and leaves FAdminCon connected to it for the scripts that follow.
        if (firebird && !CreateFireBirdTableSpace(&AParams))
            return false;
        // A schema that cannot be made (most often: one of that name exists) ends the
        // run: the scripts must never run over a catalogue that is already there.
        if (!FRunner.ExecuteScript(TJOVAdminScriptRunner::ScriptSchema, FAdminCon))
            return false;
        // Only now is the schema this run's own: one that was there before is never taken back.
        AMade.Schema = true;
    }
    // A user is this run's own once its creation went through (a catalogue file without a server
    // creates none).
    const auto makeUser = [&](const TJOVAdminScript &AScript, const QString &AUser, bool &AMadeIt) {
        if (!RunUserScript(AScript, AParams, AUser))
            return false;
        // RunUserScript also returns true when it skipped the step, so its result alone does not
        // prove that a user was made. Marking a skipped one would make the undo drop a user that
        // the run never created.
        AMadeIt = !IsEmbeddedFirebird(AParams);
        return true;
    };
    // ScriptOwner runs for an existing user too; only the creation of the user depends on
    // OwnerIsNewUser. The default user below follows the same pattern.
    if (AParams.OwnerCreate()) {
        if (AParams.OwnerIsNewUser() &&
            !makeUser(TJOVAdminScriptRunner::ScriptUserOwner, AParams.OwnerUser(), AMade.Owner))
            return false;
        if (!FRunner.ExecuteScript(TJOVAdminScriptRunner::ScriptOwner, FAdminCon))
            return false;
    }
    if (AParams.DefaultCreate()) {
        if (AParams.DefaultIsNewUser() && !makeUser(TJOVAdminScriptRunner::ScriptUserDefault,
                                                    AParams.DefaultUser(), AMade.Default))
            return false;
        if (!FRunner.ExecuteScript(TJOVAdminScriptRunner::ScriptDefault, FAdminCon))
            return false;
    }
    // The tables are made under the owner's login when this run sets one up, otherwise under the
    // administrator's.
    const QString user = AParams.OwnerCreate() ? AParams.OwnerUser() : AParams.DB()->AdminUser();
    const QString passwort =
        AParams.OwnerCreate() ? AParams.OwnerPasswort() : AParams.DB()->AdminPasswort();
    // Firebird is opened by the full path of the file, so the login works even if the alias could
    // not be written. The other systems take the schema name as the database.
    const QString database = firebird ? FirebirdDatabaseFile(AParams) : AParams.Schema();
    // ConnectOwner has already logged why the login failed; the line added here says what that
    // means for the run.
    if (!ConnectOwner(AParams.DB()->HostName(), database, user, passwort)) {
        RunFailed(
            CatalogueLoginStep(AParams.Schema(), user),
            QStringLiteral("Ohne diese Anmeldung können die Tabellen nicht angelegt werden."));
        return false;
    }
    // Has to start as true: RunVersionScripts reads it before the first script, and with false it
    // would stop at once.
    bool result = true;
    RunVersionScripts(AParams, 1, result, true);
    return result;
}

// Users first (on Oracle a user's objects live in the schema's tablespace), then the schema; a
// catalogue file of Firebird is not taken back here.
void TJOVAdminDataModul::UndoCreate(const TZQScriptParams &AParams, const TCreateMade &AMade)
{
    // On Firebird only users made on a server can be left to take back. If a later script fails
    // there, a new owner is dropped and the file stays.
    const bool schema = AMade.Schema && ScriptDBSystem(Protocol()) != asFirebird;
    if (!schema && !AMade.Owner && !AMade.Default)
        return;
    LogMessage(kTextUndoCreate, {});
    // The owner's session would hold the schema open.
    DisConnectOwner();
    // If the connection is gone, the administrator logs in once more, without a database name. If
    // that fails too, the undo ends here; the login has logged its reason.
    if (!FAdminCon.Connected() &&
        !ConnectAdmin(AParams.DB()->HostName(), QString(), AParams.DB()->AdminUser(),
                      AParams.DB()->AdminPasswort()))
        return;
    // The results of the drop scripts are not evaluated, so a script that reports failure does not
    // keep the next one from running. An exception does end the rest.
    try {
        if (AMade.Default)
            FRunner.ExecuteScript(TJOVAdminScriptRunner::ScriptDropUserDefault, FAdminCon);
        if (AMade.Owner)
            FRunner.ExecuteScript(TJOVAdminScriptRunner::ScriptDropUserOwner, FAdminCon);
        if (schema)
            FRunner.ExecuteScript(TJOVAdminScriptRunner::ScriptDropSchema, FAdminCon);
    } catch (const std::exception &e) {
        RunFailed(QStringLiteral("Zurücknehmen"), ExceptionMessage(e));
    }
}

bool TJOVAdminDataModul::UpdateRun(TZQScriptParams &AParams)
{
    if (!CheckRunNames(AParams, false, false))
        return false;
    bool result = false;
    // As in a create run, the scripts use the owner's login if one is given for the upgrade,
    // otherwise the administrator's.
    const QString user = AParams.OwnerUpdate() ? AParams.OwnerUser() : AParams.DB()->AdminUser();
    const QString passwort =
        AParams.OwnerUpdate() ? AParams.OwnerPasswort() : AParams.DB()->AdminPasswort();
    // The schema text is passed as the database as it stands, which is how an alias or a file path
    // reaches Firebird.
    if (!ConnectOwner(AParams.DB()->HostName(), AParams.Schema(), user, passwort)) {
        RunFailed(CatalogueLoginStep(AParams.Schema(), user),
                  QStringLiteral("Ohne diese Anmeldung kann kein Skript laufen."));
    } else if (AParams.Version() >= TJOVAdminScriptRunner::NewestVersion) {
        // A catalogue that is already up to date is reported as an error and the result is false,
        // so a caller cannot read true as "nothing to do".
        RunFailed(kStepUpgrade, QStringLiteral("Der Katalog hat bereits die neueste Version."));
    } else {
        result = true;
        // Version 3 starts with script 4. A negative version counts as 0, so the upgrade begins
        // with script 1.
        RunVersionScripts(AParams, std::max(AParams.Version(), 0) + 1, result);
    }
    return result;
}

// The script runs over FAdminCon, which the caller must have opened. Unlike the other two runs,
// missing parameters give false without a line in the log.
bool TJOVAdminDataModul::DeleteDatabase(TZQScriptParams *AParams)
{
    if (FBusy)
        return false;
    TRunScope scope(*this);
    bool result = false;
    try {
        if (AParams) {
            FRunner.SetDeleteParams(AParams);
            // The counterpart of the create frame: here the create reference is cleared, so that
            // the delete script cannot pick up values from there.
            FRunner.SetCreateParams(nullptr);
            PrepareRunner();
            AddSecret(AParams->DB()->AdminPasswort());
            if (FRunner.ScriptPath().isEmpty())
                RunFailed(kStepStart, NoScriptsText(Protocol()));
            else if (CheckRunNames(*AParams, false, false))
                result = FRunner.ExecuteScript(TJOVAdminScriptRunner::ScriptDelete, FAdminCon);
        }
    } catch (const std::exception &e) {
        RunFailed(kStepScripts, ExceptionMessage(e));
        result = false;
    }
    // The administrator's connection stays open for the caller, which closes it.
    return result;
}

// ---------------------------------------------------------------------------------------------
// Firebird

QString TJOVAdminDataModul::Firebird_GetRootDir() const
{
    // The folder set on the module comes first, then the settings file, and only if both are empty
    // the usual place.
    QString folder = FFirebirdRootDir;
    if (folder.isEmpty() && FOptionen && FOptionen->IniFile())
        folder = FOptionen->IniFile()->ReadString(QStringLiteral("FIREBIRD"),
                                                  QStringLiteral("ROOTDIR"), QString());
    // A configured folder that does not exist gives an empty result and does not fall back to the
    // usual place, so another server's configuration is not changed by mistake.
    // CreateFireBirdTableSpace logs the empty result as an error.
    if (!folder.isEmpty())
        return QFileInfo(folder).isDir() ? IncludeTrailingPathDelimiter(folder) : QString();
    // The usual place on Debian: /etc/firebird/<version>/databases.conf; the newest version wins.
    const QStringList versions =
        QDir(kDebianFirebirdConfig).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QString best;
    QVersionNumber bestVersion;
    for (const QString &name : versions) {
        const QString candidate =
            kDebianFirebirdConfig + QLatin1Char('/') + name + QLatin1Char('/');
        // A version folder without databases.conf, such as one left over from a removed package,
        // is passed over.
        if (!QFileInfo(candidate + QStringLiteral("databases.conf")).isFile())
            continue;
        // Compared as version numbers, not as text: "10.0" is above "4.0", though as text it would
        // sort below it. A name without a number gives a null version, which loses to any numbered
        // folder.
        const QVersionNumber version = QVersionNumber::fromString(name);
        if (best.isEmpty() || version > bestVersion) {
            best = candidate;
            bestVersion = version;
        }
    }
    return best;
}

// Firebird 3 and later keep aliases in databases.conf, earlier versions in aliases.conf. The old
// file is chosen only when the new one is missing; if neither is there, the new name is returned
// and the error on reading mentions it.
QString TJOVAdminDataModul::FirebirdAliasFile(const QString &ARootDir)
{
    const QString root = IncludeTrailingPathDelimiter(ARootDir);
    QString databases = root + QStringLiteral("databases.conf");
    QString aliases = root + QStringLiteral("aliases.conf");
    if (!QFileInfo(databases).exists() && QFileInfo(aliases).isFile())
        return aliases;
    return databases;
}

// Adds one alias line to the server's configuration. It returns true also when the same alias is
// already there; bad input, a conflict and file errors leave as exceptions.
bool TJOVAdminDataModul::Firebird_AddAlias(const QString &ARootDir, const QString &AAlias)
{
    // Split at the first "=": "JOV=/srv/jov/JOV.fdb" gives the alias "JOV" and the rest as target.
    // A missing or leading "=" is refused, and so are line breaks, which would put a second line
    // into the configuration.
    const int eq = AAlias.indexOf(QLatin1Char('='));
    if (eq <= 0 || AAlias.contains(QLatin1Char('\n')) || AAlias.contains(QLatin1Char('\r')))
        throw EJOVAdminScriptValue(
            QStringLiteral("\"%1\" ist keine gültige Alias-Zeile.").arg(AAlias));
    const QString alias = AAlias.left(eq).trimmed();
    const QString target = AAlias.mid(eq + 1).trimmed();
    const QString fileName = FirebirdAliasFile(ARootDir);

    // Opening for reading fails if the file is missing, so an alias is added to an existing
    // configuration and no new one is started.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                              .arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    int depth = 0; // inside "{ ... }": settings of the database above, not aliases
    for (QString line : lines) {
        line.remove(QLatin1Char('\r'));
        // The rest of a line after "#" is a comment. A line such as "#JOV=/old.fdb" becomes empty
        // here and does not count as an existing alias.
        const int hash = line.indexOf(QLatin1Char('#'));
        const QString content = (hash >= 0 ? line.left(hash) : line).trimmed();
        if (content.startsWith(QLatin1Char('{'))) {
            ++depth;
            continue;
        }
        if (content.startsWith(QLatin1Char('}'))) {
            // Held at 0 because a stray "}" would otherwise give -1; the next "{" would then only
            // reach 0, and the settings inside that block would be read as aliases.
            depth = std::max(0, depth - 1);
            continue;
        }
        if (depth > 0 || content.isEmpty())
            continue;
        const int at = content.indexOf(QLatin1Char('='));
        if (at <= 0)
            continue;
        // Aliases are names: the server compares them without regard to case.
        if (content.left(at).trimmed().compare(alias, Qt::CaseInsensitive) != 0)
            continue;
        // The target is compared with regard to case, as file names on Linux are. A repeated run
        // with the same file thus adds nothing.
        if (content.mid(at + 1).trimmed() == target)
            return true; // there already
        // An alias that leads to another file is not rewritten, since another database may be in
        // use under that name.
        throw EJOVAdminScriptValue(
            QStringLiteral("Der Alias \"%1\" steht in \"%2\" bereits für eine andere Datei: %3")
                .arg(alias, fileName, content.mid(at + 1).trimmed()));
    }
    // If the last line has no line end, the new alias would be glued to it: "emp=/a.fdb" would
    // become "emp=/a.fdbJOV=/srv/jov/JOV.fdb", and both entries would be lost.
    QByteArray line;
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        line += '\n';
    line += (alias + QLatin1Char('=') + target).toUtf8() + '\n';
    // A line that does not fit (a full disk) is cut off again: the server's other aliases stay.
    const TFileWriteResult written = AppendFileWhole(fileName, line, 0644);
    if (!written.Ok)
        throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                              .arg(fileName, written.Reason));
    return true;
}

// Makes the database file, registers its alias on a server and connects FAdminCon to the new file.
// The return value is that of this last login, on which the next scripts depend.
bool TJOVAdminDataModul::CreateFireBirdTableSpace(TZQScriptParams *AParams)
{
    if (!AParams)
        return false;
    // CreateRun has checked both values already; the check is repeated here for calls that do not
    // come through a run.
    if (!IsScriptIdentifier(AParams->Schema()) || !IsValidPath(AParams->SchemaPfad())) {
        LogScriptError(kCreateSchema,
                       {AParams->Schema(),
                        Detail(QStringLiteral("Der Name muss ein einfacher Name und der Ordner ein "
                                              "gültiger absoluter Pfad sein."))});
        return false;
    }
    AddSecret(AParams->DB()->AdminPasswort());
    // A file of this computer may go into a folder that is not there yet (JOVSystem's own
    // catalogue folder before its first start): made for the user alone.
    if (IsEmbeddedFirebird(*AParams) && !QFileInfo(AParams->SchemaPfad()).isDir() &&
        QDir().mkpath(AParams->SchemaPfad()))
        QFile::setPermissions(AParams->SchemaPfad(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Keep the run's references as they are: the scripts after this step still need them.
    if (!CreateFirebirdDatabaseFile(FRunner, *AParams))
        return false;
    const QString file = FirebirdDatabaseFile(*AParams);
    if (IsEmbeddedFirebird(*AParams)) {
        // Opened by its path: no alias, and no server configuration is touched.
        LogMessage(kTextNoAliasForFile, {file});
        // The empty host makes FormatConnectionString drop the server part, so the file is opened
        // by the engine of this computer.
        return ConnectAdmin(QString(), file, AParams->DB()->AdminUser(),
                            AParams->DB()->AdminPasswort());
    }
    try {
        const QString root = Firebird_GetRootDir();
        if (root.isEmpty())
            throw EInOutError(QStringLiteral("Die Firebird-Konfiguration wurde nicht gefunden."));
        Firebird_AddAlias(root, AParams->Schema() + QLatin1Char('=') + file);
        LogScriptMessage(kCreateAlias, {});
    } catch (const std::exception &e) {
        // A missing alias is logged but does not end the step: the login below and the owner's
        // login later use the file's path and do not need it.
        LogScriptError(kCreateAlias, {Detail(ExceptionMessage(e))});
    }
    return ConnectAdmin(AParams->DB()->HostName(), file, AParams->DB()->AdminUser(),
                        AParams->DB()->AdminPasswort());
}

// ---------------------------------------------------------------------------------------------
// Lists and version row

void TJOVAdminDataModul::GetSchemas(TStringList *AItems)
{
    // Without a list or a login the method returns and the list keeps what it had. The same holds
    // for systems without a query here, Firebird among them.
    if (!AItems || !FAdminCon.Connected())
        return;
    QString sql;
    switch (ScriptDBSystem(Protocol())) {
    case asMySQL:
        sql = QStringLiteral("SELECT SCHEMA_NAME as 'SCHEMA' FROM INFORMATION_SCHEMA.SCHEMATA "
                             "WHERE Not(SCHEMA_NAME = 'INFORMATION_SCHEMA') and "
                             "Not(SCHEMA_NAME = 'MYSQL') ORDER BY SCHEMA_NAME ASC");
        break;
    case asOracle:
        // On Oracle the tablespaces stand for the schemas, matching the create run, where a
        // schema's objects live in its tablespace.
        sql = QStringLiteral("SELECT TABLESPACE_NAME as SCHEMA FROM dba_tablespaces "
                             "WHERE STATUS = 'ONLINE' ORDER BY TABLESPACE_NAME ASC");
        break;
    default:
        return;
    }
    TADOQuery query(&FAdminCon);
    query.SetParamCheck(false);
    query.SetSQL(sql);
    query.Open();
    // Cleared only after the query has opened, so an error there leaves the previous entries in
    // place.
    AItems->Clear();
    // The names are put in upper case for the list: "jov" is shown as "JOV". GetUsers keeps the
    // case the server reports.
    for (query.First(); !query.Eof(); query.Next())
        AItems->Add(query.FieldByName(QStringLiteral("SCHEMA")).AsString().toUpper());
}

void TJOVAdminDataModul::GetUsers(TStringList *AItems)
{
    if (!AItems || !FAdminCon.Connected())
        return;
    QString sql;
    switch (ScriptDBSystem(Protocol())) {
    case asMySQL:
        // MySQL keeps one row for each pair of user and host, so a name that is allowed from two
        // hosts appears twice in the list.
        sql = QStringLiteral("SELECT USER as NUTZER from MYSQL.USER ORDER BY USER ASC");
        break;
    case asOracle:
        sql = QStringLiteral("SELECT USERNAME as NUTZER FROM dba_users "
                             "WHERE ACCOUNT_STATUS = 'OPEN' ORDER BY USERNAME ASC ");
        break;
    default:
        return;
    }
    TADOQuery query(&FAdminCon);
    query.SetParamCheck(false);
    query.SetSQL(sql);
    query.Open();
    AItems->Clear();
    for (query.First(); !query.Eof(); query.Next())
        AItems->Add(query.FieldByName(QStringLiteral("NUTZER")).AsString());
}

int TJOVAdminDataModul::GetSchemaVersion(const QString &ASchema)
{
    // The leading "::" selects the free function; without it the name would mean this method
    // itself. The version is read over the administrator's connection, not the owner's.
    return ::GetSchemaVersion(FAdminCon, Protocol(), ASchema);
}

int TJOVAdminDataModul::SetSchemaVersion(const QString &ASchema, int AVersion)
{
    return ::SetSchemaVersion(FAdminCon, Protocol(), ASchema, AVersion);
}

// ---------------------------------------------------------------------------------------------
// Image sizes

int TJOVAdminDataModul::UpdateImageSizeStart()
{
    // First step of the picture pass: it opens the list of pictures without a size and returns
    // their count, 0 if there is nothing to do and -1 on an error. The caller then calls
    // UpdateImageSizeExecute once per picture and UpdateImageSizeClose at the end.
    const QString typ = QStringLiteral("IMAGESIZESTART");
    try {
        FDataConSelect.Close();
        FDataConSelect.SetParamCheck(false);
        // Only the ids are read; each picture is fetched singly later, so the list stays small
        // however large the catalogue is. A row with just one of the two sizes missing is not
        // selected.
        FDataConSelect.SetSQL(QStringLiteral("SELECT ID FROM JOV_IMAGEDATA WHERE "
                                             "(ORGWIDTH IS NULL) AND (ORGHEIGHT IS NULL)"));
        FDataConSelect.Open();
        FDataConSelect.First();
        const int count = FDataConSelect.RecordCount();
        LogScriptMessage(typ, {count});
        return count;
    } catch (const std::exception &e) {
        LogScriptError(typ,
                       {QStringLiteral("\r\n") + ExceptionMessage(e) + QStringLiteral("\r\n")});
    }
    return -1;
}

// Handles the current picture of the list and moves on to the next. False means either a failed
// picture or the end of the list, so a loop should go by the count from UpdateImageSizeStart, not
// by this result.
bool TJOVAdminDataModul::UpdateImageSizeExecute()
{
    const QString typ = QStringLiteral("IMAGESIZEEXECUTE");
    if (!FDataConSelect.Active() || FDataConSelect.Eof())
        return false;
    // Stays 0 if even the id cannot be read; the error line then shows 0.
    int id = 0;
    bool result = false;
    QString failure;
    try {
        id = FDataConSelect.FieldByName(QStringLiteral("ID")).AsInteger();
        FDataConHilf.Close();
        FDataConHilf.SetSQL(QStringLiteral("SELECT ORGIMAGE FROM JOV_IMAGEDATA WHERE ID = :ID"));
        FDataConHilf.Parameters().ParamByName(QStringLiteral("ID")).SetValue(id);
        FDataConHilf.Open();
        // The list was read earlier, so the picture may have been deleted since. That counts as a
        // failure of this one picture, not of the pass.
        if (FDataConHilf.RecordCount() != 1) {
            failure = QStringLiteral("Das Bild ist nicht mehr im Katalog.");
        } else {
            int width = 0;
            int height = 0;
            {
                TJPEGImage jpeg;
                jpeg.LoadFromBytes(FDataConHilf.FieldByName(QStringLiteral("ORGIMAGE")).AsBytes());
                FDataConHilf.Close();
                // Decoding (at the smallest scale) proves that the data is a whole picture.
                jpeg.SetScale(jsEighth);
                jpeg.DIBNeeded();
                // The sizes stored are the original ones, not those of the reduced decoding.
                width = jpeg.OriginalWidth();
                height = jpeg.OriginalHeight();
            }
            // The transaction begins only after the picture has been decoded, so it spans nothing
            // but the update, and a damaged picture never opens one.
            FDataCon.BeginTrans();
            try {
                FDataConUpdate.SetSQL(
                    QStringLiteral("UPDATE JOV_IMAGEDATA SET ORGWIDTH = :ORGWIDTH, "
                                   "ORGHEIGHT = :ORGHEIGHT WHERE ID = :ID"));
                FDataConUpdate.Parameters().ParamByName(QStringLiteral("ORGWIDTH")).SetValue(width);
                FDataConUpdate.Parameters()
                    .ParamByName(QStringLiteral("ORGHEIGHT"))
                    .SetValue(height);
                FDataConUpdate.Parameters().ParamByName(QStringLiteral("ID")).SetValue(id);
                const int rows = FDataConUpdate.ExecSQL();
                // Deleted between reading and writing: the exception leads to the rollback below
                // and on to the error line.
                if (rows == 0)
                    throw EDatabaseError(QStringLiteral("Das Bild ist nicht mehr im Katalog."));
                FDataCon.CommitTrans();
                result = true;
            } catch (...) {
                // An error in the rollback is swallowed so that the first one, which explains the
                // failure, is passed on. InTransaction is asked because the failure may have come
                // from BeginTrans's successor CommitTrans after the transaction had ended.
                try {
                    if (FDataCon.InTransaction())
                        FDataCon.RollbackTrans();
                } catch (const std::exception &) {
                }
                throw;
            }
        }
    } catch (const std::exception &e) {
        failure = ExceptionMessage(e);
        result = false;
    }
    FDataConHilf.Close();
    // Moves on after a failure too, so a broken picture cannot hold up the pass. Its sizes stay
    // NULL, and the next UpdateImageSizeStart lists it again.
    FDataConSelect.Next();
    if (result)
        LogScriptMessage(typ, {id});
    else
        LogScriptError(typ, {id, QStringLiteral("\r\n") + failure + QStringLiteral("\r\n")});
    return result;
}

// Ends the pass by releasing the ID list; the connection FDataCon stays open until DisConnectData.
bool TJOVAdminDataModul::UpdateImageSizeClose()
{
    const QString typ = QStringLiteral("IMAGESIZECLOSE");
    try {
        FDataConSelect.Close();
        FDataConSelect.SetSQL(QString());
        LogScriptMessage(typ, {});
        return true;
    } catch (const std::exception &e) {
        LogScriptError(typ,
                       {QStringLiteral("\r\n") + ExceptionMessage(e) + QStringLiteral("\r\n")});
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

bool IsValidPath(const QString &APath)
{
    // Judges the form alone, not whether anything exists there. It serves both for the folder of a
    // new Firebird file and for a file path given in place of an alias.
    if (!APath.startsWith(QLatin1Char('/')))
        return false;
    // One slash at the end is allowed, as CreateRun adds it: "/srv/jov/" is checked as "srv" and
    // "jov". The root "/" leaves nothing to check and is valid.
    QString rest = APath.mid(1);
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    if (rest.isEmpty())
        return true;
    // "=" and "#" matter for the alias file: one separates name and path, the other starts a
    // comment that would cut the path off.
    static const QString forbidden = QStringLiteral("\\:*?\"<>|=#");
    for (const QString &part : rest.split(QLatin1Char('/'))) {
        // An empty part comes from a doubled slash, as in "/srv//jov". "." and ".." are refused so
        // that the path names its folder directly; "/srv/../etc" is not accepted.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
        // Control characters are refused as well; a line break in a path would split the alias
        // line in two.
        for (QChar c : part)
            if (c.unicode() < 32 || c.unicode() == 127 || forbidden.contains(c))
                return false;
    }
    return true;
}
