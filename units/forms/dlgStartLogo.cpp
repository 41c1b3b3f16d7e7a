#include "dlgStartLogo.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QWindow>

namespace {

// How long the logo waits for the window system to show it at most: a start does not stay
// behind a window manager that never maps it.
constexpr int kExposeBoundMs = 2000;
constexpr int kExposeLookMs = 5;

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
    // A window manager maps the window a moment after it was asked to. A paint before the window
    // is exposed reaches no screen, and the slow start that follows runs no event loop that would
    // paint it later: its area would show what lies beneath. So the logo waits (bounded) until
    // it is exposed, with only the window system's events running, paints then and hands the
    // picture to the display before the start goes on.
    QWindow *window = windowHandle();
    if (window && !window->isExposed()) {
        QEventLoop wait;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &wait, [&] {
            if (window->isExposed())
                wait.quit();
        });
        QTimer::singleShot(kExposeBoundMs, &wait, &QEventLoop::quit);
        look.start(kExposeLookMs);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QGuiApplication::sync();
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
