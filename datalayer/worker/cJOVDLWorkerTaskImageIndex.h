#pragma once

#include "cJOVDLWorkerTask.h"

#include <QStringList>

// Base of the photo-index tasks: the target file and the items with their captions.
// Items and captions are kept at the same positions; they are only filled through AddItem.
class TJOVDLWorkerTaskImageIndex : public TJOVDLWorkerTask
{
public:
    explicit TJOVDLWorkerTaskImageIndex(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;

    void AddItem(const QString &AItem, const QString &AName);
    int GetItemCount() const;
    // Both out-arguments stay as they were for an index outside the list.
    void GetItem(int AIndex, QString &AItem, QString &AName) const;

    // Path of the JPEG file to write.
    const QString &SaveFileName() const { return FSaveFileName; }
    void SetSaveFileName(const QString &AValue) { FSaveFileName = AValue; }

private:
    QString FSaveFileName;
    QStringList FItemList;
    QStringList FNameList;
};
