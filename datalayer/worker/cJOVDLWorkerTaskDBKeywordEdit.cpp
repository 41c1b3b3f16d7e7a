/*
 * Names the rename task, shows the old and new text and requires both.
 */
#include "cJOVDLWorkerTaskDBKeywordEdit.h"

TJOVDLWorkerTaskDBKeywordEdit::TJOVDLWorkerTaskDBKeywordEdit(const QString &AImageIdentifier)
    : TJOVDLWorkerTaskDBKeyword(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBKeywordEdit::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBKEYWORDEDIT");
}

QString TJOVDLWorkerTaskDBKeywordEdit::GetTaskParameter() const
{
    // Renaming "Hund" to "Hunde" gives "Schlagwort: Hund Neue Bezeichnung: Hunde".
    return QStringLiteral("Schlagwort: ") + Keyword() + QStringLiteral(" Neue Bezeichnung: ") +
           FKeywordNew;
}

bool TJOVDLWorkerTaskDBKeywordEdit::CheckTask() const
{
    // Identical old and new texts pass.
    return !Keyword().isEmpty() && !FKeywordNew.isEmpty();
}
