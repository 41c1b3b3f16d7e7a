#pragma once

#include "cJOVDLWorkerTask.h"
#include "uJOVDLTypes.h"

// Exports a stored image as a resized JPEG file.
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

private:
    int FID = -1;
    QString FPath;
    TJOVExportSizeMode FSizeMode = esmNormal;
    TJOVExportResizeMode FResizeMode = ermInterpolation;
    int FParamValue = -1;
};
