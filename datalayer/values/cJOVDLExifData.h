/*
 * Builds a record of EXIF values from one table macro whose rows give type, name and cleared
 * value. The table is expanded into the members of Values, into a getter and setter per row, and
 * into the assignments of Cleardata, so a new row reaches all of them, and CopyFrom too, which
 * assigns the whole struct. The shooting date stands outside the table because its setter also
 * raises an event. A newly constructed record holds 0 in its GPS fields, which reads as a real
 * position until Cleardata has put the marker there.
 */
#pragma once

#include "claObject.h"
#include "claZQExif.h"
#include "uFormat.h"
#include "uJOVDLTypes.h"

#include <QChar>
#include <QString>

// The EXIF values of one image as the data layer keeps them. 2147483647.0 marks a GPS value the
// image does not carry; 0 (or empty) a missing other value.
// Thread contract: belongs to one thread at a time (made in a loader thread, handed over).

// type, name, value after Cleardata
#define JOV_EXIFDATA_FIELDS(X)                                                                     \
    X(TZQEXIFExposureProgramm, ExposureProgramm, eUnknown)                                         \
    X(double, ExposureTime, 0)                                                                     \
    X(double, FocalLength, 0)                                                                      \
    X(std::int32_t, IsoSpeed, 0)                                                                   \
    X(double, FNumber, 0)                                                                          \
    X(QString, Manufacturer, QString())                                                            \
    X(QString, Modell, QString())                                                                  \
    X(double, SubjectDistance, 0)                                                                  \
    X(std::int32_t, GPSVersionID, 0)                                                               \
    X(double, GPSLatitude, TJOVDLExifData::kNoGPSValue)                                            \
    X(double, GPSLongitude, TJOVDLExifData::kNoGPSValue)                                           \
    X(double, GPSAltitude, TJOVDLExifData::kNoGPSValue)                                            \
    X(double, GPSTimeStamp, 0)                                                                     \
    X(QChar, GPSStatus, QChar(0))                                                                  \
    X(QChar, GPSMeasuremode, QChar(0))                                                             \
    X(double, GPSDOP, 0)                                                                           \
    X(QChar, GPSSpeedRef, QChar(0))                                                                \
    X(double, GPSSpeed, TJOVDLExifData::kNoGPSValue)                                               \
    X(QChar, GPSTrackRef, QChar(0))                                                                \
    X(double, GPSTrack, TJOVDLExifData::kNoGPSValue)                                               \
    X(QChar, GPSImgDirectionRef, QChar(0))                                                         \
    X(double, GPSImgDirection, TJOVDLExifData::kNoGPSValue)                                        \
    X(double, GPSDestLatitude, TJOVDLExifData::kNoGPSValue)                                        \
    X(double, GPSDestLongitude, TJOVDLExifData::kNoGPSValue)                                       \
    X(QChar, GPSDestBearingRef, QChar(0))                                                          \
    X(double, GPSDestBearing, TJOVDLExifData::kNoGPSValue)                                         \
    X(QChar, GPSDestDistanceRef, QChar(0))                                                         \
    X(double, GPSDestDistance, TJOVDLExifData::kNoGPSValue)                                        \
    X(QString, GPSDateStamp, QString())                                                            \
    X(std::int32_t, GPSDifferential, 0)                                                            \
    X(double, GPSHPositioningError, 0)

class TJOVDLExifData : public TObject
{
public:
    // A marker other than 0 is needed because 0 is a real latitude, longitude or direction. A
    // double holds this whole number exactly, so comparing with == works.
    static constexpr double kNoGPSValue = 2147483647.0;

    // Every field zero or empty; owners call Cleardata before use.
    TJOVDLExifData() = default;

    // The values of a fresh record, without the shooting-date event.
    void Cleardata();
    // Every value of the source (nothing for none); the event slot stays.
    void CopyFrom(const TJOVDLExifData *ASource);

// The row (double, FNumber, 0) becomes FNumber() and SetFNumber(value). The getter returns a
// reference into the record, so it shows later changes and must not outlive the record. These
// setters raise no event, and the cleared value is not used here.
#define JOV_EXIFDATA_ACCESSORS(type, name, cleared)                                                \
    const type &name() const                                                                       \
    {                                                                                              \
        return FValues.name;                                                                       \
    }                                                                                              \
    void Set##name(const type &value)                                                              \
    {                                                                                              \
        FValues.name = value;                                                                      \
    }
    // The preprocessor splits a row at its commas, so a type that contains a comma outside
    // parentheses needs an alias before it can go into the table.
    JOV_EXIFDATA_FIELDS(JOV_EXIFDATA_ACCESSORS)
#undef JOV_EXIFDATA_ACCESSORS

    TDateTime ShootingDate() const
    {
        return FShootingDate;
    }
    // Stores the value, then tells OnChangeShootingDate (the list item rebuilds its date key).
    void SetShootingDate(TDateTime value);

    // Called on every SetShootingDate, even when the date is the same as before, and after the new
    // value is stored, so the handler can read it from the sender. An empty slot is skipped.
    TNotifyEvent OnChangeShootingDate;

private:
    // One struct holds all table fields so that a copy is a single assignment that cannot miss
    // one.
    struct Values
    {
// The empty braces start numbers at 0 instead of an indeterminate value; the table's cleared value
// is applied by Cleardata, not here.
#define JOV_EXIFDATA_MEMBER(type, name, cleared) type name{};
        JOV_EXIFDATA_FIELDS(JOV_EXIFDATA_MEMBER)
#undef JOV_EXIFDATA_MEMBER
    };
    Values FValues;
    // Not part of Values, so Cleardata and CopyFrom each need their own line for it.
    TDateTime FShootingDate = 0;
};
