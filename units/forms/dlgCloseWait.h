#pragma once

// The window shown while the program ends and waits for the write worker's running task (a save
// that waits for the database server): it names what the program waits for (the server, the task
// that runs, the tasks that will not run any more) and how long it has waited, repaints and
// answers meanwhile, and offers to end now. It closes by itself once the worker has ended
// (mrOk); "Jetzt beenden", Escape, the frame's close button and Alt+F4 end the running task's wait
// at once and answer mrAbort once the worker has ended: the window stays, and goes on counting,
// until then. A wait for a server that does not answer is bounded by the connection's read
// bound (the worker's ServerWaitBoundMs, counted from the request, or from the commit whose answer
// was lost): the window names the seconds left, and says so once that bound is reached.
//
// Thread contract: main thread only.

#include "claForm.h"

#include <QElapsedTimer>
#include <QStringList>

class TButton;
class TJOVDLWorker;
class TLabel;
class TListBox;
class TTimer;

class TfrmCloseWait : public TForm
{
public:
    // ARunning: the running task as the user knows it; AQueued: the tasks that will not run.
    TfrmCloseWait(QWidget *AOwner, TJOVDLWorker *AWorker, const QString &ARunning,
                  const QStringList &AQueued);

    TLabel *LblWait() const { return FLblWait; }
    TLabel *LblElapsed() const { return FLblElapsed; }
    TListBox *LstTasks() const { return FLstTasks; }
    TButton *BtnEndNow() const { return FBtnEndNow; }
    // One step of the wait (the timer's): serves the worker, closes once it has ended.
    void Poll();

private:
    // Ends the running task's wait at once (the button, or closing the window by its frame).
    void EndNow();
    void UpdateTexts();
    // What the program waits for, and what ends that wait at the latest.
    QString WaitText() const;

    TJOVDLWorker *FWorker; // not owned
    TLabel *FLblWait = nullptr;
    TLabel *FLblElapsed = nullptr;
    TListBox *FLstTasks = nullptr;
    TButton *FBtnEndNow = nullptr;
    TTimer *FTimer = nullptr;
    QElapsedTimer FSince;
    bool FEndNow = false;
};
