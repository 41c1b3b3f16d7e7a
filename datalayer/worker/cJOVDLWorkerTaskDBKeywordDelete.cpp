/*
 * Names the delete task and shows which keyword it concerns.
 */
#include "cJOVDLWorkerTaskDBKeywordDelete.h"

TJOVDLWorkerTaskDBKeywordDelete::TJOVDLWorkerTaskDBKeywordDelete(const QString &AImageIdentifier)
    : TJOVDLWorkerTaskDBKeyword(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBKeywordDelete::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBKEYWORDDELETE");
}

QString TJOVDLWorkerTaskDBKeywordDelete::GetTaskParameter() const
{
    // The keyword appears by its text; the inherited id is not shown.
    return QStringLiteral("Schlagwort: ") + Keyword();
}
