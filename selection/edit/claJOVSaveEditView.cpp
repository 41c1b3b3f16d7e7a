/*
 * Holds the edit state of an editor and carries its edits through the write worker. The visibility
 * of the Save button is the only record of an unsaved edit: ShowButtons sets it, and DataSaved,
 * EditDataSave and CheckFinishedTasks go by it. Derived editors pack their values in NewSaveTask
 * and take them over in SaveDone or KeepWithoutWorker. FSaves is told the image ID before the task
 * is handed over and again when it is done.
 */
#include "claJOVSaveEditView.h"

#include "cJOVDLData.h"
#include "cJOVDLWorkerTask.h"
#include "claButtons.h"
#include "claJOVImageRatingImages.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"

namespace {

constexpr int kTextSave = 396;  // "Änderungen speichern"
constexpr int kTextAbort = 397; // "Änderungen verwerfen"

} // namespace

TJOVSaveEditView::TJOVSaveEditView(QWidget *AOwner, const QString &ASaveTaskName)
    : TJOVEditView(AOwner), FImages(std::make_unique<TJOVImageRatingImages>()),
      FSaves(ASaveTaskName)
{
    FBtnSave = new TSpeedButton(PanButtons());
    FBtnAbort = new TSpeedButton(PanButtons());
    for (TSpeedButton *b : {FBtnSave, FBtnAbort}) {
        b->SetImages(&FImages->ListBtns);
        b->SetShowHint(true);
        b->SetVisible(false);
    }
    FBtnSave->SetImageIndex(0);
    FBtnAbort->SetImageIndex(1);
    FBtnSave->OnClick = [this](TObject *) { EditDataSave(); };
    FBtnAbort->OnClick = [this](TObject *) {
        if (!FBtnAbort->Visible())
            return;
        EditDataCancel();
        UpdateData();
    };
}

TJOVSaveEditView::~TJOVSaveEditView() = default;

bool TJOVSaveEditView::DataSaved() const
{
    return !FBtnSave->Visible();
}

void TJOVSaveEditView::ShowButtons(bool AValue)
{
    FBtnSave->SetVisible(AValue);
    FBtnAbort->SetVisible(AValue);
    if (AValue)
        HideRefusal();
}

void TJOVSaveEditView::EditDataSave()
{
    // A hidden Save button means no edit is waiting, so a repeated call queues nothing.
    TJOVDLDataDB *image = FBtnSave->Visible() ? CatalogueImage() : nullptr;
    if (!image)
        return;
    ShowButtons(false);
    // The note of an older refusal does not speak of this save.
    HideRefusal();
    // Built before the worker is looked at, because both ways need the values in task form.
    std::unique_ptr<TJOVDLWorkerTask> task = NewSaveTask(*image);
    if (!Worker()) {
        // Nothing goes to the catalogue: the image in memory is all there is.
        KeepWithoutWorker(*task, *image);
        return;
    }
    // The ID is captured instead of the image: another image may be shown by the time the task is
    // done.
    const int id = image->ID();
    FSaves.Add(id);
    HandOver(std::move(task), [this, id](TObject *ASender) { TaskDone(ASender, id); });
}

void TJOVSaveEditView::TaskDone(TObject *ASender, int AImageID)
{
    auto *task = dynamic_cast<TJOVDLWorkerTask *>(ASender);
    if (!task)
        return;
    FSaves.Done(AImageID);
    // SaveDone gets nullptr when the user has moved on, so the values of image 7 never land in
    // image 8.
    TJOVDLDataDB *shown = CatalogueImage();
    SaveDone(*task, shown && shown->ID() == AImageID ? shown : nullptr);
}

void TJOVSaveEditView::EditDataCancel()
{
    if (FBtnAbort->Visible())
        ShowButtons(false);
}

void TJOVSaveEditView::CheckFinishedTasks()
{
    if (!Worker())
        return;
    TJOVDLDataDB *shown = CatalogueImage();
    QString reason;
    if (!FSaves.FailedFor(*Worker(), shown ? shown->ID() : -1, &reason))
        return;
    // The shown image never took the refused values: showing it again shows what is stored.
    if (!FBtnSave->Visible())
        UpdateData();
    ShowRefusal(reason);
}

void TJOVSaveEditView::LanguageChanged()
{
    FBtnSave->SetHint(JOVText(Language(), kTextSave));
    FBtnAbort->SetHint(JOVText(Language(), kTextAbort));
}

void TJOVSaveEditView::LayoutParts()
{
    // A strip 30 wide gives buttons of 24, with Save at 3 and Abort at 3 + 24 + 3 = 30.
    const int size = PanButtons()->Width() - 6;
    FBtnSave->SetBounds(3, 3, size, size);
    FBtnAbort->SetBounds(3, FBtnSave->Top() + FBtnSave->Height() + 3, size, size);
}
