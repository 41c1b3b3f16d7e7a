#include "dlgCloseWait.h"

#include "cJOVDLWorker.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claExtCtrls.h"
#include "claStdCtrls.h"
#include "claTimer.h"
#include "uControlTypes.h"

namespace {
// The wait counts as one for the server once an answer has been due for this long.
constexpr qint64 kServerSlowMs = 1000;
} // namespace

TfrmCloseWait::TfrmCloseWait(QWidget *AOwner, TJOVDLWorker *AWorker, const QString &ARunning,
                             const QStringList &AQueued)
    : TForm(AOwner), FWorker(AWorker)
{
    SetFormClassName(QStringLiteral("TfrmCloseWait"));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetCaption(QStringLiteral("JOVSystem wird beendet"));
    SetBounds(0, 0, 480, 300);
    FLblWait = new TLabel(this);
    FLblWait->SetAutoSize(false);
    FLblWait->SetWordWrap(true);
    FLblWait->SetBounds(16, 12, 448, 64);
    FLblElapsed = new TLabel(this);
    FLblElapsed->SetAutoSize(false);
    FLblElapsed->SetBounds(16, 80, 448, 20);
    FLstTasks = new TListBox(this);
    FLstTasks->SetBounds(16, 104, 448, 140);
    QStringList items{QStringLiteral("Läuft: ") + ARunning};
    for (const QString &task : AQueued)
        items << QStringLiteral("Wird nicht mehr ausgeführt: ") + task;
    FLstTasks->SetItems(items);
    FBtnEndNow = new TButton(this);
    FBtnEndNow->SetCaption(QStringLiteral("Jetzt beenden"));
    FBtnEndNow->SetBounds(480 - 16 - 140, 254, 140, 30);
    FBtnEndNow->SetCancel(true);
    FBtnEndNow->OnClick = [this](TObject *) {
        EndNow();
        Poll();
    };
    // The window goes only once the worker has ended: closing it by its frame or Alt+F4 (which
    // answers Cancel before this query runs) is the same as ending now, and the window goes on
    // showing the wait until its end.
    OnCloseQuery = [this](TObject *, bool &CanClose) {
        if (!FWorker || FWorker->ShutdownWaitDone())
            return;
        CanClose = false;
        EndNow();
    };
    OnClose = [this](TObject *, TCloseAction &) { FTimer->SetEnabled(false); };
    FSince.start();
    FTimer = new TTimer(this);
    FTimer->SetInterval(100);
    FTimer->OnTimer = [this](TObject *) { Poll(); };
    UpdateTexts();
}

void TfrmCloseWait::EndNow()
{
    if (FEndNow)
        return;
    FEndNow = true;
    FBtnEndNow->SetEnabled(false);
    if (FWorker)
        FWorker->EndNow();
    UpdateTexts();
}

void TfrmCloseWait::Poll()
{
    // The timer goes on until the window has really closed: a close that the form could not take
    // at this moment is tried again at the next step.
    if (!FWorker || FWorker->ShutdownWaitDone()) {
        SetModalResult(FEndNow ? mrAbort : mrOk);
        return;
    }
    FWorker->ServeShutdown();
    UpdateTexts();
}

void TfrmCloseWait::UpdateTexts()
{
    FLblWait->SetCaption(WaitText());
    const qint64 seconds = FSince.elapsed() / 1000;
    FLblElapsed->SetCaption(QStringLiteral("Gewartet: %1 s").arg(seconds));
}

QString TfrmCloseWait::WaitText() const
{
    if (FEndNow)
        return QStringLiteral("Die laufende Aufgabe wird abgebrochen …");
    const qint64 waited = FWorker ? FWorker->ServerWaitMs() : 0;
    const bool forServer = FWorker && FWorker->WaitingForServer();
    if (!forServer && waited <= kServerSlowMs)
        return QStringLiteral("Das Programm wartet, bis die laufende Aufgabe fertig ist.");
    const bool afterCommit = forServer && !FWorker->WaitingBeforeTask();
    QString what =
        afterCommit ? QStringLiteral(
                          "Die Verbindung zum Datenbankserver ist beim Speichern abgerissen; das "
                          "Programm versucht zu prüfen, ob die laufende Aufgabe gespeichert ist.")
                    : QStringLiteral(
                          "Das Programm wartet auf den Datenbankserver, der nicht antwortet: Die "
                          "laufende Aufgabe ist noch nicht als gespeichert bestätigt.");
    // What bounds the wait: the server's silence since the request (since the commit was sent,
    // after a lost answer) is held to the connection's read bound.
    const qint64 bound = FWorker ? FWorker->ServerWaitBoundMs() : 0;
    if (bound <= 0)
        return what;
    if (waited < bound)
        return what + QStringLiteral(" Das Warten endet spätestens in %1 s (Zeitlimit der "
                                     "Verbindung).")
                          .arg((bound - waited + 999) / 1000);
    return what + QStringLiteral(" Das Zeitlimit der Verbindung (%1 s) ist erreicht; das Warten "
                                 "wird beendet …")
                      .arg((bound + 999) / 1000);
}
