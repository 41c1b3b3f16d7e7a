#pragma once

// TJOVImage: the single-image view. It shows the image that the current query holds in its data
// object, either fitted to the window or at a free zoom factor with panning, optionally in grey,
// under a header with the load-state icon, the title with the zoom percentage, the rating stars
// and the button that opens the overlays (navigation, loupe, histogram). Zooming past the
// preview's resolution asks the query for the full-size image.
//
// Coordinates: full-size pixels (BitmapOriginalWidth x BitmapOriginalHeight of the data object,
// known even while only the preview is loaded); data-bitmap pixels (the preview or the full-size
// bitmap, whichever is drawn); zoomed-image pixels (full size times the zoom factor: ViewPos and
// the scroll positions); and surface pixels (the drawing surface and the show bitmap; BasePos is
// where the picture's top-left corner lies there).
//
// Speed: every picture is built by stretching only the visible part of the data bitmap into the
// show bitmap; while the view is dragged the data bitmap is stretched nearest-neighbour. The
// viewer keeps no copy of the data bitmap's pixels (the data object owns them).
//
// Ownership: the data object, the query, the language, the star icons, the image-function
// library and the information layer belong to the host; the viewer owns its header parts, scroll
// bars, surface, popups, icon module and the open overlays.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claJOVImageOverlayPanel.h"
#include "claJOVShapePanel.h"
#include "uJOVDLTypes.h"
#include "uJOVOptionenTypes.h"
#include "uJOVTypes.h"

#include <QPointer>
#include <QString>

#include <memory>

class TAction;
class TImage32;
class TImageList;
class TJOVDLData;
class TJOVDLQuery;
class TJOVImageImages;
class TJOVImageInfoScreen;
class TJOVImageOverlayConfig;
class TJOVImageRatingStarImage;
class TJOVImageState;
class TJOVLanguage;
class TJOVScrollbar;
class TLabel;
class TZQRastol;
class TfrmJOVPopupEditRating;
class TfrmJOVPopupEditTitel;

enum TJOVImageMode { imFitToWindow, imFreeScale };
enum TJOVImageTool { itNone, itMove };

// The right mouse button was released over the picture at the screen point (X, Y).
using TOnPopUpMenu = std::function<void(TObject *Sender, int X, int Y)>;

class TJOVImage : public TJOVShapePanel
{
public:
    static constexpr TColor kBackground = 15528952;
    static constexpr TColor kTitleHoverColor = 5395026;
    static constexpr int kHeaderHeight = 33;
    static constexpr double kMaxZoom = 8.0;
    static constexpr double kMinFitZoom = 0.01;
    static constexpr double kZoomStep = 0.95;

    explicit TJOVImage(QWidget *AOwner = nullptr);
    ~TJOVImage() override;

    // ---- what the host binds
    TZQRastol *Rastol() const { return FRastol; }
    void SetRastol(TZQRastol *Value) { FRastol = Value; }
    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *Value);
    TImageList *ImageRatings() const { return FImageRatings; }
    void SetImageRatings(TImageList *Value);
    TJOVDLQuery *Query() const { return FQuery; }
    void SetQuery(TJOVDLQuery *Value);
    TJOVDLOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TJOVDLOrientation Value);
    bool ShowFocus() const { return FShowFocus; }
    void SetShowFocus(bool Value);
    bool ShowGrayImage() const { return FShowGrayImage; }
    void SetShowGrayImage(bool Value);
    bool ShowHeader() const { return FShowHeader; }
    void SetShowHeader(bool Value);
    bool ShowUserHint() const { return FShowUserHint; }
    void SetShowUserHint(bool Value) { FShowUserHint = Value; }
    TConfigRating OptShowRating() const { return FOptShowRating; }
    void SetOptShowRating(TConfigRating Value);
    TJOVImageInfoScreen *InfoScreen() const { return FInfoScreen; }
    void SetInfoScreen(TJOVImageInfoScreen *Value);
    TAction *AcNavFirst = nullptr;    // not owned
    TAction *AcNavPrev = nullptr;     // not owned
    TAction *AcNavNext = nullptr;     // not owned
    TAction *AcNavLast = nullptr;     // not owned
    TAction *AcNavPageUp = nullptr;   // not owned
    TAction *AcNavPageDown = nullptr; // not owned

    // The title label's text and the state icon's state.
    QString HeaderCaption() const;
    TJOVDLImageState HeaderImageState() const;
    // The state icon's reason for the error state (empty for the general one).
    QString HeaderErrorText() const;

    // ---- overlay layouts: "VISIBLE|" plus the open overlay's layout, or "INVISIBLE|" plus the
    // stored one. Writing opens or closes the overlay by the leading word (only "VISIBLE" at the
    // very start opens it) and applies the layout after the first "|".
    QString ParamStrOverlayLupe() const { return OverlayParamStr(kLupeIdx); }
    void SetParamStrOverlayLupe(const QString &Value) { SetOverlayParamStr(kLupeIdx, Value); }
    QString ParamStrOverlayNavigation() const { return OverlayParamStr(kNavIdx); }
    void SetParamStrOverlayNavigation(const QString &Value) { SetOverlayParamStr(kNavIdx, Value); }
    QString ParamStrOverlayHistogramm() const { return OverlayParamStr(kHistoIdx); }
    void SetParamStrOverlayHistogramm(const QString &Value)
    {
        SetOverlayParamStr(kHistoIdx, Value);
    }

    // The picture area less one pixel of frame and less the scroll bar strips, whether the bars
    // show or not (the overlays live in it).
    TRect ImageRect() const { return GetImageRect(); }
    TRect GetImageRect() const;

    // ---- operations
    // Empties the view: fit mode, the picture built anew (background only without data).
    void ClearImage();
    // Another image: preview (else full size), state icon, stars, hint, fit.
    void UpdateData();
    // The same image again (the full size after the preview): zoom and position stay.
    void RefreshData();
    void PaintStarImage();
    // Asks the query for the full-size picture of the shown image.
    void RechargeOrgImage();
    // Turn the orientation code and the work bitmap (not the shown picture); 0, or -1 on failure.
    int RotateLeft();
    int RotateRight();
    void Zoom(double AZoom);
    void ZoomIn();
    void ZoomOut();
    void ZoomOptimalSize();
    void ZoomOrginalSize();
    // The drawing surface (information layers attach to it), its picture up to date.
    TImage32 *GetImage()
    {
        DrawStaleShowImage();
        return FImage32;
    }

    // ---- state (for hosts and tests)
    TJOVImageMode ImageMode() const { return FImageMode; }
    TJOVImageTool ImageTool() const { return FImageTool; }
    double ZoomFaktor() const { return FZoomFaktor; }
    TPoint ViewPos() const { return FViewPos; }
    TPoint BasePos() const { return FBasePos; }
    // The bitmap drawn now (the data object's preview or full size; not owned).
    TBitmap32 *DataBitmap() const { return FDataBitmap; }
    // The picture as it shows now (drawn first when only its background is due).
    const TBitmap32 &ShowBitmap()
    {
        DrawStaleShowImage();
        return FShowBitmap;
    }
    const TBitmap32 &WorkBitmap() const { return FBitmap; }
    TJOVScrollbar *HScrollbar() const { return FHScrollbar; }
    TJOVScrollbar *VScrollbar() const { return FVScrollbar; }
    TJOVShapePanel *InfoPanel() const { return FInfoPanel; }
    TJOVImageState *InfoState() const { return FInfoState; }
    // The words over an empty picture that say why the photo is not shown (hidden otherwise).
    TLabel *ErrorNote() const { return FErrorNote; }
    TLabel *InfoLabel() const { return FInfoLabel; }
    TJOVImageOverlayConfig *InfoOverlayConfig() const { return FInfoOverlayConfig; }
    TImage32 *InfoImageRating() const { return FInfoImageRating; }
    TJOVImageImages *Icons() const { return FIcons.get(); }
    TfrmJOVPopupEditTitel *PopupEditTitel() const { return FPopupEditTitel; }
    TfrmJOVPopupEditRating *PopupEditRating() const { return FPopupEditRating; }
    // The open overlays (nullptr when closed).
    TJOVImageOverlayPanel *OverlayLupe() const { return FOverlays[kLupeIdx]; }
    TJOVImageOverlayPanel *OverlayNavigation() const { return FOverlays[kNavIdx]; }
    TJOVImageOverlayPanel *OverlayHistogramm() const { return FOverlays[kHistoIdx]; }
    // Opens or closes an overlay by its identifier ("NAVIGATION", "LUPE", "HISTOGRAMM"), as the
    // overlay menu does.
    void SetOverlayVisible(const QString &AIdent, bool AVisible);
    // Closes all three and forgets their layouts (the menu's initial view).
    void LoadInitialOverlays();

    // ---- events
    TNotifyEvent OnChangeHeader;
    // OnClick and OnDblClick (inherited) report the picture's clicks; OnDblClick also Enter.
    TOnPopUpMenu OnPopUpMenu;
    // OnMouseWheel (inherited): a wheel turn without Shift goes to it alone when it is set.
    // An edit in place: the sender is the popup that holds the edited value; the item and the
    // shown image still hold the stored one (whoever saves the value updates them).
    TOnChangeDataListItem OnChangeRating;
    TOnChangeDataListItem OnChangeTitel;
    TNotifyEvent OnBeforeLoadOriginalImage;
    TNotifyEvent OnZoomChanged;

    // ---- the picture (zoom, building, panning)
    // Builds the picture at the surface's size; without one, marks the background as due.
    void BuildShowImage();
    // Hands the picture to the surface and asks it to paint.
    void PaintShowImage();
    void FitImage();
    void SetScrollbarValues();
    // The data bitmap's scale: screen pixels per data-bitmap pixel (0 without a usable bitmap).
    double GetDataBitmapZoom() const;
    // The picture is scaled in bands side by side on threads kept for the viewers, with the
    // background drawn only around it (the default); in one piece on this thread over the whole
    // background when set. The pixels are the same; the one-piece way is there to compare.
    void SetBuildInOnePiece(bool AValue) { FBuildInOnePiece = AValue; }
    // The navigation overlay's rectangle of the visible part.
    void OverlayNavigationChangeViewRect();
    // The loupe's source position from surface coordinates ((-1, -1): none).
    void OverlayLupeChangeMousePosition(int X, int Y);

protected:
    void Resize() override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void KeyDown(int &Key, TShiftState Shift) override;
    void DoEnter() override;
    void DoExit() override;

    // Makes the panel of an overlay kind (the viewer owns it as a Qt child).
    virtual TJOVImageOverlayPanel *CreateOverlay(int AKind);

    static constexpr int kNavIdx = 0;
    static constexpr int kLupeIdx = 1;
    static constexpr int kHistoIdx = 2;

private:
    void CreateHeader();
    void CreateImageLayer();
    void LayoutTitle();
    void SetImageCaption();
    void DefineHint();
    void SetFitMode();
    void LayoutScrollbarsAndSurface();
    // The drawing surface's size while neither scroll bar shows.
    TSize SurfaceWithoutBars() const;
    void UpdateOverlayData(bool ANavigation, bool AHistogramm);
    void ClampZoomRange(double &AZoom) const;

    // header
    void LabelMouseEnter();
    void LabelMouseLeave();
    void LabelClick();
    void RatingClick();
    void PopupTitelDone(TObject *Sender, TJOVDLDataListItem *AItem);
    void PopupRatingDone(TObject *Sender, TJOVDLDataListItem *AItem);
    void PaintLabel(bool AHover);

    // surface
    // Where the picture goes on the surface and from where in the data bitmap (false: none
    // drawn); they set zoom, caption and picture origin as the picture's building does.
    bool PlaceFittedPicture(TRect &ADst, TRect &ASrc);
    bool PlaceFreePicture(TRect &ADst, TRect &ASrc);
    // Clears the show bitmap to the background, with the focus frame where it belongs; with
    // APicture, only around that rectangle, which the picture then covers.
    void DrawBackground(const TRect *APicture = nullptr);
    // Gives the show bitmap pixels of its own before it is drawn again: those the surface held
    // until it took the show bitmap's (no copy of the old picture is made).
    void TakeOwnShowPixels();
    bool FocusFrameDue() const;
    // The surface is about to paint: what is due of the background reaches it.
    void SurfaceBeforePaint();
    // Draws the background that is due into the show bitmap and the surface.
    void DrawStaleShowImage();
    // Copies the show bitmap into the surface's bitmap.
    void CopyShowImage();
    void ImageMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImageMouseMove(TShiftState Shift, int X, int Y);
    void ImageMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void MoveImageOnMouseDown(int X, int Y);
    void MoveImageOnMouseMove(int X, int Y);
    void MoveImageOnMouseUp();
    void HScrollbarChange();
    void VScrollbarChange();
    void ScrollbarChanged();
    void ViewPosFromScrollbars();
    void WheelScroll(TShiftState Shift, int WheelDelta);
    void HandleWheel(TShiftState Shift, int WheelDelta, TPoint AScreenPos);

    // overlays
    QString OverlayParamStr(int AKind) const;
    void SetOverlayParamStr(int AKind, const QString &Value);
    void OpenOverlay(int AKind);
    void CloseOverlay(int AKind);
    void ResizeOverlays();
    // The error note shows the reason of a photo in the error state without a picture, else none.
    void ShowErrorNote();
    static int OverlayKind(const QString &AIdent);
    void OverlayAppMouseMove(TPoint AScreen);

    // navigation overlay callbacks
    void DoOnOverlayNavigationZoomChanged(double AZoom);
    void DoOnOverlayNavigationPosChanged(double AX, double AY);
    void DoOnOverlayNavigationPosChangeStart();
    void DoOnOverlayNavigationPosChangeEnd();

    std::unique_ptr<TJOVImageImages> FIcons;
    TZQRastol *FRastol = nullptr;                         // not owned
    TJOVShapePanel *FInfoPanel = nullptr;                 // child control
    TJOVShapePanel *FInfoPanelBevel = nullptr;            // child control of the header
    TJOVImageState *FInfoState = nullptr;                 // child control of the header
    TLabel *FInfoLabel = nullptr;                         // child control of the header
    QString FTitle;                                       // the shown image's title, whole
    QString FTitleZoom;                                   // " [zoom%]" after it
    TJOVImageOverlayConfig *FInfoOverlayConfig = nullptr; // child control of the header
    TJOVShapePanel *FInfoImageRatingBevel = nullptr;      // child control of the header
    TImage32 *FInfoImageRating = nullptr;                 // child control of the header
    TJOVImageInfoScreen *FInfoScreen = nullptr;           // not owned
    TJOVScrollbar *FHScrollbar = nullptr;                 // child control
    TJOVScrollbar *FVScrollbar = nullptr;                 // child control
    TBitmap32 FShowBitmap;
    // The show bitmap and the surface still wait for the background (no picture to build).
    bool FShowStale = false;
    // The surface's former pixels, kept for the show bitmap's next picture.
    TBitmap32 FSpareShowBitmap;
    bool FBuildInOnePiece = false;
    TBitmap32 FBitmap;
    TImage32 *FImage32 = nullptr; // child control
    // Child control of the surface: why the photo asked for is not shown (its error state's
    // reason, a file that does not answer), in words over the empty picture.
    TLabel *FErrorNote = nullptr;
    std::unique_ptr<TJOVImageRatingStarImage> FStarImage;
    TfrmJOVPopupEditTitel *FPopupEditTitel = nullptr;   // Qt child
    TfrmJOVPopupEditRating *FPopupEditRating = nullptr; // Qt child
    TJOVDLQuery *FQuery = nullptr;                      // not owned
    TBitmap32 *FDataBitmap = nullptr;                   // the data object's, not owned
    TJOVLanguage *FLanguage = nullptr;                  // not owned
    TImageList *FImageRatings = nullptr;                // not owned
    TJOVImageMode FImageMode = imFitToWindow;
    TJOVImageTool FImageTool = itNone;
    bool FImageMouseDown = false;
    TPoint FImageMousePos{-1, -1};
    QString FImageResamplerClassName;
    bool FShowFocus = true;
    bool FShowGrayImage = false;
    bool FShowHeader = true;
    bool FShowUserHint = false;
    TConfigRating FOptShowRating = conRatingNone;
    TJOVDLOrientation FOrientation = dlOrientationUnknown;
    TPoint FViewPos{0, 0};
    TPoint FBasePos{0, 0};
    TPoint FPictureOrigin{0, 0}; // surface position of the zoomed image's pixel (0, 0)
    double FZoomFaktor = 0;
    bool FScrollbarChange = true;
    bool FSettlingBars = false; // a layout started by the bars' settling is under way
    bool FImageRatingHL = false;
    bool FLabelHover = false;
    bool FDestroying = false;
    // The open overlays; weak, so that a panel freed by its parent is never used afterwards.
    QPointer<TJOVImageOverlayPanel> FOverlays[3];
    QString FParamStrOverlay[3];
    // The application-wide mouse-move filter that exists while the loupe is open.
    std::unique_ptr<QObject> FOverlayLupeMouseHook;
};
