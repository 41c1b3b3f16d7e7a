// How the image list behaves at 10,000, 30,000 and 100,000 items: the list thread hands items over
// one by one in no particular order (as a catalogue delivers them), the views switch the sort
// order, a filter pass changes every item's filter count and a new title for every item re-keys
// all three indices. Each step is timed up to the first read of the order after it, so that work
// the list leaves for later is counted. Beside them, one plain sort of the same title keys with
// the same collation: the cost of ordering them once. The list files an order when it is first
// read: "add items" reads the name order and the identifier order, "switch through all six orders"
// then files the other two, and the re-sorts read all three. Figures are the best of the passes, in
// milliseconds (per-operation figures in microseconds), of the thread's processor time: on a
// machine shared with other work, the time the thread waits for a core is not counted, so the
// ratios hold however busy the machine is (every step runs on this one thread).
//
//   bench_cJOVDLDataList [items] [passes] [latin|beyond|prefix]
//       (without arguments: 10k, 30k and 100k with Latin-1 titles, then 100k with each other set)

#include "cJOVDLDataCache.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "claStringList.h"

#include <QCoreApplication>

#include <random>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

namespace {

// The kind of titles the list is filled with.
enum class TitleSet {
    Latin,  // as a catalogue mostly has them: repeats, mixed case, umlauts, digits
    Beyond, // place names beyond Latin-1 (Polish, Cyrillic, Japanese) among Latin ones
    Prefix, // one long shared beginning (over 32 characters), told apart only behind it
};
TitleSet gTitles = TitleSet::Latin;

const char *TitleSetName(TitleSet ASet)
{
    switch (ASet) {
    case TitleSet::Latin:
        return "Latin-1 titles";
    case TitleSet::Beyond:
        return "titles beyond Latin-1";
    case TitleSet::Prefix:
        return "titles sharing a 40-character prefix";
    }
    return "";
}

QString Titel(int i)
{
    switch (gTitles) {
    case TitleSet::Latin: {
        static const char *const words[] = {"Strand", "berg",    "Äpfel", "Hafen",
                                            "zoo",    "Ölmühle", "IMG_",  "Urlaub"};
        return QString::fromUtf8(words[i % 8]) + QString::number(i % 997);
    }
    case TitleSet::Beyond: {
        static const char *const words[] = {"Łódź", "Москва", "東京",  "Kraków", "Санкт-Петербург",
                                            "大阪", "Gdańsk", "Strand"};
        return QString::fromUtf8(words[i % 8]) + QString::number(i % 997);
    }
    case TitleSet::Prefix:
        return QStringLiteral("Urlaub an der Nordsee mit der Familie 2019 Tag ") +
               QString::number(i % 997);
    }
    return {};
}

std::vector<std::unique_ptr<TJOVDLDataListItemDB>> MakeItems(int count)
{
    std::vector<std::unique_ptr<TJOVDLDataListItemDB>> items;
    items.reserve(size_t(count));
    // Ids in shuffled order: the identifiers (digests of the ids) and the titles arrive unsorted.
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(4711));
    for (int i : order) {
        auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
        item->SetID(1 + (i * 7919) % 1000003);
        item->SetTitel(Titel(i));
        item->SetFileAge(44000.0 + (i % 400) + (i % 86400) / 86400.0);
        if (i % 3 == 0)
            item->ExifData()->SetShootingDate(43000.0 + (i % 500) + 0.25);
        items.push_back(std::move(item));
    }
    return items;
}

struct Figures
{
    std::map<std::string, double> best;
    void Keep(const std::string &name, double ms)
    {
        auto it = best.find(name);
        if (it == best.end() || ms < it->second)
            best[name] = ms;
    }
};

double ThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double TimeMs(const std::function<void()> &body)
{
    const double start = ThreadMs();
    body();
    return ThreadMs() - start;
}

// Reads every order once, as views showing them would: whatever the list left for later is done.
void ReadAllOrders(TJOVDLDataList &list)
{
    const TJOVDLDataListSortOrder kept = list.SortOrder();
    for (TJOVDLDataListSortOrder order : {soNameAsc, soDateAsc, soFilterAsc}) {
        list.SetSortOrder(order);
        list.Get(0);
    }
    list.SetSortOrder(kept);
    list.ActiveItemIndex();
}

void OnePass(int count, Figures &f)
{
    std::vector<std::unique_ptr<TJOVDLDataListItemDB>> items;
    f.Keep("make items", TimeMs([&] { items = MakeItems(count); }));

    std::vector<TJOVDLDataListItemDB *> raw;
    for (auto &item : items)
        raw.push_back(item.get());
    TJOVDLDataList list;
    f.Keep("add items", TimeMs([&] {
               for (auto &item : items)
                   list.Add(std::move(item));
               list.Get(0);
               list.GetRaw(0); // the identifier order too, which the list may file when read
           }));
    list.SetActiveItemIndex(count / 2);

    f.Keep("switch through all six orders", TimeMs([&] {
               for (int o = soNameAsc; o <= soFilterDesc; ++o) {
                   list.SetSortOrder(TJOVDLDataListSortOrder(o));
                   list.ActiveItemIndex();
                   list.Get(0);
               }
               list.SetSortOrder(soDateAsc);
           }));

    f.Keep("walk all positions (Get)", TimeMs([&] {
               qintptr sum = 0;
               for (int i = 0; i < list.Count(); ++i)
                   sum += qintptr(list.Get(i));
               if (sum == 42)
                   std::puts("");
           }));

    f.Keep("one title change", TimeMs([&] {
               raw[size_t(count / 3)]->SetTitel("Neuer Titel");
               list.ActiveItemIndex();
           }));
    f.Keep("one filter count change", TimeMs([&] {
               raw[size_t(count / 5)]->FilterInfo()->AddAktiv(QStringLiteral("F0"));
               list.ActiveItemIndex();
           }));

    // A filter pass: every item's count of fitting filter items changes once.
    f.Keep("re-sort: filter count of every item", TimeMs([&] {
               for (auto *item : raw)
                   item->FilterInfo()->AddAktiv(QStringLiteral("F1"));
               ReadAllOrders(list);
           }));
    f.Keep("re-sort: title of every item", TimeMs([&] {
               int i = 0;
               for (auto *item : raw)
                   item->SetTitel(Titel(i++ + 3));
               ReadAllOrders(list);
           }));

    // For comparison: the same changes on items in no list (what the items themselves cost).
    {
        std::vector<std::unique_ptr<TJOVDLDataListItemDB>> loose = MakeItems(count);
        f.Keep("reference: filter counts, items in no list", TimeMs([&] {
                   for (auto &item : loose)
                       item->FilterInfo()->AddAktiv(QStringLiteral("F1"));
               }));
        f.Keep("reference: titles, items in no list", TimeMs([&] {
                   int i = 0;
                   for (auto &item : loose)
                       item->SetTitel(Titel(i++ + 3));
               }));
    }

    // For comparison: ordering all title keys from scratch with the locale collation.
    QStringList keys;
    for (auto *item : raw)
        keys << item->Titel().toUpper() + "-" + item->Identifier();
    const TStringList collation;
    f.Keep("reference: full sort of the title keys", TimeMs([&] {
               std::sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
                   return collation.CompareStrings(a, b) < 0;
               });
           }));

    TJOVDLDataCache cache;
    f.Keep("cache range update (60 visible)",
           TimeMs([&] { cache.UpdateRange(&list, 5000, 5059); }));

    f.Keep("delete the active item",
           TimeMs([&] { list.DeleteRaw(list.FindIndexRaw(list.ActiveItem()->Identifier())); }));
    f.Keep("clear", TimeMs([&] { list.Clear(); }));
    // Freeing the same number of items in no list: what the items themselves cost.
    {
        std::vector<std::unique_ptr<TJOVDLDataListItemDB>> loose = MakeItems(count);
        f.Keep("reference: free items in no list", TimeMs([&] { loose.clear(); }));
    }
}

void Run(int count, int passes)
{
    Figures f;
    for (int p = 0; p < passes; ++p)
        OnePass(count, f);
    std::printf("image list, %d items, %s, best of %d passes\n", count, TitleSetName(gTitles),
                passes);
    const char *order[] = {"make items",
                           "add items",
                           "switch through all six orders",
                           "walk all positions (Get)",
                           "one title change",
                           "one filter count change",
                           "re-sort: filter count of every item",
                           "re-sort: title of every item",
                           "reference: filter counts, items in no list",
                           "reference: titles, items in no list",
                           "reference: full sort of the title keys",
                           "cache range update (60 visible)",
                           "delete the active item",
                           "clear",
                           "reference: free items in no list"};
    for (const char *name : order)
        std::printf("  %-42s %9.3f ms\n", name, f.best[name]);
    const double reference = f.best["reference: full sort of the title keys"];
    std::printf("  %-42s %9.2f us\n", "add, per item", f.best["add items"] * 1000.0 / count);
    std::printf("  %-42s %9.2f us\n", "filter re-key, per item",
                f.best["re-sort: filter count of every item"] * 1000.0 / count);
    for (const char *name :
         {"add items", "re-sort: filter count of every item", "re-sort: title of every item"})
        std::printf("  %-42s %9.2f x the reference\n", name, f.best[name] / reference);
    // The list's own share of the re-sorts: what the same changes cost without a list taken off.
    std::printf("  %-42s %9.2f x the reference\n", "filter re-sort, the list's share",
                (f.best["re-sort: filter count of every item"] -
                 f.best["reference: filter counts, items in no list"]) /
                    reference);
    std::printf(
        "  %-42s %9.2f x the reference\n", "title re-sort, the list's share",
        (f.best["re-sort: title of every item"] - f.best["reference: titles, items in no list"]) /
            reference);
    std::printf("  %-42s %9.2f x add items (aim: at most 1)\n", "clear",
                f.best["clear"] / f.best["add items"]);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1) {
        if (argc > 3) {
            const std::string set = argv[3];
            gTitles = set == "beyond"   ? TitleSet::Beyond
                      : set == "prefix" ? TitleSet::Prefix
                                        : TitleSet::Latin;
        }
        Run(std::max(1, atoi(argv[1])), argc > 2 ? std::max(1, atoi(argv[2])) : 5);
        return 0;
    }
    Run(10000, 5);
    Run(30000, 3);
    Run(100000, 2);
    for (TitleSet set : {TitleSet::Beyond, TitleSet::Prefix}) {
        gTitles = set;
        Run(100000, 2);
    }
    return 0;
}
