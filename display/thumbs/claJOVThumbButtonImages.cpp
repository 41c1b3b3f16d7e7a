/*
 * Draws the button icons at run time and collects them in an image list addressed by number.
 * JOVCreateThumbButtonList calls Icon for each kind on each background, and the order of those
 * calls fixes the numbering. The icons are filled with their background colour, so each background
 * needs its own copy.
 */
#include "claJOVThumbButtonImages.h"

#include "uColor32.h"

#include <QFont>
#include <QPainter>

namespace {

constexpr int kSize = 19;

QColor QColorOf(TColor AColor)
{
    // A TColor holds red in its lowest byte: 15528952 splits into red 248, green 243 and blue 236.
    return QColor(AColor & 0xFF, (AColor >> 8) & 0xFF, (AColor >> 16) & 0xFF);
}

QImage Icon(int AKind, TColor ABack)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the antialiased edges blend with what lies below, so
    // the background goes in first.
    image.fill(QColorOf(ABack));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(70, 70, 70);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    switch (AKind) {
    case 0: // information
        p.setPen(QPen(ink, 1.2));
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(QRectF(2, 2, 14, 14));
        p.drawText(QRectF(2, 2, 15, 15), Qt::AlignCenter, QStringLiteral("i"));
        break;
    case 1: // mark: an empty box
    case 3: // marked: the box ticked
        p.setPen(QPen(ink, 1.2));
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(QRectF(3, 3, 12, 12));
        if (AKind == 3) {
            p.setPen(QPen(QColor(46, 139, 46), 2));
            p.drawLine(QPointF(6, 9), QPointF(8.5, 12));
            p.drawLine(QPointF(8.5, 12), QPointF(13, 5.5));
        }
        break;
    default: // status
        p.setPen(QPen(ink, 1.2));
        p.setBrush(QColor(255, 236, 170));
        p.drawRoundedRect(QRectF(2, 2, 14, 14), 3, 3);
        p.drawText(QRectF(2, 2, 15, 15), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    return image;
}

} // namespace

std::unique_ptr<TImageList> JOVCreateThumbButtonList()
{
    auto list = std::make_unique<TImageList>(kSize, kSize);
    // The index is kind * 3 + background, so status on the active background is 2 * 3 + 2 = 8 and
    // the ticked box starts at 9, which kThumbButtonMarked must match.
    for (int kind = 0; kind < 4; ++kind)
        for (TColor back : {TColor(15528952), TColor(8100017), TColor(11451850)})
            list->Add(Icon(kind, back));
    return list;
}
