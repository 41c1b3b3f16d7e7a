#pragma once

// The editor of the shown image's title, author and description. In catalogue mode the author is
// typed or picked from a sorted list of the catalogue's authors; in folder mode the texts are only
// shown. Any change of a field's text (typing, pasting, dropping, picking) that leaves it unlike
// the shown image's value shows Save and Abort. Saving queues a task with the write worker that
// writes only the fields the user changed; the
// shown image takes the texts only in that task's done handler, so a save the worker refuses
// leaves the stored texts on show and says so (CheckFinishedTasks). An empty author field does not
// change the stored author, and the shown author stays the stored one.
//
// Thread contract: main thread only.

#include "claJOVSaveEditView.h"

class TJOVDLWorkerTaskDBSaveIPTC;
class TLabel;
class TEdit;
class TComboBox;
class TMemo;

class TJOVIPTCView final : public TJOVSaveEditView
{
public:
    explicit TJOVIPTCView(QWidget *AOwner);
    ~TJOVIPTCView() override;

    void UpdateData() override;

    // Called after a save succeeded and the shown image took the texts (sender: the task).
    TNotifyEvent OnTaskDoneDBSaveIPTC;

    TEdit *EdtTitel() const { return FEdtTitel; }
    TComboBox *CbxAutor() const { return FCbxAutor; }
    TEdit *EdtAutor() const { return FEdtAutor; }
    TMemo *MemAbstract() const { return FMemAbstract; }

protected:
    void LayoutParts() override;
    void EnableFields(bool AValue) override;
    void QueryChanged() override;
    void LanguageChanged() override;
    std::unique_ptr<TJOVDLWorkerTask> NewSaveTask(TJOVDLDataDB &AImage) override;
    void KeepWithoutWorker(const TJOVDLWorkerTask &ATask, TJOVDLDataDB &AImage) override;
    void SaveDone(TJOVDLWorkerTask &ATask, TJOVDLDataDB *AShown) override;

private:
    void OnPanIPTCResize();
    void DoOnChange(TObject *ASender);
    // The catalogue's authors join the list once the query's read thread has them.
    void ReadAuthors();
    // The author field that is shown: the list in catalogue mode, the plain field in folder mode.
    QString AutorText() const;
    // The shown image takes the saved texts; an empty author leaves the stored one.
    static void TakeTexts(const TJOVDLWorkerTaskDBSaveIPTC &ATask, TJOVDLDataDB &AImage);
    // A name not yet in the author list joins it (empty names do not).
    void AddAuthor(const QString &AAutor);

    TJOVShapePanel *FPanIPTC = nullptr;
    TLabel *FLblTitel = nullptr;
    TEdit *FEdtTitel = nullptr;
    TLabel *FLblAutor = nullptr;
    TComboBox *FCbxAutor = nullptr;
    TEdit *FEdtAutor = nullptr;
    TLabel *FLblAbstract = nullptr;
    TMemo *FMemAbstract = nullptr;
    bool FUpdating = false; // the fields are being filled from the shown image
    // What the fields were last filled with (or last saved), and for which image: a field whose
    // text differs is the user's edit.
    int FBaseID = -1;
    QString FBaseTitel, FBaseAutor, FBaseDescription;
};
