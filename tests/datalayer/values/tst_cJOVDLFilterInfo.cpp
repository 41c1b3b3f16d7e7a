/*
 * Exercises the ident lists a filter result is kept in and the cache that supplies the values
 * filters are checked against. The first two tests drive TJOVDLFilterInfo directly and count its
 * change events. The cache tests cover both ways of asking: by image id, through a fake reader
 * that counts its reads, and by file path, through JPEG files on disk. SetReader takes the reader
 * over, so the test keeps a raw pointer to fill it and to look at its counters. The folder test
 * writes its own pictures into the folder that testenv supplies.
 */
#include "cJOVDLFilterDataCache.h"
#include "cJOVDLFilterInfo.h"
#include "cJOVDLFilterItem.h"
#include "cJOVDLKeywordList.h"
#include "claJPEGImage.h"
#include "claStringList.h"
#include "claZQRastol.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <QFile>

#include <map>

TEST(FilterInfo, Bookkeeping)
{
    TJOVDLFilterInfo info;
    EXPECT_EQ(info.Filter(), nullptr);
    int events = 0;
    // The event counter is a running total that is not reset in this test: 1 after the adds, 2
    // after the delete, 3 after CopyFrom, 4 after Clear.
    info.OnCountActiveChange = [&](TObject *s) {
        EXPECT_EQ(s, &info);
        ++events;
    };

    info.AddAktiv("{a}");
    info.AddAktiv("{a}");
    info.AddAktiv("");
    EXPECT_EQ(info.CountAktiv(), 1);
    EXPECT_EQ(events, 1) << "a second add of the same ident and an empty ident change nothing";

    info.AddDeaktiv("{b}");
    info.AddDeaktiv("{b}");
    info.AddNotFit("{c}");
    info.AddNotFit("{d}");
    EXPECT_EQ(events, 1) << "only Aktiv is the count";
    EXPECT_EQ(info.Deaktiv(), QStringList{"{b}"});
    // "{d}" was added second, hence index 1. An unknown or empty ident gives -1.
    EXPECT_EQ(info.FindNotFit("{d}"), 1);
    EXPECT_EQ(info.FindNotFit(""), -1);
    EXPECT_EQ(info.FindAktiv("{x}"), -1);
    EXPECT_EQ(info.FindDeaktiv("{B}"), -1) << "idents compare exactly";

    // Aktiv holds one entry, so 1 is just past the end. Deleting outside the range is ignored and
    // raises no event.
    info.DeleteAktiv(1);
    info.DeleteAktiv(-1);
    info.DeleteDeaktiv(5);
    EXPECT_EQ(events, 1);
    info.DeleteAktiv(0);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(info.CountAktiv(), 0);
    info.DeleteDeaktiv(0);
    EXPECT_TRUE(info.Deaktiv().isEmpty());

    TJOVDLFilterInfo other;
    other.AddAktiv("{a}");
    other.AddAktiv("{e}");
    other.AddNotFit("{f}");
    // CopyFrom replaces the lists instead of adding to them: "{c}" and "{d}" give way to "{f}".
    // Two idents arrive in Aktiv, but the event comes once.
    info.CopyFrom(&other);
    EXPECT_EQ(events, 3);
    EXPECT_EQ(info.Aktiv(), (QStringList{"{a}", "{e}"}));
    EXPECT_EQ(info.NotFit(), QStringList{"{f}"});
    // A null source leaves the lists as they were.
    info.CopyFrom(nullptr);
    EXPECT_EQ(info.CountAktiv(), 2);

    info.Clear();
    EXPECT_EQ(events, 4);
    EXPECT_EQ(info.CountAktiv(), 0);
    EXPECT_TRUE(info.NotFit().isEmpty());
}

TEST(FilterInfo, CheckListsDropsIdentsOfItemsGone)
{
    TJOVDLFilterInfo info;
    int events = 0;
    info.OnCountActiveChange = [&](TObject *) { ++events; };
    info.AddAktiv("{a}");
    info.AddAktiv("{b}");
    info.AddDeaktiv("{c}");
    info.AddNotFit("{d}");
    info.AddNotFit("{a2}");
    // Filling Aktiv has already raised events; from here on the counter shows what CheckLists
    // does.
    events = 0;

    TStringList current;
    current.Add("{a}");
    current.Add("{c}");
    current.Add("{d}");
    info.CheckLists(&current);
    EXPECT_EQ(info.Aktiv(), QStringList{"{a}"});
    EXPECT_EQ(info.Deaktiv(), QStringList{"{c}"});
    EXPECT_EQ(info.NotFit(), QStringList{"{d}"});
    EXPECT_EQ(events, 1) << "the sort key changed with Aktiv";

    // Nothing is left to drop on the second pass, so there is no event either.
    info.CheckLists(&current);
    EXPECT_EQ(events, 1);
    // The cast selects the overload for TStringList. Null means there is nothing to compare with
    // and changes nothing, whereas the empty list below drops all idents.
    info.CheckLists(static_cast<const TStringList *>(nullptr));
    EXPECT_EQ(info.CountAktiv(), 1);
    info.CheckLists(QStringList{});
    EXPECT_EQ(info.CountAktiv(), 0);
    EXPECT_TRUE(info.Deaktiv().isEmpty());
}

namespace {

// The catalogue half of the cache, as the catalogue component will provide it.
class TFakeReader : public TJOVDLFilterDataCacheReader
{
public:
    // An id missing from one of these maps stands for a value the catalogue does not know; the
    // matching Select method then returns false.
    std::map<int, QStringList> keywords;
    std::map<int, QString> owners;
    std::map<int, std::pair<QString, QString>> cameras;
    std::map<int, int> lightness;
    std::map<int, std::pair<int, int>> sizes;
    int reads = 0;
    int connects = 0;

    // The comma expression counts the call and then yields 0.
    int ConnectDB(const TJOVDLOptionen *, const QString &) override { return ++connects, 0; }
    void DisConnectDB() override {}
    bool SelectImageKeywords(int AID, TJOVDLKeywordList *AKeywords) override
    {
        // Counted before the lookup, so failed questions count as well. The totals in the test
        // below rely on this.
        ++reads;
        // Asking with count() first matters: operator[] would insert an empty entry, and the id
        // would look known on the next call.
        if (!keywords.count(AID))
            return false;
        for (const QString &k : keywords[AID]) {
            auto item = std::make_unique<TJOVDLKeywordListItem>();
            item->SetKeyword(k);
            AKeywords->Add(std::move(item));
        }
        return true;
    }
    bool SelectImageOwner(int AID, QString &AOwner) override
    {
        ++reads;
        return owners.count(AID) ? (AOwner = owners[AID], true) : false;
    }
    bool SelectImageKamera(int AID, QString &AMaker, QString &AModel) override
    {
        ++reads;
        if (!cameras.count(AID))
            return false;
        AMaker = cameras[AID].first;
        AModel = cameras[AID].second;
        return true;
    }
    bool SelectImageAverageLightness(int AID, int &AValue) override
    {
        ++reads;
        return lightness.count(AID) ? (AValue = lightness[AID], true) : false;
    }
    bool SelectImageSize(int AID, int &AWidth, int &AHeight) override
    {
        ++reads;
        if (!sizes.count(AID))
            return false;
        AWidth = sizes[AID].first;
        AHeight = sizes[AID].second;
        return true;
    }
};

} // namespace

TEST(FilterDataCache, CatalogueValuesAreReadOnce)
{
    TJOVDLFilterDataCache cache(nullptr);
    EXPECT_EQ(cache.ConnectDB("DSN=x"), 3) << "no options, no reader";
    EXPECT_FALSE(cache.Get(1, vtOwner).isValid()) << "no reader: nothing known";
    EXPECT_EQ(cache.Count(), 1);

    auto owned = std::make_unique<TFakeReader>();
    // The raw pointer has to be taken before the move and stays usable while the cache owns the
    // reader.
    TFakeReader *reader = owned.get();
    // Given as See, Baum but expected below as Baum, See, because the keyword list sorts what is
    // added.
    reader->keywords[1] = {"See", "Baum"};
    reader->owners[1] = QStringLiteral("O'Brien");
    reader->cameras[1] = {"CANON", "EOS 5D"};
    reader->lightness[1] = 117;
    reader->sizes[1] = {4000, 3000};
    // 65535 * 65535 is 4294836225, above the 2147483647 a signed 32-bit integer can hold.
    reader->sizes[2] = {65535, 65535};
    cache.SetReader(std::move(owned));
    EXPECT_EQ(cache.ConnectDB("DSN=x"), 3) << "still no options";
    EXPECT_EQ(reader->connects, 0);

    struct Case
    {
        int id;
        TJOVFilterValueTyp typ;
        QVariant expected;
    } cases[] = {
        {1, vtKeywords, FilterValueText("|||Baum|||See|||")},
        {1, vtOwner, FilterValueText("O'Brien")},
        {1, vtKamera, FilterValueText("CANON|||EOS 5D")},
        {1, vtAverageLightness, FilterValueInteger(117)},
        {1, vtImageSize, FilterValueInteger(12000000)},
        {2, vtImageSize, QVariant()}, // beyond 32 bits: no value
        {1, vtTitel, QVariant()},
        {3, vtKeywords, QVariant()},
    };
    for (const Case &c : cases) {
        const QVariant v = cache.Get(c.id, c.typ);
        // The type is compared as well, since the integer 117 and the text "117" would give the
        // same string.
        EXPECT_EQ(v.metaType(), c.expected.metaType()) << c.id << "/" << c.typ;
        if (c.expected.isValid()) {
            EXPECT_EQ(v.toString(), c.expected.toString()) << c.id << "/" << c.typ;
        }
    }
    // Seven of the eight cases reach the reader; for vtTitel it has no method to call.
    EXPECT_EQ(reader->reads, 7);
    const int reads = reader->reads;
    for (const Case &c : cases)
        if (c.expected.isValid())
            cache.Get(c.id, c.typ);
    EXPECT_EQ(reader->reads, reads) << "known values come from the cache";
    cache.Get(3, vtKeywords);
    EXPECT_EQ(reader->reads, reads + 1) << "an unknown value is asked for again";
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
    // Clear also forgets known values, so the owner costs a second read.
    cache.Get(1, vtOwner);
    EXPECT_EQ(reader->reads, reads + 2);
    // Both prefixes are seven characters long; a type without a prefix of its own gets question
    // marks.
    EXPECT_EQ(TJOVDLFilterDataCache::KeyPrefix(vtKamera), QStringLiteral("KAMERA "));
    EXPECT_EQ(TJOVDLFilterDataCache::KeyPrefix(vtOwner), QStringLiteral("???????"));
}

TEST(FilterDataCache, FolderValuesFromTheFile)
{
    const QString camera = testenv::TestDataFile("jpeg/camera/mei__Issue_122.jpg");
    TJOVDLFilterDataCache cache(nullptr);

    EXPECT_EQ(cache.Get(camera, vtKamera).toString(), QStringLiteral("CANON|||CANON EOS-1D"));
    EXPECT_EQ(cache.Get(camera, vtImageSize), FilterValueInteger(50 * 33));
    EXPECT_FALSE(cache.Get(camera, vtKeywords).isValid()) << "no keywords in folder mode";
    EXPECT_FALSE(cache.Get(camera, vtOwner).isValid());
    EXPECT_FALSE(cache.Get(testenv::TempFolder() + "missing.jpg", vtKamera).isValid());
    EXPECT_EQ(cache.Count(), 2) << "only known values are kept";

    // Two files whose names differ only in case are two images.
    const QString upper = testenv::TempFolder() + "A.jpg";
    const QString lower = testenv::TempFolder() + "a.jpg";
    TBitmap32 grey;
    grey.SetSize(1200, 1600);
    grey.Clear(0xFF808080);
    TJPEGImage jpeg;
    jpeg.Assign(grey);
    jpeg.SaveToFile(upper);
    // QFile::copy does not overwrite. It fails if a.jpg already exists, which is also the case
    // where the file system takes A.jpg and a.jpg for the same file.
    ASSERT_TRUE(QFile::copy(camera, lower));
    EXPECT_EQ(cache.Get(upper, vtImageSize), FilterValueInteger(1200 * 1600));
    // If the key ignored case, this would return the 1920000 pixels just cached for A.jpg instead
    // of 1650.
    EXPECT_EQ(cache.Get(lower, vtImageSize), FilterValueInteger(50 * 33));
    EXPECT_EQ(cache.Get(upper, vtKamera), FilterValueText("")) << "no EXIF data: empty text";

    // Lightness of a grey picture drawn 500 pixels high.
    const QVariant light = cache.Get(upper, vtAverageLightness);
    // The type is asserted first because toInt() on an invalid variant would quietly give 0.
    ASSERT_EQ(light.metaType(), QMetaType::fromType<int>());
    // The grey 0x80 is 128, with 3 allowed either way. Without the library the answer is still a
    // valid integer, -1, and not an invalid variant.
    if (TZQRastol().Loaded())
        EXPECT_NEAR(light.toInt(), 128, 3);
    else
        EXPECT_EQ(light.toInt(), -1);

    // A file that is no JPEG has no lightness (and is not kept).
    const QString broken = testenv::TempFolder() + "broken.jpg";
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // These are bytes a JPEG file can start with, so looking at the start of the file is not
    // enough to refuse it.
    f.write("\xFF\xD8\xFF\xE0 not a picture");
    // Closing writes the buffered bytes out before the cache opens the file.
    f.close();
    EXPECT_FALSE(cache.Get(broken, vtAverageLightness).isValid());
    EXPECT_FALSE(cache.Get(broken, vtImageSize).isValid());
}
