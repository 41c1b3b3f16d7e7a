/*
 * Draws small square pictures with QPainter at the requested size, every shape laid out in
 * fractions of the edge length so that it scales. A drawing function starts from Blank, paints
 * antialiased shapes through FillPolygon or a painter of its own, and passes the image through
 * Finish for the pixel format callers receive. Greying instead rewrites the pixels of an existing
 * picture. No state is kept between calls.
 */
#include "uJOVGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace {

QColor ToQColor(TColor c)
{
    const TColor32 p = Color32(c);
    return QColor(RedComponent(p), GreenComponent(p), BlueComponent(p));
}

// clNone gives a fully transparent ground, other colours an opaque one. Painting happens in the
// premultiplied format; Finish converts back to plain ARGB.
QImage Blank(int size, TColor background = clNone)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(background == clNone ? QColor(0, 0, 0, 0) : ToQColor(background));
    return img;
}

QImage Finish(QImage &img)
{
    return img.convertToFormat(QImage::Format_ARGB32);
}

// The painter ends with this function's scope, so the image is released before the caller passes
// it to Finish.
void FillPolygon(QImage &img, const QPolygonF &poly, TColor fill, TColor outline = clNone)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (outline == clNone)
        p.setPen(Qt::NoPen);
    else
        p.setPen(QPen(ToQColor(outline), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ToQColor(fill));
    p.drawPolygon(poly);
}

} // namespace

QImage JOVArrowGlyph(int ASize, TJOVArrowDirection ADirection, TColor AColor)
{
    QImage img = Blank(ASize);
    // For ASize 50 the centre is 25, h is 11 and w is 15: Up has its tip at (25, 14) and its base
    // at y 36 from x 10 to 40.
    const double c = ASize / 2.0;
    const double h = ASize * 0.22; // half the triangle's depth
    const double w = ASize * 0.30; // half its base
    QPolygonF poly;
    switch (ADirection) {
    case TJOVArrowDirection::Up:
        poly << QPointF(c, c - h) << QPointF(c + w, c + h) << QPointF(c - w, c + h);
        break;
    case TJOVArrowDirection::Down:
        poly << QPointF(c, c + h) << QPointF(c + w, c - h) << QPointF(c - w, c - h);
        break;
    case TJOVArrowDirection::Left:
        poly << QPointF(c - h, c) << QPointF(c + h, c - w) << QPointF(c + h, c + w);
        break;
    case TJOVArrowDirection::Right:
        poly << QPointF(c + h, c) << QPointF(c - h, c - w) << QPointF(c - h, c + w);
        break;
    }
    FillPolygon(img, poly, AColor);
    return Finish(img);
}

QImage JOVDropDownGlyph(int ASize, TColor AColor)
{
    QImage img = Blank(ASize);
    const double c = ASize / 2.0;
    QPolygonF poly;
    poly << QPointF(c - ASize * 0.25, c - ASize * 0.1) << QPointF(c + ASize * 0.25, c - ASize * 0.1)
         << QPointF(c, c + ASize * 0.18);
    FillPolygon(img, poly, AColor);
    return Finish(img);
}

QImage JOVDeleteGlyph(int ASize, TColor ADisc, TColor ACross)
{
    QImage img = Blank(ASize);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(ADisc));
    // For ASize 50 the disc runs from 6 to 44 and the cross on top of it from 17 to 33.
    const double m = ASize * 0.12;
    p.drawEllipse(QRectF(m, m, ASize - 2 * m, ASize - 2 * m));
    p.setPen(QPen(ToQColor(ACross), ASize * 0.12, Qt::SolidLine, Qt::RoundCap));
    const double a = ASize * 0.34, b = ASize - a;
    p.drawLine(QPointF(a, a), QPointF(b, b));
    p.drawLine(QPointF(b, a), QPointF(a, b));
    p.end();
    return Finish(img);
}

QImage JOVCheckGlyph(int ASize, TColor AColor)
{
    QImage img = Blank(ASize);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(ToQColor(AColor), ASize * 0.13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF line;
    line << QPointF(ASize * 0.22, ASize * 0.52) << QPointF(ASize * 0.42, ASize * 0.72)
         << QPointF(ASize * 0.78, ASize * 0.28);
    p.drawPolyline(line);
    p.end();
    return Finish(img);
}

QImage JOVGreyedGlyph(const QImage &AImage)
{
    // The loop needs unpremultiplied 32-bit pixels to write in place; scanLine detaches the copy,
    // so AImage keeps its own.
    QImage grey = AImage.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Black becomes 128 and white 128 + 127 = 255; an opaque pixel ends with alpha 127.
            const int g = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(g, g, g, qAlpha(line[x]) / 2);
        }
    }
    return grey;
}

QImage JOVCrossGlyph(int ASize, TColor AColor)
{
    QImage img = Blank(ASize);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(ToQColor(AColor), ASize * 0.13, Qt::SolidLine, Qt::RoundCap));
    const double a = ASize * 0.27, b = ASize - a;
    p.drawLine(QPointF(a, a), QPointF(b, b));
    p.drawLine(QPointF(b, a), QPointF(a, b));
    p.end();
    return Finish(img);
}

QImage JOVStarGlyph(int ASize, TColor AFill, TColor AOutline, TColor ABackground)
{
    QImage img = Blank(ASize, ABackground);
    const double c = ASize / 2.0;
    const double outer = ASize * 0.47;
    const double inner = outer * 0.42;
    QPolygonF poly;
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        // Corners follow each other at 36 degrees, alternating between the two radii; with y
        // growing downwards, -pi/2 puts the first outer one at the top.
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        // The centre is moved down because the lower tips reach less far than the top one: for
        // ASize 100 they lie at about y 94 and y 9.
        poly << QPointF(c + r * std::cos(a), c + 0.06 * ASize + r * std::sin(a));
    }
    FillPolygon(img, poly, AFill, AOutline);
    return Finish(img);
}
