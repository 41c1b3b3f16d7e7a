#pragma once

#include "cJOVDLKeywordList.h"
#include "cJOVDLWorkerTaskDBImage.h"

#include <memory>

// Deletes a stored image.
class TJOVDLWorkerTaskDBDelImage : public TJOVDLWorkerTaskDBImage
{
public:
    explicit TJOVDLWorkerTaskDBDelImage(const QString &AImageIdentifier = QStringLiteral("-"));
    ~TJOVDLWorkerTaskDBDelImage() override;

    QString GetTaskName() const override;

    // Out: id of the year node deleted with the image, -1 when it stays.
    int CreationYearID() const { return FCreationYearID; }
    void SetCreationYearID(int AValue) { FCreationYearID = AValue; }
    // Out: id of the month node deleted with the image, -1 when it stays.
    int CreationMonthID() const { return FCreationMonthID; }
    void SetCreationMonthID(int AValue) { FCreationMonthID = AValue; }
    // Out: id of the day node deleted with the image, -1 when it stays.
    int CreationDayID() const { return FCreationDayID; }
    void SetCreationDayID(int AValue) { FCreationDayID = AValue; }
    // Out: the keywords that were attached to the image.
    TJOVDLKeywordList *KeywordList() const { return FKeywordList.get(); }

private:
    int FCreationYearID = -1;
    int FCreationMonthID = -1;
    int FCreationDayID = -1;
    std::unique_ptr<TJOVDLKeywordList> FKeywordList; // owned
};
