/*
 * Resets the computed picture values to "not computed" and copies them whole from another object.
 */
#include "cJOVDLCalcData.h"

void TJOVDLCalcData::Cleardata()
{
    FAverageLightness = -1;
    FExposureRating = -1.0;
    FTonalCoverage = -1.0;
    FExposureRatingBlack = -1.0;
    FExposureRatingWhite = -1.0;
}

void TJOVDLCalcData::CopyFrom(const TJOVDLCalcData *ASource)
{
    // A null source leaves the present values as they are; it does not clear them.
    if (!ASource)
        return;
    *this = *ASource;
}
