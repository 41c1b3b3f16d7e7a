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
    FAktItem = nullptr;
    FRootNode.reset();
}

void TJOVDLDataTree::ItemFreed(const TJOVDLDataTreeItem *AItem)
{
    if (FAktItem == AItem)
        FAktItem = nullptr;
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
