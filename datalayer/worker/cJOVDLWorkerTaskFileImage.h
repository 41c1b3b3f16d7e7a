#pragma once

#include "cJOVDLWorkerTask.h"

// Base of the tasks on one image file.
class TJOVDLWorkerTaskFileImage : public TJOVDLWorkerTask
{
public:
    explicit TJOVDLWorkerTaskFileImage(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;
    bool CheckTask() const override;
    // Why CheckTask fails, for the user; empty when it passes. A name that is not UTF-8 is
    // refused before its file is looked for: under the name the task holds, the system would find
    // another file or none. A file is called gone only when its name leads nowhere; a file the
    // user may not reach is told with the system's reason.
    QString CheckFailureText() const;

    // Full path of the image file.
    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &AValue) { FFileName = AValue; }

private:
    QString FFileName;
};
