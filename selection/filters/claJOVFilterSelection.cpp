/*
 * Builds the user interface for a filter out of three nested controls: a selection holds panels, a
 * panel holds rows, and a row pairs a parameter editor with a filter item. SetFilter and SetMode
 * both lead to Rebuild, which makes the panels anew and hands them the stored language and query.
 * Items live in the shared filter, and rows keep plain pointers to them. Ticks travel upwards
 * through OnFilterChange; height changes travel upwards through OnHeightChange, so that the level
 * above can restack its children. Heights are therefore decided from the inside out, widths from
 * the outside in.
 */
#include "claJOVFilterSelection.h"

#include "claJOVFilterSelectionImages.h"

#include "cJOVDLFilter.h"
#include "cJOVDLFilterItemCalcAverageLightness.h"
#include "cJOVDLFilterItemCalcRatingAuto.h"
#include "cJOVDLFilterItemMetaFocalLength.h"
#include "cJOVDLFilterItemMetaISOSpeed.h"
#include "cJOVDLFilterItemMetaImageSize.h"
#include "cJOVDLFilterItemMetaKamera.h"
#include "cJOVDLFilterItemMetaShootingDate.h"
#include "cJOVDLFilterItemUserImageTitel.h"
#include "cJOVDLFilterItemUserKeywords.h"
#include "cJOVDLFilterItemUserOwner.h"
#include "cJOVDLFilterItemUserRatingMan.h"
#include "claButtons.h"
#include "claJOVFilterSelectionParams.h"
#include "claJOVLanguage.h"
#include "claJOVScrollbar.h"
#include "claStdCtrls.h"
#include "claStringList.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

constexpr TColor kHeaderColor = 11253181;
// The header's caption until a language brings the kind's own.
const QString kCaptionWithoutLanguage = QStringLiteral("Testpanel");

// Positions in the language texts, read through JOVText.
constexpr int kTextDisableAll = 455;
constexpr int kTextDeleteAll = 456;
constexpr int kTextDeleteRow = 457;
constexpr int kTextAddRow = 458;
constexpr int kTextImageSize = 459;
constexpr int kTextShootingDate = 461;
constexpr int kTextKamera = 465;
constexpr int kTextISOSpeed = 466;
constexpr int kTextFocalLength = 468;
constexpr int kTextOwner = 472;
constexpr int kTextImageTitel = 473;
constexpr int kTextKeywords = 476;
constexpr int kTextRatingMan = 477;
constexpr int kTextAverageLightness = 480;
constexpr int kTextRatingAuto = 481;

// Makes the editor for a kind, or null for a kind without one. MakeItem has to cover the same
// kinds, because the row's constructor passes the item straight to the editor it got from here.
std::unique_ptr<TJOVFilterSelectionParams> MakeEditor(TJOVFilterSelectionTyp ATyp)
{
    switch (ATyp) {
    case fstMetaImageSize:
        return std::make_unique<TJOVFilterSelectionParamsImageSize>();
    case fstMetaShootingDate:
        return std::make_unique<TJOVFilterSelectionParamsShootingDate>();
    case fstMetaFocalLength:
        return std::make_unique<TJOVFilterSelectionParamsFocalLength>();
    case fstMetaISOSpeed:
        return std::make_unique<TJOVFilterSelectionParamsISOSpeed>();
    case fstMetaKamera:
        return std::make_unique<TJOVFilterSelectionParamsKamera>();
    case fstUserOwner:
        return std::make_unique<TJOVFilterSelectionParamsOwner>();
    case fstUserImageTitel:
        return std::make_unique<TJOVFilterSelectionParamsImageTitel>();
    case fstUserKeywords:
        return std::make_unique<TJOVFilterSelectionParamsKeywords>();
    case fstUserRatingMan:
        return std::make_unique<TJOVFilterSelectionParamsRatingMan>();
    case fstCalcAverageLightness:
        return std::make_unique<TJOVFilterSelectionParamsAverageLightness>();
    case fstCalcRatingAuto:
        return std::make_unique<TJOVFilterSelectionParamsRatingAuto>();
    // The row copes with null: it then has a tick box and a delete button but neither editor nor
    // filter item.
    default:
        return nullptr;
    }
}

// Counterpart of MakeEditor, with the same cases. The caller hands the result over to the filter.
std::unique_ptr<TJOVDLFilterItem> MakeItem(TJOVFilterSelectionTyp ATyp)
{
    switch (ATyp) {
    case fstMetaImageSize:
        return std::make_unique<TJOVDLFilterItemMetaImageSize>();
    case fstMetaShootingDate:
        return std::make_unique<TJOVDLFilterItemMetaShootingDate>();
    case fstMetaFocalLength:
        return std::make_unique<TJOVDLFilterItemMetaFocalLength>();
    case fstMetaISOSpeed:
        return std::make_unique<TJOVDLFilterItemMetaISOSpeed>();
    case fstMetaKamera:
        return std::make_unique<TJOVDLFilterItemMetaKamera>();
    case fstUserOwner:
        return std::make_unique<TJOVDLFilterItemUserOwner>();
    case fstUserImageTitel:
        return std::make_unique<TJOVDLFilterItemUserImageTitel>();
    case fstUserKeywords:
        return std::make_unique<TJOVDLFilterItemUserKeywords>();
    case fstUserRatingMan:
        return std::make_unique<TJOVDLFilterItemUserRatingMan>();
    case fstCalcAverageLightness:
        return std::make_unique<TJOVDLFilterItemCalcAverageLightness>();
    case fstCalcRatingAuto:
        return std::make_unique<TJOVDLFilterItemCalcRatingAuto>();
    default:
        return nullptr;
    }
}

} // namespace

std::vector<TJOVFilterSelectionTyp> JOVFilterSelectionKinds(TJOVFilterSelectionMode AMode)
{
    switch (AMode) {
    case fsmMetaData:
        return {fstMetaImageSize, fstMetaShootingDate, fstMetaFocalLength, fstMetaISOSpeed,
                fstMetaKamera};
    case fsmUserData:
        return {fstUserOwner, fstUserImageTitel, fstUserKeywords, fstUserRatingMan};
    case fsmCalcData:
        return {fstCalcAverageLightness, fstCalcRatingAuto};
    // fsmNone, the selection's initial mode, ends up here, so no panel is built until a family has
    // been chosen.
    default:
        return {};
    }
}

int JOVFilterSelectionCaptionIndex(TJOVFilterSelectionTyp ATyp)
{
    // Indexed by the numeric value of the kind, so the entries have to stand in the order of the
    // enumeration and ATyp has to lie within 0 to 11. The text numbers themselves do not ascend:
    // index 3 gives 468, index 4 gives 466. A new kind needs its entry at the matching place.
    static const int captions[] = {-1,
                                   kTextImageSize,
                                   kTextShootingDate,
                                   kTextFocalLength,
                                   kTextISOSpeed,
                                   kTextKamera,
                                   kTextOwner,
                                   kTextImageTitel,
                                   kTextKeywords,
                                   kTextRatingMan,
                                   kTextAverageLightness,
                                   kTextRatingAuto};
    return captions[int(ATyp)];
}

// ---------------------------------------------------------------- a row

TJOVFilterSelectionPanelItem::TJOVFilterSelectionPanelItem(QWidget *AOwner, TJOVDLFilter *AFilter,
                                                           TJOVFilterSelectionTyp ATyp)
    : TJOVShapePanel(AOwner), FTyp(ATyp), FFilter(AFilter)
{
    FCheckbox = new TCheckBox(this);
    FCheckbox->SetBounds(0, 0, 17, 17);
    // Runs for clicks by the user and for changes made through SetAktiv alike, so both reach the
    // filter item the same way.
    FCheckbox->OnClick = [this](TObject *) { CheckboxClick(); };
    FBtnDelete = new TSpeedButton(this);
    FBtnDelete->SetBounds(0, 0, 25, 25);
    FBtnDelete->SetCaption(QStringLiteral("x"));
    FBtnDelete->SetFlat(true);
    FBtnDelete->SetShowHint(true);
    // The row does not delete itself; it reports the wish and leaves the decision to the panel,
    // which may reset the row instead.
    FBtnDelete->OnClick = [this](TObject *) {
        if (OnDeleteItem)
            OnDeleteItem(this);
    };
    if (auto editor = MakeEditor(ATyp)) {
        // The pointer is released because the editor becomes a child control of the row, which
        // then owns it.
        FParameter = editor.release();
        FParameter->SetParent(this);
        FParameter->OnChange = [this](TObject *) { ParameterChange(); };
        FParameter->OnHeightChange = [this](TObject *) {
            // Resize places the editor 4 pixels below the row's top edge, and the 8 leaves the
            // same margin at the bottom: an editor 40 high makes a row 48 high.
            SetHeight(FParameter->Height() + 8);
            if (OnHeightChange)
                OnHeightChange(this);
        };
        if (FFilter) {
            std::unique_ptr<TJOVDLFilterItem> item = MakeItem(ATyp);
            // The item takes over the editor's starting values before it is added, so the filter
            // files it under the ident that belongs to those values.
            FParameter->ChangeValues(item.get());
            // Taken before the move, which leaves the unique_ptr empty. From then on the filter
            // owns the item and this pointer is valid as long as the filter keeps it.
            FFilterItem = item.get();
            FFilter->Add(std::move(item));
        }
        // The panel has not hooked its handlers yet, so this first height goes unreported; the
        // panel reads it in Restack.
        SetHeight(FParameter->Height() + 8);
    }
}

TJOVFilterSelectionPanelItem::~TJOVFilterSelectionPanelItem() = default;

void TJOVFilterSelectionPanelItem::SetImages(const TJOVFilterSelectionImages *Value)
{
    // Without pictures the delete button keeps its "x" as a caption.
    if (!Value)
        return;
    FBtnDelete->SetImages(Value->ListDelete());
    FBtnDelete->SetImageIndex(TJOVFilterSelectionImages::kDelete);
    FBtnDelete->SetCaption(QString());
    if (FParameter)
        FParameter->SetImages(Value->ListKeywordFilterViewDelete());
}

void TJOVFilterSelectionPanelItem::Resize()
{
    TJOVShapePanel::Resize();
    // Stops a resize that arrives before the child controls exist. The delete button is made after
    // the tick box, so testing it covers both.
    if (!FBtnDelete)
        return;
    const int boxLeft = 4;
    FCheckbox->SetBounds(boxLeft, (Height() - FCheckbox->Height()) / 2, FCheckbox->Width(),
                         FCheckbox->Height());
    FBtnDelete->SetBounds(Width() - FBtnDelete->Width() - 2, (Height() - FBtnDelete->Height()) / 2,
                          FBtnDelete->Width(), FBtnDelete->Height());
    if (FParameter) {
        // The editor fills the space between box and button. In a row 242 wide the box starts at
        // 4, the editor at 25 with a width of 188, and the button at 215, which leaves a gap of 2
        // pixels. The width is held at 0 for rows too narrow to show an editor.
        const int left = 2 * boxLeft + FCheckbox->Width();
        FParameter->SetBounds(
            left, 4, std::max(0, Width() - 3 * boxLeft - FCheckbox->Width() - FBtnDelete->Width()),
            FParameter->Height());
    }
}

void TJOVFilterSelectionPanelItem::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    FBtnDelete->SetHint(JOVText(Value, kTextDeleteRow));
    if (FParameter)
        FParameter->SetLanguage(Value);
}

void TJOVFilterSelectionPanelItem::SetQuery(TJOVDLQuery *Value)
{
    if (FParameter)
        FParameter->SetQuery(Value);
}

bool TJOVFilterSelectionPanelItem::Aktiv() const
{
    return FCheckbox->Checked();
}

void TJOVFilterSelectionPanelItem::SetAktiv(bool Value)
{
    // Writing the box runs its click handler, as a click by the user does.
    if (FCheckbox->Checked() != Value)
        FCheckbox->SetChecked(Value);
}

void TJOVFilterSelectionPanelItem::CheckboxClick()
{
    // A row made without a filter, or for a kind without an editor, has no item, so its tick has
    // no effect.
    if (!FFilterItem)
        return;
    // The item is updated before the event goes out, so a listener that evaluates the filter
    // already sees the new state.
    FFilterItem->SetChecked(FCheckbox->Checked());
    if (OnFilterChange)
        OnFilterChange(FFilterItem);
}

void TJOVFilterSelectionPanelItem::ParameterChange()
{
    // Every change of a parameter unticks the row, so what the filter found for the old values no
    // longer counts; the user ticks the row again to apply the new values. The item is filed under
    // its new ident.
    SetAktiv(false);
    if (!FFilterItem || !FParameter)
        return;
    // The old ident has to be read before ChangeValues rewrites the item, since it is the key
    // under which the filter still lists it. Reading it afterwards would give the new ident, and
    // the search would miss the entry.
    const QString old = FFilterItem->Ident();
    FParameter->ChangeValues(FFilterItem);
    const int at = FFilter ? FFilter->Find(old) : -1;
    // A negative result from Find means there is no entry to rename.
    if (at >= 0)
        FFilter->UpdateIdent(at, FFilterItem->Ident());
}

void TJOVFilterSelectionPanelItem::ReInit()
{
    // Unticking comes first, so a ticked row is reported as a filter change while its item still
    // has the old values.
    SetAktiv(false);
    if (FParameter)
        FParameter->ReInit();
}

// ---------------------------------------------------------------- a panel

TJOVFilterSelectionPanel::TJOVFilterSelectionPanel(QWidget *AOwner, TJOVDLFilter *AFilter,
                                                   TJOVFilterSelectionTyp ATyp,
                                                   const TJOVFilterSelectionImages *AImages)
    : TJOVShapePanel(AOwner), FFilter(AFilter), FImages(AImages), FTyp(ATyp)
{
    // FHeader is still null here, so Resize returns before it reaches children that do not exist
    // yet. Restack at the end of the constructor does the first real layout.
    SetBounds(0, 0, 250, 100);
    FHeader = new TJOVShapePanel(this);
    FHeader->SetColor(kHeaderColor);
    FHeader->SetBorder(1);
    FCaption = new TLabel(FHeader);
    FCaption->SetCaption(kCaptionWithoutLanguage);
    FCaption->SetAutoSize(true);
    FCaption->SetLeft(4);
    FCaption->SetTop(6);
    FOpenClose = new TSpeedButton(FHeader);
    FOpenClose->SetFlat(true);
    ShowOpenClose();
    FOpenClose->OnClick = [this](TObject *) { SetOpen(!FOpen); };
    FClient = new TJOVShapePanel(this);
    FClient->SetBorder(1);
    // Without a filter the panel has neither rows nor an add button, which is why the other
    // methods test FAddFilterItem before using it.
    if (FFilter) {
        FAddFilterItem = new TSpeedButton(FClient);
        FAddFilterItem->SetBounds(4, 4, 22, 22);
        if (FImages) {
            FAddFilterItem->SetImages(FImages->ListAdd());
            FAddFilterItem->SetImageIndex(TJOVFilterSelectionImages::kAdd);
        } else {
            FAddFilterItem->SetCaption(QStringLiteral("+"));
        }
        FAddFilterItem->SetShowHint(true);
        FAddFilterItem->OnClick = [this](TObject *) { AddRow(); };
        FAddFilterItemCaption = new TLabel(FClient);
        FAddFilterItemCaption->SetCaption(QStringLiteral("..."));
        FAddFilterItemCaption->SetAutoSize(true);
        auto *row = new TJOVFilterSelectionPanelItem(FClient, FFilter, FTyp);
        row->SetImages(FImages);
        FRows.push_back(row);
        HookRow(row);
    }
    // OnHeightChange is not assigned yet, so whoever makes the panel has to place it afterwards,
    // as Rebuild does.
    Restack();
}

// Brings a new row up to the panel's current language and query and connects its events. The
// constructor and AddRow both go through it, so rows added later behave like the first one.
void TJOVFilterSelectionPanel::HookRow(TJOVFilterSelectionPanelItem *ARow)
{
    ARow->SetLanguage(FLanguage);
    ARow->SetQuery(FQuery);
    // The panel's handler is looked up when the event fires, so it may be assigned after the row
    // has been hooked.
    ARow->OnFilterChange = [this](TObject *Sender) {
        if (OnFilterChange)
            OnFilterChange(Sender);
    };
    ARow->OnHeightChange = [this](TObject *) { Restack(); };
    ARow->OnDeleteItem = [this](TObject *Sender) {
        // The row goes only after its button's click has been handled.
        QPointer<TJOVFilterSelectionPanelItem> row(
            static_cast<TJOVFilterSelectionPanelItem *>(Sender));
        // With the panel as context the call is dropped if the panel is destroyed first. The
        // QPointer turns null once the row is gone, so a second click queued for the same row
        // finds nothing to delete.
        QTimer::singleShot(0, this, [this, row] {
            if (row)
                DeleteRow(row.data());
        });
    };
}

// Stacks the rows, derives the open height from them and adopts it if the panel is open. With one
// row 48 high: 4 + 48 for the rows, 30 for the add button with its margins, 26 for the header, so
// 108 in all.
void TJOVFilterSelectionPanel::Restack()
{
    const int w = Width();
    int top = 4;
    for (auto *row : FRows) {
        row->SetBounds(4, top, std::max(0, w - 8), row->Height());
        top += row->Height();
    }
    if (FAddFilterItem)
        top += 4 + FAddFilterItem->Height() + 4;
    // Has to be stored before SetBounds below, because Resize takes a height that differs from
    // FOpenHeight for one set from outside.
    FOpenHeight = kHeaderHeight + top;
    LayoutWidth();
    // A closed panel keeps the header's height and merely remembers the new open height.
    const int h = FOpen ? FOpenHeight : kHeaderHeight;
    // The event goes out on a real change of height, which keeps the parent from laying out again
    // for nothing.
    if (Height() != h) {
        SetBounds(Left(), Top(), w, h);
        if (OnHeightChange)
            OnHeightChange(this);
    }
}

// Shared by Restack and Resize. It leaves the rows' vertical positions as Restack set them and
// raises no height event itself.
void TJOVFilterSelectionPanel::LayoutWidth()
{
    const int w = Width();
    FHeader->SetBounds(0, 0, w, kHeaderHeight);
    FOpenClose->SetBounds(w - 24, 3, 20, 20);
    // The client area overlaps the header by one pixel so that their borders fall on one line. At
    // an open height of 108 it starts at 25 and is 83 high, ending exactly at 108.
    FClient->SetBounds(0, kHeaderHeight - 1, w, std::max(0, FOpenHeight - kHeaderHeight + 1));
    // Finds the bottom edge of the lowest row; the add button goes 4 pixels below it.
    int top = 4;
    for (auto *row : FRows) {
        if (row->Width() != std::max(0, w - 8))
            row->SetWidth(std::max(0, w - 8));
        top = std::max(top, row->Top() + row->Height());
    }
    if (FAddFilterItem) {
        FAddFilterItem->SetBounds(4, top + 4, 22, 22);
        FAddFilterItemCaption->SetLeft(2 * FAddFilterItem->Left() + FAddFilterItem->Width());
        FAddFilterItemCaption->SetTop(
            top + 4 + (FAddFilterItem->Height() - FAddFilterItemCaption->Height()) / 2 - 2);
    }
}

void TJOVFilterSelectionPanel::Resize()
{
    TJOVShapePanel::Resize();
    if (!FHeader)
        return;
    // Any height above the header's, however it is set, is the height the panel opens to; it
    // opens a closed panel.
    if (Height() > kHeaderHeight && (Height() != FOpenHeight || !FOpen)) {
        // SetOpen and Restack do not get here, as they bring FOpen and FOpenHeight up to date
        // before they set the bounds. The height taken over here lasts until the next Restack
        // computes it from the rows again.
        FOpenHeight = Height();
        if (!FOpen) {
            FOpen = true;
            ShowOpenClose();
        }
    }
    LayoutWidth();
}

void TJOVFilterSelectionPanel::SetOpen(bool Value)
{
    if (FOpen == Value)
        return;
    // Set before the bounds change, so that Resize finds the state and the height already in
    // agreement and leaves both alone.
    FOpen = Value;
    ShowOpenClose();
    // FOpenHeight survives closing: a panel 108 high shrinks to 26 and returns to 108.
    SetBounds(Left(), Top(), Width(), Value ? FOpenHeight : kHeaderHeight);
    if (OnHeightChange)
        OnHeightChange(this);
}

void TJOVFilterSelectionPanel::SetLanguage(TJOVLanguage *Value)
{
    // Kept for rows added later, which get it in HookRow.
    FLanguage = Value;
    if (FAddFilterItem)
        FAddFilterItem->SetHint(JOVText(Value, kTextAddRow));
    FCaption->SetCaption(Value ? JOVText(Value, JOVFilterSelectionCaptionIndex(FTyp))
                               : kCaptionWithoutLanguage);
    for (auto *row : FRows)
        row->SetLanguage(Value);
}

void TJOVFilterSelectionPanel::ShowOpenClose()
{
    // Without pictures a small triangle serves as the symbol, pointing up while the panel is open
    // and down while it is closed.
    if (FImages) {
        FOpenClose->SetImages(FImages->ListOpenClose());
        FOpenClose->SetImageIndex(FOpen ? TJOVFilterSelectionImages::kOpen
                                        : TJOVFilterSelectionImages::kClosed);
    } else {
        FOpenClose->SetCaption(FOpen ? QStringLiteral("\u25B4") : QStringLiteral("\u25BE"));
    }
}

void TJOVFilterSelectionPanel::SetQuery(TJOVDLQuery *Value)
{
    FQuery = Value;
    for (auto *row : FRows)
        row->SetQuery(Value);
}

void TJOVFilterSelectionPanel::AddRow()
{
    // A row needs a filter to register its item in.
    if (!FFilter)
        return;
    // The row's constructor adds the new item to the filter, so nothing else has to be registered
    // here.
    auto *row = new TJOVFilterSelectionPanelItem(FClient, FFilter, FTyp);
    row->SetImages(FImages);
    FRows.push_back(row);
    HookRow(row);
    // Makes an open panel grow and reports it; in a closed panel the row shows up at the next
    // opening.
    Restack();
}

// Removes a row together with its filter item. The last remaining row is reset instead, so a panel
// with a filter keeps at least one row. A pointer that is not among the rows is ignored.
void TJOVFilterSelectionPanel::DeleteRow(TJOVFilterSelectionPanelItem *ARow)
{
    auto at = std::find(FRows.begin(), FRows.end(), ARow);
    if (at == FRows.end())
        return;
    if (FRows.size() == 1) {
        ARow->ReInit();
        return;
    }
    // Unticked while the item still exists, because the change event passes the item to the
    // listeners as sender.
    ARow->SetAktiv(false);
    // The filter destroys the item here, which leaves the row with a stale pointer; nothing may
    // use the row's item between this call and the delete below.
    if (FFilter && ARow->FilterItem())
        FFilter->Delete(ARow->FilterItem());
    // Taken out of the list before it is deleted, so that Restack does not walk over a dead row.
    FRows.erase(at);
    delete ARow;
    Restack();
}

void TJOVFilterSelectionPanel::DisableAll()
{
    // A ticked row raises its own change event; rows already unticked stay silent.
    for (auto *row : FRows)
        row->SetAktiv(false);
}

void TJOVFilterSelectionPanel::DeleteAll()
{
    // Runs from the back so that erasing a row does not shift the indices still to come. Of three
    // rows, 2 and 1 are removed, and row 0, by then the last one, is reset and stays.
    for (int i = int(FRows.size()) - 1; i >= 0; --i)
        DeleteRow(FRows[std::size_t(i)]);
}

// ---------------------------------------------------------------- the selection

TJOVFilterSelection::TJOVFilterSelection(QWidget *AOwner)
    : TJOVShapePanel(AOwner), FImages(std::make_unique<TJOVFilterSelectionImages>())
{
    FToolbar = new TJOVShapePanel(this);
    FToolbar->SetBorder(1);
    FBtnDisableAll = new TSpeedButton(FToolbar);
    FBtnDisableAll->SetImages(FImages->ListFilterSelectionToolbar());
    FBtnDisableAll->SetImageIndex(TJOVFilterSelectionImages::kDisableAll);
    FBtnDisableAll->SetShowHint(true);
    // The click is just passed on, with the tool bar as sender. The rows stay as they are until
    // DisableAll is called.
    FBtnDisableAll->OnClick = [this](TObject *) {
        if (OnDisableAllClick)
            OnDisableAllClick(FToolbar);
    };
    FBtnDeleteAll = new TSpeedButton(FToolbar);
    FBtnDeleteAll->SetImages(FImages->ListFilterSelectionToolbar());
    FBtnDeleteAll->SetImageIndex(TJOVFilterSelectionImages::kDeleteAll);
    FBtnDeleteAll->SetShowHint(true);
    // Works like the button beside it: the rows change when DeleteAll is called, not through the
    // click itself.
    FBtnDeleteAll->OnClick = [this](TObject *) {
        if (OnDeleteAllClick)
            OnDeleteAllClick(FToolbar);
    };
    FView = new TJOVShapePanel(this);
    FView->SetBorder(1);
    FScrollbar = new TJOVScrollbar(FView);
    FScrollbar->SetKind(sbVertical);
    FScrollbar->SetWidth(16);
    FScrollbar->SetSmallChange(15);
    FScrollbar->SetLargeChange(30);
    FScrollbar->SetVisible(false);
    // The topmost pixel can be at most Max minus the page size; positions beyond that would scroll
    // past the end of the last panel and are ignored.
    FScrollbar->OnChange = [this](TObject *) {
        if (FScrollbar->Position() <= FScrollbar->Max() - FScrollbar->PageSize())
            SetTopPos(FScrollbar->Position());
    };
    // Comes last because Resize tests just FToolbar and then uses the view, the scrollbar and the
    // buttons as well.
    SetBounds(0, 0, 300, 400);
}

TJOVFilterSelection::~TJOVFilterSelection()
{
    // The buttons go before the pictures they show.
    FPanels.clear();
    // Members are destroyed before the base class gets to its child controls, so without these
    // explicit deletes FImages would be gone while buttons still refer to it. The view takes the
    // panels and the scrollbar with it.
    delete FView;
    delete FToolbar;
}

void TJOVFilterSelection::SetFilter(TJOVDLFilter *Value)
{
    FFilter = Value;
    // Rebuilds even for an unchanged value, so whatever the user entered in the old editors is
    // lost.
    Rebuild();
}

void TJOVFilterSelection::SetMode(TJOVFilterSelectionMode Value)
{
    FMode = Value;
    Rebuild();
}

void TJOVFilterSelection::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    FBtnDisableAll->SetHint(JOVText(Value, kTextDisableAll));
    FBtnDeleteAll->SetHint(JOVText(Value, kTextDeleteAll));
    for (auto *panel : FPanels)
        panel->SetLanguage(Value);
}

void TJOVFilterSelection::SetQuery(TJOVDLQuery *Value)
{
    // Kept because Rebuild hands it to panels made later.
    FQuery = Value;
    for (auto *panel : FPanels)
        panel->SetQuery(Value);
}

void TJOVFilterSelection::SetColor(TColor Value)
{
    TJOVShapePanel::SetColor(Value);
    if (FToolbar)
        FToolbar->SetColor(Value);
    if (FView)
        FView->SetColor(Value);
}

void TJOVFilterSelection::DisableAll()
{
    for (auto *panel : FPanels)
        panel->DisableAll();
}

void TJOVFilterSelection::DeleteAll()
{
    for (auto *panel : FPanels)
        panel->DeleteAll();
}

TJOVFilterSelectionPanel *TJOVFilterSelection::PanelOf(TJOVFilterSelectionTyp ATyp) const
{
    for (auto *panel : FPanels)
        if (panel->Typ() == ATyp)
            return panel;
    // The kind does not belong to the current family, or there is no filter and thus no panel.
    return nullptr;
}

void TJOVFilterSelection::Rebuild()
{
    for (auto *panel : FPanels)
        delete panel;
    FPanels.clear();
    if (!FFilter)
        return;
    for (TJOVFilterSelectionTyp typ : JOVFilterSelectionKinds(FMode)) {
        auto *panel = new TJOVFilterSelectionPanel(FView, FFilter, typ, FImages.get());
        // Language and query are set before the handlers are assigned and before the panel joins
        // the list, so a height change they cause starts no layout of a half-built column.
        panel->SetLanguage(FLanguage);
        panel->SetQuery(FQuery);
        panel->OnHeightChange = [this](TObject *) {
            LayoutPanels();
            UpdateScrollRange();
        };
        panel->OnFilterChange = [this](TObject *Sender) {
            if (OnFilterChange)
                OnFilterChange(Sender);
        };
        FPanels.push_back(panel);
    }
    // The panels were made without reporting their heights, so the whole column is placed once
    // here.
    LayoutPanels();
    UpdateScrollRange();
}

void TJOVFilterSelection::Resize()
{
    TJOVShapePanel::Resize();
    if (!FToolbar)
        return;
    FToolbar->SetBounds(2, 2, std::max(0, Width() - 4), kToolbarHeight - 4);
    // The tool bar is 36 high, which gives square buttons of 30 pixels, at 3 and 36 from the left.
    const int side = std::max(0, FToolbar->Height() - 6);
    FBtnDisableAll->SetBounds(3, 3, side, side);
    FBtnDeleteAll->SetBounds(3 + side + 3, 3, side, side);
    // At the initial height of 400 the view is 358 high; its frame takes two pixels of that.
    FView->SetBounds(2, kToolbarHeight, std::max(0, Width() - 4),
                     std::max(0, Height() - kToolbarHeight - 2));
    FScrollbar->SetBounds(FView->Width() - FScrollbar->Width() - 1, 1, FScrollbar->Width(),
                          std::max(0, FView->Height() - 2));
    LayoutPanels();
    UpdateScrollRange();
}

void TJOVFilterSelection::LayoutPanels()
{
    // Takes off the frame and, if shown, the scrollbar less one pixel, so that the panels' right
    // border falls on the scrollbar's left edge. A view 296 wide gives panels of 294, or 279
    // beside the scrollbar.
    const int w = FView->Width() - 2 - (FScrollbar->Visible() ? FScrollbar->Width() - 1 : 0);
    // Scrolling means shifting the column up: at FTopPos 50 the first panel starts at -49, and the
    // view clips what sticks out.
    int top = 1 - FTopPos;
    for (auto *panel : FPanels) {
        panel->SetBounds(1, top, std::max(0, w), panel->Height());
        top += panel->Height() - 1; // neighbouring frames coincide
    }
}

void TJOVFilterSelection::UpdateScrollRange()
{
    // Has to count as LayoutPanels does, with one pixel of overlap per panel: three panels of 108
    // give 321.
    int total = 0;
    for (auto *panel : FPanels)
        total += panel->Height() - 1;
    const int client = FView->Height() - 2;
    // A view without usable height gets no scrollbar, however tall the column is.
    if (client > 0 && client < total) {
        if (!FScrollbar->Visible()) {
            // Shown before LayoutPanels runs, which reads the visibility to work out the panels'
            // width.
            FScrollbar->SetVisible(true);
            // The page is held at 1 while the range changes and gets its real size afterwards, so
            // a page size left from an earlier layout does not meet the new range.
            FScrollbar->SetPageSize(1);
            FScrollbar->SetParams(0, 0, total);
            FScrollbar->SetPageSize(client);
            LayoutPanels();
        } else if (total != FScrollbar->Max()) {
            FScrollbar->SetParams(FScrollbar->Position(), 0, total);
        }
    } else if (FScrollbar->Visible()) {
        // Once the column fits, it goes back to the top, since without a scrollbar the user could
        // not reach panels shifted out of view.
        FScrollbar->SetVisible(false);
        FTopPos = 0;
        LayoutPanels();
    }
}

// Values out of range are ignored, not clamped: with a range of 500 and a page of 356, 144 is
// accepted and 145 is not. The scrollbar's own position is left unchanged.
void TJOVFilterSelection::SetTopPos(int Value)
{
    if (Value < 0 || Value > FScrollbar->Max() - FScrollbar->PageSize())
        return;
    FTopPos = Value;
    LayoutPanels();
}
