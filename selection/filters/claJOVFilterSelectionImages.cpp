/*
 * Draws the symbols of the filter selection at run time and collects them in image lists, so no
 * picture files are needed. A drawing function opens a Canvas, paints on it in pixel coordinates
 * and returns the finished image through Done. The constructor fills the lists, and the order in
 * which it adds pictures fixes the indices by which the buttons pick them.
 */
#include "claJOVFilterSelectionImages.h"

#include "claImageList.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kInk(70, 70, 70);
const QColor kRed(190, 40, 40);
const QColor kGreen(46, 139, 46);

// A transparent picture of ASize x ASize and a painter on it, drawing smoothly.
struct Canvas
{
    explicit Canvas(int ASize) : Image(ASize, ASize, QImage::Format_ARGB32_Premultiplied)
    {
        // A new QImage has undefined contents, so it is cleared before anything is drawn.
        Image.fill(Qt::transparent);
        Painter.begin(&Image);
        Painter.setRenderHint(QPainter::Antialiasing);
    }
    QImage Done()
    {
        // The painter has to let go of the image before the image is handed out.
        Painter.end();
        return Image;
    }
    // Declared before the painter so that it is destroyed after it; a paint device has to outlive
    // its painter.
    QImage Image;
    QPainter Painter;
};

// A chevron pointing up (AUp) or down, centred.
QImage Chevron(int ASize, bool AUp)
{
    Canvas c(ASize);
    c.Painter.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double m = ASize / 2.0;
    const double d = ASize / 4.0;
    // y grows downwards, so the smaller value is the higher point. At size 18 an upward chevron
    // has its ends at 11.25 and its peak at 6.75.
    const double y1 = AUp ? m + d / 2 : m - d / 2;
    const double y2 = AUp ? m - d / 2 : m + d / 2;
    c.Painter.drawPolyline(QPolygonF{QPointF(m - d, y1), QPointF(m, y2), QPointF(m + d, y1)});
    return c.Done();
}

QImage Plus(int ASize)
{
    Canvas c(ASize);
    c.Painter.setPen(QPen(kGreen.darker(130), 1));
    c.Painter.setBrush(kGreen);
    // Half-pixel coordinates let a pen one pixel wide cover whole pixels instead of blurring over
    // two.
    c.Painter.drawEllipse(QRectF(1.5, 1.5, ASize - 3, ASize - 3));
    c.Painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    const double m = ASize / 2.0;
    c.Painter.drawLine(QPointF(m, 5.5), QPointF(m, ASize - 5.5));
    c.Painter.drawLine(QPointF(5.5, m), QPointF(ASize - 5.5, m));
    return c.Done();
}

// AInset is the distance of the stroke ends from the edges: 6.5 in a picture of 21 gives strokes
// from 6.5 to 14.5.
QImage Cross(int ASize, const QColor &AColor, double AInset)
{
    Canvas c(ASize);
    c.Painter.setPen(QPen(AColor, 2.2, Qt::SolidLine, Qt::RoundCap));
    c.Painter.drawLine(QPointF(AInset, AInset), QPointF(ASize - AInset, ASize - AInset));
    c.Painter.drawLine(QPointF(AInset, ASize - AInset), QPointF(ASize - AInset, AInset));
    return c.Done();
}

QImage Pencil(int ASize)
{
    Canvas c(ASize);
    // With the origin in the centre and the axes turned by 45 degrees, the pencil can be drawn
    // upright; its tip ends up at the lower left. ASize moves the centre but does not scale the
    // shape.
    c.Painter.translate(ASize / 2.0, ASize / 2.0);
    c.Painter.rotate(45);
    c.Painter.setPen(QPen(kInk, 1));
    c.Painter.setBrush(QColor(240, 200, 90));
    c.Painter.drawRect(QRectF(-2.5, -7.5, 5, 11));
    QPainterPath tip;
    tip.moveTo(-2.5, 3.5);
    tip.lineTo(2.5, 3.5);
    tip.lineTo(0, 8);
    tip.closeSubpath();
    c.Painter.setBrush(QColor(230, 210, 170));
    c.Painter.drawPath(tip);
    return c.Done();
}

// A waste bin: delete every row.
QImage DeleteAll(int ASize)
{
    Canvas c(ASize);
    c.Painter.setPen(QPen(kInk, 1.2));
    c.Painter.setBrush(QColor(225, 225, 225));
    // The coordinates are fixed and reach down to 19.5, so they suit the 22 pixel tool bar picture
    // and do not follow ASize.
    c.Painter.drawRect(QRectF(5.5, 6.5, 11, 13));
    c.Painter.drawLine(QPointF(3.5, 4.5), QPointF(18.5, 4.5));
    c.Painter.drawLine(QPointF(9, 2.5), QPointF(13, 2.5));
    for (double x : {8.5, 11.0, 13.5})
        c.Painter.drawLine(QPointF(x, 9), QPointF(x, 17));
    return c.Done();
}

// Three unticked boxes: untick every row.
QImage DisableAll(int ASize)
{
    Canvas c(ASize);
    c.Painter.setPen(QPen(kInk, 1.2));
    c.Painter.setBrush(Qt::white);
    // Boxes 5 high at a spacing of 6, with a line at half height beside them standing for the
    // row's text.
    for (double y : {2.5, 8.5, 14.5}) {
        c.Painter.drawRect(QRectF(3.5, y, 5, 5));
        c.Painter.drawLine(QPointF(11, y + 2.5), QPointF(19, y + 2.5));
    }
    return c.Done();
}

} // namespace

TJOVFilterSelectionImages::TJOVFilterSelectionImages()
    : FOpenClose(std::make_unique<TImageList>(18, 18)), FAdd(std::make_unique<TImageList>(20, 20)),
      FKeywordFilterViewDelete(std::make_unique<TImageList>(21, 21)),
      FDelete(std::make_unique<TImageList>(21, 21)), FToolbar(std::make_unique<TImageList>(22, 22))
{
    // The sizes drawn here have to match those given to the lists above. The index constants used
    // by the buttons depend on this order, so a new picture belongs at the end of its list.
    FOpenClose->Add(Chevron(18, true));
    FOpenClose->Add(Chevron(18, false));
    FAdd->Add(Plus(20));
    FKeywordFilterViewDelete->Add(Pencil(21));
    FKeywordFilterViewDelete->Add(Cross(21, kInk, 6.5));
    FKeywordFilterViewDelete->Add(Cross(21, kRed, 6.5));
    FDelete->Add(Cross(21, kRed, 6.5));
    FToolbar->Add(DeleteAll(22));
    FToolbar->Add(DisableAll(22));
}

// Defined here, where TImageList is a complete type, as unique_ptr needs that to delete the lists.
TJOVFilterSelectionImages::~TJOVFilterSelectionImages() = default;
