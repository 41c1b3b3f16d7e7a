#pragma once

// The catalogue the window benchmarks browse: a MariaDB catalogue on the private test server,
// with real camera thumbnails of 267 x 200 to store and small originals and previews (never shown
// by these benchmarks).

#include "catalogue_seed.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <vector>

namespace benchcatalogue {

// Makes and connects the catalogue and gives the thumbnails to store; false, with the reason
// printed, when the server is not there or no camera picture was found.
inline bool OpenCameraCatalogue(testcat::TSeededCatalogue &ASeeded,
                                std::vector<QByteArray> &AStored)
{
    QString error;
    bool skip = false;
    ASeeded.Owned = testcat::TTestCatalogue::Create(testcat::System::MariaDB, 4, &error, &skip);
    if (!ASeeded.Owned) {
        std::printf("catalogue: skipped (%s)\n", qPrintable(error));
        return false;
    }
    ASeeded.Connect(ASeeded.Owned.get());
    const QString camera =
        qEnvironmentVariable("JOV_TESTDATA_DIR", QStringLiteral(JOV_TESTDATA_DIR)) +
        QStringLiteral("/jpeg/camera/");
    AStored = testcat::ScaledJpegs(camera, 200);
    if (AStored.empty()) {
        std::printf("catalogue: skipped (no camera pictures in %s)\n", qPrintable(camera));
        return false;
    }
    ASeeded.Seed->Original = testcat::SeedJpeg(64, 48);
    ASeeded.Seed->Preview = testcat::SeedJpeg(32, 24);
    return true;
}

} // namespace benchcatalogue
