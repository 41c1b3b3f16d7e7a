#pragma once

#include "cJOVDLDataImageRating.h"
#include "cJOVDLWorkerTask.h"

#include <memory>

// Stores the manual rating of an image.
class TJOVDLWorkerTaskDBSaveImageRating : public TJOVDLWorkerTask
{
public:
    explicit TJOVDLWorkerTaskDBSaveImageRating(
        const QString &AImageIdentifier = QStringLiteral("-"));
    ~TJOVDLWorkerTaskDBSaveImageRating() override;

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;

    // In: the image id.
    int ImageID() const { return FImageID; }
    void SetImageID(int AValue) { FImageID = AValue; }
    // In: the rating to store.
    TJOVDLDataDBImageRating *ImageRating() const { return FImageRating.get(); }

private:
    int FImageID = -1;
    std::unique_ptr<TJOVDLDataDBImageRating> FImageRating; // owned
};
