#include "DataListChecks.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"

#include <gtest/gtest.h>

#include <QDate>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// ---- filing at once against filing one by one ----------------------------------------------

// Items with many equal keys: titles that differ in case or accents only, titles the collation
// reads as more than their letters (sharp s, ash, a soft hyphen, other scripts), equal dates and
// equal filter counts.
const char *const kBulkTitles[] = {"Strand",   "strand",  "STRAND", "Äpfel",    "äpfel",  "Apfel",
                                   "apfel",    "Ölmühle", "Straße", "Strasse",  "Æble",   "日本",
                                   "a\u00ADb", "ab",      "",       "10 Uhr",   "A-B",    "AB",
                                   "Łódź",     "ŁÓDŹ",    "Москва", "Москва 2", "東京都", "東京"};

int BulkPick(std::uint32_t &ASeed, int AModulo)
{
    ASeed = ASeed * 1103515245u + 12345u;
    return int((ASeed >> 8) % std::uint32_t(AModulo));
}

std::unique_ptr<TJOVDLDataListItemDB> BulkItem(std::uint32_t &ASeed)
{
    auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
    item->SetID(1 + BulkPick(ASeed, 3000)); // repeats: the list refuses the later ones
    item->SetTitel(QString::fromUtf8(kBulkTitles[BulkPick(ASeed, int(std::size(kBulkTitles)))]));
    item->SetFileAge(45000.0 + BulkPick(ASeed, 4) * 0.25);
    for (int f = BulkPick(ASeed, 4); f > 0; --f)
        item->FilterInfo()->AddAktiv(QStringLiteral("filter%1").arg(f));
    return item;
}

// One list filled and changed step by step; with AOneByOne the order is read after every step, so
// that each change is filed on its own, otherwise only at the end, so that all are filed at once.
struct BulkScript
{
    const char *What;
    std::function<void(TJOVDLDataList &, std::uint32_t &, bool)> Run;
};

// Reads all three orders (which files whatever is waiting) when filing one by one.
void Read(TJOVDLDataList &AList, bool AOneByOne)
{
    if (!AOneByOne)
        return;
    const TJOVDLDataListSortOrder kept = AList.SortOrder();
    for (TJOVDLDataListSortOrder order : {soNameAsc, soDateDesc, soFilterAsc}) {
        AList.SetSortOrder(order);
        AList.Get(0);
    }
    AList.SetSortOrder(kept);
    AList.ActiveItemIndex();
}

void FillBulk(TJOVDLDataList &AList, std::uint32_t &ASeed, bool AOneByOne)
{
    for (int n = 0; n < 1500; ++n) {
        AList.Add(BulkItem(ASeed));
        Read(AList, AOneByOne);
    }
}

std::vector<TJOVDLDataListItem *> AllItems(const TJOVDLDataList &AList)
{
    std::vector<TJOVDLDataListItem *> items;
    items.reserve(size_t(AList.Count()));
    for (int i = 0; i < AList.Count(); ++i)
        items.push_back(AList.GetRaw(i));
    return items;
}

void HandOverInRuns(TJOVDLDataList &l, std::uint32_t &seed, bool oneByOne)
{
    for (int run = 0; run < 3; ++run) {
        std::vector<std::unique_ptr<TJOVDLDataListItem>> items;
        items.reserve(500);
        for (int n = 0; n < 500; ++n)
            items.push_back(BulkItem(seed));
        if (oneByOne) {
            for (auto &item : items) {
                l.Add(std::move(item));
                Read(l, true);
            }
        } else {
            l.AddList(std::move(items));
        }
        if (run == 0)
            l.SetActiveItemIndex(100);
    }
}

void ChangeEveryTitle(TJOVDLDataList &l, std::uint32_t &seed, bool oneByOne)
{
    FillBulk(l, seed, false);
    l.Get(0);
    for (TJOVDLDataListItem *item : AllItems(l)) {
        item->SetTitel(QString::fromUtf8(kBulkTitles[BulkPick(seed, int(std::size(kBulkTitles)))]));
        Read(l, oneByOne);
    }
}

void ChangeEveryFilterCount(TJOVDLDataList &l, std::uint32_t &seed, bool oneByOne)
{
    FillBulk(l, seed, false);
    l.Get(0);
    for (TJOVDLDataListItem *item : AllItems(l)) {
        if (BulkPick(seed, 3) == 0)
            item->FilterInfo()->Clear();
        else
            item->FilterInfo()->AddAktiv(QStringLiteral("filter%1").arg(BulkPick(seed, 6)));
        Read(l, oneByOne);
    }
}

void ChangeEveryDate(TJOVDLDataList &l, std::uint32_t &seed, bool oneByOne)
{
    FillBulk(l, seed, false);
    l.Get(0);
    for (TJOVDLDataListItem *item : AllItems(l)) {
        item->ExifData()->SetShootingDate(44000.0 + BulkPick(seed, 3));
        Read(l, oneByOne);
        if (BulkPick(seed, 2) == 0) {
            item->SetFileAge(45000.0 + BulkPick(seed, 3) * 0.5);
            Read(l, oneByOne);
        }
    }
}

// A large run filed into orders that are already filed, then titles set again: as they
// were (marked, key unchanged), in capitals (a new key only where the title has letters
// beyond a-z) or left alone, so that a merge meets entries that stay where they are.
void AddRunThenSetTitlesAgain(TJOVDLDataList &l, std::uint32_t &seed, bool oneByOne)
{
    FillBulk(l, seed, false);
    Read(l, true);
    l.SetActiveItemIndex(l.Count() / 3);
    for (int n = 0; n < 700; ++n) {
        l.Add(BulkItem(seed));
        Read(l, oneByOne);
    }
    Read(l, true);
    for (TJOVDLDataListItem *item : AllItems(l)) {
        switch (BulkPick(seed, 3)) {
        case 0:
            item->SetTitel(item->Titel());
            break;
        case 1:
            item->SetTitel(item->Titel().toUpper());
            break;
        default:
            break;
        }
        Read(l, oneByOne);
    }
}

void ChangeEveryKindWithDeletesAndAdds(TJOVDLDataList &l, std::uint32_t &seed, bool oneByOne)
{
    FillBulk(l, seed, false);
    l.SetActiveItemIndex(l.Count() / 2);
    for (int step = 0; step < 3000; ++step) {
        std::vector<TJOVDLDataListItem *> items = AllItems(l);
        TJOVDLDataListItem *item = items[size_t(BulkPick(seed, int(items.size())))];
        switch (BulkPick(seed, 20)) {
        case 0:
            l.DeleteRaw(l.FindIndexRaw(item->Identifier()));
            break;
        case 1:
            l.Add(BulkItem(seed));
            break;
        case 2:
            item->SetFileAge(45000.0 + BulkPick(seed, 4));
            break;
        case 3:
            item->FilterInfo()->AddAktiv(QStringLiteral("filter%1").arg(BulkPick(seed, 6)));
            break;
        default:
            item->SetTitel(
                QString::fromUtf8(kBulkTitles[BulkPick(seed, int(std::size(kBulkTitles)))]));
        }
        Read(l, oneByOne);
    }
}

const std::vector<BulkScript> &BulkScripts()
{
    static const std::vector<BulkScript> scripts = {
        {"a list handed over item by item", FillBulk},
        {"a list handed over in runs", HandOverInRuns},
        {"every title changes", ChangeEveryTitle},
        {"every filter count changes", ChangeEveryFilterCount},
        {"every date changes, some twice", ChangeEveryDate},
        {"a run added to a filed list, then titles set again", AddRunThenSetTitlesAgain},
        {"changes of every kind with deletes and adds between", ChangeEveryKindWithDeletesAndAdds},
    };
    return scripts;
}

TEST(DataListBulk, FilingAtOnceGivesTheOrderOfFilingOneByOne)
{
    for (const BulkScript &script : BulkScripts()) {
        SCOPED_TRACE(script.What);
        RecordingOwner ownerOne;
        RecordingOwner ownerAll;
        TJOVDLDataList oneByOne(&ownerOne);
        TJOVDLDataList atOnce(&ownerAll);
        std::uint32_t seedOne = 99;
        std::uint32_t seedAll = 99;
        script.Run(oneByOne, seedOne, true);
        script.Run(atOnce, seedAll, false);
        ASSERT_EQ(atOnce.Count(), oneByOne.Count());
        ASSERT_GT(atOnce.Count(), 1000);
        // The raw order, then every sort order in both directions.
        for (int i = 0; i < atOnce.Count(); ++i)
            ASSERT_EQ(atOnce.GetRaw(i)->Identifier(), oneByOne.GetRaw(i)->Identifier()) << i;
        const auto id = [](const TJOVDLDataListItem *item) {
            return static_cast<const TJOVDLDataListItemDB *>(item)->ID();
        };
        for (int o = soNameAsc; o <= soFilterDesc; ++o) {
            SCOPED_TRACE("sort order " + std::to_string(o));
            atOnce.SetSortOrder(TJOVDLDataListSortOrder(o));
            oneByOne.SetSortOrder(TJOVDLDataListSortOrder(o));
            for (int i = 0; i < atOnce.Count(); ++i)
                ASSERT_EQ(id(atOnce.Get(i)), id(oneByOne.Get(i))) << "position " << i;
            EXPECT_EQ(atOnce.ActiveItemIndex(), oneByOne.ActiveItemIndex());
            if (atOnce.ActiveItem()) {
                EXPECT_EQ(id(atOnce.ActiveItem()), id(oneByOne.ActiveItem()));
            }
        }
        ExpectListConsistent(atOnce, "filed at once");
    }
}

// The first-level places decide exactly where they differ: every pair of texts whose places
// differ compares as the collation compares it. Texts with characters the collation reads as more
// than one letter, or not at all, have none.
TEST(DataListOrder, FirstLevelPlacesOrderAsTheCollation)
{
    QStringList texts;
    for (char16_t c = 0x20; c <= 0xFF; ++c)
        if (c < 0x7F || c > 0xA0)
            texts << QString(QChar(c));
    texts << QStringLiteral("STRAND-0A") << QStringLiteral("STRAND0A") << QStringLiteral("STRANDA")
          << QStringLiteral("ÄPFEL-1") << QStringLiteral("APFEL-1") << QStringLiteral("äpfel-2")
          << QStringLiteral("ÖLMüHLE") << QStringLiteral("OLMUHLE") << QStringLiteral("10 UHR")
          << QStringLiteral("1 0UHR") << QStringLiteral("A_B") << QStringLiteral("A.B")
          << QStringLiteral("2014-03-30-02-30-00-0000-X")
          << QStringLiteral("2014-03-30-02-30-00-0000-") << QStringLiteral("999999-")
          << QStringLiteral("999998-ZZ");
    std::vector<std::string> ranks(size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i)
        JOVDLListPrimaryRanks(texts[i], ranks[size_t(i)]);
    std::string probe;
    ASSERT_TRUE(JOVDLListPrimaryRanks(QStringLiteral("STRAND-0A"), probe))
        << "the collation of the tests must take the shortcut";
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = 0; j < texts.size(); ++j) {
            const std::string &a = ranks[size_t(i)];
            const std::string &b = ranks[size_t(j)];
            if (a.empty() || b.empty() || a == b)
                continue;
            ASSERT_EQ(sign(a.compare(b)), sign(JOVDLListCollatorCompare(texts[i], texts[j])))
                << texts[i].toStdString() << " / " << texts[j].toStdString();
        }
    for (const char *text :
         {"Straße", "Æble", "æble", "a\u00ADb", "日本", "x\u0308", "\u00BD", "L\u00B7"})
        EXPECT_FALSE(JOVDLListPrimaryRanks(QString::fromUtf8(text), probe)) << text;
    EXPECT_TRUE(probe.empty());
}

// The keys of an order are kept together in large blocks that are used again once their keys are
// given back. Many single changes (each filed on its own), deletes and adds give back keys all
// over the blocks, so that they are written anew now and then; a title longer than a block gets
// room of its own. Every order must stay exact throughout.
TEST(DataListKeys, ManySingleChangesAndLongTitlesKeepEveryOrder)
{
    RecordingOwner owner;
    TJOVDLDataList list(&owner);
    std::uint32_t seed = 4242;
    std::vector<TJOVDLDataListItemDB *> items;
    auto add = [&](int id) {
        auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
        item->SetID(id);
        item->SetTitel(QString::fromUtf8(kBulkTitles[BulkPick(seed, int(std::size(kBulkTitles)))]));
        item->SetFileAge(45000.0 + BulkPick(seed, 4) * 0.25);
        items.push_back(item.get());
        ASSERT_TRUE(list.Add(std::move(item)));
    };
    for (int id = 1; id <= 200; ++id)
        add(id);
    list.SetActiveItemIndex(50);
    const QString longTitle = QString(40000, QLatin1Char('x')) + QStringLiteral("Ende");
    int nextId = 1000;
    for (int step = 0; step < 20000; ++step) {
        TJOVDLDataListItemDB *item = items[size_t(BulkPick(seed, int(items.size())))];
        switch (BulkPick(seed, 50)) {
        case 0:
            if (item != list.ActiveItem()) {
                list.DeleteRaw(list.FindIndexRaw(item->Identifier()));
                items.erase(std::find(items.begin(), items.end(), item));
            }
            add(++nextId);
            break;
        case 1:
            item->SetTitel(longTitle + QString::number(step % 3));
            break;
        default:
            item->SetTitel(
                QString::fromUtf8(kBulkTitles[BulkPick(seed, int(std::size(kBulkTitles)))]) +
                QString::number(step % 100));
        }
        Read(list, true);
        if (step % 5000 == 0)
            ExpectListConsistent(list, "step " + std::to_string(step));
    }
    ExpectListConsistent(list, "after all steps");
    // Every title back to a short one: the long keys are given back as well.
    for (TJOVDLDataListItemDB *item : items)
        item->SetTitel(QStringLiteral("kurz"));
    ExpectListConsistent(list, "all titles equal");
}

// Keys whose characters have equal first-level places throughout, so that comparing those places
// cannot decide: the difference lies in accents or case only (in the title or in identifiers
// that are no digests; the collation orders a ring before a diaeresis and an acute before a grave
// accent, unlike their character codes), behind a long common start (beyond the places kept with
// each key), or in characters the places do not cover. Filed one by one, filed at once and
// re-keyed at once, the orders must be the collation's.
TEST(DataListKeys, KeysEqualInTheirFirstPlacesOrderAsTheCollation)
{
    const QString start = QStringLiteral("Urlaub am Meer mit der ganzen Familie ");
    const QStringList titles = {start + QStringLiteral("Äpfel"),
                                start + QStringLiteral("Apfel"),
                                start + QStringLiteral("apfel"),
                                start + QStringLiteral("äpfel"),
                                start + QStringLiteral("Straße"),
                                start + QStringLiteral("Strasse"),
                                start + QStringLiteral("STRASSE"),
                                start + QString(),
                                start + QStringLiteral("Ölmühle"),
                                start + QStringLiteral("Olmuhle"),
                                QStringLiteral("Äpfel"),
                                QStringLiteral("Apfel"),
                                QStringLiteral("apfel"),
                                QStringLiteral("ÄPFEL"),
                                QString(),
                                QStringLiteral("日本"),
                                QStringLiteral("e\u0301"),
                                QStringLiteral("é"),
                                QStringLiteral("è"),
                                QStringLiteral("E"),
                                QStringLiteral("e"),
                                QStringLiteral("Åpfel"),
                                start + QStringLiteral("Åpfel")};
    const QStringList idents = {QStringLiteral("Ä"), QStringLiteral("Å"), QStringLiteral("A"),
                                QStringLiteral("É"), QStringLiteral("È"), QStringLiteral("E")};
    for (bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "filed at once" : "filed one by one");
        RecordingOwner owner;
        TJOVDLDataList list(&owner);
        std::vector<TJOVDLDataListItemDB *> items;
        for (qsizetype n = 0; n < idents.size(); ++n)
            for (qsizetype t = 0; t < titles.size(); ++t) {
                auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
                item->SetID(int(items.size()) + 1);
                item->SetIdentifier(idents[n] + QString::number(t));
                item->SetTitel(titles[t]);
                item->SetFileAge(45000.0 + double(n % 2));
                items.push_back(item.get());
                ASSERT_TRUE(list.Add(std::move(item)));
                if (!atOnce)
                    Read(list, true);
            }
        ExpectListConsistent(list, "after adding");
        // Every title moved on by one: re-keyed together (or one by one).
        for (size_t i = 0; i < items.size(); ++i) {
            items[i]->SetTitel(titles[qsizetype((i + 1) % size_t(titles.size()))]);
            if (!atOnce)
                Read(list, true);
        }
        ExpectListConsistent(list, "after new titles");
    }
}

// Titles beyond Latin-1 (Polish, Cyrillic, Japanese) turn an order to comparing by the
// collation's weights of the titles; that must give the collation's order for every key: titles
// equal but for case or accents (the identifiers decide, as digests or as other texts), titles
// whose weights begin another's (what follows decides: a dash, a space, more letters), long
// common starts, equal dates and filter values. An order filed with Latin titles only turns over
// when the first other title comes in, filed one by one or with many at once.
TEST(DataListKeys, TitlesBeyondLatinOrderAsTheCollation)
{
    const QString start = QStringLiteral("Urlaub an der Ostsee mit der ganzen Familie ");
    const QStringList latin = {QStringLiteral("Strand"), QStringLiteral("Äpfel"),
                               QStringLiteral("Krakow"), QStringLiteral("Lodz"),
                               QStringLiteral("Lodz 2"), start + QStringLiteral("Lodz")};
    const QStringList beyond = {
        QString::fromUtf8("Łódź"),         QString::fromUtf8("ŁÓDŹ"),
        QString::fromUtf8("łódź"),         QString::fromUtf8("Łódź 2"),
        QString::fromUtf8("Łódź-2"),       QString::fromUtf8("Łódźx"),
        QString::fromUtf8("Kraków"),       QString::fromUtf8("Gdańsk"),
        QString::fromUtf8("Москва"),       QString::fromUtf8("МОСКВА"),
        QString::fromUtf8("Москва 2"),     QString::fromUtf8("Санкт-Петербург"),
        QString::fromUtf8("Ёлка"),         QString::fromUtf8("Елка"),
        QString::fromUtf8("東京"),         QString::fromUtf8("東京都"),
        QString::fromUtf8("大阪"),         start + QString::fromUtf8("Łódź"),
        start + QString::fromUtf8("東京"), QString()};
    for (bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "filed at once" : "filed one by one");
        RecordingOwner owner;
        TJOVDLDataList list(&owner);
        std::vector<TJOVDLDataListItemDB *> items;
        for (int n = 0; n < 120; ++n) {
            auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
            item->SetID(n + 1);
            if (n % 4 == 3) // an identifier that is no digest
                item->SetIdentifier(QString::fromUtf8(n % 8 == 3 ? "Bild-Ä" : "Łódź-") +
                                    QString::number(n));
            item->SetTitel(latin[n % latin.size()]);
            item->SetFileAge(45000.0 + double(n % 3));
            for (int f = n % 2; f > 0; --f)
                item->FilterInfo()->AddAktiv(QStringLiteral("filter"));
            items.push_back(item.get());
            ASSERT_TRUE(list.Add(std::move(item)));
        }
        Read(list, true);
        ExpectListConsistent(list, "Latin titles");
        // The first title beyond Latin-1 comes into filed orders.
        items[7]->SetTitel(beyond[0]);
        Read(list, true);
        ExpectListConsistent(list, "one title beyond Latin-1");
        for (size_t i = 0; i < items.size(); ++i) {
            items[i]->SetTitel(beyond[qsizetype(i % size_t(beyond.size()))]);
            if (!atOnce)
                Read(list, true);
        }
        ExpectListConsistent(list, "titles beyond Latin-1");
        // Back to Latin titles for half of them, and new dates: the orders stay exact.
        for (size_t i = 0; i < items.size(); i += 2) {
            items[i]->SetTitel(latin[qsizetype((i / 2) % size_t(latin.size()))]);
            items[i]->ExifData()->SetShootingDate(44000.0 + double(i % 5));
            if (!atOnce)
                Read(list, true);
        }
        ExpectListConsistent(list, "mixed titles");
    }
}

// The date key spells the calendar date of the value for every day from the year 1 to 9999, and
// for days outside that span as the platform's calendar does.
TEST(DataListKeys, DateKeysSpellTheCalendarDate)
{
    TJOVDLDataListItemDB item(nullptr);
    item.SetTitel(QStringLiteral("t"));
    std::vector<double> days;
    for (double d = -693593; d <= 2958465; d += 997)
        days.push_back(d);
    for (double d : {-693593.0, 2958465.0, -1.0, 0.0, 1.0, 59.0, 60.0, 61.0, 36585.0, 36586.0,
                     73050.0, 73109.0, 73110.0})
        days.push_back(d);
    for (double d : days)
        for (double fraction : {0.0, 0.25, 0.5 + 1.0 / 86400000, 0.999}) {
            const double value = d < 0 ? d - fraction : d + fraction;
            item.SetFileAge(value);
            ASSERT_EQ(TJOVDLDataListSortIndices::BuildKey(&item, sinDate),
                      ExpectedKey(&item, sinDate))
                << "value " << value;
        }
    for (double value : {-693594.5, 2958466.25, -800000.0, 3000000.0}) {
        item.SetFileAge(value);
        const QDate date = QDate(1899, 12, 30).addDays(std::int64_t(std::trunc(value)));
        EXPECT_TRUE(TJOVDLDataListSortIndices::BuildKey(&item, sinDate)
                        .startsWith(QString::asprintf("%.4d-%.2d-%.2d-", date.year(), date.month(),
                                                      date.day())))
            << "value " << value;
    }
}

// The date and filter keys end in the title key, and an order may be read before or after the
// title order has filed its changes. Whichever order is read first, each must come out as the
// keys computed from scratch give it: after many title changes (filed together), after single
// ones, and after date and filter changes that meet titles filed long before. The titles include
// characters without a place of their own, an empty one and one longer than a key's head.
TEST(DataListKeys, EveryOrderIsExactWhicheverIsReadFirst)
{
    const std::vector<std::vector<TJOVDLDataListSortOrder>> readings = {
        {soNameAsc, soDateAsc, soFilterAsc},
        {soDateDesc, soNameAsc, soFilterDesc},
        {soFilterAsc, soDateAsc, soNameDesc},
        {soDateAsc, soFilterAsc}, // the title order is read last, by the check
    };
    const QString longTitle = QStringLiteral("Urlaub am Meer mit der ganzen Familie und dem Hund");
    auto title = [&](std::uint32_t &seed) {
        const int pick = BulkPick(seed, int(std::size(kBulkTitles)) + 1);
        return pick == int(std::size(kBulkTitles)) ? longTitle
                                                   : QString::fromUtf8(kBulkTitles[pick]);
    };
    for (size_t r = 0; r < readings.size(); ++r) {
        SCOPED_TRACE("reading " + std::to_string(r));
        RecordingOwner owner;
        TJOVDLDataList list(&owner);
        std::uint32_t seed = 17;
        FillBulk(list, seed, false);
        list.SetActiveItemIndex(list.Count() / 4);
        auto readAll = [&] {
            for (TJOVDLDataListSortOrder order : readings[r]) {
                list.SetSortOrder(order);
                list.Get(0);
            }
        };
        readAll();
        for (TJOVDLDataListItem *item : AllItems(list))
            item->SetTitel(title(seed));
        readAll();
        ExpectListConsistent(list, "every title changed");
        for (int step = 0; step < 300; ++step) {
            TJOVDLDataListItem *item = list.GetRaw(BulkPick(seed, list.Count()));
            switch (BulkPick(seed, 3)) {
            case 0:
                item->SetTitel(title(seed));
                break;
            case 1:
                item->SetFileAge(45000.0 + BulkPick(seed, 5) * 0.25);
                break;
            default:
                item->FilterInfo()->AddAktiv(QStringLiteral("filter%1").arg(BulkPick(seed, 6)));
            }
            if (step % 3 == 0)
                readAll();
        }
        readAll();
        ExpectListConsistent(list, "single changes");
        // Every date changes while the titles stay filed as they were.
        for (TJOVDLDataListItem *item : AllItems(list))
            item->SetFileAge(44000.0 + BulkPick(seed, 50) * 0.125);
        readAll();
        ExpectListConsistent(list, "every date changed");
    }
}

} // namespace
