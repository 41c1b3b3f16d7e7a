// Peak memory of every picture made from a file of extreme aspect ratio (both orientations, 1 to
// 200 pixels on the short side): the folder view's image thread (preview 1080, thumbnail 200), its
// thumbnail thread and the import's preview, thumbnail and work image (preview 1200). Each case runs
// in a child process of its own; its peak resident size (getrusage's maxrss) is printed beside that
// of a child that loads nothing, so the difference is what the case cost.
//
//   bench_ExtremeAspect [folder for the generated files (default: a temporary one)]

#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLWorkerThreadDBHelper.h"
#include "claJPEGImage.h"
#include "extremeaspect.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace extremeaspect;

namespace {

// The child's peak resident size in MB, or -1 when it did not end normally.
double PeakOfChild(const std::function<void()> &ABody)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        ABody();
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024.0;
}

void FolderView(const QString &AFolder, const QString &AFile)
{
    TJOVDLOptionen options;
    TJOVDLQueryFile query(&options, true);
    TJOVDLQueryParamsImageFile image;
    image.SetFilename(AFile);
    image.SetPreviewSize(1080);
    image.SetThumbSize(200);
    query.DoImageQuery(&image);
    query.ImageThread()->RunCycle();
    TJOVDLQueryParamsImageListFile list;
    list.SetPath(AFolder);
    query.DoImageListQuery(&list);
    while (query.ListThread()->RunCycle()) {
    }
    query.DoDataCacheUpdate(0, query.DataList()->Count() - 1);
    while (query.ThumbnailThread()->RunCycle()) {
    }
}

void Import(const QString &AFile)
{
    TJOVDLOptionen options;
    options.SetLoadImageSize(1200);
    options.SetCompressionImage(80);
    options.SetLoadThumbSize(200);
    options.SetCompressionThumbnail(70);
    TJOVDLWorkerThreadDBHelper helper(&options);
    QFile f(AFile);
    if (!f.open(QIODevice::ReadOnly))
        _exit(2);
    const QByteArray bytes = f.readAll();
    TJPEGImage jpg;
    jpg.LoadFromBytes(bytes);
    int pw = 0;
    int ph = 0;
    helper.PreviewSize(jpg.Width(), jpg.Height(), pw, ph);
    QByteArray thumb;
    QByteArray preview;
    helper.BuildPicturesFromBytes(bytes, TJOVDLWorkerThreadDBHelper::PreviewDecodeScale(jpg, pw, ph),
                                  pw, ph, thumb, preview, nullptr, kJPEGDefaultMaxPixels, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    const double base = PeakOfChild([] {});
    std::printf("%-12s %14s %14s   (MB peak resident; a child loading nothing: %.1f MB)\n",
                "picture", "folder view", "import", base);
    for (const Shape &s : kShapes) {
        const QString folder = root + QStringLiteral("/") + QString::fromStdString(ShapeName(s));
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/bild.jpg");
        // Made in a child too, so that the encoder's memory stays out of the figures.
        PeakOfChild([&] {
            QFile f(file);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                _exit(2);
            f.write(HalvesJpeg(s));
        });
        const double folderView = PeakOfChild([&] {
            try {
                FolderView(folder, file);
            } catch (...) {
                _exit(3);
            }
        });
        const double import = PeakOfChild([&] {
            try {
                Import(file);
            } catch (...) {
                _exit(3);
            }
        });
        std::printf("%-12s %14.1f %14.1f\n", ShapeName(s).c_str(), folderView, import);
    }
    return 0;
}
