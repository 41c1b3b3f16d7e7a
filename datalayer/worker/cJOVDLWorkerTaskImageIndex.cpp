/*
 * Collects the photos of an index as three parallel lists that AddItem fills and the getters read
 * by position. The length of the item list bounds the index for all three.
 */
#include "cJOVDLWorkerTaskImageIndex.h"

#include "uFiles.h"

TJOVDLWorkerTaskImageIndex::TJOVDLWorkerTaskImageIndex(const QString &AImageIdentifier)
    : TJOVDLWorkerTask(AImageIdentifier)
{}

QString TJOVDLWorkerTaskImageIndex::GetTaskName() const
{
    return QStringLiteral("WORKERTASKIMAGEINDEX");
}

QString TJOVDLWorkerTaskImageIndex::GetTaskParameter() const
{
    return QStringLiteral("Datei: ") + ExtractFileName(FSaveFileName);
}

void TJOVDLWorkerTaskImageIndex::AddItem(const QString &AItem, const QString &AName,
                                         TJOVDLOrientation AOrientation)
{
    // Leaving out one append would give later photos the wrong caption or orientation and let a
    // checked index run past the shorter list.
    FItemList.append(AItem);
    FNameList.append(AName);
    FOrientationList.append(AOrientation);
}

int TJOVDLWorkerTaskImageIndex::GetItemCount() const
{
    return int(FItemList.size());
}

void TJOVDLWorkerTaskImageIndex::GetItem(int AIndex, QString &AItem, QString &AName) const
{
    // With two items, 0 and 1 pass; -1 and 2 return here.
    if (AIndex < 0 || AIndex >= GetItemCount())
        return;
    AItem = FItemList.at(AIndex);
    AName = FNameList.at(AIndex);
}

TJOVDLOrientation TJOVDLWorkerTaskImageIndex::GetItemOrientation(int AIndex) const
{
    if (AIndex < 0 || AIndex >= GetItemCount())
        return dlOrientationUnknown;
    return FOrientationList.at(AIndex);
}
