/*
 * Keeps a per-thread stack of cancellations and, for a cancellation, the list of waits to abort. A
 * scope makes its cancellation current, a link's Join lists itself there, and Cancel walks that
 * list.
 */
#include "claCancel.h"

#include <algorithm>

namespace {
thread_local TCancellation *tCurrent = nullptr;
} // namespace

TCancellation::~TCancellation()
{
    ForgetAll();
}

TCancellation *TCancellation::Current()
{
    return tCurrent;
}

void TCancellation::Cancel()
{
    FCancelled.store(true);
    // Held through the aborts: a listed link being destroyed waits in Forget, so its FAbort stays
    // alive while it runs.
    std::lock_guard<std::mutex> lock(FLock);
    for (TCancelLink *link : FLinks)
        link->FAbort();
}

void TCancellation::Note(TCancelLink *ALink)
{
    std::lock_guard<std::mutex> lock(FLock);
    ALink->FCancellation.store(this);
    FLinks.push_back(ALink);
}

void TCancellation::Forget(TCancelLink *ALink)
{
    std::lock_guard<std::mutex> lock(FLock);
    std::erase(FLinks, ALink);
    ALink->FCancellation.store(nullptr);
}

void TCancellation::ForgetAll()
{
    std::lock_guard<std::mutex> lock(FLock);
    // A link may outlive the cancellation; with a null pointer its later Leave does nothing.
    for (TCancelLink *link : FLinks)
        link->FCancellation.store(nullptr);
    FLinks.clear();
}

TCancelScope::TCancelScope(TCancellation &ACancel) : FCancel(ACancel), FOuter(tCurrent)
{
    tCurrent = &FCancel;
}

TCancelScope::~TCancelScope()
{
    tCurrent = FOuter;
    FCancel.ForgetAll();
}

bool TCancelLink::Join()
{
    TCancellation *current = TCancellation::Current();
    if (!current)
        return false;
    // A link already listed here is not listed twice, so one Cancel aborts it once.
    if (FCancellation.load() != current) {
        Leave(); // joined another cancellation before
        current->Note(this);
    }
    return current->Cancelled();
}

void TCancelLink::Leave()
{
    // Only the scope's end on this same thread clears it meanwhile, and Forget of a link no longer
    // listed changes nothing.
    if (TCancellation *cancellation = FCancellation.load())
        cancellation->Forget(this);
}
