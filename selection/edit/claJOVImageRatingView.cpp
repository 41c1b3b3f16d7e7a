/*
 * Shows ratings as a tree of star rows and saves what the user set. FRows holds the tree in
 * depth-first order, a parent directly before its subtree, and parents and children are found by
 * comparing levels along it, with no links between rows. A click gives its value to the subtree
 * and turns the rows above into means; FEdited remembers by identifier which rows were set (false)
 * and which are means (true). UpdateData uses that to leave waiting edits alone, and EditedChange
 * turns it into the save task's instructions. The sub rows are built once, from the first options
 * given, and UpdateData does nothing before that.
 */
#include "claJOVImageRatingView.h"

#include "cJOVDLData.h"
#include "cJOVDLDataImageRating.h"
#include "cJOVDLDataList.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQuery.h"
#include "cJOVDLWorkerTaskDBSaveImageRating.h"
#include "claButtons.h"
#include "claJOVImageFunc.h"
#include "claJOVImageRatingImages.h"
#include "claJOVImageRatingViewItem.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataJOV.h"
#include "claJOVOptionenDataJOVImageRating.h"
#include "claJOVScrollbox.h"
#include "claJOVScrollboxPanel.h"
#include "claJOVScrollboxScrollbar.h"
#include "claJOVShapePanel.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "claStringList.h"

#include <algorithm>

namespace {

constexpr TColor kOddRowColor = 15069433;
constexpr TColor kEvenRowColor = 14740468;
constexpr int kStatusHeight = 34;

constexpr int kTextAutoRating = 404;   // "Automatische Bewertung"
constexpr int kTextRating = 405;       // "Bewertung"
constexpr int kTextRemoveRating = 406; // "Bewertung entfernen"
constexpr int kTextStar = 407;         // "Stern"
constexpr int kTextStars = 408;        // "Sterne"

} // namespace

TJOVImageRatingView::TJOVImageRatingView(QWidget *AOwner)
    : TJOVSaveEditView(AOwner, QStringLiteral("WORKERTASKDBSAVEIMAGERATING")),
      FImageFunc(std::make_unique<TJOVImageFunc>())
{
    FBoxItems = new TJOVScrollBox(PanClient());
    FBoxItems->HorzScrollBar()->SetActive(false);
    FBoxItemsPanel = new TJOVScrollBoxPanel(FBoxItems);
    FBoxItems->SetControlPanel(FBoxItemsPanel);
    CreateStatusLabel(PanClient(), true);

    FAutoRating = new TJOVImageRatingViewItem(FBoxItemsPanel, Images(), 0);
    FAutoRating->SetImageFunc(FImageFunc.get());
    FAutoRating->SetBGColor(kOddRowColor);
    FAutoRating->SetOpen(true);
    // The automatic row is computed from the view count, so it stays disabled and is not bound to
    // the click handlers.
    FAutoRating->SetRowEnabled(false);
    FAutoRating->SetIdentifier(-1);
    FAutoRating->SetTop(0);
    FRows.push_back(FAutoRating);

    FManRating = new TJOVImageRatingViewItem(FBoxItemsPanel, Images(), 0);
    FManRating->SetImageFunc(FImageFunc.get());
    FManRating->SetBGColor(kEvenRowColor);
    FManRating->SetOpen(true);
    // Identifiers select the rating value a row shows and saves: 1 is the overall rating, and the
    // sub rows start at 2.
    FManRating->SetIdentifier(1);
    FManRating->SetTop(FAutoRating->Top() + FAutoRating->Height());
    BindRow(FManRating);
    FRows.push_back(FManRating);

    FPopUpMenu = std::make_unique<TPopupMenu>();
    SetBounds(0, 0, 500, 300);
    Resize();
}

TJOVImageRatingView::~TJOVImageRatingView() = default;

void TJOVImageRatingView::BindRow(TJOVImageRatingViewItem *ARow)
{
    ARow->OnOpenCloseClick = [this](TObject *s) { DoOnOpenCloseClick(s); };
    ARow->OnRatingClick = [this](TObject *s, double v) { DoRatingClick(s, v); };
    ARow->OnRatingMove = [this](TObject *s, double v) { DoRatingMove(s, v); };
    ARow->OnPopUpMenu = [this](TObject *s, int x, int y) { DoPopUpMenu(s, x, y); };
}

int TJOVImageRatingView::ItemCount() const
{
    return int(FRows.size());
}

TJOVImageRatingViewItem *TJOVImageRatingView::Item(int AIndex) const
{
    return AIndex >= 0 && AIndex < ItemCount() ? FRows[std::size_t(AIndex)] : nullptr;
}

TJOVImageRatingViewItem *TJOVImageRatingView::ItemByIdentifier(int AIdentifier) const
{
    for (TJOVImageRatingViewItem *row : FRows)
        if (row->Identifier() == AIdentifier)
            return row;
    return nullptr;
}

// Gives -1 for null as well, so callers can pass on a failed cast and check only the index.
int TJOVImageRatingView::IndexOf(TJOVImageRatingViewItem *ARow) const
{
    const auto it = std::find(FRows.begin(), FRows.end(), ARow);
    return it == FRows.end() ? -1 : int(it - FRows.begin());
}

// Only the two fixed rows are captioned here; the sub rows take their names from the options.
void TJOVImageRatingView::LanguageChanged()
{
    TJOVSaveEditView::LanguageChanged();
    for (TJOVImageRatingViewItem *row : FRows)
        row->SetLanguage(Language());
    FAutoRating->SetCaption(JOVText(Language(), kTextAutoRating));
    FManRating->SetCaption(JOVText(Language(), kTextRating));
    BuildPopupMenu();
}

// Rebuilds the menu from scratch, since its entries hold translated text. Without a language it
// stays empty. The entry for removing a rating uses 0 stars.
void TJOVImageRatingView::BuildPopupMenu()
{
    FPopUpMenu->Items()->Clear();
    if (!Language())
        return;
    FPopUpMenu->Items()->Add(Language()->Text(kTextRemoveRating),
                             [this](TObject *) { DoPopupRating(0); });
    FPopUpMenu->Items()->AddSeparator();
    for (int n = 1; n <= 5; ++n)
        FPopUpMenu->Items()->Add(QString::number(n) + QLatin1Char(' ') +
                                     Language()->Text(n == 1 ? kTextStar : kTextStars),
                                 [this, n](TObject *) { DoPopupRating(n); });
}

void TJOVImageRatingView::OptionenChanged()
{
    if (FInit || !Optionen())
        return;
    // Set before the checks below, because UpdateData waits for this flag even when no sub rows
    // are wanted. Later options do not rebuild the rows.
    FInit = true;
    const TJOVOptionenDataJOVImageRating *names = Optionen()->JOV()->ImageRating();
    if (!names->UseSubRatings())
        return;
    for (int n = 1; n <= 5; ++n) {
        const QString sub = names->SubName(n, 0);
        if (sub.isEmpty())
            continue;
        // Each group owns seven identifiers, one for itself and six for its children: group 1 has
        // 2 and 3 to 8, group 2 has 9 and 10 to 15, group 5 has 30 and 31 to 36. A name left empty
        // leaves its number unused, so the other rows keep theirs. A group without a name is
        // skipped together with its children.
        TJOVImageRatingViewItem *subRow = AddSubItem(FManRating, 2 + 7 * (n - 1), sub);
        for (int m = 1; m <= 6; ++m) {
            const QString subSub = names->SubName(n, m);
            if (!subSub.isEmpty())
                AddSubItem(subRow, 2 + 7 * (n - 1) + m, subSub);
        }
    }
}

// Appends the row at the end of FRows and below the last row. It must therefore be called in tree
// order, with a parent's children added before the next row of the parent's own level; otherwise
// the level walks would assign them to the wrong parent.
TJOVImageRatingViewItem *TJOVImageRatingView::AddSubItem(TJOVImageRatingViewItem *AParent,
                                                         int AIdentifier, const QString &AName)
{
    int top = 0;
    if (!FRows.empty())
        top = FRows.back()->Top() + FRows.back()->Height();
    auto *row = new TJOVImageRatingViewItem(FBoxItemsPanel, Images(), AParent->Level() + 1);
    row->SetImageFunc(FImageFunc.get());
    row->SetCaption(AName);
    row->SetIdentifier(AIdentifier);
    row->SetLanguage(Language());
    row->SetRowEnabled(EditEnabled());
    BindRow(row);
    row->SetBounds(0, top, FBoxItemsPanel->ClientWidth(), row->Height());
    FRows.push_back(row);
    // The size already counts the new row, so the third row is odd and continues the stripes of
    // the two fixed rows.
    row->SetBGColor(FRows.size() % 2 == 1 ? kOddRowColor : kEvenRowColor);
    AParent->SetHasChilds(true);
    row->SetHasChilds(false);
    row->SetOpen(true);
    row->Show();
    DoOnBoxItemsResize();
    return row;
}

void TJOVImageRatingView::EnableFields(bool AValue)
{
    for (TJOVImageRatingViewItem *row : FRows)
        if (row != FAutoRating)
            row->SetRowEnabled(AValue);
}

// Loads the shown image into the rows and works around edits that still wait for Save. Without a
// catalogue image or an active item, the rows go to zero and are disabled.
void TJOVImageRatingView::UpdateData()
{
    if (!Query() || !Query()->Data() || !FInit)
        return;
    TJOVDLDataDB *data = CatalogueImage();
    if (!data || Query()->DataList()->ActiveItemIndex() < 0) {
        SetEditEnabled(false);
        for (TJOVImageRatingViewItem *row : FRows) {
            row->SetValue(0);
            row->SetNewValue(0);
        }
        return;
    }
    SetEditEnabled(true);
    const int viewCountMax = Query()->Optionen() ? Query()->Optionen()->ViewCountMax() : 0;
    // A view count above the catalogue's known maximum still shows five stars.
    const double autoValue =
        viewCountMax > 0 ? std::min(5.0, double(data->ViewCount()) / viewCountMax * 5) : 0.0;
    FAutoRating->SetValue(autoValue);
    // While an edit waits for Save, a new rating of the same image (stars given another way were
    // stored) reaches only the rows the user has not set; the means above the user's rows follow.
    const bool keepEdits = !DataSaved() && data->ID() == FBaseID;
    // For another image, or with nothing waiting, the old marks must go, or their rows would keep
    // the previous values.
    if (!keepEdits)
        FEdited.clear();
    FBaseID = data->ID();
    for (TJOVImageRatingViewItem *row : FRows) {
        // Means are skipped here too; the next loop computes them from the refreshed children.
        if (row == FAutoRating || FEdited.count(row->Identifier()) > 0)
            continue;
        row->SetValue(Field(*data->ImageRating(), row->Identifier()));
        row->SetNewValue(row->Value());
    }
    // Children before their parents: the tree order backwards.
    for (int i = ItemCount() - 1; i >= 0; --i) {
        TJOVImageRatingViewItem *row = FRows[std::size_t(i)];
        if (const auto it = FEdited.find(row->Identifier()); it != FEdited.end() && it->second) {
            row->SetValue(GetChildAverage(i, false));
            row->SetNewValue(row->Value());
        }
    }
}

std::unique_ptr<TJOVDLWorkerTask> TJOVImageRatingView::NewSaveTask(TJOVDLDataDB &AImage)
{
    auto task = std::make_unique<TJOVDLWorkerTaskDBSaveImageRating>(AImage.Identifier());
    task->SetImageID(AImage.ID());
    TJOVDLDataDBImageRating &edited = *task->ImageRating();
    // Starting from the image's own rating keeps values that have no row in this tree.
    edited.CopyFrom(*AImage.ImageRating());
    for (TJOVImageRatingViewItem *row : FRows) {
        if (row == FAutoRating)
            continue;
        SetField(edited, row->Identifier(), row->Value());
        row->SetNewValue(row->Value());
    }
    // The task holds a complete rating, and the change says which parts of it the user meant. It
    // is read from FEdited, so it must be taken before the marks are cleared.
    task->SetChange(EditedChange());
    FEdited.clear();
    return task;
}

// Say the user rated row 3, a child of group 2: FEdited then holds 3 as set and 2 and 1 as means.
// Given becomes 3, and the means list row 2 with its direct children, then row 1 with the groups.
TJOVDLImageRatingChange TJOVImageRatingView::EditedChange() const
{
    // The rows the user set are written as they stand; a row above them is the mean of its
    // children as the catalogue holds them when the task runs; every other row keeps its stored
    // value, whatever this editor showed.
    TJOVDLImageRatingChange change;
    std::vector<std::pair<int, int>> means; // level, row index
    for (int i = 0; i < ItemCount(); ++i) {
        const TJOVImageRatingViewItem *row = FRows[std::size_t(i)];
        const auto it = FEdited.find(row->Identifier());
        if (row == FAutoRating || it == FEdited.end())
            continue;
        if (!it->second)
            change.Given.push_back(row->Identifier());
        else
            means.emplace_back(row->Level(), i);
    }
    // Deepest means come first, because a higher mean can use a lower one as input. The stable
    // sort keeps rows of the same level in tree order.
    std::stable_sort(means.begin(), means.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[level, index] : means) {
        std::vector<int> children;
        // The subtree ends at the first row on the same or a higher level; within it, only rows
        // exactly one level deeper are direct children.
        for (int i = index + 1; i < ItemCount(); ++i) {
            const TJOVImageRatingViewItem *row = FRows[std::size_t(i)];
            if (row->Level() <= level)
                break;
            if (row->Level() == level + 1)
                children.push_back(row->Identifier());
        }
        change.Means.emplace_back(FRows[std::size_t(index)]->Identifier(), std::move(children));
    }
    if (change.Whole())
        // Save without a row set (not reached by a click): the rows as they stand.
        for (const TJOVImageRatingViewItem *row : FRows)
            if (row != FAutoRating)
                change.Given.push_back(row->Identifier());
    return change;
}

void TJOVImageRatingView::KeepWithoutWorker(const TJOVDLWorkerTask &ATask, TJOVDLDataDB &AImage)
{
    if (const auto *task = dynamic_cast<const TJOVDLWorkerTaskDBSaveImageRating *>(&ATask))
        AImage.ImageRating()->CopyFrom(*task->ImageRating());
}

// Copies the task's rating into the shown image but does not refill the rows. The listener is
// called even when AShown is null.
void TJOVImageRatingView::SaveDone(TJOVDLWorkerTask &ATask, TJOVDLDataDB *AShown)
{
    const auto *task = dynamic_cast<const TJOVDLWorkerTaskDBSaveImageRating *>(&ATask);
    if (!task)
        return;
    if (AShown)
        AShown->ImageRating()->CopyFrom(*task->ImageRating());
    if (OnTaskDoneDBSaveImageRating)
        OnTaskDoneDBSaveImageRating(&ATask);
}

// The note takes its height from the bottom of the row box: in a client panel 300 high, a note of
// 34 leaves the box 266 and starts there. StatusHeight gets the same width the note is given, so
// its wrapping is measured correctly.
void TJOVImageRatingView::LayoutParts()
{
    TJOVSaveEditView::LayoutParts();
    const int status = StatusHeight(std::max(0, PanClient()->Width() - 9), kStatusHeight);
    FBoxItems->SetBounds(3, 0, std::max(0, PanClient()->Width() - 3),
                         std::max(0, PanClient()->Height() - status));
    StatusLabel()->SetBounds(6, PanClient()->Height() - status,
                             std::max(0, PanClient()->Width() - 9), status);
    DoOnBoxItemsResize();
}

// Fits the scrolled panel to the rows. Hidden rows keep an outdated top and are left out of the
// height, which is at least 1. The scroll bars are updated last, when the panel has its final
// size.
void TJOVImageRatingView::DoOnBoxItemsResize()
{
    int bottom = 0;
    for (TJOVImageRatingViewItem *row : FRows)
        if (row->Visible())
            bottom = std::max(bottom, row->Top() + row->Height());
    FBoxItemsPanel->SetBounds(FBoxItemsPanel->Left(), FBoxItemsPanel->Top(), FBoxItems->Width(),
                              std::max(bottom, 1));
    FBoxItemsPanel->Realign();
    for (TJOVImageRatingViewItem *row : FRows)
        row->SetBounds(0, row->Top(), FBoxItemsPanel->ClientWidth(), row->Height());
    FBoxItems->UpdateScrollBars();
}

// Toggles the subtree by what is visible: visible rows are hidden at any depth, while of the
// hidden ones only direct children appear. A reopened group therefore comes back with its own
// children still folded away.
void TJOVImageRatingView::DoOnOpenCloseClick(TObject *ASender)
{
    const int start = IndexOf(dynamic_cast<TJOVImageRatingViewItem *>(ASender));
    if (start < 0)
        return;
    TJOVImageRatingViewItem *sender = FRows[std::size_t(start)];
    int top = sender->Top() + sender->Height();
    const int level = sender->Level();
    int i = start + 1;
    for (; i < ItemCount() && FRows[std::size_t(i)]->Level() > level; ++i) {
        TJOVImageRatingViewItem *row = FRows[std::size_t(i)];
        if (row->Visible()) {
            row->Hide();
            // Marked closed, so that the row matches its hidden children when its parent is opened
            // again.
            row->SetOpen(false);
        } else if (row->Level() == level + 1) {
            row->SetTop(top);
            row->Show();
            top += row->Height();
        }
    }
    // The visible rows behind the subtree close the gap or make room. If the clicked row ends at
    // 75 and its children were just hidden, the next visible row moves to 75.
    for (; i < ItemCount(); ++i) {
        TJOVImageRatingViewItem *row = FRows[std::size_t(i)];
        if (row->Visible()) {
            row->SetTop(top);
            top += row->Height();
        }
    }
    DoOnBoxItemsResize();
}

// Makes a click an edit. The clicked row's own value is not set here, yet the means above read it,
// so the row must already hold the new value when it raises the event.
void TJOVImageRatingView::DoRatingClick(TObject *ASender, double AValue)
{
    auto *row = dynamic_cast<TJOVImageRatingViewItem *>(ASender);
    if (!row)
        return;
    if (DataSaved())
        ShowButtons(true);
    HideRefusal();
    SetChildValues(row, false, AValue);
    UpdateParentValues(row, false);
    // The row and its subtree are the user's values now, the rows above it means of theirs.
    const int start = IndexOf(row);
    // Earlier marks in the subtree are overwritten, since the new value replaced whatever those
    // rows held. Marks in sibling branches stay.
    FEdited[row->Identifier()] = false;
    for (int i = start + 1; start >= 0 && i < ItemCount(); ++i) {
        if (FRows[std::size_t(i)]->Level() <= row->Level())
            break;
        FEdited[FRows[std::size_t(i)]->Identifier()] = false;
    }
    int level = row->Level();
    // Going backwards, the next row with a smaller level is the parent. From row 10 this passes
    // over its siblings to row 9, then over the whole first group to row 1, where level 0 ends the
    // walk before the automatic row. A parent the user had rated directly becomes a mean again.
    for (int i = start - 1; i >= 0 && level > 0; --i) {
        if (FRows[std::size_t(i)]->Level() >= level)
            continue;
        level = FRows[std::size_t(i)]->Level();
        FEdited[FRows[std::size_t(i)]->Identifier()] = true;
    }
}

// Previews a rating while the pointer moves: only the new values change, so the values, FEdited
// and the buttons stay as they are.
void TJOVImageRatingView::DoRatingMove(TObject *ASender, double AValue)
{
    auto *row = dynamic_cast<TJOVImageRatingViewItem *>(ASender);
    if (!row)
        return;
    SetChildValues(row, true, AValue);
    UpdateParentValues(row, true);
}

void TJOVImageRatingView::SetChildValues(TJOVImageRatingViewItem *ASender, bool AMoveMode,
                                         double AValue)
{
    const int start = IndexOf(ASender);
    // An unknown row has index -1, which would start the loop at the first row; the check on start
    // prevents that.
    for (int i = start + 1; start >= 0 && i < ItemCount(); ++i) {
        TJOVImageRatingViewItem *row = FRows[std::size_t(i)];
        if (row->Level() <= ASender->Level())
            break;
        if (AMoveMode)
            row->SetNewValue(AValue);
        else
            row->SetValue(AValue);
    }
}

void TJOVImageRatingView::UpdateParentValues(TJOVImageRatingViewItem *ASender, bool AMoveMode)
{
    int level = ASender->Level();
    for (int i = IndexOf(ASender) - 1; i >= 0 && level > 0; --i) {
        TJOVImageRatingViewItem *row = FRows[std::size_t(i)];
        if (row->Level() >= level)
            continue;
        level = row->Level();
        // The nearest parent is computed first, so the parent above it already averages the
        // updated value.
        const double mean = GetChildAverage(i, AMoveMode);
        if (AMoveMode)
            row->SetNewValue(mean);
        else
            row->SetValue(mean);
    }
}

// Plain mean of the direct children, in which unrated ones count as 0: 4, 0 and 2 give 2. In move
// mode a child without a new value counts with its present one, so a preview of 5 beside a child
// at 3 gives 4. A row without children gives 0.
double TJOVImageRatingView::GetChildAverage(int AIndex, bool AMoveMode) const
{
    const int level = FRows[std::size_t(AIndex)]->Level();
    double sum = 0;
    int count = 0;
    for (int i = AIndex + 1; i < ItemCount(); ++i) {
        const TJOVImageRatingViewItem *row = FRows[std::size_t(i)];
        if (row->Level() <= level)
            break;
        if (row->Level() != level + 1)
            continue;
        sum += AMoveMode && row->NewValue() != 0 ? row->NewValue() : row->Value();
        ++count;
    }
    return count > 0 ? sum / count : 0;
}

// Remembers the row for the menu entries, which know only their number of stars.
void TJOVImageRatingView::DoPopUpMenu(TObject *ASender, int X, int Y)
{
    FPopUpItem = dynamic_cast<TJOVImageRatingViewItem *>(ASender);
    if (FPopUpItem)
        FPopUpMenu->Popup(X, Y);
}

void TJOVImageRatingView::DoPopupRating(int AStars)
{
    if (!FPopUpItem)
        return;
    TJOVImageRatingViewItem *row = FPopUpItem;
    // Cleared before the value is set, so one opening of the menu rates its row at most once.
    FPopUpItem = nullptr;
    row->UpdateValue(AStars);
}

double TJOVImageRatingView::Field(const TJOVDLDataDBImageRating &ARating, int AIdentifier)
{
    return ARating.ByIdentifier(AIdentifier);
}

void TJOVImageRatingView::SetField(TJOVDLDataDBImageRating &ARating, int AIdentifier, double AValue)
{
    ARating.SetByIdentifier(AIdentifier, AValue);
}
