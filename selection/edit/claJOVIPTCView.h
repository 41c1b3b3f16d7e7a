#pragma once

// The editor of the shown image's title, author and description. In catalogue mode the author is
// typed or picked from a sorted list of the catalogue's authors; in folder mode the texts are only
// shown. Any change of a field's text (typing, pasting, dropping, picking) that leaves it unlike
// the shown image's value shows Save and Abort. Saving queues a task with the write worker; the
// shown image takes the texts only in that task's done handler, so a save the worker refuses
// leaves the stored texts on show and says so (CheckFinishedTasks). An empty author field does not
// change the stored author, and the shown author stays the stored one.
//
// Thread contract: main thread only.

#include "cJOVPendingImageSaves.h"
#include "claPanel.h"

#include <memory>
#include <vector>

class TJOVDLQuery;
class TJOVDLWorker;
class TJOVLanguage;
class TJOVOptionen;
class TJOVImageRatingImages;
class TJOVShapePanel;
class TSpeedButton;
class TLabel;
class TEdit;
class TComboBox;
class TMemo;

class TJOVIPTCView : public TCustomPanel
{
public:
    explicit TJOVIPTCView(QWidget *AOwner);
    ~TJOVIPTCView() override;

    bool DataSaved() const;
    TJOVDLQuery *Query() const { return FQuery; }
    void SetQuery(TJOVDLQuery *AValue);
    TJOVDLWorker *Worker() const { return FWorker; }
    void SetWorker(TJOVDLWorker *AValue) { FWorker = AValue; }
    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *AValue);
    TJOVOptionen *Optionen() const { return FOptionen; }
    void SetOptionen(TJOVOptionen *AValue) { FOptionen = AValue; }
    bool EditEnabled() const { return FEnabled; }
    void SetEditEnabled(bool AValue);

    void UpdateData();
    void EditDataSave();
    void EditDataCancel();
    // Looks at the worker's newly finished tasks: a save of this editor that failed shows the
    // stored texts again (unless the user edits anew) and the failure text.
    void CheckFinishedTasks();

    // Called after a save succeeded and the shown image took the texts (sender: the task).
    TNotifyEvent OnTaskDoneDBSaveIPTC;

    TEdit *EdtTitel() const { return FEdtTitel; }
    TComboBox *CbxAutor() const { return FCbxAutor; }
    TEdit *EdtAutor() const { return FEdtAutor; }
    TMemo *MemAbstract() const { return FMemAbstract; }
    TSpeedButton *BtnSave() const { return FBtnSave; }
    TSpeedButton *BtnAbort() const { return FBtnAbort; }
    QString StatusText() const;
    int PendingSaves() const { return FSaves.Count(); }

protected:
    void Resize() override;

private:
    void OnPanIPTCResize();
    void DoOnChange(TObject *ASender);
    void DoTaskDone(TObject *ASender);
    void ShowButtons(bool AValue);
    QString AuthorText() const;
    // A name not yet in the author list joins it (empty names do not).
    void AddAuthor(const QString &AAutor);

    TJOVShapePanel *FPanButtons = nullptr;
    TSpeedButton *FBtnSave = nullptr;
    TSpeedButton *FBtnAbort = nullptr;
    TCustomPanel *FPanClient = nullptr;
    TJOVShapePanel *FPanIPTC = nullptr;
    TLabel *FLblTitel = nullptr;
    TEdit *FEdtTitel = nullptr;
    TLabel *FLblAutor = nullptr;
    TComboBox *FCbxAutor = nullptr;
    TEdit *FEdtAutor = nullptr;
    TLabel *FLblAbstract = nullptr;
    TMemo *FMemAbstract = nullptr;
    TLabel *FLblStatus = nullptr;
    std::unique_ptr<TJOVImageRatingImages> FImages;
    TJOVDLQuery *FQuery = nullptr;     // not owned
    TJOVDLWorker *FWorker = nullptr;   // not owned
    TJOVLanguage *FLanguage = nullptr; // not owned
    TJOVOptionen *FOptionen = nullptr; // not owned
    bool FEnabled = true;
    bool FUpdating = false; // the fields are being filled from the shown image
    TJOVPendingImageSaves FSaves{QStringLiteral("WORKERTASKDBSAVEIPTC")};
};
