#include "cJOVDLWorkerThreadDB.h"

#include "cJOVDLCalcData.h"
#include "cJOVDLDB.h"
#include "cJOVDLDBCatalogs.h"
#include "cJOVDLDBImage.h"
#include "cJOVDLDBImageList.h"
#include "cJOVDLDBKeywords.h"
#include "cJOVDLDBWorker.h"
#include "cJOVDLDBWorkerKeywords.h"
#include "cJOVDLJobThreads.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLMetaParameter.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLWorkerTasks.h"
#include "cJOVDLWorkerThreadDBHelper.h"
#include "cJOVDLWorkerThreadImageIndex.h"
#include "cJOVDLWorkerTrace.h"
#include "claADOException.h"
#include "claCancel.h"
#include "claException.h"
#include "claTrace.h"
#include "claZQGeneralDB.h"
#include "claZQGeneralDBException.h"
#include "claZQJPEGImage.h"
#include "uDBConnectionString.h"
#include "uFiles.h"
#include "uJOVDLTypes.h"
#include "uJPEGFile.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const QString kModul = QStringLiteral("Varnok.bpl");

QString Func(const char *name)
{
    return QStringLiteral("TJOVDLWorkerThreadDB.") + QLatin1String(name);
}

// The stored orientation of an import: the task's when given, else the EXIF tag's; -1 unknown.
int StoredOrientation(TJOVDLOrientation ATaskOrientation, const TZQExif *AExif)
{
    if (ATaskOrientation == dlOrientationUnknown && AExif && AExif->HasExif())
        ATaskOrientation = OrientationFromExif(int(AExif->Orientation()));
    return OrientationToDegrees(ATaskOrientation);
}

// The connection's own default read bound, where its string sets none (or 0, no bound).
constexpr qint64 kDefaultReadBoundMs = 60000;
// Past the read bound, so that a connection that holds its bound itself ends the wait first.
constexpr qint64 kStallMarginMs = 2000;

qint64 StallBoundOf(const QString &AConnectionString)
{
    bool ok = false;
    const qint64 secs =
        TDBConnectionString::Parse(AConnectionString).Value({"READ_TIMEOUT"}).toLongLong(&ok);
    return (ok && secs > 0 ? secs * 1000 : kDefaultReadBoundMs) + kStallMarginMs;
}

// A commit whose answer was lost and whose outcome is known or could not be learnt.
JOV_DECLARE_EXCEPTION(EJOVDLCommitUnknown, Exception);

qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

TJOVDLWorkerThreadDB::TJOVDLWorkerThreadDB(TJOVDLOptionen *AOptionen)
    : FDB(std::make_unique<TJOVDLDB>(AOptionen)), FJobs(std::make_unique<TJOVDLJobThreads>()),
      FHelper(std::make_unique<TJOVDLWorkerThreadDBHelper>(AOptionen)),
      FAheadHelper(std::make_unique<TJOVDLWorkerThreadDBHelper>(AOptionen)), FOptionen(AOptionen)
{}

bool TJOVDLWorkerThreadDB::Connected() const
{
    return FConnected && FDB->Connected();
}

bool TJOVDLWorkerThreadDB::ConnectDB()
{
    FConnected = false;
    MoveTo(TServerWait::None);
    if (!FOptionen || !FWritable)
        return false;
    if (FDB->Connected())
        FDB->DisConnect();
    // The options are complete only once the program has filled them, after this executor was
    // made; the writer takes the protocol (which decides how new ids are read back) from now.
    FDB->Worker()->SetDBProtocol(FOptionen->DBProtocol());
    FStallBoundMs.store(StallBoundOf(FOptionen->FormatODBC()));
    NewCancellation();
    FDB->Connect(FOptionen->DBDriver(), FOptionen->FormatODBC());
    FConnected = FDB->Connected();
    if (FConnected)
        NoteSession();
    return FConnected;
}

void TJOVDLWorkerThreadDB::DisConnectDB()
{
    FAhead.reset();
    if (FConnected || FDB->Connected())
        FDB->DisConnect();
    FConnected = false;
}

void TJOVDLWorkerThreadDB::MoveTo(TServerWait AWait)
{
    const auto waiting = [](TServerWait AState) {
        return AState == TServerWait::BeforeTask || AState == TServerWait::AfterCommit;
    };
    TServerWait was;
    {
        std::lock_guard<std::mutex> lock(FLookLock);
        was = FWait.exchange(AWait);
    }
    if (waiting(was) != waiting(AWait) && OnWaitingChange)
        OnWaitingChange();
}

void TJOVDLWorkerThreadDB::NewCancellation()
{
    auto fresh = std::make_unique<TCancellation>();
    std::lock_guard<std::mutex> lock(FLookLock);
    FCancel = std::move(fresh);
    FEndedByBound.store(false);
}

bool TJOVDLWorkerThreadDB::Cancelled() const
{
    std::lock_guard<std::mutex> lock(FLookLock);
    return FCancel && FCancel->Cancelled();
}

void TJOVDLWorkerThreadDB::AbortConnection()
{
    const bool ranOut = Stalled();
    {
        std::lock_guard<std::mutex> lock(FLookLock);
        // Noted before the cancellation, so that the task that sees itself cancelled also sees
        // why; the first end counts.
        if (FCancel && !FCancel->Cancelled())
            FEndedByBound.store(ranOut);
        if (FCancel)
            FCancel->Cancel();
    }
    FLookCond.notify_all();
    FDB->Con()->Abort();
}

void TJOVDLWorkerThreadDB::OwnerWaitsNow()
{
    {
        std::lock_guard<std::mutex> lock(FLookLock);
        if (FWait.load() != TServerWait::BeforeTask || !FCancel)
            return;
        FCancel->Cancel();
    }
    FLookCond.notify_all();
}

bool TJOVDLWorkerThreadDB::WaitingForServer() const
{
    const TServerWait wait = FWait.load();
    return wait == TServerWait::BeforeTask || wait == TServerWait::AfterCommit;
}

bool TJOVDLWorkerThreadDB::Stalled() const
{
    const qint64 bound = FStallBoundMs.load();
    return bound > 0 && ServerWaitMs() > bound;
}

qint64 TJOVDLWorkerThreadDB::ServerWaitMs() const
{
    const qint64 sent = FCommitSentMs.load();
    if (sent > 0 && FWait.load() == TServerWait::AfterCommit)
        return std::max<qint64>(0, SteadyMs() - sent);
    return FDB->Con()->WaitingMs();
}

void TJOVDLWorkerThreadDB::SetWritable(bool AValue)
{
    FWritable = AValue;
    if (!AValue && FConnected)
        DisConnectDB();
}

qint64 TJOVDLWorkerThreadDB::ServerComeBackBoundMs() const
{
    return std::max(FStallBoundMs.load(), kDefaultReadBoundMs + kStallMarginMs);
}

void TJOVDLWorkerThreadDB::ReopenLostConnection(const char *AName)
{
    if (!FConnected || !FWritable || FDB->Connected())
        return;
    const auto now = std::chrono::steady_clock::now();
    const TServerWait was = FWait.load();
    const bool ranOut = was == TServerWait::RanOut || was == TServerWait::EndedByOwner;
    // The server stayed away for a whole wait: one try now and then, without waiting. Otherwise
    // nothing of this task is written yet: waiting costs nothing but time, and a server that is
    // starting again takes the task a few seconds later.
    if (ranOut && now - FTriedAt < kReopenPause)
        return;
    const auto deadline = ranOut ? now : now + std::chrono::milliseconds(ServerComeBackBoundMs());
    MoveTo(TServerWait::BeforeTask);
    // The owner may have begun to wait for the task just before the wait began (OwnerWaitsNow
    // found no wait to end then).
    bool reached = false;
    try {
        reached = !(OwnerWaits && OwnerWaits()) && ReachServerAgain(AName, deadline);
    } catch (...) {
        MoveTo(TServerWait::None);
        throw;
    }
    if (reached) {
        MoveTo(TServerWait::None);
        return;
    }
    FTriedAt = std::chrono::steady_clock::now();
    // A wait the bound ended ran out, even while the owner waits for the task.
    const bool byOwner =
        !ranOut && !FEndedByBound.load() && (Cancelled() || (OwnerWaits && OwnerWaits()));
    MoveTo(byOwner ? TServerWait::EndedByOwner : TServerWait::RanOut);
}

int TJOVDLWorkerThreadDB::PreCheck(const TJOVDLWorkerTask *ATask) const
{
    if (!FWritable)
        return wtrReadOnly;
    if (!FConnected || !FDB->Connected())
        return wtrNotConnected;
    if (!ATask || !ATask->CheckTask()) {
        if (const auto *file = dynamic_cast<const TJOVDLWorkerTaskFileImage *>(ATask))
            SetWorkerResultReason(file->CheckFailureText());
        return wtrCheckFailed;
    }
    return wtrDone;
}

void TJOVDLWorkerThreadDB::ReportRefusal(const char *AName, int AResult) const
{
    if (AResult != wtrNotConnected)
        return;
    // The server dropped the session or a shutdown ended it: the reason belongs in the error log,
    // as the exception that ended the first task does.
    const QString text = FConnected
                             ? QStringLiteral("Die Verbindung zur Datenbank ist unterbrochen.")
                             : QStringLiteral("Keine Datenbankverbindung hergestellt.");
    GlobalTrace()->DebugWriteMessage(kModul, Func(AName), text, QStringLiteral("-"),
                                     QString::number(AResult));
    GlobalTrace()->ErrorWriteMessage(kModul, Func(AName), text);
    if (!FConnected)
        return;
    // The user reads why the task did not run: the server went away and did not come back.
    SetWorkerResultReason(
        FWait.load() == TServerWait::EndedByOwner
            ? QStringLiteral("Die Verbindung zur Datenbank ist abgerissen, und das Warten auf den "
                             "Datenbankserver wurde abgebrochen; die Aufgabe wurde nicht "
                             "ausgeführt.")
            : QStringLiteral("Die Verbindung zur Datenbank ist abgerissen, und der "
                             "Datenbankserver war nicht wieder erreichbar; die Aufgabe wurde "
                             "nicht ausgeführt."));
}

int TJOVDLWorkerThreadDB::RunInTransaction(const char *AName, const TJOVDLWorkerTask *ATask,
                                           const std::function<int()> &ASteps, int ARollbackResult,
                                           const std::function<int()> &AStored)
{
    TTraceScope trace(kModul, Func(AName), ATask ? ATask->GetTaskParameter() : QString());
    NewCancellation();
    ReopenLostConnection(AName);
    int result = PreCheck(ATask);
    ReportRefusal(AName, result);
    if (result == wtrDone) {
        result = wtrException;
        WorkerGuard(kModul, Func(AName), [&] {
            FDB->BeginTrans();
            int stepResult = wtrException;
            try {
                stepResult = ASteps();
                if (stepResult == ARollbackResult) {
                    FDB->RollbackTrans();
                } else {
                    if (AStored)
                        Step("Commit");
                    FCommitSentMs.store(SteadyMs());
                    FDB->CommitTrans();
                    FCommitSentMs.store(0);
                }
                result = stepResult;
            } catch (const EDatabaseError &e) {
                // The rollback's own failure must not hide the first one.
                WorkerGuard(kModul, Func(AName), [&] { FDB->RollbackTrans(); });
                const bool unanswered = AStored && stepResult != wtrException &&
                                        stepResult != ARollbackResult && WorkerConnectionLost(e);
                if (!unanswered) {
                    FCommitSentMs.store(0);
                    throw;
                }
                // Whether the server committed is learnt on a new connection only.
                GlobalTrace()->ErrorWriteMessage(kModul, Func(AName), WorkerExceptionText(e));
                const int stored = StoredAfterAll(AName, AStored);
                result = stored == wtrDone ? stepResult : stored;
            } catch (const EZQCommitUnanswered &) {
                // The back-end cannot learn whether its server stored the work: the task's
                // outcome stays open (there is no transaction left to roll back).
                FCommitSentMs.store(0);
                SetWorkerOutcomeUnknown(true);
                throw;
            } catch (...) {
                FCommitSentMs.store(0);
                WorkerGuard(kModul, Func(AName), [&] { FDB->RollbackTrans(); });
                throw;
            }
        });
    }
    trace.SetResult(QString::number(result));
    return result;
}

int TJOVDLWorkerThreadDB::StoredAfterAll(const char *AName, const std::function<int()> &AStored)
{
    // Until the catalogue has been looked at on a new connection, nobody knows whether the work
    // is stored: whatever ends the look early leaves the task's outcome open.
    SetWorkerOutcomeUnknown(true);
    Step("CommitUnanswered");
    const qint64 oldSession = FSessionID;
    // A server that was killed takes some seconds to start again (its recovery first). The owner
    // ends the wait at once (Jetzt beenden), or once the wait since the commit was sent is past
    // the read bound while it waits for the task (Stalled).
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(ServerComeBackBoundMs());
    MoveTo(TServerWait::AfterCommit);
    bool reached = false;
    try {
        reached = ReachServerAgain(AName, deadline);
        if (reached)
            WaitForOldSession(oldSession);
    } catch (...) {
        FCommitSentMs.store(0);
        MoveTo(TServerWait::None);
        throw;
    }
    FCommitSentMs.store(0);
    MoveTo(TServerWait::None);
    if (!reached)
        throw EJOVDLCommitUnknown(
            OwnerEndedWait()
                ? QStringLiteral("Die Verbindung zur Datenbank ist beim Speichern abgerissen, und "
                                 "das Warten auf den Datenbankserver wurde abgebrochen. Ob die "
                                 "Änderung gespeichert ist, ließ sich nicht prüfen.")
                : QStringLiteral("Die Verbindung zur Datenbank ist beim Speichern abgerissen, und "
                                 "der Datenbankserver war danach nicht wieder erreichbar. Ob die "
                                 "Änderung gespeichert ist, ließ sich nicht prüfen."));
    const int stored = AStored();
    SetWorkerOutcomeUnknown(false);
    if (stored < 0)
        throw EJOVDLCommitUnknown(
            QStringLiteral("Die Verbindung zur Datenbank ist beim Speichern abgerissen; die "
                           "Änderung ist nicht gespeichert."));
    return stored;
}

bool TJOVDLWorkerThreadDB::ReachServerAgain(const char *AName,
                                            std::chrono::steady_clock::time_point ADeadline)
{
    // The connect tries join the task's cancellation: the owner's end reaches a try under way
    // (the try is left to end on its own thread) as well as the pause between two.
    TCancellation *cancel = nullptr;
    {
        std::lock_guard<std::mutex> lock(FLookLock);
        cancel = FCancel.get();
    }
    if (!cancel || cancel->Cancelled())
        return false;
    const TCancelScope scope(*cancel);
    for (;;) {
        try {
            FDB->DisConnect();
            FDB->Connect(FOptionen->DBDriver(), FOptionen->FormatODBC());
            if (FDB->Connected()) {
                NoteSession();
                return true;
            }
        } catch (const std::exception &e) {
            GlobalTrace()->ErrorWriteMessage(kModul, Func(AName), WorkerExceptionText(e));
        }
        if (!PauseBeforeNextLook(ADeadline))
            return false;
    }
}

bool TJOVDLWorkerThreadDB::PauseBeforeNextLook(std::chrono::steady_clock::time_point ADeadline)
{
    std::unique_lock<std::mutex> lock(FLookLock);
    const auto ended = [this] { return FCancel && FCancel->Cancelled(); };
    const auto until = std::min(ADeadline, std::chrono::steady_clock::now() + kServerLookPause);
    FLookCond.wait_until(lock, until, ended);
    return !ended() && std::chrono::steady_clock::now() < ADeadline;
}

void TJOVDLWorkerThreadDB::NoteSession()
{
    FSessionID = 0;
    if (!FOptionen || FOptionen->DBDriver() != gdADO ||
        !FOptionen->DBProtocol().startsWith(QLatin1String("mysql"), Qt::CaseInsensitive))
        return;
    try {
        int id = 0;
        if (FDB->Con()->SelectOneValue(id, QStringLiteral("SELECT CONNECTION_ID() AS ID"),
                                       QStringLiteral("ID")))
            FSessionID = id;
    } catch (const std::exception &) {
        // Without it the look after a lost answer does not wait for the old session.
        FSessionID = 0;
    }
}

void TJOVDLWorkerThreadDB::WaitForOldSession(qint64 AOldSession)
{
    if (AOldSession <= 0)
        return;
    // A server that was restarted may give the old number to a new session: the wait is short.
    const auto deadline = std::chrono::steady_clock::now() + kOldSessionBound;
    const QString sql = QStringLiteral("SELECT COUNT(*) AS N FROM information_schema.PROCESSLIST "
                                       "WHERE ID = %1 AND ID <> CONNECTION_ID()")
                            .arg(AOldSession);
    for (;;) {
        int count = 0;
        if (!FDB->Con()->SelectOneValue(count, sql, QStringLiteral("N")) || count == 0)
            return;
        if (!PauseBeforeNextLook(deadline))
            return;
    }
}

int TJOVDLWorkerThreadDB::RunWithoutTransaction(const char *AName, const TJOVDLWorkerTask *ATask,
                                                const std::function<int()> &ASteps)
{
    TTraceScope trace(kModul, Func(AName), ATask ? ATask->GetTaskParameter() : QString());
    NewCancellation();
    ReopenLostConnection(AName);
    int result = PreCheck(ATask);
    ReportRefusal(AName, result);
    if (result == wtrDone) {
        result = wtrException;
        WorkerGuard(kModul, Func(AName), [&] { result = ASteps(); });
    }
    trace.SetResult(QString::number(result));
    return result;
}

void TJOVDLWorkerThreadDB::Step(const char *AStep)
{
    if (OnImportStep)
        OnImportStep(QLatin1String(AStep));
}

int TJOVDLWorkerThreadDB::DoDBDummy(TJOVDLWorkerTaskDBDummy *)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    return wtrDone;
}

int TJOVDLWorkerThreadDB::DoDBMetaInit(TJOVDLWorkerTaskDBMetaInit *ATask)
{
    return RunWithoutTransaction("DoDBMetaInit", ATask, [&] {
        FDB->Worker()->AlbumMetaInit();
        return int(wtrDone);
    });
}

// The two decodes of an import, each on a core of its own while the worker thread talks to the
// server: the fingerprint's full-size decode and the scaled decode behind preview, thumbnail and
// image values. Whatever way the import ends, both are stopped and waited for before the data they
// read goes, so no thread outlives the task.
struct TJOVDLWorkerThreadDB::TImportDecodes
{
    std::atomic<bool> Cancel{false};
    std::future<QString> FingerPrint;
    std::future<void> Pictures;
    QByteArray Thumb, Preview;
    TJOVDLCalcData Calc;

    explicit TImportDecodes(TJOVDLJobThreads &AThreads) : FThreads(AThreads) {}
    TImportDecodes(const TImportDecodes &) = delete;
    TImportDecodes &operator=(const TImportDecodes &) = delete;
    ~TImportDecodes()
    {
        Cancel = true;
        if (FingerPrint.valid())
            FingerPrint.wait();
        if (Pictures.valid())
            Pictures.wait();
    }

    // Runs the fingerprint's decode on a thread of its own.
    template <typename TWork> void StartFingerPrint(TWork AWork)
    {
        FingerPrint = FThreads.Run([this, work = std::move(AWork)] {
            const TEnded ended{this, &FFingerPrintEnded};
            return work();
        });
    }
    // Runs the pictures' decode on a thread of its own.
    template <typename TWork> void StartPictures(TWork AWork)
    {
        Pictures = FThreads.Run([this, work = std::move(AWork)] {
            const TEnded ended{this, &FPicturesEnded};
            work();
            std::lock_guard<std::mutex> lock(FLock);
            FPicturesMade = true;
        });
    }

    // Waits until one of the running decodes has ended; true when the pictures were made while
    // the fingerprint is still being decoded. (Pictures that failed are reported after the
    // fingerprint's check, so that a duplicate is still refused as one.)
    bool PicturesFirst()
    {
        std::unique_lock<std::mutex> lock(FLock);
        FChanged.wait(lock, [&] {
            return FFingerPrintEnded || FPicturesEnded || !FingerPrint.valid() || !Pictures.valid();
        });
        return FPicturesMade && !FFingerPrintEnded && FingerPrint.valid();
    }

private:
    // Marks the end of a decode, whichever way it ends.
    struct TEnded
    {
        TImportDecodes *Owner;
        bool *Flag;
        ~TEnded()
        {
            {
                std::lock_guard<std::mutex> lock(Owner->FLock);
                *Flag = true;
            }
            Owner->FChanged.notify_all();
        }
    };

    TJOVDLJobThreads &FThreads; // not owned; outlives every import
    std::mutex FLock;
    std::condition_variable FChanged;
    bool FFingerPrintEnded = false;
    bool FPicturesEnded = false;
    bool FPicturesMade = false;
};

struct TJOVDLWorkerThreadDB::TPreparedImport
{
    explicit TPreparedImport(TJOVDLJobThreads &AThreads) : Decodes(AThreads) {}

    QString FileName;
    qint64 FileSize = -1;
    QDateTime FileTime;
    // The settings the pictures were started with.
    std::vector<double> Settings;
    TJOVDLWorkerThreadDBHelper *Helper = nullptr; // not owned; the memory of the pictures
    TZQJPEGImage Jpg;
    QByteArray Bytes;
    bool PicturesStarted = false;
    int PrevWidth = 0;
    int PrevHeight = 0;
    // Last, so that the decodes are stopped and waited for before what they read goes.
    TImportDecodes Decodes;
};

TJOVDLWorkerThreadDB::~TJOVDLWorkerThreadDB() = default;

namespace {

// The captions of the year, month and day nodes: "2014", "05.2014", "17.05.2014".
void DateCaptions(const QDate &ADate, QString &AYear, QString &AMonth, QString &ADay)
{
    AYear = QString::number(ADate.year());
    AMonth = QString::asprintf("%.2d.", ADate.month()) + AYear;
    ADay = QString::asprintf("%.2d.", ADate.day()) + AMonth;
}

// A file of a name and file date already filed under its day is most likely imported again.
// When the catalogue holds that very file, byte for byte, its picture and so its fingerprint are
// known to be there, and the import ends without waiting for the decode (true). Otherwise the
// fingerprint is checked first, with nothing else started, so that a duplicate costs its decode
// and nothing else (true when found; else AFingerPrint and AChecked say it was compared). Any
// other file starts the pictures at once and is checked later.
bool KnownAtOnce(TJOVDLDBWorker *AWriter, const TZQJPEGImage &AJpg, const QString &AFileName,
                 int AFileDate, const QByteArray &ABytes, std::future<QString> &AFingerPrintDecode,
                 QString &AFingerPrint, bool &AChecked)
{
    const QDateTime shot = TJOVDLWorkerThreadDBHelper::ShootingDate(&AJpg, AFileName);
    if (!shot.isValid())
        return false;
    QString year, month, day;
    DateCaptions(shot.date(), year, month, day);
    bool named = false;
    if (AWriter->IsFileOfDayInDB(day, ExtractFileName(AFileName), AFileDate, ABytes, named))
        return true;
    if (!named)
        return false;
    AFingerPrint = AFingerPrintDecode.get();
    AChecked = true;
    return AWriter->IsFingerPrintInDB(AFingerPrint);
}

} // namespace

void TJOVDLWorkerThreadDB::StartPictures(TPreparedImport &AImport)
{
    const TZQJPEGImage &jpg = AImport.Jpg;
    TJOVDLWorkerThreadDBHelper *helper = AImport.Helper;
    helper->PreviewSize(jpg.OriginalWidth(), jpg.OriginalHeight(), AImport.PrevWidth,
                        AImport.PrevHeight);
    const TJPEGScale scale =
        TJOVDLWorkerThreadDBHelper::PreviewDecodeScale(jpg, AImport.PrevWidth, AImport.PrevHeight);
    const std::int64_t maxPixels = jpg.MaxPixels();
    const int width = AImport.PrevWidth;
    const int height = AImport.PrevHeight;
    TImportDecodes &decodes = AImport.Decodes;
    const QByteArray &bytes = AImport.Bytes;
    decodes.StartPictures([&bytes, &decodes, helper, scale, width, height, maxPixels] {
        helper->BuildPicturesFromBytes(bytes, scale, width, height, decodes.Thumb, decodes.Preview,
                                       &decodes.Calc, maxPixels, &decodes.Cancel);
    });
    AImport.PicturesStarted = true;
}

namespace {

// What the pictures of an import are made with; work made ahead under other settings is dropped.
std::vector<double> PictureSettings(const TJOVDLWorkerThreadDBHelper &AHelper,
                                    const TJOVDLOptionen *AOptionen)
{
    if (!AOptionen)
        return {};
    return {double(AHelper.PreviewLimit()),          double(AHelper.PreviewQuality()),
            double(AOptionen->LoadThumbSize()),      double(AOptionen->CompressionThumbnail()),
            AOptionen->MetaHistogramCutMin(),        AOptionen->MetaHistogramCutMax(),
            double(AOptionen->DBDriver() == gdWebDB)};
}

} // namespace

QString TJOVDLWorkerThreadDB::ImportTooLargeText(qint64 ASize)
{
    return QStringLiteral("Die Datei ist %1 groß; in den Katalog nimmt das Programm Fotodateien "
                          "bis %2 auf (er speichert jede ganz), größere schreibt keine Kamera.")
        .arg(FileSizeText(ASize), FileSizeText(kJPEGMaxFileBytes));
}

std::unique_ptr<TJOVDLWorkerThreadDB::TPreparedImport>
TJOVDLWorkerThreadDB::Prepare(const QString &AFileName, TJOVDLWorkerThreadDBHelper *AHelper,
                              bool APictures)
{
    auto prepared = std::make_unique<TPreparedImport>(*FJobs);
    TPreparedImport *p = prepared.get();
    p->FileName = AFileName;
    GetFileSizeAndAge(AFileName, p->FileSize, p->FileTime);
    // The catalogue stores the photo's file whole: one larger than any camera writes is refused
    // before anything of it is read, whatever lies in it.
    if (p->FileSize > kJPEGMaxFileBytes)
        throw EJOVDLImportError(ImportTooLargeText(p->FileSize));
    p->Settings = PictureSettings(*AHelper, FOptionen);
    p->Helper = AHelper;
    QString why;
    if (const int err = ReadWholeFile(AFileName, p->Bytes, kJPEGMaxFileBytes, &why))
        throw EFileReadError(AFileName, err, why);
    p->Jpg.LoadFileBytes(p->Bytes);
    const std::int64_t maxPixels = p->Jpg.MaxPixels();
    p->Decodes.StartFingerPrint([p, maxPixels] {
        return TJOVDLWorkerThreadDBHelper::StreamFingerPrint(p->Bytes, maxPixels,
                                                             &p->Decodes.Cancel);
    });
    if (APictures)
        StartPictures(*p);
    return prepared;
}

std::unique_ptr<TJOVDLWorkerThreadDB::TPreparedImport>
TJOVDLWorkerThreadDB::TakeLookAhead(const QString &AFileName)
{
    std::unique_ptr<TPreparedImport> ahead = std::move(FAhead);
    if (!ahead || ahead->FileName != AFileName)
        return nullptr;
    qint64 size = -1;
    QDateTime time;
    GetFileSizeAndAge(AFileName, size, time);
    if (size != ahead->FileSize || time != ahead->FileTime ||
        PictureSettings(*ahead->Helper, FOptionen) != ahead->Settings)
        return nullptr;
    return ahead;
}

void TJOVDLWorkerThreadDB::StartLookAhead(const TJOVDLWorkerThreadDBHelper *ABusy)
{
    FAhead.reset();
    const QString next = NextImportFile ? NextImportFile() : QString();
    // A file whose own name is not UTF-8 is refused by its own task.
    if (next.isEmpty() || !FileNameUsable(next))
        return;
    TJOVDLWorkerThreadDBHelper *helper =
        ABusy == FHelper.get() ? FAheadHelper.get() : FHelper.get();
    try {
        FAhead = Prepare(next, helper, true);
    } catch (...) {
        // Its own task reads the file again and reports what is wrong with it.
        FAhead.reset();
        return;
    }
    if (OnLookAhead)
        OnLookAhead(next);
}

void TJOVDLWorkerThreadDB::EndLookAhead()
{
    FAhead.reset();
}

bool TJOVDLWorkerThreadDB::WritePictures(int AImageID, TImportDecodes &ADecodes)
{
    ADecodes.Pictures.get();
    TJOVDLDBWorker *writer = FDB->Worker();
    writer->ImageDataSetPictures(AImageID, ADecodes.Preview, ADecodes.Thumb);
    writer->CalcInsert(AImageID, &ADecodes.Calc);
    Step("CalcInsert");
    return true;
}

void TJOVDLWorkerThreadDB::AssignMetaAlbums(int AImageID, const QString &AFileName,
                                            const TZQJPEGImage &AJpg, const TJOVDLCalcData &ACalc)
{
    if (!FOptionen || !FOptionen->MetaConnectAktiv())
        return;
    TJOVDLMetaParameter probe;
    FHelper->MetaCollectParameter(&probe, AFileName, &AJpg, &ACalc);
    FDB->Worker()->MetaDoAssignment(AImageID, &probe);
    Step("MetaDoAssignment");
}

void TJOVDLWorkerThreadDB::WriteDateNodesAndOwner(const TZQJPEGImage &AJpg,
                                                  const QString &AFileName, TImportOut &AOut)
{
    TJOVDLDBWorker *writer = FDB->Worker();
    const QDateTime shot = TJOVDLWorkerThreadDBHelper::ShootingDate(&AJpg, AFileName);
    if (!shot.isValid())
        throw EJOVDLImportError(QStringLiteral("Kein Aufnahmedatum: ") + AFileName);
    DateCaptions(shot.date(), AOut.Year, AOut.Month, AOut.Day);
    AOut.YearID = writer->CreationTreeAdd(AOut.Year, -1);
    AOut.MonthID = writer->CreationTreeAdd(AOut.Month, AOut.YearID);
    AOut.DayID = writer->CreationTreeAdd(AOut.Day, AOut.MonthID);
    Step("CreationTree");
    AOut.Owner = writer->GetUserID(FOptionen ? FOptionen->DBUser() : QString());
    Step("Owner");
}

void TJOVDLWorkerThreadDB::WriteExif(int AImageID, const TZQJPEGImage &AJpg)
{
    if (AJpg.Exif()->HasExif()) {
        FDB->Worker()->ExifInsert(AImageID, AJpg.Exif());
        Step("ExifInsert");
    }
}

int TJOVDLWorkerThreadDB::ImportImage(TJOVDLWorkerTaskDBAddImage *ATask, TImportOut &AOut)
{
    const QString fileName = ATask->FileName();
    // The fingerprint's decode is the import's longest step and is needed on every path: it starts
    // before anything else, unless it was started ahead already.
    std::unique_ptr<TPreparedImport> prepared = TakeLookAhead(fileName);
    if (!prepared)
        prepared = Prepare(fileName, FHelper.get(), false);
    const TZQJPEGImage &jpg = prepared->Jpg;
    const QByteArray &bytes = prepared->Bytes;
    TImportDecodes &decodes = prepared->Decodes;

    TJOVDLDBWorker *writer = FDB->Worker();
    const bool web = FOptionen && FOptionen->DBDriver() == gdWebDB;
    QDateTime fileAge;
    GetFileAge(fileName, fileAge);
    const int fileDate = TJOVDLWorkerThreadDBHelper::PackedFileDate(fileAge);

    QString fingerPrint;
    bool checked = false;
    if (!web && KnownAtOnce(writer, jpg, fileName, fileDate, bytes, decodes.FingerPrint,
                            fingerPrint, checked))
        return wtrExists;

    if (!prepared->PicturesStarted)
        StartPictures(*prepared);

    // Meanwhile the file's bytes, the bulk of what an import sends, go to the server inside the
    // transaction, and the rows that do not depend on the picture follow (the EXIF rows ahead of
    // the image row: no key ties them); so do the pictures and the image values when they are
    // ready before the fingerprint. A duplicate rolls them all back. The web back-end stores the
    // preview in the file's place, so there the rows wait for the fingerprint and the preview.
    int imageID = 0;
    bool picturesWritten = false;
    if (!web) {
        imageID = writer->ImageDataAdd(bytes, QByteArray(), QByteArray(), jpg.OriginalWidth(),
                                       jpg.OriginalHeight());
        Step("ImageDataAdd");
        WriteDateNodesAndOwner(jpg, fileName, AOut);
        WriteExif(imageID, jpg);
        if (!checked && decodes.PicturesFirst())
            picturesWritten = WritePictures(imageID, decodes);
    }

    if (!checked) {
        fingerPrint = decodes.FingerPrint.get();
        if (writer->IsFingerPrintInDB(fingerPrint))
            return wtrExists;
    }
    // The picture is new: what is left is mostly talk with the server, so the next file's decodes
    // may take the cores meanwhile.
    StartLookAhead(prepared->Helper);

    if (web) {
        decodes.Pictures.get();
        imageID = writer->ImageDataAdd(bytes, decodes.Preview, decodes.Thumb, prepared->PrevWidth,
                                       prepared->PrevHeight);
        Step("ImageDataAdd");
        WriteDateNodesAndOwner(jpg, fileName, AOut);
    }
    writer->ImageAddMainData(imageID, fingerPrint, AOut.Owner, AOut.YearID, AOut.MonthID,
                             AOut.DayID, fileDate, ExtractFileName(fileName),
                             StoredOrientation(ATask->Orientation(), jpg.Exif()));
    Step("ImageAddMainData");
    if (web) {
        WriteExif(imageID, jpg);
        writer->CalcInsert(imageID, &decodes.Calc);
        Step("CalcInsert");
    } else if (!picturesWritten) {
        WritePictures(imageID, decodes);
    }

    AssignMetaAlbums(imageID, fileName, jpg, decodes.Calc);
    AOut.ImageID = imageID;
    AOut.FingerPrint = fingerPrint;
    return wtrDone;
}

int TJOVDLWorkerThreadDB::DoDBAddImage(TJOVDLWorkerTaskDBAddImage *ATask)
{
    TImportOut out;
    // A commit whose answer is lost: the photo is known by its fingerprint, as the duplicate
    // check knows it. Stored under the id this import gave it, the import is done; stored under
    // another (an import of the same photo elsewhere), it is one already in the catalogue.
    const int result = RunInTransaction(
        "DoDBAddImage", ATask, [&] { return ImportImage(ATask, out); }, wtrExists,
        [&] {
            if (out.FingerPrint.isEmpty() || !FDB->Worker()->IsFingerPrintInDB(out.FingerPrint))
                return -1;
            int day = 0;
            int month = 0;
            int year = 0;
            return out.ImageID > 0 &&
                           FDB->Image()->SelectCreationTime(out.ImageID, day, month, year)
                       ? int(wtrDone)
                       : int(wtrExists);
        });
    if (result == wtrDone) {
        ATask->SetImageID(out.ImageID);
        ATask->SetCreationYear(out.Year);
        ATask->SetCreationMonth(out.Month);
        ATask->SetCreationDay(out.Day);
        ATask->SetCreationYearID(out.YearID);
        ATask->SetCreationMonthID(out.MonthID);
        ATask->SetCreationDayID(out.DayID);
    }
    return result;
}

int TJOVDLWorkerThreadDB::DoDBDelImage(TJOVDLWorkerTaskDBDelImage *ATask)
{
    TJOVDLKeywordList keywords;
    int yearID = -1;
    int monthID = -1;
    int dayID = -1;
    const int result = RunInTransaction("DoDBDelImage", ATask, [&] {
        int day = -1;
        int month = -1;
        int year = -1;
        if (!FDB->Image()->SelectCreationTime(ATask->ImageID(), day, month, year))
            return int(wtrDone);
        FDB->WorkerKeywords()->KeywordsDeleteComplete(ATask->ImageID(), &keywords);
        TJOVDLDBWorker *writer = FDB->Worker();
        writer->ImageDelete(ATask->ImageID());
        dayID = writer->CreationTimeDelete(3, day);
        monthID = writer->CreationTimeDelete(2, month);
        yearID = writer->CreationTimeDelete(1, year);
        return int(wtrDone);
    });
    if (result == wtrDone) {
        ATask->SetCreationDayID(dayID);
        ATask->SetCreationMonthID(monthID);
        ATask->SetCreationYearID(yearID);
        // Appended in the order the writer produced them (last attached first).
        for (int i = 0; i < keywords.Count(); ++i) {
            const TJOVDLKeywordListItem *item = keywords.Get(i);
            auto copy = std::make_unique<TJOVDLKeywordListItem>();
            copy->SetID(item->ID());
            copy->SetKeyword(item->Keyword());
            copy->SetUseCount(item->UseCount());
            ATask->KeywordList()->Add(std::move(copy));
        }
    }
    return result;
}

int TJOVDLWorkerThreadDB::DoDBModOrientation(TJOVDLWorkerTaskDBModOrientation *ATask)
{
    return RunInTransaction("DoDBModOrientation", ATask, [&] {
        FDB->Worker()->OrientationEdit(ATask->ImageID(), ATask->Orientation());
        return int(wtrDone);
    });
}

int TJOVDLWorkerThreadDB::DoDBImageIndex(TJOVDLWorkerTaskDBImageIndex *ATask)
{
    return RunWithoutTransaction("DoDBImageIndex", ATask, [&] {
        TJOVDLWorkerThreadImageIndex index;
        index.SetOptionen(FOptionen);
        const int count = ATask->GetItemCount();
        if (!index.NewImageIndex(count))
            return int(wtrException);
        for (int i = 0; i < count; ++i) {
            QString item;
            QString name;
            ATask->GetItem(i, item, name);
            bool ok = false;
            const int id = item.toInt(&ok);
            TJPEGImage jpg;
            if (!ok || !FDB->ImageList()->SelectThumbnail(id, &jpg))
                return int(wtrException);
            // The stored thumbnail is as the file is stored; the catalogue's orientation (the
            // user's turns included) turns it as the list and the viewer do.
            if (!index.AddImageToImageIndex(i, name, &jpg, FDB->Image()->SelectOrientation(id)))
                return int(wtrException);
        }
        return int(index.SaveImageIndex(ATask->SaveFileName()) ? wtrDone : wtrException);
    });
}

int TJOVDLWorkerThreadDB::DoDBExport(TJOVDLWorkerTaskDBExport *ATask)
{
    return RunInTransaction("DoDBExport", ATask, [&] {
        return FDB->Worker()->ExportImage(
            ATask->ID(), ATask->Path(), ATask->SizeMode(), ATask->ParamValue(), ATask->ResizeMode(),
            [ATask](const QString &AName) { ATask->SetFileName(AName); });
    });
}

int TJOVDLWorkerThreadDB::MetaIdOf(const QString &AMetaName, const QString &AMetaData)
{
    if (AMetaName.isEmpty() || AMetaData.isEmpty())
        return -1;
    return FDB->Worker()->AlbumMetaSaveOrUpdate(AMetaName, AMetaData);
}

int TJOVDLWorkerThreadDB::DoDBAlbumAdd(TJOVDLWorkerTaskDBAlbumAdd *ATask)
{
    int albumID = -1;
    const int result = RunInTransaction("DoDBAlbumAdd", ATask, [&] {
        const int meta = MetaIdOf(ATask->MetaName(), ATask->MetaData());
        TJOVDLDBWorker *writer = FDB->Worker();
        const int owner = writer->GetUserID(FOptionen ? FOptionen->DBUser() : QString());
        albumID =
            writer->AlbumAdd(owner, ATask->Parent(), ATask->Name(), ATask->Beschreibung(), meta);
        return int(wtrDone);
    });
    if (result == wtrDone)
        ATask->SetID(albumID);
    return result;
}

int TJOVDLWorkerThreadDB::DoDBAlbumEdit(TJOVDLWorkerTaskDBAlbumEdit *ATask)
{
    return RunInTransaction("DoDBAlbumEdit", ATask, [&] {
        const int oldMeta = FDB->Catalogs()->SelectAlbumMetaID(ATask->ID());
        const int meta = MetaIdOf(ATask->MetaName(), ATask->MetaData());
        FDB->Worker()->AlbumEdit(ATask->ID(), ATask->Name(), ATask->Beschreibung(), meta);
        if (oldMeta > 0 && FDB->Catalogs()->SelectMetaCountByID(oldMeta) == 0)
            FDB->Worker()->DeleteMeta(oldMeta);
        return int(wtrDone);
    });
}

int TJOVDLWorkerThreadDB::DoDBAlbumDelete(TJOVDLWorkerTaskDBAlbumDelete *ATask)
{
    return RunInTransaction("DoDBAlbumDelete", ATask, [&] {
        FDB->Worker()->AlbumDelete(ATask->ID());
        return int(wtrDone);
    });
}

int TJOVDLWorkerThreadDB::DoDBConnectImageAlbum(TJOVDLWorkerTaskDBImageAlbumConnect *ATask)
{
    return RunInTransaction("DoDBConnectImageAlbum", ATask, [&] {
        FDB->Worker()->ImageAlbumConnect(ATask->ImageID(), ATask->AlbumID(), 1);
        return int(wtrDone);
    });
}

int TJOVDLWorkerThreadDB::DoDBDisConnectImageAlbum(TJOVDLWorkerTaskDBImageAlbumDisConnect *ATask)
{
    return RunInTransaction("DoDBDisConnectImageAlbum", ATask, [&] {
        FDB->Worker()->ImageAlbumConnect(ATask->ImageID(), ATask->AlbumID(), 0);
        return int(wtrDone);
    });
}

int TJOVDLWorkerThreadDB::DoDBSaveImageRating(TJOVDLWorkerTaskDBSaveImageRating *ATask)
{
    return RunInTransaction("DoDBSaveImageRating", ATask, [&] {
        if (ATask->Change().Whole())
            FDB->Worker()->ImageRatingSave(ATask->ImageID(), ATask->ImageRating());
        else
            FDB->Worker()->ImageRatingChange(ATask->ImageID(), *ATask->ImageRating(),
                                             ATask->Change());
        return int(wtrDone);
    });
}

int TJOVDLWorkerThreadDB::DoDBSaveIPTC(TJOVDLWorkerTaskDBSaveIPTC *ATask)
{
    return RunInTransaction("DoDBSaveIPTC", ATask, [&] {
        if (ATask->Fields() == TJOVDLWorkerTaskDBSaveIPTC::ifAll)
            FDB->Worker()->IPTCSave(ATask->ImageID(), ATask->Titel(), ATask->Autor(),
                                    ATask->Description());
        else
            FDB->Worker()->IPTCSaveFields(ATask->ImageID(), ATask->Fields(), ATask->Titel(),
                                          ATask->Autor(), ATask->Description());
        return int(wtrDone);
    });
}

int TJOVDLWorkerThreadDB::DoDBKeyWordAdd(TJOVDLWorkerTaskDBKeywordAdd *ATask)
{
    return RunInTransaction("DoDBKeyWordAdd", ATask, [&] {
        TJOVDLDBWorkerKeywords *keywords = FDB->WorkerKeywords();
        const int keywordID = keywords->KeywordGetID(ATask->Keyword());
        return keywords->KeywordAdd(ATask->ID(), keywordID, ATask->Keyword());
    });
}

int TJOVDLWorkerThreadDB::DoDBKeyWordRemove(TJOVDLWorkerTaskDBKeywordRemove *ATask)
{
    return RunInTransaction("DoDBKeyWordRemove", ATask, [&] {
        FDB->WorkerKeywords()->KeywordRemove(ATask->ID(), ATask->Keyword());
        return int(wtrDone);
    });
}

int TJOVDLWorkerThreadDB::DoDBKeywordDelete(TJOVDLWorkerTaskDBKeywordDelete *ATask)
{
    return RunInTransaction("DoDBKeywordDelete", ATask, [&] {
        // A caption that is not stored has nothing to delete.
        const int keywordID = FDB->Keywords()->SelectKeywordID(ATask->Keyword());
        if (keywordID > 0)
            FDB->WorkerKeywords()->KeywordDelete(keywordID);
        return int(wtrDone);
    });
}

int TJOVDLWorkerThreadDB::DoDBKeywordEdit(TJOVDLWorkerTaskDBKeywordEdit *ATask)
{
    return RunInTransaction("DoDBKeywordEdit", ATask, [&] {
        FDB->WorkerKeywords()->KeywordEdit(ATask->Keyword(), ATask->KeywordNew());
        return int(wtrDone);
    });
}

int TJOVDLWorkerThreadDB::DoDBKeywordMerge(TJOVDLWorkerTaskDBKeywordMerge *ATask)
{
    return RunInTransaction("DoDBKeywordMerge", ATask, [&] {
        const int deleteID = FDB->Keywords()->SelectKeywordID(ATask->KeywordToDelete());
        const int insertID = FDB->Keywords()->SelectKeywordID(ATask->KeywordToInsert());
        FDB->WorkerKeywords()->KeywordMerge(deleteID, insertID, ATask->KeywordToInsert());
        return int(wtrDone);
    });
}

void TJOVDLWorkerThreadDB::ConnectCategoryKeywords(int ACategoryID,
                                                   const TJOVDLKeywordList *AKeywords)
{
    if (!AKeywords)
        return;
    for (int i = 0; i < AKeywords->Count(); ++i) {
        const int keywordID = FDB->Keywords()->SelectKeywordID(AKeywords->Get(i)->Keyword());
        if (keywordID >= 0)
            FDB->Worker()->KeywordCategoryConnectKeyword(ACategoryID, keywordID);
    }
}

int TJOVDLWorkerThreadDB::DoDBKeyWordCategoryAdd(TJOVDLWorkerTaskDBKeywordCategoryAdd *ATask)
{
    int categoryID = -1;
    const int result = RunInTransaction("DoDBKeyWordCategoryAdd", ATask, [&] {
        categoryID = FDB->Worker()->KeywordCategoryAdd(
            ATask->Parent(), ATask->Category(), FOptionen ? FOptionen->ClientIdent() : QString());
        if (categoryID >= 0)
            ConnectCategoryKeywords(categoryID, ATask->Keywords());
        return int(wtrDone);
    });
    if (result == wtrDone)
        ATask->SetID(categoryID);
    return result;
}

int TJOVDLWorkerThreadDB::DoDBKeyWordCategoryEdit(TJOVDLWorkerTaskDBKeywordCategoryEdit *ATask)
{
    return RunInTransaction("DoDBKeyWordCategoryEdit", ATask, [&] {
        TJOVDLDBWorker *writer = FDB->Worker();
        writer->KeywordCategoryEdit(ATask->ID(), ATask->Category(),
                                    FOptionen ? FOptionen->ClientIdent() : QString());
        writer->KeywordCategoryDisconnectKeywords(ATask->ID());
        ConnectCategoryKeywords(ATask->ID(), ATask->Keywords());
        return int(wtrDone);
    });
}

int TJOVDLWorkerThreadDB::DoDBKeyWordCategoryDelete(TJOVDLWorkerTaskDBKeywordCategoryDelete *ATask)
{
    return RunInTransaction("DoDBKeyWordCategoryDelete", ATask, [&] {
        FDB->Worker()->KeywordCategoryDelete(ATask->ID());
        return int(wtrDone);
    });
}

void RegisterWorkerThreadDB()
{
    SetWorkerDBExecutorFactory([](TJOVDLOptionen *AOptionen) {
        return std::unique_ptr<TJOVDLWorkerThreadDBBase>(
            std::make_unique<TJOVDLWorkerThreadDB>(AOptionen));
    });
}
