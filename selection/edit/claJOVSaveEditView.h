#pragma once

// An editor of the shown catalogue image whose edits wait for Save: the first change shows Save
// and Abort at the top of the button strip (and takes an older refusal note away); Abort drops
// the edit and shows the stored values again. Saving (the Save button or EditDataSave) hides the
// buttons and hands the edits to the write worker as one task; the shown image takes them only in
// that task's done handler, so what it holds is always what the catalogue holds. A save the
// worker refuses is never reported done: CheckFinishedTasks finds it in the worker's list of
// finished tasks, shows the stored values again unless the user edits anew, and shows the
// refusal note. Without a worker the shown image takes the edits at once.
//
// Thread contract: main thread only.

#include "cJOVPendingImageSaves.h"
#include "claJOVEditView.h"

#include <memory>

class TJOVImageRatingImages;
class TSpeedButton;

class TJOVSaveEditView : public TJOVEditView
{
public:
    ~TJOVSaveEditView() override;

    // True while no edit waits for Save.
    bool DataSaved() const;
    void EditDataSave();
    // Ends the edit state; the fields keep what they show until UpdateData.
    void EditDataCancel();
    // Looks at the worker's newly finished tasks for refused saves of this editor (the owner
    // calls it from the worker's status change).
    void CheckFinishedTasks();

    TSpeedButton *BtnSave() const { return FBtnSave; }
    TSpeedButton *BtnAbort() const { return FBtnAbort; }
    int PendingSaves() const { return FSaves.Count(); }

protected:
    // ASaveTaskName: the worker's name of the editor's save task.
    TJOVSaveEditView(QWidget *AOwner, const QString &ASaveTaskName);

    // The star and button images (Save and Abort are images 0 and 1 of ListBtns).
    TJOVImageRatingImages *Images() const { return FImages.get(); }
    // An edit began (Save and Abort appear, an older refusal note goes) or ended.
    void ShowButtons(bool AValue);

    void LayoutParts() override;
    void LanguageChanged() override;
    // The fields' values as a save task for AImage; the fields end their edit state.
    virtual std::unique_ptr<TJOVDLWorkerTask> NewSaveTask(TJOVDLDataDB &AImage) = 0;
    // Without a worker: AImage takes ATask's values at once.
    virtual void KeepWithoutWorker(const TJOVDLWorkerTask &ATask, TJOVDLDataDB &AImage) = 0;
    // The worker stored ATask. AShown: the shown image when ATask was its save, else nullptr.
    virtual void SaveDone(TJOVDLWorkerTask &ATask, TJOVDLDataDB *AShown) = 0;

private:
    void TaskDone(TObject *ASender, int AImageID);

    std::unique_ptr<TJOVImageRatingImages> FImages;
    TSpeedButton *FBtnSave = nullptr;
    TSpeedButton *FBtnAbort = nullptr;
    TJOVPendingImageSaves FSaves;
};
