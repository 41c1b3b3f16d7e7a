// How long a filter pass over a list of images takes: once driven on the calling thread (the
// pass's own work), once through the running filter thread, which hands the images over in blocks:
// one synchronised call fetches a block of images with their values, one more hands back the
// block's results, both served by the main thread's queue. Each run
// starts with a first pass that tests every image and then re-checks an item that was unchecked,
// which moves results without asking for values. Figures: best of the passes, in milliseconds,
// and microseconds per image, and the ratio of the threaded pass to the direct one.
//
//   bench_cJOVDLFilter [images] [passes]

#include "cJOVDLDataListItem.h"
#include "cJOVDLFilter.h"
#include "cJOVDLFilterInfo.h"
#include "cJOVDLFilterItemUserImageTitel.h"
#include "cJOVDLOptionen.h"
#include "claThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Answers the filter like the main window does, over a plain vector of list items.
struct Host
{
    std::vector<std::unique_ptr<TJOVDLDataListItemDB>> Items;
    int Ends = 0;

    Host(TJOVDLFilter &AFilter, int ACount)
    {
        for (int i = 0; i < ACount; ++i) {
            auto item = std::make_unique<TJOVDLDataListItemDB>(&AFilter);
            item->SetID(i + 1);
            item->SetTitel(QStringLiteral("%1 %2").arg(i % 3 ? "Urlaub" : "Haus").arg(i));
            Items.push_back(std::move(item));
        }
        AFilter.OnFilterEnd = [this](TObject *) { ++Ends; };
        AFilter.OnFilterCheckStart = [this](TObject *) {
            for (auto &item : Items)
                item->SetNeedFilterUpdate(true);
        };
        AFilter.OnFilterGetItem = [this](TObject *, int &ARaw, QString &AIdent,
                                         TJOVDLFilterInfo *AInfo) {
            for (std::size_t i = std::size_t(std::max(ARaw, 0)); i < Items.size(); ++i) {
                if (!Items[i]->NeedFilterUpdate())
                    continue;
                Items[i]->SetNeedFilterUpdate(false);
                ARaw = int(i);
                AIdent = Items[i]->Identifier();
                AInfo->CopyFrom(Items[i]->FilterInfo());
                return;
            }
            ARaw = -1;
        };
        AFilter.OnFilterGetValue = [this](TObject *, int ARaw, TJOVFilterValueTyp ATyp,
                                          QVariant &AValue) {
            AValue = FilterValueOf(*Items[std::size_t(ARaw)], ATyp, 0);
        };
        AFilter.OnFilterUpdateItem = [this](TObject *, int ARaw, const QString &AIdent,
                                            TJOVDLFilterInfo *AInfo) {
            if (Items[std::size_t(ARaw)]->Identifier() == AIdent)
                Items[std::size_t(ARaw)]->FilterInfo()->CopyFrom(AInfo);
        };
    }
};

struct Figures
{
    double FirstMs = std::numeric_limits<double>::max();
    double RecheckMs = std::numeric_limits<double>::max();
};

// One first pass and one re-check pass; ARun runs the pass that CheckFilter asked for.
void Measure(bool AThreaded, int AImages, Figures &AFigures)
{
    TJOVDLOptionen optionen;
    TJOVDLFilter filter(&optionen, AThreaded);
    Host host(filter, AImages);
    auto titel = std::make_unique<TJOVDLFilterItemUserImageTitel>();
    titel->SetTitel(QStringLiteral("urlaub*"));
    titel->SetChecked(true); // before Add: no check yet
    auto second = std::make_unique<TJOVDLFilterItemUserImageTitel>();
    second->SetTitel(QStringLiteral("*9"));
    TJOVDLFilterItemUserImageTitel *secondItem = second.get();
    filter.Add(std::move(titel));
    filter.Add(std::move(second));

    auto run = [&](const std::function<void()> &AStart) {
        QElapsedTimer timer;
        timer.start();
        const int ends = host.Ends;
        AStart();
        if (AThreaded) {
            while (host.Ends == ends)
                CheckSynchronize(10);
        } else {
            filter.FilterThread()->RunCycle();
        }
        return double(timer.nsecsElapsed()) / 1e6;
    };
    const double first = run([&] { secondItem->SetChecked(true); });
    run([&] { secondItem->SetChecked(false); });
    const double recheck = run([&] { secondItem->SetChecked(true); });
    AFigures.FirstMs = std::min(AFigures.FirstMs, first);
    AFigures.RecheckMs = std::min(AFigures.RecheckMs, recheck);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int images = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int passes = argc > 2 ? std::max(1, atoi(argv[2])) : 9;
    std::printf("filter pass over %d images, two title items, best of %d (direct and through the "
                "thread alternating)\n",
                images, passes);
    // Direct and threaded runs alternate, so that both meet the same load; besides the best of
    // each, the median of the per-run ratios.
    Figures direct;
    Figures threaded;
    std::vector<double> firstRatios;
    std::vector<double> recheckRatios;
    for (int i = 0; i < passes; ++i) {
        Figures d;
        Figures t;
        Measure(false, images, d);
        Measure(true, images, t);
        firstRatios.push_back(t.FirstMs / d.FirstMs);
        recheckRatios.push_back(t.RecheckMs / d.RecheckMs);
        direct.FirstMs = std::min(direct.FirstMs, d.FirstMs);
        direct.RecheckMs = std::min(direct.RecheckMs, d.RecheckMs);
        threaded.FirstMs = std::min(threaded.FirstMs, t.FirstMs);
        threaded.RecheckMs = std::min(threaded.RecheckMs, t.RecheckMs);
    }
    for (bool thread : {false, true}) {
        const Figures &figures = thread ? threaded : direct;
        std::printf("%-22s first pass %8.2f ms (%6.2f us/image), "
                    "re-check %8.2f ms (%6.2f us/image)\n",
                    thread ? "through the thread" : "on the calling thread", figures.FirstMs,
                    figures.FirstMs * 1000 / images, figures.RecheckMs,
                    figures.RecheckMs * 1000 / images);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("through the thread vs direct (aim: at most 2): first pass %.2f x (best) %.2f x "
                "(median), re-check %.2f x (best) %.2f x (median)\n",
                threaded.FirstMs / direct.FirstMs, median(firstRatios),
                threaded.RecheckMs / direct.RecheckMs, median(recheckRatios));
    return 0;
}
