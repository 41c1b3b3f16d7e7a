/*
 * Names the add task, shows its keyword and ties its check to that text.
 */
#include "cJOVDLWorkerTaskDBKeywordAdd.h"

TJOVDLWorkerTaskDBKeywordAdd::TJOVDLWorkerTaskDBKeywordAdd(const QString &AImageIdentifier)
    : TJOVDLWorkerTaskDBKeyword(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBKeywordAdd::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBKEYWORDADD");
}

QString TJOVDLWorkerTaskDBKeywordAdd::GetTaskParameter() const
{
    return QStringLiteral("Schlagwort: ") + Keyword();
}

bool TJOVDLWorkerTaskDBKeywordAdd::CheckTask() const
{
    // A keyword that was never set is a null QString, which also counts as empty.
    return !Keyword().isEmpty();
}
