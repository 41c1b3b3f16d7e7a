#pragma once

// The vocabulary of the meta-album description document: the criteria view writes it with these
// names and the meta-album decision tree reads it with them.
//
// Thread contract: immutable; any thread.

#include "claObject.h"

#include <QString>
#include <QStringList>

class TJOVDLMetaXMLDeskription : public TObject
{
public:
    // Criterion kinds; the id is the position in the list of "typ" texts.
    enum : int {
        idShootingDate = 0,
        idExposureTime = 1,
        idAperture = 2,
        idFocalLength = 3,
        idISOSpeed = 4,
        idModel = 5,
        idFilenameMatch = 6,
        idOwner = 7,
        idExposureRating = 8,
        idLightness = 9,
        idTonalCoverage = 10,
        ElementCount = 11
    };

    QString Root() const { return QStringLiteral("metadata"); }
    QString Name() const { return QStringLiteral("name"); }
    QString Elemente() const { return QStringLiteral("elemente"); }
    QString Element() const { return QStringLiteral("element"); }
    QString Typ() const { return QStringLiteral("typ"); }
    QString Encoding() const { return QStringLiteral("ISO-8859-1"); }
    QString ItemMinDate() const { return QStringLiteral("mindate"); }
    QString ItemMaxDate() const { return QStringLiteral("maxdate"); }
    QString ItemMinExposureTime() const { return QStringLiteral("minexposuretime"); }
    QString ItemMaxExposureTime() const { return QStringLiteral("maxexposuretime"); }
    QString ItemMinAperture() const { return QStringLiteral("minaperture"); }
    QString ItemMaxAperture() const { return QStringLiteral("maxaperture"); }
    QString ItemMinFocalLength() const { return QStringLiteral("minfocallength"); }
    QString ItemMaxFocalLength() const { return QStringLiteral("maxfocallength"); }
    QString ItemMinISOSpeed() const { return QStringLiteral("minisospeed"); }
    QString ItemMaxISOSpeed() const { return QStringLiteral("maxisospeed"); }
    QString ItemManufakturer() const { return QStringLiteral("manufakturer"); }
    QString ItemModel() const { return QStringLiteral("model"); }
    QString ItemFilenameMatch() const { return QStringLiteral("filenamematch"); }
    QString ItemFilenameMatchCase() const { return QStringLiteral("filenamematchcase"); }
    QString ItemOwner() const { return QStringLiteral("owner"); }
    QString ItemMinExposureRating() const { return QStringLiteral("minexposurerating"); }
    QString ItemMaxExposureRating() const { return QStringLiteral("maxexposurerating"); }
    QString ItemOverExposure() const { return QStringLiteral("overexposure"); }
    QString ItemUnderExposure() const { return QStringLiteral("underexposure"); }
    QString ItemLightness() const { return QStringLiteral("lightness"); }
    QString ItemTolerance() const { return QStringLiteral("tolerance"); }
    QString ItemMinTonalCoverage() const { return QStringLiteral("mintonal"); }
    QString ItemMaxTonalCoverage() const { return QStringLiteral("maxtonal"); }

    // The "typ" text of a kind id 0 to 10; "ERROR" for any other id.
    QString GetElementString(int AID) const;
    // The id of a "typ" text (exact, case-sensitive); -1 for any other text.
    int GetElementID(const QString &AValue) const;
    // The names of the value children of a kind, in the order they are written; empty for an
    // unknown id.
    QStringList GetValueNames(int AID) const;
};
