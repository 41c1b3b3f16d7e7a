/*
 * Translates between the ids of the view-limitation elements and their "typ" texts through one
 * shared table, so that both directions agree.
 */
#include "cJOVDLViewLimatationXMLDeskription.h"

namespace {

// The position is the id: the order must follow the header's enum, as "kamera" at index 2 is
// idKamera.
const char *const kTypes[TJOVDLViewLimatationXMLDeskription::ElementCount] = {
    "imagesize", "focallength", "kamera", "owner", "imagetitel", "ratingman", "ratingauto"};

} // namespace

QString TJOVDLViewLimatationXMLDeskription::GetElementString(int aValue) const
{
    if (aValue < 0 || aValue >= ElementCount)
        return QStringLiteral("error");
    return QString::fromLatin1(kTypes[aValue]);
}

int TJOVDLViewLimatationXMLDeskription::GetElementID(const QString &AValue) const
{
    for (int i = 0; i < ElementCount; ++i)
        if (AValue == QLatin1String(kTypes[i]))
            return i;
    return -1;
}
