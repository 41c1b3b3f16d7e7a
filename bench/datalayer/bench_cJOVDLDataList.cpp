// How the image list behaves at 10,000 items: the list thread hands items over one by one, the
// views switch the sort order, and a filter pass changes every item's filter count (each change
// re-files the item). Figures are the best of the passes, in milliseconds (per-operation figures in
// microseconds).
//
//   bench_cJOVDLDataList [items] [passes]

#include "cJOVDLDataCache.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "claStringList.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Titles as a catalogue has them: many repeats, mixed case, umlauts, digits.
QString Titel(int i)
{
    static const char *const words[] = {"Strand", "berg",    "Äpfel", "Hafen",
                                        "zoo",    "Ölmühle", "IMG_",  "Urlaub"};
    return QString::fromUtf8(words[i % 8]) + QString::number(i % 997);
}

std::vector<std::unique_ptr<TJOVDLDataListItemDB>> MakeItems(int count)
{
    std::vector<std::unique_ptr<TJOVDLDataListItemDB>> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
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

double TimeMs(const std::function<void()> &body)
{
    QElapsedTimer timer;
    timer.start();
    body();
    return double(timer.nsecsElapsed()) / 1e6;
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
           }));
    list.SetActiveItemIndex(count / 2);

    f.Keep("switch through all six orders", TimeMs([&] {
               for (int o = soNameAsc; o <= soFilterDesc; ++o)
                   list.SetSortOrder(TJOVDLDataListSortOrder(o));
               list.SetSortOrder(soDateAsc);
           }));

    f.Keep("walk all positions (Get)", TimeMs([&] {
               qintptr sum = 0;
               for (int i = 0; i < list.Count(); ++i)
                   sum += qintptr(list.Get(i));
               if (sum == 42)
                   std::puts("");
           }));

    f.Keep("one title change", TimeMs([&] { raw[size_t(count / 3)]->SetTitel("Neuer Titel"); }));

    // A filter pass: every item's count of fitting filter items changes once.
    f.Keep("re-sort: filter count of every item", TimeMs([&] {
               for (auto *item : raw)
                   item->FilterInfo()->AddAktiv(QStringLiteral("F1"));
           }));
    f.Keep("re-sort: title of every item", TimeMs([&] {
               int i = 0;
               for (auto *item : raw)
                   item->SetTitel(Titel(i++ + 3));
           }));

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
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int passes = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    Figures f;
    for (int p = 0; p < passes; ++p)
        OnePass(count, f);
    std::printf("image list, %d items, best of %d passes\n", count, passes);
    const char *order[] = {"make items",
                           "add items",
                           "switch through all six orders",
                           "walk all positions (Get)",
                           "one title change",
                           "re-sort: filter count of every item",
                           "re-sort: title of every item",
                           "reference: full sort of the title keys",
                           "cache range update (60 visible)",
                           "delete the active item",
                           "clear"};
    for (const char *name : order)
        std::printf("  %-42s %9.3f ms\n", name, f.best[name]);
    std::printf("  %-42s %9.2f us\n", "add, per item", f.best["add items"] * 1000.0 / count);
    std::printf("  %-42s %9.2f us\n", "filter re-key, per item",
                f.best["re-sort: filter count of every item"] * 1000.0 / count);
    return 0;
}
