#include "uDefaultCatalogue.h"

#include "cJOVDLOptionen.h"
#include "claADOConnection.h"
#include "claException.h"
#include "claIniFile.h"
#include "claJOVAdminScriptRunner.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataGEN.h"
#include "claJOVOptionenDataJOV.h"
#include "claJOVOptionenDataODBC.h"
#include "claStringList.h"
#include "claTrace.h"
#include "claZQScriptDBParams.h"
#include "claZQScriptParams.h"
#include "uFiles.h"
#include "uJOVAdminSchemaVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

#include <memory>

namespace {

const char *const kModul = "JOVSystem.exe";
const QString kProtocol = QStringLiteral("firebird-2");
const QString kSchema = QStringLiteral("jov");
const QString kBuildSchema = QStringLiteral("jov_neu");
const QString kFolder = QStringLiteral("Katalog");
const QString kDefaultOwner = QStringLiteral("JOV");
const QString kSection = QStringLiteral("DATENBANK");
const QString kOwnSection = QStringLiteral("STANDARDKATALOG");
const QString kKeyUser = QStringLiteral("NUTZER");

// The error box's text: the language file's sentence and the reason on lines of its own.
constexpr int kErrorText = 54;

QString SettingsFile(const TJOVOptionen &AOptionen)
{
    return AOptionen.AppDataFolder() + AOptionen.IniFileName();
}

bool OwnerOnly(const QString &APath, mode_t AMode)
{
    return ::chmod(QFile::encodeName(APath).constData(), AMode) == 0;
}

// The runner's error lines as plain text (the log texts themselves belong to JOVAdmin).
QString ErrorText(const std::vector<TJOVAdminScriptLogEntry> &AEntries)
{
    QStringList lines;
    for (const TJOVAdminScriptLogEntry &entry : AEntries) {
        if (!entry.Error)
            continue;
        QStringList parts;
        if (!entry.Typ.isEmpty())
            parts << entry.Typ;
        for (const QVariant &arg : entry.Args) {
            const QString text = arg.toString().trimmed();
            if (!text.isEmpty())
                parts << text;
        }
        lines << parts.join(QStringLiteral(": "));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TDefaultCatalogue::TDefaultCatalogue(TJOVOptionen *AOptionen)
    : FOptionen(AOptionen), FScriptRoot(GetProgramFolder() + QStringLiteral("db"))
{}

QString TDefaultCatalogue::Folder() const
{
    if (!FOptionen || FOptionen->AppDataFolder().isEmpty())
        return QString();
    return IncludeTrailingPathDelimiter(FOptionen->AppDataFolder()) + kFolder + QLatin1Char('/');
}

QString TDefaultCatalogue::FileName() const
{
    const QString folder = Folder();
    return folder.isEmpty() ? QString() : folder + kSchema + QStringLiteral(".fdb");
}

QString TDefaultCatalogue::OwnerUser() const
{
    if (!FOptionen || FOptionen->AppDataFolder().isEmpty())
        return kDefaultOwner;
    const TIniFile ini(SettingsFile(*FOptionen));
    QString user = ini.ReadString(kSection, kKeyUser, QString()).trimmed();
    if (user.isEmpty())
        user = ini.ReadString(kOwnSection, kKeyUser, QString()).trimmed();
    return user.isEmpty() ? kDefaultOwner : user;
}

TDefaultCatalogueResult TDefaultCatalogue::Prepare()
{
    TDefaultCatalogueResult result;
    result.FileName = FileName();
    try {
        if (!FOptionen || FOptionen->AppDataFolder().isEmpty() ||
            FOptionen->IniFileName().isEmpty())
            return result; // no settings read: nothing to enter anything in
        const TIniFile ini(SettingsFile(*FOptionen));
        if (!ini.ReadString(kSection, QStringLiteral("DATENBANK"), QString()).trimmed().isEmpty())
            return result;

        auto fail = [&result](const QString &AError) {
            result.State = TDefaultCatalogueState::dcFailed;
            result.Error = AError;
            return result;
        };
        const QString folder = Folder();
        const QString file = FileName();
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
            return fail(QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.").arg(folder));
        if (!OwnerOnly(folder, 0700))
            return fail(QStringLiteral("Der Ordner „%1“ kann nicht geschützt werden.").arg(folder));

        const QString user = OwnerUser();
        if (QFileInfo::exists(file)) {
            result.State = TDefaultCatalogueState::dcEntered;
        } else {
            QString error;
            if (!Build(file, error))
                return fail(error);
            result.State = TDefaultCatalogueState::dcCreated;
        }
        if (!OwnerOnly(file, 0600))
            return fail(QStringLiteral("Die Datei „%1“ kann nicht geschützt werden.").arg(file));
        Enter(file, user);
    } catch (const std::exception &e) {
        result.State = TDefaultCatalogueState::dcFailed;
        result.Error = ExceptionMessage(e);
    }
    return result;
}

// Creates the file under its building name, runs the schema script and every version script on
// it as its owner with the version row after each, and gives it its own name at the end. Whatever
// fails, the building file goes again.
bool TDefaultCatalogue::Build(const QString &AFile, QString &AError) const
{
    QString templ;
    if (!FOptionen->ODBC()->TemplateOf(kProtocol, templ) || templ.isEmpty()) {
        AError = QStringLiteral("Für „%1“ ist keine Verbindungsvorlage eingetragen (odbc.ini).")
                     .arg(kProtocol);
        return false;
    }
    const QString folder = Folder();
    const QString building = folder + kBuildSchema + QStringLiteral(".fdb");
    // A building file left by a start that ended early is ours and half made.
    if (QFileInfo::exists(building) && !QFile::remove(building)) {
        AError = QStringLiteral("Die Datei „%1“ kann nicht entfernt werden.").arg(building);
        return false;
    }

    TZQScriptParams params;
    params.SetSchema(kBuildSchema);
    params.SetSchemaPfad(folder);
    params.SetNewSchema(true);
    params.DB()->SetAdminUser(OwnerUser());

    std::vector<TJOVAdminScriptLogEntry> log;
    TJOVAdminScriptRunner runner;
    runner.SetProtocol(kProtocol);
    runner.SetScriptRoot(FScriptRoot);
    runner.SetCreateParams(&params);
    runner.OnLog = [&log](TObject *, const TJOVAdminScriptLogEntry &entry) {
        log.push_back(entry);
    };

    bool ok = false;
    bool created = false;
    try {
        created = CreateFirebirdDatabaseFile(runner, params);
        if (created) {
            TJOVDLOptionen login;
            login.SetDBODBC(templ);
            login.SetDBDatabase(building);
            login.SetDBUser(OwnerUser());
            TADOConnection connection;
            connection.SetLoginPrompt(false);
            connection.SetConnectionString(login.FormatODBC());
            connection.Open();
            ok = runner.ExecuteScript(TJOVAdminScriptRunner::ScriptSchema, connection);
            for (int n = 1; ok && n <= TJOVAdminScriptRunner::NewestVersion; ++n) {
                TJOVAdminScript script;
                ok = TJOVAdminScriptRunner::GetVersionScript(n, script) &&
                     runner.ExecuteScript(script, connection);
                if (ok)
                    SetSchemaVersion(connection, kProtocol, kSchema, n);
            }
            connection.Close();
        }
        if (!ok)
            AError = ErrorText(log);
    } catch (const std::exception &e) {
        ok = false;
        AError = ExceptionMessage(e);
    }
    if (ok && !QFile::rename(building, AFile)) {
        ok = false;
        AError = QStringLiteral("Die Datei „%1“ kann nicht in „%2“ umbenannt werden.")
                     .arg(building, AFile);
    }
    if (!ok && created)
        QFile::remove(building);
    if (!ok && AError.isEmpty())
        AError = QStringLiteral("Die Skripte des Katalogs sind nicht vollständig gelaufen.");
    return ok;
}

void TDefaultCatalogue::Enter(const QString &AFile, const QString &AUser) const
{
    TIniFile ini(SettingsFile(*FOptionen));
    ini.WriteString(kSection, QStringLiteral("PROTOKOLL"), kProtocol);
    ini.WriteString(kSection, QStringLiteral("HOSTNAME"), QString());
    if (ini.ReadString(kSection, kKeyUser, QString()).trimmed().isEmpty())
        ini.WriteString(kSection, kKeyUser, AUser);
    ini.WriteString(kSection, QStringLiteral("DATENBANK"), AFile);

    FOptionen->ChangeDBODBC(kProtocol);
    FOptionen->GEN()->SetDBHostName(QString());
    FOptionen->GEN()->SetDBDatabase(AFile);
    FOptionen->JOV()->SetDBUser(ini.ReadString(kSection, kKeyUser, QString()).trimmed());
}

TDefaultCatalogueResult PrepareDefaultCatalogue(TJOVOptionen *AOptionen, TJOVLanguage *ALanguage)
{
    TTraceScope trace(kModul, "PrepareDefaultCatalogue");
    TDefaultCatalogue catalogue(AOptionen);
    const TDefaultCatalogueResult result = catalogue.Prepare();
    trace.SetResult(QString::number(int(result.State)));
    if (result.State != TDefaultCatalogueState::dcFailed)
        return result;

    const QString reason = result.FileName.isEmpty()
                               ? result.Error
                               : result.FileName + QLatin1Char('\n') + result.Error;
    GlobalTrace()->ErrorWriteMessage(QString::fromLatin1(kModul),
                                     QStringLiteral("PrepareDefaultCatalogue"), reason);
    auto text = [](const TStringList *AList, int AIndex) {
        return AList && AIndex < AList->Count() ? AList->Strings(AIndex) : QString();
    };
    const TStringList *strings = ALanguage ? ALanguage->Strings() : nullptr;
    const TStringList *errors = ALanguage ? ALanguage->Errors() : nullptr;
    GlobalTrace()->OnError(text(errors, kErrorText) + QStringLiteral("\n\n") + reason,
                           text(strings, 5), text(strings, 6), text(strings, 1));
    return result;
}
