/*
 * Feeds descriptions into the decision tree and checks which of their ids a search returns. Bytes
 * turns a set of criteria into XML, AddMetaData files it under an id, and Found fills a parameter
 * object, searches and sorts the ids. Criteria of the same kind are alternatives, while different
 * kinds must all fit. Equal criteria share a node, so several tests also count the children of the
 * root. The last test works on the child list alone, without a tree.
 */
#include "cJOVDLMetaDecisionTree.h"
#include "cJOVDLMetaDecisionTreeList.h"
#include "cJOVDLMetaDocument.h"
#include "cJOVDLMetaParameter.h"
#include "uJOVDLXMLDocument.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <algorithm>
#include <functional>

namespace {

using Doc = std::function<void(TJOVDLMetaDocument &)>;
using Probe = std::function<void(TJOVDLMetaParameter &)>;

// The time is a fraction of the day, in minutes out of 1440: 12:00 adds 0.5.
TDateTime At(int y, int m, int d, int h = 0, int mi = 0)
{
    return EncodeDate(y, m, d) + (h * 60 + mi) / 1440.0;
}

// The bytes come from the document's own writer, so these tests also check that the tree can read
// what the document saves.
QByteArray Bytes(const Doc &fill)
{
    TJOVDLMetaDocument doc;
    doc.SetName(QStringLiteral("test"));
    fill(doc);
    return doc.SaveToBytes();
}

// Starts from a new parameter object for each search, so a value the probe does not set counts as
// unknown. The ids are sorted because the order in which the tree yields them is not what is being
// tested.
QList<std::int32_t> Found(const TJOVDLMetaDecisionTree &tree, const Probe &fill)
{
    TJOVDLMetaParameter p;
    fill(p);
    QList<std::int32_t> ids = tree.Search(&p);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The empty elemente node is needed: a description that lacks it altogether is refused with an
// exception.
const QByteArray kNoCriteria = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                               "<metadata><name>alle</name><elemente/></metadata>";

struct ProbeCase
{
    const char *what;
    Probe probe;
    bool fits;
};

// One description with several probes, so that the inside, the edges and the outside of a
// criterion stand next to each other.
struct DescriptionCase
{
    const char *what;
    Doc description;
    std::vector<ProbeCase> probes;
};

} // namespace

// Dates are compared with their time of day. The range that ends on 31.05. at 23:00 takes 31.05.
// at 10:00 but not at 23:30, so comparing whole days would not be enough. An image without the
// value in question does not fit a criterion that asks for it, as the "no EXIF" and "no date"
// probes show.
TEST(MetaDecisionTree, EveryCriterionKind)
{
    // Shares are given as percentages in the description and as fractions in the probe: 5 to 95
    // takes 0.5 and refuses 0.04. The exposure rating adds up the shares whose flags are set: 0.1
    // + 0.15 makes 25 % and lies in 20 to 100, while 0.1 + 0.05 makes 15 % and does not. With
    // neither flag, or with -1 as a bound of the exposure time, the criterion restricts nothing.
    // Lightness is a centre and a tolerance, so 128 and 20 mean 108 to 148, both included.
    const std::vector<DescriptionCase> cases = {
        {"two owners",
         [](TJOVDLMetaDocument &d) {
             // Either owner is enough. Case matters here, unlike in the owner filter item.
             d.AddOwner(QStringLiteral("A"));
             d.AddOwner(QStringLiteral("B"));
         },
         {{"A", [](auto &p) { p.SetOwner("A"); }, true},
          {"B", [](auto &p) { p.SetOwner("B"); }, true},
          {"C", [](auto &p) { p.SetOwner("C"); }, false},
          {"a (case matters)", [](auto &p) { p.SetOwner("a"); }, false}}},
        {"May 2015 up to 23:00 on the last day",
         [](TJOVDLMetaDocument &d) { d.AddShootingDate(At(2015, 5, 1), At(2015, 5, 31, 23)); },
         {{"31.05. 10:00", [](auto &p) { p.SetShootingDate(At(2015, 5, 31, 10)); }, true},
          {"31.05. 23:30", [](auto &p) { p.SetShootingDate(At(2015, 5, 31, 23, 30)); }, false},
          {"30.04.", [](auto &p) { p.SetShootingDate(At(2015, 4, 30, 12)); }, false},
          {"01.05. 00:00", [](auto &p) { p.SetShootingDate(At(2015, 5, 1)); }, true},
          {"no date", [](auto &) {}, false}}},
        {"a range over two years",
         [](TJOVDLMetaDocument &d) { d.AddShootingDate(At(2014, 11, 15), At(2015, 2, 10, 12)); },
         {{"31.12.2014", [](auto &p) { p.SetShootingDate(At(2014, 12, 31, 23, 59)); }, true},
          {"14.11.2014", [](auto &p) { p.SetShootingDate(At(2014, 11, 14)); }, false},
          {"10.02.2015 12:01", [](auto &p) { p.SetShootingDate(At(2015, 2, 10, 12, 1)); }, false}}},
        {"model CANON / EOS 5D",
         [](TJOVDLMetaDocument &d) { d.AddModel("CANON", "EOS 5D"); },
         {{"same", [](auto &p) { p.SetManufakturer("CANON"), p.SetModel("EOS 5D"); }, true},
          {"Canon", [](auto &p) { p.SetManufakturer("Canon"), p.SetModel("EOS 5D"); }, false},
          {"no EXIF", [](auto &) {}, false}}},
        {"lightness 128 +- 20",
         [](TJOVDLMetaDocument &d) { d.AddLightness(128, 20); },
         {{"108", [](auto &p) { p.SetLightness(108); }, true},
          {"148", [](auto &p) { p.SetLightness(148); }, true},
          {"149", [](auto &p) { p.SetLightness(149); }, false},
          {"not computed", [](auto &) {}, false}}},
        {"tonal coverage 5 to 95 %",
         [](TJOVDLMetaDocument &d) { d.AddTonalCoverage(5, 95); },
         {{"0.5", [](auto &p) { p.SetTonalCoverage(0.5); }, true},
          {"0.04", [](auto &p) { p.SetTonalCoverage(0.04); }, false},
          {"0.95", [](auto &p) { p.SetTonalCoverage(0.95); }, true}}},
        {"exposure rating 0 to 10 % over the black share",
         [](TJOVDLMetaDocument &d) { d.AddExposureRating(0, 10, true, false); },
         {{"black 0.05, white 0.5",
           [](auto &p) { p.SetExposureRatingBlack(0.05), p.SetExposureRatingWhite(0.5); }, true},
          {"black 0.2, white 0",
           [](auto &p) { p.SetExposureRatingBlack(0.2), p.SetExposureRatingWhite(0); }, false}}},
        {"exposure rating 0 to 10 % with neither flag",
         [](TJOVDLMetaDocument &d) { d.AddExposureRating(0, 10, false, false); },
         {{"anything", [](auto &p) { p.SetExposureRatingBlack(0.9); }, true}}},
        {"exposure rating 20 to 100 % over both shares",
         [](TJOVDLMetaDocument &d) { d.AddExposureRating(20, 100, true, true); },
         {{"0.1 + 0.15",
           [](auto &p) { p.SetExposureRatingBlack(0.1), p.SetExposureRatingWhite(0.15); }, true},
          {"0.1 + 0.05",
           [](auto &p) { p.SetExposureRatingBlack(0.1), p.SetExposureRatingWhite(0.05); }, false}}},
        {"aperture 2.8 to 8",
         [](TJOVDLMetaDocument &d) { d.AddAperture(2.8, 8); },
         {{"4", [](auto &p) { p.SetAperture(4); }, true},
          {"2.8", [](auto &p) { p.SetAperture(2.8); }, true},
          {"no EXIF", [](auto &) {}, false}}},
        {"exposure time not chosen (-1)",
         [](TJOVDLMetaDocument &d) { d.AddExposureTime(0.004, -1); },
         {{"anything", [](auto &p) { p.SetExposureTime(30); }, true}}},
        {"exposure time 1/250 to 1/2",
         [](TJOVDLMetaDocument &d) { d.AddExposureTime(0.004, 0.5); },
         {{"1/125", [](auto &p) { p.SetExposureTime(0.008); }, true},
          {"1 s", [](auto &p) { p.SetExposureTime(1); }, false}}},
        {"ISO 100 to 400",
         [](TJOVDLMetaDocument &d) { d.AddISOSpeed(100, 400); },
         {{"400", [](auto &p) { p.SetISOSpeed(400); }, true},
          {"800", [](auto &p) { p.SetISOSpeed(800); }, false}}},
        {"focal length 24 to 70",
         [](TJOVDLMetaDocument &d) { d.AddFocalLength(24, 70); },
         {{"50", [](auto &p) { p.SetFocalLength(50); }, true},
          {"200", [](auto &p) { p.SetFocalLength(200); }, false}}},
        {"file names IMG* without case",
         [](TJOVDLMetaDocument &d) { d.AddFilenameMatch("IMG*", false); },
         {{"img_0001", [](auto &p) { p.SetFileName("img_0001"); }, true},
          {"DSC_0001", [](auto &p) { p.SetFileName("DSC_0001"); }, false}}},
        {"file names IMG* with case",
         [](TJOVDLMetaDocument &d) { d.AddFilenameMatch("IMG*", true); },
         {{"img_0001", [](auto &p) { p.SetFileName("img_0001"); }, false},
          {"IMG_0001", [](auto &p) { p.SetFileName("IMG_0001"); }, true}}},
        {"owner and camera together",
         [](TJOVDLMetaDocument &d) {
             // Owner and camera are different kinds, so the owner alone does not lead to the id.
             d.AddOwner("A");
             d.AddModel("NIKON", "D700");
         },
         {{"both", [](auto &p) { p.SetOwner("A"), p.SetManufakturer("NIKON"), p.SetModel("D700"); },
           true},
          {"owner only", [](auto &p) { p.SetOwner("A"); }, false}}},
        {"hostile owner text",
         [](TJOVDLMetaDocument &d) {
             // <, & and > have a meaning in XML and the umlaut depends on the encoding; the text
             // must come back from the document unchanged.
             d.AddOwner(QString::fromUtf8("O'Brien \\ 100% :NAME: <&> Müller"));
         },
         {{"same",
           [](auto &p) { p.SetOwner(QString::fromUtf8("O'Brien \\ 100% :NAME: <&> Müller")); },
           true},
          {"without umlaut", [](auto &p) { p.SetOwner("O'Brien \\ 100% :NAME: <&> Muller"); },
           false}}},
    };
    for (const DescriptionCase &c : cases) {
        // A new tree for each description keeps the ids of other rows out of the result.
        TJOVDLMetaDecisionTree tree;
        const QByteArray xml = Bytes(c.description);
        tree.AddMetaData(&xml, 7);
        for (const ProbeCase &p : c.probes)
            EXPECT_EQ(Found(tree, p.probe), p.fits ? QList<std::int32_t>{7} : QList<std::int32_t>{})
                << c.what << " / " << p.what;
    }
}

TEST(MetaDecisionTree, DescriptionWithoutCriteriaFitsEveryProbe)
{
    TJOVDLMetaDecisionTree tree;
    EXPECT_TRUE(Found(tree, [](auto &) {}).isEmpty()) << "an empty tree finds nothing";
    // Without criteria there is nothing that could refuse a probe, so the id is found whether or
    // not the image has values.
    tree.AddMetaData(&kNoCriteria, 3);
    EXPECT_EQ(Found(tree, [](auto &) {}), QList<std::int32_t>{3});
    EXPECT_EQ(Found(tree, [](auto &p) { p.SetOwner("x"), p.SetAperture(5.6); }),
              QList<std::int32_t>{3});
}

TEST(MetaDecisionTree, AddTwiceRemoveAndIgnoredCalls)
{
    TJOVDLMetaDecisionTree tree;
    const QByteArray xml = Bytes([](auto &d) { d.AddOwner("A"); });
    tree.AddMetaData(&xml, 5);
    tree.AddMetaData(&xml, 5);
    tree.AddMetaData(&xml, 6);
    // Adding a description again under the same id is not merged: the id comes back twice.
    EXPECT_EQ(Found(tree, [](auto &p) { p.SetOwner("A"); }), (QList<std::int32_t>{5, 5, 6}));
    // Removes both entries of 5 in one call.
    tree.RemoveMetaData(5);
    EXPECT_EQ(Found(tree, [](auto &p) { p.SetOwner("A"); }), (QList<std::int32_t>{6}));

    // A null document and ids of zero or below are ignored without an exception.
    tree.AddMetaData(nullptr, 8);
    tree.AddMetaData(&xml, 0);
    tree.AddMetaData(&xml, -2);
    EXPECT_EQ(Found(tree, [](auto &p) { p.SetOwner("A"); }), (QList<std::int32_t>{6}));
    // The three accepted adds went through the same owner node, hence a single child. Removing an
    // id does not take the node away.
    EXPECT_EQ(tree.RootNode()->Childs()->Count(), 1) << "nodes stay after removal";
}

TEST(MetaDecisionTree, DifferentCriteriaNeverShareANode)
{
    // The first description gets id 1 and the second id 2. Where {2} is expected, the probe fits
    // the second one alone; if the two shared a node, the answer would be both or neither. The
    // date row needs the exact time: 15:00 lies within 10:00 to 18:00 but not within 10:00 to
    // 12:00, although the day is the same.
    struct Case
    {
        const char *what;
        Doc first, second;
        Probe probe;
        QList<std::int32_t> expected;
    } cases[] = {
        {"masks that differ only in the case flag",
         [](auto &d) { d.AddFilenameMatch("IMG*", true); },
         [](auto &d) { d.AddFilenameMatch("IMG*", false); },
         [](auto &p) { p.SetFileName("img_1"); },
         {2}},
        {"exact date ranges within one day",
         [](auto &d) { d.AddShootingDate(At(2015, 5, 10, 10), At(2015, 5, 10, 12)); },
         [](auto &d) { d.AddShootingDate(At(2015, 5, 10, 10), At(2015, 5, 10, 18)); },
         [](auto &p) { p.SetShootingDate(At(2015, 5, 10, 15)); },
         {2}},
        {"owners that differ only in case",
         [](auto &d) { d.AddOwner("anna"); },
         [](auto &d) { d.AddOwner("Anna"); },
         [](auto &p) { p.SetOwner("Anna"); },
         {2}},
        {"makers that differ only in an umlaut",
         [](auto &d) { d.AddModel("M\xC3\xBC", "X"); },
         [](auto &d) { d.AddModel("Mu", "X"); },
         [](auto &p) { p.SetManufakturer("Mu"), p.SetModel("X"); },
         {2}},
        {"the same owner shares its node",
         [](auto &d) { d.AddOwner("A"); },
         [](auto &d) { d.AddOwner("A"); },
         [](auto &p) { p.SetOwner("A"); },
         {1, 2}},
    };
    for (const Case &c : cases) {
        TJOVDLMetaDecisionTree tree;
        const QByteArray a = Bytes(c.first), b = Bytes(c.second);
        tree.AddMetaData(&a, 1);
        tree.AddMetaData(&b, 2);
        EXPECT_EQ(Found(tree, c.probe), c.expected) << c.what;
    }
}

TEST(MetaDecisionTree, ManyDescriptionsStayFindable)
{
    // The children are found by binary search: every owner must lead to its own leaf, whatever
    // the order of insertion and the collation of the texts.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Texts that a language-aware comparison puts close together or treats as nearly equal: case,
    // umlauts, ß and ss, leading and trailing spaces. The order is deliberately unsorted, and the
    // expectations below depend on the empty text being at index 7.
    const QStringList owners = {"b",  "B",        "a",  "\xC3\xA4", "A",  "\xC3\x84",
                                "zz", "",         " a", "a ",       "ab", "Ab",
                                "aB", "\xC3\x9F", "ss", "O'Brien",  "%",  ":NAME:"};
    TJOVDLMetaDecisionTree tree;
    for (int i = 0; i < owners.size(); ++i) {
        const QString o = owners[i];
        const QByteArray xml = Bytes([&](auto &d) {
            // The empty entry gets no owner criterion, just the focal length, so it also fits
            // images of other owners.
            if (!o.isEmpty())
                d.AddOwner(o);
            d.AddFocalLength(i, i + 100);
        });
        // Ids start at 1 because the tree ignores 0.
        tree.AddMetaData(&xml, i + 1);
    }
    // Each owner is probed with its own index as focal length, the lower end of its range. For "
    // a" at index 8 the description without owner, 7 to 107, fits too, so ids 8 and 9 are
    // expected. For index 3 the focal length is below 7 and id 4 remains alone.
    for (int i = 1; i < owners.size(); ++i) {
        const QList<std::int32_t> found =
            Found(tree, [&](auto &p) { p.SetOwner(owners[i]), p.SetFocalLength(i); });
        // The description without owner (index 7) fits every owner from its focal-length range.
        QList<std::int32_t> expected{i + 1};
        if (i != 7 && i >= 7 && i <= 107)
            expected.prepend(8);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << owners[i].toStdString();
    }
    // The default locale applies to the whole process, so it is set back for the tests that run
    // afterwards.
    QLocale::setDefault(QLocale::c());
}

TEST(MetaDecisionTree, RepeatedKindsGiveEveryCombination)
{
    TJOVDLMetaDecisionTree tree;
    // Two owners and two ISO ranges give four paths, all ending in the same id. If the repeated
    // owner A made paths of its own, the search for A with ISO 100 would return 4 twice.
    const QByteArray xml = Bytes([](auto &d) {
        d.AddOwner("A");
        d.AddOwner("B");
        d.AddISOSpeed(100, 200);
        d.AddISOSpeed(800, 1600);
        d.AddOwner("A"); // the same criterion twice leads to one path
    });
    tree.AddMetaData(&xml, 4);
    EXPECT_EQ(Found(tree, [](auto &p) { p.SetOwner("B"), p.SetISOSpeed(1600); }),
              QList<std::int32_t>{4});
    EXPECT_EQ(Found(tree, [](auto &p) { p.SetOwner("A"), p.SetISOSpeed(100); }),
              QList<std::int32_t>{4});
    // 400 falls into the gap between the ranges; they are not joined into 100 to 1600.
    EXPECT_TRUE(Found(tree, [](auto &p) { p.SetOwner("A"), p.SetISOSpeed(400); }).isEmpty());
}

TEST(MetaDecisionTree, ReadsTheDocumentAsStoredAndRefusesBadOnes)
{
    TJOVDLMetaDecisionTree tree;
    // Value children under other names are read by position; Latin-1 umlauts as declared.
    const QByteArray stored =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<metadata><name>n</name>"
        "<elemente><element typ=\"OWNER\"><x>M\xFCller</x></element>"
        "<element typ=\"UNKNOWN\"><x>1</x></element>"
        "<element typ=\"APERTURE\"><b>2,8</b><a>8</a></element>"
        "</elemente></metadata>";
    // The byte FC is ü in Latin-1. The aperture is read as 2.8 to 8 from the order of its
    // children, with a decimal comma accepted, and the element of unknown type is skipped without
    // refusing the rest.
    tree.AddMetaData(&stored, 9);
    EXPECT_EQ(
        Found(tree, [](auto &p) { p.SetOwner(QString::fromUtf8("Müller")), p.SetAperture(4); }),
        QList<std::int32_t>{9});
    // The text is already decoded, so the encoding named in its header must not be applied to it
    // again.
    tree.AddMetaDataText(QString::fromLatin1(stored), 10);
    EXPECT_EQ(
        Found(tree, [](auto &p) { p.SetOwner(QString::fromUtf8("Müller")), p.SetAperture(4); }),
        (QList<std::int32_t>{9, 10}));

    // The owner element is valid and comes first, and the error follows in the second element.
    // This shows whether nodes are created before the whole document has been read.
    const QByteArray badValue = "<metadata><elemente><element typ=\"OWNER\"><o>Z</o></element>"
                                "<element typ=\"LIGHTNESS\"><l>hell</l><t>3</t></element>"
                                "</elemente></metadata>";
    // A model needs two values, maker and model; with one of them missing the description is
    // refused like one with a bad number.
    const QByteArray missingValue =
        "<metadata><elemente><element typ=\"OWNER\"><o>Z</o></element>"
        "<element typ=\"MODEL\"><m>X</m></element></elemente></metadata>";
    const QByteArray noElemente = "<metadata><name>x</name></metadata>";
    // A document with a DOCTYPE is refused as a whole, so the entity is never used as the owner Z.
    const QByteArray doctype = "<!DOCTYPE metadata [<!ENTITY e \"Z\">]><metadata><elemente>"
                               "<element typ=\"OWNER\"><o>&e;</o></element></elemente></metadata>";
    EXPECT_THROW(tree.AddMetaData(&badValue, 11), EConvertError);
    EXPECT_THROW(tree.AddMetaData(&missingValue, 12), EConvertError);
    EXPECT_THROW(tree.AddMetaData(&noElemente, 13), EJOVDLXMLError);
    EXPECT_THROW(tree.AddMetaData(&doctype, 14), EJOVDLXMLError);
    // The one child comes from the two good descriptions, which share their first criterion.
    EXPECT_EQ(tree.RootNode()->Childs()->Count(), 1) << "a refused description leaves no nodes";
    EXPECT_TRUE(Found(tree, [](auto &p) {
                    p.SetOwner("Z"), p.SetLightness(3), p.SetManufakturer("X");
                }).isEmpty());
}

TEST(MetaDecisionTree, SearchIntoObjectList)
{
    TJOVDLMetaDecisionTree tree;
    tree.AddMetaData(&kNoCriteria, 2);
    std::vector<std::unique_ptr<TJOVDLMetaDecisionTreeID>> ids;
    // An old entry put in beforehand; it must be gone after the search, since the result replaces
    // the content of the list.
    ids.push_back(std::make_unique<TJOVDLMetaDecisionTreeID>(99));
    TJOVDLMetaParameter p;
    tree.Search(&ids, &p);
    // Asserted, because ids[0] below would be out of range in an empty list.
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0]->ID(), 2);
    // Without a parameter object the list is still emptied, so no old result is left standing.
    tree.Search(&ids, nullptr);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(TJOVDLMetaDecisionTreeID().ID(), -1);
}

TEST(MetaDecisionTreeList, FindAndOrder)
{
    TJOVDLMetaDecisionTreeList list;
    // Added out of order, so Find must work whatever the order of insertion. Minimum and maximum
    // are the same, which gives each node one distinct value.
    for (double v : {5.0, 1.0, 3.0}) {
        auto n = std::make_unique<TJOVDLMetaDecisionTreeItemAperture>();
        n->SetMinAperture(v);
        n->SetMaxAperture(v);
        list.Add(std::move(n));
    }
    ASSERT_EQ(list.Count(), 3);
    TJOVDLMetaDecisionTreeItemAperture probe;
    probe.SetMinAperture(3);
    probe.SetMaxAperture(3);
    int index = -1;
    // Find compares criteria and not addresses: the probe is a separate object that was never
    // added, and index receives the position of the equal node.
    EXPECT_TRUE(list.Find(&probe, index));
    EXPECT_EQ(static_cast<TJOVDLMetaDecisionTreeItemAperture *>(list.Get(index))->MinAperture(), 3);
    TJOVDLMetaDecisionTreeItemOwner other;
    EXPECT_FALSE(list.Find(&other, index)) << "a node of another kind is never equal";
    EXPECT_FALSE(list.Find(nullptr, index));
    EXPECT_EQ(list.Get(3), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    // An index past the end is ignored, as the unchanged count shows.
    list.Delete(7);
    EXPECT_EQ(list.Count(), 3);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 2);
    list.ClearList();
    EXPECT_EQ(list.Count(), 0);
}
