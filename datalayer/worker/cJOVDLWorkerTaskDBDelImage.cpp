/*
 * Names the delete task and creates the keyword list it owns.
 */
#include "cJOVDLWorkerTaskDBDelImage.h"

// The list is made here, so KeywordList() returns an object from the start.
TJOVDLWorkerTaskDBDelImage::TJOVDLWorkerTaskDBDelImage(const QString &AImageIdentifier)
    : TJOVDLWorkerTaskDBImage(AImageIdentifier), FKeywordList(std::make_unique<TJOVDLKeywordList>())
{}

TJOVDLWorkerTaskDBDelImage::~TJOVDLWorkerTaskDBDelImage() = default;

QString TJOVDLWorkerTaskDBDelImage::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBDELIMAGE");
}
