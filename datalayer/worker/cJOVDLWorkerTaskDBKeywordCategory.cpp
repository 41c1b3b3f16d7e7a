/*
 * Names the category base and creates the keyword list it owns.
 */
#include "cJOVDLWorkerTaskDBKeywordCategory.h"

// The list starts empty but exists, so queuing code can fill it through Keywords() at once.
TJOVDLWorkerTaskDBKeywordCategory::TJOVDLWorkerTaskDBKeywordCategory(
    const QString &AImageIdentifier)
    : TJOVDLWorkerTask(AImageIdentifier), FKeywords(std::make_unique<TJOVDLKeywordList>())
{}

TJOVDLWorkerTaskDBKeywordCategory::~TJOVDLWorkerTaskDBKeywordCategory() = default;

QString TJOVDLWorkerTaskDBKeywordCategory::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBKEYWORDCATEGORY");
}
