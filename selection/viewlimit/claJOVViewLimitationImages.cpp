/*
 * Paints the pictures of the view-limitation components in code, so no image files are needed.
 * Each helper paints on a transparent canvas from Picture, mostly with Funnel as the base shape,
 * and the constructor files the results in the image lists. The order of the Add calls fixes the
 * indexes that callers draw by. JOVViewLimitationImages hands out the one shared set.
 */
#include "claJOVViewLimitationImages.h"

#include "uColor32.h"
#include "uJOVGlyphs.h"

#include <QImage>
#include <QPainter>
#include <QPen>

namespace {

// TColor holds red in the lowest byte, so 12899554 (0xC4D4E2) becomes red 226, green 212, blue
// 196.
QColor ToQColor(TColor AColor)
{
    return QColor(AColor & 0xFF, (AColor >> 8) & 0xFF, (AColor >> 16) & 0xFF);
}

// A funnel: the sign of a limitation of what is listed.
void Funnel(QPainter &p, const QRectF &r, const QColor &fill)
{
    const double w = r.width();
    const double h = r.height();
    QPolygonF funnel;
    funnel << QPointF(r.left() + 0.1 * w, r.top() + 0.15 * h)
           << QPointF(r.left() + 0.9 * w, r.top() + 0.15 * h)
           << QPointF(r.left() + 0.58 * w, r.top() + 0.5 * h)
           << QPointF(r.left() + 0.58 * w, r.top() + 0.88 * h)
           << QPointF(r.left() + 0.42 * w, r.top() + 0.78 * h)
           << QPointF(r.left() + 0.42 * w, r.top() + 0.5 * h);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(fill);
    p.drawPolygon(funnel);
}

QImage Picture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; zero makes each one fully transparent.
    image.fill(0);
    return image;
}

// Two halves side by side: normal and greyed.
QImage ToolbarButton(bool ARemove)
{
    QImage image = Picture(50, 25);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int half = 0; half < 2; ++half) {
        // Each half is 25 wide with a margin of 2, so the greyed funnel starts at x = 27.
        const QRectF r(half * 25 + 2, 2, 21, 21);
        Funnel(p, r, half == 0 ? ToQColor(12899554) : QColor(200, 200, 200));
        if (ARemove) {
            p.setPen(QPen(half == 0 ? QColor(190, 30, 30) : QColor(150, 150, 150), 2.5));
            p.drawLine(QPointF(r.left() + 12, r.top() + 11), QPointF(r.right(), r.bottom()));
            p.drawLine(QPointF(r.right(), r.top() + 11), QPointF(r.left() + 12, r.bottom()));
        }
    }
    return image;
}

QImage AddGlyph()
{
    QImage image = Picture(30, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Funnel(p, QRectF(1, 2, 22, 22), ToQColor(12899554));
    p.setPen(QPen(QColor(30, 120, 30), 3));
    p.drawLine(QPointF(23, 15), QPointF(23, 28));
    p.drawLine(QPointF(17, 21.5), QPointF(29, 21.5));
    return image;
}

} // namespace

TJOVViewLimitationImages::TJOVViewLimitationImages()
{
    ToolbarButtons.Add(ToolbarButton(false));
    ToolbarButtons.Add(ToolbarButton(true));
    ItemImageList.Add(JOVCrossGlyph(18, 6710886));
    ViewImages.Add(AddGlyph());
    QImage status = Picture(30, 30);
    {
        // The inner block ends the painter before the image is handed to the list.
        QPainter p(&status);
        p.setRenderHint(QPainter::Antialiasing);
        Funnel(p, QRectF(2, 2, 26, 26), ToQColor(12899554));
    }
    Status.Add(status);
}

TJOVViewLimitationImages *JOVViewLimitationImages()
{
    static TJOVViewLimitationImages images;
    return &images;
}
