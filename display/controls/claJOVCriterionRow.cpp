/*
 * Builds criteria rows whose editor is swapped with the chosen kind, and stacks them in a scroll
 * box. A choice in the kind box runs ChooseItemTyp, which replaces the editor, sets the row's
 * height and raises OnChangeItem. The stack hooks that event and OnCloseItem to Restack, which
 * places the visible rows again and resizes their panel. A closed row is hidden at once but stays
 * a child of the panel until its queued free runs.
 */
#include "claJOVCriterionRow.h"

#include "claBitmap32.h"
#include "claButtons.h"
#include "claJOVLanguage.h"
#include "claJOVScrollbox.h"
#include "claJOVScrollboxPanel.h"
#include "claStdCtrls.h"
#include "uFreeUtilities.h"

#include <algorithm>

namespace {
constexpr int kEmptyHeight = 34;
constexpr int kKindBoxWidth = 225;
constexpr int kButtonSize = 22;
} // namespace

TJOVCriterionRow::TJOVCriterionRow(QWidget *AOwner, const TBitmap32 &ACloseGlyph, Style AStyle)
    : TJOVShapePanel(AOwner), FStyle(AStyle)
{
    SetHeight(kEmptyHeight);
    if (FStyle.InnerPanel) {
        FInner = new TJOVShapePanel(this);
        FInner->SetColor(15528952);
    }
    // EditorParent depends on FInner, so the inner panel has to be created before the bar.
    FBar = new TJOVShapePanel(EditorParent());
    FBar->SetBorder(1);
    FBar->SetColor(12899554);
    FKindLabel = new TLabel(FBar);
    FKindBox = new TComboBox(FBar);
    FKindBox->SetStyle(csDropDownList);
    FKindBox->SetWidth(kKindBoxWidth);
    FKindBox->OnSelect = [this](TObject *) { ChooseItemTyp(FKindBox->ItemIndex()); };
    FBtnClose = new TSpeedButton(FBar);
    FBtnClose->SetFlat(true);
    FBtnClose->SetWidth(kButtonSize);
    FBtnClose->SetHeight(kButtonSize);
    FBtnClose->SetGlyph(ACloseGlyph);
    FBtnClose->OnClick = [this](TObject *) { CloseItem(); };
    Layout();
}

TJOVCriterionRow::~TJOVCriterionRow()
{
    // A closed row may be deleted by Clear before its queued free runs; the cancel keeps that free
    // from reaching a dead row.
    CancelPostFree(this);
}

QWidget *TJOVCriterionRow::EditorParent() const
{
    return FInner ? static_cast<QWidget *>(FInner) : const_cast<TJOVCriterionRow *>(this);
}

void TJOVCriterionRow::SetKindTexts(const TJOVLanguage *ALanguage, int ALabelText,
                                    std::initializer_list<KindText> AKinds)
{
    FKindLabel->SetCaption(JOVText(ALanguage, ALabelText));
    FKindBox->ClearItems();
    for (const KindText &kind : AKinds)
        FKindBox->AddItem(JOVText(ALanguage, kind.Group) + QStringLiteral(": ") +
                          JOVText(ALanguage, kind.Name));
    FKindBox->SetItemIndex(-1);
    FItemTyp = -1;
    Layout();
}

void TJOVCriterionRow::ChooseItemTyp(int AID)
{
    if (AID == FItemTyp)
        return;
    if (AID < 0 || AID >= FStyle.KindCount)
        AID = -1;
    // Stored before the box is set, so a nested call with the same id would end at the first test.
    FItemTyp = AID;
    if (FKindBox->ItemIndex() != AID)
        FKindBox->SetItemIndex(AID);
    delete FEditor;
    FEditor = CreateEditor(AID);
    if (FEditor) {
        // A 60-pixel editor under a 30-pixel bar makes the row 94 high; an inner panel, two pixels
        // in on each side, then gets exactly the 90 that both need.
        SetHeight(FEditor->Height() + FStyle.BarHeight + 4);
        Layout();
        FEditor->SetVisible(true);
    } else {
        SetHeight(kEmptyHeight);
    }
    if (OnChangeItem)
        OnChangeItem(this);
}

void TJOVCriterionRow::EditorHeightChanged()
{
    // Precondition: a kind with an editor is chosen, since the height is read from FEditor.
    SetHeight(FEditor->Height() + FStyle.BarHeight + 4);
    if (OnChangeItem)
        OnChangeItem(this);
}

void TJOVCriterionRow::CloseItem()
{
    // Hidden before the event, because Rows skips hidden rows and the restack then closes the gap.
    SetVisible(false);
    if (OnCloseItem)
        OnCloseItem(this);
    PostFree(this);
}

void TJOVCriterionRow::Resize()
{
    TJOVShapePanel::Resize();
    // A resize can come while the constructor is still creating children; the close button is made
    // last, so once it is set the others exist too.
    if (FBtnClose)
        Layout();
}

void TJOVCriterionRow::Layout()
{
    const int barHeight = FStyle.BarHeight;
    // On an inner panel the bar starts at its corner; straight on the row two pixels in.
    const int inset = FInner ? 0 : 2;
    if (FInner)
        FInner->SetBounds(2, 2, std::max(0, Width() - 4), std::max(0, Height() - 4));
    const int barWidth = FInner ? FInner->Width() : std::max(0, Width() - 4);
    FBar->SetBounds(inset, inset, barWidth, barHeight);
    FKindLabel->AdjustBounds();
    FKindLabel->SetBounds(4, (barHeight - FKindLabel->Height()) / 2 + FStyle.LabelDrop,
                          FKindLabel->Width(), FKindLabel->Height());
    // wider than its set width where the font needs it for the longest kind
    FKindBox->SetBounds(FKindLabel->Left() + FKindLabel->Width() + 4,
                        (barHeight - FKindBox->Height()) / 2,
                        std::max(kKindBoxWidth, FKindBox->WidthForItems()), FKindBox->Height());
    FBtnClose->SetBounds(FBar->Width() - 24, (barHeight - kButtonSize) / 2, kButtonSize,
                         kButtonSize);
    if (FEditor)
        FEditor->SetBounds(inset, barHeight, FBar->Width(), FEditor->Height());
}

TJOVCriterionStack::TJOVCriterionStack(QWidget *AParent)
    : FBox(new TJOVScrollBox(AParent)), FPanel(new TJOVScrollBoxPanel(FBox))
{
    FBox->SetBorderStyle(bsNone);
    FPanel->SetColor(15528952);
    FBox->SetControlPanel(FPanel);
}

std::vector<TJOVCriterionRow *> TJOVCriterionStack::Rows() const
{
    std::vector<TJOVCriterionRow *> rows;
    for (QObject *child : FPanel->children())
        if (auto *row = dynamic_cast<TJOVCriterionRow *>(child))
            if (row->Visible())
                rows.push_back(row);
    return rows;
}

void TJOVCriterionStack::Add(TJOVCriterionRow *ARow)
{
    // The handlers hold the stack's address, so it must stay in place while its rows can raise
    // them.
    ARow->OnChangeItem = [this](TObject *) { Restack(); };
    ARow->OnCloseItem = [this](TObject *) { Restack(); };
    ARow->SetVisible(true);
    Restack();
    if (FBox->VertScrollBar())
        FBox->ScrollInView(ARow);
}

void TJOVCriterionStack::Clear()
{
    // Collected first, since each deletion changes the panel's child list. Unlike Rows, this
    // includes hidden rows still waiting to be freed.
    std::vector<TJOVCriterionRow *> rows;
    for (QObject *child : FPanel->children())
        if (auto *row = dynamic_cast<TJOVCriterionRow *>(child))
            rows.push_back(row);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        delete *it;
}

void TJOVCriterionStack::Restack()
{
    int top = 0;
    const int width = FBox->BoxClientWidth();
    for (TJOVCriterionRow *row : Rows()) {
        row->SetBounds(0, top, width, row->Height());
        top += row->Height();
    }
    // Rows of 34 and 94 pixels start at 0 and 34 and need 128; in a box 300 high the panel still
    // gets 300.
    FPanel->SetHeight(std::max(top, FBox->BoxClientHeight()));
    FBox->UpdateScrollBars();
}

TSpeedButton *JOVCreateAddRowButton(QWidget *AParent, const TBitmap32 &AGlyph,
                                    std::function<void()> AOnClick)
{
    auto *button = new TSpeedButton(AParent);
    button->SetFlat(true);
    button->SetBounds(4, 4, 36, 36);
    button->SetShowHint(true);
    button->SetGlyph(AGlyph);
    button->OnClick = [AOnClick](TObject *) { AOnClick(); };
    return button;
}
