/*
 * Holds the list of filter items and connects it to the thread that tests images against them. A
 * change of an item leads to CheckFilter, which decides from the number of checked items whether a
 * new pass is due. The running pass then calls back through the handlers wired in the constructor:
 * they give it the item count and copies of the items, and forward its requests for images, values
 * and updates to this object's own events. The owner therefore has to set those events for a pass
 * to have any images to test.
 */
#include "cJOVDLFilter.h"

#include "cJOVDLFilterDataCache.h"
#include "cJOVDLFilterItem.h"
#include "cJOVDLOptionen.h"
#include "claTrace.h"
#include "claZQStringList.h"
#include "uFormat.h"

#include <QDateTime>
#include <QLoggingCategory>

namespace {

const char *const kModul = "Varnok.bpl";

// The warning threshold keeps the debug line in CheckFilter silent unless logging rules enable
// this category.
Q_LOGGING_CATEGORY(lcFilterDebugOutput, "jov.debugoutput", QtWarningMsg)

TJOVDLFilterItem *ItemOf(const TZQStringList &AList, int AIndex)
{
    // The cast is unchecked: it holds because Add is what fills the list, and it takes only filter
    // items. Callers check the index.
    return static_cast<TJOVDLFilterItem *>(AList.Objects(AIndex));
}

} // namespace

// The thread is created suspended and started last, so its options, data cache and handlers are in
// place before its first cycle.
TJOVDLFilter::TJOVDLFilter(const TJOVDLOptionen *AOptionen, bool AStartThread)
    : FOptionen(AOptionen), FList(std::make_unique<TZQStringList>()),
      FThread(std::make_unique<TJOVDLFilterThread>(true))
{
    FThread->SetOptionen(AOptionen);
    ConnectThreadEvents();
    if (AStartThread)
        FThread->Start();
}

TJOVDLFilter::~TJOVDLFilter()
{
    // Ended explicitly before the items are touched, because the thread's requests reach them
    // through Count and Item.
    TraceGuard(kModul, QStringLiteral("TJOVDLFilter.Destroy"), [this] { FThread.reset(); });
    // The items still hold a handler that calls back into the filter.
    for (int i = 0; i < FList->Count(); ++i)
        ItemOf(*FList, i)->OnChange = nullptr;
}

void TJOVDLFilter::ConnectThreadEvents()
{
    // These handlers look up the filter's events at the time of the call, so the owner may set or
    // replace them after the thread has started.
    FThread->OnFilterStart = [this](TObject *ASender) {
        if (OnFilterStart)
            OnFilterStart(ASender);
    };
    FThread->OnFilterEnd = [this](TObject *ASender) {
        if (OnFilterEnd)
            OnFilterEnd(ASender);
    };
    FThread->OnGetFilterCount = [this](TObject *, int &ACount) { ACount = Count(); };
    FThread->OnGetFilterItem = [this](TObject *, int AIndex,
                                      std::unique_ptr<TJOVDLFilterItem> &AItem) {
        // The thread tests against clones, so edits on the main thread don't alter a pass under
        // way. If the list has shrunk since the count was taken, AItem stays empty and FetchItems
        // skips it.
        if (TJOVDLFilterItem *item = Item(AIndex))
            AItem = item->Clone();
    };
    FThread->OnGetItem = [this](TObject *ASender, int &ARawIndex, QString &AIdentifier,
                                TJOVDLFilterInfo *AFilterInfo) {
        if (OnFilterGetItem)
            OnFilterGetItem(ASender, ARawIndex, AIdentifier, AFilterInfo);
        else
            ARawIndex = -1;
    };
    FThread->OnGetValue = [this](TObject *ASender, int ARawIndex, TJOVFilterValueTyp ATyp,
                                 QVariant &AValue) {
        // Without a handler AValue stays invalid, and the thread passes it to the item's test as
        // it is.
        if (OnFilterGetValue)
            OnFilterGetValue(ASender, ARawIndex, ATyp, AValue);
    };
    FThread->OnUpdateItem = [this](TObject *ASender, int ARawIndex, const QString &AIdentifier,
                                   TJOVDLFilterInfo *AFilterInfo) {
        if (OnFilterUpdateItem)
            OnFilterUpdateItem(ASender, ARawIndex, AIdentifier, AFilterInfo);
    };
}

void TJOVDLFilter::SetDataCacheReader(std::unique_ptr<TJOVDLFilterDataCacheReader> AReader)
{
    FThread->SetDataCacheReader(std::move(AReader));
}

bool TJOVDLFilter::ConnectDB()
{
    bool result = false;
    TTraceScope trace(kModul, "TJOVDLFilter.ConnectDB", QStringLiteral("-"));
    trace.Guard([&] {
        // Leaves only the lambda, so the trace below still records the result, False.
        if (!FOptionen)
            return;
        // The thread answers 0 for success and another code otherwise, such as 3 when it has no
        // data cache.
        result = FThread->ConnectDB(FOptionen->FormatODBC()) == 0;
    });
    trace.SetResult(result ? QStringLiteral("True") : QStringLiteral("False"));
    return result;
}

void TJOVDLFilter::DisConnectDB()
{
    TTraceScope trace(kModul, "TJOVDLFilter.DisConnectDB", QStringLiteral("-"));
    trace.Guard([&] { FThread->DisConnectDB(); });
}

int TJOVDLFilter::Add(std::unique_ptr<TJOVDLFilterItem> AItem)
{
    if (!AItem)
        return 0;
    AItem->OnChange = [this](TObject *) { CheckFilter(false); };
    // Read before the release: in a single call the argument order is unspecified, and AItem could
    // already be empty when its ident is asked for.
    const QString ident = AItem->Ident();
    FList->AddObject(ident, AItem.release());
    return 0;
}

int TJOVDLFilter::Count() const
{
    return FList->Count();
}

TJOVDLFilterItem *TJOVDLFilter::Item(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FList->Count())
        return nullptr;
    return ItemOf(*FList, AIndex);
}

int TJOVDLFilter::CountAktiv() const
{
    int count = 0;
    for (int i = 0; i < FList->Count(); ++i)
        if (ItemOf(*FList, i)->Checked())
            ++count;
    return count;
}

int TJOVDLFilter::CountAktiv(TJOVFilterTyp ATyp) const
{
    int count = 0;
    for (int i = 0; i < FList->Count(); ++i) {
        const TJOVDLFilterItem *item = ItemOf(*FList, i);
        if (item->Checked() && item->Typ() == ATyp)
            ++count;
    }
    return count;
}

int TJOVDLFilter::Find(const QString &AIdent) const
{
    // Compares the list's own texts, not the items' idents, which is why UpdateIdent changes both.
    // With equal idents the first entry wins.
    for (int i = 0; i < FList->Count(); ++i)
        if (FList->Strings(i).compare(AIdent, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TJOVDLFilter::Delete(const TJOVDLFilterItem *AItem)
{
    if (!AItem)
        return;
    // Looked up by ident and not by pointer, so another object with the same ident removes the
    // listed one. No check is started from here; the caller does that.
    const int index = Find(AItem->Ident());
    if (index >= 0)
        FList->DeleteObject(index);
}

void TJOVDLFilter::UpdateIdent(int AIndex, const QString &ANewIdent)
{
    if (AIndex < 0 || AIndex >= FList->Count())
        return;
    FList->Put(AIndex, ANewIdent);
    // The thread files its results under the item's ident, so images have no result under the new
    // one and are tested again.
    ItemOf(*FList, AIndex)->SetIdent(ANewIdent);
}

void TJOVDLFilter::CheckFilter(bool ANewList)
{
    TTraceScope trace(kModul, "TJOVDLFilter.CheckFilter",
                      ANewList ? QStringLiteral("True") : QStringLiteral("False"));
    trace.Guard([&] {
        qCDebug(lcFilterDebugOutput).noquote()
            << DateTimeToStr(QDateTime::currentDateTime()) + QStringLiteral(": CheckFilter");
        // Example: with 2 checked before and 0 now, one more pass runs to clear their results and
        // 0 is stored; the next call with 0 returns early.
        const int aktiv = CountAktiv();
        // A pass under way then is the one that moves the last results to the inactive lists:
        // cutting it short would leave images counted for items that are no longer checked.
        if (aktiv <= 0 && FLastCountAktiv <= 0)
            return;
        // Must precede CalcFilter, which clears the abort mark again. In the reverse order the
        // mark would stay set and the new pass would end after its first block.
        FThread->Abort();
        // Stored before the event fires, so a handler that calls CheckFilter again is compared
        // with the current count.
        FLastCountAktiv = aktiv;
        if (OnFilterCheckStart)
            OnFilterCheckStart(this);
        FThread->CalcFilter(ANewList);
    });
}
