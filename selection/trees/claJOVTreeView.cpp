#include "claJOVTreeView.h"

#include "cJOVDLDataTree.h"
#include "cJOVDLQuery.h"
#include "cJOVDLQueryFile.h"
#include "claDialogs.h"
#include "claImage32.h"
#include "claImageList.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataFavoritList.h"
#include "claJOVScrollbar.h"
#include "claJOVTreeViewToolbar.h"
#include "claMenus.h"
#include "claStringList.h"
#include "claTrace.h"
#include "uColor32.h"
#include "uControlTypes.h"
#include "uFiles.h"

#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace {

const char *const kModul = "Mureth.bpl";
constexpr TColor32 kStippleGrey = 0xFF7F7F7Fu;

constexpr int kTextExpandBranch = 185;
constexpr int kTextCollapseBranch = 186;

QStringList Components(const QString &APath)
{
    return APath.toUpper().split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

bool JOVPathOnTheWay(const QString &AFolder, const QString &APath)
{
    if (AFolder.isEmpty() || APath.isEmpty())
        return false;
    const QStringList folder = Components(AFolder);
    const QStringList path = Components(APath);
    if (folder.size() > path.size())
        return false;
    for (qsizetype i = 0; i < folder.size(); ++i)
        if (folder[i] != path[i])
            return false;
    return true;
}

TJOVTreeView::TJOVTreeView(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    SetColor(14344679);
    SetTabStop(true);
    SetShowHint(false);
    FToolbar = new TJOVTreeViewToolbar(this);
    FToolbar->OnSaveFavorit = [this](TObject *Sender) { DoOnSaveFavorit(Sender); };
    FScrollbar = new TJOVScrollbar(this);
    FScrollbar->SetKind(sbVertical);
    FScrollbar->SetTabStop(false);
    FScrollbar->SetParams(0, 0, 1);
    FScrollbar->SetVisible(false);
    FScrollbar->OnChange = [this](TObject *Sender) { DoOnScrollbarChange(Sender); };
    FImage = new TImage32(this);
    FImage->OnBeforePaint = [this](TObject *) { BuildStalePicture(); };
    FImage->SetShowHint(false);
    FImage->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int, int, TCustomLayer *) {
        if (!Focused())
            SetFocus();
    };
    FImage->OnMouseUp = [this](TObject *, TMouseButton Button, TShiftState, int X, int Y,
                               TCustomLayer *) { ImageMouseUp(Button, X, Y); };
    FImage->OnMouseMove = [this](TObject *, TShiftState, int X, int Y, TCustomLayer *) {
        FImage->SetShowHint(false);
        FImage->SetHint(QString());
        int index = -1;
        int area = -1;
        GetSelectedItemArea(X, Y, index, area);
        // A caption cut to its row shows whole as the hint.
        if (area == 1 && FList[std::size_t(index)]->Cut) {
            FImage->SetDataHint(FList[std::size_t(index)]->Item->Caption());
            FImage->SetShowHint(true);
        } else if (FLanguage && (area == 2 || area == 3)) {
            FImage->SetHint(FLanguage->Text(area == 2 ? kTextCollapseBranch : kTextExpandBranch));
            FImage->SetShowHint(true);
        }
    };
    FImage->OnDblClick = [this](TObject *) {
        const TPoint p = FImage->ScreenToClient(TMouse::CursorPos());
        ImageDblClick(p.X, p.Y);
    };
    // Owned by the view, the menu closes when the view leaves the screen: its window closes, or
    // its sheet gives way to another (a later start hands over a folder while the catalogue tree's
    // menu is open).
    FPopupMenu = new TPopupMenu(this);
}

TJOVTreeView::~TJOVTreeView() = default;

TJOVTreeViewItem *TJOVTreeView::GetItem(int AIndex) const
{
    return Valid(AIndex) ? FList[std::size_t(AIndex)].get() : nullptr;
}

void TJOVTreeView::SetTree(TJOVDLDataTree *Value)
{
    FTree = Value;
    if (FTree && FListenedTree != FTree) {
        FListenedTree = FTree;
        QPointer<TJOVTreeView> self(this);
        TJOVDLDataTree *tree = FTree;
        // Dropped once this view is gone or shows another tree.
        FTree->AddItemFreedListener([self, tree](const TJOVDLDataTreeItem *AItem) {
            if (!self || self->FListenedTree != tree)
                return false;
            self->DoOnItemFreed(AItem);
            return true;
        });
        // The folder query tells of levels that came after the tree went on without them.
        if (auto *files = dynamic_cast<TJOVDLQueryFile *>(LevelSource()))
            files->AddLateLevelListener([self, tree](TJOVDLDataTreeItem *ANode) {
                if (!self || self->FListenedTree != tree)
                    return false;
                self->DoOnLateLevel(ANode);
                return true;
            });
    }
    Init();
}

void TJOVTreeView::SetRootNode(TJOVDLDataTreeItem *Value)
{
    FRootNode = Value;
    Init();
}

void TJOVTreeView::SetQuery(TJOVDLQuery *Value)
{
    FQuery = Value;
    FToolbar->SetQuery(Value);
}

void TJOVTreeView::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    FToolbar->SetLanguage(Value);
}

void TJOVTreeView::SetOptionen(TJOVOptionen *Value)
{
    FOptionen = Value;
    FToolbar->SetOptionen(Value);
}

void TJOVTreeView::SetImagelist(TImageList *Value)
{
    FImagelist = Value;
    Rebuild();
}

void TJOVTreeView::SetToolbarImageList(TImageList *Value)
{
    FToolbar->SetToolbarImages(Value);
}

void TJOVTreeView::SetUseToolbar(bool Value)
{
    FUseToolbar = Value;
    FToolbar->SetVisible(Value);
    Resize();
}

void TJOVTreeView::Init()
{
    TTraceScope trace(kModul, "TJOVTreeView.Init");
    trace.Guard([&] {
        if (!FTree)
            return;
        // Steps waiting for levels were meant for the rows that go now.
        FSteps.clear();
        FAktivItem = -1;
        FList.clear();
        TJOVDLDataTreeItem *start = FRootNode ? FRootNode : FTree->RootNode();
        for (int i = 0; i < start->Childs()->Count(); ++i) {
            TJOVDLDataTreeItem *child = start->Childs()->Get(i);
            if (CountsAsChild(child))
                FList.push_back(std::make_unique<TJOVTreeViewItem>(child, 0));
        }
        Rebuild();
        // Levels on their way show their boxes once they are there.
        WatchLoading();
    });
}

bool TJOVTreeView::CountsAsChild(const TJOVDLDataTreeItem *AItem) const
{
    return FOptShowKeywords || AItem->ItemTyp() != tIDBKeywordItem;
}

int TJOVTreeView::VisibleChildCount(const TJOVDLDataTreeItem *AItem) const
{
    int count = 0;
    for (int i = 0; i < AItem->Childs()->Count(); ++i)
        if (CountsAsChild(AItem->Childs()->Get(i)))
            ++count;
    return count;
}

void TJOVTreeView::ExpandItem(int AIndex)
{
    if (!Valid(AIndex))
        return;
    TJOVTreeViewItem *row = FList[std::size_t(AIndex)].get();
    TJOVDLDataTreeItem *node = row->Item;
    if (node->Childs()->Count() < 1)
        return;
    row->Open = true;
    const int level = row->Level;
    for (int i = node->Childs()->Count() - 1; i >= 0; --i) {
        TJOVDLDataTreeItem *child = node->Childs()->Get(i);
        if (OnExtendTree)
            OnExtendTree(this, child);
        if (CountsAsChild(child)) {
            FList.insert(FList.begin() + AIndex + 1,
                         std::make_unique<TJOVTreeViewItem>(child, level + 1));
            // The highlight stays on its node when rows come in above it.
            if (FAktivItem > AIndex)
                ++FAktivItem;
        }
    }
    UpdateScrollbar();
}

void TJOVTreeView::CollapeItem(int AIndex)
{
    if (!Valid(AIndex))
        return;
    TJOVTreeViewItem *row = FList[std::size_t(AIndex)].get();
    if (row->Open) {
        row->Open = false;
        const auto first = FList.begin() + AIndex + 1;
        auto last = first;
        while (last != FList.end() && (*last)->Level > row->Level)
            ++last;
        const int removed = int(last - first);
        // The highlight stays on its node when rows above it go; when its own row goes, the
        // closed row takes it, so that it never points past the list or at a stranger.
        if (FAktivItem > AIndex + removed)
            FAktivItem -= removed;
        else if (FAktivItem > AIndex)
            FAktivItem = AIndex;
        FList.erase(first, last);
        UpdateScrollbar();
        return;
    }
    if (AIndex == 0)
        return;
    int parent = 0;
    for (int i = AIndex - 1; i >= 0; --i)
        if (FList[std::size_t(i)]->Level == row->Level - 1) {
            parent = i;
            break;
        }
    FAktivItem = parent;
    TreeChanceAktivItem(parent);
}

void TJOVTreeView::Expand(int AIndex)
{
    TTraceScope trace(kModul, "TJOVTreeView.Expand", QString::number(AIndex));
    trace.Guard([&] {
        if (!Valid(AIndex) || FList[std::size_t(AIndex)]->Open)
            return;
        TJOVDLDataTreeItem *node = FList[std::size_t(AIndex)]->Item;
        // A node without children may have had its level lost on the way (a server that did not
        // answer): it is asked for once more.
        if (node->Childs()->Count() == 0 && OnExtendTree)
            OnExtendTree(this, node);
        // Its level may still be on its way: the row opens once it has arrived.
        if (node->Childs()->Count() == 0 && LevelsPending()) {
            WhenLoaded([this, node] {
                for (int i = 0; i < Count(); ++i)
                    if (FList[std::size_t(i)]->Item == node) {
                        if (!FList[std::size_t(i)]->Open)
                            ExpandItem(i);
                        break;
                    }
                WantOpenWhenItAnswers(node);
                Rebuild();
            });
            WatchLoading();
            return;
        }
        ExpandItem(AIndex);
        WantOpenWhenItAnswers(node);
        Rebuild();
        WatchLoading();
    });
}

TJOVDLQuery *TJOVTreeView::LevelSource() const
{
    // The query that owns the tree loads its levels; dialogs show a query's tree without
    // setting it as their view's query.
    if (FTree)
        if (auto *owner = dynamic_cast<TJOVDLQuery *>(FTree->Owner()))
            return owner;
    return FQuery;
}

bool TJOVTreeView::LevelsPending() const
{
    TJOVDLQuery *source = LevelSource();
    return source && source->ImageTreeQueryPending();
}

bool TJOVTreeView::Loading() const
{
    return !FSteps.empty() || LevelsPending();
}

void TJOVTreeView::WhenLoaded(std::function<void()> AStep)
{
    if (!AStep)
        return;
    FSteps.push_back(std::move(AStep));
    RunSteps();
}

void TJOVTreeView::RunSteps()
{
    // A step that queues another one leaves it to the loop that runs.
    if (FRunningSteps)
        return;
    FRunningSteps = true;
    while (!FSteps.empty() && !(LevelsPending())) {
        std::function<void()> step = std::move(FSteps.front());
        FSteps.pop_front();
        TraceGuard(kModul, "TJOVTreeView.WhenLoaded", step);
    }
    FRunningSteps = false;
    WatchLoading();
}

void TJOVTreeView::WatchLoading()
{
    const bool loading = Loading();
    SetCursor(loading ? crAppStart : crDefault);
    TJOVDLQuery *source = LevelSource();
    if (!loading || FWatching || !source)
        return;
    FWatching = true;
    QPointer<TJOVTreeView> self(this);
    source->AfterImageTreeQuery([self] {
        if (!self)
            return;
        self->FWatching = false;
        // The rows whose levels arrived show their boxes now.
        self->Rebuild();
        self->RunSteps();
    });
}

void TJOVTreeView::WantOpenWhenItAnswers(TJOVDLDataTreeItem *ANode)
{
    const auto *files = dynamic_cast<const TJOVDLQueryFile *>(LevelSource());
    if (ANode->Childs()->Count() == 0 && files && files->ImageTreeLevelNotAnswering(ANode) &&
        std::find(FWantOpen.begin(), FWantOpen.end(), ANode) == FWantOpen.end())
        FWantOpen.push_back(ANode);
}

void TJOVTreeView::DoOnLateLevel(TJOVDLDataTreeItem *ANode)
{
    TraceGuard(kModul, "TJOVTreeView.DoOnLateLevel", [&] {
        const bool wanted = std::erase(FWantOpen, ANode) > 0;
        for (int i = 0; i < Count(); ++i) {
            TJOVTreeViewItem *row = FList[std::size_t(i)].get();
            if (row->Item != ANode)
                continue;
            // A row that was opened while its folder did not answer shows its sub-folders now.
            const bool childRows = i + 1 < Count() && FList[std::size_t(i) + 1]->Level > row->Level;
            if ((wanted || row->Open) && !childRows) {
                row->Open = false;
                ExpandItem(i);
            }
            break;
        }
        UpdateScrollbar();
        Rebuild();
        ResumeParkedWalk();
    });
}

void TJOVTreeView::DoOnItemFreed(const TJOVDLDataTreeItem *AItem)
{
    if (FMenuNode == AItem)
        FMenuNode = nullptr;
    std::erase(FWantOpen, AItem);
    if (FParkedMark == AItem)
        FParkedWalk.reset();
    for (int i = Count() - 1; i >= 0; --i) {
        if (i >= Count() || FList[std::size_t(i)]->Item != AItem)
            continue;
        int end = i + 1;
        while (end < Count() && FList[std::size_t(end)]->Level > FList[std::size_t(i)]->Level)
            ++end;
        const int removed = end - i;
        if (FAktivItem >= end)
            FAktivItem -= removed;
        else if (FAktivItem >= i)
            FAktivItem = -1;
        FList.erase(FList.begin() + i, FList.begin() + end);
    }
    if (FFreedPending)
        return;
    FFreedPending = true;
    // Once the freeing (and the filing of a new level) is over.
    QTimer::singleShot(0, this, [this] { AfterItemsFreed(); });
}

void TJOVTreeView::AfterItemsFreed()
{
    FFreedPending = false;
    TraceGuard(kModul, "TJOVTreeView.AfterItemsFreed", [&] {
        for (int i = Count() - 1; i >= 0; --i) {
            TJOVTreeViewItem *row = FList[std::size_t(i)].get();
            const bool childRows = i + 1 < Count() && FList[std::size_t(i + 1)]->Level > row->Level;
            if (!row->Open || childRows)
                continue;
            row->Open = false;
            if (VisibleChildCount(row->Item) > 0)
                ExpandItem(i);
        }
        UpdateScrollbar();
        Rebuild();
        WatchLoading();
    });
}

void TJOVTreeView::Collape(int AIndex)
{
    TTraceScope trace(kModul, "TJOVTreeView.Collape", QString::number(AIndex));
    trace.Guard([&] {
        if (!Valid(AIndex))
            return;
        CollapeItem(AIndex);
        Rebuild();
    });
}

void TJOVTreeView::ExpandTreeItem(TJOVDLDataTreeItem *AItem)
{
    for (int i = 0; i < Count(); ++i)
        if (FList[std::size_t(i)]->Item == AItem && !FList[std::size_t(i)]->Open)
            ExpandItem(i);
    // The levels of the rows that came in are on their way: their boxes show once they are there.
    WatchLoading();
}

void TJOVTreeView::Prev()
{
    if (FAktivItem >= 1) {
        --FAktivItem;
        TreeChanceAktivItem(FAktivItem);
        Rebuild();
    }
}

void TJOVTreeView::Next()
{
    if (FAktivItem != -1 && FAktivItem + 1 < Count()) {
        ++FAktivItem;
        TreeChanceAktivItem(FAktivItem);
        Rebuild();
    }
}

void TJOVTreeView::SetAktivItem(TJOVDLDataTreeItem *AItem)
{
    for (int i = 0; i < Count(); ++i)
        if (FList[std::size_t(i)]->Item == AItem)
            FAktivItem = i;
    if (FUseToolbar)
        FToolbar->EnableDisableFavoritButton(AItem);
    ScrollToAktivItem();
    Rebuild();
}

namespace {

// A free-standing copy of a node (kind, caption and path or row id); none for none.
std::unique_ptr<TJOVDLDataTreeItem> CopyNode(const TJOVDLDataTreeItem *ANode)
{
    if (const auto *file = dynamic_cast<const TJOVDLDataTreeItemFile *>(ANode)) {
        auto copy = std::make_unique<TJOVDLDataTreeItemFile>(nullptr, false);
        file->CopyItem(copy.get());
        return copy;
    }
    if (const auto *db = dynamic_cast<const TJOVDLDataTreeItemDB *>(ANode)) {
        auto copy = std::make_unique<TJOVDLDataTreeItemDB>(nullptr, false);
        db->CopyItem(copy.get());
        return copy;
    }
    return nullptr;
}

bool SameNode(const TJOVDLDataTreeItem *a, const TJOVDLDataTreeItem *b)
{
    const auto *fa = dynamic_cast<const TJOVDLDataTreeItemFile *>(a);
    const auto *fb = dynamic_cast<const TJOVDLDataTreeItemFile *>(b);
    if (fa && fb)
        return fa->IsEqual(fb);
    const auto *da = dynamic_cast<const TJOVDLDataTreeItemDB *>(a);
    const auto *db = dynamic_cast<const TJOVDLDataTreeItemDB *>(b);
    if (da && db)
        return da->IsEqual(db);
    return false;
}

} // namespace

void TJOVTreeView::SearchAktivItem(TJOVDLDataTreeItem *AItem)
{
    std::shared_ptr<TJOVDLDataTreeItem> copy = CopyNode(AItem);
    if (!copy)
        return;
    // After the rows that are still to open (a reload opens them again level by level).
    WhenLoaded([this, copy] {
        for (int i = 0; i < Count(); ++i)
            if (SameNode(FList[std::size_t(i)]->Item, copy.get()))
                FAktivItem = i;
        ScrollToAktivItem();
        Rebuild();
    });
}

void TJOVTreeView::RefreshAktivItem()
{
    if (Valid(FAktivItem))
        TreeChanceAktivItem(FAktivItem);
}

void TJOVTreeView::RefreshTreeItem(TJOVDLDataTreeItem *AParent, TJOVDLDataTreeItem *ANew)
{
    int parent = -1;
    for (int i = 0; i < Count(); ++i)
        if (FList[std::size_t(i)]->Item == AParent && FList[std::size_t(i)]->Open)
            parent = i;
    if (parent < 0 || !ANew)
        return;
    const int level = FList[std::size_t(parent)]->Level;
    int pos = parent + 1;
    bool behindChild = false;
    for (int i = parent + 1; i < Count() && FList[std::size_t(i)]->Level > level; ++i) {
        const TJOVTreeViewItem *row = FList[std::size_t(i)].get();
        if (row->Level == level + 1) {
            behindChild = QString::localeAwareCompare(row->Item->Caption(), ANew->Caption()) < 0;
            if (!behindChild)
                break;
        }
        if (behindChild)
            pos = i + 1;
    }
    FList.insert(FList.begin() + pos, std::make_unique<TJOVTreeViewItem>(ANew, level + 1));
    if (FAktivItem >= pos)
        ++FAktivItem;
}

void TJOVTreeView::RemoveTreeItem(TJOVDLDataTreeItem *AItem)
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (i >= Count() || FList[std::size_t(i)]->Item != AItem)
            continue;
        CollapeItem(i);
        FList.erase(FList.begin() + i);
        if (i <= FAktivItem)
            --FAktivItem;
    }
}

void TJOVTreeView::GetOpenList(std::vector<std::unique_ptr<TJOVDLDataTreeItem>> &AList) const
{
    for (const auto &row : FList) {
        if (!row->Open)
            continue;
        if (std::unique_ptr<TJOVDLDataTreeItem> copy = CopyNode(row->Item))
            AList.push_back(std::move(copy));
    }
}

void TJOVTreeView::SetOpenList(const std::vector<std::unique_ptr<TJOVDLDataTreeItem>> &AList)
{
    // One step per node: a node's row exists once the level of its parent has arrived.
    for (const auto &node : AList) {
        std::shared_ptr<TJOVDLDataTreeItem> copy = CopyNode(node.get());
        if (!copy)
            continue;
        WhenLoaded([this, copy] {
            const int present = Count();
            // Rows inserted by an expansion lie behind the expanded row; walk backwards so that
            // the indexes of the rows still to be examined stay valid.
            for (int i = present - 1; i >= 0; --i) {
                TJOVTreeViewItem *row = FList[std::size_t(i)].get();
                if (!row->Open && SameNode(row->Item, copy.get()))
                    ExpandItem(i);
            }
        });
    }
    WhenLoaded([this] { Rebuild(); });
}

void TJOVTreeView::ReadLevelAgain(TJOVDLDataTreeItem *ANode)
{
    if (!ANode || !FQuery)
        return;
    // The rows open and marked below the node's row, as copies: their nodes go with the reading.
    // Only rows below it are looked at, so that a row of the same folder elsewhere in the tree
    // (under "own files" and under its volume) keeps to itself.
    auto rowOf = [this](const TJOVDLDataTreeItem *ANodeOfRow) {
        for (int i = 0; i < Count(); ++i)
            if (FList[std::size_t(i)]->Item == ANodeOfRow)
                return i;
        return -1;
    };
    auto below = [this](int ARow, int AIndex) {
        return ARow >= 0 && AIndex > ARow && AIndex < Count() &&
               FList[std::size_t(AIndex)]->Level > FList[std::size_t(ARow)]->Level;
    };
    std::vector<std::shared_ptr<TJOVDLDataTreeItem>> open;
    std::shared_ptr<TJOVDLDataTreeItem> marked;
    bool treeActive = false;
    const int at = rowOf(ANode);
    for (int i = at + 1; below(at, i); ++i) {
        const TJOVTreeViewItem *row = FList[std::size_t(i)].get();
        if (row->Open)
            open.push_back(CopyNode(row->Item));
        if (i == FAktivItem) {
            marked = CopyNode(row->Item);
            treeActive = FTree && FTree->AktItem() == row->Item;
        }
    }
    TJOVDLQueryParamsTreeFile params;
    params.SetNode(ANode);
    params.SetInit(false);
    FQuery->DoImageTreeQuery(&params);
    // The node itself stays (only its children are read anew).
    WhenLoaded([this, ANode, rowOf, below] {
        const int at = rowOf(ANode);
        if (at < 0)
            return;
        TJOVTreeViewItem *row = FList[std::size_t(at)].get();
        // The row, still open, shows the new children.
        if (row->Open && !below(at, at + 1)) {
            row->Open = false;
            ExpandItem(at);
        }
    });
    // Then the rows open before open again, a parent before its children: each once the levels
    // its parent's opening asked for have arrived.
    for (const auto &copy : open)
        WhenLoaded([this, ANode, rowOf, below, copy] {
            const int at = rowOf(ANode);
            for (int i = at + 1; at >= 0 && below(at, i); ++i)
                if (!FList[std::size_t(i)]->Open &&
                    SameNode(FList[std::size_t(i)]->Item, copy.get())) {
                    ExpandItem(i);
                    break;
                }
        });
    WhenLoaded([this, ANode, rowOf, below, marked, treeActive] {
        const int at = rowOf(ANode);
        if (at < 0)
            return;
        if (marked && !Valid(FAktivItem))
            for (int i = at + 1; below(at, i); ++i) {
                TJOVDLDataTreeItem *node = FList[std::size_t(i)]->Item;
                if (!SameNode(node, marked.get()))
                    continue;
                FAktivItem = i;
                // The list shown is still that folder's: it is not asked for again.
                if (treeActive && FTree && !FTree->AktItem()) {
                    const bool query = FTree->QueryImageListOnActiveChange();
                    FTree->SetQueryImageListOnActiveChange(false);
                    FTree->SetAktItem(node);
                    FTree->SetQueryImageListOnActiveChange(query);
                }
                break;
            }
        UpdateScrollbar();
        Rebuild();
    });
}

void TJOVTreeView::ClearAktivItem()
{
    FAktivItem = -1;
    if (FTree)
        FTree->ClearAktItem();
    if (FUseToolbar)
        FToolbar->EnableDisableFavoritButton(nullptr);
    Rebuild();
}

void TJOVTreeView::GetCopyFromAktivItem(TJOVDLDataTreeItem *AItem) const
{
    if (!AItem || !Valid(FAktivItem))
        return;
    const TJOVDLDataTreeItem *node = FList[std::size_t(FAktivItem)]->Item;
    if (auto *target = dynamic_cast<TJOVDLDataTreeItemFile *>(AItem)) {
        if (const auto *file = dynamic_cast<const TJOVDLDataTreeItemFile *>(node))
            file->CopyItem(target);
    } else if (auto *target = dynamic_cast<TJOVDLDataTreeItemDB *>(AItem)) {
        if (const auto *db = dynamic_cast<const TJOVDLDataTreeItemDB *>(node))
            db->CopyItem(target);
    }
}

void TJOVTreeView::SelectItemIntern(int AIndex)
{
    if (!Valid(AIndex) || AIndex == FAktivItem)
        return;
    bool proceed = true;
    if (OnBeforeChange)
        OnBeforeChange(this, proceed);
    if (!proceed)
        return;
    FAktivItem = AIndex;
    TreeChanceAktivItem(AIndex);
    Rebuild();
}

void TJOVTreeView::TreeChanceAktivItem(int AIndex)
{
    if (!Valid(AIndex))
        return;
    if (FChangeAktivTreeItem && FTree)
        FTree->SetAktItem(FList[std::size_t(AIndex)]->Item);
    if (FUseToolbar)
        FToolbar->EnableDisableFavoritButton(FTree ? FTree->AktItem()
                                                   : FList[std::size_t(AIndex)]->Item);
    if (OnChange)
        OnChange(this);
}

void TJOVTreeView::KeyDown(int &Key, TShiftState Shift)
{
    TraceGuard(kModul, "TJOVTreeView.KeyDown", [&] {
        switch (Key) {
        case VK_LEFT:
            Collape(FAktivItem);
            break;
        case VK_UP:
            Prev();
            break;
        case VK_RIGHT:
            Expand(FAktivItem);
            break;
        case VK_DOWN:
            Next();
            break;
        default:
            break;
        }
    });
    TJOVShapePanel::KeyDown(Key, Shift);
}

void TJOVTreeView::GetSelectedItemArea(int X, int Y, int &AIndex, int &AArea) const
{
    AIndex = -1;
    AArea = -1;
    const int offset = Y + FPosition - 2;
    // A release dragged above the control gives a negative offset: no row lies there.
    if (offset < 0)
        return;
    const int index = offset / kItemHeight;
    if (index >= Count())
        return;
    AIndex = index;
    const int level = FList[std::size_t(index)]->Level;
    const int top = index * kItemHeight - FPosition;
    const int middle = top + 2 + kItemHeight / 2;
    if (level * 16 + 38 < X && X < FBitmap.Width() - 4)
        AArea = 1;
    else if (level * 16 + 4 < X && X < level * 16 + 14 && middle - 5 < Y && Y < middle + 5)
        AArea = FList[std::size_t(index)]->Open ? 2 : 3;
}

void TJOVTreeView::ImageMouseUp(TMouseButton Button, int X, int Y)
{
    TraceGuard(kModul, "TJOVTreeView.ImageMouseUp", [&] {
        int index = -1;
        int area = -1;
        GetSelectedItemArea(X, Y, index, area);
        if (index == -1)
            return;
        if (Button == mbLeft) {
            if (area == 1 && index == FAktivItem) {
                if (OnAktivItemClick)
                    OnAktivItemClick(this);
            } else if (area == 1) {
                SelectItemIntern(index);
            } else if (area == 2) {
                SelectItemIntern(index);
                Collape(index);
            } else if (area == 3) {
                SelectItemIntern(index);
                Expand(index);
            }
        } else if (Button == mbRight) {
            const TPoint p = FImage->ClientToScreen(TPoint{X, Y});
            ShowPopUpMenu(p.X, p.Y, index);
        }
    });
}

void TJOVTreeView::ImageDblClick(int X, int Y)
{
    TraceGuard(kModul, "TJOVTreeView.ImageDblClick", [&] {
        int index = -1;
        int area = -1;
        GetSelectedItemArea(X, Y, index, area);
        if (index == -1)
            return;
        FAktivItem = index;
        if (FList[std::size_t(index)]->Open)
            Collape(index);
        else
            Expand(index);
    });
}

bool TJOVTreeView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    if (FScrollbar->Visible()) {
        int pos = FPosition;
        if (WheelDelta > 0)
            pos = std::max(0, pos - 2 * kItemHeight);
        else
            pos = std::min(FScrollbar->Max() - FScrollbar->PageSize(), pos + 2 * kItemHeight);
        FScrollbar->SetPosition(std::max(0, pos));
    }
    TJOVShapePanel::DoMouseWheel(Shift, WheelDelta, MousePos);
    return true;
}

void TJOVTreeView::DoEnter()
{
    TJOVShapePanel::DoEnter();
    Rebuild();
}

void TJOVTreeView::DoExit()
{
    TJOVShapePanel::DoExit();
    Rebuild();
}

void TJOVTreeView::DoOnScrollbarChange(TObject *)
{
    if (FScrollbar->Max() - FScrollbar->PageSize() + 1 >= FScrollbar->Position()) {
        FPosition = FScrollbar->Position();
        Rebuild();
    }
}

void TJOVTreeView::ScrollToAktivItem()
{
    if (!Valid(FAktivItem) || !FScrollbar->Visible())
        return;
    // Row i covers the image lines i * h + 2 - FPosition up to the next row's top.
    const int top = FAktivItem * kItemHeight + 2;
    const int bottom = top + kItemHeight;
    int pos = FPosition;
    // Whole rows below it, where its sub-folders and the next folders stand, show too: a row
    // marked at the lower edge, with rows after it, comes to the middle as well.
    const bool rowsAfter = FAktivItem + 1 < Count();
    const int below = rowsAfter ? kRowsShownBelow * kItemHeight : 0;
    if (top < pos || bottom + below > pos + FImage->Height())
        pos = top - (FImage->Height() - kItemHeight) / 2;
    pos = std::clamp(pos, 0, std::max(0, FScrollbar->Max() - FScrollbar->PageSize() + 1));
    if (pos == FPosition)
        return;
    FScrollbar->SetPosition(pos);
    FPosition = pos;
}

void TJOVTreeView::UpdateScrollbar()
{
    const int needed = Count() * kItemHeight + 2;
    if (needed <= FImage->Height()) {
        if (FScrollbar->Visible()) {
            FScrollbar->SetPosition(0);
            FPosition = 0;
            FScrollbar->SetVisible(false);
            Resize();
        }
    } else {
        FScrollbar->SetMax(Count() * kItemHeight + 5);
        FScrollbar->SetPageSize(FImage->Height());
        if (!FScrollbar->Visible()) {
            FScrollbar->SetVisible(true);
            Resize();
        }
    }
    FScrollbar->SetSmallChange(kItemHeight);
    FScrollbar->SetLargeChange(kItemHeight);
    if (FScrollbar->Visible())
        FScrollbar->Repaint();
}

void TJOVTreeView::Resize()
{
    TJOVShapePanel::Resize();
    if (!FImage)
        return;
    int top = 4;
    if (FUseToolbar) {
        FToolbar->SetBounds(0, 0, Width(), FToolbar->Height());
        top = FToolbar->Height() + 4;
    }
    const int height = std::max(0, Height() - top);
    FScrollbar->SetBounds(Width() - FScrollbar->Width() - 1, top, FScrollbar->Width(), height);
    const int width = FScrollbar->Visible() ? FScrollbar->Left() - 1 : Width();
    FImage->SetBounds(0, top, std::max(0, width), height);
    FBitmap.SetSize(FImage->Width(), FImage->Height());
    FImage->Bitmap().SetSize(FImage->Width(), FImage->Height());
    // A tree whose window is not on the screen draws its picture when it first paints, not at
    // every size the window passes through while it is made.
    if (isVisible())
        Rebuild();
    else
        FPictureStale = true;
    // Showing or hiding the scrollbar lays the control out once more; the second pass finds the
    // bar as it needs to be and stops there.
    UpdateScrollbar();
}

void TJOVTreeView::Repaint()
{
    Rebuild();
}

void TJOVTreeView::Rebuild()
{
    FPictureStale = false;
    BuildBitmap();
    PaintBitmap();
    CloseMenuOfAnotherRow();
}

void TJOVTreeView::CloseMenuOfAnotherRow()
{
    // The entries act on the marked row, and only on the row the menu was opened on: once the
    // mark has left that row (a later start marked its folder, the row went), an entry would do
    // nothing. The menu goes then, as it goes with its tree. Closed, not freed: this may run from
    // a command the menu itself started.
    QMenu *menu = FPopupMenu->Menu();
    if (menu && menu->isVisible() && !MenuRowMarked(FMenuNode))
        menu->close();
}

void TJOVTreeView::BuildStalePicture()
{
    if (!FPictureStale)
        return;
    FPictureStale = false;
    BuildBitmap();
    FImage->Bitmap().Assign(FBitmap);
}

int TJOVTreeView::IconIndex(const TJOVDLDataTreeItem *AItem) const
{
    const bool hasChildren = AItem->Childs()->Count() > 0;
    switch (AItem->ItemTyp()) {
    case tIFileRootOwn:
        return 2;
    case tIFileRootWorkspace:
        return 3;
    case tIFileRootNet:
        return 4;
    case tIFileFloppy:
        return 5;
    case tIFileFixed:
        return 6;
    case tIFileNetwork:
        return 7;
    case tIFileCDROM:
        return 8;
    case tIFileRAM:
        return 9;
    case tIDBDatumRoot:
        return 10;
    case tIDBAlbumRoot:
        return 11;
    case tIDBNoAlbum:
        return 12;
    case tIDBKeywordKatRoot:
        return 13;
    case tIDBKeywordItem:
        return 14;
    case tIDBNoKeywordKat:
        return 15;
    case tIFileDir:
    case tIDBDatumJahr:
    case tIDBDatumMonat:
    case tIDBDatumTag:
    case tIDBAlbumItem:
    case tIDBKeywordKatItem:
        return hasChildren ? 1 : 0;
    default:
        return -1;
    }
}

void TJOVTreeView::BuildBitmap()
{
    if (FBitmap.Width() <= 0 || FBitmap.Height() <= 0)
        return;
    const int h = kItemHeight;
    const int width = FBitmap.Width();
    FBitmap.Clear(Color32(TColor(15528952)));
    FBitmap.FrameRectS(0, 0, width, FBitmap.Height(), Color32(TColor(10132122)));
    FBitmap.SetStipple({kStippleGrey, clTransparent32});
    FBitmap.SetStippleStep(1);
    auto middleOf = [&](int i) { return i * h - FPosition + 2 + h / 2; };
    for (int i = 0; i < Count(); ++i) {
        TJOVTreeViewItem *row = FList[std::size_t(i)].get();
        const int L = row->Level;
        const int T = i * h - FPosition;
        const int M = middleOf(i);
        row->Cut = false;
        if (T > FBitmap.Height() || T + h + 2 < 0)
            continue;
        // connector up to the previous sibling (or the parent's row)
        int sibling = -1;
        for (int j = i - 1; j >= 0; --j) {
            const int lj = FList[std::size_t(j)]->Level;
            if (lj < L)
                break;
            if (lj == L) {
                sibling = j;
                break;
            }
        }
        int upTo = T + 2;
        if (sibling >= 0)
            upTo = middleOf(sibling) +
                   (VisibleChildCount(FList[std::size_t(sibling)]->Item) > 0 ? 5 : 0);
        FBitmap.ResetStippleCounter();
        FBitmap.VertLineTSP(L * 16 + 9, upTo, M);
        FBitmap.ResetStippleCounter();
        FBitmap.HorzLineTSP(L * 16 + 9, M, L * 16 + 17);
        if (VisibleChildCount(row->Item) > 0) {
            FBitmap.FillRectS(L * 16 + 4, M - 5, L * 16 + 14, M + 5, Color32(TColor(15528952)));
            FBitmap.FrameRectS(L * 16 + 4, M - 5, L * 16 + 15, M + 6, kStippleGrey);
            FBitmap.HorzLineS(L * 16 + 6, M, L * 16 + 12, clBlack32);
            if (!row->Open)
                FBitmap.VertLineS(L * 16 + 9, M - 3, M + 3, clBlack32);
        }
        const int icon = IconIndex(row->Item);
        if (FImagelist && icon >= 0 && icon < FImagelist->Count())
            FImagelist->Draw(FBitmap, L * 16 + 18, T + 3, icon);
        else
            FBitmap.FillRectS(L * 16 + 18, T + 3, L * 16 + 34, T + h + 1, clBlack32);
        TFont32 font = FBitmap.Font();
        font.Bold = i == FAktivItem;
        font.Color = clBlack;
        FBitmap.SetFont(font);
        if (i == FAktivItem)
            FBitmap.FillRectS(L * 16 + 37, T + 2, width - 3, T + h + 2, Color32(TColor(11451850)));
        // A caption wider than its row ends in an ellipsis at the row's right end.
        const QString caption = row->Item->Caption();
        const int textLeft = L * 16 + 40;
        const int textTop = T + 2 + (h - FBitmap.TextHeight(caption)) / 2;
        const int room = width - L * 16 - 43;
        row->Cut = FBitmap.TextWidth(caption) > room;
        TRect place = Rect(textLeft, textTop, textLeft + std::max(0, room),
                           textTop + FBitmap.TextHeight(caption));
        FBitmap.Textout(place, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX, caption);
    }
    if (Focused()) {
        FBitmap.ResetStippleCounter();
        FBitmap.LineTSP(0, 0, width - 1, 0);
        FBitmap.LineTSP(width - 1, 0, width - 1, FBitmap.Height() - 1);
        FBitmap.LineTSP(width - 1, FBitmap.Height() - 1, 0, FBitmap.Height() - 1);
        FBitmap.LineTSP(0, FBitmap.Height() - 1, 0, 0);
    }
}

void TJOVTreeView::PaintBitmap()
{
    if (!FImage)
        return;
    FImage->BeginUpdate();
    FImage->Bitmap().Assign(FBitmap);
    FImage->Changed();
    FImage->EndUpdate();
}

void TJOVTreeView::ShowPopUpMenu(int X, int Y, int AIndex)
{
    if (!Valid(AIndex))
        return;
    TJOVDLDataTreeItem *node = FList[std::size_t(AIndex)]->Item;
    const TJOVDLDataTreeItemTyp kind = node->ItemTyp();
    const bool album = kind == tIDBAlbumRoot || kind == tIDBAlbumItem || kind == tIDBNoAlbum;
    const bool category =
        kind == tIDBKeywordKatRoot || kind == tIDBKeywordKatItem || kind == tIDBNoKeywordKat;
    TMenuItem *items = FPopupMenu->Items();
    FPopupMenu->ClosePopup();
    items->Clear();
    FMenuNode = nullptr;
    // The commands act on the marked row. An entry chosen after the mark has moved on (a second
    // start marked its folder, the row's node went) would act on another row than the one the
    // menu was opened on, and one chosen while the tree is not shown on a row the user cannot
    // see: the menu closes then (CloseMenuOfAnotherRow), and an entry reached anyway does
    // nothing.
    auto add = [&](TAction *action) {
        if (!action)
            return;
        TMenuItem *item = items->Add();
        item->SetAction(action);
        item->OnClick = [this, node, action](TObject *) {
            if (MenuRowMarked(node))
                action->Execute();
        };
    };
    if (AcRefresh) {
        add(AcRefresh);
        if (FOptEnableDB && (AcImportDir || AcFotoalbumAdd || AcFotoalbumEdit || AcFotoalbumDelete))
            items->AddSeparator();
    }
    if (FOptEnableDB) {
        add(AcImportDir);
        if (album) {
            add(AcFotoalbumAdd);
            add(AcFotoalbumEdit);
            add(AcFotoalbumDelete);
        }
        if (category) {
            add(AcKeywordCategoryAdd);
            add(AcKeywordCategoryEdit);
            add(AcKeywordCategoryDelete);
        }
    }
    if (items->Count() == 0)
        return;
    // As in a file manager, the row right-clicked is marked first: the user sees which row the
    // entries act on (its photos show), and what they offer follows that row. A change the owner
    // refuses opens no menu. The row marked already is looked at again as a left click on it
    // would: what went from under it since is told before its menu, as for any other row.
    if (AIndex == FAktivItem) {
        if (OnAktivItemClick)
            OnAktivItemClick(this);
    } else {
        SelectItemIntern(AIndex);
    }
    if (FAktivItem != AIndex || !Valid(AIndex) || FList[std::size_t(AIndex)]->Item != node) {
        items->Clear();
        return;
    }
    FMenuNode = node;
    FMenuAt = TPoint{X, Y};
    FPopupMenu->Popup(X, Y);
}

bool TJOVTreeView::MenuRowMarked(const TJOVDLDataTreeItem *ANode) const
{
    const TJOVTreeViewItem *marked = GetItem(FAktivItem);
    return ANode && FMenuNode == ANode && marked && marked->Item == ANode && Showing();
}

bool TJOVTreeView::PopUpMenuOpen() const
{
    return FPopupMenu->Menu() != nullptr;
}

void TJOVTreeView::ReopenPopUpMenu()
{
    // From the window's own queue: the closing of the menu before and of what took its place
    // ends first (a menu opened while they end would go with them).
    QTimer::singleShot(0, this, [this] {
        if (MenuRowMarked(FMenuNode) && FPopupMenu->Items()->Count() > 0 && !PopUpMenuOpen())
            FPopupMenu->Popup(FMenuAt.X, FMenuAt.Y);
    });
}

void TJOVTreeView::EnableDisableToolbarButtons()
{
    FToolbar->EnableDisableButtons();
}
