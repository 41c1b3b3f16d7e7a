#pragma once

#include "cJOVDLWorkerTask.h"

// Stores title, author and description of an image.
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
    // In: the description.
    const QString &Description() const { return FDescription; }
    void SetDescription(const QString &AValue) { FDescription = AValue; }

private:
    int FImageID = -1;
    QString FTitel;
    QString FAutor;
    QString FDescription;
};
