/*
 * Stores the rating names in a table with one row per sub-rating, where column 0 holds the
 * sub-rating's own name and the following columns its sub-sub-ratings. Reading and writing pass
 * the same range check before the table is touched, so a bad position cannot reach outside it.
 */
#include "claJOVOptionenDataJOVImageRating.h"

namespace {

// ASub counts from 1, but ASubSub may be 0, which means the sub-rating itself.
bool ValidPosition(int ASub, int ASubSub)
{
    return ASub >= 1 && ASub <= TJOVOptionenDataJOVImageRating::SubCount && ASubSub >= 0 &&
           ASubSub <= TJOVOptionenDataJOVImageRating::SubSubCount;
}

} // namespace

TJOVOptionenDataJOVImageRating::TJOVOptionenDataJOVImageRating()
{
    const QString builtIn[3][SubSubCount + 1] = {
        {QStringLiteral("Wirkung"), QStringLiteral("Ersteindruck"), QStringLiteral("Bildaussage"),
         QStringLiteral("Kreativität"), QStringLiteral("Originalität"), QString(), QString()},
        {QStringLiteral("Technik"), QStringLiteral("Schärfe"), QStringLiteral("Belichtung"),
         QStringLiteral("Rauschen"), QStringLiteral("Schieflage"), QStringLiteral("Farbstich"),
         QStringLiteral("Bildgröße")},
        {QStringLiteral("Bildgestaltung"), QStringLiteral("Aufteilung"),
         QStringLiteral("Bildformat"), QStringLiteral("Störende Elemente"),
         QStringLiteral("Stürzende Linien"), QStringLiteral("Sättigung"),
         QStringLiteral("Kontrast")},
    };
    // Only three of the five rows have built-in names; rows four and five keep their empty
    // strings.
    for (int sub = 0; sub < 3; ++sub)
        for (int subSub = 0; subSub <= SubSubCount; ++subSub)
            FNames[sub][subSub] = builtIn[sub][subSub];
}

QString TJOVOptionenDataJOVImageRating::SubName(int ASub, int ASubSub) const
{
    // Only the row is shifted: SubName(2, 3) reads FNames[1][3], built in as "Rauschen".
    return ValidPosition(ASub, ASubSub) ? FNames[ASub - 1][ASubSub] : QString();
}

void TJOVOptionenDataJOVImageRating::SetSubName(int ASub, int ASubSub, const QString &AValue)
{
    if (ValidPosition(ASub, ASubSub))
        FNames[ASub - 1][ASubSub] = AValue;
}

QString TJOVOptionenDataJOVImageRating::KeyName(int ASub, int ASubSub)
{
    // Positions are not checked here: (2, 0) gives "SUB2" and (2, 3) gives "SUB2SUB3".
    QString key = QStringLiteral("SUB%1").arg(ASub);
    if (ASubSub > 0)
        key += QStringLiteral("SUB%1").arg(ASubSub);
    return key;
}
