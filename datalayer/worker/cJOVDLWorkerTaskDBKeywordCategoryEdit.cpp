/*
 * Names the edit task and shows id, caption and parent of the category.
 */
#include "cJOVDLWorkerTaskDBKeywordCategoryEdit.h"

TJOVDLWorkerTaskDBKeywordCategoryEdit::TJOVDLWorkerTaskDBKeywordCategoryEdit(
    const QString &AImageIdentifier)
    : TJOVDLWorkerTaskDBKeywordCategory(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBKeywordCategoryEdit::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBKEYWORDCATEGORYDEDIT");
}

QString TJOVDLWorkerTaskDBKeywordCategoryEdit::GetTaskParameter() const
{
    // Id 5, caption "Tiere" and no parent give "ID:5 Kategorie: Tiere Elternkategorie: -1".
    return QStringLiteral("ID:") + QString::number(ID()) + QStringLiteral(" Kategorie: ") +
           Category() + QStringLiteral(" Elternkategorie: ") + QString::number(Parent());
}
