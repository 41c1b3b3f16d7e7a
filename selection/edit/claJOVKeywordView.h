#pragma once

// The keywords of the shown catalogue image: a keyword edit with an add button above a tag cloud of
// all keywords of the current list, in which the shown image's keywords are the active words. A
// typed or picked keyword, or a click on an inactive word, attaches that keyword; a click on an
// active word detaches it. Each change is a write-worker task; only when it is done are the
// list's keyword statistics and the shown image's keywords patched and the cloud rebuilt, so a
// refused task leaves the cloud as the catalogue has it and the view says so
// (CheckFinishedTasks). The copy button keeps the shown image's keyword set in a buffer (one
// entry per distinct set, for as long as the view lives); the paste button opens a popup that
// lists the kept sets, and a click on one attaches that set's missing keywords, each as a task of
// its own.
//
// Thread contract: main thread only.

#include "claJOVTagCloud.h"
#include "claPanel.h"
#include "dlgJOVPopupPasteKeywords.h"

#include <memory>
#include <vector>

class TJOVDLQuery;
class TJOVDLWorker;
class TJOVDLKeywordList;
class TJOVLanguage;
class TJOVOptionen;
class TJOVShapePanel;
class TJOVKeywordEdit;
class TSpeedButton;
class TButton;
class TLabel;
class TImageList;

class TJOVKeywordView : public TCustomPanel
{
public:
    explicit TJOVKeywordView(QWidget *AOwner);
    ~TJOVKeywordView() override;

    TJOVDLQuery *Query() const { return FQuery; }
    void SetQuery(TJOVDLQuery *AValue);
    TJOVDLWorker *Worker() const { return FWorker; }
    void SetWorker(TJOVDLWorker *AValue) { FWorker = AValue; }
    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *AValue);
    TJOVOptionen *Optionen() const { return FOptionen; }
    void SetOptionen(TJOVOptionen *AValue);
    bool EditEnabled() const { return FEnabled; }
    // The edit and the add button; the copy, paste and configuration buttons stay usable.
    void SetEditEnabled(bool AValue);
    bool DataSaved() const { return true; }

    void UpdateData();
    void BuildTagCloud();
    // Queues the attachment (or detachment) of a keyword to the shown image; false when nothing
    // was queued (no worker, no catalogue image, blank keyword).
    bool AttachKeyword(const QString &AKeyword);
    bool DetachKeyword(const QString &AKeyword);
    // The copy button: keeps the shown image's keyword set unless an equal set is kept already.
    void CopyKeywords();
    // The paste button: opens the popup of the kept sets below the button.
    void ShowPastePopup();
    // Attaches every keyword of buffered set ARow that the shown image does not carry yet; the
    // number of tasks queued (the popup's row click).
    int PasteKeywords(int ARow);
    int BufferCount() const { return int(FKeywordBuffer.size()); }
    const TJOVDLKeywordList *Buffer(int AIndex) const;
    // Looks at the worker's newly finished tasks: a keyword change of this view that the
    // catalogue refused is reported below the cloud, which stays as stored.
    void CheckFinishedTasks();
    QString StatusText() const;

    TNotifyEvent OnConfigClick;
    TOnJOVTagCloudPopup OnKeywordPopup;

    TJOVKeywordEdit *EdtNewKeyword() const { return FEdtNewKeyword; }
    TButton *BtnAddKeyword() const { return FBtnAddKeyword; }
    TSpeedButton *BtnCopy() const { return FBtnCopy; }
    TSpeedButton *BtnPaste() const { return FBtnPaste; }
    TSpeedButton *BtnConfig() const { return FBtnConfig; }
    TJOVTagCloud *Cloud() const { return FPanKeywordCloud; }
    TfrmJOVPopupPasteKeywords *PasteDlg() const { return FPasteDlg; }

protected:
    void Resize() override;

private:
    bool Queue(const QString &AKeyword, bool AAdd);
    void DoTaskDone(TObject *ASender);
    void Layout();

    struct Pending
    {
        QString Name;
        int ImageID;
        QString Keyword;
    };

    TJOVShapePanel *FPanButtons = nullptr;
    TSpeedButton *FBtnCopy = nullptr;
    TSpeedButton *FBtnPaste = nullptr;
    TSpeedButton *FBtnConfig = nullptr;
    TCustomPanel *FPanClient = nullptr;
    TJOVShapePanel *FPanNewKeyword = nullptr;
    TJOVKeywordEdit *FEdtNewKeyword = nullptr;
    TButton *FBtnAddKeyword = nullptr;
    TJOVTagCloud *FPanKeywordCloud = nullptr;
    TLabel *FLblStatus = nullptr;
    std::unique_ptr<TImageList> FListBtns;
    std::unique_ptr<TImageList> FListEdit;
    TJOVKeywordBuffer FKeywordBuffer;
    TfrmJOVPopupPasteKeywords *FPasteDlg = nullptr; // owned (a window of the view)
    TJOVDLQuery *FQuery = nullptr;                  // not owned
    TJOVDLWorker *FWorker = nullptr;                // not owned
    TJOVLanguage *FLanguage = nullptr;              // not owned
    TJOVOptionen *FOptionen = nullptr;              // not owned
    bool FEnabled = true;
    bool FInit = false;
    std::vector<Pending> FPending;
    int FDoneSeen = 0;
};
