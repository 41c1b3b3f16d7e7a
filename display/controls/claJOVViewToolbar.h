#pragma once

// The row of large flat buttons under an image view: navigation, rotation, zoom, image mode, full
// screen, slide show and three user buttons. It performs nothing itself: each button runs the
// host's action bound to it, and a button shows only when its group is switched on and an action
// is bound. A separator follows a group that shows a button while a group to its right is on.
// When the panel is too narrow, whole groups are hidden from the right and come back when there is
// room again; the navigation group always stays.
//
// Thread contract: main thread only.

#include "claJOVShapePanel.h"

#include <QPointer>

#include <array>
#include <vector>

class TAction;
class TImageList;
class TSpeedButton;

class TJOVViewToolbar : public TJOVShapePanel
{
public:
    static constexpr int kButtonWidth = 37;
    static constexpr int kButtonHeight = 36;
    static constexpr int kSeparatorWidth = 8;

    enum TButtonId {
        btNavFirst,
        btNavPrev,
        btNavNext,
        btNavLast,
        btRotateLeft,
        btRotateRight,
        btZoomIn,
        btZoomOut,
        btZoom100,
        btZoomFit,
        btImgOrg,
        btImgGray,
        btImgOpt,
        btVollBild,
        btSlideShow,
        btSlideOpt,
        btUser1,
        btUser2,
        btUser3,
        btCount
    };
    enum TGroupId { grNav, grRotate, grZoom, grImage, grVollbild, grSlide, grUser, grCount };

    explicit TJOVViewToolbar(QWidget *AOwner = nullptr);
    ~TJOVViewToolbar() override;

    TImageList *ImageList() const { return FImageList; }
    // The bar's pictures, each button's at its fixed position: 0 to 3 first, previous, next and
    // last image; 4 to 7 zoom in, out, 100 % and fit; 8 slide show; 9 colour and 10 grey view;
    // 11 full screen; 12 rotate left and 13 right; 14 the first user button. They win over the
    // bound actions' own pictures.
    void SetImageList(TImageList *Value);
    TImageList *DisableImageList() const { return FDisableImageList; }
    // The pictures of disabled buttons; without them a disabled button greys its normal picture.
    void SetDisableImageList(TImageList *Value);

    bool OptShow(TGroupId AGroup) const { return FOptShow[AGroup]; }
    void SetOptShow(TGroupId AGroup, bool Value);
    void SetOptShowNavBtn(bool Value) { SetOptShow(grNav, Value); }
    void SetOptShowImageBtn(bool Value) { SetOptShow(grImage, Value); }
    void SetOptShowRotateBtn(bool Value) { SetOptShow(grRotate, Value); }
    void SetOptShowZoomBtn(bool Value) { SetOptShow(grZoom, Value); }
    void SetOptShowVollbildBtn(bool Value) { SetOptShow(grVollbild, Value); }
    void SetOptShowSlideBtn(bool Value) { SetOptShow(grSlide, Value); }
    void SetOptShowUserBtn(bool Value) { SetOptShow(grUser, Value); }

    TAction *Action(TButtonId AButton) const { return FActions[AButton]; }
    // Binds the action to its button; the positions are not computed again.
    void SetAction(TButtonId AButton, TAction *Value);
    void SetAcNavFirst(TAction *Value) { SetAction(btNavFirst, Value); }
    void SetAcNavPrev(TAction *Value) { SetAction(btNavPrev, Value); }
    void SetAcNavNext(TAction *Value) { SetAction(btNavNext, Value); }
    void SetAcNavLast(TAction *Value) { SetAction(btNavLast, Value); }
    void SetAcUser1(TAction *Value) { SetAction(btUser1, Value); }

    // Shows the bound buttons of the groups that are on, the separators between them, and centres
    // the bar.
    void SetToolbarPositions();

    TSpeedButton *Button(TButtonId AButton) const { return FButtons[AButton]; }
    bool SeparatorShown(int AIndex) const { return FSeparatorShown[size_t(AIndex)]; }
    // The bar's width and left edge (its buttons and separators side by side).
    int ToolbarWidth() const;
    int ToolbarLeft() const { return FToolbarLeft; }

protected:
    void Resize() override;

private:
    static TGroupId GroupOf(int AButton);
    void ShowGroup(TGroupId AGroup, bool AShow, bool AImageModeOnly = false);
    int GroupWidth(TGroupId AGroup) const;
    void PlaceButtons();

    QPointer<TImageList> FImageList;                // not owned
    QPointer<TImageList> FDisableImageList;         // not owned
    std::array<TSpeedButton *, btCount> FButtons{}; // children
    std::array<bool, btCount> FShown{};
    std::array<QPointer<TAction>, btCount> FActions;
    std::array<bool, grCount> FOptShow{};
    std::array<bool, 6> FSeparatorShown{};
    int FToolbarLeft = 0;
    bool FInResize = false;
};
