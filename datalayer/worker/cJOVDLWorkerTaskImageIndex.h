#pragma once

#include "cJOVDLWorkerTask.h"
#include "uJOVDLTypes.h"

#include <QList>
#include <QStringList>

// Base of the photo-index tasks: the target file and the items with their captions.
// Items, captions and orientations are kept at the same positions; they are only filled through
// AddItem.
class TJOVDLWorkerTaskImageIndex : public TJOVDLWorkerTask
{
public:
    explicit TJOVDLWorkerTaskImageIndex(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;

    // AOrientation: how the program shows the photo now (a photo of a folder the user turned);
    // unknown lets the file's own EXIF tag decide.
    void AddItem(const QString &AItem, const QString &AName,
                 TJOVDLOrientation AOrientation = dlOrientationUnknown);
    int GetItemCount() const;
    // Both out-arguments stay as they were for an index outside the list.
    void GetItem(int AIndex, QString &AItem, QString &AName) const;
    // Unknown for an index outside the list.
    TJOVDLOrientation GetItemOrientation(int AIndex) const;

    // Path of the JPEG file to write.
    const QString &SaveFileName() const { return FSaveFileName; }
    void SetSaveFileName(const QString &AValue) { FSaveFileName = AValue; }

private:
    QString FSaveFileName;
    QStringList FItemList;
    QStringList FNameList;
    QList<TJOVDLOrientation> FOrientationList;
};
