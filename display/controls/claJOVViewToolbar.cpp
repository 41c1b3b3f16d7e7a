/*
 * Keeps a row of flat buttons centred on a panel. Three sets of flags drive it: which groups are
 * switched on, which buttons show and which separators show. SetToolbarPositions computes the last
 * two from the switches and the bound actions, Resize then takes groups away or brings them back
 * to suit the width, and both end in PlaceButtons, which turns the flags into button positions.
 * Binding an action changes no flag, so SetToolbarPositions has to run after the actions are set.
 */
#include "claJOVViewToolbar.h"

#include "claButtons.h"
#include "claImageList.h"
#include "claMenus.h"

namespace {
// Indexed by TButtonId, so a change to the order of that enum needs the same change here.
constexpr int kImageIndex[TJOVViewToolbar::btCount] = {0, 1,  2, 3,  12, 13, 4,  5, 6, 7,
                                                       9, 10, 0, 11, 8,  0,  14, 0, 0};
constexpr int kToolbarTop = 10;
} // namespace

TJOVViewToolbar::TJOVViewToolbar(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    SetColor(kDefaultColor);
    // Every group starts switched on, yet the bar starts empty because no action is bound.
    FOptShow.fill(true);
    for (int b = 0; b < btCount; ++b) {
        auto *button = new TSpeedButton(this);
        button->SetFlat(true);
        button->SetShowHint(true);
        button->SetImageIndex(kImageIndex[b]);
        button->SetBounds(0, kToolbarTop, kButtonWidth, kButtonHeight);
        button->Hide();
        FButtons[size_t(b)] = button;
    }
    SetBounds(Left(), Top(), 200, 55);
    SetToolbarPositions();
}

TJOVViewToolbar::~TJOVViewToolbar() = default;

// Compares against the last button of each group in turn, so the enum must keep each group's
// buttons together and in this order: btZoomOut (7) is past btRotateRight (5) but not past
// btZoomFit (9), which gives grZoom.
TJOVViewToolbar::TGroupId TJOVViewToolbar::GroupOf(int AButton)
{
    if (AButton <= btNavLast)
        return grNav;
    if (AButton <= btRotateRight)
        return grRotate;
    if (AButton <= btZoomFit)
        return grZoom;
    if (AButton <= btImgOpt)
        return grImage;
    if (AButton == btVollBild)
        return grVollbild;
    if (AButton <= btSlideOpt)
        return grSlide;
    return grUser;
}

void TJOVViewToolbar::SetImageList(TImageList *Value)
{
    FImageList = Value;
    for (int b = 0; b < btCount; ++b) {
        FButtons[size_t(b)]->SetImages(Value);
        FButtons[size_t(b)]->SetImageIndex(kImageIndex[b]);
    }
}

void TJOVViewToolbar::SetDisableImageList(TImageList *Value)
{
    FDisableImageList = Value;
    for (TSpeedButton *button : FButtons)
        button->SetDisabledImages(Value);
}

void TJOVViewToolbar::SetOptShow(TGroupId AGroup, bool Value)
{
    FOptShow[AGroup] = Value;
    SetToolbarPositions();
}

void TJOVViewToolbar::SetAction(TButtonId AButton, TAction *Value)
{
    FActions[AButton] = Value;
    TSpeedButton *button = FButtons[AButton];
    button->SetAction(Value);
    // The bar's own pictures win over the action's: its list holds them at the button's fixed
    // position. Without a list of its own the button keeps the action's picture.
    if (FImageList) {
        button->SetImages(FImageList);
        button->SetDisabledImages(FDisableImageList);
        button->SetImageIndex(kImageIndex[AButton]);
    }
}

// Sums the current flags, not the placed buttons, so Resize sees the new width right after it
// changes a flag. Four navigation and two rotation buttons with one separator give 6 * 37 + 8 =
// 230.
int TJOVViewToolbar::ToolbarWidth() const
{
    int w = 0;
    for (int b = 0; b < btCount; ++b)
        if (FShown[size_t(b)])
            w += kButtonWidth;
    for (const bool s : FSeparatorShown)
        if (s)
            w += kSeparatorWidth;
    return w;
}

void TJOVViewToolbar::PlaceButtons()
{
    FToolbarLeft = (Width() - ToolbarWidth()) / 2;
    int x = FToolbarLeft;
    for (int b = 0; b < btCount; ++b) {
        TSpeedButton *button = FButtons[size_t(b)];
        button->SetVisible(FShown[size_t(b)]);
        if (FShown[size_t(b)]) {
            button->SetBounds(x, kToolbarTop, kButtonWidth, kButtonHeight);
            x += kButtonWidth;
        }
        const bool lastOfGroup = b + 1 == btCount || GroupOf(b + 1) != GroupOf(b);
        const int group = GroupOf(b);
        // Separator g follows the last button of group g even if that button is hidden. The user
        // group, number 6, has no separator after it.
        if (lastOfGroup && group < 6 && FSeparatorShown[size_t(group)])
            x += kSeparatorWidth;
    }
    update();
}

void TJOVViewToolbar::ShowGroup(TGroupId AGroup, bool AShow, bool AImageModeOnly)
{
    for (int b = 0; b < btCount; ++b) {
        if (GroupOf(b) != AGroup)
            continue;
        // Leaves the flag of btImgOpt as it is; GroupWidth leaves the same button out of its sum.
        if (AImageModeOnly && b == btImgOpt)
            continue;
        FShown[size_t(b)] = AShow && FActions[size_t(b)] != nullptr;
    }
}

void TJOVViewToolbar::SetToolbarPositions()
{
    FSeparatorShown.fill(false);
    for (int g = 0; g < grCount; ++g)
        ShowGroup(TGroupId(g), FOptShow[size_t(g)]);
    for (int g = 0; g < grUser; ++g) {
        bool anyShown = false;
        for (int b = 0; b < btCount; ++b)
            anyShown = anyShown || (GroupOf(b) == g && FShown[size_t(b)]);
        bool rightOn = false;
        for (int r = g + 1; r < grCount; ++r)
            rightOn = rightOn || FOptShow[size_t(r)];
        // For the right side the switch alone counts, whether or not that group has a bound
        // action. The panel's width plays no part here.
        FSeparatorShown[size_t(g)] = FOptShow[size_t(g)] && anyShown && rightOn;
    }
    PlaceButtons();
}

// Room a hidden group needs to come back, including the separator before it: two bound rotation
// buttons need 2 * 37 + 8 = 82. 0 means there is nothing to show.
int TJOVViewToolbar::GroupWidth(TGroupId AGroup) const
{
    int w = 0;
    for (int b = 0; b < btCount; ++b)
        if (GroupOf(b) == AGroup && FActions[size_t(b)] != nullptr &&
            !(AGroup == grImage && b == btImgOpt))
            w += kButtonWidth;
    return w > 0 ? w + kSeparatorWidth : 0;
}

void TJOVViewToolbar::Resize()
{
    TJOVShapePanel::Resize();
    // Placing the buttons must not start a second pass, and a resize can come before the buttons
    // exist.
    if (FInResize || FButtons[0] == nullptr)
        return;
    FInResize = true;
    // Hidden from the right while the bar does not fit (the separator before a group goes with it).
    struct Step
    {
        TGroupId group;
        int separator;
    };
    // Each step names the separator in front of its group. Rotation goes before zoom although it
    // stands left of it; separator 1 then still divides navigation from zoom.
    const Step hideOrder[] = {{grUser, 5},  {grSlide, 4},  {grVollbild, 3},
                              {grImage, 2}, {grRotate, 0}, {grZoom, 1}};
    if (Width() < ToolbarWidth()) {
        for (const Step &s : hideOrder) {
            if (Width() >= ToolbarWidth())
                break;
            ShowGroup(s.group, false, s.group == grImage);
            FSeparatorShown[size_t(s.separator)] = false;
        }
    } else {
        const Step showOrder[] = {{grZoom, 1},     {grRotate, 0}, {grImage, 2},
                                  {grVollbild, 3}, {grSlide, 4},  {grUser, 5}};
        // A group comes back only if the one before it in this order is showing or switched off,
        // so groups return in the reverse of the hiding order.
        bool previousBack = true;
        for (const Step &s : showOrder) {
            const int free = Width() - ToolbarWidth();
            const bool shown = [&] {
                for (int b = 0; b < btCount; ++b)
                    if (GroupOf(b) == s.group && FShown[size_t(b)])
                        return true;
                return false;
            }();
            if (!shown) {
                const int w = GroupWidth(s.group);
                // Strictly less: a group needing 82 pixels returns at 83 free, while a bar that
                // fits exactly is not cut.
                if (w > 0 && w < free && FOptShow[s.group] && previousBack) {
                    ShowGroup(s.group, true, s.group == grImage);
                    FSeparatorShown[size_t(s.separator)] = true;
                }
            }
            const bool nowShown = [&] {
                for (int b = 0; b < btCount; ++b)
                    if (GroupOf(b) == s.group && FShown[size_t(b)])
                        return true;
                return false;
            }();
            previousBack = nowShown || !FOptShow[s.group];
        }
    }
    PlaceButtons();
    FInResize = false;
}
