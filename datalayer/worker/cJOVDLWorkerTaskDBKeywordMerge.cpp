/*
 * Names the merge task and shows its two keywords as a pair.
 */
#include "cJOVDLWorkerTaskDBKeywordMerge.h"

TJOVDLWorkerTaskDBKeywordMerge::TJOVDLWorkerTaskDBKeywordMerge(const QString &AImageIdentifier)
    : TJOVDLWorkerTask(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBKeywordMerge::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBKEYWORDMERGE");
}

QString TJOVDLWorkerTaskDBKeywordMerge::GetTaskParameter() const
{
    // The keyword that goes stands on the left, the one that stays on the right.
    return FKeywordToDelete + QStringLiteral(" <-> ") + FKeywordToInsert;
}
