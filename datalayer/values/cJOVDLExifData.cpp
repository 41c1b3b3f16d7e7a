/*
 * Resets, copies and re-dates an EXIF record; Cleardata and CopyFrom write the date field
 * directly, so the change event comes from SetShootingDate alone.
 */
#include "cJOVDLExifData.h"

void TJOVDLExifData::Cleardata()
{
#define JOV_EXIFDATA_CLEAR(type, name, cleared) FValues.name = cleared;
    JOV_EXIFDATA_FIELDS(JOV_EXIFDATA_CLEAR)
#undef JOV_EXIFDATA_CLEAR
    FShootingDate = 0;
}

void TJOVDLExifData::CopyFrom(const TJOVDLExifData *ASource)
{
    if (!ASource)
        return;
    FValues = ASource->FValues;
    FShootingDate = ASource->FShootingDate;
}

void TJOVDLExifData::SetShootingDate(TDateTime value)
{
    FShootingDate = value;
    if (OnChangeShootingDate)
        OnChangeShootingDate(this);
}
