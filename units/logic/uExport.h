#pragma once

// The export command: resized JPEG copies of catalogue images in a folder. The export dialog
// collects the settings; each image becomes one worker task (the worker reads the stored
// original, scales it and writes a new file named after the image's title; it never replaces a
// file that is already there).
//
// Thread contract: main thread only.

#include "uImageCommandItem.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <memory>

class TJOVDLWorker;
class TJOVDLWorkerTaskDBExport;
class TJOVLanguage;

struct TExportSettings
{
    QString Path; // target folder, ending with a path separator
    TJOVExportSizeMode SizeMode = esmNormal;
    TJOVExportResizeMode ResizeMode = ermInterpolation;
    int ValueFixLong = -1;
    int ValueFixShort = -1;
    int ValuePercent = -1;
};

class TJOVExport
{
public:
    // The value the task takes for the size mode: -1 for the unchanged size.
    static int ParamValue(const TExportSettings &ASettings);
    // nullptr for an image id that is not above 0.
    static std::unique_ptr<TJOVDLWorkerTaskDBExport>
    MakeTask(int AImageID, const QString &AIdentifier, const TExportSettings &ASettings);
    // One task per item (marked items only when AMarkedOnly), then the notice of how many were
    // queued; answers the number queued.
    static int QueueExports(TJOVDLWorker *AWorker, const TImageCommandItems &AItems,
                            bool AMarkedOnly, const TExportSettings &ASettings,
                            const TJOVLanguage *ALanguage);
};
