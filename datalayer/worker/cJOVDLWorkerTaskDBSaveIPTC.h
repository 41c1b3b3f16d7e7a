#pragma once

#include "cJOVDLWorkerTask.h"

// Stores title, author and description of an image, or only those of them the user changed: the
// others stay as the catalogue holds them when the task runs, whatever was queued before it.
class TJOVDLWorkerTaskDBSaveIPTC : public TJOVDLWorkerTask
{
public:
    explicit TJOVDLWorkerTaskDBSaveIPTC(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;

    // In: the image id.
    int ImageID() const { return FImageID; }
    void SetImageID(int AValue) { FImageID = AValue; }
    // In: the title.
    const QString &Titel() const { return FTitel; }
    void SetTitel(const QString &AValue) { FTitel = AValue; }
    // In: the author.
    const QString &Autor() const { return FAutor; }
    void SetAutor(const QString &AValue) { FAutor = AValue; }
    // In: which texts the task writes (a combination of the flags below; all three by default).
    enum : int { ifTitel = 1, ifAutor = 2, ifDescription = 4, ifAll = 7 };
    int Fields() const { return FFields; }
    void SetFields(int AValue) { FFields = AValue & ifAll; }
    bool Writes(int AField) const { return (FFields & AField) != 0; }
    // In: the description.
    const QString &Description() const { return FDescription; }
    void SetDescription(const QString &AValue) { FDescription = AValue; }

private:
    int FImageID = -1;
    int FFields = ifAll;
    QString FTitel;
    QString FAutor;
    QString FDescription;
};
