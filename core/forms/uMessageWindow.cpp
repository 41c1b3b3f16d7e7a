/*
 * Supplies the font, the line height measure and the drawn error picture that message windows
 * share.
 */
#include "uMessageWindow.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

QFont MessageWindowFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(8);
    return font;
}

int TextHeight(const QFont &font, const QString &text)
{
    // Qt::TextSingleLine treats line breaks as spaces, so the result is the height of one line
    // whatever the text holds.
    return QFontMetrics(font).size(Qt::TextSingleLine, text).height();
}

QPixmap MessageWindowPicture()
{
    const int size = messagewindow::kPictureSize;
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(140, 16, 16), 1.5));
    painter.setBrush(QColor(212, 36, 36));
    // The inset of 1.5 leaves room for the outline, which reaches 0.75 beyond the ellipse.
    painter.drawEllipse(QRectF(1.5, 1.5, size - 3, size - 3));
    QPen cross(Qt::white, 4.0, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(cross);
    const qreal near = size * 0.33;
    const qreal far = size - near;
    painter.drawLine(QPointF(near, near), QPointF(far, far));
    painter.drawLine(QPointF(far, near), QPointF(near, far));
    return picture;
}
