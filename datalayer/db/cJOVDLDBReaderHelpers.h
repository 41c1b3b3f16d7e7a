#pragma once

// Small helpers the catalogue readers share.

#include "claZQGeneralDBQuery.h"
#include "uJOVDLTypes.h"

#include <QString>

namespace jovdldb {

// A long text column (written as the UTF-8 bytes of the text): the text again, whether the
// driver hands it back as bytes or as text.
inline QString LongText(TZQGeneralDBQuery &AQuery, const QString &AField)
{
    if (AQuery.FieldIsNull(AField))
        return QString();
    return QString::fromUtf8(AQuery.FieldAsBytes(AField));
}

// An integer column, 0 for NULL.
inline int IntOrZero(TZQGeneralDBQuery &AQuery, const QString &AField)
{
    return AQuery.FieldIsNull(AField) ? 0 : AQuery.FieldAsInteger(AField);
}

inline double FloatOrZero(TZQGeneralDBQuery &AQuery, const QString &AField)
{
    return AQuery.FieldIsNull(AField) ? 0.0 : AQuery.FieldAsFloat(AField);
}

inline QString TextOrEmpty(TZQGeneralDBQuery &AQuery, const QString &AField)
{
    return AQuery.FieldIsNull(AField) ? QString() : AQuery.FieldAsString(AField);
}

// An image row's stored orientation (the quarter turn that shows the photo upright, in degrees):
// unknown for NULL and for any value that is no quarter turn.
inline TJOVDLOrientation StoredOrientation(TZQGeneralDBQuery &AQuery, const QString &AField)
{
    return AQuery.FieldIsNull(AField) ? dlOrientationUnknown
                                      : OrientationFromDegrees(AQuery.FieldAsInteger(AField));
}

} // namespace jovdldb
