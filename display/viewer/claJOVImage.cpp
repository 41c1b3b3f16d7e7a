/*
 * The picture viewer: a header line with state, title and rating, a drawing surface with two
 * scroll bars, and three optional overlay panels. The query supplies the data: UpdateData takes
 * over its bitmap and returns to fit mode, while RefreshData fetches a bitmap for the current zoom
 * and leaves mode and position alone. Changes to what is drawn end in BuildShowImage followed by
 * PaintShowImage. Layout runs through Resize, which places the surface before anything that reads
 * its size. Clicks, keys and edited values are passed to the host through callbacks, and overlays
 * keep their layout as strings between closing and reopening.
 */
#include "claJOVImage.h"

#include "cJOVDLData.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQuery.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryParams.h"
#include "claImage32.h"
#include "claJOVImageImages.h"
#include "claJOVImageInfoScreen.h"
#include "claJOVImageOverlayConfig.h"
#include "claJOVImageOverlayPanel.h"
#include "claJOVImageOverlayPanelHistogramm.h"
#include "claJOVImageOverlayPanelLupe.h"
#include "claJOVImageOverlayPanelNavigation.h"
#include "claJOVImageRatingStarImage.h"
#include "claJOVImageState.h"
#include "claJOVScrollbar.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "claTrace.h"
#include "dlgJOVPopupEditRating.h"
#include "dlgJOVPopupEditTitel.h"
#include "uControlTypes.h"
#include "uFormat.h"
#include "uJOVViewerTexts.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>

#include <algorithm>

namespace {
const char *const kModul = "Mureth.bpl";
// RatingClick divides this width into five steps of 20, so its divisor has to change along with
// it.
constexpr int kRatingWidth = 100;
constexpr int kRatingHeight = 20;

QString Fn(const char *AName)
{
    return QStringLiteral("TJOVImage.") + QString::fromLatin1(AName);
}

// Follows the mouse over the whole application while the loupe is open: every mouse move of any
// window of this process reaches the viewer, also over its header, its overlays and its scroll
// bars. Nothing outside the process is watched.
class TJOVImageMouseFilter : public QObject
{
public:
    // The filter works exactly as long as the object lives; OpenOverlay creates it for the loupe
    // and CloseOverlay destroys it.
    explicit TJOVImageMouseFilter(std::function<void(QPoint)> AOnMove) : FOnMove(std::move(AOnMove))
    {
        qApp->installEventFilter(this);
    }
    ~TJOVImageMouseFilter() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The receiver can be any widget, so only the global position is usable. Qt may show one
        // move to several objects in turn, so the callback has to cope with repeats.
        if (e->type() == QEvent::MouseMove && FOnMove)
            FOnMove(static_cast<QMouseEvent *>(e)->globalPosition().toPoint());
        // Watching only: the event goes on to its receiver.
        return false;
    }

private:
    std::function<void(QPoint)> FOnMove; // the pointer's screen position
};

void RunAction(TAction *AAction, TObject *ASender)
{
    // The handler runs whatever the action's enabled state says: the host decides in it.
    if (AAction && AAction->OnExecute)
        AAction->OnExecute(ASender);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// construction

TJOVImage::TJOVImage(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    SetColor(kBackground);
    SetBorder(1);
    SetBorderColor(kBackground);
    SetTabStop(true);
    FScrollbarChange = true;
    // Made before the header, whose parts and later the overlays receive a plain pointer to these
    // icons.
    FIcons = std::make_unique<TJOVImageImages>();

    CreateHeader();

    FHScrollbar = new TJOVScrollbar(this);
    FHScrollbar->SetLeft(1);
    FHScrollbar->SetTop(1);
    FHScrollbar->OnChange = [this](TObject *) { HScrollbarChange(); };
    FHScrollbar->Hide();
    FVScrollbar = new TJOVScrollbar(this);
    FVScrollbar->SetKind(sbVertical);
    // Both bars get the same thickness; LayoutScrollbarsAndSurface relies on it when it leaves the
    // corner between them free.
    FVScrollbar->SetWidth(FHScrollbar->Height());
    FVScrollbar->OnChange = [this](TObject *) { VScrollbarChange(); };
    FVScrollbar->Hide();

    CreateImageLayer();

    FShowBitmap.SetSize(std::max(1, Width()), std::max(1, Height()));
    FStarImage = std::make_unique<TJOVImageRatingStarImage>();
    FStarImage->SetBGColor(kBackground);
    // Needs both the star painter made just above and the header's rating control.
    PaintStarImage();

    FPopupEditTitel = new TfrmJOVPopupEditTitel(this);
    FPopupEditTitel->OnChangeTitel = [this](TObject *S, TJOVDLDataListItem *I) {
        PopupTitelDone(S, I);
    };
    FPopupEditRating = new TfrmJOVPopupEditRating(this);
    FPopupEditRating->OnChangeRating = [this](TObject *S, TJOVDLDataListItem *I) {
        PopupRatingDone(S, I);
    };
    // Lends the popup the painter; the viewer keeps the ownership.
    FPopupEditRating->SetStarImage(FStarImage.get());

    // Lays out what was made above; no subclass exists yet to take part in it.
    TJOVImage::Resize();
}

// The header line: state icon, caption, overlay switches and the rating stars.
void TJOVImage::CreateHeader()
{
    FInfoPanel = new TJOVShapePanel(this);
    FInfoPanel->SetColor(kBackground);
    FInfoPanel->SetBounds(0, 0, Width() + 1, kHeaderHeight);

    FInfoPanelBevel = new TJOVShapePanel(FInfoPanel);
    FInfoPanelBevel->SetColor(TJOVShapePanel::kDefaultBorderColor);
    FInfoPanelBevel->SetBounds(0, 30, FInfoPanel->Width(), 1);
    FInfoPanelBevel->SetAnchors(akLeft | akTop | akRight | akBottom);

    FInfoState = new TJOVImageState(FInfoPanel);
    FInfoState->SetBounds(4, (kHeaderHeight - FInfoState->Height() - 4) / 2, FInfoState->Width(),
                          FInfoState->Height());
    FInfoState->SetIcons(FIcons.get());
    FInfoState->OnClick = [this](TObject *) { RechargeOrgImage(); };

    FInfoLabel = new TLabel(FInfoPanel);
    TFont32 bold = FInfoLabel->Font();
    bold.Bold = true;
    FInfoLabel->SetFont(bold);
    // An ampersand in a title is shown as it is instead of marking a shortcut letter.
    FInfoLabel->SetShowAccelChar(false);
    FInfoLabel->SetParentColor(false);
    FInfoLabel->SetColor(kBackground);
    // Leaves the same gap after the state icon as before it: 4 + 16 + 4 = 24 for an icon 16 wide.
    FInfoLabel->SetLeft(2 * FInfoState->Left() + FInfoState->Width());
    FInfoLabel->SetEndEllipsis(true);
    FInfoLabel->OnMouseEnter = [this](TObject *) { LabelMouseEnter(); };
    FInfoLabel->OnMouseLeave = [this](TObject *) { LabelMouseLeave(); };
    FInfoLabel->OnClick = [this](TObject *) { LabelClick(); };

    FInfoOverlayConfig = new TJOVImageOverlayConfig(FInfoPanel);
    FInfoOverlayConfig->SetTop((kHeaderHeight - FInfoOverlayConfig->Height() - 4) / 2);
    FInfoOverlayConfig->SetIcons(FIcons.get());
    FInfoOverlayConfig->OnVisibleChange = [this](TObject *, const QString &AIdent, bool AVisible) {
        SetOverlayVisible(AIdent, AVisible);
    };
    FInfoOverlayConfig->OnLoadInit = [this](TObject *) { LoadInitialOverlays(); };

    FInfoImageRatingBevel = new TJOVShapePanel(FInfoPanel);
    FInfoImageRatingBevel->SetColor(TJOVShapePanel::kDefaultBorderColor);
    FInfoImageRatingBevel->SetBounds(0, 2, 1, 26);

    FInfoImageRating = new TImage32(FInfoPanel);
    FInfoImageRating->SetBounds(0, (kHeaderHeight - kRatingHeight - 4) / 2, kRatingWidth,
                                kRatingHeight);
    FInfoImageRating->Bitmap().SetSize(kRatingWidth, kRatingHeight);
    // The hover flag changes the stars only in manual rating mode; PaintStarImage decides that.
    FInfoImageRating->OnMouseEnter = [this](TObject *) {
        FImageRatingHL = true;
        PaintStarImage();
    };
    FInfoImageRating->OnMouseLeave = [this](TObject *) {
        FImageRatingHL = false;
        PaintStarImage();
    };
    FInfoImageRating->OnClick = [this](TObject *) { RatingClick(); };
    FInfoImageRating->SetVisible(FOptShowRating != conRatingNone);
}

// The drawing surface; it passes clicks, mouse moves and the wheel on to the picture.
void TJOVImage::CreateImageLayer()
{
    FImage32 = new TImage32(this);
    FImage32->OnBeforePaint = [this](TObject *) { SurfaceBeforePaint(); };
    // The surface receives the click, but the keys are handled by the viewer, so the focus goes
    // there first. The host gets the surface as Sender here, whereas Enter in KeyDown passes the
    // viewer itself.
    FImage32->OnClick = [this](TObject *Sender) {
        if (!Focused() && Visible() && Enabled())
            SetFocus();
        if (OnClick)
            OnClick(Sender);
    };
    FImage32->OnDblClick = [this](TObject *Sender) {
        if (OnDblClick)
            OnDblClick(Sender);
    };
    FImage32->OnMouseDown = [this](TObject *, TMouseButton B, TShiftState S, int X, int Y,
                                   TCustomLayer *) { ImageMouseDown(B, S, X, Y); };
    FImage32->OnMouseMove = [this](TObject *, TShiftState S, int X, int Y, TCustomLayer *) {
        ImageMouseMove(S, X, Y);
    };
    FImage32->OnMouseUp = [this](TObject *, TMouseButton B, TShiftState S, int X, int Y,
                                 TCustomLayer *) { ImageMouseUp(B, S, X, Y); };
    // HandleWheel expects a screen position. The event counts as handled whatever it did, so that
    // it is not processed a second time further up.
    FImage32->OnMouseWheel = [this](TObject *, TShiftState S, int D, TPoint P, bool &Handled) {
        HandleWheel(S, D, FImage32->ClientToScreen(P));
        Handled = true;
    };
    FImage32->OnMouseLeave = [this](TObject *) {
        if (FInfoScreen)
            FInfoScreen->DoOnMouseLeave();
    };
    FErrorNote = new TLabel(FImage32);
    FErrorNote->SetAutoSize(false);
    FErrorNote->SetWordWrap(true);
    FErrorNote->SetAlignment(taCenter);
    FErrorNote->SetLayout(taVerticalCenter);
    FErrorNote->SetTransparent(true);
    FErrorNote->SetShowAccelChar(false);
    FErrorNote->SetVisible(false);
}

// Shows the error text on the empty surface. It appears only if the data is in the error state,
// has a text and there is no picture to show; with a picture present, only the header tells of the
// error. Callers must therefore set FDataBitmap first.
void TJOVImage::ShowErrorNote()
{
    if (!FErrorNote)
        return;
    TJOVDLData *data = FQuery ? FQuery->Data() : nullptr;
    const bool noPicture = !FDataBitmap || FDataBitmap->Empty();
    const QString text = data && data->ImageState() == dlImageStateError && noPicture
                             ? data->ErrorText()
                             : QString();
    if (text.isEmpty()) {
        FErrorNote->SetVisible(false);
        return;
    }
    // A margin on each side, so that the words never touch the frame.
    constexpr int kMargin = 16;
    // A surface 400 wide gives a note of 368; the lower limit of 1 covers surfaces smaller than
    // both margins.
    FErrorNote->SetBounds(kMargin, kMargin, std::max(1, FImage32->Width() - 2 * kMargin),
                          std::max(1, FImage32->Height() - 2 * kMargin));
    FErrorNote->SetCaption(text);
    FErrorNote->SetVisible(true);
}

TJOVImage::~TJOVImage()
{
    // Set first, so that a mouse move still arriving is ignored by OverlayAppMouseMove.
    FDestroying = true;
    FOverlayLupeMouseHook.reset();
    // The panels hold a pointer to FIcons. Left to Qt's child cleanup they would be deleted only
    // after the viewer's own members are gone.
    for (auto &overlay : FOverlays)
        delete overlay.data();
}

// ---------------------------------------------------------------------------------------------
// properties

void TJOVImage::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    FInfoState->SetLanguage(Value);
    FInfoOverlayConfig->SetLanguage(Value);
    // Only open overlays are told; one opened later gets the language from OpenOverlay.
    for (auto &overlay : FOverlays)
        if (overlay)
            overlay->SetLanguage(Value);
}

void TJOVImage::SetImageRatings(TImageList *Value)
{
    FImageRatings = Value;
    FStarImage->SetImages(Value);
    PaintStarImage();
}

void TJOVImage::SetQuery(TJOVDLQuery *Value)
{
    FQuery = Value;
    // The bitmap pointer refers to data obtained through the query, so it must not be kept without
    // one. The picture of a new query is taken over by UpdateData.
    if (!Value)
        FDataBitmap = nullptr;
    for (auto &overlay : FOverlays)
        if (overlay)
            overlay->SetQuery(Value);
}

void TJOVImage::SetShowFocus(bool Value)
{
    if (Value == FShowFocus)
        return;
    FShowFocus = Value;
    BuildShowImage();
    PaintShowImage();
}

void TJOVImage::SetShowGrayImage(bool Value)
{
    FShowGrayImage = Value;
    BuildShowImage();
    PaintShowImage();
}

void TJOVImage::SetShowHeader(bool Value)
{
    if (Value == FShowHeader)
        return;
    FShowHeader = Value;
    FInfoPanel->SetVisible(Value);
    // Without the header the surface starts at the top, so everything is laid out again.
    Resize();
}

void TJOVImage::SetOptShowRating(TConfigRating Value)
{
    FOptShowRating = Value;
    FStarImage->SetRatingMode(Value);
    // Without a rating to show, the empty stars' place is the title's: a long title in a narrow
    // viewer runs on up to the separator instead of ending under a blank picture.
    FInfoImageRating->SetVisible(Value != conRatingNone);
    // Reads the visibility of the stars, so it has to follow the line that sets it.
    LayoutTitle();
    PaintStarImage();
}

void TJOVImage::SetInfoScreen(TJOVImageInfoScreen *Value)
{
    FInfoScreen = Value;
    BuildShowImage();
    PaintShowImage();
}

QString TJOVImage::HeaderCaption() const
{
    // The full text; the label itself may show a shortened one.
    return FTitle + FTitleZoom;
}

TJOVDLImageState TJOVImage::HeaderImageState() const
{
    return FInfoState ? FInfoState->State() : dlImageStateUnknown;
}

QString TJOVImage::HeaderErrorText() const
{
    return FInfoState ? FInfoState->ErrorText() : QString();
}

void TJOVImage::SetOrientation(TJOVDLOrientation Value)
{
    TraceGuard(kModul, Fn("SetOrientation"), [&] {
        // If either orientation is unknown, the turn between them is unknown too: the new value is
        // only stored and the pixels stay.
        if (FOrientation != dlOrientationUnknown && Value != dlOrientationUnknown) {
            // Counts the quarter turns between the two values. Going from 0 to 90 degrees gives
            // -1, and as % keeps the sign in C++, adding 4 makes it 3, which is a turn by 90; from
            // 0 to 270 gives 1, a turn by 270.
            switch (((int(FOrientation) - int(Value)) % 4 + 4) % 4) {
            case 1:
                FBitmap.Rotate270();
                break;
            case 2:
                FBitmap.Rotate180();
                break;
            case 3:
                FBitmap.Rotate90();
                break;
            default:
                break;
            }
        }
        FOrientation = Value;
        // A quarter turn swaps width and height, so the scroll ranges are set anew before the
        // picture is built.
        SetScrollbarValues();
        BuildShowImage();
        PaintShowImage();
    });
}

// Turns the picture a quarter to the left and returns 0, or -1 if TraceGuard reports a failure.
// Unlike SetOrientation it also turns the pixels when the orientation is unknown, which then stays
// unknown.
int TJOVImage::RotateLeft()
{
    const bool ok = TraceGuard(kModul, Fn("RotateLeft"), [&] {
        // Indexed by the current orientation, so the entries must follow the order of the enum:
        // unknown, 0, 90, 180, 270.
        static const TJOVDLOrientation kNext[] = {dlOrientationUnknown, dlOrientation270,
                                                  dlOrientation0, dlOrientation90,
                                                  dlOrientation180};
        FOrientation = kNext[FOrientation];
        FBitmap.Rotate270();
        SetScrollbarValues();
        BuildShowImage();
        PaintShowImage();
    });
    return ok ? 0 : -1;
}

int TJOVImage::RotateRight()
{
    const bool ok = TraceGuard(kModul, Fn("RotateRight"), [&] {
        // The same index order as in RotateLeft, with each entry one quarter turn further to the
        // right.
        static const TJOVDLOrientation kNext[] = {dlOrientationUnknown, dlOrientation90,
                                                  dlOrientation180, dlOrientation270,
                                                  dlOrientation0};
        FOrientation = kNext[FOrientation];
        FBitmap.Rotate90();
        SetScrollbarValues();
        BuildShowImage();
        PaintShowImage();
    });
    return ok ? 0 : -1;
}

// ---------------------------------------------------------------------------------------------
// layout

TRect TJOVImage::GetImageRect() const
{
    // Leaves room for a hidden scroll bar as well, so the area is the same whether the bar shows
    // or not and overlays do not jump when it appears. For a viewer 500 wide and a bar of 16 it is
    // 483 either way.
    const int width = FVScrollbar->Visible() ? FImage32->Width() - 1
                                             : FImage32->Width() - FVScrollbar->Width() - 1;
    const int height = FHScrollbar->Visible() ? FImage32->Height() - 1
                                              : FImage32->Height() - FHScrollbar->Height() - 1;
    return Bounds(FImage32->Left() + 1, FImage32->Top() + 1, width, height);
}

void TJOVImage::Resize()
{
    TJOVShapePanel::Resize();
    // The setters in the constructor can cause a resize before the surface exists.
    if (!FImage32)
        return;
    TraceGuard(kModul, Fn("Resize"), [&] {
        FInfoPanel->SetBounds(0, 0, Width() + 1, kHeaderHeight);
        const int hw = FInfoPanel->Width();
        const int bw = FInfoOverlayConfig->Width();
        // The header is filled from the right: with a width of 601 and switches 60 wide, the
        // switches start at 537, the separator at 531 and the stars at 425. The title gets what
        // remains, so LayoutTitle comes after this.
        FInfoOverlayConfig->SetLeft(hw - bw - 4);
        FInfoImageRatingBevel->SetBounds(hw - bw - 10, 2, 1, 26);
        FInfoImageRating->SetLeft(hw - bw - kRatingWidth - 16);
        FInfoLabel->SetTop((kHeaderHeight - FInfoLabel->Height() - 4) / 2);
        LayoutTitle();
        // First the surface, since the overlays, the error note and FShowBitmap below all take
        // their size from it.
        LayoutScrollbarsAndSurface();
        ResizeOverlays();
        ShowErrorNote();
        if (FShowBitmap.Width() != FImage32->Width() || FShowBitmap.Height() != FImage32->Height())
            FShowBitmap.SetSize(std::max(1, FImage32->Width()), std::max(1, FImage32->Height()));
        // The scroll bars matter only in free scaling; SetFitMode hides them.
        if (FImageMode == imFreeScale)
            SetScrollbarValues();
        BuildShowImage();
        PaintShowImage();
        OverlayNavigationChangeViewRect();
    });
}

void TJOVImage::LayoutScrollbarsAndSurface()
{
    // Without a header H is 1, so that T becomes 0 and the surface takes the full height. With
    // one, the surface overlaps the header's last pixel row, which is why its heights add 1.
    const int H = FShowHeader ? kHeaderHeight : 1;
    const int T = H - 1;
    const int hW = FHScrollbar->Height();
    const int vW = FVScrollbar->Width();
    const bool h = FHScrollbar->Visible();
    const bool v = FVScrollbar->Visible();
    if (h && v) {
        FHScrollbar->SetBounds(0, Height() - hW, Width() - hW, hW);
        FVScrollbar->SetBounds(Width() - vW, T, vW, Height() - H - hW);
        // The surface ends exactly where the horizontal bar begins: T plus this height is Height()
        // - hW.
        FImage32->SetBounds(0, T, Width() - vW, Height() - H - hW + 1);
    } else if (v) {
        FVScrollbar->SetBounds(Width() - vW, T, vW, Height() - H);
        FImage32->SetBounds(0, T, Width() - vW, Height() - H + 1);
    } else if (h) {
        FHScrollbar->SetBounds(0, Height() - hW, Width(), hW);
        FImage32->SetBounds(0, T, Width(), Height() - H - hW + 1);
    } else {
        FImage32->SetBounds(0, T, Width(), Height() - H + 1);
    }
}

void TJOVImage::ResizeOverlays()
{
    const TRect r = GetImageRect();
    for (auto &overlay : FOverlays)
        if (overlay)
            overlay->ResizeOverlay(r.Left, r.Top, r.Width(), r.Height());
}

// Goes back to fitting the picture into the window. Only leaving free scaling costs a new layout;
// otherwise just mode and tool are set, and the caller rebuilds the picture.
void TJOVImage::SetFitMode()
{
    if (FImageMode == imFreeScale) {
        FViewPos = Point(0, 0);
        FImageTool = itNone;
        // Bars and mode have to change before Resize: the layout reads the bars' visibility, and
        // the mode decides whether the scroll values are set.
        FHScrollbar->Hide();
        FVScrollbar->Hide();
        FImageMode = imFitToWindow;
        Resize();
    }
    FImageMode = imFitToWindow;
    FImageTool = itNone;
}

// ---------------------------------------------------------------------------------------------
// data

void TJOVImage::UpdateOverlayData(bool ANavigation, bool AHistogramm)
{
    // A closed overlay is a null pointer, for which the cast gives null again, so nothing happens.
    if (ANavigation)
        if (auto *nav = dynamic_cast<TJOVImageOverlayPanelNavigation *>(OverlayNavigation()))
            nav->UpdateData();
    if (AHistogramm)
        if (auto *histo = dynamic_cast<TJOVImageOverlayPanelHistogramm *>(OverlayHistogramm()))
            histo->UpdateData();
}

void TJOVImage::ClearImage()
{
    TraceGuard(kModul, Fn("ClearImage"), [&] {
        FBitmap.Delete();
        // Cleared before ShowErrorNote, which checks whether there is a picture.
        FDataBitmap = nullptr;
        ShowErrorNote();
        SetFitMode();
        BuildShowImage();
        PaintShowImage();
        SetImageCaption();
        UpdateOverlayData(false, true);
    });
}

// Takes over the query's data as a new picture and returns to fit mode. Without a query, data or a
// language it does nothing, so those three have to be set first.
void TJOVImage::UpdateData()
{
    TraceGuard(kModul, Fn("UpdateData"), [&] {
        if (!FQuery || !FQuery->Data() || !FLanguage)
            return;
        TJOVDLData *data = FQuery->Data();
        // The preview is used if it holds anything, otherwise the original.
        FDataBitmap =
            !data->BitmapPreview()->Empty() ? data->BitmapPreview() : data->BitmapOriginal();
        FInfoState->SetErrorText(data->ErrorText());
        FInfoState->SetState(data->ImageState());
        ShowErrorNote();
        if (OnChangeHeader)
            OnChangeHeader(this);
        PaintStarImage();
        DefineHint();
        UpdateOverlayData(true, true);
        SetFitMode();
        BuildShowImage();
        PaintShowImage();
    });
}

// Takes over changed data of the picture already shown, for example a larger bitmap. Unlike
// UpdateData it does not call SetFitMode, so zoom and position survive.
void TJOVImage::RefreshData()
{
    TraceGuard(kModul, Fn("RefreshData"), [&] {
        if (!FQuery || !FQuery->Data() || !FLanguage)
            return;
        TJOVDLData *data = FQuery->Data();
        FDataBitmap = data->GetBitmap(FZoomFaktor);
        FInfoState->SetErrorText(data->ErrorText());
        FInfoState->SetState(data->ImageState());
        ShowErrorNote();
        if (OnChangeHeader)
            OnChangeHeader(this);
        PaintStarImage();
        DefineHint();
        UpdateOverlayData(true, true);
        // The new bitmap may differ in size, so the ranges are updated before building.
        if (FImageMode == imFreeScale)
            SetScrollbarValues();
        BuildShowImage();
        PaintShowImage();
    });
}

void TJOVImage::SetImageCaption()
{
    QString title, zoom;
    // Without a title the zoom figure is left out too.
    if (FQuery && FQuery->Data() && !FQuery->Data()->Titel().isEmpty()) {
        title = FQuery->Data()->Titel();
        zoom = QStringLiteral(" [") + Format(QStringLiteral("%2f"), {FZoomFaktor * 100}) +
               QStringLiteral("%]");
    }
    // The label is measured again only when its text changes; the host is notified in either case.
    if (title != FTitle || zoom != FTitleZoom) {
        FTitle = title;
        FTitleZoom = zoom;
        LayoutTitle();
    }
    if (OnChangeHeader)
        OnChangeHeader(this);
}

void TJOVImage::LayoutTitle()
{
    // As wide as its text, but never under the stars or the separator: a longer title ends in an
    // ellipsis.
    const int right = FInfoImageRating->Visible() ? FInfoImageRating->Left() - 4
                                                  : FInfoImageRatingBevel->Left() - 4;
    const int room = std::max(0, right - FInfoLabel->Left());
    // A title too long for the room loses letters in its middle: its beginning, its end (a file
    // name's extension) and the zoom figure stay.
    // The header holds one line: a line break in the title (a file name may hold one) shows as a
    // blank.
    QString title = FTitle;
    // Only the local copy is changed; FTitle keeps its line breaks.
    for (const QChar lineBreak : {QChar(u'\r'), QChar(u'\n'), QChar(QChar::LineSeparator),
                                  QChar(QChar::ParagraphSeparator)})
        title.replace(lineBreak, QLatin1Char(' '));
    const QFontMetrics metrics(QFontOf(FInfoLabel->Font()));
    QString shown = title + FTitleZoom;
    // Only the title is shortened, to the room that the zoom figure leaves: with room for 300 and
    // a figure of 60 the title gets 240.
    if (metrics.horizontalAdvance(shown) > room)
        shown = metrics.elidedText(title, Qt::ElideMiddle,
                                   std::max(0, room - metrics.horizontalAdvance(FTitleZoom))) +
                FTitleZoom;
    // Lets the label take its natural width first. It is fixed to the room only if it is still too
    // wide, for instance when the zoom figure alone does not fit.
    FInfoLabel->SetAutoSize(true);
    FInfoLabel->SetCaption(shown);
    FInfoLabel->SetTop((kHeaderHeight - FInfoLabel->Height() - 4) / 2);
    if (FInfoLabel->Width() > room) {
        FInfoLabel->SetAutoSize(false);
        FInfoLabel->SetWidth(room);
    }
}

void TJOVImage::PaintStarImage()
{
    TraceGuard(kModul, Fn("PaintStarImage"), [&] {
        double value = 0;
        if (FQuery && FQuery->Data()) {
            // Only database items have a rating; any other data shows empty stars.
            if (auto *db = dynamic_cast<TJOVDLDataDB *>(FQuery->Data()); db && FQuery->Optionen()) {
                if (FOptShowRating == conRatingManuell) {
                    value = db->ImageRating()->Rating();
                } else if (FOptShowRating == conRatingAuto) {
                    const int max = FQuery->Optionen()->ViewCountMax();
                    // The most viewed picture gets five stars and the others their share: 30 views
                    // of 120 give 1.25. The cast avoids an integer division, and a maximum of 0
                    // gives no stars.
                    value = max > 0 ? double(db->ViewCount()) / max * 5 : 0;
                }
            }
        }
        // Lights all five stars under the mouse, but only where a click can set a rating.
        const double hover = FImageRatingHL && FOptShowRating == conRatingManuell ? 5 : 0;
        TBitmap32 stars(kRatingWidth, kRatingHeight);
        FStarImage->PaintStarImage(&stars, Rect(0, 0, kRatingWidth, kRatingHeight), value, hover);
        FInfoImageRating->Bitmap().Assign(stars);
        FInfoImageRating->Changed();
    });
}

void TJOVImage::DefineHint()
{
    // A hint given by the user of the control is not overwritten.
    if (FShowUserHint || !FQuery || !FQuery->Data())
        return;
    SetShowHint(true);
    TJOVDLData *data = FQuery->Data();
    QString hint = data->GetHintString();
    if (dynamic_cast<TJOVDLDataDB *>(data)) {
        // The data object leaves one "%s" at the end for the language's word; the title before it
        // is the user's own text and is never read as a format.
        const int at = int(hint.lastIndexOf(QStringLiteral("%s")));
        if (at >= 0)
            hint.replace(at, 2, JOVViewerString(FLanguage, 179));
    }
    SetDataHint(hint);
    // The surface covers the viewer, so it needs the hint itself.
    FImage32->SetShowHint(true);
    FImage32->SetDataHint(hint);
}

// Requests the original picture from the query again, as a click on the state icon does. The state
// goes to loading in the data and in the header before the request is sent, so the user sees it at
// once.
void TJOVImage::RechargeOrgImage()
{
    TraceGuard(kModul, Fn("RechargeOrgImage"), [&] {
        if (!FQuery || !FQuery->Data())
            return;
        if (OnBeforeLoadOriginalImage)
            OnBeforeLoadOriginalImage(this);
        TJOVDLData *data = FQuery->Data();
        data->SetImageState(dlImageStateLoading);
        FInfoState->SetState(dlImageStateLoading);
        if (OnChangeHeader)
            OnChangeHeader(this);
        std::unique_ptr<TJOVDLQueryParamsImage> params;
        // The kind of data decides the request: a database item is named by its ID, a file by its
        // name.
        if (auto *db = dynamic_cast<TJOVDLDataDB *>(data)) {
            auto p = std::make_unique<TJOVDLQueryParamsImageDB>();
            p->SetID(db->ID());
            params = std::move(p);
        } else if (auto *file = dynamic_cast<TJOVDLDataFile *>(data)) {
            auto p = std::make_unique<TJOVDLQueryParamsImageFile>();
            p->SetFilename(file->DateiName());
            if (FQuery->Optionen())
                p->SetThumbSize(FQuery->Optionen()->LoadThumbSize());
            params = std::move(p);
        }
        if (!params)
            return;
        params->SetPreviewSize(-1);
        params->SetOrientation(data->Orientation());
        // A result of 0 means the parameters are complete; otherwise no query is sent.
        if (params->CheckQueryParams() == 0)
            FQuery->DoImageQuery(params.get());
    });
}

// ---------------------------------------------------------------------------------------------
// header

void TJOVImage::PaintLabel(bool AHover)
{
    TFont32 f = FInfoLabel->Font();
    f.Color = AHover ? kTitleHoverColor : clWindowText;
    FInfoLabel->SetFont(f);
}

void TJOVImage::LabelMouseEnter()
{
    // The title looks clickable only where LabelClick does something, that is with a database
    // query. The cast also covers a missing query.
    if (dynamic_cast<TJOVDLQueryDB *>(FQuery)) {
        FLabelHover = true;
        PaintLabel(true);
    }
}

void TJOVImage::LabelMouseLeave()
{
    // Goes by the flag and not by the query, so the colour is taken back even if the query has
    // changed in the meantime.
    if (FLabelHover) {
        FLabelHover = false;
        PaintLabel(false);
    }
}

void TJOVImage::LabelClick()
{
    TraceGuard(kModul, Fn("LabelClick"), [&] {
        if (!dynamic_cast<TJOVDLQueryDB *>(FQuery) || !FQuery->DataList()->ActiveItem())
            return;
        FPopupEditTitel->SetDaten(FQuery->DataList()->ActiveItem());
        const int left = FInfoLabel->Left();
        const TPoint tl = FInfoPanel->ClientToScreen(Point(left, 3));
        // The edit field reaches at least to x = 300 in the header: a title at 24 that is 80 wide
        // would end at 104, too narrow to type in.
        const TPoint br =
            FInfoPanel->ClientToScreen(Point(std::max(left + FInfoLabel->Width(), 300), 28));
        FPopupEditTitel->SetShowRect(Rect(tl.X, tl.Y, br.X, br.Y));
        FPopupEditTitel->Popup();
    });
}

void TJOVImage::RatingClick()
{
    TraceGuard(kModul, Fn("RatingClick"), [&] {
        if (!dynamic_cast<TJOVDLQueryDB *>(FQuery) || !FQuery->DataList()->ActiveItem())
            return;
        FPopupEditRating->SetDaten(FQuery->DataList()->ActiveItem());
        const TPoint tl = FInfoImageRating->ClientToScreen(Point(0, 0));
        FPopupEditRating->SetShowRect(
            Bounds(tl.X - 23, tl.Y - 1, FInfoImageRating->Width(), FInfoImageRating->Height()));
        const TPoint cursor = FInfoImageRating->ScreenToClient(TMouse::CursorPos());
        // The click event carries no position, so the cursor is read. Each star takes 20 pixels:
        // 47 / 20 + 1 gives 3, and the clamp keeps the result between 1 and 5.
        FPopupEditRating->InitNewValue(std::clamp(cursor.X, 0, kRatingWidth - 1) / 20 + 1);
        FPopupEditRating->Popup();
    });
}

void TJOVImage::PopupTitelDone(TObject *Sender, TJOVDLDataListItem *AItem)
{
    TraceGuard(kModul, Fn("PopupTitelDone"), [&] {
        // The viewer itself stores nothing; acting on the new title is up to the host.
        if (OnChangeTitel)
            OnChangeTitel(Sender, AItem);
    });
}

void TJOVImage::PopupRatingDone(TObject *Sender, TJOVDLDataListItem *AItem)
{
    TraceGuard(kModul, Fn("PopupRatingDone"), [&] {
        if (OnChangeRating)
            OnChangeRating(Sender, AItem);
    });
}

// ---------------------------------------------------------------------------------------------
// keyboard, focus, wheel

void TJOVImage::KeyDown(int &Key, TShiftState Shift)
{
    TJOVShapePanel::KeyDown(Key, Shift);
    TraceGuard(kModul, Fn("KeyDown"), [&] {
        switch (Key) {
        case VK_RETURN:
            // Enter does the same as a double click.
            if (OnDblClick)
                OnDblClick(this);
            break;
        case VK_PRIOR:
            RunAction(AcNavPageUp, this);
            break;
        case VK_NEXT:
            RunAction(AcNavPageDown, this);
            break;
        case VK_END:
            RunAction(AcNavLast, this);
            break;
        case VK_HOME:
            RunAction(AcNavFirst, this);
            break;
        case VK_LEFT:
            RunAction(AcNavPrev, this);
            break;
        case VK_RIGHT:
            RunAction(AcNavNext, this);
            break;
        default:
            // Leaves Key as it is, so that other keys are still processed elsewhere.
            return;
        }
        // Marks the key as used, even if the action is missing and nothing ran.
        Key = 0;
    });
}

void TJOVImage::DoEnter()
{
    TJOVShapePanel::DoEnter();
    // The focus display is part of the built picture, so gaining or losing the focus needs a
    // rebuild, as in SetShowFocus.
    BuildShowImage();
    PaintShowImage();
}

void TJOVImage::DoExit()
{
    TJOVShapePanel::DoExit();
    BuildShowImage();
    PaintShowImage();
}

bool TJOVImage::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    // The position arrives in the viewer's own coordinates, while HandleWheel takes screen
    // coordinates.
    HandleWheel(Shift, WheelDelta, ClientToScreen(MousePos));
    return true;
}

// Decides what the wheel does, in fixed order: with Shift it zooms, otherwise a host handler takes
// it, and only without one does it scroll a freely scaled picture.
void TJOVImage::HandleWheel(TShiftState Shift, int WheelDelta, TPoint AScreenPos)
{
    TraceGuard(kModul, Fn("HandleWheel"), [&] {
        if (Shift & ssShift) {
            // A step of 120 zooms in, one of -120 zooms out.
            if (WheelDelta < 1)
                ZoomOut();
            else
                ZoomIn();
            return;
        }
        if (OnMouseWheel) {
            // Needed for the call only: once a host handler exists, the viewer does not scroll,
            // whatever is returned here.
            bool handled = false;
            OnMouseWheel(this, Shift, WheelDelta, AScreenPos, handled);
            return;
        }
        if (FImageMode == imFreeScale)
            WheelScroll(Shift, WheelDelta);
    });
}

// ---------------------------------------------------------------------------------------------
// surface mouse

void TJOVImage::ImageMouseDown(TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button == mbLeft && FImageTool == itMove)
        MoveImageOnMouseDown(X, Y);
}

void TJOVImage::ImageMouseMove(TShiftState Shift, int X, int Y)
{
    // Dragging requires a press that began on the surface, not just the move tool.
    if (FImageTool == itMove && FImageMouseDown)
        MoveImageOnMouseMove(X, Y);
    if (FInfoScreen)
        FInfoScreen->DoOnMouseMove(Shift, X, Y);
}

void TJOVImage::ImageMouseUp(TMouseButton Button, TShiftState, int X, int Y)
{
    // Asks for the running drag and not for the tool, so a drag ends properly even if the tool has
    // changed since the press.
    if (Button == mbLeft && FImageMouseDown)
        MoveImageOnMouseUp();
    if (Button == mbRight && OnPopUpMenu) {
        const TPoint p = FImage32->ClientToScreen(Point(X, Y));
        OnPopUpMenu(this, p.X, p.Y);
    }
}

// ---------------------------------------------------------------------------------------------
// overlays

int TJOVImage::OverlayKind(const QString &AIdent)
{
    if (AIdent == TJOVImageOverlayConfig::kNavigation)
        return kNavIdx;
    if (AIdent == TJOVImageOverlayConfig::kLupe)
        return kLupeIdx;
    if (AIdent == TJOVImageOverlayConfig::kHistogramm)
        return kHistoIdx;
    return -1;
}

// The inverse of OverlayKind. Its numbers have to stay in step with kNavIdx, kLupeIdx and
// kHistoIdx.
static QString OverlayIdent(int AKind)
{
    switch (AKind) {
    case 0:
        return TJOVImageOverlayConfig::kNavigation;
    case 1:
        return TJOVImageOverlayConfig::kLupe;
    default:
        return TJOVImageOverlayConfig::kHistogramm;
    }
}

TJOVImageOverlayPanel *TJOVImage::CreateOverlay(int AKind)
{
    if (AKind == kNavIdx) {
        auto *nav = new TJOVImageOverlayPanelNavigation(this, FIcons.get());
        nav->SetRastol(FRastol);
        nav->OnZoomChanged = [this](TObject *, double AZoom) {
            DoOnOverlayNavigationZoomChanged(AZoom);
        };
        nav->OnPosChanged = [this](TObject *, double AX, double AY) {
            DoOnOverlayNavigationPosChanged(AX, AY);
        };
        nav->OnPosChangeStart = [this](TObject *) { DoOnOverlayNavigationPosChangeStart(); };
        nav->OnPosChangeEnd = [this](TObject *, double, double) {
            DoOnOverlayNavigationPosChangeEnd();
        };
        return nav;
    }
    if (AKind == kLupeIdx) {
        auto *lupe = new TJOVImageOverlayPanelLupe(this, FIcons.get());
        lupe->Init();
        return lupe;
    }
    // Any remaining kind ends up here, so callers have to pass a valid one.
    return new TJOVImageOverlayPanelHistogramm(this, FIcons.get());
}

void TJOVImage::SetOverlayVisible(const QString &AIdent, bool AVisible)
{
    const int kind = OverlayKind(AIdent);
    // OverlayKind gives -1 for an unknown name, which must not reach the array.
    if (kind < 0)
        return;
    TraceGuard(kModul, Fn("SetOverlayVisible"), [&] {
        if (AVisible)
            OpenOverlay(kind);
        else
            CloseOverlay(kind);
    });
}

void TJOVImage::OpenOverlay(int AKind)
{
    // Opening twice is harmless: the existing panel stays.
    if (FOverlays[AKind])
        return;
    TJOVImageOverlayPanel *panel = CreateOverlay(AKind);
    FOverlays[AKind] = panel;
    // Stays hidden until data, language and saved layout are in place, so it appears directly
    // where it belongs.
    panel->Hide();
    panel->SetQuery(FQuery);
    panel->SetLanguage(FLanguage);
    // The queued call has the viewer as its context, so Qt drops it if the viewer is destroyed
    // first.
    panel->OnClose = [this, AKind](TObject *) {
        // The close button's own click is still running: free the panel once it has returned.
        QMetaObject::invokeMethod(
            this, [this, AKind] { SetOverlayVisible(OverlayIdent(AKind), false); },
            Qt::QueuedConnection);
        if (FOverlays[AKind])
            FOverlays[AKind]->Hide();
    };
    if (!FParamStrOverlay[AKind].isEmpty())
        panel->SetParamStr(FParamStrOverlay[AKind]);
    panel->Show();
    panel->BringToFront();
    if (auto *nav = dynamic_cast<TJOVImageOverlayPanelNavigation *>(panel)) {
        // The navigation panel has to know zoom, picture and visible part at once; it would
        // otherwise wait for the next change.
        nav->SetZoom(FZoomFaktor);
        nav->UpdateData();
        OverlayNavigationChangeViewRect();
    }
    UpdateOverlayData(false, AKind == kHistoIdx);
    // Keeps the header switch right when the overlay was opened from a stored setting and not by a
    // click.
    FInfoOverlayConfig->EnableDisableOverlay(OverlayIdent(AKind), true);
    if (AKind == kLupeIdx)
        FOverlayLupeMouseHook = std::make_unique<TJOVImageMouseFilter>(
            [this](QPoint AScreen) { OverlayAppMouseMove(Point(AScreen.x(), AScreen.y())); });
}

// Closes a panel and remembers its layout for the next opening. Without an open panel it only
// turns off the switch in the header.
void TJOVImage::CloseOverlay(int AKind)
{
    if (AKind == kLupeIdx)
        FOverlayLupeMouseHook.reset();
    if (TJOVImageOverlayPanel *panel = FOverlays[AKind]) {
        // A panel hidden by its close button still knows where it was.
        FParamStrOverlay[AKind] = panel->LayoutStr();
        // Cleared before the delete, so nothing called meanwhile finds the dying panel.
        FOverlays[AKind] = nullptr;
        delete panel;
    }
    FInfoOverlayConfig->EnableDisableOverlay(OverlayIdent(AKind), false);
}

void TJOVImage::LoadInitialOverlays()
{
    TraceGuard(kModul, Fn("LoadInitialOverlays"), [&] {
        for (int kind = 0; kind < 3; ++kind) {
            CloseOverlay(kind);
            // Has to follow CloseOverlay, which writes the panel's last layout into this string;
            // the next opening then starts with the defaults.
            FParamStrOverlay[kind].clear();
        }
    });
}

// Gives the state to be stored, in the form SetOverlayParamStr reads: a visibility word, a bar,
// then the panel's own text. A closed overlay contributes the layout saved when it was closed.
QString TJOVImage::OverlayParamStr(int AKind) const
{
    if (FOverlays[AKind])
        return QStringLiteral("VISIBLE|") + FOverlays[AKind]->ParamStr();
    return QStringLiteral("INVISIBLE|") + FParamStrOverlay[AKind];
}

void TJOVImage::SetOverlayParamStr(int AKind, const QString &Value)
{
    TraceGuard(kModul, Fn("SetOverlayParamStr"), [&] {
        // Has to test the start, because "INVISIBLE" contains the other word.
        const bool visible = Value.startsWith(QStringLiteral("VISIBLE"));
        const int bar = int(Value.indexOf(QLatin1Char('|')));
        // Only the first bar separates, so the panel's text may hold more of them: "VISIBLE|10|20"
        // leaves "10|20".
        FParamStrOverlay[AKind] = bar >= 0 ? Value.mid(bar + 1) : Value;
        // An open panel needs the new text here: OpenOverlay returns early for it, and
        // CloseOverlay would replace the stored string with the panel's old layout.
        if (FOverlays[AKind] && !FParamStrOverlay[AKind].isEmpty())
            FOverlays[AKind]->SetParamStr(FParamStrOverlay[AKind]);
        if (visible)
            OpenOverlay(AKind);
        else
            CloseOverlay(AKind);
    });
}

// Passes the mouse position on to the loupe in surface coordinates. Positions beyond the surface,
// such as over the header or another window, are reported as (-1, -1).
void TJOVImage::OverlayAppMouseMove(TPoint AScreen)
{
    if (FDestroying || !isVisible() || !FOverlays[kLupeIdx])
        return;
    const TPoint p = FImage32->ScreenToClient(AScreen);
    if (p.X >= 0 && p.Y >= 0 && p.X < FImage32->Width() && p.Y < FImage32->Height())
        OverlayLupeChangeMousePosition(p.X, p.Y);
    else
        OverlayLupeChangeMousePosition(-1, -1);
}
