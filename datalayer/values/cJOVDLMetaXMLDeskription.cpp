/*
 * Maps criterion ids to their "typ" texts and back through one table, and gives the child names
 * for each kind. The table index is the id, so table and enum must change together, and a new kind
 * also needs a case in GetValueNames.
 */
#include "cJOVDLMetaXMLDeskription.h"

#include <QStringList>

namespace {

// Same order as the enum: entry 2, "APERTURE", belongs to idAperture. An entry too few would leave
// a null pointer at the end.
const char *const kTypes[TJOVDLMetaXMLDeskription::ElementCount] = {
    "SHOOTINGDATE",  "EXPOSURETIME", "APERTURE",       "FOCALLENGTH", "ISOSPEED",     "MODEL",
    "FILENAMEMATCH", "OWNER",        "EXPOSURERATING", "LIGHTNESS",   "TONALCOVERAGE"};

} // namespace

QString TJOVDLMetaXMLDeskription::GetElementString(int AID) const
{
    if (AID < 0 || AID >= ElementCount)
        return QStringLiteral("ERROR");
    return QString::fromLatin1(kTypes[AID]);
}

int TJOVDLMetaXMLDeskription::GetElementID(const QString &AValue) const
{
    for (int i = 0; i < ElementCount; ++i)
        if (AValue == QLatin1String(kTypes[i]))
            return i;
    // "ERROR" is not in the table, so it also ends here.
    return -1;
}

QStringList TJOVDLMetaXMLDeskription::GetValueNames(int AID) const
{
    // Each list must follow the order in which the document's Add methods pass their values, such
    // as manufacturer before model.
    switch (AID) {
    case idShootingDate:
        return {ItemMinDate(), ItemMaxDate()};
    case idExposureTime:
        return {ItemMinExposureTime(), ItemMaxExposureTime()};
    case idAperture:
        return {ItemMinAperture(), ItemMaxAperture()};
    case idFocalLength:
        return {ItemMinFocalLength(), ItemMaxFocalLength()};
    case idISOSpeed:
        return {ItemMinISOSpeed(), ItemMaxISOSpeed()};
    case idModel:
        return {ItemManufakturer(), ItemModel()};
    case idFilenameMatch:
        return {ItemFilenameMatch(), ItemFilenameMatchCase()};
    case idOwner:
        return {ItemOwner()};
    case idExposureRating:
        return {ItemMinExposureRating(), ItemMaxExposureRating(), ItemOverExposure(),
                ItemUnderExposure()};
    case idLightness:
        return {ItemLightness(), ItemTolerance()};
    case idTonalCoverage:
        return {ItemMinTonalCoverage(), ItemMaxTonalCoverage()};
    default:
        return {};
    }
}
