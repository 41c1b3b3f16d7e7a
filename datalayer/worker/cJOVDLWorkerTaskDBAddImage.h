#pragma once

#include "cJOVDLWorkerTaskFileImage.h"
#include "uJOVDLTypes.h"

// Imports one image file into the catalogue.
class TJOVDLWorkerTaskDBAddImage : public TJOVDLWorkerTaskFileImage
{
public:
    explicit TJOVDLWorkerTaskDBAddImage(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;

    // Out: the new image id.
    int ImageID() const { return FImageID; }
    void SetImageID(int AValue) { FImageID = AValue; }
    // Out: caption of the year node ("2014").
    const QString &CreationYear() const { return FCreationYear; }
    void SetCreationYear(const QString &AValue) { FCreationYear = AValue; }
    // Out: caption of the month node ("05.2014").
    const QString &CreationMonth() const { return FCreationMonth; }
    void SetCreationMonth(const QString &AValue) { FCreationMonth = AValue; }
    // Out: caption of the day node ("17.05.2014").
    const QString &CreationDay() const { return FCreationDay; }
    void SetCreationDay(const QString &AValue) { FCreationDay = AValue; }
    // Out: id of the year node.
    int CreationYearID() const { return FCreationYearID; }
    void SetCreationYearID(int AValue) { FCreationYearID = AValue; }
    // Out: id of the month node.
    int CreationMonthID() const { return FCreationMonthID; }
    void SetCreationMonthID(int AValue) { FCreationMonthID = AValue; }
    // Out: id of the day node.
    int CreationDayID() const { return FCreationDayID; }
    void SetCreationDayID(int AValue) { FCreationDayID = AValue; }
    // In: the orientation to store; unknown takes the EXIF value.
    TJOVDLOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TJOVDLOrientation AValue) { FOrientation = AValue; }

private:
    int FImageID = 0;
    QString FCreationYear;
    QString FCreationMonth;
    QString FCreationDay;
    int FCreationYearID = 0;
    int FCreationMonthID = 0;
    int FCreationDayID = 0;
    TJOVDLOrientation FOrientation = dlOrientationUnknown;
};
