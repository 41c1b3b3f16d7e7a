/*
 * Fills a new MariaDB catalogue through a TJOVDLWorker, waits on the calling thread until its
 * tasks are done, then reads the stored pictures back over a separate connection. The worker is
 * disconnected and destroyed before that read begins. The resulting vector can seed a benchmark
 * and also feeds PrintPictureSizes, which sums up each kind of picture.
 */
#include "BenchImportedPictures.h"

#include "cJOVDLOptionen.h"
#include "cJOVDLSQLStatement.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBAddImage.h"
#include "cJOVDLWorkerThreadDB.h"
#include "catalogue_fixture.h"
#include "claThread.h"
#include "claZQGeneralDBQuery.h"

#include <QDeadlineTimer>
#include <QDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace benchcatalogue {

using TPictures = testcat::TCatalogueSeed::TPictures;

std::vector<TPictures> ImportedPictures(const QString &AFolder, const TJOVDLOptionen &AOptions)
{
    const QDir folder(AFolder);
    // Sorting by name fixes the order in which tasks are queued. The filter ignores case, so
    // "A.JPG" is taken too.
    const QStringList files = folder.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    QString error;
    auto cat = testcat::TTestCatalogue::Create(testcat::System::MariaDB, 4, &error);
    if (!cat || files.isEmpty()) {
        std::printf("imported pictures: none (%s)\n",
                    cat ? "no camera pictures" : qPrintable(error));
        return {};
    }
    // Only the picture settings come from AOptions; protocol, connection and user are set for the
    // new catalogue, so the import does not go to the database the caller's options name.
    TJOVDLOptionen options;
    options.SetLoadImageSize(AOptions.LoadImageSize());
    options.SetLoadThumbSize(AOptions.LoadThumbSize());
    options.SetCompressionImage(AOptions.CompressionImage());
    options.SetCompressionThumbnail(AOptions.CompressionThumbnail());
    options.SetDBProtocol(cat->Protocol());
    options.SetDBODBC(cat->ConnectionString());
    options.SetDBUser(QStringLiteral("bench"));
    RegisterWorkerThreadDB();
    {
        TJOVDLWorker worker(&options);
        if (!worker.ConnectDB()) {
            std::printf("imported pictures: the worker did not connect\n");
            return {};
        }
        // Taken before the first task is queued, so that the wait counts only this import: with 2
        // done before and 30 files, it ends at 32.
        const int before = worker.WorkerDoneCount();
        for (const QString &f : files) {
            auto task = new TJOVDLWorkerTaskDBAddImage();
            task->SetFileName(folder.filePath(f));
            worker.AddTask(task);
        }
        // The worker's synchronised calls are served here, as the event loop would.
        const QDeadlineTimer deadline(300000);
        // After 300000 ms, five minutes, the wait ends even with tasks open, so the result can
        // hold fewer pictures than there are files.
        while (worker.WorkerDoneCount() - before < files.size() && !deadline.hasExpired())
            CheckSynchronize(1);
        worker.DisConnectDB();
    }
    testcat::TSeededCatalogue read;
    read.Connect(cat.get());
    std::vector<TPictures> stored;
    const std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(
        read.Con, TJOVDLSQLStatement(QStringLiteral(
                      "select THUMBNAIL, PREVIEWIMAGE, ORGIMAGE from jov_imagedata order by ID")));
    // A null query skips the loop and leaves the result empty, which is then reported like an
    // import that stored nothing.
    for (; q && !q->Eof(); q->Next())
        stored.push_back({q->FieldAsBytes(QStringLiteral("THUMBNAIL")),
                          q->FieldAsBytes(QStringLiteral("PREVIEWIMAGE")),
                          q->FieldAsBytes(QStringLiteral("ORGIMAGE"))});
    if (stored.empty())
        std::printf("imported pictures: nothing was imported from %s\n", qPrintable(AFolder));
    return stored;
}

void PrintPictureSizes(const std::vector<TPictures> &APictures, int AImages)
{
    // Everything below needs at least one picture: front and back must exist, and the mean divides
    // by the count.
    if (APictures.empty())
        return;
    const auto print = [&](const char *AName,
                           const std::function<qsizetype(const TPictures &)> &ASize) {
        std::vector<double> kb;
        double sum = 0;
        for (const TPictures &p : APictures) {
            kb.push_back(double(ASize(p)) / 1024.0);
            sum += kb.back();
        }
        // Sorting puts the extremes at the ends. The median is the element at size / 2, so an even
        // count gives the upper middle one: the third of four.
        std::sort(kb.begin(), kb.end());
        // The mean is in KB, so dividing by 1048576 gives GB: 12 KB for 100000 images is about
        // 1.14 GB.
        const double mean = sum / double(kb.size());
        std::printf("  %-10s %7.1f KB smallest, %7.1f median, %7.1f largest, %7.1f mean: %7.2f GB"
                    " for %d images\n",
                    AName, kb.front(), kb[kb.size() / 2], kb.back(), mean,
                    mean * AImages / 1048576.0, AImages);
    };
    std::printf("stored pictures of %zu imported camera JPEGs, seeded in turn:\n",
                APictures.size());
    print("thumbnail", [](const TPictures &p) { return p.Thumb.size(); });
    print("preview", [](const TPictures &p) { return p.Preview.size(); });
    print("original", [](const TPictures &p) { return p.Original.size(); });
}

} // namespace benchcatalogue
