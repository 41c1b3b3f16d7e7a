/*
 * Draws the viewer's icons with QPainter and collects them in image lists. The constructor calls
 * the drawing helpers in a fixed order, and that order is the index by which users later pick a
 * picture. The helpers start from Canvas, which supplies a filled or transparent ARGB image. The
 * 50 x 25 pictures go through TwoGlyphs, which takes a paint function for the left half and
 * derives the greyed right half from it; GlyphHalf cuts one half out again.
 */
#include "claJOVImageImages.h"

#include "uColor32.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

QColor Qc(TColor c)
{
    // A QColor built from three components is fully opaque, so a transparent ground cannot come
    // from here; Canvas tests for clNone itself.
    const TColor32 p = Color32(c);
    return QColor(RedComponent(p), GreenComponent(p), BlueComponent(p));
}

QImage Canvas(int w, int h, TColor background)
{
    QImage img(w, h, QImage::Format_ARGB32);
    // A QImage made from a size starts with undefined pixels, so both branches have to fill it.
    if (background == clNone)
        img.fill(Qt::transparent);
    else
        img.fill(Qc(background));
    return img;
}

// A small framed picture (a mountain under a sun): the sign of a loaded image. AFull draws it
// filled (the full-size picture), otherwise in outline with a magnifier (the preview that can be
// loaded in full size).
QImage StateIcon(int AKind, bool AHot, TColor ABackground)
{
    QImage img = Canvas(24, 24, ABackground);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = AHot ? QColor(20, 90, 170) : QColor(70, 70, 70);
    // A kind without a case, such as 1, leaves the bare background. The form under the mouse comes
    // from AHot, not from a kind of its own.
    switch (AKind) {
    case 0: // preview
    case 2: // full size
    {
        p.setPen(QPen(ink, 1.4));
        p.setBrush(AKind == 2 ? QColor(120, 170, 220) : QColor(255, 255, 255));
        p.drawRect(QRectF(3.5, 5.5, 17, 13));
        QPainterPath hill;
        hill.moveTo(4, 18);
        hill.lineTo(10, 11);
        hill.lineTo(14, 15);
        hill.lineTo(16, 13);
        hill.lineTo(20, 18);
        hill.closeSubpath();
        p.setBrush(AKind == 2 ? QColor(60, 130, 60) : QColor(190, 190, 190));
        p.drawPath(hill);
        if (AKind == 0) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(ink, 1.6));
            p.drawEllipse(QPointF(16, 9), 3.2, 3.2);
            // The handle begins at the rim of the lens: (18.3, 11.3) lies 2.3 right of and 2.3
            // below the centre, about 3.25 away against a radius of 3.2.
            p.drawLine(QPointF(18.3, 11.3), QPointF(21.5, 14.5));
        }
        break;
    }
    case 3: // loading: an hourglass
    {
        p.setPen(QPen(ink, 1.4));
        p.setBrush(QColor(230, 200, 120));
        QPolygonF glass;
        // The waist (12, 12) is visited twice, so the one polygon forms two triangles that meet
        // there.
        glass << QPointF(7, 4) << QPointF(17, 4) << QPointF(12, 12) << QPointF(17, 20)
              << QPointF(7, 20) << QPointF(12, 12);
        p.drawPolygon(glass);
        break;
    }
    case 4: // error: a red disc with an exclamation mark
    {
        p.setPen(Qt::NoPen);
        p.setBrush(AHot ? QColor(230, 40, 40) : QColor(190, 30, 30));
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 7), QPointF(12, 13.5));
        // With the round cap a point becomes a round dot as wide as the pen, 2.4.
        p.drawPoint(QPointF(12, 17));
        break;
    }
    }
    return img;
}

// Three stacked sheets: the overlays that can be laid over the picture.
QImage OverlayConfigIcon(bool AHot)
{
    QImage img = Canvas(24, 24, TJOVImageImages::kBackground);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = AHot ? QColor(20, 90, 170) : QColor(70, 70, 70);
    p.setPen(QPen(ink, 1.3));
    // Runs from back to front so that the nearer sheet covers the farther one: i = 2 lies at (9.5,
    // 5.5), i = 0 at (3.5, 11.5) and is drawn last, in white.
    for (int i = 2; i >= 0; --i) {
        p.setBrush(i == 0 ? QColor(255, 255, 255) : QColor(215, 215, 215));
        p.drawRect(QRectF(3.5 + 3 * i, 11.5 - 3 * i, 11, 9));
    }
    return img;
}

QImage CloseIcon()
{
    QImage img = Canvas(12, 12, clNone);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 3), QPointF(9, 9));
    p.drawLine(QPointF(9, 3), QPointF(3, 9));
    return img;
}

// A 50 x 25 picture: the glyph drawn by APaint at the left, its greyed form at the right.
QImage TwoGlyphs(const std::function<void(QPainter &)> &APaint)
{
    QImage img = Canvas(50, 25, clNone);
    {
        // The inner scope ends this painter before the image is read and before the second painter
        // opens, since an image takes one active painter at a time.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        APaint(p);
    }
    TBitmap32 right;
    right.Assign(img.copy(0, 0, 25, 25));
    MakeGreyed(right);
    QPainter p(&img);
    p.drawImage(25, 0, right.ToImage());
    return img;
}

// Draws within the left 25 x 25 cell of TwoGlyphs. The horizontal bar alone reads as a minus;
// APlus crosses it with a vertical one.
void PaintMagnifier(QPainter &p, bool APlus)
{
    p.setPen(QPen(QColor(60, 60, 60), 2.0));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QPointF(11, 11), 6.5, 6.5);
    p.drawLine(QPointF(16, 16), QPointF(21.5, 21.5));
    p.setPen(QPen(QColor(20, 90, 170), 1.8));
    p.drawLine(QPointF(8, 11), QPointF(14, 11));
    if (APlus)
        p.drawLine(QPointF(11, 8), QPointF(11, 14));
}

void PaintBars(QPainter &p, bool AColour)
{
    const QColor colours[] = {QColor(200, 40, 40), QColor(40, 150, 40), QColor(40, 80, 200)};
    const int heights[] = {8, 14, 10, 17, 6};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        p.setBrush(AColour ? colours[i % 3] : QColor(80, 80, 80));
        // Bars are 3 wide with a gap of 1 and stand on y = 21: the fourth (i = 3, height 17)
        // covers x 15 to 18 and y 4 to 21.
        p.drawRect(QRectF(3 + 4 * i, 21 - heights[i], 3, heights[i]));
    }
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(QPointF(2, 21.5), QPointF(23, 21.5));
}

} // namespace

TJOVImageImages::TJOVImageImages()
{
    // Adds six pictures per background, so a state's picture on the caption colour is its index
    // plus 6: the error under the mouse is 5, and 11 on the caption bar. Inserting or reordering
    // an entry shifts the indices that users rely on.
    for (TColor background : {kBackground, kCaptionBackground}) {
        StateImages.Add(StateIcon(0, false, background));
        StateImages.Add(StateIcon(0, true, background));
        StateImages.Add(StateIcon(2, false, background));
        StateImages.Add(StateIcon(3, false, background));
        StateImages.Add(StateIcon(4, false, background));
        StateImages.Add(StateIcon(4, true, background));
    }
    OverlayConfigImages.Add(OverlayConfigIcon(false));
    OverlayConfigImages.Add(OverlayConfigIcon(true));
    OverlayPanel.Add(CloseIcon());
    NavigationImages.Add(TwoGlyphs([](QPainter &p) { PaintMagnifier(p, true); }));
    NavigationImages.Add(TwoGlyphs([](QPainter &p) { PaintMagnifier(p, false); }));
    HistogrammImages.Add(TwoGlyphs([](QPainter &p) { PaintBars(p, false); }));
    HistogrammImages.Add(TwoGlyphs([](QPainter &p) { PaintBars(p, true); }));
}

TBitmap32 TJOVImageImages::GlyphHalf(const TImageList &AList, int AIndex, bool AGreyed)
{
    TBitmap32 glyph;
    const TBitmap32 &whole = AList.Bitmap(AIndex);
    if (whole.Empty())
        return glyph;
    // The greyed half starts at x = 25, so the list must hold 50 x 25 pictures; in a 24 x 24 list
    // that cut would lie outside the picture and come back blank.
    glyph.Assign(whole.ToImage().copy(AGreyed ? 25 : 0, 0, 25, 25));
    return glyph;
}
