#include "dlgStartLogo.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>

namespace {

// The one picture, stretched to the control.
class TStartLogoImage : public TGraphicControl
{
public:
    using TGraphicControl::TGraphicControl;

protected:
    void Paint() override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), FPicture);
    }

private:
    QImage FPicture = TfrmStartLogo::Picture();
};

} // namespace

TfrmStartLogo::TfrmStartLogo(QWidget *AOwner) : TForm(AOwner)
{
    SetFormClassName(QStringLiteral("TfrmStartLogo"));
    SetBorderStyle(bsNone);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 400, 300);
    auto *image = new TStartLogoImage(this);
    image->SetAlign(alClient);
}

void TfrmStartLogo::ShowAndPaint()
{
    Show();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QImage TfrmStartLogo::Picture()
{
    QImage image(400, 300, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0.0, QColor(61, 83, 110));
    sky.setColorAt(0.6, QColor(118, 146, 178));
    sky.setColorAt(1.0, QColor(214, 170, 48));
    p.fillRect(image.rect(), sky);
    // A small stack of photo frames.
    for (int i = 2; i >= 0; --i) {
        const QRectF frame(130 + i * 18, 60 + i * 10, 110, 80);
        p.setPen(QPen(QColor(248, 243, 236), 3));
        p.setBrush(QColor(248, 243, 236, 70 + i * 30));
        p.drawRect(frame);
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(248, 243, 236));
    p.drawText(QRect(0, 180, 400, 60), Qt::AlignCenter, QStringLiteral("JOVSystem"));
    p.setPen(QColor(30, 40, 55));
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}
