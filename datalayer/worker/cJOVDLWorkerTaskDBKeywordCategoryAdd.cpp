/*
 * Names the add task and shows the caption of the new category.
 */
#include "cJOVDLWorkerTaskDBKeywordCategoryAdd.h"

TJOVDLWorkerTaskDBKeywordCategoryAdd::TJOVDLWorkerTaskDBKeywordCategoryAdd(
    const QString &AImageIdentifier)
    : TJOVDLWorkerTaskDBKeywordCategory(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBKeywordCategoryAdd::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBKEYWORDCATEGORYADD");
}

QString TJOVDLWorkerTaskDBKeywordCategoryAdd::GetTaskParameter() const
{
    // Parent and member keywords stay out of the text, and the id is only known after the run.
    return QStringLiteral("Schlagwortkategorie: ") + Category();
}
