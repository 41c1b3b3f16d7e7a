#pragma once

// The probe of the meta-album search: one image's values as the decision tree compares them.
// Numbers not known are -1; the shares (tonal coverage, black and white share) are fractions from
// 0 to 1, while the criteria give percent.
//
// Thread contract: a plain value; one thread at a time.

#include "claObject.h"
#include "uFormat.h"

#include <QString>

#include <cstdint>

class TJOVDLMetaParameter : public TObject
{
public:
    TJOVDLMetaParameter() = default;

    // The file's name without folder and extension.
    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &v) { FFileName = v; }
    const QString &Owner() const { return FOwner; }
    void SetOwner(const QString &v) { FOwner = v; }
    TDateTime ShootingDate() const { return FShootingDate; }
    void SetShootingDate(TDateTime v) { FShootingDate = v; }
    const QString &Manufakturer() const { return FManufakturer; }
    void SetManufakturer(const QString &v) { FManufakturer = v; }
    const QString &Model() const { return FModel; }
    void SetModel(const QString &v) { FModel = v; }
    double Aperture() const { return FAperture; }
    void SetAperture(double v) { FAperture = v; }
    double ExposureTime() const { return FExposureTime; }
    void SetExposureTime(double v) { FExposureTime = v; }
    double ISOSpeed() const { return FISOSpeed; }
    void SetISOSpeed(double v) { FISOSpeed = v; }
    double FocalLength() const { return FFocalLength; }
    void SetFocalLength(double v) { FFocalLength = v; }
    double ExposureRatingBlack() const { return FExposureRatingBlack; }
    void SetExposureRatingBlack(double v) { FExposureRatingBlack = v; }
    double ExposureRatingWhite() const { return FExposureRatingWhite; }
    void SetExposureRatingWhite(double v) { FExposureRatingWhite = v; }
    std::int32_t Lightness() const { return FLightness; }
    void SetLightness(std::int32_t v) { FLightness = v; }
    double TonalCoverage() const { return FTonalCoverage; }
    void SetTonalCoverage(double v) { FTonalCoverage = v; }

private:
    QString FFileName;
    QString FOwner;
    TDateTime FShootingDate = 0;
    QString FManufakturer;
    QString FModel;
    double FAperture = -1;
    double FExposureTime = -1;
    double FISOSpeed = -1;
    double FFocalLength = -1;
    double FExposureRatingBlack = -1;
    double FExposureRatingWhite = -1;
    std::int32_t FLightness = -1;
    double FTonalCoverage = -1;
};
