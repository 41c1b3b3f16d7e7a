// The value texts of the image information rows: a table over the EXIF values that the data layer
// reads from the real camera files of the shared test data, the edge values of each kind, the
// locale's decimal separator, and the information list filled from a list item.

#include "cJOVDLDataListItem.h"
#include "cJOVDLFileLoadHelpers.h"
#include "claJOVFormatData.h"
#include "claJOVImgInformation.h"
#include "claJOVImgInformationItem.h"
#include "claJOVLanguage.h"
#include "claStdCtrls.h"
#include "claZQExif.h"
#include "dlgJOVImageInfo.h"
#include "languagefile.h"
#include "screens.h"
#include "testenv.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Gives each test a formatter with the German texts loaded. The default locale belongs to the
// whole process, so it is saved before a test and put back after it; otherwise the decimal
// separator set by one test would leak into the next.
class FormatDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSaved = QLocale();
        LoadTexts(FLanguage);
        FFormat.SetLanguage(&FLanguage);
        // Must match the text that the loaded language has for a missing value, as the
        // expectations compare against it literally.
        Missing = QStringLiteral("keine Angabe");
    }
    void TearDown() override { QLocale::setDefault(FSaved); }

    QLocale FSaved;
    // Declared before the formatter that is given its address, so it is destroyed after it.
    TJOVLanguage FLanguage;
    TJOVFormatData FFormat;
    QString Missing;
};

// One photo and the text expected for each of its values. The strings are UTF-8 because of the
// degree sign, and the test decodes them as such.
struct CameraCase
{
    const char *File;
    const char *Camera;
    const char *Exposure;
    const char *FNumber;
    const char *Iso;
    const char *Focal;
    const char *Date;
    const char *Latitude;
    const char *Longitude;
    const char *Altitude;
};

// Expected texts worked out by hand from the values the files carry, makers and models in the
// upper case the data layer stores them in (nullptr: the missing text).
const CameraCase kCameraCases[] = {
    {"camera/mei__Issue_122.jpg", "CANON EOS-1D", "1/500 s", "f/3", "ISO-400", "400 mm",
     "19.01.2002 16:47:42", nullptr, nullptr, nullptr},
    {"camera/npm-exif-js__dsc_09827.jpg", "NIKON CORPORATION NIKON D100", "1/400 s", "f/5", nullptr,
     "190 mm", "22.05.2004 09:32:21", nullptr, nullptr, nullptr},
    {"camera/mei__Minolta_DiMAGE_X.jpg", "MINOLTA CO.,LTD DIMAGE X", "1/470 s", "f/7", "ISO-100",
     "6 mm", "07.09.2002 11:33:11", nullptr, nullptr, nullptr},
    {"camera/mei__HP_PhotoSmart_735.jpg", "HEWLETT-PACKARD HP PHOTOSMART 735", "1/98 s", "f/4",
     "ISO-134", "13 mm", "19.10.2004 06:10:01", nullptr, nullptr, nullptr},
    {"gps/npm-exif__test2.jpg", "APPLE IPHONE 4S", "1/120 s", "f/2", "ISO-80", "4 mm",
     "23.12.2012 14:47:49", "N 37° 48' 52,80\"", "W 122° 15' 51,00\"", "2,00 m"},
    {"gps/mei__Sony_DSC-HX5V_(2).jpg", "SONY DSC-HX5V", "1/250 s", "f/4", "ISO-125", "4 mm",
     "15.05.2010 17:12:05", "N 51° 46' 43,01\"", "O 8° 21' 56,30\"", "93,30 m"},
};

} // namespace

TEST_F(FormatDataTest, RealCameraValuesReadByTheDataLayer)
{
    const QString data = testenv::TestDataFolder();
    // The expected texts have a decimal comma, as in 93,30 m, so the locale must be German before
    // the first value is formatted.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto text = [&](const char *expected) {
        return expected ? QString::fromUtf8(expected) : Missing;
    };
    for (const CameraCase &c : kCameraCases) {
        SCOPED_TRACE(c.File);
        // Reader and record are new for every file, so a value that one file lacks cannot be left
        // over from the file before.
        TZQExif exif;
        exif.LoadExifData(data + "jpeg/" + c.File);
        TJOVDLExifData record;
        JOVDLCopyExifValues(exif, record, true);
        EXPECT_EQ(FFormat.FormatExifManufacturerModell(record.Manufacturer(), record.Modell()),
                  text(c.Camera));
        EXPECT_EQ(FFormat.FormatExifExposureTime(record.ExposureTime()), text(c.Exposure));
        EXPECT_EQ(FFormat.FormatExifFNumber(record.FNumber()), text(c.FNumber));
        EXPECT_EQ(FFormat.FormatExifIsoSpeed(record.IsoSpeed()), text(c.Iso));
        EXPECT_EQ(FFormat.FormatExifFocalLength(record.FocalLength()), text(c.Focal));
        EXPECT_EQ(FFormat.FormatExifShootingDate(record.ShootingDate()), text(c.Date));
        EXPECT_EQ(FFormat.FormatExifGPSLatitude(record.GPSLatitude()), text(c.Latitude));
        EXPECT_EQ(FFormat.FormatExifGPSLongitude(record.GPSLongitude()), text(c.Longitude));
        EXPECT_EQ(FFormat.FormatExifGPSAltitude(record.GPSAltitude()), text(c.Altitude));
    }
}

TEST_F(FormatDataTest, EdgeValuesOfEachKind)
{
    // Set before the table is built: its initialisers call the formatter at once, not in the loop
    // below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case
    {
        QString Got;
        QString Expected;
    };
    // Some values by hand: 0.004 s gives 1 / 0.004 = 250, so 1/250 s. Latitude -33.8568 is south;
    // 0.8568 * 60 = 51.408 gives 51 minutes, and 0.408 * 60 = 24.48 the seconds. The maker is
    // dropped when the model starts with it in the same case, so "canon" stays in front of "Canon
    // EOS 5D". Zero means missing for exposure, aperture, ISO, distance, focal length and date,
    // but is a real latitude; the computed values use -1 instead.
    const Case cases[] = {
        {FFormat.FormatExifExposureTime(0.004), "1/250 s"},
        {FFormat.FormatExifExposureTime(2.5), "2,5 s"},
        {FFormat.FormatExifExposureTime(1), "1 s"},
        {FFormat.FormatExifExposureTime(0), Missing},
        {FFormat.FormatExifFNumber(2.8), "f/3"},
        {FFormat.FormatExifFNumber(2.5), "f/2"}, // halves go to the even neighbour
        {FFormat.FormatExifFNumber(0), Missing},
        {FFormat.FormatExifIsoSpeed(0), Missing},
        {FFormat.FormatExifSubjectDistance(1.25), "1,2 m"},
        {FFormat.FormatExifSubjectDistance(3.46), "3,5 m"},
        {FFormat.FormatExifSubjectDistance(0), Missing},
        {FFormat.FormatExifFocalLength(0), Missing},
        {FFormat.FormatExifManufacturerModell("Canon", "Canon EOS 5D"), "Canon EOS 5D"},
        {FFormat.FormatExifManufacturerModell("NIKON CORPORATION", "NIKON D90"),
         "NIKON CORPORATION NIKON D90"},
        {FFormat.FormatExifManufacturerModell("canon", "Canon EOS 5D"), "canon Canon EOS 5D"},
        {FFormat.FormatExifManufacturerModell("", "X"), Missing},
        {FFormat.FormatExifManufacturerModell("X", ""), Missing},
        {FFormat.FormatExifGPSLatitude(-33.8568), QString::fromUtf8("S 33° 51' 24,48\"")},
        {FFormat.FormatExifGPSLatitude(0), QString::fromUtf8("S 0° 0' 0,00\"")},
        {FFormat.FormatExifGPSLongitude(-0.5), QString::fromUtf8("W 0° 30' 0,00\"")},
        {FFormat.FormatExifGPSLatitude(TJOVFormatData::kNoGPSValue), Missing},
        {FFormat.FormatExifGPSAltitude(-12.5), "-12,50 m"},
        {FFormat.FormatExifGPSAltitude(TJOVFormatData::kNoGPSValue), Missing},
        {FFormat.FormatCalcAverageLightness(128), "128"},
        {FFormat.FormatCalcAverageLightness(-1), Missing},
        {FFormat.FormatCalcExpsureRating(0.4567), "45,67 %"},
        {FFormat.FormatCalcTonalCoverage(-1), Missing},
        {FFormat.FormatCalcTonalCoverage(1), "100,00 %"},
        {FFormat.FormatExifShootingDate(EncodeDate(2024, 5, 17)), "17.05.2024"},
        {FFormat.FormatExifShootingDate(0), Missing},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.Got, c.Expected);

    // The same formatter follows the new default at its next call, so it must not keep a separator
    // from earlier calls.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(FFormat.FormatExifExposureTime(2.5), "2.5 s");
    EXPECT_EQ(FFormat.FormatCalcExpsureRating(0.4567), "45.67 %");
}

TEST_F(FormatDataTest, WithoutALanguageEveryTextIsEmpty)
{
    // No language is set here. The texts are then empty for good values and for missing ones
    // alike, as even the text for a missing value comes from the language.
    TJOVFormatData none;
    EXPECT_EQ(none.FormatExifExposureTime(0.004), QString());
    EXPECT_EQ(none.FormatExifGPSLatitude(10), QString());
    EXPECT_EQ(none.FormatCalcAverageLightness(-1), QString());
    EXPECT_EQ(none.FormatExifManufacturerModell("A", "B"), QString());
}

TEST_F(FormatDataTest, TheListShowsAnItemsValuesInAlternatingRows)
{
    TfrmJOVImageInfo popup;
    popup.SetLanguage(&FLanguage);
    TJOVImgInformation *list = popup.JOVImgInfo;
    // Stops the test here if rows are lacking, since the lines below reach into them by index.
    ASSERT_EQ(list->ItemCount(), 7);
    // Indexes start at 0 but the colours count rows from 1, so index 0 has the odd colour.
    EXPECT_EQ(list->Item(0)->ItemColor(), TJOVImgInformation::kOddRowColor);
    EXPECT_EQ(list->Item(1)->ItemColor(), TJOVImgInformation::kEvenRowColor);
    EXPECT_EQ(list->Item(2)->ItemColor(), TJOVImgInformation::kOddRowColor);
    EXPECT_EQ(list->Item(0)->Caption()->Caption(), QStringLiteral("Aufnahmedatum"));
    EXPECT_EQ(list->Item(2)->Caption()->Caption(), QStringLiteral("Brennweite"));
    EXPECT_EQ(list->Item(0)->ItemValue(), QString()); // nothing shown yet
    // A second language does not add the rows again.
    popup.SetLanguage(&FLanguage);
    EXPECT_EQ(list->ItemCount(), 7);

    TJOVDLDataListItemFile item(nullptr);
    // Both records are cleared first, so that a field not set below, such as ISO, reads as
    // missing.
    item.ExifData()->Cleardata();
    item.CalcData()->Cleardata();
    item.ExifData()->SetManufacturer("Canon");
    item.ExifData()->SetModell("Canon EOS 5D");
    item.ExifData()->SetFocalLength(50);
    item.ExifData()->SetExposureTime(0.004);
    // The values are set before the item is handed over, as the rows are checked right after this
    // call without another update. Maker "Canon" is the start of the model, so row 1 shows the
    // model alone.
    popup.SetDaten(&item);
    EXPECT_EQ(list->Item(1)->ItemValue(), "Canon EOS 5D");
    EXPECT_EQ(list->Item(2)->ItemValue(), "50 mm");
    EXPECT_EQ(list->Item(3)->ItemValue(), Missing); // ISO
    EXPECT_EQ(list->Item(4)->ItemValue(), "1/250 s");

    popup.show();
    // Only saves a picture of the window; nothing is compared with it.
    testscreens::Save(&popup, QStringLiteral("TfrmJOVImageInfo"));
}

TEST_F(FormatDataTest, AListItemWithoutComputedValuesRefreshesNothing)
{
    TJOVImgInformation list;
    list.SetLanguage(&FLanguage);
    TJOVImgInformationItem *row = list.AddItem(iitExifFocalLength);
    TJOVDLDataListItemFile item(nullptr);
    item.ExifData()->Cleardata();
    item.ExifData()->SetFocalLength(50);
    // A list item always carries both records; an image data object may lack them.
    list.SetDataListItem(&item);
    EXPECT_EQ(row->ItemValue(), "50 mm");
    // Taking the item away neither clears the row nor leaves the list reading the old item: the 85
    // set next does not arrive through the update, and the row keeps 50 mm.
    list.SetDataListItem(nullptr);
    item.ExifData()->SetFocalLength(85);
    list.UpdateData();
    EXPECT_EQ(row->ItemValue(), "50 mm");
}

TEST(ImageInfoPopup, StaysTenPixelsInsideTheDesktop)
{
    const TRect desktop{0, 0, 1920, 1080};
    struct Case
    {
        TPoint Cursor;
        TPoint Expected;
    };
    // The popup is 348 by 215 and may reach 1910 across and 1070 down. At 1900,1070 it would end
    // at 2248 and 1285, so it moves back to 1562,855. From 1561,854 it ends at 1909 and 1069 and
    // stays at the cursor.
    const Case cases[] = {
        {{100, 100}, {100, 100}},
        {{1900, 1070}, {1920 - 348 - 10, 1080 - 215 - 10}},
        {{1562, 100}, {1562, 100}}, // right edge at 1910 would reach desktop width - 10
        {{1561, 854}, {1561, 854}},
    };
    for (const Case &c : cases) {
        const TPoint p = TfrmJOVImageInfo::PlaceAt(c.Cursor, desktop, 348, 215);
        // The cursor coordinate in the message tells which case failed.
        EXPECT_EQ(p.X, c.Expected.X) << c.Cursor.X;
        EXPECT_EQ(p.Y, c.Expected.Y) << c.Cursor.Y;
    }
}
