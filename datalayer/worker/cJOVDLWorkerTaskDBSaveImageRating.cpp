/*
 * Creates the rating object together with the task, so ImageRating() is never null while the task
 * lives and callers fill that object in place instead of handing one over.
 */
#include "cJOVDLWorkerTaskDBSaveImageRating.h"

TJOVDLWorkerTaskDBSaveImageRating::TJOVDLWorkerTaskDBSaveImageRating(
    const QString &AImageIdentifier)
    : TJOVDLWorkerTask(AImageIdentifier), FImageRating(std::make_unique<TJOVDLDataDBImageRating>())
{}

TJOVDLWorkerTaskDBSaveImageRating::~TJOVDLWorkerTaskDBSaveImageRating() = default;

QString TJOVDLWorkerTaskDBSaveImageRating::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBSAVEIMAGERATING");
}

QString TJOVDLWorkerTaskDBSaveImageRating::GetTaskParameter() const
{
    return QStringLiteral("ImageID: ") + QString::number(FImageID);
}
