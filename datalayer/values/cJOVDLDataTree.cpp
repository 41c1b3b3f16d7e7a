#include "cJOVDLDataTree.h"

#include "claTrace.h"

namespace {
const char *const kModul = "Varnok.bpl";
// Height of the thumbnails of a list request (the folder query passes it on unused).
constexpr int kListThumbnailHeight = 200;
} // namespace

TJOVDLDataTree::TJOVDLDataTree(TJOVDLQueryOwner *AOwner, bool ACatalogue) : FOwner(AOwner)
{
    // The fixed top nodes keep their order of creation: the root's list is unsorted.
    if (ACatalogue)
        FRootNode = std::make_unique<TJOVDLDataTreeItemDB>(nullptr, false);
    else
        FRootNode = std::make_unique<TJOVDLDataTreeItemFile>(nullptr, false);
    FRootNode->SetTreeDeep(this);
}

TJOVDLDataTree::~TJOVDLDataTree()
{
    FDestroying = true;
    FListeners.clear();
    FAktItem = nullptr;
    FRootNode.reset();
}

void TJOVDLDataTree::ItemFreed(const TJOVDLDataTreeItem *AItem)
{
    if (FAktItem == AItem)
        FAktItem = nullptr;
    if (FDestroying)
        return;
    // By index: a listener may add another one while it runs.
    for (std::size_t i = 0; i < FListeners.size();) {
        TItemFreedListener listener = FListeners[i];
        if (listener(AItem))
            ++i;
        else
            FListeners.erase(FListeners.begin() + std::ptrdiff_t(i));
    }
}

void TJOVDLDataTree::AddItemFreedListener(TItemFreedListener AListener)
{
    if (AListener)
        FListeners.push_back(std::move(AListener));
}

void TJOVDLDataTree::SetAktItem(TJOVDLDataTreeItem *Value)
{
    if (!Value)
        return;
    TTraceScope trace(kModul, "TJOVDLDataTree.SetAktItem", Value->Caption());
    trace.Guard([&] {
        FAktItem = Value;
        if (!FQueryImageListOnActiveChange || !FOwner)
            return;
        // Also without parameters: the query answers that with 1000 after its before-event.
        std::unique_ptr<TJOVDLQueryParams> params =
            Value->BuildQueryImageListParams(kListThumbnailHeight);
        FOwner->DoImageListQuery(params.get());
    });
    trace.SetResult(QStringLiteral("-"));
}
