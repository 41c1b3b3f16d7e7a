// The image viewer's speed on camera files, at 1920 x 1080 under the offscreen platform:
//
//   bench_JOVImage [folder] [preview height]
//
// For each *.jpg of the folder (default: the test data's jpeg/large) the folder query loads the
// preview (default 1080 rows) on this thread; then it times, each as the median of its steps and
// each including the repaint of the drawing surface:
//   - UpdateData to the preview painted (fit to the window);
//   - a zoom step (ZoomIn / ZoomOut) on the full-size picture between 1:1 and 2:1 and below 1:1;
//   - a pan step: a mouse drag of 7 x 5 pixels over the picture at 1:1 (nearest-neighbour while
//     dragging, as the viewer does).
// Beside each, in the same run, the anchor: the same steps drawn by a bare QPainter from the same
// full-size pixels into a 1920 x 1080 image (smooth scaling for the zoom steps, a plain copy for
// the pan at 1:1), and the ratio of the viewer's median to the anchor's. The aim is a step within
// one frame at 60 Hz (16.7 ms) and at most twice the anchor. The load average is printed with
// each photo.
// Memory: the resident size before the full-size picture is loaded, after it is loaded, and after
// the zoom and pan steps, beside the picture's own size (width x height x 4): the viewer should add
// no copy of the picture, only its surface-sized buffers.

#include "cJOVDLData.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLQueryParams.h"
#include "claImage32.h"
#include "claJOVImage.h"
#include "claJOVLanguage.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

namespace {

double ResidentMB()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double TimeMs(const std::function<void()> &step)
{
    QElapsedTimer t;
    t.start();
    step();
    return double(t.nsecsElapsed()) / 1e6;
}

void Move(QWidget *w, QPoint p, Qt::MouseButtons buttons)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Button(QWidget *w, QEvent::Type type, QPoint p)
{
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

double LoadAverage()
{
    double load = 0;
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0;
        std::fclose(f);
    }
    return load;
}

// The bare anchor of one step: APicture at AZoom with the view's top-left corner at AView (in
// zoomed pixels), drawn into ATarget as a plain Qt program would, centred where it is smaller.
void BareStep(QImage &ATarget, const QImage &APicture, double AZoom, QPointF AView, bool ASmooth)
{
    QPainter p(&ATarget);
    p.setRenderHint(QPainter::SmoothPixmapTransform, ASmooth);
    const double zw = APicture.width() * AZoom;
    const double zh = APicture.height() * AZoom;
    const double w = std::min(zw, double(ATarget.width()));
    const double h = std::min(zh, double(ATarget.height()));
    const QRectF dst((ATarget.width() - w) / 2, (ATarget.height() - h) / 2, w, h);
    if (w < ATarget.width() || h < ATarget.height())
        p.fillRect(ATarget.rect(), QColor(0xF8, 0xF1, 0xEC));
    const double vx = zw > ATarget.width() ? AView.x() : 0;
    const double vy = zh > ATarget.height() ? AView.y() : 0;
    p.drawImage(dst, APicture, QRectF(vx / AZoom, vy / AZoom, w / AZoom, h / AZoom));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(JOV_TESTDATA_DIR "/jpeg/large");
    const int previewHeight = argc > 2 ? std::atoi(argv[2]) : 1080;

    QStringList files;
    QDirIterator it(folder, {"*.jpg", "*.jpeg", "*.JPG"}, QDir::Files);
    while (it.hasNext())
        files << it.next();
    files.sort();

    TJOVLanguage language;
    TJOVDLOptionen options;
    options.SetLoadThumbSize(120);
    TJOVDLQueryFile query(&options, true);
    QWidget host;
    host.setGeometry(0, 0, 1920, 1080 + TJOVImage::kHeaderHeight - 1);
    auto *viewer = new TJOVImage(&host);
    viewer->SetBounds(0, 0, 1920, 1080 + TJOVImage::kHeaderHeight - 1);
    viewer->SetLanguage(&language);
    viewer->SetQuery(&query);
    host.show();
    QApplication::processEvents();
    TImage32 *surface = viewer->GetImage();

    std::printf("viewer 1920 x 1080, preview %d rows; times in ms (median), memory in MB\n",
                previewHeight);
    std::printf("%-40s %6s %9s %8s %8s %8s %8s %8s %8s %8s %7s %7s %7s %6s %6s %6s %5s\n", "file",
                "MP", "preview", "zoom>1", "zoom<1", "pan", "picture", "rss+pic", "rss+view",
                "views", "Qt>1", "Qt<1", "Qt-pan", "x>1", "x<1", "x-pan", "load");
    for (const QString &file : files) {
        auto load = [&](int preview) {
            TJOVDLQueryParamsImageFile params;
            params.SetFilename(file);
            params.SetPreviewSize(preview);
            params.SetThumbSize(120);
            query.DoImageQuery(&params);
            query.ImageThread()->RunCycle();
        };
        // The preview: the data object's event is not bound, so that UpdateData is timed alone.
        viewer->ClearImage();
        query.Data()->Cleardata();
        load(previewHeight);
        if (query.Data()->BitmapPreview()->Empty() && query.Data()->BitmapOriginal()->Empty())
            continue;
        std::vector<double> previews;
        for (int i = 0; i < 5; ++i)
            previews.push_back(TimeMs([&] {
                viewer->UpdateData();
                surface->repaint();
            }));

        const double rssBefore = ResidentMB();
        load(0); // the full-size picture, as the viewer's full-size request brings it
        viewer->RefreshData();
        const TJOVDLData *data = query.Data();
        const double pictureMB = double(data->BitmapOriginal()->Width()) *
                                 data->BitmapOriginal()->Height() * 4 / (1024.0 * 1024.0);
        const double rssPicture = ResidentMB();

        std::vector<double> zoomUp, zoomDown, pans;
        viewer->ZoomOrginalSize();
        for (int i = 0; i < 12; ++i)
            zoomUp.push_back(TimeMs([&] {
                viewer->ZoomIn();
                surface->repaint();
            }));
        viewer->ZoomOrginalSize();
        for (int i = 0; i < 12; ++i)
            zoomDown.push_back(TimeMs([&] {
                viewer->ZoomOut();
                surface->repaint();
            }));
        viewer->ZoomOrginalSize();
        QPoint p(1500, 900);
        Button(surface, QEvent::MouseButtonPress, p);
        for (int i = 0; i < 60; ++i) {
            p -= QPoint(7, 5);
            pans.push_back(TimeMs([&] {
                Move(surface, p, Qt::LeftButton);
                surface->repaint();
            }));
        }
        Button(surface, QEvent::MouseButtonRelease, p);
        const double rssViewer = ResidentMB();

        // The anchor: the same zoom factors and view steps drawn by QPainter from the same pixels
        // (opaque, so taken as Qt's own opaque format without a copy) into a 1920 x 1080 image.
        const TBitmap32 *full = data->BitmapOriginal();
        const QImage picture(reinterpret_cast<const uchar *>(full->Bits()), full->Width(),
                             full->Height(), qsizetype(full->Width()) * 4, QImage::Format_RGB32);
        QImage target(1920, 1080, QImage::Format_RGB32);
        target.fill(Qt::white);
        const QPointF centre(picture.width() / 2.0, picture.height() / 2.0);
        auto centred = [&](double zoom) {
            return QPointF(centre.x() * zoom - 960, centre.y() * zoom - 540);
        };
        std::vector<double> bareUp, bareDown, barePans;
        double zoom = 1.0;
        for (int i = 0; i < 12; ++i) {
            zoom /= 0.95;
            bareUp.push_back(TimeMs([&] { BareStep(target, picture, zoom, centred(zoom), true); }));
        }
        zoom = 1.0;
        for (int i = 0; i < 12; ++i) {
            zoom *= 0.95;
            bareDown.push_back(
                TimeMs([&] { BareStep(target, picture, zoom, centred(zoom), true); }));
        }
        QPointF view = centred(1.0);
        for (int i = 0; i < 60; ++i) {
            view += QPointF(7, 5);
            barePans.push_back(TimeMs([&] { BareStep(target, picture, 1.0, view, false); }));
        }
        auto ratio = [](const std::vector<double> &a, const std::vector<double> &b) {
            const double mb = Median(b);
            return mb > 0 ? Median(a) / mb : 0.0;
        };

        const double mp = double(data->BitmapOriginalWidth()) * data->BitmapOriginalHeight() / 1e6;
        std::printf("%-40s %6.1f %9.2f %8.2f %8.2f %8.2f %8.1f %8.1f %8.1f %8.1f %7.2f %7.2f "
                    "%7.2f %6.2f %6.2f %6.2f %5.1f\n",
                    qPrintable(QFileInfo(file).fileName().left(40)), mp, Median(previews),
                    Median(zoomUp), Median(zoomDown), Median(pans), pictureMB,
                    rssPicture - rssBefore, rssViewer - rssPicture,
                    3.0 * surface->Width() * surface->Height() * 4 / (1024.0 * 1024.0),
                    Median(bareUp), Median(bareDown), Median(barePans), ratio(zoomUp, bareUp),
                    ratio(zoomDown, bareDown), ratio(pans, barePans), LoadAverage());
        std::fflush(stdout);
    }
    std::printf("picture: the full-size pixels; rss+pic: resident growth when it was loaded; "
                "rss+view: growth over the zoom and pan steps;\nviews: the viewer's three "
                "surface-sized pictures (show bitmap, surface bitmap, paint buffer);\nQt>1, Qt<1, "
                "Qt-pan: the same steps drawn by a bare QPainter into a 1920 x 1080 image; x>1, "
                "x<1, x-pan: the viewer's median over the anchor's (aim: at most 2, and each step "
                "under 16.7 ms); load: the 1-minute load average\n");
    return 0;
}
