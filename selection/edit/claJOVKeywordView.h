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

#include "claJOVEditView.h"
#include "claJOVTagCloud.h"
#include "dlgJOVPopupPasteKeywords.h"

#include <memory>
#include <vector>

class TJOVDLKeywordList;
class TJOVKeywordEdit;
class TSpeedButton;
class TButton;
class TImageList;

class TJOVKeywordView final : public TJOVEditView
{
public:
    explicit TJOVKeywordView(QWidget *AOwner);
    ~TJOVKeywordView() override;

    // Every change is a task of its own at once: nothing waits for Save.
    bool DataSaved() const { return true; }

    void UpdateData() override;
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
    void LayoutParts() override;
    // The edit and the add button; the copy, paste and configuration buttons stay usable.
    void EnableFields(bool AValue) override;
    void QueryChanged() override;
    void LanguageChanged() override;
    // Loads the button glyphs, once.
    void OptionenChanged() override;

private:
    bool Queue(const QString &AKeyword, bool AAdd);
    void DoTaskDone(TObject *ASender);

    struct Pending
    {
        QString Name;
        int ImageID;
        QString Keyword;
    };

    TSpeedButton *FBtnCopy = nullptr;
    TSpeedButton *FBtnPaste = nullptr;
    TSpeedButton *FBtnConfig = nullptr;
    TJOVShapePanel *FPanNewKeyword = nullptr;
    TJOVKeywordEdit *FEdtNewKeyword = nullptr;
    TButton *FBtnAddKeyword = nullptr;
    TJOVTagCloud *FPanKeywordCloud = nullptr;
    std::unique_ptr<TImageList> FListBtns;
    std::unique_ptr<TImageList> FListEdit;
    TJOVKeywordBuffer FKeywordBuffer;
    TfrmJOVPopupPasteKeywords *FPasteDlg = nullptr; // owned (a window of the view)
    bool FInit = false;
    std::vector<Pending> FPending;
    int FDoneSeen = 0;
};
