#pragma once

// The vocabulary of the view-limitation document: the view-limitation editor writes it with these
// names and the catalogue's SQL builder reads it with them. Dates and numbers in the document use
// the fixed forms of uJOVDLXMLDocument.h; the document is read with JOVDLParseXML.
//
// Thread contract: immutable; any thread.

#include "claObject.h"

#include <QString>

class TJOVDLViewLimatationXMLDeskription : public TObject
{
public:
    enum : int {
        idImageSize = 0,
        idFocalLength = 1,
        idKamera = 2,
        idOwner = 3,
        idImageTitel = 4,
        idRatingMan = 5,
        idRatingAuto = 6,
        ElementCount = 7
    };

    QString Root() const { return QStringLiteral("viewlimitation"); }
    QString ConnectMode() const { return QStringLiteral("connectmode"); }
    QString ConnectModeAnd() const { return QStringLiteral("and"); }
    QString ConnectModeOr() const { return QStringLiteral("or"); }
    QString Elemente() const { return QStringLiteral("elemente"); }
    QString Element() const { return QStringLiteral("element"); }
    QString Typ() const { return QStringLiteral("typ"); }
    QString FilterTyp() const { return QStringLiteral("filtertyp"); }
    QString FilterTypEqual() const { return QStringLiteral("equal"); }
    QString FilterTypNotEgual() const { return QStringLiteral("notequal"); }
    QString FilterTypBetween() const { return QStringLiteral("between"); }
    QString FilterTypNotBetween() const { return QStringLiteral("notbetween"); }
    QString FilterTypLike() const { return QStringLiteral("like"); }
    QString FilterTypNotLike() const { return QStringLiteral("notlike"); }
    QString ItemImageSizeMin() const { return QStringLiteral("minimagesize"); }
    QString ItemImageSIzeMax() const { return QStringLiteral("maximagesize"); }
    QString ItemFocalLengthMin() const { return QStringLiteral("minfocallength"); }
    QString ItemFocalLengthMax() const { return QStringLiteral("maxfocallength"); }
    QString ItemManufakturer() const { return QStringLiteral("manufakturer"); }
    QString ItemModel() const { return QStringLiteral("model"); }
    QString ItemOwner() const { return QStringLiteral("owner"); }
    QString ItemTitel() const { return QStringLiteral("titel"); }
    QString ItemStar1() const { return QStringLiteral("star1"); }
    QString ItemStar2() const { return QStringLiteral("star2"); }
    QString ItemStar3() const { return QStringLiteral("star3"); }
    QString ItemStar4() const { return QStringLiteral("star4"); }
    QString ItemStar5() const { return QStringLiteral("star5"); }
    QString Encoding() const { return QStringLiteral("ISO-8859-1"); }

    // The "typ" text of an element id 0 to 6; "error" for any other id.
    QString GetElementString(int aValue) const;
    // The id of a "typ" text (exact, case-sensitive); -1 for any other text.
    int GetElementID(const QString &AValue) const;
};
