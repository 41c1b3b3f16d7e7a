/*
 * Builds, copies, compares and searches the nodes of the navigation trees, and turns a node into
 * the request for its image list. Ownership runs down from each node to its child list, while the
 * parent and tree pointers are back references that AttachTo and SetTreeDeep keep in step. When a
 * node becomes active, the tree calls the virtual BuildQueryImageListParams and hands the result,
 * even none, to the owning query. A node's destructor reports to its tree, which then drops it as
 * active node and tells its listeners.
 */
#include "cJOVDLDataTreeItem.h"

#include "cJOVDLDataTree.h"
#include "claTrace.h"

#include <QLocale>

#include <array>

namespace {

const char *const kModul = "Varnok.bpl";

// Names of the node kinds in the order of TJOVDLDataTreeItemTyp, without the "tI" prefix.
const std::array<const char *, 21> kItemTypNames = {
    "FileNone",      "FileDir",     "FileRootOwn",      "FileRootWorkspace", "FileRootNet",
    "FileFloppy",    "FileFixed",   "FileNetwork",      "FileCDROM",         "FileRAM",
    "DBDatumRoot",   "DBDatumJahr", "DBDatumMonat",     "DBDatumTag",        "DBAlbumRoot",
    "DBAlbumItem",   "DBNoAlbum",   "DBKeywordKatRoot", "DBKeywordKatItem",  "DBKeywordItem",
    "DBNoKeywordKat"};

// Runs the request's own check; a failed check gives none.
std::unique_ptr<TJOVDLQueryParams> Checked(std::unique_ptr<TJOVDLQueryParams> params)
{
    // Any non-zero code counts as failure: the request is destroyed on return and the code is not
    // passed on.
    if (params->CheckQueryParams() != 0)
        return nullptr;
    return params;
}

} // namespace

// ---- TJOVDLDataTreeItem ----------------------------------------------------------------------

TJOVDLDataTreeItem::TJOVDLDataTreeItem(TJOVDLDataTreeItem *AParent, bool ASortList)
    : FParent(AParent), FTree(AParent ? AParent->FTree : nullptr),
      FChilds(std::make_unique<TJOVDLDataTreeList>(ASortList, this))
{}

// The derived part is already gone when this body runs, so a listener may compare the pointer or
// read base members, but must not cast it to the file or catalogue class. FChilds is destroyed
// after the body, so a parent reports before its children.
TJOVDLDataTreeItem::~TJOVDLDataTreeItem()
{
    // The active node must not outlive its item; the children report themselves as they go.
    if (FTree)
        FTree->ItemFreed(this);
}

// Sets the back references only and does not touch the parent's child list. AParent must not be
// null.
void TJOVDLDataTreeItem::AttachTo(TJOVDLDataTreeItem *AParent)
{
    FParent = AParent;
    SetTreeDeep(AParent->FTree);
}

// Nodes built free-standing took a null tree from their parent in the constructor, so the whole
// subtree has to be updated; otherwise deeper nodes would not report when freed.
void TJOVDLDataTreeItem::SetTreeDeep(TJOVDLDataTree *ATree)
{
    FTree = ATree;
    for (int i = 0; i < FChilds->Count(); ++i)
        FChilds->Get(i)->SetTreeDeep(ATree);
}

// The target keeps its own parent, tree and children. The function is not virtual: a call through
// base pointers copies kind and caption only, whatever class the nodes have.
void TJOVDLDataTreeItem::CopyItem(TJOVDLDataTreeItem *AItem) const
{
    if (!AItem)
        return;
    AItem->FItemTyp = FItemTyp;
    AItem->FCaption = FCaption;
}

bool TJOVDLDataTreeItem::IsEqual(const TJOVDLDataTreeItem *AItem) const
{
    return AItem && AItem->FItemTyp == FItemTyp && AItem->FCaption == FCaption;
}

std::unique_ptr<TJOVDLQueryParams> TJOVDLDataTreeItem::BuildQueryImageListParams(int) const
{
    return nullptr;
}

TJOVDLDataTreeItem *TJOVDLDataTreeItem::FindChild(TJOVDLDataTreeItemTyp AItemTyp,
                                                  const QString &AItemCaption) const
{
    // For example, tIDBAlbumRoot returns the first album root whatever caption is passed, while
    // tIDBAlbumItem with "Sommer" also finds a child named "SOMMER".
    const bool kindDecides =
        AItemTyp == tIDBDatumRoot || AItemTyp == tIDBAlbumRoot || AItemTyp == tIDBKeywordKatRoot;
    const QLocale locale;
    const QString caption = kindDecides ? QString() : locale.toUpper(AItemCaption);
    for (int i = 0; i < FChilds->Count(); ++i) {
        TJOVDLDataTreeItem *child = FChilds->Get(i);
        if (child->FItemTyp != AItemTyp)
            continue;
        if (kindDecides || locale.toUpper(child->FCaption) == caption)
            return child;
    }
    return nullptr;
}

// Looks among the direct children first, then lets each child search its own subtree, last to
// first. The node it is called on is not a candidate itself.
bool TJOVDLDataTreeItem::DeleteItem(const TJOVDLDataTreeItem *AItem)
{
    bool result = false;
    TTraceScope trace(kModul, "TJOVDLDataTreeItem.DeleteItem", FCaption);
    trace.Guard([&] {
        // The returns in here leave only the lambda, so the trace result below is still set.
        if (!AItem)
            return;
        const int index = FChilds->IndexOf(AItem);
        if (index >= 0) {
            FChilds->Delete(index);
            // AItem points to a freed node from here on and must not be used again.
            result = true;
            return;
        }
        // Any node kind: the folder tree's nodes are searched as well as the catalogue's.
        for (int i = FChilds->Count() - 1; i >= 0 && !result; --i)
            result = FChilds->Get(i)->DeleteItem(AItem);
    });
    trace.SetResult(result ? QStringLiteral("True") : QStringLiteral("False"));
    return result;
}

QString TJOVDLDataTreeItem::ItemTypToString() const
{
    return ItemTypToString(FItemTyp);
}

QString TJOVDLDataTreeItem::ItemTypToString(TJOVDLDataTreeItemTyp AItemTyp)
{
    // A negative value becomes a huge index in the cast, so one range test covers both ends: 15
    // gives "DBAlbumItem", 21 and above an empty string.
    const size_t index = size_t(AItemTyp);
    return index < kItemTypNames.size() ? QString::fromLatin1(kItemTypNames[index]) : QString();
}

// ---- TJOVDLDataTreeItemFile ------------------------------------------------------------------

TJOVDLDataTreeItemFile::TJOVDLDataTreeItemFile(TJOVDLDataTreeItem *AParent, bool ASortList)
    : TJOVDLDataTreeItem(AParent, ASortList)
{}

void TJOVDLDataTreeItemFile::CopyItem(TJOVDLDataTreeItemFile *AItem) const
{
    if (!AItem)
        return;
    TJOVDLDataTreeItem::CopyItem(AItem);
    AItem->FItemPath = FItemPath;
    AItem->FItemNetScope = FItemNetScope;
    AItem->FItemNetType = FItemNetType;
    AItem->FItemNetDisplayType = FItemNetDisplayType;
    AItem->FItemNetUsage = FItemNetUsage;
    AItem->FItemNetLocalName = FItemNetLocalName;
    AItem->FItemNetRemoteName = FItemNetRemoteName;
    AItem->FItemNetComment = FItemNetComment;
    AItem->FItemNetProvider = FItemNetProvider;
}

bool TJOVDLDataTreeItemFile::IsEqual(const TJOVDLDataTreeItemFile *AItem) const
{
    // The base comparison comes first because it also rejects a null AItem, which the member
    // accesses after it rely on.
    return TJOVDLDataTreeItem::IsEqual(AItem) && AItem->FItemPath == FItemPath &&
           AItem->FItemNetScope == FItemNetScope && AItem->FItemNetType == FItemNetType &&
           AItem->FItemNetDisplayType == FItemNetDisplayType &&
           AItem->FItemNetUsage == FItemNetUsage && AItem->FItemNetLocalName == FItemNetLocalName &&
           AItem->FItemNetRemoteName == FItemNetRemoteName &&
           AItem->FItemNetComment == FItemNetComment && AItem->FItemNetProvider == FItemNetProvider;
}

std::unique_ptr<TJOVDLQueryParams>
TJOVDLDataTreeItemFile::BuildQueryImageListParams(int ASize) const
{
    std::unique_ptr<TJOVDLQueryParams> result;
    TTraceScope trace(kModul, "TJOVDLDataTreeItemFile.BuildQueryImageListParams",
                      QString::number(ASize));
    trace.Guard([&] {
        // A node without a folder (the workstation, the network) asks for no list. A folder
        // that has gone is still asked for: marked, its row must not leave the list showing
        // the folder before it, and the query shows it as gone with the reason.
        if (FItemPath.isEmpty())
            return;
        // Not run through Checked, unlike the catalogue request.
        auto params = std::make_unique<TJOVDLQueryParamsImageListFile>();
        params->SetPreviewSize(ASize);
        params->SetPath(FItemPath);
        result = std::move(params);
    });
    trace.SetResult(result ? QStringLiteral("OK") : QStringLiteral("nil"));
    return result;
}

// ---- TJOVDLDataTreeItemDB --------------------------------------------------------------------

TJOVDLDataTreeItemDB::TJOVDLDataTreeItemDB(TJOVDLDataTreeItem *AParent, bool ASortList)
    : TJOVDLDataTreeItem(AParent, ASortList)
{}

void TJOVDLDataTreeItemDB::CopyItem(TJOVDLDataTreeItemDB *AItem) const
{
    if (!AItem)
        return;
    TJOVDLDataTreeItem::CopyItem(AItem);
    AItem->FItemID = FItemID;
}

bool TJOVDLDataTreeItemDB::IsEqual(const TJOVDLDataTreeItemDB *AItem) const
{
    return TJOVDLDataTreeItem::IsEqual(AItem) && AItem->FItemID == FItemID;
}

std::unique_ptr<TJOVDLQueryParams> TJOVDLDataTreeItemDB::BuildQueryImageListParams(int ASize) const
{
    std::unique_ptr<TJOVDLQueryParams> result;
    TTraceScope trace(kModul, "TJOVDLDataTreeItemDB.BuildQueryImageListParams",
                      QString::number(ASize));
    trace.Guard([&] {
        auto params = std::make_unique<TJOVDLQueryParamsImageListDB>();
        params->SetPreviewSize(ASize);
        params->SetTyp(ItemTyp());
        // A node that was never given a row id passes -1; Checked then decides whether a request
        // comes out.
        params->SetID(FItemID);
        result = Checked(std::move(params));
    });
    trace.SetResult(result ? QStringLiteral("OK") : QStringLiteral("nil"));
    return result;
}

// With children A (1) and B (7), where A holds another node 7, the result is B. If neither child
// matches, the last child's whole subtree is searched before the one before it, so a deeper hit
// there wins over a shallower one further up the list. As kinds are ignored, rows of different
// kinds with equal ids are told apart only by the node the search starts from.
TJOVDLDataTreeItem *TJOVDLDataTreeItemDB::DBFindItem(std::int32_t AID) const
{
    TJOVDLDataTreeList *childs = Childs();
    for (int i = childs->Count() - 1; i >= 0; --i) {
        // The list hands out base pointers; a child of another class is skipped together with its
        // subtree.
        auto *child = dynamic_cast<TJOVDLDataTreeItemDB *>(childs->Get(i));
        if (child && child->FItemID == AID)
            return child;
    }
    for (int i = childs->Count() - 1; i >= 0; --i) {
        auto *child = dynamic_cast<TJOVDLDataTreeItemDB *>(childs->Get(i));
        if (!child)
            continue;
        if (TJOVDLDataTreeItem *hit = child->DBFindItem(AID))
            return hit;
    }
    return nullptr;
}
