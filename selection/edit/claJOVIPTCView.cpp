/*
 * Edits three texts of the shown image and turns what the user changed into a save task.
 * UpdateData fills the fields and remembers those values as the base; a field that differs from
 * its base is an edit, both when newer data arrives and when NewSaveTask picks the texts to write.
 * DoOnChange compares with the image itself and brings up the buttons. After a successful save,
 * SaveDone copies the written texts into the shown image and refills the fields unless another
 * edit is waiting. The author list is filled by a background read and grows with saved names.
 */
#include "claJOVIPTCView.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBCatalogs.h"
#include "cJOVDLData.h"
#include "cJOVDLQuery.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLWorkerTaskDBSaveIPTC.h"
#include "claButtons.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claStringList.h"

#include <QPointer>

#include <algorithm>
#include <memory>

namespace {

// The least height of a visible note; longer text makes it taller, up to the limit in
// StatusHeight.
constexpr int kStatusHeight = 34;

constexpr int kTextTitel = 409;       // "Titel:"
constexpr int kTextAutor = 410;       // "Autor:"
constexpr int kTextDescription = 411; // "Beschreibung:"

} // namespace

TJOVIPTCView::TJOVIPTCView(QWidget *AOwner)
    : TJOVSaveEditView(AOwner, QStringLiteral("WORKERTASKDBSAVEIPTC"))
{
    FPanIPTC = new TJOVShapePanel(PanClient());
    FPanIPTC->SetBorder(1);

    FLblTitel = new TLabel(FPanIPTC);
    FEdtTitel = new TEdit(FPanIPTC);
    FLblAutor = new TLabel(FPanIPTC);
    FCbxAutor = new TComboBox(FPanIPTC);
    FCbxAutor->SetSorted(true);
    FEdtAutor = new TEdit(FPanIPTC);
    FEdtAutor->SetVisible(false);
    FLblAbstract = new TLabel(FPanIPTC);
    FMemAbstract = new TMemo(FPanIPTC);
    // Made after the fields, because from here on a Resize reaches LayoutParts, which places them
    // all.
    CreateStatusLabel(FPanIPTC, true);
    FEdtTitel->OnChange = [this](TObject *s) { DoOnChange(s); };
    FCbxAutor->OnChange = [this](TObject *s) { DoOnChange(s); };
    FCbxAutor->OnSelect = [this](TObject *s) { DoOnChange(s); };
    FEdtAutor->OnChange = [this](TObject *s) { DoOnChange(s); };
    FMemAbstract->OnChange = [this](TObject *s) { DoOnChange(s); };

    SetBounds(0, 0, 400, 250);
    // Runs LanguageChanged once without a language, so that the labels get their captions and the
    // fields are laid out for the label widths.
    SetLanguage(nullptr);
}

TJOVIPTCView::~TJOVIPTCView() = default;

void TJOVIPTCView::LanguageChanged()
{
    TJOVSaveEditView::LanguageChanged();
    FLblTitel->SetCaption(JOVText(Language(), kTextTitel));
    FLblAutor->SetCaption(JOVText(Language(), kTextAutor));
    FLblAbstract->SetCaption(JOVText(Language(), kTextDescription));
    // The input column starts behind the widest label, so new captions need a new layout.
    Resize();
}

void TJOVIPTCView::EnableFields(bool AValue)
{
    for (TControl *c : std::initializer_list<TControl *>{
             FLblTitel, FLblAutor, FLblAbstract, FEdtTitel, FCbxAutor, FEdtAutor, FMemAbstract})
        c->SetEnabled(AValue);
}

void TJOVIPTCView::QueryChanged()
{
    if (!Query()) {
        // ReadAuthors fills only an empty list, so clearing it here lets the next catalogue query
        // read its own authors.
        FCbxAutor->ClearItems();
        return;
    }
    if (dynamic_cast<TJOVDLQueryDB *>(Query())) {
        ReadAuthors();
        FCbxAutor->Show();
        FEdtAutor->Hide();
    } else if (dynamic_cast<TJOVDLQueryFile *>(Query())) {
        FCbxAutor->Hide();
        FEdtAutor->Show();
    }
}

void TJOVIPTCView::ReadAuthors()
{
    // The authors come from the catalogue query's read thread and join the list when they are
    // there; what the user typed meanwhile stays.
    auto *db = dynamic_cast<TJOVDLQueryDB *>(Query());
    if (!db || FCbxAutor->ItemCount() > 0)
        return;
    auto names = std::make_shared<TStringList>();
    auto found = std::make_shared<bool>(false);
    QPointer<TJOVIPTCView> self(this);
    // The first function runs on the read thread and touches only the shared list and flag, no
    // control. Both functions hold these through shared pointers, so they outlive this call even
    // when the view does not.
    db->DoReadQuery(
        [names, found](TJOVDLDB *ADB) {
            names->Clear();
            *found = ADB->Catalogs()->SelectAutorNameList(names.get());
        },
        [self, db, names, found](bool AOk) {
            // The answer can arrive after the view was destroyed or given another query. The
            // captured db is only compared here, not dereferenced, since that query may be gone by
            // then.
            if (!self || !AOk || !*found || self->Query() != db || self->FCbxAutor->ItemCount() > 0)
                return;
            const QString keep = self->FCbxAutor->Text();
            for (int i = 0; i < names->Count(); ++i)
                self->FCbxAutor->AddItem(names->Strings(i));
            self->FCbxAutor->SetText(keep);
        });
}

// Fills the fields and moves the base to the image's values. Suppose the base title is "A", the
// user typed "B" and the image now says "C": the field keeps "B", the base becomes "C", and Save
// still sees a difference and writes "B". A title field still showing "A" would take "C". Without
// a catalogue image the id is -1, so nothing is kept and the fields are refilled.
void TJOVIPTCView::UpdateData()
{
    const TJOVDLData *data = Query() ? Query()->Data() : nullptr;
    const QString titel = data ? data->Titel() : QString();
    const QString autor = data ? data->Autor() : QString();
    const QString description = data ? data->Description() : QString();
    const TJOVDLDataDB *image = CatalogueImage();
    const int id = image ? image->ID() : -1;
    // While an edit waits for Save, news of the same image (another edit of it was stored) reach
    // only the fields the user has not changed; the changed ones keep what the user typed.
    const bool keepEdits = !DataSaved() && id > 0 && id == FBaseID;
    // Setting a text can raise OnChange; the flag keeps DoOnChange from taking the fill for
    // typing.
    FUpdating = true;
    if (!keepEdits || FEdtTitel->Text() == FBaseTitel)
        FEdtTitel->SetText(titel);
    if (!keepEdits || AutorText() == FBaseAutor) {
        // Both author fields are filled, though only one is shown, so they agree whichever the
        // query mode shows.
        FEdtAutor->SetText(autor);
        FCbxAutor->SetText(autor);
    }
    if (!keepEdits || FMemAbstract->Text() == FBaseDescription)
        FMemAbstract->SetText(description);
    FUpdating = false;
    FBaseID = id;
    FBaseTitel = titel;
    FBaseAutor = autor;
    FBaseDescription = description;
    FCbxAutor->update();
}

QString TJOVIPTCView::AutorText() const
{
    return FCbxAutor->Visible() ? FCbxAutor->Text() : FEdtAutor->Text();
}

// Shows the buttons at the first difference from the image. Once an edit waits there is nothing
// more to do, so typing the old text back does not hide them again.
void TJOVIPTCView::DoOnChange(TObject *ASender)
{
    if (FUpdating || !DataSaved() || !Query() || !Query()->Data())
        return;
    const TJOVDLData *data = Query()->Data();
    bool differs = false;
    if (ASender == FEdtTitel)
        differs = FEdtTitel->Text() != data->Titel();
    else if (ASender == FCbxAutor)
        differs = FCbxAutor->Text() != data->Autor();
    else if (ASender == FEdtAutor)
        differs = FEdtAutor->Text() != data->Autor();
    else if (ASender == FMemAbstract)
        differs = FMemAbstract->Text() != data->Description();
    if (differs)
        ShowButtons(true);
}

// The task carries all three texts, and the field mask says which of them are written. If only the
// title went from "A" to "B", the mask is ifTitel and the title base becomes "B"; a description
// typed afterwards then goes out with ifDescription alone.
std::unique_ptr<TJOVDLWorkerTask> TJOVIPTCView::NewSaveTask(TJOVDLDataDB &AImage)
{
    auto task = std::make_unique<TJOVDLWorkerTaskDBSaveIPTC>(AImage.Identifier());
    task->SetImageID(AImage.ID());
    task->SetTitel(FEdtTitel->Text());
    task->SetAutor(FCbxAutor->Text());
    task->SetDescription(FMemAbstract->Text());
    // Only the texts the user changed are written: another edit of the image queued before this
    // one (a title typed on a thumbnail) keeps what it wrote.
    int fields = 0;
    if (FEdtTitel->Text() != FBaseTitel)
        fields |= TJOVDLWorkerTaskDBSaveIPTC::ifTitel;
    if (FCbxAutor->Text() != FBaseAutor)
        fields |= TJOVDLWorkerTaskDBSaveIPTC::ifAutor;
    if (FMemAbstract->Text() != FBaseDescription)
        fields |= TJOVDLWorkerTaskDBSaveIPTC::ifDescription;
    task->SetFields(fields);
    // What is saved is no edit any more: a next edit before this task is done does not send it
    // again over a change that was queued in between.
    FBaseTitel = FEdtTitel->Text();
    FBaseAutor = FCbxAutor->Text();
    FBaseDescription = FMemAbstract->Text();
    return task;
}

// Copies only the texts the mask names. An empty title or description is taken over as a real
// change, unlike an empty author.
void TJOVIPTCView::TakeTexts(const TJOVDLWorkerTaskDBSaveIPTC &ATask, TJOVDLDataDB &AImage)
{
    if (ATask.Writes(TJOVDLWorkerTaskDBSaveIPTC::ifTitel))
        AImage.SetTitel(ATask.Titel());
    if (ATask.Writes(TJOVDLWorkerTaskDBSaveIPTC::ifAutor) && !ATask.Autor().isEmpty())
        AImage.SetAutor(ATask.Autor());
    if (ATask.Writes(TJOVDLWorkerTaskDBSaveIPTC::ifDescription))
        AImage.SetDescription(ATask.Description());
}

void TJOVIPTCView::KeepWithoutWorker(const TJOVDLWorkerTask &ATask, TJOVDLDataDB &AImage)
{
    const auto *task = dynamic_cast<const TJOVDLWorkerTaskDBSaveIPTC *>(&ATask);
    if (!task)
        return;
    TakeTexts(*task, AImage);
    // Nothing goes to the catalogue, but the author is one of the list's from now on.
    AddAuthor(task->Autor());
}

// Runs for a finished save even when its image is no longer the shown one: AShown is then null,
// but the author still joins the list and the listener is still called.
void TJOVIPTCView::SaveDone(TJOVDLWorkerTask &ATask, TJOVDLDataDB *AShown)
{
    const auto *task = dynamic_cast<const TJOVDLWorkerTaskDBSaveIPTC *>(&ATask);
    if (!task)
        return;
    // The author is now one of the catalogue's authors.
    AddAuthor(task->Autor());
    if (AShown) {
        // An empty author leaves the stored one, so the shown one stays as well.
        TakeTexts(*task, *AShown);
        // The refill also puts the stored author back into a field that was saved empty. A waiting
        // edit is left alone.
        if (DataSaved())
            UpdateData();
    }
    if (OnTaskDoneDBSaveIPTC)
        OnTaskDoneDBSaveIPTC(&ATask);
}

// Callers pass the author of a task as it stands, so an empty or already listed name is normal
// here and changes nothing.
void TJOVIPTCView::AddAuthor(const QString &AAutor)
{
    if (AAutor.isEmpty() || FCbxAutor->IndexOf(AAutor) >= 0)
        return;
    // The list is sorted: the new name takes its place; the field keeps what it shows.
    const QString keep = FCbxAutor->Text();
    FCbxAutor->AddItem(AAutor);
    FCbxAutor->SetText(keep);
}

void TJOVIPTCView::LayoutParts()
{
    TJOVSaveEditView::LayoutParts();
    // The panel gets its size first, since OnPanIPTCResize computes the field places from it.
    FPanIPTC->SetBounds(3, 0, std::max(0, PanClient()->Width() - 3), PanClient()->Height());
    OnPanIPTCResize();
}

// Places the fields from top to bottom and gives the description what is left. In a panel 357 wide
// with a widest label of 70, the inputs start at 70 + 12 = 82 and are 357 - 82 - 6 = 269 wide.
void TJOVIPTCView::OnPanIPTCResize()
{
    const int margin = 6;
    const int labelWidth =
        std::max({FLblTitel->Width(), FLblAutor->Width(), FLblAbstract->Width()});
    const int inputLeft = labelWidth + 2 * margin;
    const int w = std::max(0, FPanIPTC->Width() - inputLeft - margin);
    const int editHeight = FEdtTitel->Height();
    FEdtTitel->SetBounds(inputLeft, margin, w, editHeight);
    FLblTitel->SetBounds(margin, margin + (editHeight - FLblTitel->Height()) / 2,
                         FLblTitel->Width(), FLblTitel->Height());
    const int autorTop = FEdtTitel->Top() + editHeight + margin;
    // The list and the plain field share one place, because only one of them is shown at a time.
    FCbxAutor->SetBounds(inputLeft, autorTop, w, FCbxAutor->Height());
    FEdtAutor->SetBounds(inputLeft, autorTop, w, editHeight);
    FLblAutor->SetBounds(margin, autorTop + (editHeight - FLblAutor->Height()) / 2,
                         FLblAutor->Width(), FLblAutor->Height());
    const int memoTop = autorTop + FCbxAutor->Height() + margin;
    FLblAbstract->SetBounds(margin, memoTop, FLblAbstract->Width(), FLblAbstract->Height());
    const int status = StatusHeight(std::max(0, FPanIPTC->Width() - 2 * margin), kStatusHeight);
    // With a panel height of 250, the memo at 66 and a note of 34, the memo is 250 - 66 - 6 - 34 =
    // 144 high and ends at 210. The note starts at 212, which leaves a gap of two pixels.
    FMemAbstract->SetBounds(inputLeft, memoTop, w,
                            std::max(0, FPanIPTC->Height() - memoTop - margin - status));
    StatusLabel()->SetBounds(margin, FPanIPTC->Height() - margin - status + 2,
                             std::max(0, FPanIPTC->Width() - 2 * margin), status - 2);
}
