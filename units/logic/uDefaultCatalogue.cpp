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
#include "claThread.h"
#include "claTrace.h"
#include "claZQScriptDBParams.h"
#include "claZQScriptParams.h"
#include "uFiles.h"
#include "uJOVAdminSchemaVersion.h"
#include "uThreadLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QStorageInfo>
#include <QStringList>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace {

const char *const kModul = "JOVSystem.exe";
const QString kProtocol = QStringLiteral("firebird-2");
const QString kSchema = QStringLiteral("jov");
const QString kBuildSchema = QStringLiteral("jov_neu");
const QString kDefaultOwner = QStringLiteral("JOV");
const QString kSection = QStringLiteral("DATENBANK");
const QString kOwnSection = QStringLiteral("STANDARDKATALOG");
const QString kKeyUser = QStringLiteral("NUTZER");

// The error box's text: the language file's sentence and the reason on lines of its own.
constexpr int kErrorText = 54;
constexpr int kTextOK = 1;
constexpr int kTextErrorCaption = 5;
constexpr int kTextErrorIntro = 6;

QString SettingsFile(const TJOVOptionen &AOptionen)
{
    return AOptionen.AppDataFolder() + AOptionen.IniFileName();
}

bool OwnerOnly(const QString &APath, mode_t AMode)
{
    return ::chmod(QFile::encodeName(APath).constData(), AMode) == 0;
}

// The runner's first error as plain text (the log texts themselves belong to JOVAdmin). The runner
// goes on after a failed instruction, and what fails after it fails because of it (a table that
// could not be made has no index either): the first error names the cause, and the user reads it
// once.
QString ErrorText(const std::vector<TJOVAdminScriptLogEntry> &AEntries)
{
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
        return parts.join(QStringLiteral(": "));
    }
    return QString();
}

// What the user reads of the first failed step: the cause as the engine or the system gave it,
// without the step's name, and with the catalogue file under the name it will have, not the
// name it is built under.
QString UserErrorText(const std::vector<TJOVAdminScriptLogEntry> &AEntries,
                      const QString &ABuilding, const QString &AFile)
{
    for (const TJOVAdminScriptLogEntry &entry : AEntries) {
        if (!entry.Error)
            continue;
        QString text = entry.Args.isEmpty() ? QString() : entry.Args.last().toString().trimmed();
        text.replace(ABuilding, AFile);
        text.replace(QFileInfo(ABuilding).fileName(), QFileInfo(AFile).fileName());
        return text;
    }
    return QString();
}

} // namespace

QString TDefaultCatalogue::NoRoomText(const QString &AFolder, qint64 AFreeBytes)
{
    constexpr qint64 kMB = qint64(1024) * 1024;
    // Tenths of a megabyte, down for what is free and up for what is needed.
    const qint64 freeTenths = std::max<qint64>(AFreeBytes, 0) * 10 / kMB;
    const qint64 needTenths = (kMinFreeBytes * 10 + kMB - 1) / kMB;
    auto german = [](qint64 ATenths, bool AWhole) {
        if (AWhole && ATenths % 10 == 0)
            return QString::number(ATenths / 10);
        return QStringLiteral("%1,%2").arg(ATenths / 10).arg(ATenths % 10);
    };
    return QStringLiteral("Auf dem Datenträger des Ordners „%1“ sind nur %2 MB frei; der Katalog "
                          "braucht mindestens %3 MB. Bitte Platz schaffen und JOVSystem neu "
                          "starten.")
        .arg(AFolder, german(freeTenths, false), german(needTenths, true));
}

TDefaultCatalogue::TDefaultCatalogue(TJOVOptionen *AOptionen)
    : FOptionen(AOptionen), FScriptRoot(GetProgramFolder() + QStringLiteral("db"))
{}

QString TDefaultCatalogue::Folder() const
{
    return FOptionen ? FOptionen->OwnCatalogueFolder() : QString();
}

QString TDefaultCatalogue::FileName() const
{
    return FOptionen ? FOptionen->OwnCatalogueFile() : QString();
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
    if (!Begin(result))
        return result;
    Build(result);
    Finish(result);
    return result;
}

bool TDefaultCatalogue::Begin(TDefaultCatalogueResult &AResult)
{
    AResult = TDefaultCatalogueResult();
    AResult.FileName = FileName();
    FNeedsBuild = false;
    auto fail = [&AResult](const QString &AError) {
        AResult.State = TDefaultCatalogueState::dcFailed;
        AResult.Error = AError;
        return false;
    };
    try {
        if (!FOptionen || FOptionen->AppDataFolder().isEmpty() ||
            FOptionen->IniFileName().isEmpty())
            return false; // no settings read: nothing to enter anything in
        const TIniFile ini(SettingsFile(*FOptionen));
        if (!ini.ReadString(kSection, QStringLiteral("DATENBANK"), QString()).trimmed().isEmpty())
            return false;

        const QString folder = Folder();
        const QString file = FileName();
        // Where the data folder takes no new folder (a run as root left it behind) the reason
        // names its owner and the way to take it back.
        if (QString why; !ForceDirectories(folder, &why))
            return fail(
                QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden: %2").arg(folder, why));
        if (!OwnerOnly(folder, 0700))
            return fail(QStringLiteral("Der Ordner „%1“ kann nicht geschützt werden.").arg(folder));
        // The engine reads a path with a colon as "host:path" and can open no file there.
        if (folder.contains(QLatin1Char(':')) ||
            QFileInfo(folder).canonicalFilePath().contains(QLatin1Char(':')))
            return fail(QStringLiteral("Der Datenordner „%1“ enthält einen Doppelpunkt; Firebird "
                                       "liest einen solchen Pfad als Rechnername und Pfad und kann "
                                       "dort keine Katalogdatei öffnen. Bitte XDG_DATA_HOME auf "
                                       "einen Ordner ohne Doppelpunkt setzen.")
                            .arg(folder));

        FUser = OwnerUser();
        if (QFileInfo::exists(file)) {
            AResult.State = TDefaultCatalogueState::dcEntered;
            return true;
        }
        // On a disk that is all but full the engine does not fail: it waits inside its writes
        // for minutes. So the room is looked at before anything is made.
        const QStorageInfo storage(folder);
        if (storage.isValid() && storage.bytesAvailable() >= 0 &&
            storage.bytesAvailable() < kMinFreeBytes)
            return fail(NoRoomText(folder, storage.bytesAvailable()));
        if (!FOptionen->ODBC()->TemplateOf(kProtocol, FTemplate) || FTemplate.isEmpty())
            return fail(
                QStringLiteral("Für „%1“ ist keine Verbindungsvorlage eingetragen (odbc.ini).")
                    .arg(kProtocol));
        FNeedsBuild = true;
        return true;
    } catch (const std::exception &e) {
        return fail(ExceptionMessage(e));
    }
}

void TDefaultCatalogue::Build(TDefaultCatalogueResult &AResult) const
{
    if (!FNeedsBuild || AResult.State == TDefaultCatalogueState::dcFailed)
        return;
    try {
        QString error;
        if (BuildFile(AResult.FileName, error)) {
            AResult.State = TDefaultCatalogueState::dcCreated;
        } else {
            AResult.State = TDefaultCatalogueState::dcFailed;
            AResult.Error = error;
        }
    } catch (const std::exception &e) {
        AResult.State = TDefaultCatalogueState::dcFailed;
        AResult.Error = ExceptionMessage(e);
    }
}

void TDefaultCatalogue::Finish(TDefaultCatalogueResult &AResult) const
{
    if (AResult.State != TDefaultCatalogueState::dcCreated &&
        AResult.State != TDefaultCatalogueState::dcEntered)
        return;
    try {
        if (!OwnerOnly(AResult.FileName, 0600)) {
            AResult.State = TDefaultCatalogueState::dcFailed;
            AResult.Error =
                QStringLiteral("Die Datei „%1“ kann nicht geschützt werden.").arg(AResult.FileName);
            return;
        }
        Enter(AResult.FileName, FUser);
    } catch (const std::exception &e) {
        AResult.State = TDefaultCatalogueState::dcFailed;
        AResult.Error = ExceptionMessage(e);
    }
}

// Creates the file under its building name, runs the schema script and every version script on
// it as its owner with the version row after each, and gives it its own name at the end. Whatever
// fails, the building file goes again.
bool TDefaultCatalogue::BuildFile(const QString &AFile, QString &AError) const
{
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
    params.DB()->SetAdminUser(FUser);

    std::vector<TJOVAdminScriptLogEntry> log;
    TJOVAdminScriptRunner runner;
    runner.SetProtocol(kProtocol);
    runner.SetScriptRoot(FScriptRoot);
    runner.SetCreateParams(&params);
    // Every instruction ends with a log line, so a stop is seen there; it leaves the scripts
    // as an exception and the building file goes as after any failure.
    runner.OnLog = [this, &log](TObject *, const TJOVAdminScriptLogEntry &entry) {
        log.push_back(entry);
        if (FStop && FStop->load())
            throw std::runtime_error("Das Anlegen des Katalogs wurde abgebrochen.");
    };

    bool ok = false;
    bool created = false;
    try {
        // The engine's largest page: an import writes a photo's pages with forced writes, each
        // one waiting for the disk.
        created = CreateFirebirdDatabaseFile(runner, params, true, kFirebirdLargestPageSize);
        if (created) {
            TJOVDLOptionen login;
            login.SetDBODBC(FTemplate);
            login.SetDBDatabase(building);
            login.SetDBUser(FUser);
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
        if (!ok) {
            // The step that failed is for the error log; the user reads the cause alone.
            const QString step = ErrorText(log);
            if (!step.isEmpty())
                GlobalTrace()->ErrorWriteMessage(QString::fromLatin1(kModul),
                                                 QStringLiteral("TDefaultCatalogue.BuildFile"),
                                                 step);
            AError = UserErrorText(log, building, AFile);
        }
    } catch (const std::exception &e) {
        ok = false;
        AError = ExceptionMessage(e);
        AError.replace(building, AFile);
    }
    if (ok && !QFile::rename(building, AFile)) {
        ok = false;
        AError = QStringLiteral("Die Datei „%1“ kann nicht in „%2“ umbenannt werden.")
                     .arg(building, AFile);
    }
    // Any building file is this run's (a leftover went above), also one whose making was cut
    // off before it reported success.
    if (!ok && QFileInfo::exists(building))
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

    ReportDefaultCatalogueFailure(result, ALanguage);
    return result;
}

void ReportDefaultCatalogueFailure(const TDefaultCatalogueResult &AResult, TJOVLanguage *ALanguage)
{
    const QString reason = AResult.FileName.isEmpty()
                               ? AResult.Error
                               : AResult.FileName + QLatin1Char('\n') + AResult.Error;
    GlobalTrace()->ErrorWriteMessage(QString::fromLatin1(kModul),
                                     QStringLiteral("PrepareDefaultCatalogue"), reason);
    GlobalTrace()->OnError((ALanguage ? ALanguage->ErrorText(kErrorText) : QString()) +
                               QStringLiteral("\n\n") + reason,
                           JOVText(ALanguage, kTextErrorCaption),
                           JOVText(ALanguage, kTextErrorIntro), JOVText(ALanguage, kTextOK));
}

TDefaultCatalogueStart::TDefaultCatalogueStart(TJOVOptionen *AOptionen, TJOVLanguage *ALanguage)
    : FBuild(std::make_shared<TBuild>(AOptionen)), FCatalogue(FBuild->Catalogue),
      FLanguage(ALanguage)
{}

TDefaultCatalogueStart::~TDefaultCatalogueStart()
{
    // The token goes first, so that a build ending now hands nothing over.
    FAlive.reset();
    FBuild->Stop = true;
    if (!FThread.joinable())
        return;
    bool done = false;
    {
        std::unique_lock<std::mutex> lock(FBuild->Lock);
        done = FBuild->Ended.wait_for(lock, std::chrono::milliseconds(kStopBoundMs),
                                      [this] { return FBuild->Done; });
    }
    if (done) {
        FThread.join();
        return;
    }
    // It holds its own FBuild, and ends when its call returns; until then it may still log.
    FThread.detach();
    NoteLeftThread([build = FBuild] {
        std::lock_guard<std::mutex> lock(build->Lock);
        return build->Done;
    });
}

bool TDefaultCatalogueStart::Start(std::function<void(const TDefaultCatalogueResult &)> AReady)
{
    TTraceScope trace(kModul, "TDefaultCatalogueStart.Start");
    const bool go = FCatalogue.Begin(FResult);
    if (!go || !FCatalogue.NeedsBuild()) {
        if (go)
            FCatalogue.Finish(FResult);
        if (FResult.State == TDefaultCatalogueState::dcFailed)
            ReportWhenServing();
        trace.SetResult(QString::number(int(FResult.State)));
        return false;
    }
    FBuilding = true;
    FAlive = std::make_shared<bool>(true);
    std::weak_ptr<bool> alive = FAlive;
    // The file is made once the program serves its events, that is behind the window it shows
    // meanwhile, so that making it does not slow the window's making down.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive, ready = std::move(AReady)]() mutable {
            if (!alive.expired())
                BuildBehind(std::move(ready));
        },
        Qt::QueuedConnection);
    trace.SetResult(QStringLiteral("building"));
    return true;
}

// A box shown now would stand before the window and hold it back until the user answered it
// (the window is made after this start): the failure is told once the program serves its events,
// over the window shown meanwhile. A start that ends before then tells nothing.
void TDefaultCatalogueStart::ReportWhenServing()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        ReportDefaultCatalogueFailure(FResult, FLanguage);
        return;
    }
    FAlive = std::make_shared<bool>(true);
    std::weak_ptr<bool> alive = FAlive;
    QMetaObject::invokeMethod(
        app,
        [this, alive] {
            if (!alive.expired())
                ReportDefaultCatalogueFailure(FResult, FLanguage);
        },
        Qt::QueuedConnection);
}

void TDefaultCatalogueStart::BoundPassed()
{
    if (!FBuilding || FBoundPassed)
        return;
    FBoundPassed = true;
    FBuild->Stop = true;
    FResult.State = TDefaultCatalogueState::dcFailed;
    FResult.Error = QStringLiteral("Das Anlegen hat nach %1 s nicht geendet: der Datenträger nimmt "
                                   "nichts mehr auf oder antwortet nicht. Bitte Platz schaffen "
                                   "und JOVSystem neu starten.")
                        .arg(FBuildBoundMs / 1000);
    ReportDefaultCatalogueFailure(FResult, FLanguage);
    if (FReady)
        FReady(FResult);
}

void TDefaultCatalogueStart::BuildBehind(
    std::function<void(const TDefaultCatalogueResult &)> AReady)
{
    std::weak_ptr<bool> alive = FAlive;
    TDefaultCatalogueResult started = FResult;
    FReady = AReady;
    QTimer::singleShot(FBuildBoundMs, QCoreApplication::instance(), [this, alive] {
        if (!alive.expired())
            BoundPassed();
    });
    try {
        FThread =
            MakeThread([this, build = FBuild, alive, started, ready = std::move(AReady)]() mutable {
                TDefaultCatalogueResult built = started;
                build->Catalogue.Build(built);
                // Back on the main thread: entered there, as the options and the settings belong to
                // it. The token is looked at there too, where it is dropped: nothing arrives once
                // it is gone.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [this, alive, built, ready]() mutable {
                        if (alive.expired())
                            return;
                        FThread.join();
                        FBuilding = false;
                        // Reported and handed over when the bound passed; the building file went.
                        if (FBoundPassed)
                            return;
                        FCatalogue.Finish(built);
                        FResult = built;
                        if (FResult.State == TDefaultCatalogueState::dcFailed)
                            ReportDefaultCatalogueFailure(FResult, FLanguage);
                        if (ready)
                            ready(FResult);
                    },
                    Qt::QueuedConnection);
                {
                    std::lock_guard<std::mutex> lock(build->Lock);
                    build->Done = true;
                }
                build->Ended.notify_all();
            });
    } catch (const EThreadLimit &e) {
        // Nothing is being built: the user reads why, and the window offers the login as usual.
        FBuilding = false;
        FResult.State = TDefaultCatalogueState::dcFailed;
        FResult.Error = e.Message();
        ReportDefaultCatalogueFailure(FResult, FLanguage);
        if (FReady)
            FReady(FResult);
    }
}
