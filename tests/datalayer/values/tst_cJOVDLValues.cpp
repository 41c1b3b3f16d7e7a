/*
 * Tests the value objects that hold image data between the database and the program: what a
 * cleared object reports, what a copy takes over, and how ratings are packed into integers. The
 * rating tests save an object to its seven columns, load these into a second object and compare,
 * so that a field which overflows into its neighbour shows up as a wrong value.
 */
#include "cJOVDLCalcData.h"
#include "cJOVDLDataImageRating.h"
#include "cJOVDLExifData.h"
#include "cJOVDLHistogram.h"

#include <gtest/gtest.h>

TEST(TJOVDLExifData, ClearedCopyMarksMissingGpsValues)
{
    TJOVDLExifData source;
    source.Cleardata();
    TJOVDLExifData copy;
    copy.CopyFrom(&source);
    // The marker for a missing value is the largest signed 32-bit integer, which a double holds
    // exactly, so comparing with EXPECT_EQ is sound. Zero could not serve, being a real latitude
    // or longitude.
    for (double v : {copy.GPSLatitude(), copy.GPSLongitude(), copy.GPSAltitude(), copy.GPSSpeed(),
                     copy.GPSTrack(), copy.GPSImgDirection(), copy.GPSDestLatitude(),
                     copy.GPSDestLongitude(), copy.GPSDestBearing(), copy.GPSDestDistance()})
        EXPECT_EQ(v, 2147483647.0);
    EXPECT_EQ(copy.GPSTimeStamp(), 0);
    EXPECT_EQ(copy.GPSDOP(), 0);
    EXPECT_EQ(copy.GPSHPositioningError(), 0);
    EXPECT_EQ(copy.ExposureProgramm(), eUnknown);
    EXPECT_EQ(copy.GPSStatus(), QChar(0));
}

TEST(TJOVDLExifData, ShootingDateEventOnlyWhenSetThroughTheProperty)
{
    int events = 0;
    TJOVDLExifData data;
    data.OnChangeShootingDate = [&](TObject *sender) {
        EXPECT_EQ(sender, &data);
        ++events;
    };
    data.SetShootingDate(45000.5);
    EXPECT_EQ(events, 1);
    TJOVDLExifData other;
    other.SetShootingDate(1);
    other.SetModell("D7000");
    // The source has no handler of its own, so a copy that included the event slot would empty the
    // one in data.
    data.CopyFrom(&other); // copied directly, no event, event slot kept
    data.Cleardata();
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(bool(data.OnChangeShootingDate));
    data.CopyFrom(&other);
    EXPECT_EQ(data.ShootingDate(), 1);
    EXPECT_EQ(data.Modell(), "D7000");
    data.CopyFrom(nullptr);
    EXPECT_EQ(data.Modell(), "D7000");
}

TEST(TJOVDLCalcData, ClearedMeansNotComputed)
{
    TJOVDLCalcData calc;
    // A new object starts at 0, which reads like a computed result; Cleardata must be called to
    // get the -1 marker.
    EXPECT_EQ(calc.AverageLightness(), 0);
    calc.Cleardata();
    EXPECT_EQ(calc.AverageLightness(), -1);
    EXPECT_EQ(calc.ExposureRatingWhite(), -1.0);
}

TEST(TJOVDLHistogram, MaximaOutOfRangeReadsAndEmptyCopies)
{
    TZQHistogramArray array{};
    array[0].Luminanz = 900;
    array[10].Luminanz = 5;
    // The value lies above 2147483647, so as a signed number it would be negative and lose to the
    // 12 in entry 7.
    array[255].Red = 4000000000u; // unsigned comparison
    array[7].Red = 12;
    TJOVDLHistogram h;
    EXPECT_TRUE(h.Empty());
    h.CopyFrom(array);
    EXPECT_FALSE(h.Empty());
    EXPECT_EQ(h.MaxLuminanz(), 900u);
    EXPECT_EQ(h.MaxRed(), 4000000000u);
    EXPECT_EQ(h.Histogram(-1), TZQHistogram{});
    EXPECT_EQ(h.Histogram(256), TZQHistogram{});
    EXPECT_EQ(h.Histogram(10).Luminanz, 5u);

    TJOVDLHistogram empty, target;
    target.CopyFrom(empty);
    // Empty tells whether anything was copied in, not whether the counts are zero: even a copy
    // from an empty histogram ends that state.
    EXPECT_FALSE(target.Empty());
    EXPECT_EQ(target.MaxLuminanz(), 0u);
}

TEST(TJOVDLDataDBImageRating, PackingOfTheStoredColumns)
{
    TJOVDLDataDBImageRating r;
    r.FillWith(5);
    std::int32_t rating, subs, s1, s2, s3, s4, s5;
    r.SaveRatingsToDB(rating, subs, s1, s2, s3, s4, s5);
    // Ratings are stored in quarters, so 5 becomes 20. The second column holds five such numbers
    // of 6 bits each, 20 * (1 + 64 + 4096 + 262144 + 16777216) = 340870420. The other columns hold
    // six whole numbers of 5 bits each, here all 5.
    EXPECT_EQ(rating, 20);
    EXPECT_EQ(subs, 340870420);
    for (std::int32_t s : {s1, s2, s3, s4, s5})
        EXPECT_EQ(s, 173184165);

    TJOVDLDataDBImageRating back;
    back.LoadRatingsFromDB(7, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(back.Rating(), 1.75);
    EXPECT_EQ(back.Sub3(), 0);

    TJOVDLDataDBImageRating q;
    q.SetSub2(2.75);
    q.SetSub2Sub2(2.75);
    q.SetSub1Sub1(2.5); // half to even
    q.SaveRatingsToDB(rating, subs, s1, s2, s3, s4, s5);
    back.LoadRatingsFromDB(rating, subs, s1, s2, s3, s4, s5);
    EXPECT_EQ(back.Sub2(), 2.75);
    EXPECT_EQ(back.Sub2Sub2(), 3);
    EXPECT_EQ(back.Sub1Sub1(), 2);
}

TEST(TJOVDLDataDBImageRating, ValuesOutsideTheirFieldNeverSpillIntoNeighbours)
{
    struct Case
    {
        int sub; // which sub-rating gets the odd value
        double value;
        double expectedBack;
    } cases[] = {{1, 16.0, 15.75}, {3, 100, 15.75}, {2, -1, 0}, {5, 15.75, 15.75}};
    // Six bits end at 63 quarters, which is 15.75, so 16.0 is cut to that and -1 to 0. Without the
    // limit, 16.0 would be 64 and set the lowest bit of the next field.
    for (const Case &c : cases) {
        TJOVDLDataDBImageRating r;
        r.SetSub(c.sub, c.value);
        r.SetSubSub(c.sub, 6, 40); // above 31
        r.SetSubSub(c.sub, 1, -3); // negative
        std::int32_t rating, subs, s[5];
        r.SaveRatingsToDB(rating, subs, s[0], s[1], s[2], s[3], s[4]);
        TJOVDLDataDBImageRating back;
        back.LoadRatingsFromDB(rating, subs, s[0], s[1], s[2], s[3], s[4]);
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(back.Sub(n), n == c.sub ? c.expectedBack : 0) << c.sub << "/" << n;
            for (int m = 1; m <= 6; ++m)
                EXPECT_EQ(back.SubSub(n, m), n == c.sub && m == 6 ? 31 : 0) << n << "/" << m;
        }
        EXPECT_GE(subs, 0);
    }
}

TEST(TJOVDLDataDBImageRating, RoundTripOfEveryRepresentableValue)
{
    for (int q = 0; q <= 63; ++q) {
        TJOVDLDataDBImageRating r;
        // The overall rating has a column to itself and may exceed 15.75: with q at 63 it is
        // 25.75, stored as 103.
        r.SetRating(q / 4.0 + 10);
        r.SetSub4(q / 4.0);
        r.SetSub5Sub3(q % 32);
        std::int32_t rating, subs, s[5];
        r.SaveRatingsToDB(rating, subs, s[0], s[1], s[2], s[3], s[4]);
        TJOVDLDataDBImageRating back;
        back.LoadRatingsFromDB(rating, subs, s[0], s[1], s[2], s[3], s[4]);
        EXPECT_EQ(back.Rating(), q / 4.0 + 10);
        EXPECT_EQ(back.Sub4(), q / 4.0);
        EXPECT_EQ(back.Sub5Sub3(), q % 32);
    }
}
