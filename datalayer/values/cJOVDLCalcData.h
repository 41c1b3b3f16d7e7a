/*
 * Holds the lightness and exposure figures of one picture as plain numbers; the setters store what
 * they get, without a range check. A new object reads 0 in every field, which counts as a computed
 * value, so Cleardata has to run before the object can stand for a picture without figures.
 * CopyFrom then takes over all the figures at once, including any -1.
 */
#pragma once

#include "claObject.h"

#include <cstdint>

// The values computed from the picture at import; -1 means not computed.
class TJOVDLCalcData : public TObject
{
public:
    TJOVDLCalcData() = default; // all 0; owners call Cleardata

    void Cleardata();
    void CopyFrom(const TJOVDLCalcData *ASource);

    std::int32_t AverageLightness() const { return FAverageLightness; }
    void SetAverageLightness(std::int32_t v) { FAverageLightness = v; }
    double ExposureRating() const { return FExposureRating; }
    void SetExposureRating(double v) { FExposureRating = v; }
    double TonalCoverage() const { return FTonalCoverage; }
    void SetTonalCoverage(double v) { FTonalCoverage = v; }
    double ExposureRatingBlack() const { return FExposureRatingBlack; }
    void SetExposureRatingBlack(double v) { FExposureRatingBlack = v; }
    double ExposureRatingWhite() const { return FExposureRatingWhite; }
    void SetExposureRatingWhite(double v) { FExposureRatingWhite = v; }

private:
    std::int32_t FAverageLightness = 0;
    double FExposureRating = 0;
    double FTonalCoverage = 0;
    double FExposureRatingBlack = 0;
    double FExposureRatingWhite = 0;
};
