/*
 * Names the keyword-removal task and describes it by its keyword; the worker thread picks the
 * database operation from the task's exact class.
 */
#include "cJOVDLWorkerTaskDBKeywordRemove.h"

TJOVDLWorkerTaskDBKeywordRemove::TJOVDLWorkerTaskDBKeywordRemove(const QString &AImageIdentifier)
    : TJOVDLWorkerTaskDBKeyword(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBKeywordRemove::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBKEYWORDREMOVE");
}

QString TJOVDLWorkerTaskDBKeywordRemove::GetTaskParameter() const
{
    return QStringLiteral("Schlagwort: ") + Keyword();
}
