#include "claJOVInfo.h"

#include "claJOVFeaturesView.h"
#include "claJOVIPTCView.h"
#include "claJOVImageRatingView.h"
#include "claJOVInfoViewPanelDisplay.h"
#include "claJOVInfoViewPanelEdit.h"
#include "claJOVKeywordView.h"

#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVImage.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTrace.h"
#include "uFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <map>

namespace {

const char *const kModul = "Mureth.bpl";

QString Text(TJOVLanguage *ALanguage, int AIndex)
{
    if (!ALanguage || AIndex < 0 || AIndex >= ALanguage->Strings()->Count())
        return QString();
    return ALanguage->Strings()->Strings(AIndex);
}

QString ErrorText(TJOVLanguage *ALanguage, int AIndex)
{
    if (!ALanguage || AIndex < 0 || AIndex >= ALanguage->Errors()->Count())
        return QString();
    return ALanguage->Errors()->Strings(AIndex);
}

std::map<TJOVInfoPanelKind, TJOVInfoPanelFactory> &Factories()
{
    static std::map<TJOVInfoPanelKind, TJOVInfoPanelFactory> factories;
    return factories;
}

struct SlotInfo
{
    const char *Ident;
    int OptWidth, OptHeight, Caption;
};

const SlotInfo kSlots[pkCount] = {
    {"NAVIGATION", 250, 100, 387}, {"IMAGE", -1, -1, 388},      {"IMAGERATING", 500, 300, 389},
    {"EXIFKAMERA", 400, 250, 390}, {"GPS", 400, 110, 391},      {"IPTC", 200, 250, 392},
    {"CALCPARAMS", 400, 110, 393}, {"KEYWORDS", 200, 250, 394}, {"", -1, -1, 395},
};

} // namespace

// ---------------------------------------------------------------------------------------------
QString TJOVInfoPanelKinds::Ident(TJOVInfoPanelKind AKind)
{
    return QString::fromLatin1(kSlots[AKind].Ident);
}
int TJOVInfoPanelKinds::OptWidth(TJOVInfoPanelKind AKind)
{
    return kSlots[AKind].OptWidth;
}
int TJOVInfoPanelKinds::OptHeight(TJOVInfoPanelKind AKind)
{
    return kSlots[AKind].OptHeight;
}
int TJOVInfoPanelKinds::CaptionIndex(TJOVInfoPanelKind AKind)
{
    return kSlots[AKind].Caption;
}

void TJOVInfoPanelKinds::Register(TJOVInfoPanelKind AKind, TJOVInfoPanelFactory AFactory)
{
    Factories()[AKind] = std::move(AFactory);
}

TJOVInfoViewPanelVirtual *TJOVInfoPanelKinds::Create(TJOVInfoPanelKind AKind,
                                                     TJOVInfoViewPanelRoot *ARoot,
                                                     TJOVInfoViewPanelList *AList,
                                                     TJOVInfoImages *AImages)
{
    const auto it = Factories().find(AKind);
    if (it != Factories().end() && it->second)
        if (auto *p = it->second(ARoot, AList, AImages))
            return p;
    switch (AKind) {
    case pkNavigation:
        return new TJOVInfoViewPanelNavigation(ARoot, AList, AImages);
    case pkImage:
        return new TJOVInfoViewPanelImage(ARoot, AList, AImages);
    case pkExifKamera:
        return new TJOVInfoViewPanelExifKamera(ARoot, AList, AImages);
    case pkGPS:
        return new TJOVInfoViewPanelGPS(ARoot, AList, AImages);
    case pkCalcParams:
        return new TJOVInfoViewPanelCalcParams(ARoot, AList, AImages);
    case pkImageRating:
        return new TJOVInfoViewPanelImageRating(ARoot, AList, AImages);
    case pkIPTC:
        return new TJOVInfoViewPanelIPTC(ARoot, AList, AImages);
    case pkKeywords:
        return new TJOVInfoViewPanelKeywords(ARoot, AList, AImages);
    case pkFeatures:
        return new TJOVInfoViewPanelFeatures(ARoot, AList, AImages);
    default:
        return new TJOVInfoViewPanelPlain(ARoot, AList, AImages, AKind);
    }
}

TJOVInfoViewPanelPlain::TJOVInfoViewPanelPlain(TJOVInfoViewPanelRoot *ARoot,
                                               TJOVInfoViewPanelList *AList,
                                               TJOVInfoImages *AImages, TJOVInfoPanelKind AKind)
    : TJOVInfoViewPanelVirtual(ARoot, AList, AImages), FKind(AKind)
{
    FIdent = TJOVInfoPanelKinds::Ident(AKind);
    FOptWidth = TJOVInfoPanelKinds::OptWidth(AKind);
    FOptHeight = TJOVInfoPanelKinds::OptHeight(AKind);
}

void TJOVInfoViewPanelPlain::SetLanguage(TJOVLanguage *Value)
{
    TJOVInfoViewPanelVirtual::SetLanguage(Value);
    SetCaptionText(Text(Value, TJOVInfoPanelKinds::CaptionIndex(FKind)));
}

// ---------------------------------------------------------------------------------------------
TJOVInfoView::TJOVInfoView(QWidget *AOwner, TJOVInfoImages *AImages)
    : TJOVShapePanel(AOwner), FInfoImages(AImages)
{
    SetColor(TJOVInfoViewPanelRoot::kColor);
    FPanelList = new TJOVInfoViewPanelList(this);
    FPanelRoot = new TJOVInfoViewPanelRoot(this);
    for (int k = 0; k < pkCount; ++k) {
        auto *p =
            TJOVInfoPanelKinds::Create(TJOVInfoPanelKind(k), FPanelRoot, FPanelList, FInfoImages);
        FPanels[std::size_t(k)] = p;
        p->OnCaptionMouseDown = [this](TObject *Sender, TMouseButton, TShiftState, int, int) {
            auto *panel = dynamic_cast<TJOVInfoViewPanelVirtual *>(Sender);
            UpdateDragDropAreas(Sender, true);
            TJOVInfoDragTracker::Instance().BeginDrag(panel);
        };
        p->OnCaptionMouseUp = [](TObject *, TMouseButton, TShiftState, int, int) {};
        p->OnChanged = [this](TObject *) { FChanged = true; };
        p->OnEndDrag = [this](TObject *Sender) { UpdateDragDropAreas(Sender, false); };
        p->Init();
    }
    if (auto *k = dynamic_cast<TJOVInfoViewPanelKeywords *>(FPanels[pkKeywords]))
        k->OnRequestTreeUpdate = [this](TObject *Sender) {
            if (OnRequestTreeUpdate)
                OnRequestTreeUpdate(Sender);
        };
    FChanged = false;
}

void TJOVInfoView::SetLanguage(TJOVLanguage *Value)
{
    FPanelList->SetLanguage(Value);
    FPanelRoot->SetLanguage(Value);
    for (auto *p : FPanels)
        p->SetLanguage(Value);
}

void TJOVInfoView::SetOptionen(TJOVOptionen *Value)
{
    FPanels[pkCalcParams]->SetOptionen(Value);
    for (int k = 0; k < pkCount; ++k)
        if (k != pkCalcParams)
            FPanels[std::size_t(k)]->SetOptionen(Value);
}

void TJOVInfoView::SetQuery(TJOVDLQuery *Value)
{
    for (int k = 0; k < pkCount; ++k)
        if (k != pkNavigation)
            FPanels[std::size_t(k)]->SetQuery(Value);
}

void TJOVInfoView::SetWorker(TJOVDLWorker *Value)
{
    for (auto k : {pkImageRating, pkIPTC, pkKeywords})
        FPanels[k]->SetWorker(Value);
}

void TJOVInfoView::SetRastol(TZQRastol *Value)
{
    FPanels[pkImage]->SetRastol(Value);
    FPanels[pkFeatures]->SetRastol(Value);
}

void TJOVInfoView::UpdateData()
{
    for (auto k : {pkCalcParams, pkImage, pkExifKamera, pkImageRating, pkGPS, pkIPTC})
        FPanels[k]->UpdateData();
    UpdateKeywordView();
    FPanels[pkFeatures]->UpdateData();
}

void TJOVInfoView::UpdateKeywordView()
{
    if (auto *k = dynamic_cast<TJOVInfoViewPanelKeywords *>(FPanels[pkKeywords]))
        k->UpdateKeywordView();
    else
        FPanels[pkKeywords]->UpdateData();
}

void TJOVInfoView::EditDataSave()
{
    if (auto *p = dynamic_cast<TJOVInfoViewPanelImageRating *>(FPanels[pkImageRating]);
        p && !p->DataSaved())
        p->EditDataSave();
    if (auto *p = dynamic_cast<TJOVInfoViewPanelIPTC *>(FPanels[pkIPTC]); p && !p->DataSaved())
        p->EditDataSave();
    // The keywords panel saves every change at once: nothing is left to save.
}

void TJOVInfoView::EditDataCancel()
{
    if (auto *p = dynamic_cast<TJOVInfoViewPanelImageRating *>(FPanels[pkImageRating]))
        p->EditDataCancel();
    if (auto *p = dynamic_cast<TJOVInfoViewPanelIPTC *>(FPanels[pkIPTC]))
        p->EditDataCancel();
}

bool TJOVInfoView::DataSaved() const
{
    const auto *r = dynamic_cast<const TJOVInfoViewPanelImageRating *>(FPanels[pkImageRating]);
    const auto *i = dynamic_cast<const TJOVInfoViewPanelIPTC *>(FPanels[pkIPTC]);
    return (!r || r->DataSaved()) && (!i || i->DataSaved());
}

void TJOVInfoView::SetOnKeywordConfigClick(TNotifyEvent Value)
{
    if (auto *k = dynamic_cast<TJOVInfoViewPanelKeywords *>(FPanels[pkKeywords]))
        k->SetOnConfigClick(std::move(Value));
}

void TJOVInfoView::SetOnTaskDoneDBSaveImageRating(TNotifyEvent Value)
{
    if (auto *p = dynamic_cast<TJOVInfoViewPanelImageRating *>(FPanels[pkImageRating]))
        p->ImageRating()->OnTaskDoneDBSaveImageRating = std::move(Value);
}

void TJOVInfoView::SetOnTaskDoneDBSaveIPTC(TNotifyEvent Value)
{
    if (auto *p = dynamic_cast<TJOVInfoViewPanelIPTC *>(FPanels[pkIPTC]))
        p->IPTCView()->OnTaskDoneDBSaveIPTC = std::move(Value);
}

void TJOVInfoView::CheckFinishedTasks()
{
    if (auto *p = dynamic_cast<TJOVInfoViewPanelImageRating *>(FPanels[pkImageRating]))
        p->ImageRating()->CheckFinishedTasks();
    if (auto *p = dynamic_cast<TJOVInfoViewPanelIPTC *>(FPanels[pkIPTC]))
        p->IPTCView()->CheckFinishedTasks();
    if (auto *p = dynamic_cast<TJOVInfoViewPanelKeywords *>(FPanels[pkKeywords]))
        p->KeywordView()->CheckFinishedTasks();
}

void TJOVInfoView::RefreshData()
{
    for (auto k : {pkCalcParams, pkImage, pkExifKamera, pkImageRating})
        FPanels[k]->RefreshData();
    for (auto k : {pkGPS, pkKeywords, pkFeatures})
        FPanels[k]->UpdateData();
}

void TJOVInfoView::Resize()
{
    TJOVShapePanel::Resize();
    if (!FPanelRoot)
        return;
    if (FChanged)
        SaveViewToDataItem();
    FPanelList->SetBounds(0, 0, Width(), 36);
    FPanelRoot->SetBounds(0, 40, Width(), std::max(0, Height() - 40));
    if (FDataItem)
        LoadViewFromDataItem();
}

void TJOVInfoView::SaveViewToDataItem()
{
    const int w = FPanelRoot->Width(), h = FPanelRoot->Height();
    if (!FDataItem || w <= 0 || h <= 0)
        return;
    using Item = TJOVInfoViewListDataItem;
    for (int k = 0; k < pkCount; ++k) {
        auto *p = FPanels[std::size_t(k)];
        auto &prm = FDataItem->Params[std::size_t(k)];
        prm.Visible = p->Visible();
        prm.Left = Item::ConvertValueToTwips(p->Left(), w);
        prm.Top = Item::ConvertValueToTwips(p->Top(), h);
        prm.Right = Item::ConvertValueToTwips(p->Left() + p->Width(), w);
        prm.Bottom = Item::ConvertValueToTwips(p->Top() + p->Height(), h);
        prm.NeighboursLeft = p->NeighbourLeft().GetNeighboursAsString();
        prm.NeighboursTop = p->NeighbourTop().GetNeighboursAsString();
        prm.NeighboursRight = p->NeighbourRight().GetNeighboursAsString();
        prm.NeighboursBottom = p->NeighbourBottom().GetNeighboursAsString();
    }
    FChanged = false;
}

void TJOVInfoView::LoadViewFromDataItem()
{
    const int w = FPanelRoot->Width(), h = FPanelRoot->Height();
    if (!FDataItem || w <= 0 || h <= 0)
        return;
    using Item = TJOVInfoViewListDataItem;
    for (int k = 0; k < pkCount; ++k) {
        auto *p = FPanels[std::size_t(k)];
        const auto &prm = FDataItem->Params[std::size_t(k)];
        p->NeighbourLeft().LoadNeighboursFromString(prm.NeighboursLeft, FPanelRoot);
        p->NeighbourTop().LoadNeighboursFromString(prm.NeighboursTop, FPanelRoot);
        p->NeighbourRight().LoadNeighboursFromString(prm.NeighboursRight, FPanelRoot);
        p->NeighbourBottom().LoadNeighboursFromString(prm.NeighboursBottom, FPanelRoot);
        p->SetPanelVisible(prm.Visible);
        const int l = Item::ConvertValueToPixel(prm.Left, w);
        const int t = Item::ConvertValueToPixel(prm.Top, h);
        p->SetBounds(l, t, Item::ConvertValueToPixel(prm.Right, w) - l,
                     Item::ConvertValueToPixel(prm.Bottom, h) - t);
    }
    // The stored lists may be out of date (an older file, a rearranged default view): the lists
    // follow the rectangles just placed.
    FPanelRoot->ReAlignPanelNeighbourhood();
    FChanged = false;
}

void TJOVInfoView::UpdateDragDropAreas(TObject *ASender, bool ACenter)
{
    for (auto *p : FPanels)
        if (p != ASender && p->Visible())
            p->ShowDragDropAreas(ACenter);
}

// ---------------------------------------------------------------------------------------------
TJOVInfoViewList::TJOVInfoViewList(QWidget *AOwner, TJOVInfoImages *AImages,
                                   TJOVInfoViewListData *AList)
    : TCustomPanel(AOwner), FInfoViewListData(AList), FInfoImages(AImages),
      FPopup(std::make_unique<TPopupMenu>())
{
    FClient = new TJOVShapePanel(this);
    FClient->SetBorder(1);
    FDefaultButton = NewButton(FInfoViewListData->DefaultView()->Name);
    FDefaultButton->SetDown(true);
    FAddButton = new TJOVInfoViewButton(FClient);
    FAddButton->SetUpDownMode(false);
    FAddButton->SetShowDropDown(false);
    FAddButton->SetCaption(QString());
    FAddButton->SetWidth(125);
    FAddButton->OnClick = [this](TObject *) { DoOnAddButtonClick(); };
    FButtons.clear();
}

TJOVInfoViewButton *TJOVInfoViewList::NewButton(const QString &ACaption)
{
    auto *b = new TJOVInfoViewButton(FClient);
    b->SetCaption(ACaption);
    b->SetUpDownMode(true);
    b->SetShowDropDown(true);
    if (FInfoImages)
        b->SetDropDownImages(FInfoImages->DropDownButtonImages());
    b->SetPopup(FPopup.get());
    b->OnPopup = [this](TObject *Sender) { DoOnButtonPopup(Sender); };
    b->OnClick = [this](TObject *Sender) { OnViewButtonClick(Sender); };
    b->SetWidth(125);
    b->SetVisible(true);
    return b;
}

void TJOVInfoViewList::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    FPopup->Items()->Clear();
    if (!Value)
        return;
    auto *rename =
        FPopup->Items()->Add(Text(Value, 399), [this](TObject *) { DoOnPopupRenameViewClick(); });
    rename->setObjectName(QStringLiteral("ItemRenameView"));
    auto *reset =
        FPopup->Items()->Add(Text(Value, 400), [this](TObject *) { DoOnPopupResetViewClick(); });
    reset->setObjectName(QStringLiteral("ItemTakeBack"));
    FPopup->Items()->AddSeparator();
    auto *del =
        FPopup->Items()->Add(Text(Value, 401), [this](TObject *) { DoOnPopupDeleteViewClick(); });
    del->setObjectName(QStringLiteral("ItemDeleteView"));
    FAddButton->SetCaption(Text(Value, 398));
}

void TJOVInfoViewList::AddView(TJOVInfoViewListDataItem *AView)
{
    if (!AView)
        return;
    FButtons.push_back(NewButton(AView->Name));
    Resize();
}

void TJOVInfoViewList::ChangeDefaultViewCaption(const QString &ACaption)
{
    FDefaultButton->SetCaption(ACaption);
}

std::vector<TJOVInfoViewButton *> TJOVInfoViewList::ViewButtons() const
{
    std::vector<TJOVInfoViewButton *> all{FDefaultButton};
    all.insert(all.end(), FButtons.begin(), FButtons.end());
    return all;
}

TJOVInfoViewButton *TJOVInfoViewList::FindButton(const QString &ACaption) const
{
    for (auto *b : ViewButtons())
        if (b->Caption() == ACaption)
            return b;
    return nullptr;
}

bool TJOVInfoViewList::NameFree(const QString &AName) const
{
    return !FindButton(AName) && FAddButton->Caption() != AName;
}

void TJOVInfoViewList::SetActivView(const QString &AName)
{
    for (auto *b : ViewButtons())
        b->SetDown(b->Caption() == AName);
}

void TJOVInfoViewList::RenameView(const QString &AOld, const QString &ANew)
{
    if (auto *b = FindButton(AOld))
        b->SetCaption(ANew);
}

void TJOVInfoViewList::DeleteView(const QString &AName)
{
    for (auto it = FButtons.begin(); it != FButtons.end(); ++it)
        if ((*it)->Caption() == AName) {
            (*it)->deleteLater();
            (*it)->SetVisible(false);
            FButtons.erase(it);
            break;
        }
    Resize();
}

void TJOVInfoViewList::Resize()
{
    TCustomPanel::Resize();
    if (!FClient || !FAddButton)
        return;
    FClient->SetBounds(0, 0, Width(), Height());
    const int top = (FClient->Height() - FDefaultButton->Height()) / 2;
    const int h = FDefaultButton->Height();
    FDefaultButton->SetBounds(5, top, FDefaultButton->Width(), h);
    int x = 5 + FDefaultButton->Width() + 5;
    for (auto *b : FButtons) {
        b->SetBounds(x, top, b->Width(), h);
        x += b->Width() + 5;
    }
    FAddButton->SetBounds(x, top, FAddButton->Width(), h);
}

void TJOVInfoViewList::OnViewButtonClick(TObject *Sender)
{
    auto *b = dynamic_cast<TJOVInfoViewButton *>(Sender);
    if (!b)
        return;
    if (!b->Down()) {
        b->SetDown(true);
        return;
    }
    for (auto *o : ViewButtons())
        if (o != b)
            o->SetDown(false);
    if (OnChangeView)
        OnChangeView(this, b->Caption());
}

void TJOVInfoViewList::DoOnButtonPopup(TObject *Sender)
{
    FAktivButton = dynamic_cast<TJOVInfoViewButton *>(Sender);
    if (FAktivButton && OnPopup)
        OnPopup(FPopup.get(), FAktivButton->Caption());
}

void TJOVInfoViewList::DoOnAddButtonClick()
{
    TfrmJOVInfoViewName dlg(window());
    dlg.SetDlgMode(dmAdd);
    dlg.SetLanguage(FLanguage);
    dlg.OnCheckName = [this](TObject *, const QString &AName, bool &AValid) {
        AValid = AValid && NameFree(AName);
    };
    if (dlg.ShowModal() == mrOk && OnAddView)
        OnAddView(this, dlg.Name());
}

void TJOVInfoViewList::DoOnPopupRenameViewClick()
{
    if (!FAktivButton)
        return;
    TfrmJOVInfoViewName dlg(window());
    dlg.SetDlgMode(dmEdit);
    dlg.SetLanguage(FLanguage);
    dlg.OnCheckName = [this](TObject *, const QString &AName, bool &AValid) {
        AValid = AValid && NameFree(AName);
    };
    dlg.SetName(FAktivButton->Caption());
    if (dlg.ShowModal() == mrOk && FAktivButton && OnRenameView)
        OnRenameView(this, FAktivButton->Caption(), dlg.Name());
}

void TJOVInfoViewList::DoOnPopupResetViewClick()
{
    if (OnResetView)
        OnResetView(this);
}

void TJOVInfoViewList::DoOnPopupDeleteViewClick()
{
    if (FAktivButton && OnDeleteView)
        OnDeleteView(this, FAktivButton->Caption());
}

// ---------------------------------------------------------------------------------------------
TfrmJOVInfoViewName::TfrmJOVInfoViewName(QWidget *AOwner) : TForm(AOwner)
{
    SetFormClassName(QStringLiteral("TfrmJOVInfoViewName"));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(406);
    SetClientHeight(113);
    auto *pan = new TJOVShapePanel(this);
    pan->SetBounds(4, 4, 390, 71);
    pan->SetColor(15528952);
    pan->SetBorder(1);
    pan->SetBorderColor(10132122);
    FLabel = new TLabel(pan);
    FLabel->SetBounds(10, 12, 370, 16);
    FEdit = new TEdit(pan);
    FEdit->SetBounds(10, 35, 370, 21);
    FEdit->OnChange = [this](TObject *) { FBtnOk->SetEnabled(!FEdit->Text().isEmpty()); };
    FBtnOk = new TButton(this);
    FBtnOk->SetBounds(152, 81, 120, 27);
    FBtnOk->SetEnabled(false);
    FBtnOk->SetDefault(true);
    FBtnOk->OnClick = [this](TObject *) { btnOkClick(); };
    FBtnAbort = new TButton(this);
    FBtnAbort->SetBounds(275, 81, 120, 27);
    FBtnAbort->SetCancel(true);
    FBtnAbort->SetModalResult(mrCancel);
}

void TfrmJOVInfoViewName::SetDlgMode(TJOVDlgMode Value)
{
    FDlgMode = Value;
    UpdateTexts();
}

void TfrmJOVInfoViewName::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    UpdateTexts();
}

void TfrmJOVInfoViewName::UpdateTexts()
{
    if (!FLanguage || FDlgMode == dmNone)
        return;
    const int base = FDlgMode == dmAdd ? 430 : 434;
    SetCaption(Text(FLanguage, base));
    FLabel->SetCaption(Text(FLanguage, base + 1));
    FBtnOk->SetCaption(Text(FLanguage, base + 2));
    FBtnAbort->SetCaption(Text(FLanguage, base + 3));
}

void TfrmJOVInfoViewName::SetName(const QString &Value)
{
    FName = Value;
    FOldName = Value;
    FEdit->SetText(Value);
}

void TfrmJOVInfoViewName::btnOkClick()
{
    const QString text = FEdit->Text();
    auto error = [this](const QString &AMsg) {
        if (auto *trace = GlobalTrace())
            trace->OnError(AMsg, Text(FLanguage, 5), Text(FLanguage, 6), Text(FLanguage, 1));
        else
            TDialogs::MessageDlg(AMsg, TMsgDlgType::mtError, mbOK);
    };
    if (text.isEmpty()) {
        error(ErrorText(FLanguage, 32));
        return;
    }
    bool valid = true;
    if ((FDlgMode == dmAdd || text != FOldName) && OnCheckName)
        OnCheckName(this, text, valid);
    if (!valid) {
        error(Format(ErrorText(FLanguage, 33), {text}));
        return;
    }
    FName = text;
    SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------------------------
TJOVInfo::TJOVInfo(QWidget *AOwner)
    : TJOVShapePanel(AOwner), FInfoViewListData(std::make_unique<TJOVInfoViewListData>()),
      FInfoImages(std::make_unique<TJOVInfoImages>())
{
    SetBounds(Left(), Top(), 500, 300);
    FInfoViewList = new TJOVInfoViewList(this, FInfoImages.get(), FInfoViewListData.get());
    FInfoViewList->OnAddView = [this](TObject *s, const QString &n) {
        DoOnInfoViewListAddView(s, n);
    };
    FInfoViewList->OnChangeView = [this](TObject *s, const QString &n) { DoOnChangeView(s, n); };
    FInfoViewList->OnPopup = [this](TObject *s, const QString &n) { DoOnViewListPopup(s, n); };
    FInfoViewList->OnRenameView = [this](TObject *s, const QString &o, const QString &n) {
        DoOnViewListRenameView(s, o, n);
    };
    FInfoViewList->OnResetView = [this](TObject *s) { DoOnViewListResetView(s); };
    FInfoViewList->OnDeleteView = [this](TObject *s, const QString &n) {
        DoOnViewListDeleteView(s, n);
    };
    FInfoView1 = new TJOVInfoView(this, FInfoImages.get());
    FInfoView1->SetDataItem(FInfoViewListData->DefaultView());
    FInfoView2 = new TJOVInfoView(this, FInfoImages.get());
    for (auto *view : {FInfoView1, FInfoView2})
        view->OnRequestTreeUpdate = [this](TObject *Sender) {
            if (OnRequestTreeUpdate)
                OnRequestTreeUpdate(Sender);
        };
    FInfoView2->SetVisible(false);
    FInfoViewAktiv = FInfoView1;
    Resize();
}

TJOVInfo::~TJOVInfo()
{
    if (FOptPersistence)
        SaveLayoutFile();
}

void TJOVInfo::Resize()
{
    TJOVShapePanel::Resize();
    if (!FInfoViewList || !FInfoViewAktiv)
        return;
    FInfoViewList->SetBounds(0, 0, Width(), 35);
    FInfoViewAktiv->SetBounds(0, 37, Width(), std::max(0, Height() - 37));
}

void TJOVInfo::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    FInfoViewList->SetLanguage(Value);
    FInfoView1->SetLanguage(Value);
    FInfoView2->SetLanguage(Value);
}

void TJOVInfo::SetQuery(TJOVDLQuery *Value)
{
    FQuery = Value;
    FInfoView1->SetQuery(Value);
    FInfoView2->SetQuery(Value);
}

void TJOVInfo::SetWorker(TJOVDLWorker *Value)
{
    FInfoView1->SetWorker(Value);
    FInfoView2->SetWorker(Value);
}

void TJOVInfo::SetRastol(TZQRastol *Value)
{
    FInfoView1->SetRastol(Value);
    FInfoView2->SetRastol(Value);
}

void TJOVInfo::ForNavigation(const std::function<void(TJOVInfoViewPanelNavigation *)> &AFn)
{
    for (auto *v : {FInfoView1, FInfoView2})
        if (auto *p = dynamic_cast<TJOVInfoViewPanelNavigation *>(v->Panel(pkNavigation)))
            AFn(p);
}

void TJOVInfo::ForImage(const std::function<void(TJOVInfoViewPanelImage *)> &AFn)
{
    for (auto *v : {FInfoView1, FInfoView2})
        if (auto *p = dynamic_cast<TJOVInfoViewPanelImage *>(v->Panel(pkImage)))
            AFn(p);
}

void TJOVInfo::SetNavImageList(TImageList *Value)
{
    ForNavigation([&](auto *p) { p->SetImageList(Value); });
}
void TJOVInfo::SetNavDisableImageList(TImageList *Value)
{
    ForNavigation([&](auto *p) { p->SetDisableImageList(Value); });
}
void TJOVInfo::SetNavAcFirst(TAction *Value)
{
    ForNavigation([&](auto *p) { p->SetAcNavFirst(Value); });
}
void TJOVInfo::SetNavAcPrev(TAction *Value)
{
    ForNavigation([&](auto *p) { p->SetAcNavPrev(Value); });
}
void TJOVInfo::SetNavAcNext(TAction *Value)
{
    ForNavigation([&](auto *p) { p->SetAcNavNext(Value); });
}
void TJOVInfo::SetNavAcLast(TAction *Value)
{
    ForNavigation([&](auto *p) { p->SetAcNavLast(Value); });
}
void TJOVInfo::SetImageAcFullScreen(TAction *Value)
{
    ForImage([&](auto *p) { p->SetAcFullScreen(Value); });
}
void TJOVInfo::SetImageShowGray(bool Value)
{
    ForImage([&](auto *p) { p->Image()->SetShowGrayImage(Value); });
}
void TJOVInfo::SetImageParamStrOverlayLupe(const QString &Value)
{
    ForImage([&](auto *p) { p->Image()->SetParamStrOverlayLupe(Value); });
}
void TJOVInfo::SetImageParamStrOverlayNavigation(const QString &Value)
{
    ForImage([&](auto *p) { p->Image()->SetParamStrOverlayNavigation(Value); });
}
void TJOVInfo::SetImageParamStrOverlayHistogramm(const QString &Value)
{
    ForImage([&](auto *p) { p->Image()->SetParamStrOverlayHistogramm(Value); });
}
void TJOVInfo::SetOnImageBeforeLoadOriginalImage(TNotifyEvent Value)
{
    ForImage([&](auto *p) { p->Image()->OnBeforeLoadOriginalImage = Value; });
}

void TJOVInfo::UpdateData()
{
    if (FInfoViewAktiv)
        FInfoViewAktiv->UpdateData();
}

void TJOVInfo::RefreshData()
{
    if (FInfoViewAktiv)
        FInfoViewAktiv->RefreshData();
}

void TJOVInfo::UpdateKeywordView()
{
    if (FInfoViewAktiv)
        FInfoViewAktiv->UpdateKeywordView();
}

void TJOVInfo::EditDataSave()
{
    if (FInfoViewAktiv)
        FInfoViewAktiv->EditDataSave();
}

void TJOVInfo::EditDataCancel()
{
    if (FInfoViewAktiv)
        FInfoViewAktiv->EditDataCancel();
}

bool TJOVInfo::DataSaved() const
{
    return !FInfoViewAktiv || FInfoViewAktiv->DataSaved();
}

void TJOVInfo::SetOnKeywordConfigClick(TNotifyEvent Value)
{
    FInfoView1->SetOnKeywordConfigClick(Value);
    FInfoView2->SetOnKeywordConfigClick(std::move(Value));
}

void TJOVInfo::SetOnTaskDoneDBSaveImageRating(TNotifyEvent Value)
{
    FInfoView1->SetOnTaskDoneDBSaveImageRating(Value);
    FInfoView2->SetOnTaskDoneDBSaveImageRating(std::move(Value));
}

void TJOVInfo::SetOnTaskDoneDBSaveIPTC(TNotifyEvent Value)
{
    FInfoView1->SetOnTaskDoneDBSaveIPTC(Value);
    FInfoView2->SetOnTaskDoneDBSaveIPTC(std::move(Value));
}

void TJOVInfo::CheckFinishedTasks()
{
    FInfoView1->CheckFinishedTasks();
    FInfoView2->CheckFinishedTasks();
}

void TJOVInfo::SetOptionen(TJOVOptionen *Value)
{
    FOptionen = Value;
    FInfoView1->SetOptionen(Value);
    FInfoView2->SetOptionen(Value);
    if (!FOptPersistence || !LoadLayoutFile())
        BuildDefaultViews();
}

QString TJOVInfo::LayoutFileName() const
{
    if (!FOptionen)
        return QString();
    return FOptionen->AppDataFolder() + FOptXMLFileName;
}

bool TJOVInfo::LoadLayoutFile()
{
    const QString path = LayoutFileName();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    const bool ok = ImportInfoViewXML(bytes, *FInfoViewListData);
    ViewsFromData();
    if (!ok) {
        // Keep what could not be read: the next write replaces the file.
        const QString backup = path + QStringLiteral(".damaged");
        QFile::remove(backup);
        QFile::copy(path, backup);
    }
    return ok;
}

void TJOVInfo::ViewsFromData()
{
    // Buttons of the views read: first drop those of earlier views.
    for (auto *b : FInfoViewList->ViewButtons())
        if (b != FInfoViewList->ViewButtons().front())
            FInfoViewList->DeleteView(b->Caption());
    FInfoViewList->ChangeDefaultViewCaption(FInfoViewListData->DefaultView()->Name);
    for (int i = 0; i < FInfoViewListData->ViewCount(); ++i)
        FInfoViewList->AddView(FInfoViewListData->GetView(i));
    FInfoView2->SetVisible(false);
    FInfoView1->SetVisible(true);
    FInfoViewAktiv = FInfoView1;
    FInfoView1->SetDataItem(FInfoViewListData->DefaultView());
    FInfoViewList->SetActivView(FInfoViewListData->DefaultView()->Name);
    Resize();
    FInfoView1->LoadViewFromDataItem();
}

bool TJOVInfo::SaveLayoutFile()
{
    bool result = false;
    TraceGuard(kModul, QStringLiteral("TJOVInfo.SaveLayoutFile"), [&] {
        const QString path = LayoutFileName();
        if (path.isEmpty())
            return;
        if (FInfoViewAktiv)
            FInfoViewAktiv->SaveViewToDataItem();
        bool ok = false;
        const QByteArray bytes = GenerateInfoViewXML(*FInfoViewListData, &ok);
        if (QFileInfo::exists(path)) {
            const QFileInfo fi(path);
            const QString backup =
                fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".$$$");
            QFile::remove(backup);
            QFile::copy(path, backup);
        }
        // A new file that replaces the old one only when it is complete.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(bytes);
        result = file.commit() && ok;
    });
    return result;
}

void TJOVInfo::ApplyDefaultLayout()
{
    auto *item = FInfoViewListData->DefaultView();
    if (FLanguage) {
        item->Name = Text(FLanguage, 402);
        FInfoViewList->ChangeDefaultViewCaption(item->Name);
    }
    auto set = [&](TJOVInfoPanelKind k, int l, int t, int r, int b) {
        auto &p = item->Panel(k);
        p.Visible = true;
        p.Left = l;
        p.Top = t;
        p.Right = r;
        p.Bottom = b;
    };
    set(pkGPS, 0, 0, 45000, 15000);
    set(pkExifKamera, 45000, 0, 100000, 30000);
    set(pkImageRating, 0, 15000, 45000, 87500);
    set(pkImage, 45000, 30000, 100000, 87500);
    set(pkNavigation, 0, 87500, 100000, 100000);
    item->Panel(pkGPS).NeighboursRight = QStringLiteral("EXIFKAMERA");
    item->Panel(pkGPS).NeighboursBottom = QStringLiteral("IMAGERATING");
    item->Panel(pkExifKamera).NeighboursLeft = QStringLiteral("GPS|IMAGERATING");
    item->Panel(pkExifKamera).NeighboursBottom = QStringLiteral("IMAGE");
    item->Panel(pkImageRating).NeighboursTop = QStringLiteral("GPS");
    item->Panel(pkImageRating).NeighboursRight = QStringLiteral("EXIFKAMERA|IMAGE");
    item->Panel(pkImageRating).NeighboursBottom = QStringLiteral("NAVIGATION");
    item->Panel(pkImage).NeighboursLeft = QStringLiteral("IMAGERATING");
    item->Panel(pkImage).NeighboursTop = QStringLiteral("EXIFKAMERA");
    item->Panel(pkImage).NeighboursBottom = QStringLiteral("NAVIGATION");
    item->Panel(pkNavigation).NeighboursTop = QStringLiteral("IMAGERATING|IMAGE");
    for (auto k : {pkKeywords, pkCalcParams, pkIPTC})
        item->Panel(k).Init();
}

void TJOVInfo::BuildDefaultViews()
{
    TraceGuard(kModul, QStringLiteral("TJOVInfo.BuildDefaultViews"), [&] {
        ApplyDefaultLayout();
        FInfoViewAktiv = FInfoView1;
        if (FLanguage) {
            const QString name = Text(FLanguage, 403);
            if (!FInfoViewListData->FindView(name) ||
                FInfoViewListData->FindView(name)->Typ == vtDefault) {
                FInfoViewList->AddView(FInfoViewListData->AddView(name));
            }
        }
        FInfoView2->SetVisible(false);
        FInfoView1->SetVisible(true);
        FInfoView1->SetDataItem(FInfoViewListData->DefaultView());
        FInfoViewList->SetActivView(FInfoViewListData->DefaultView()->Name);
        Resize();
        FInfoView1->LoadViewFromDataItem();
    });
}

void TJOVInfo::ShowItem(const QString &AName, bool ASaveShown)
{
    TJOVInfoView *V = FInfoViewAktiv;
    TJOVInfoView *W = V == FInfoView1 ? FInfoView2 : FInfoView1;
    if (!V || !W)
        return;
    W->SetBounds(0, 37, Width(), std::max(0, Height() - 37));
    if (ASaveShown)
        V->SaveViewToDataItem();
    W->SetDataItem(FInfoViewListData->FindView(AName));
    W->LoadViewFromDataItem();
    W->UpdateData();
    W->SetVisible(true);
    V->SetVisible(false);
    FInfoViewAktiv = W;
}

void TJOVInfo::DoOnChangeView(TObject *, const QString &AName)
{
    ShowItem(AName, true);
}

void TJOVInfo::DoOnInfoViewListAddView(TObject *, const QString &AName)
{
    FInfoViewList->AddView(FInfoViewListData->AddView(AName));
    FInfoViewList->SetActivView(AName);
    ShowItem(AName, true);
}

void TJOVInfo::DoOnViewListPopup(TObject *ASender, const QString &AName)
{
    auto *menu = dynamic_cast<TPopupMenu *>(ASender);
    if (!menu)
        return;
    const bool shown =
        FInfoViewAktiv && FInfoViewAktiv->DataItem() && FInfoViewAktiv->DataItem()->Name == AName;
    const bool isDefault = FInfoViewListData->DefaultView()->Name == AName;
    for (int i = 0; i < menu->Items()->Count(); ++i) {
        auto *item = menu->Items()->Items(i);
        if (item->objectName() == QLatin1String("ItemTakeBack"))
            item->SetEnabled(shown);
        else if (item->objectName() == QLatin1String("ItemRenameView") ||
                 item->objectName() == QLatin1String("ItemDeleteView"))
            item->SetEnabled(!isDefault);
    }
}

void TJOVInfo::DoOnViewListRenameView(TObject *, const QString &AOld, const QString &ANew)
{
    if (AOld == ANew)
        return;
    // A name in use by another view is refused here too, whoever asks.
    if (FInfoViewListData->FindView(ANew) || !FInfoViewList->NameFree(ANew))
        return;
    if (auto *item = FInfoViewListData->FindView(AOld)) {
        item->Name = ANew;
        FInfoViewList->RenameView(AOld, ANew);
    }
}

void TJOVInfo::DoOnViewListResetView(TObject *)
{
    if (!FInfoViewAktiv || !FInfoViewAktiv->DataItem())
        return;
    auto *item = FInfoViewAktiv->DataItem();
    if (item->Typ == vtNormal) {
        for (int k = 0; k < pkCount; ++k)
            if (k != pkFeatures)
                item->Params[std::size_t(k)].Init();
    } else {
        ApplyDefaultLayout();
    }
    ShowItem(item->Name, false);
}

void TJOVInfo::DoOnViewListDeleteView(TObject *, const QString &AName)
{
    if (!FLanguage)
        return;
    if (!TDialogs::Confirm(Format(ErrorText(FLanguage, 34), {AName})))
        return;
    if (FInfoViewAktiv && FInfoViewAktiv->DataItem() && FInfoViewAktiv->DataItem()->Name == AName) {
        ShowItem(FInfoViewListData->DefaultView()->Name, true);
        FInfoViewList->SetActivView(FInfoViewListData->DefaultView()->Name);
    }
    if (FInfoViewListData->DeleteView(AName))
        FInfoViewList->DeleteView(AName);
}
