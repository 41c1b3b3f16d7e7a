/*
 * Gives custom controls a canvas to paint on and implements that canvas on top of QPainter. A Qt
 * paint event makes a painter, lends it to the control's canvas through Begin, runs Paint, and
 * takes it back through End. Between those two calls the drawing methods work from the Brush, Pen,
 * Font and pen position kept in the canvas; outside them there is no painter and they draw
 * nothing. Text measuring needs only the Font, so it works at any time. Rectangles leave out their
 * Right and Bottom edges.
 */
#include "claControl.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

// ================================================================ TCustomControl

TCustomControl::TCustomControl(QWidget *AParent)
    : TControl(AParent), FCanvas(std::make_unique<TCanvas>())
{
    // Tells Qt not to clear the background before a paint event, so Paint has to cover the whole
    // area itself; the default Paint does so with Color.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FCanvas->Font = Font();
}

TCustomControl::~TCustomControl() = default;

// The canvas keeps a Font of its own, so it is set again here; a font put on the canvas earlier is
// replaced.
void TCustomControl::FontChanged()
{
    FCanvas->Font = Font();
    TControl::FontChanged();
}

void TCustomControl::Paint()
{
    Canvas().Brush.Color = Color();
    Canvas().FillRect(ClientRect());
}

void TCustomControl::paintEvent(QPaintEvent *e)
{
    QPainter painter(this);
    // Declared after the painter and so destroyed before it: the canvas lets go of its pointer
    // while the painter still exists, even if Paint throws.
    struct Scope
    {
        TCanvas &canvas;
        ~Scope() { canvas.End(); }
    } scope{*FCanvas};
    FCanvas->Begin(&painter, TRectOf(e->rect()));
    Paint();
}

TGraphicControl::TGraphicControl(QWidget *AParent) : TCustomControl(AParent)
{
    setFocusPolicy(Qt::NoFocus);
}

// ================================================================ TCanvas

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

// The clip is only recorded here; no clipping is set on the painter.
void TCanvas::Begin(QPainter *Painter, const TRect &Clip)
{
    FPainter = Painter;
    FClipRect = Clip;
}

void TCanvas::End()
{
    FPainter = nullptr;
    FClipRect = TRect{};
}

void TCanvas::FillRect(const TRect &R)
{
    if (FPainter && !R.IsEmpty())
        FPainter->fillRect(QRectOf(R), QColorOf(Brush.Color));
}

// Draws a one pixel border inside R in the Brush color. For R = (0, 0, 10, 5) the bottom row is y
// = 4 and the right column is x = 9.
void TCanvas::FrameRect(const TRect &R)
{
    if (!FPainter || R.IsEmpty())
        return;
    const QColor c = QColorOf(Brush.Color);
    FPainter->fillRect(QRect(R.Left, R.Top, R.Width(), 1), c);
    FPainter->fillRect(QRect(R.Left, R.Bottom - 1, R.Width(), 1), c);
    FPainter->fillRect(QRect(R.Left, R.Top, 1, R.Height()), c);
    FPainter->fillRect(QRect(R.Right - 1, R.Top, 1, R.Height()), c);
}

void TCanvas::Rectangle(const TRect &R)
{
    if (!FPainter || R.IsEmpty())
        return;
    if (Brush.Style == bsSolid)
        FillRect(R);
    // FrameRect paints with the Brush, so the Pen color is lent to it for the border and the
    // caller's Brush is put back afterwards.
    const TBrush saved = Brush;
    Brush.Color = Pen.Color;
    FrameRect(R);
    Brush = saved;
}

void TCanvas::MoveTo(int X, int Y)
{
    FPenPos = TPoint{X, Y};
}

void TCanvas::LineTo(int X, int Y)
{
    if (FPainter) {
        // Bresenham, leaving out the end point.
        const QColor c = QColorOf(Pen.Color);
        int x = FPenPos.X, y = FPenPos.Y;
        const int dx = std::abs(X - x), dy = -std::abs(Y - y);
        const int sx = x < X ? 1 : -1, sy = y < Y ? 1 : -1;
        // From (0, 0) to (3, 1): dx = 3, dy = -1, err starts at 2, and the pixels set are (0, 0),
        // (1, 0) and (2, 1). Since the end point stays unset, joined lines do not paint their
        // shared corner twice.
        int err = dx + dy;
        while (!(x == X && y == Y)) {
            FPainter->fillRect(QRect(x, y, 1, 1), c);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }
    // The pen position moves even without a painter, so a following LineTo starts from the right
    // place.
    FPenPos = TPoint{X, Y};
}

void TCanvas::Pixel(int X, int Y, TColor Color)
{
    if (FPainter)
        FPainter->fillRect(QRect(X, Y, 1, 1), QColorOf(Color));
}

// Y is the top of the text, while QPainter wants the baseline, hence the added ascent. A solid
// Brush fills just the box the text takes up.
void TCanvas::TextOut(int X, int Y, const QString &Text)
{
    if (!FPainter || Text.isEmpty())
        return;
    const QFont font = QFontOf(Font);
    const QFontMetrics fm(font);
    if (Brush.Style == bsSolid)
        FPainter->fillRect(QRect(X, Y, fm.horizontalAdvance(Text), fm.height()),
                           QColorOf(Brush.Color));
    FPainter->setFont(font);
    FPainter->setPen(QColorOf(Font.Color));
    FPainter->drawText(QPoint(X, Y + fm.ascent()), Text);
}

void TCanvas::TextRect(const TRect &R, int X, int Y, const QString &Text)
{
    if (!FPainter)
        return;
    FPainter->save();
    // Narrows the clip already in force instead of replacing it; restore() brings back the old
    // clip, font and pen. The fill covers all of R, even when Text is empty.
    FPainter->setClipRect(QRectOf(R), Qt::IntersectClip);
    if (Brush.Style == bsSolid)
        FillRect(R);
    const QFont font = QFontOf(Font);
    FPainter->setFont(font);
    FPainter->setPen(QColorOf(Font.Color));
    FPainter->drawText(QPoint(X, Y + QFontMetrics(font).ascent()), Text);
    FPainter->restore();
}

void TCanvas::DrawText(const TRect &R, unsigned Flags, const QString &Text)
{
    if (!FPainter || Text.isEmpty())
        return;
    const QFont font = QFontOf(Font);
    QString shown = Text;
    // Shortening needs both flags, as it works on one line only. The width is held at zero or more
    // in case R is inverted.
    if ((Flags & DT_END_ELLIPSIS) && (Flags & DT_SINGLELINE))
        shown = QFontMetrics(font).elidedText(Text, Qt::ElideRight, std::max(0, R.Width()));
    FPainter->save();
    if (!(Flags & DT_NOCLIP))
        FPainter->setClipRect(QRectOf(R), Qt::IntersectClip);
    FPainter->setFont(font);
    FPainter->setPen(QColorOf(Font.Color));
    FPainter->drawText(QRectOf(R), QtTextFlags(Flags), shown);
    FPainter->restore();
}

int TCanvas::TextWidth(const QString &Text) const
{
    return QFontMetrics(QFontOf(Font)).horizontalAdvance(Text);
}

// The height of a line in the current Font, whatever Text holds.
int TCanvas::TextHeight(const QString &Text) const
{
    return QFontMetrics(QFontOf(Font)).height();
}

void TCanvas::Draw(int X, int Y, const TBitmap32 &Bitmap)
{
    Draw(X, Y, Bitmap, Bitmap.BoundsRect());
}

void TCanvas::Draw(int X, int Y, const TBitmap32 &Bitmap, const TRect &SrcRect)
{
    if (!FPainter || Bitmap.Empty())
        return;
    // A view of the pixels without alpha; nothing is copied.
    const QImage view(reinterpret_cast<const uchar *>(Bitmap.Bits()), Bitmap.Width(),
                      Bitmap.Height(), qsizetype(Bitmap.Width()) * 4, QImage::Format_RGB32);
    FPainter->drawImage(QPoint(X, Y), view, QRectOf(SrcRect));
}

void TCanvas::DrawImage(int X, int Y, const QImage &Image)
{
    if (FPainter && !Image.isNull())
        FPainter->drawImage(QPoint(X, Y), Image);
}

// Draws Width nested one pixel frames and shrinks R past them, so the caller gets back the inner
// area. It shrinks R even without a painter, and stops early once R is empty.
void TCanvas::Frame3D(TRect &R, TColor TopColor, TColor BottomColor, int Width)
{
    const QColor top = QColorOf(TopColor);
    const QColor bottom = QColorOf(BottomColor);
    for (int i = 0; i < Width && !R.IsEmpty(); ++i) {
        if (FPainter) {
            const int l = R.Left, t = R.Top, r = R.Right - 1, b = R.Bottom - 1;
            // The top and left lines stop one pixel short, so the top right and bottom left
            // corners take BottomColor. For a 10 by 10 rectangle at (0, 0) the top line covers x =
            // 0 to 8 and the right line x = 9.
            FPainter->fillRect(QRect(l, t, r - l, 1), top);
            FPainter->fillRect(QRect(l, t, 1, b - t), top);
            FPainter->fillRect(QRect(r, t, 1, b - t + 1), bottom);
            FPainter->fillRect(QRect(l, b, r - l + 1, 1), bottom);
        }
        R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    }
}
