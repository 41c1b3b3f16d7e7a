/*
 * Draws the small pictures of the meta-album controls in code, so no image files are loaded. Each
 * glyph function paints on a fresh canvas from Picture, and the constructor puts the results into
 * the three image lists. Callers reach them through the one shared instance and pick a picture by
 * its index, so the order of the Add calls is part of the interface.
 */
#include "claJOVMetaDataImages.h"

#include "uJOVGlyphs.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace {

QImage Picture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // A QImage of a given size starts with undefined pixels; filling with 0 makes them fully
    // transparent, so whatever a glyph leaves unpainted lets the background through.
    image.fill(0);
    return image;
}

// A list sheet with a green plus: add a criterion.
QImage AddGlyph()
{
    QImage image = Picture(30, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(255, 255, 255));
    // The half-pixel offsets centre the 1 pixel pen on whole pixels; on whole coordinates
    // antialiasing would smear the outline over two.
    p.drawRect(QRectF(3.5, 2.5, 17, 22));
    p.setPen(QPen(QColor(120, 140, 170), 1.5));
    for (double y : {8.0, 12.0, 16.0, 20.0})
        p.drawLine(QPointF(6.5, y), QPointF(17.5, y));
    p.setPen(QPen(QColor(30, 120, 30), 3));
    p.drawLine(QPointF(23, 15), QPointF(23, 28));
    p.drawLine(QPointF(17, 21.5), QPointF(29, 21.5));
    return image;
}

// A yellow triangle with an exclamation mark, on the warning panel's colour.
QImage WarningGlyph()
{
    QImage image = Picture(30, 30);
    image.fill(QColor(248, 243, 236));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(15, 3);
    triangle.lineTo(28, 26);
    triangle.lineTo(2, 26);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(150, 110, 0), 1.5));
    p.setBrush(QColor(250, 205, 40));
    p.drawPath(triangle);
    p.setPen(QPen(QColor(40, 40, 40), 3));
    p.drawLine(QPointF(15, 10), QPointF(15, 18));
    p.drawPoint(QPointF(15, 22.5));
    return image;
}

// A small photo album.
QImage AlbumGlyph()
{
    QImage image = Picture(19, 22);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 70, 110), 1));
    p.setBrush(QColor(120, 140, 200));
    p.drawRect(QRectF(2.5, 3.5, 14, 16));
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(QRectF(5.5, 6.5, 8, 6));
    return image;
}

} // namespace

TJOVMetaDataImages::TJOVMetaDataImages()
{
    // The first picture added gets index 0, the next 1; TJOVMetaDataView asks for them by these
    // numbers.
    ViewImages.Add(AddGlyph());
    ViewImages.Add(WarningGlyph());
    ItemImageList.Add(JOVCrossGlyph(18, 6710886));
    AlbumImages.Add(AlbumGlyph());
}

TJOVMetaDataImages *JOVMetaDataImages()
{
    static TJOVMetaDataImages images;
    return &images;
}
