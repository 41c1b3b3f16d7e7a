#include "claJOVIPTCView.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBCatalogs.h"
#include "cJOVDLData.h"
#include "cJOVDLQuery.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBSaveIPTC.h"
#include "claButtons.h"
#include "claJOVImageRatingImages.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claStringList.h"

#include <QPointer>

#include <algorithm>
#include <memory>

namespace {

constexpr int kStatusHeight = 34;

constexpr int kTextSaveRefused = 202;
constexpr int kTextSave = 396;
constexpr int kTextAbort = 397;
constexpr int kTextTitel = 409;
constexpr int kTextAutor = 410;
constexpr int kTextDescription = 411;

} // namespace

TJOVIPTCView::TJOVIPTCView(QWidget *AOwner)
    : TCustomPanel(AOwner), FImages(std::make_unique<TJOVImageRatingImages>())
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetParentBackground(false);
    FPanButtons = new TJOVShapePanel(this, 40, alNone, 1);
    FBtnSave = new TSpeedButton(FPanButtons);
    FBtnAbort = new TSpeedButton(FPanButtons);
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

    FPanClient = new TCustomPanel(this);
    FPanClient->SetBevelOuter(bvNone);
    FPanClient->SetBevelInner(bvNone);
    FPanClient->SetParentBackground(false);
    FPanIPTC = new TJOVShapePanel(FPanClient);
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
    FLblStatus = new TLabel(FPanIPTC);
    FLblStatus->SetWordWrap(true);
    FLblStatus->SetAutoSize(false);
    FLblStatus->SetVisible(false);
    FEdtTitel->OnChange = [this](TObject *s) { DoOnChange(s); };
    FCbxAutor->OnChange = [this](TObject *s) { DoOnChange(s); };
    FCbxAutor->OnSelect = [this](TObject *s) { DoOnChange(s); };
    FEdtAutor->OnChange = [this](TObject *s) { DoOnChange(s); };
    FMemAbstract->OnChange = [this](TObject *s) { DoOnChange(s); };

    SetBounds(0, 0, 400, 250);
    SetLanguage(nullptr);
}

TJOVIPTCView::~TJOVIPTCView() = default;

bool TJOVIPTCView::DataSaved() const
{
    return !FBtnSave->Visible();
}

QString TJOVIPTCView::StatusText() const
{
    return FLblStatus->Visible() ? FLblStatus->Caption() : QString();
}

void TJOVIPTCView::SetLanguage(TJOVLanguage *AValue)
{
    FLanguage = AValue;
    FBtnSave->SetHint(JOVText(AValue, kTextSave));
    FBtnAbort->SetHint(JOVText(AValue, kTextAbort));
    FLblTitel->SetCaption(JOVText(AValue, kTextTitel));
    FLblAutor->SetCaption(JOVText(AValue, kTextAutor));
    FLblAbstract->SetCaption(JOVText(AValue, kTextDescription));
    Resize();
}

void TJOVIPTCView::SetEditEnabled(bool AValue)
{
    FEnabled = AValue;
    for (TControl *c : std::initializer_list<TControl *>{
             FLblTitel, FLblAutor, FLblAbstract, FEdtTitel, FCbxAutor, FEdtAutor, FMemAbstract})
        c->SetEnabled(AValue);
}

void TJOVIPTCView::SetQuery(TJOVDLQuery *AValue)
{
    FQuery = AValue;
    if (!AValue) {
        FCbxAutor->ClearItems();
        return;
    }
    if (auto *db = dynamic_cast<TJOVDLQueryDB *>(AValue)) {
        // The authors come from the catalogue query's read thread and join the list when they
        // are there; what the user typed meanwhile stays.
        if (FCbxAutor->ItemCount() == 0) {
            auto names = std::make_shared<TStringList>();
            auto found = std::make_shared<bool>(false);
            QPointer<TJOVIPTCView> self(this);
            db->DoReadQuery(
                [names, found](TJOVDLDB *ADB) {
                    names->Clear();
                    *found = ADB->Catalogs()->SelectAutorNameList(names.get());
                },
                [self, db, names, found](bool AOk) {
                    if (!self || !AOk || !*found || self->FQuery != db ||
                        self->FCbxAutor->ItemCount() > 0)
                        return;
                    const QString keep = self->FCbxAutor->Text();
                    for (int i = 0; i < names->Count(); ++i)
                        self->FCbxAutor->AddItem(names->Strings(i));
                    self->FCbxAutor->SetText(keep);
                });
        }
        FCbxAutor->Show();
        FEdtAutor->Hide();
    } else if (dynamic_cast<TJOVDLQueryFile *>(AValue)) {
        FCbxAutor->Hide();
        FEdtAutor->Show();
    }
    SetEditEnabled(dynamic_cast<TJOVDLDataDB *>(AValue->Data()) != nullptr);
    UpdateData();
}

void TJOVIPTCView::UpdateData()
{
    FUpdating = true;
    const TJOVDLData *data = FQuery ? FQuery->Data() : nullptr;
    FEdtTitel->SetText(data ? data->Titel() : QString());
    FEdtAutor->SetText(data ? data->Autor() : QString());
    FCbxAutor->SetText(data ? data->Autor() : QString());
    FMemAbstract->SetText(data ? data->Description() : QString());
    FUpdating = false;
    FCbxAutor->update();
}

QString TJOVIPTCView::AuthorText() const
{
    return FCbxAutor->Visible() ? FCbxAutor->Text() : FEdtAutor->Text();
}

void TJOVIPTCView::DoOnChange(TObject *ASender)
{
    if (FUpdating || FBtnSave->Visible() || !FQuery || !FQuery->Data())
        return;
    const TJOVDLData *data = FQuery->Data();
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

void TJOVIPTCView::ShowButtons(bool AValue)
{
    FBtnSave->SetVisible(AValue);
    FBtnAbort->SetVisible(AValue);
    if (AValue && FLblStatus->Visible()) {
        FLblStatus->SetVisible(false);
        OnPanIPTCResize();
    }
}

void TJOVIPTCView::EditDataSave()
{
    if (!FBtnSave->Visible() || !FQuery)
        return;
    auto *data = dynamic_cast<TJOVDLDataDB *>(FQuery->Data());
    if (!data)
        return;
    ShowButtons(false);
    const QString titel = FEdtTitel->Text();
    const QString autor = FCbxAutor->Text();
    const QString description = FMemAbstract->Text();
    if (!FWorker) {
        data->SetTitel(titel);
        if (!autor.isEmpty())
            data->SetAutor(autor);
        data->SetDescription(description);
        // Nothing goes to the catalogue, but the author is one of the list's from now on.
        AddAuthor(autor);
        return;
    }
    auto task = std::make_unique<TJOVDLWorkerTaskDBSaveIPTC>(data->Identifier());
    task->SetImageID(data->ID());
    task->SetTitel(titel);
    task->SetAutor(autor);
    task->SetDescription(description);
    QPointer<TJOVIPTCView> self(this);
    task->OnTaskDone = [self](TObject *ASender) {
        if (self)
            self->DoTaskDone(ASender);
    };
    FSaves.Add(data->ID());
    FWorker->AddTask(std::move(task));
}

void TJOVIPTCView::DoTaskDone(TObject *ASender)
{
    auto *task = dynamic_cast<TJOVDLWorkerTaskDBSaveIPTC *>(ASender);
    if (!task)
        return;
    FSaves.Done(task->ImageID());
    // The author is now one of the catalogue's authors.
    AddAuthor(task->Autor());
    auto *data = FQuery ? dynamic_cast<TJOVDLDataDB *>(FQuery->Data()) : nullptr;
    if (data && data->ID() == task->ImageID()) {
        data->SetTitel(task->Titel());
        // An empty author leaves the stored one, so the shown one stays as well.
        if (!task->Autor().isEmpty())
            data->SetAutor(task->Autor());
        data->SetDescription(task->Description());
        if (!FBtnSave->Visible())
            UpdateData();
    }
    if (OnTaskDoneDBSaveIPTC)
        OnTaskDoneDBSaveIPTC(ASender);
}

void TJOVIPTCView::AddAuthor(const QString &AAutor)
{
    if (AAutor.isEmpty() || FCbxAutor->IndexOf(AAutor) >= 0)
        return;
    // The list is sorted: the new name takes its place; the field keeps what it shows.
    const QString keep = FCbxAutor->Text();
    FCbxAutor->AddItem(AAutor);
    FCbxAutor->SetText(keep);
}

void TJOVIPTCView::CheckFinishedTasks()
{
    if (!FWorker)
        return;
    auto *data = FQuery ? dynamic_cast<TJOVDLDataDB *>(FQuery->Data()) : nullptr;
    if (!FSaves.FailedFor(*FWorker, data ? data->ID() : -1))
        return;
    if (!FBtnSave->Visible())
        UpdateData();
    FLblStatus->SetCaption(JOVText(FLanguage, kTextSaveRefused));
    FLblStatus->SetVisible(true);
    OnPanIPTCResize();
}

void TJOVIPTCView::EditDataCancel()
{
    if (FBtnAbort->Visible())
        ShowButtons(false);
}

void TJOVIPTCView::Resize()
{
    TCustomPanel::Resize();
    if (!FPanIPTC)
        return;
    FPanButtons->SetBounds(0, 0, 40, Height());
    const int size = FPanButtons->Width() - 6;
    FBtnSave->SetBounds(3, 3, size, size);
    FBtnAbort->SetBounds(3, FBtnSave->Top() + FBtnSave->Height() + 3, size, size);
    FPanClient->SetBounds(40, 0, std::max(0, Width() - 40), Height());
    FPanIPTC->SetBounds(3, 0, std::max(0, FPanClient->Width() - 3), FPanClient->Height());
    OnPanIPTCResize();
}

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
    FCbxAutor->SetBounds(inputLeft, autorTop, w, FCbxAutor->Height());
    FEdtAutor->SetBounds(inputLeft, autorTop, w, editHeight);
    FLblAutor->SetBounds(margin, autorTop + (editHeight - FLblAutor->Height()) / 2,
                         FLblAutor->Width(), FLblAutor->Height());
    const int memoTop = autorTop + FCbxAutor->Height() + margin;
    FLblAbstract->SetBounds(margin, memoTop, FLblAbstract->Width(), FLblAbstract->Height());
    const int status = FLblStatus->Visible() ? kStatusHeight : 0;
    FMemAbstract->SetBounds(inputLeft, memoTop, w,
                            std::max(0, FPanIPTC->Height() - memoTop - margin - status));
    FLblStatus->SetBounds(margin, FPanIPTC->Height() - margin - status + 2,
                          std::max(0, FPanIPTC->Width() - 2 * margin), status - 2);
}
