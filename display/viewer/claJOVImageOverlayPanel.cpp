/*
 * Builds a panel with a draggable header and a client area and converts its bounds between pixels
 * and relative layout numbers. The FRel fields hold the wanted layout; the constructor,
 * SetParamStr and ResizeOverlay turn them into bounds, while a drag writes the new position back
 * into them. LayoutStr goes the other way and measures the bounds as they are now. The viewer is
 * looked up through the parent widget at each use, and without one the layout and drag methods do
 * nothing or return an empty string.
 */
#include "claJOVImageOverlayPanel.h"

#include "claButtons.h"
#include "claJOVImage.h"
#include "claJOVImageImages.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claTrace.h"
#include "uFormat.h"

#include <algorithm>

namespace {
const char *const kModul = "Mureth.bpl";

int ToRel(int AValue, int AOrigin, int AExtent)
{
    // Guards the division while the image rectangle has no extent yet.
    if (AExtent <= 0)
        return 0;
    // The cast comes first so that the division keeps its fraction: 58 with origin 10 and extent
    // 800 gives 48 / 800 * 100000 = 6000.
    return int(Round(double(AValue - AOrigin) / AExtent * TJOVImageOverlayPanel::kScale));
}

int FromRel(int ARel, int AOrigin, int AExtent)
{
    // The product is formed in double, since an extent of 30000 times 100000 would not fit a
    // 32-bit int. With origin 10 and extent 800, 6000 gives 10 + 48 = 58.
    return AOrigin + int(Round(double(AExtent) * ARel / TJOVImageOverlayPanel::kScale));
}
} // namespace

TJOVImageOverlayPanel::TJOVImageOverlayPanel(QWidget *AOwner, TJOVImageImages *AIcons)
    : TPanel(AOwner), FIcons(AIcons)
{
    SetBevelOuter(bvNone);
    SetParentBackground(false);
    SetFullRepaint(true);
    SetShowHint(false);
    if (TJOVImage *viewer = Viewer()) {
        const TRect r = viewer->ImageRect();
        SetBounds(Left(), Top(), FromRel(FRelWidth, r.Left, r.Width()),
                  FromRel(FRelHeight, r.Left, r.Width()));
    } else {
        SetBounds(Left(), Top(), 150, 150);
    }

    FHeader = new TJOVShapePanel(this);
    FHeader->SetColor(kHeaderColor);
    FHeader->SetBorder(1);
    FHeader->SetBounds(0, 0, Width(), kHeaderHeight);
    FHeader->OnMouseDown = [this](TObject *, TMouseButton B, TShiftState, int X, int Y) {
        if (B == mbLeft)
            HeaderMouseDown(FHeader, X, Y);
    };
    FHeader->OnMouseMove = [this](TObject *, TShiftState, int X, int Y) {
        HeaderMouseMove(FHeader, X, Y);
    };
    FHeader->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int, int) {
        HeaderMouseUp();
    };

    FHeaderClose = new TSpeedButton(FHeader);
    FHeaderClose->SetFlat(true);
    FHeaderClose->OnClick = [this](TObject *) {
        if (OnClose)
            OnClose(this);
    };
    if (FIcons)
        FHeaderClose->SetGlyph(FIcons->OverlayPanel.Bitmap(0));

    FHeaderCaption = new TLabel(FHeader);
    FHeaderCaption->SetShowAccelChar(false);
    FHeaderCaption->SetTransparent(true);
    FHeaderCaption->SetAutoSize(false);
    FHeaderCaption->SetEndEllipsis(true);
    // The label covers part of the header and gets the mouse there itself, so it needs the same
    // three handlers. It passes itself as the source because X and Y are relative to it.
    FHeaderCaption->OnMouseDown = [this](TObject *, TMouseButton B, TShiftState, int X, int Y) {
        if (B == mbLeft)
            HeaderMouseDown(FHeaderCaption, X, Y);
    };
    FHeaderCaption->OnMouseMove = [this](TObject *, TShiftState, int X, int Y) {
        HeaderMouseMove(FHeaderCaption, X, Y);
    };
    FHeaderCaption->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int, int) {
        HeaderMouseUp();
    };

    FClient = new TJOVShapePanel(this);
    FClient->SetBorder(1);
    // A virtual call in a constructor runs this class's version, so a descendant has to lay out
    // its own controls at the end of its own constructor.
    Resize();
}

TJOVImageOverlayPanel::~TJOVImageOverlayPanel() = default;

TJOVImage *TJOVImageOverlayPanel::Viewer() const
{
    return dynamic_cast<TJOVImage *>(parentWidget());
}

QString TJOVImageOverlayPanel::Caption() const
{
    return FHeaderCaption->Caption();
}

void TJOVImageOverlayPanel::SetCaption(const QString &Value)
{
    FHeaderCaption->SetCaption(Value);
    LayoutHeader();
}

void TJOVImageOverlayPanel::LayoutHeader()
{
    const int hh = FHeader->Height();
    // With a header 22 high and 200 wide the button is 18 x 18 at x = 180. The label then gets a
    // width of 174 from x = 4 and ends 2 before the button; max keeps that width from going
    // negative in a narrow panel.
    FHeaderClose->SetBounds(FHeader->Width() - hh + 2, 2, hh - 4, hh - 4);
    const int labelHeight = FHeaderCaption->Font().PixelHeight() + 4;
    FHeaderCaption->SetBounds(4, (hh - labelHeight) / 2, std::max(0, FHeaderClose->Left() - 6),
                              labelHeight);
}

void TJOVImageOverlayPanel::Resize()
{
    // The header is still null if a resize arrives early in the constructor.
    if (FHeader) {
        FHeader->SetBounds(0, 0, Width(), kHeaderHeight);
        LayoutHeader();
        // The client starts one pixel inside the header so that their borders, each 1 wide, share
        // a line: a panel 150 high gets a client at y = 21 with height 129.
        FClient->SetBounds(0, kHeaderHeight - 1, Width(), Height() - (kHeaderHeight - 1));
    }
    TPanel::Resize();
}

TRect TJOVImageOverlayPanel::BoundsFromRel(const TRect &R) const
{
    // Width and height take R.Left as their origin too, matching LayoutStr, so both directions
    // must change together. With R.Left 10 and R.Width 800, the default 20000 and 15000 give 170 x
    // 130.
    return Bounds(FromRel(FRelLeft, R.Left, R.Width()), FromRel(FRelTop, R.Top, R.Height()),
                  FromRel(FRelWidth, R.Left, R.Width()), FromRel(FRelHeight, R.Left, R.Width()));
}

QString TJOVImageOverlayPanel::ParamStr() const
{
    return Visible() ? LayoutStr() : QString();
}

QString TJOVImageOverlayPanel::LayoutStr() const
{
    TJOVImage *viewer = Viewer();
    if (!viewer)
        return QString();
    const TRect r = viewer->ImageRect();
    return QStringLiteral("%1|%2|%3|%4")
        .arg(ToRel(Left(), r.Left, r.Width()))
        .arg(ToRel(Top(), r.Top, r.Height()))
        .arg(ToRel(Width(), r.Left, r.Width()))
        .arg(ToRel(Height(), r.Left, r.Width()));
}

void TJOVImageOverlayPanel::SetParamStr(const QString &Value)
{
    TJOVImage *viewer = Viewer();
    if (!viewer)
        return;
    QString rest = Value;
    // The order of the pointers is the order of the fields in the string.
    for (int *number : {&FRelLeft, &FRelTop, &FRelWidth, &FRelHeight}) {
        const int bar = int(rest.indexOf(QLatin1Char('|')));
        const QString field = bar >= 0 ? rest.left(bar) : rest;
        int parsed = 0;
        if (TryStrToInt(field.trimmed(), parsed))
            *number = parsed;
        else
            GlobalTrace()->DebugWriteMessage(
                QString::fromLatin1(kModul), QStringLiteral("GetInteger"),
                QStringLiteral("Converterror"), Value, QStringLiteral("-"));
        // Without a further bar the rest stays as it is and serves the remaining numbers as well:
        // "1000|2000" sets left to 1000 and the other three to 2000.
        if (bar >= 0)
            rest = rest.mid(bar + 1);
    }
    SetBoundsRect(BoundsFromRel(viewer->ImageRect()));
}

void TJOVImageOverlayPanel::ResizeOverlay(int ALeft, int ATop, int AWidth, int AHeight)
{
    TRect b = BoundsFromRel(Bounds(ALeft, ATop, AWidth, AHeight));
    const int bottom = ATop + AHeight;
    // In an area from 0 to 400, a panel 130 high with its top at 300 would end at 430 and is moved
    // up to 270. FRelTop keeps its value, so the panel returns to its stored place once the area
    // is tall enough.
    if (b.Bottom > bottom)
        b = Bounds(b.Left, bottom - b.Height(), b.Width(), b.Height());
    SetBoundsRect(b);
}

void TJOVImageOverlayPanel::HeaderMouseDown(TControl *AFrom, int X, int Y)
{
    if (!Viewer())
        return;
    FMove = true;
    // Kept in screen coordinates, because the header moves along with the panel and its client
    // coordinates would shift during the drag.
    FMoveMouse = AFrom->ClientToScreen(Point(X, Y));
    FMoveStart = Point(Left(), Top());
}

void TJOVImageOverlayPanel::HeaderMouseMove(TControl *AFrom, int X, int Y)
{
    TJOVImage *viewer = Viewer();
    if (!FMove || !viewer)
        return;
    const TPoint p = AFrom->ClientToScreen(Point(X, Y));
    const TRect r = viewer->ImageRect();
    // The panel stays inside the image rectangle, as if the cursor were held inside it.
    int left = FMoveStart.X + p.X - FMoveMouse.X;
    int top = FMoveStart.Y + p.Y - FMoveMouse.Y;
    // The outer max wins when the panel is larger than the image rectangle, which then lines it up
    // with the left and top edges. In a rectangle from 10 to 810, a panel 170 wide can have its
    // left edge from 10 to 640.
    left = std::max(r.Left, std::min(left, r.Right - Width()));
    top = std::max(r.Top, std::min(top, r.Bottom - Height()));
    if (std::abs(left - Left()) < 1 && std::abs(top - Top()) < 1)
        return;
    // Stored at once so that the next ResizeOverlay keeps the dragged place; the relative size is
    // left alone.
    FRelLeft = ToRel(left, r.Left, r.Width());
    FRelTop = ToRel(top, r.Top, r.Height());
    SetBounds(left, top, Width(), Height());
}

void TJOVImageOverlayPanel::HeaderMouseUp()
{
    FMove = false;
    FMoveStart = Point(0, 0);
    FMoveMouse = Point(0, 0);
}
