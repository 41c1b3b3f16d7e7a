#pragma once

// The small status part of the write worker in the main window's status area: a flat button whose
// glyph shows the worker's state and a text with the number of queued tasks. Clicking the button
// or the text pauses the worker, shows the dialog with the queued and the finished tasks, and
// resumes the worker when the dialog closes, however it closes.
//
// Tasks that failed since the user last opened the dialog are counted in the text ("2 Fehler",
// with the error glyph, once the worker is idle), and the hint names the latest of
// them with their reasons, so that a refused import is seen without opening anything. Photos an
// import could not take are also told in one box once the worker is idle: how many, and why (a
// full disk, a lost connection), unless the user has looked at the list meanwhile. Photos whose
// commit got no answer are not told as not imported: the box says that it is not known whether
// they were, and why. A file of the
// program's own that could not be saved while the worker ran (the error log on a disk that filled
// with the import) is held back and told in that same box, or in a box of its own when no import
// failed: one cause, one box.
//
// Thread contract: main thread only (the worker reports its changes on the main thread).

#include "claBitmap32.h"
#include "claJOVShapePanel.h"
#include "uFileWrite.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class TImageList;
class TJOVDLWorker;
class TJOVLanguage;
class TLabel;
class TSpeedButton;
class TfrmJOVWorkThreadStatus;

class TJOVWorkThreadStatus : public TJOVShapePanel
{
public:
    enum TGlyph { glNone, glIdle, glRun, glError };

    explicit TJOVWorkThreadStatus(QWidget *AOwner = nullptr);
    ~TJOVWorkThreadStatus() override;

    // The state icons: 0 error, 1 idle, 2 running; shows the idle glyph.
    TImageList *ImageList() const { return FImageList; }
    void SetImageList(TImageList *Value);
    TJOVDLWorker *Worker() const { return FWorker; }
    void SetWorker(TJOVDLWorker *Value);
    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *Value) { FLanguage = Value; }

    // Glyph, hint and text by the worker's state.
    void UpdateStatus();
    // The text alone.
    void UpdateTaskCount();

    // Pauses the worker, shows the task dialog modally and resumes the worker afterwards.
    void ShowTaskDialog();

    TSpeedButton *StatusButton() const { return FStatusButton; }
    TJOVShapePanel *StatusTextPanel() const { return FStatusTextPanel; }
    QString StatusText() const;
    TGlyph ShownGlyph() const { return FShownGlyph; }
    TLabel *StatusLabel() const { return FStatusText; }
    // Failed tasks not yet seen in the dialog.
    int FailedCount() const { return FFailed; }

    // Runs when the dialog has been filled, right before it shows (the worker is paused).
    std::function<void(TfrmJOVWorkThreadStatus *)> OnDialogShown;

protected:
    void Resize() override;

private:
    QString Text(int AIndex) const;
    QString TaskCountText() const;
    QString FailedText() const;
    void ShowGlyph(TGlyph AGlyph);
    // Counts the failures among the records that ended since the last call.
    void ScanDone();
    void ShowText(const QString &AText);
    // The box about the photos not imported, once the main loop runs again.
    void TellImportFailures();
    // The message of the files not saved while the worker ran (empty when none); ends holding.
    QString TakeNotSaved();
    // A box once the main loop runs again and no other box is open; nothing for an empty text.
    void ShowLater(const QString &AText);

    TSpeedButton *FStatusButton = nullptr;      // child
    TJOVShapePanel *FStatusTextPanel = nullptr; // child
    TLabel *FStatusText = nullptr;              // child of the text panel
    QPointer<TImageList> FImageList;            // not owned
    TBitmap32 FImgIdle;
    TBitmap32 FImgRun;
    TBitmap32 FImgError;
    TGlyph FShownGlyph = glNone;
    TJOVDLWorker *FWorker = nullptr; // not owned
    int FScanned = 0;                // done records counted so far
    int FFailed = 0;                 // failures among them not yet seen in the dialog
    QStringList FFailedLines;        // the latest of them: what failed and why
    // Photos not imported since the last box, by reason, in the order the reasons came.
    QStringList FImportReasons;
    QList<int> FImportCounts;
    // Photos whose import broke off at the commit without an answer: they may be stored.
    QStringList FUnknownReasons;
    QList<int> FUnknownCounts;
    TJOVLanguage *FLanguage = nullptr; // not owned
    // The files not saved while the worker runs, held for the box at its end.
    std::optional<TFileNotSavedGathering> FNotSaved;
};
