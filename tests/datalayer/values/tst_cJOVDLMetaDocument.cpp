/*
 * Pins down how a criteria document and its XML form turn into each other, from the id tables
 * through the date, number and boolean texts up to whole documents. Criteria go in through the Add
 * methods, come out as ISO-8859-1 bytes or as text, and are loaded into a second document that is
 * compared with the first. The texts depend on the default QLocale, which is process-wide state,
 * so tests that change it must put it back. Refused input must leave the loaded content alone.
 */
#include "cJOVDLMetaDocument.h"
#include "cJOVDLMetaXMLDeskription.h"
#include "cJOVDLViewLimatationXMLDeskription.h"
#include "uJOVDLXMLDocument.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// Gathers what is hard to carry through XML: markup characters, both kinds of quotes, a tab,
// umlauts that fit Latin-1, the euro sign that does not, and a character above U+FFFF that takes
// four UTF-8 bytes and two UTF-16 units.
const QString kHostile =
    QString::fromUtf8("O'Brien \\ 100% :NAME: <b> & \"Ä\" ß € \xF0\x9F\x93\xB7 \t|||");

// Runs a body under a locale as the user's and puts the former one back.
template <typename F> void UnderLocale(const QLocale &ALocale, F body)
{
    // A default-constructed QLocale copies the current default, so it must be made before
    // setDefault replaces it. An ASSERT that fails inside a lambda body returns from the lambda
    // alone, so the restore below still runs.
    const QLocale saved;
    QLocale::setDefault(ALocale);
    body();
    QLocale::setDefault(saved);
}

// Runs a body once under a German and once under the C locale.
template <typename F> void UnderBothLocales(F body)
{
    UnderLocale(QLocale(QLocale::German, QLocale::Germany), body);
    UnderLocale(QLocale::c(), body);
}

} // namespace

TEST(MetaXMLDeskription, KindIdsAndTexts)
{
    TJOVDLMetaXMLDeskription x;
    const char *types[] = {"SHOOTINGDATE",   "EXPOSURETIME", "APERTURE",      "FOCALLENGTH",
                           "ISOSPEED",       "MODEL",        "FILENAMEMATCH", "OWNER",
                           "EXPOSURERATING", "LIGHTNESS",    "TONALCOVERAGE"};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(x.GetElementString(i), QLatin1String(types[i]));
        EXPECT_EQ(x.GetElementID(QLatin1String(types[i])), i);
    }
    // Ids are positions in the list above, so a kind inserted in the middle would shift the later
    // ones. An id outside 0 to 10 gives ERROR, which is no kind itself. The lookup minds upper and
    // lower case: model is not found although MODEL has id 5.
    EXPECT_EQ(x.GetElementString(11), QStringLiteral("ERROR"));
    EXPECT_EQ(x.GetElementString(-1), QStringLiteral("ERROR"));
    EXPECT_EQ(x.GetElementID(QStringLiteral("model")), -1);
    EXPECT_EQ(x.GetElementID(QStringLiteral("ERROR")), -1);
    EXPECT_EQ(x.Encoding(), QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(x.ItemMinTonalCoverage(), QStringLiteral("mintonal"));
}

TEST(ViewLimatationXMLDeskription, KindIdsAndTexts)
{
    TJOVDLViewLimatationXMLDeskription x;
    const char *types[] = {"imagesize",  "focallength", "kamera",    "owner",
                           "imagetitel", "ratingman",   "ratingauto"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(x.GetElementString(i), QLatin1String(types[i]));
        EXPECT_EQ(x.GetElementID(QLatin1String(types[i])), i);
    }
    EXPECT_EQ(x.GetElementString(7), QStringLiteral("error"));
    EXPECT_EQ(x.GetElementID(QStringLiteral("Owner")), -1);
    EXPECT_EQ(x.FilterTypNotEgual(), QStringLiteral("notequal"));
    EXPECT_EQ(x.ItemImageSIzeMax(), QStringLiteral("maximagesize"));
}

TEST(DocFormat, DatesAndNumbersAreWrittenInTheUsersLocaleAndReadInItAndInTheGermanForm)
{
    struct Case
    {
        QLocale Locale;
        const char *Date, *DateTime, *Small, *Fraction;
    };
    // A value at midnight is written as a date alone, and one with a time part gets the seconds as
    // well: 01.03.2015 beside 01.03.2015 14:30:00 in the German row. TDateTime counts days, so the
    // 14.5 / 24 below is 14:30.
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "01.03.2015", "01.03.2015 14:30:00", "0,004",
         "1,4"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "3/1/2015", "3/1/2015 2:30:00 PM",
         "0.004", "1.4"},
        {QLocale::c(), "1 Mar 2015", "1 Mar 2015 14:30:00", "0.004", "1.4"},
    };
    const TDateTime day = EncodeDate(2015, 3, 1);
    const TDateTime afternoon = day + 14.5 / 24;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Locale.name().toStdString());
        UnderLocale(c.Locale, [&] {
            EXPECT_EQ(DocDateTimeToStr(day), QString::fromLatin1(c.Date));
            EXPECT_EQ(DocDateTimeToStr(afternoon), QString::fromLatin1(c.DateTime));
            EXPECT_EQ(DocFloatToStr(0.004), QString::fromLatin1(c.Small));
            EXPECT_EQ(DocFloatToStr(1.4), QString::fromLatin1(c.Fraction));
            EXPECT_EQ(DocFloatToStr(-1), QStringLiteral("-1"));
            EXPECT_EQ(DocFloatToStr(1000000), QStringLiteral("1000000")); // no group separators

            // The locale's forms read back, and so do the German forms of earlier documents.
            const QPair<const char *, TDateTime> dates[] = {{c.Date, day},
                                                            {c.DateTime, afternoon},
                                                            {"01.03.2015", day},
                                                            {"01.03.2015 14:30:00", afternoon},
                                                            {"1.3.2015 14:30", afternoon}};
            for (const auto &[text, value] : dates) {
                TDateTime v = 0;
                EXPECT_TRUE(DocTryStrToDateTime(QString::fromLatin1(text), v)) << text;
                EXPECT_NEAR(v, value, 1e-9) << text;
            }
            // Reading 1,4 under the US locale is the delicate case: there the comma groups digits,
            // and a reader that merely dropped it would return 14 instead of 1.4.
            const QPair<const char *, double> numbers[] = {
                {c.Small, 0.004}, {c.Fraction, 1.4}, {"0,004", 0.004}, {"1,4", 1.4}, {"1.4", 1.4}};
            for (const auto &[text, value] : numbers) {
                double v = 0;
                EXPECT_TRUE(DocTryStrToFloat(QString::fromLatin1(text), v)) << text;
                EXPECT_DOUBLE_EQ(v, value) << text;
            }
        });
    }
}

// The rejected texts must fail under German and C alike. A value is compared only after a success;
// what the variable holds after a refusal is left open.
TEST(DocFormat, WhatIsNeitherFormIsRefused)
{
    UnderBothLocales([] {
        // Blanks around a number are tolerated, while an exponent, nan, trailing letters and an
        // empty text are refused. So is 1.000,5, which mixes a group separator with a decimal
        // comma.
        struct Case
        {
            const char *text;
            bool ok;
            double value;
        } numbers[] = {{"0,004", true, 0.004}, {"1.4", true, 1.4}, {" -1 ", true, -1},
                       {"1e3", false, 0},      {"nan", false, 0},  {"1.000,5", false, 0},
                       {"", false, 0},         {"12a", false, 0}};
        for (const Case &c : numbers) {
            double v = 0;
            EXPECT_EQ(DocTryStrToFloat(QString::fromLatin1(c.text), v), c.ok) << c.text;
            if (c.ok) {
                EXPECT_DOUBLE_EQ(v, c.value) << c.text;
            }
        }

        // Day and month may lack the leading zero, and the seconds may be missing. The date must
        // exist in the calendar, so 31 February is refused, and 24:00:00 does not roll over into
        // the next day.
        struct DateCase
        {
            const char *text;
            bool ok;
            TDateTime value;
        } dates[] = {{"01.03.2015", true, EncodeDate(2015, 3, 1)},
                     {"1.3.2015 14:30", true, EncodeDate(2015, 3, 1) + 14.5 / 24},
                     {"31.05.2015 23:00:00", true, EncodeDate(2015, 5, 31) + 23.0 / 24},
                     {"31.02.2015", false, 0},
                     {"2015-03-01", false, 0},
                     {"01.03.2015 24:00:00", false, 0},
                     {"03/01/2015", false, 0}};
        for (const DateCase &c : dates) {
            TDateTime v = 0;
            EXPECT_EQ(DocTryStrToDateTime(QString::fromLatin1(c.text), v), c.ok) << c.text;
            if (c.ok) {
                EXPECT_NEAR(v, c.value, 1e-9) << c.text;
            }
        }

        struct BoolCase
        {
            const char *text;
            bool ok, value;
        } bools[] = {{"True", true, true}, {"false", true, false}, {"TRUE", true, true},
                     {"0", true, false},   {"-1", true, true},     {"ja", false, false}};
        for (const BoolCase &c : bools) {
            bool v = false;
            EXPECT_EQ(DocTryStrToBool(QString::fromLatin1(c.text), v), c.ok) << c.text;
            if (c.ok) {
                EXPECT_EQ(v, c.value) << c.text;
            }
        }
    });
}

TEST(DocFormat, DateTimeRoundTripKeepsSeconds)
{
    // The values sit on edges: the last second of a year, which is 86399 / 86400 of a day, a leap
    // day without a time, and 1900, which a two-digit year could not tell from 2000.
    const TDateTime values[] = {EncodeDate(1999, 12, 31) + (23 * 3600 + 59 * 60 + 59) / 86400.0,
                                EncodeDate(2024, 2, 29), EncodeDate(1900, 1, 1) + 0.25,
                                EncodeDate(2038, 1, 19) + 3.0 / 24};
    for (const QLocale &locale : {QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()})
        UnderLocale(locale, [&] {
            for (TDateTime v : values)
                EXPECT_NEAR(DocStrToDateTime(DocDateTimeToStr(v)), v, 0.5 / 86400)
                    << DocDateTimeToStr(v).toStdString();
        });
    EXPECT_THROW(DocStrToDateTime(QStringLiteral("x")), EConvertError);
    EXPECT_THROW(DocStrToInt(QStringLiteral("1,5")), EConvertError);
}

TEST(MetaDocument, WriterRules)
{
    // The default locale is set by hand here, so the checks before the restore at the end are
    // EXPECT; a failing ASSERT would leave the function early and hand the German locale to later
    // tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TJOVDLMetaDocument doc;
    EXPECT_TRUE(doc.SaveToBytes().isEmpty()) << "no criterion: nothing is written";
    EXPECT_TRUE(doc.SaveToText().isEmpty());

    doc.SetName(QStringLiteral("Urlaub"));
    doc.AddShootingDate(EncodeDate(2015, 3, 1), EncodeDate(2015, 3, 1) + 14.5 / 24);
    doc.AddAperture(2.8, -1);
    doc.AddExposureTime(0.004, 0.5);
    doc.AddFilenameMatch(QStringLiteral("IMG*"), true);
    doc.AddExposureRating(0, 10, true, false);
    const QString text = doc.SaveToText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")));
    // The tags follow each other without line breaks or indentation, and the lower bound comes
    // before the upper one. That order is part of the format, since the reader takes values by
    // position.
    EXPECT_TRUE(
        text.contains(QStringLiteral("<element typ=\"SHOOTINGDATE\"><mindate>01.03.2015</mindate>"
                                     "<maxdate>01.03.2015 14:30:00</maxdate></element>")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(
        "<element typ=\"APERTURE\"><minaperture>-1</minaperture><maxaperture>-1</maxaperture>")))
        << "one bound missing: both are written as -1";
    EXPECT_TRUE(text.contains(QStringLiteral(
        "<minexposuretime>0,004</minexposuretime><maxexposuretime>0,5</maxexposuretime>")));
    EXPECT_TRUE(text.contains(QStringLiteral(
        "<filenamematch>IMG*</filenamematch><filenamematchcase>True</filenamematchcase>")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("<overexposure>True</overexposure><underexposure>False</underexposure>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<metadata><name>Urlaub</name><elemente>")));
    QLocale::setDefault(saved);
}

TEST(MetaDocument, RoundTripUnderBothLocalesWithHostileTexts)
{
    QStringList written;
    UnderBothLocales([&] {
        TJOVDLMetaDocument doc;
        doc.SetName(kHostile);
        doc.AddOwner(kHostile);
        // XML parsers turn a raw CR LF into a single LF, so the CR survives only if the writer
        // puts it out as a character reference.
        doc.AddModel(kHostile, QStringLiteral("EOS 5D\r\nMark II"));
        doc.AddFilenameMatch(QStringLiteral("*ä?*"), false);
        doc.AddISOSpeed(100, 1600);
        doc.AddShootingDate(EncodeDate(2015, 5, 1), EncodeDate(2015, 5, 31) + 23.0 / 24);
        doc.AddLightness(128, 20);
        doc.AddTonalCoverage(5, 95);
        doc.AddFocalLength(24, 70);
        const QByteArray bytes = doc.SaveToBytes();
        written << QString::fromLatin1(bytes);
        // Declared ISO-8859-1: an umlaut is one byte, characters beyond Latin-1 are references.
        EXPECT_TRUE(bytes.contains("\xC4")) << "Ä as its Latin-1 byte";
        EXPECT_TRUE(bytes.contains("&#8364;")) << "€ as a character reference";
        // The camera sign is two UTF-16 units but must become one reference with its code point:
        // 0x1F4F7 is 128247. A reference for each half would not be legal XML.
        EXPECT_TRUE(bytes.contains("&#128247;"));

        // Both loaders must give the same result, one from the encoded bytes and one from decoded
        // text. Loading happens under the locale that was in force when writing.
        for (int viaText = 0; viaText < 2; ++viaText) {
            TJOVDLMetaDocument back;
            if (viaText)
                back.LoadFromText(doc.SaveToText());
            else
                back.LoadFromBytes(bytes);
            EXPECT_EQ(back.Name(), kHostile);
            ASSERT_EQ(back.Count(), doc.Count());
            for (int i = 0; i < doc.Count(); ++i) {
                EXPECT_EQ(back.Criteria()[i].Typ, doc.Criteria()[i].Typ);
                EXPECT_EQ(back.Criteria()[i].Values, doc.Criteria()[i].Values);
            }
        }
    });
    ASSERT_EQ(written.size(), 2);
    // The user's locale gives the dates their form.
    EXPECT_TRUE(written[0].contains(QStringLiteral("<maxdate>31.05.2015 23:00:00</maxdate>")));
    EXPECT_TRUE(written[1].contains(QStringLiteral("<maxdate>31 May 2015 23:00:00</maxdate>")));
}

TEST(MetaDocument, ReadsValuesByPositionAndKeepsUnknownKinds)
{
    // The value tags are plain a and b, yet their texts arrive in order: MODEL gives Canon, then
    // EOS 5D. Neither the indentation between elements nor the comment inside OWNER may be counted
    // as a value.
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<metadata>\n  <name>x</name>\n  <elemente>\n"
        "    <element typ=\"MODEL\"><a>Canon</a><b>EOS 5D</b></element>\n"
        "    <element typ=\"model\"><a>y</a></element>\n"
        "    <element typ=\"OWNER\"><!-- c --><owner>M\xFCller</owner></element>\n"
        "  </elemente>\n</metadata>\n";
    TJOVDLMetaDocument doc;
    doc.LoadFromBytes(xml);
    ASSERT_EQ(doc.Count(), 3);
    EXPECT_EQ(doc.Criteria()[0].Typ, TJOVDLMetaXMLDeskription::idModel);
    EXPECT_EQ(doc.Criteria()[0].Values, QStringList({"Canon", "EOS 5D"}));
    EXPECT_EQ(doc.Criteria()[1].Typ, -1);
    EXPECT_EQ(doc.Criteria()[1].TypText, QStringLiteral("model"));
    // The byte 0xFC is ü in ISO-8859-1 but not valid UTF-8, so this passes only when the declared
    // encoding is used.
    EXPECT_EQ(doc.Criteria()[2].Values, QStringList({QString::fromUtf8("Müller")}));
}

TEST(MetaDocument, RefusesBrokenAndHostileDocuments)
{
    // The texts fail in different ways: no input, no elemente, a missing end, nested entities
    // where b would grow to three copies of a, an entity that points to a local file, an external
    // DTD, and nbsp, which HTML knows but XML does not predefine.
    const char *cases[] = {
        "",
        "<metadata><name>x</name></metadata>",         // no "elemente"
        "<metadata><elemente><element typ=\"OWNER\">", // cut off
        "<?xml version=\"1.0\"?><!DOCTYPE metadata [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
        "<metadata><elemente><element "
        "typ=\"OWNER\"><owner>&b;</owner></element></elemente></metadata>",
        "<?xml version=\"1.0\"?><!DOCTYPE metadata [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<metadata><elemente><element "
        "typ=\"OWNER\"><owner>&x;</owner></element></elemente></metadata>",
        "<?xml version=\"1.0\"?><!DOCTYPE metadata SYSTEM \"http://127.0.0.1/x.dtd\">"
        "<metadata><elemente/></metadata>",
        "<metadata><elemente><element "
        "typ=\"OWNER\"><owner>&nbsp;</owner></element></elemente></metadata>",
    };
    for (const char *c : cases) {
        TJOVDLMetaDocument doc;
        // Content is put in before the load, because an empty document could not show whether a
        // failing load clears it.
        doc.AddOwner(QStringLiteral("kept"));
        EXPECT_THROW(doc.LoadFromBytes(QByteArray(c)), EJOVDLXMLError) << c;
        ASSERT_EQ(doc.Count(), 1) << "a failed load leaves the content as it was";
    }
}

TEST(XMLDocument, WriterEscapesAndReaderRestores)
{
    TJOVDLXMLElement root(QStringLiteral("r"));
    // Tab and line feed in an attribute must be written as references; raw ones would come back as
    // blanks through XML attribute normalisation.
    root.SetAttribute(QStringLiteral("a"), QStringLiteral("\"<&>\t\n'"));
    root.AddChild(QStringLiteral("c"), QString::fromUtf8("x\x01y\r\nz ä"));
    root.AddChild(QStringLiteral("e"));
    const QByteArray bytes = JOVDLWriteXML(root);
    auto back = JOVDLParseXML(bytes);
    EXPECT_EQ(back->Name(), QStringLiteral("r"));
    EXPECT_EQ(back->Attribute(QStringLiteral("a")), QStringLiteral("\"<&>\t\n'"));
    EXPECT_EQ(back->Child(0)->Text(), QString::fromUtf8("x\xEF\xBF\xBDy\r\nz ä"))
        << "a character XML cannot carry becomes U+FFFD, line ends survive";
    EXPECT_EQ(back->Child(1)->Text(), QString());
    // An index past the end gives a null pointer, and FindChild returns the very node that Child
    // does, not a copy.
    EXPECT_EQ(back->Child(2), nullptr);
    EXPECT_EQ(back->FindChild(QStringLiteral("e")), back->Child(1));
}

TEST(XMLDocument, UTF8DocumentsStillRead)
{
    // The two bytes C3 A4 are one ä in UTF-8. Without a declaration UTF-8 is the XML default, so
    // the second document must give the same text.
    auto root =
        JOVDLParseXML(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>\xC3\xA4</r>"));
    EXPECT_EQ(root->Text(), QString::fromUtf8("ä"));
    auto noDecl = JOVDLParseXML(QByteArray("<r>\xC3\xA4</r>"));
    EXPECT_EQ(noDecl->Text(), QString::fromUtf8("ä"));
}

TEST(XMLDocument, TextFormIsNotDecodedTwice)
{
    // A description handed over as text (the column as read) holds the characters themselves;
    // its declaration must not make the reader decode them again.
    const QString text = QString::fromUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                           "<metadata><elemente><element typ=\"OWNER\">"
                                           "<owner>Jörg €</owner></element></elemente></metadata>");
    // Two mistakes would show here: decoding by the declaration would garble the ö, and squeezing
    // the text into Latin-1 first would lose the euro sign.
    TJOVDLMetaDocument doc;
    doc.LoadFromText(text);
    ASSERT_EQ(doc.Count(), 1);
    EXPECT_EQ(doc.Criteria()[0].Values, QStringList{QString::fromUtf8("Jörg €")});
    // What the writer gives as text is all Latin-1, so an 8-bit conversion loses nothing.
    const QString written = doc.SaveToText();
    EXPECT_EQ(QString::fromLatin1(written.toLatin1()), written);
}
