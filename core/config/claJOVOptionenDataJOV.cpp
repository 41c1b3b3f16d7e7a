/*
 * Supplies the main program's option set with its built-in aperture, exposure time and ISO choices
 * and takes such entries apart again. The constructor copies the built-in entries into string
 * lists owned by the set; the static functions build a new list on each call, so editing the owned
 * lists never changes the built-in ones. Each entry joins caption and number with a bar, and
 * SplitValueListEntry is the reverse step.
 */
#include "claJOVOptionenDataJOV.h"

#include "uFormat.h"

TJOVOptionenDataJOV::TJOVOptionenDataJOV()
    : FEXIFApertureItems(std::make_unique<TStringList>()),
      FEXIFExposureTimeItems(std::make_unique<TStringList>()),
      FEXIFISOSpeedItems(std::make_unique<TStringList>()),
      FImageRating(std::make_unique<TJOVOptionenDataJOVImageRating>())
{
    FEXIFApertureItems->AddStrings(BuiltInApertureItems());
    FEXIFExposureTimeItems->AddStrings(BuiltInExposureTimeItems());
    FEXIFISOSpeedItems->AddStrings(BuiltInISOSpeedItems());
}

TJOVOptionenDataJOV::~TJOVOptionenDataJOV() = default;

QStringList TJOVOptionenDataJOV::BuiltInApertureItems()
{
    // Caption and value are written separately: captions use a decimal point and drop it from F10
    // upwards, while values use a comma and keep one decimal, as in "F11|11,0".
    return {
        QStringLiteral("F1.0|1,0"), QStringLiteral("F1.4|1,4"), QStringLiteral("F2.0|2,0"),
        QStringLiteral("F2.8|2,8"), QStringLiteral("F3.2|3,2"), QStringLiteral("F3.5|3,5"),
        QStringLiteral("F4.0|4,0"), QStringLiteral("F4.5|4,5"), QStringLiteral("F5.0|5,0"),
        QStringLiteral("F5.6|5,6"), QStringLiteral("F6.3|6,3"), QStringLiteral("F7.1|7,1"),
        QStringLiteral("F8.0|8,0"), QStringLiteral("F9.0|9,0"), QStringLiteral("F10|10,0"),
        QStringLiteral("F11|11,0"), QStringLiteral("F13|13,0"), QStringLiteral("F14|14,0"),
        QStringLiteral("F16|16,0"), QStringLiteral("F18|18,0"), QStringLiteral("F20|20,0"),
        QStringLiteral("F22|22,0"),
    };
}

QStringList TJOVOptionenDataJOV::BuiltInExposureTimeItems()
{
    // Fractions without a finite decimal form are cut off, not rounded: the text for 1/60 ends in
    // 6, not 7. A comparison with a computed quotient should therefore allow a small tolerance.
    QStringList items = {
        QStringLiteral("1/8000|0,000125"),
        QStringLiteral("1/6400|0,00015625"),
        QStringLiteral("1/5000|0,0002"),
        QStringLiteral("1/4000|0,00025"),
        QStringLiteral("1/3200|0,0003125"),
        QStringLiteral("1/2500|0,0004"),
        QStringLiteral("1/2000|0,0005"),
        QStringLiteral("1/1600|0,000625"),
        QStringLiteral("1/1250|0,0008"),
        QStringLiteral("1/1000|0,001"),
        QStringLiteral("1/800|0,00125"),
        QStringLiteral("1/640|0,0015625"),
        QStringLiteral("1/500|0,002"),
        QStringLiteral("1/400|0,0025"),
        QStringLiteral("1/320|0,003125"),
        QStringLiteral("1/250|0,004"),
        QStringLiteral("1/200|0,005"),
        QStringLiteral("1/160|0,00625"),
        QStringLiteral("1/125|0,008"),
        QStringLiteral("1/100|0,01"),
        QStringLiteral("1/80|0,0125"),
        QStringLiteral("1/60|0,0166666666666666666"),
        QStringLiteral("1/50|0,02"),
        QStringLiteral("1/40|0,025"),
        QStringLiteral("1/30|0,0333333333333333333"),
        QStringLiteral("1/25|0,04"),
        QStringLiteral("1/20|0,05"),
        QStringLiteral("1/15|0,0666666666666666666"),
        QStringLiteral("1/13|0,0769230769230769230"),
        QStringLiteral("1/10|0,1"),
        QStringLiteral("1/8|0,125"),
        QStringLiteral("1/6|0,1666666666666666666"),
        QStringLiteral("1/5|0,2"),
        QStringLiteral("1/4|0,25"),
        QStringLiteral("1/3|0,3333333333333333333"),
    };
    // Whole and tenth seconds: caption = the number and a double quote, value with at least one
    // decimal.
    const char *seconds[] = {"0,4", "0,5", "0,6", "0,8", "1",  "1,3", "1,6", "2",  "2,5", "3,2",
                             "4",   "5",   "6",   "8",   "10", "13",  "15",  "20", "25",  "30"};
    // Appending after the fractions keeps the list ascending: the last fraction is 1/3 s, the
    // first number here 0,4 s.
    for (const char *s : seconds) {
        const QString number = QString::fromLatin1(s);
        // "1,3" already has a decimal and is taken as it is, giving 1,3"|1,3; "25" has none and
        // becomes 25"|25,0.
        const QString value =
            number.contains(QLatin1Char(',')) ? number : number + QStringLiteral(",0");
        items.append(number + QStringLiteral("\"|") + value);
    }
    // BULB has no fixed duration; its very large number places it behind the 30 seconds entry, so
    // the ascending order still holds.
    items.append(QStringLiteral("BULB|1000000,0"));
    return items;
}

QStringList TJOVOptionenDataJOV::BuiltInISOSpeedItems()
{
    QStringList items;
    const int speeds[] = {50,   64,   80,   100,  125,  160,   200,   250,  320,
                          400,  500,  640,  800,  1000, 1250,  1600,  2000, 2500,
                          3200, 4000, 5000, 6400, 8000, 10000, 12800, 16000};
    // One arg() call replaces both %1 markers, so 100 gives "ISO 100|100". The numbers stay whole,
    // without the decimal the other two lists carry.
    for (int speed : speeds)
        items.append(QStringLiteral("ISO %1|%1").arg(speed));
    return items;
}

bool TJOVOptionenDataJOV::SplitValueListEntry(const QString &AEntry, QString &ACaption,
                                              double &AValue)
{
    // The first bar separates, so a caption cannot contain one. An empty caption is accepted,
    // since only a missing bar counts as an error here.
    const int bar = AEntry.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return false;
    // Parsed into a local first, so that ACaption and AValue keep their old contents whenever the
    // result is false. "F1.4|1,4" yields the caption "F1.4" and the value 1.4.
    double value = 0.0;
    if (!TryStrToFloat(AEntry.mid(bar + 1), value))
        return false;
    ACaption = AEntry.left(bar);
    AValue = value;
    return true;
}
