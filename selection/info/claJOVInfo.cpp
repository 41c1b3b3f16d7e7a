/*
 * Builds the information area out of panels and lets the user switch between several saved
 * arrangements of them. A table of panel kinds, together with optional registered factories,
 * supplies the panels; a TJOVInfoView holds one panel per kind and converts between pixel
 * positions and the size-independent edges kept in a data item. TJOVInfo owns the list of data
 * items and two such views: it fills the hidden one with the wanted arrangement, then swaps it
 * with the shown one. SetOptionen reads the arrangements from a file or builds default ones, so
 * SetLanguage has to come before it; the destructor writes them back.
 */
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
#include "uFileWrite.h"
#include "uFolderTrust.h"
#include "uFormat.h"
#include "uJOVInfoTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char *const kModul = "Mureth.bpl";

// These two go to the language's Text: the first names the default view, the second the additional
// view that BuildDefaultViews creates.
constexpr int kTextDefaultView = 402;
constexpr int kTextOwnView = 403;
// Goes to ErrorText, unlike the two numbers above, and is formatted with the name of the view to
// delete.
constexpr int kErrAskDeleteView = 34;

std::map<TJOVInfoPanelKind, TJOVInfoPanelFactory> &Factories()
{
    // A local static is constructed on first use, so Register also works when it is called from
    // the initialiser of a static object elsewhere, before main starts.
    static std::map<TJOVInfoPanelKind, TJOVInfoPanelFactory> factories;
    return factories;
}

// One row per panel kind: the name used in stored neighbour lists, the optimal size and the number
// of the caption text.
struct SlotInfo
{
    const char *Ident;
    int OptWidth, OptHeight, Caption;
};

// Indexed directly by TJOVInfoPanelKind with no range check, so the rows must stand in the order
// of the enum. A new kind inserted in the middle of the enum needs its row at the same place, or
// later kinds take over the wrong name, size and caption. The names also appear literally in
// ApplyDefaultLayout.
const SlotInfo kSlots[pkCount] = {
    {"NAVIGATION", 250, 100, kTextPanelNavigation},
    {"IMAGE", -1, -1, kTextPanelImage},
    {"IMAGERATING", 500, 300, kTextPanelRating},
    {"EXIFKAMERA", 400, 250, kTextPanelCameraData},
    {"GPS", 400, 110, kTextPanelGpsPosition},
    {"IPTC", 200, 250, kTextPanelDescription},
    {"CALCPARAMS", 400, 110, kTextPanelImageAnalysis},
    {"KEYWORDS", 200, 250, kTextPanelKeywords},
    {"", -1, -1, kTextPanelFeatures},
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

// Registering a kind again replaces its earlier factory. Panels that already exist stay as they
// are, since factories are asked only while a TJOVInfoView is being constructed.
void TJOVInfoPanelKinds::Register(TJOVInfoPanelKind AKind, TJOVInfoPanelFactory AFactory)
{
    Factories()[AKind] = std::move(AFactory);
}

// A registered factory takes precedence over the built-in class. An empty factory, or one that
// returns null, falls through to the switch, so the caller gets a panel in either case. Because a
// factory may deliver a different class, the methods of TJOVInfoView check the type with
// dynamic_cast before they use anything specific to a built-in panel.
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

// The fallback for a kind that has no class of its own: it takes name and size from the table and
// keeps the kind so that SetLanguage can look up the caption.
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
    SetCaptionText(JOVText(Value, TJOVInfoPanelKinds::CaptionIndex(FKind)));
}

// ---------------------------------------------------------------------------------------------
TJOVInfoView::TJOVInfoView(QWidget *AOwner, TJOVInfoImages *AImages)
    : TJOVShapePanel(AOwner), FInfoImages(AImages)
{
    // List and root must exist before the loop, because both are handed to each panel as it is
    // created. The panels are created in enum order, which makes the kind the index into FPanels.
    SetColor(TJOVInfoViewPanelRoot::kColor);
    FPanelList = new TJOVInfoViewPanelList(this);
    FPanelRoot = new TJOVInfoViewPanelRoot(this);
    for (int k = 0; k < pkCount; ++k) {
        auto *p =
            TJOVInfoPanelKinds::Create(TJOVInfoPanelKind(k), FPanelRoot, FPanelList, FInfoImages);
        FPanels[std::size_t(k)] = p;
        // Pressing the mouse on a caption first shows the drop areas of the other visible panels
        // and then starts the drag; OnEndDrag below calls the same method again with false.
        p->OnCaptionMouseDown = [this](TObject *Sender, TMouseButton, TShiftState, int, int) {
            auto *panel = dynamic_cast<TJOVInfoViewPanelVirtual *>(Sender);
            UpdateDragDropAreas(Sender, true);
            TJOVInfoDragTracker::Instance().BeginDrag(panel);
        };
        p->OnCaptionMouseUp = [](TObject *, TMouseButton, TShiftState, int, int) {};
        // Only marks the arrangement as changed. The positions are written to the data item later,
        // by Resize or when TJOVInfo switches views or saves the file.
        p->OnChanged = [this](TObject *) { FChanged = true; };
        p->OnEndDrag = [this](TObject *Sender) { UpdateDragDropAreas(Sender, false); };
        // Called after the handlers are set, so that events raised by Init already find them.
        p->Init();
    }
    // The handler looks up OnRequestTreeUpdate at the time of the call, so the owner may assign it
    // after construction, as TJOVInfo does.
    if (auto *k = dynamic_cast<TJOVInfoViewPanelKeywords *>(FPanels[pkKeywords]))
        k->OnRequestTreeUpdate = [this](TObject *Sender) {
            if (OnRequestTreeUpdate)
                OnRequestTreeUpdate(Sender);
        };
    // Changes reported while the panels were being set up are not the user's and must not lead to
    // a save.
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
    // The analysis panel receives the options before the others; the loop then skips it so that it
    // is not set twice.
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
    // Only the rating, IPTC and keyword panels are given the worker.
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
    // The built-in keyword panel has its own update method; a panel of another class from a
    // registered factory is updated through the general interface.
    if (auto *k = dynamic_cast<TJOVInfoViewPanelKeywords *>(FPanels[pkKeywords]))
        k->UpdateKeywordView();
    else
        FPanels[pkKeywords]->UpdateData();
}

void TJOVInfoView::EditDataSave()
{
    // Saves only when there are unsaved edits, so calling this without a change starts no save.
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
    // A panel that is not of the built-in class counts as saved; otherwise it would report open
    // edits for ever, as EditDataSave cannot reach it either.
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
    // These four distinguish a refresh from a full update, while the three below get a plain
    // UpdateData. The navigation and IPTC panels are in neither list and are left as they are.
    for (auto k : {pkCalcParams, pkImage, pkExifKamera, pkImageRating})
        FPanels[k]->RefreshData();
    for (auto k : {pkGPS, pkKeywords, pkFeatures})
        FPanels[k]->UpdateData();
}

void TJOVInfoView::Resize()
{
    TJOVShapePanel::Resize();
    // A resize can arrive while the constructor is still running, before there is a root to lay
    // out.
    if (!FPanelRoot)
        return;
    // Must run before the root gets its new bounds, because positions are stored relative to the
    // root's current width and height. A panel reaching from 0 to 200 in a root 400 wide takes up
    // half of it; measured after widening the root to 800, it would be stored as a quarter.
    // Without the save, the load below would undo the user's last drag.
    if (FChanged)
        SaveViewToDataItem();
    // The list takes the top 36 pixels and the root starts at 40. At a height of 300 the root gets
    // 260; at 30 the difference is negative and is held at 0.
    FPanelList->SetBounds(0, 0, Width(), 36);
    FPanelRoot->SetBounds(0, 40, Width(), std::max(0, Height() - 40));
    if (FDataItem)
        LoadViewFromDataItem();
}

// Writes the panels' positions, visibility and neighbours to the data item. With no item, or while
// the root has no area, nothing is written: there is no size to relate the positions to, and the
// stored arrangement stays intact.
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
        // The right and bottom edges are stored rather than width and height. Two panels that
        // touch then share one stored value, which becomes the same pixel in both when loaded, so
        // rounding opens no gap between them.
        prm.Right = Item::ConvertValueToTwips(p->Left() + p->Width(), w);
        prm.Bottom = Item::ConvertValueToTwips(p->Top() + p->Height(), h);
        prm.NeighboursLeft = p->NeighbourLeft().GetNeighboursAsString();
        prm.NeighboursTop = p->NeighbourTop().GetNeighboursAsString();
        prm.NeighboursRight = p->NeighbourRight().GetNeighboursAsString();
        prm.NeighboursBottom = p->NeighbourBottom().GetNeighboursAsString();
    }
    FChanged = false;
}

// The counterpart of SaveViewToDataItem, with the same conditions: without an item or an area the
// panels stay where they are.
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
        // The width is the difference of two converted edges. A panel ending at 45000 and its
        // neighbour starting at 45000 meet at the same pixel for any root width.
        p->SetBounds(l, t, Item::ConvertValueToPixel(prm.Right, w) - l,
                     Item::ConvertValueToPixel(prm.Bottom, h) - t);
    }
    // The stored lists may be out of date (an older file, a rearranged default view): the lists
    // follow the rectangles just placed.
    FPanelRoot->ReAlignPanelNeighbourhood();
    // The panels now match the item, so changes reported while they were being placed must not
    // count as edits.
    FChanged = false;
}

// The dragged panel is left out, since it cannot be dropped on itself, and hidden panels offer no
// target.
void TJOVInfoView::UpdateDragDropAreas(TObject *ASender, bool ACenter)
{
    for (auto *p : FPanels)
        if (p != ASender && p->Visible())
            p->ShowDragDropAreas(ACenter);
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
    // Only the shown view has a data item; the second stays without one until ShowItem needs it.
    FInfoView1->SetDataItem(FInfoViewListData->DefaultView());
    FInfoView2 = new TJOVInfoView(this, FInfoImages.get());
    for (auto *view : {FInfoView1, FInfoView2})
        view->OnRequestTreeUpdate = [this](TObject *Sender) {
            if (OnRequestTreeUpdate)
                OnRequestTreeUpdate(Sender);
        };
    FInfoView2->SetVisible(false);
    FInfoViewAktiv = FInfoView1;
    // The SetBounds at the top came before the children existed, so their first layout is made
    // here.
    Resize();
}

TJOVInfo::~TJOVInfo()
{
    // Has to happen in the destructor's body, while the panels and the data list that the save
    // reads still exist.
    if (FOptPersistence)
        SaveLayoutFile();
}

void TJOVInfo::Resize()
{
    TJOVShapePanel::Resize();
    if (!FInfoViewList || !FInfoViewAktiv)
        return;
    FInfoViewList->SetBounds(0, 0, Width(), 35);
    // Only the active view follows the size; ShowItem brings the hidden one up to date before
    // showing it.
    FInfoViewAktiv->SetBounds(0, 37, Width(), std::max(0, Height() - 37));
}

void TJOVInfo::SetLanguage(TJOVLanguage *Value)
{
    // Kept for later use: the default view names and the question before a deletion come from it.
    // Existing view names are not translated anew.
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

// Applies a setting to the navigation panels of both views, because either can be the shown one
// after the next switch. A panel of another class is skipped.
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
    // Copied, not moved: the lambda runs once per view, and a move would leave the second view
    // with an empty handler.
    ForImage([&](auto *p) { p->Image()->OnBeforeLoadOriginalImage = Value; });
}

void TJOVInfo::UpdateData()
{
    // Only the shown view is updated; the hidden one catches up in ShowItem.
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
    // The first view gets a copy and the second the original; in the opposite order the first
    // would be left with an emptied handler.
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
    // Both views are polled, since a save started in one may finish only after the user has
    // switched to the other.
    FInfoView1->CheckFinishedTasks();
    FInfoView2->CheckFinishedTasks();
}

// Stores the options first because the file name depends on them. The default views are built when
// persistence is off, when there is no usable file and also when the file could be read only in
// part.
void TJOVInfo::SetOptionen(TJOVOptionen *Value)
{
    FOptionen = Value;
    FInfoView1->SetOptionen(Value);
    FInfoView2->SetOptionen(Value);
    if (!FOptPersistence || !LoadLayoutFile())
        BuildDefaultViews();
}

// Empty while no options are set, which both load and save take as nothing to do. No separator is
// inserted, so one of the two parts must supply it.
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
    // Read only where it would be written (behind links no other account can aim, a file no
    // other account may change; the start tells the user otherwise), and never waits on what
    // stands there (a named pipe in the file's place).
    QString real;
    if (!OwnFileWhyNot(path, &real).isEmpty())
        return false;
    // Opens the resolved path, not the original one; O_NOFOLLOW makes the open fail if the last
    // part of that path is a link.
    const int fd = OpenRegularFile(real, O_RDONLY | O_NOFOLLOW);
    QFile file;
    if (fd < 0)
        return false;
    // Once open succeeds, AutoCloseHandle leaves closing to QFile; on failure the descriptor is
    // closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const bool ok = ImportInfoViewXML(bytes, *FInfoViewListData);
    // Runs even after a failed import, so that buttons and views match whatever the data list now
    // holds. The false result then makes SetOptionen build the defaults over it.
    ViewsFromData();
    if (!ok) {
        // Keep what could not be read: the next write replaces the file.
        const QString backup = path + QStringLiteral(".damaged");
        // QFile::copy does not overwrite an existing file, so an older backup has to go first.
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
    FInfoView2->SetDataItem(nullptr);
    FInfoView1->SetVisible(true);
    FInfoViewAktiv = FInfoView1;
    FInfoView1->SetDataItem(FInfoViewListData->DefaultView());
    FInfoViewList->SetActivView(FInfoViewListData->DefaultView()->Name);
    // The bounds come before the load, which converts the stored edges with the root's current
    // size.
    Resize();
    FInfoView1->LoadViewFromDataItem();
}

bool TJOVInfo::SaveLayoutFile()
{
    // The return statements inside the lambda leave only the lambda, so the outcome is passed out
    // through this variable and stays false on an early exit.
    bool result = false;
    TraceGuard(kModul, QStringLiteral("TJOVInfo.SaveLayoutFile"), [&] {
        const QString path = LayoutFileName();
        if (path.isEmpty())
            return;
        // Brings the arrangement on the screen into the data list before the text is generated
        // from it.
        if (FInfoViewAktiv)
            FInfoViewAktiv->SaveViewToDataItem();
        bool ok = false;
        const QByteArray bytes = GenerateInfoViewXML(*FInfoViewListData, &ok);
        if (QFileInfo::exists(path)) {
            const QFileInfo fi(path);
            // completeBaseName drops only the last extension: a file "views.xml" is backed up as
            // "views.$$$" in the same folder.
            const QString backup =
                fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".$$$");
            QFile::remove(backup);
            QFile::copy(path, backup);
        }
        // A new file that replaces the old one only when it is whole on the disk; a failure
        // keeps the old one and is told once.
        const TFileWriteResult written = WriteFileWhole(path, bytes);
        if (!written.Ok) {
            NoteFileNotSaved(path, QStringLiteral("Die Anordnung der Informationsanzeige"),
                             written);
            return;
        }
        result = ok;
    });
    return result;
}

// Writes the standard arrangement into the default view's item, not to the screen; the caller has
// to load it afterwards. Without a language the view keeps its name.
void TJOVInfo::ApplyDefaultLayout()
{
    auto *item = FInfoViewListData->DefaultView();
    if (FLanguage) {
        item->Name = FLanguage->Text(kTextDefaultView);
        FInfoViewList->ChangeDefaultViewCaption(item->Name);
    }
    // Edges are stored values with 100000 as the full width or height. GPS fills 0 to 45000 across
    // and 0 to 15000 down, the rating starts below it at 15000, and both meet camera data and
    // image at 45000. Navigation is the full-width strip from 87500 down. Moving one edge means
    // moving that of the adjoining panels too.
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
    // Neighbours are given by the names from kSlots, separated by a bar, and must agree in both
    // directions: GPS names IMAGERATING below it, and the rating names GPS above it.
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
            const QString name = FLanguage->Text(kTextOwnView);
            // Adds the additional view only if no view other than the default has that name, so
            // setting the options a second time does not create it twice.
            if (!FInfoViewListData->FindView(name) ||
                FInfoViewListData->FindView(name)->Typ == vtDefault) {
                FInfoViewList->AddView(FInfoViewListData->AddView(name));
            }
        }
        FInfoView2->SetVisible(false);
        FInfoView2->SetDataItem(nullptr);
        FInfoView1->SetVisible(true);
        FInfoView1->SetDataItem(FInfoViewListData->DefaultView());
        FInfoViewList->SetActivView(FInfoViewListData->DefaultView()->Name);
        Resize();
        FInfoView1->LoadViewFromDataItem();
    });
}

// Prepares the arrangement in the hidden view and then swaps the two, so the panels are not
// rearranged before the user's eyes. Buttons are not touched; callers select the active one
// themselves where needed.
void TJOVInfo::ShowItem(const QString &AName, bool ASaveShown)
{
    TJOVInfoView *V = FInfoViewAktiv;
    TJOVInfoView *W = V == FInfoView1 ? FInfoView2 : FInfoView1;
    if (!V || !W)
        return;
    // The hidden view may still have the size from its last appearance, and loading would place
    // the panels by that.
    W->SetBounds(0, 37, Width(), std::max(0, Height() - 37));
    // Saved before the other view loads, as both may use the same item. After a reset the caller
    // passes false; otherwise the old positions on the screen would overwrite the values just
    // reset.
    if (ASaveShown)
        V->SaveViewToDataItem();
    W->SetDataItem(FInfoViewListData->FindView(AName));
    W->LoadViewFromDataItem();
    // The hidden view missed the updates since it was last shown.
    W->UpdateData();
    W->SetVisible(true);
    V->SetVisible(false);
    // The hidden control keeps no item: a view deleted meanwhile frees its item, and the control's
    // next layout must not read it.
    V->SetDataItem(nullptr);
    FInfoViewAktiv = W;
}

void TJOVInfo::DoOnChangeView(TObject *, const QString &AName)
{
    ShowItem(AName, true);
}

void TJOVInfo::DoOnInfoViewListAddView(TObject *, const QString &AName)
{
    // The item must be in the data list before ShowItem looks it up by name.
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
        // Resetting acts on the shown view whatever the name, so the entry is available only when
        // the menu belongs to that view. The default view can be neither renamed nor deleted.
        // Entries are recognised by object name, which must match the menu.
        if (item->objectName() == QLatin1String("ItemTakeBack"))
            item->SetEnabled(shown);
        else if (item->objectName() == QLatin1String("ItemRenameView") ||
                 item->objectName() == QLatin1String("ItemDeleteView"))
            item->SetEnabled(!isDefault);
    }
}

void TJOVInfo::DoOnViewListRenameView(TObject *, const QString &AOld, const QString &ANew)
{
    // Comes before the check for a name in use, which would otherwise find the view itself.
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
    // An ordinary view has its panel settings initialised, except those of the features panel; the
    // default view gets the standard arrangement back.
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
    // Without a language the question cannot be asked, and nothing is deleted unasked.
    if (!FLanguage)
        return;
    if (!TDialogs::Confirm(Format(FLanguage->ErrorText(kErrAskDeleteView), {AName})))
        return;
    // A shown view is first replaced by the default one, so that neither control still points to
    // the item when it is deleted.
    if (FInfoViewAktiv && FInfoViewAktiv->DataItem() && FInfoViewAktiv->DataItem()->Name == AName) {
        ShowItem(FInfoViewListData->DefaultView()->Name, true);
        FInfoViewList->SetActivView(FInfoViewListData->DefaultView()->Name);
    }
    // The button goes only if the data list really deleted the view, which keeps both lists in
    // step.
    if (FInfoViewListData->DeleteView(AName))
        FInfoViewList->DeleteView(AName);
}
