/*
 * Names the delete task and shows the category by id and caption.
 */
#include "cJOVDLWorkerTaskDBKeywordCategoryDelete.h"

TJOVDLWorkerTaskDBKeywordCategoryDelete::TJOVDLWorkerTaskDBKeywordCategoryDelete(
    const QString &AImageIdentifier)
    : TJOVDLWorkerTaskDBKeywordCategory(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBKeywordCategoryDelete::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBKEYWORDCATEGORYDELETE");
}

QString TJOVDLWorkerTaskDBKeywordCategoryDelete::GetTaskParameter() const
{
    // The caption is whatever the queuing code set; without one the text ends after its label.
    return QStringLiteral("ID:") + QString::number(ID()) +
           QStringLiteral(" Schlagwortkategorie: ") + Category();
}
