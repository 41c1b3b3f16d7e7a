#pragma once

#include "cJOVDLWorkerTask.h"
#include "uJOVDLTypes.h"

#include <mutex>

// Exports a stored image as a resized JPEG file. Its parameter names the photo by the file it
// is exported to ("Datei: " and that name) once the worker has read it from the catalogue, and
// by its catalogue number until then ("Foto:" and the id).
class TJOVDLWorkerTaskDBExport : public TJOVDLWorkerTask
{
public:
    explicit TJOVDLWorkerTaskDBExport(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;

    // In: the image id.
    int ID() const { return FID; }
    void SetID(int AValue) { FID = AValue; }
    // In: target folder, ending with a path separator.
    const QString &Path() const { return FPath; }
    void SetPath(const QString &AValue) { FPath = AValue; }
    // In: how the size is chosen.
    TJOVExportSizeMode SizeMode() const { return FSizeMode; }
    void SetSizeMode(TJOVExportSizeMode AValue) { FSizeMode = AValue; }
    // In: the resampling.
    TJOVExportResizeMode ResizeMode() const { return FResizeMode; }
    void SetResizeMode(TJOVExportResizeMode AValue) { FResizeMode = AValue; }
    // In: pixels or percent for the size mode.
    int ParamValue() const { return FParamValue; }
    void SetParamValue(int AValue) { FParamValue = AValue; }
    // Out: the name of the photo's file in the target folder, set by the worker as soon as it
    // knows it (also when the export then fails); the main thread may read the parameter of the
    // running task, hence the lock.
    QString FileName() const;
    void SetFileName(const QString &AValue);

private:
    int FID = -1;
    QString FPath;
    TJOVExportSizeMode FSizeMode = esmNormal;
    TJOVExportResizeMode FResizeMode = ermInterpolation;
    int FParamValue = -1;
    mutable std::mutex FFileNameLock;
    QString FFileName; // guarded by FFileNameLock
};
