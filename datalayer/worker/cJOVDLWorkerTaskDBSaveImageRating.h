#pragma once

#include "cJOVDLDataImageRating.h"
#include "cJOVDLWorkerTask.h"

#include <memory>
#include <utility>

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
    // In: the rating to store; out: the rating stored, when only a part was changed (the values
    // not changed are those the catalogue held when the task ran).
    TJOVDLDataDBImageRating *ImageRating() const { return FImageRating.get(); }
    // In: which values the task changes; empty (the default): all of them.
    const TJOVDLImageRatingChange &Change() const { return FChange; }
    void SetChange(TJOVDLImageRatingChange AValue) { FChange = std::move(AValue); }

private:
    int FImageID = -1;
    TJOVDLImageRatingChange FChange;
    std::unique_ptr<TJOVDLDataDBImageRating> FImageRating; // owned
};
