// The tree view's favourites: saving the active node as one, and finding a favourite's node again
// (a folder by its path, a catalogue node by its chain of kinds and ids), level by level as the
// levels arrive.

#include "claJOVTreeView.h"

#include "cJOVDLDataTree.h"
#include "cJOVDLQuery.h"
#include "cJOVDLQueryFile.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataFavoritList.h"
#include "claJOVTreeViewToolbar.h"
#include "claTrace.h"
#include "uFiles.h"

#include <QDir>
#include <QSet>

#include <utility>

namespace {

const char *const kModul = "Mureth.bpl";

constexpr int kErrFavoriteSaved = 46;
constexpr int kErrFavoriteNotSaved = 47;
constexpr int kErrAlreadyFavorite = 48;

} // namespace

QString TJOVTreeView::GenerateDBFavItemString(const TJOVDLDataTreeItem *AItem) const
{
    QString result;
    for (const TJOVDLDataTreeItem *node = AItem; node && node->Parent(); node = node->Parent()) {
        QString part = node->ItemTypToString();
        const auto *db = dynamic_cast<const TJOVDLDataTreeItemDB *>(node);
        if (db && db->ItemID() != -1)
            part += QLatin1Char(':') + QString::number(db->ItemID());
        result = part + QLatin1Char('\\') + result;
    }
    return result;
}

bool TJOVTreeView::IsFavorit(int AIndex) const
{
    if (!Valid(AIndex) || !FOptionen)
        return false;
    const TJOVDLDataTreeItem *node = FList[std::size_t(AIndex)]->Item;
    if (const auto *file = dynamic_cast<const TJOVDLDataTreeItemFile *>(node))
        return FOptionen->Favorits()->FindFileItem(file->ItemPath()) != nullptr;
    return FOptionen->Favorits()->FindDBItem(GenerateDBFavItemString(node)) != nullptr;
}

void TJOVTreeView::DoOnSaveFavorit(TObject *)
{
    TraceGuard(kModul, "TJOVTreeView.DoOnSaveFavorit", [&] {
        if (!FOptionen || !FLanguage)
            return;
        if (Valid(FAktivItem) && IsFavorit(FAktivItem)) {
            TDialogs::MessageDlg(FLanguage->ErrorText(kErrAlreadyFavorite),
                                 TMsgDlgType::mtConfirmation, mbOK);
            return;
        }
        bool saved = false;
        if (Valid(FAktivItem)) {
            const TJOVDLDataTreeItem *node = FList[std::size_t(FAktivItem)]->Item;
            auto favorit = std::make_unique<TJOVOptionenDataFavorit>();
            favorit->SetIdentifier(NewGUIDString());
            favorit->SetCaption(node->Caption());
            if (const auto *file = dynamic_cast<const TJOVDLDataTreeItemFile *>(node)) {
                // The favourites file holds texts: a folder whose name is not one would be stored
                // under another folder's name.
                if (!FilePathIsText(file->ItemPath())) {
                    TDialogs::MessageDlg(FilePathNotTextText(file->ItemPath()),
                                         TMsgDlgType::mtError, mbOK);
                    return;
                }
                favorit->SetTyp(odfFile);
                favorit->SetTreeItem(file->ItemPath());
            } else {
                favorit->SetTyp(odfDB);
                favorit->SetTreeItem(GenerateDBFavItemString(node));
            }
            if (favorit->IsValid())
                saved = FOptionen->Favorits()->Add(std::move(favorit));
        }
        if (saved) {
            TDialogs::MessageDlg(FLanguage->ErrorText(kErrFavoriteSaved),
                                 TMsgDlgType::mtConfirmation, mbOK);
            if (FTree)
                FToolbar->EnableDisableFavoritButton(FTree->AktItem());
        } else {
            TDialogs::MessageDlg(FLanguage->ErrorText(kErrFavoriteNotSaved), TMsgDlgType::mtError,
                                 mbOK);
        }
    });
}

void TJOVTreeView::SelectItem(TJOVOptionenDataFavoritTyp ATyp, const QString &APath)
{
    TTraceScope trace(kModul, "TJOVTreeView.SelectItem", APath);
    trace.Guard([&] {
        if (ATyp == odfFile)
            SelectFolder(APath);
        else
            SelectDBItem(APath);
        WhenLoaded([this] {
            ScrollToAktivItem();
            Rebuild();
        });
    });
}

struct TJOVTreeView::TFolderWalk
{
    QString Path;
    // The levels read in this walk, by folder (a top node without a folder by its kind): each is
    // read at most once more.
    QSet<QString> Read;
    std::function<void(bool)> Done;
    bool Listed = false; // the caller asked for the folder's list already
    // The caller heard that the folder was not found (a walk that goes on once a level that did
    // not answer comes tells that only once, and later only that it was found).
    bool ToldNotFound = false;

    void Finish(bool AFound)
    {
        if (!AFound && std::exchange(ToldNotFound, true))
            return;
        if (Done)
            Done(AFound);
    }
};

namespace {

QString LevelKey(const TJOVDLDataTreeItem *ANode)
{
    const auto *file = dynamic_cast<const TJOVDLDataTreeItemFile *>(ANode);
    return file && !file->ItemPath().isEmpty()
               ? file->ItemPath()
               : QLatin1Char('#') + QString::number(int(ANode->ItemTyp()));
}

} // namespace

void TJOVTreeView::SelectFolder(const QString &APath, std::function<void(bool AFound)> ADone,
                                bool AListed)
{
    auto walk = std::make_shared<TFolderWalk>();
    walk->Path = APath;
    walk->Done = std::move(ADone);
    walk->Listed = AListed;
    if (!FQuery || !FQuery->DataTree() || APath.isEmpty()) {
        walk->Finish(false);
        return;
    }
    // After the levels and steps already on their way.
    WhenLoaded([this, walk] { SelectFolderPass(walk); });
}

void TJOVTreeView::SelectFolderPass(const std::shared_ptr<TFolderWalk> &AWalk)
{
    TJOVDLDataTree *tree = FQuery ? FQuery->DataTree() : nullptr;
    if (!tree) {
        AWalk->Finish(false);
        return;
    }
    const QString wanted = QDir::cleanPath(AWalk->Path);
    TJOVDLDataTreeItem *node = tree->RootNode();
    // Levels asked for on the way come later: the walk starts again once they are there.
    bool asked = false;
    while (node) {
        TJOVDLDataTreeItemFile *folder = nullptr;
        TJOVDLDataTreeItem *candidate = nullptr;
        for (int i = 0; i < node->Childs()->Count(); ++i) {
            auto *child = dynamic_cast<TJOVDLDataTreeItemFile *>(node->Childs()->Get(i));
            if (!child)
                continue;
            const QString &path = child->ItemPath();
            if (!path.isEmpty() && JOVPathOnTheWay(path, AWalk->Path) &&
                JOVPathOnTheWay(AWalk->Path, path)) {
                // Names that differ in case only are two folders here: the one of the exact name
                // is the folder.
                if (!folder || QDir::cleanPath(path) == wanted)
                    folder = child;
                continue;
            }
            // Whole path components, so that "/home/a/" does not lead to "/home/ab/".
            if (JOVPathOnTheWay(path, AWalk->Path) || child->ItemTyp() == tIFileRootWorkspace) {
                if (child->ItemTyp() != tIFileRootWorkspace && child->Childs()->Count() == 0 &&
                    !AWalk->Read.contains(LevelKey(child))) {
                    AWalk->Read.insert(LevelKey(child));
                    asked = true;
                    TJOVDLQueryParamsTreeFile params;
                    params.SetNode(child);
                    params.SetInit(false);
                    FQuery->DoImageTreeQuery(&params);
                }
                ExpandTreeItem(child);
                candidate = child;
            }
        }
        if (folder) {
            // The caller asked for the folder's list before the walk, and the list still names
            // it: the mark does not ask for it again.
            const auto *files = dynamic_cast<const TJOVDLQueryFile *>(FQuery);
            const bool listed =
                AWalk->Listed && files && !files->ListedFolder().isEmpty() &&
                QDir::cleanPath(files->ListedFolder()) == QDir::cleanPath(folder->ItemPath());
            const bool query = tree->QueryImageListOnActiveChange();
            if (listed)
                tree->SetQueryImageListOnActiveChange(false);
            tree->SetAktItem(folder);
            tree->SetQueryImageListOnActiveChange(query);
            SetAktivItem(folder);
            AWalk->Finish(true);
            return;
        }
        if (asked) {
            WhenLoaded([this, AWalk] { SelectFolderPass(AWalk); });
            return;
        }
        if (!candidate) {
            // No folder of this level lies on the way: the level may have been read before the
            // folder was made. It is read once more, and the walk starts again.
            const QString key = LevelKey(node);
            if (node != tree->RootNode() && !AWalk->Read.contains(key)) {
                AWalk->Read.insert(key);
                ReadLevelAgain(node);
                WhenLoaded([this, AWalk] { SelectFolderPass(AWalk); });
                return;
            }
            // A level on the way that does not answer: the walk goes on when a late level comes,
            // while the tree's active node is still the one it leaves.
            const auto *files = dynamic_cast<const TJOVDLQueryFile *>(LevelSource());
            const bool waits = files && files->ImageTreeLevelNotAnswering(node);
            if (waits)
                FParkedWalk = AWalk;
            AWalk->Finish(false);
            if (waits && FParkedWalk == AWalk)
                FParkedMark = tree->AktItem();
            return;
        }
        node = candidate;
    }
    AWalk->Finish(false);
}

void TJOVTreeView::ResumeParkedWalk()
{
    if (!FParkedWalk || !FTree || FTree->AktItem() != FParkedMark)
        return;
    std::shared_ptr<TFolderWalk> walk = std::exchange(FParkedWalk, nullptr);
    // The levels on the way may be read once more each.
    walk->Read.clear();
    WhenLoaded([this, walk] { SelectFolderPass(walk); });
}

void TJOVTreeView::SelectDBItem(const QString &APath)
{
    QStringList parts = APath.split(QLatin1Char('\\'));
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    // Part by part: a part's rows exist once the level the part before opened has arrived.
    for (qsizetype i = 0; i < parts.size(); ++i)
        WhenLoaded([this, part = parts[i], last = i == parts.size() - 1] {
            SelectDBItemPart(part, last);
        });
}

void TJOVTreeView::SelectDBItemPart(const QString &APart, bool ALast)
{
    const qsizetype colon = APart.indexOf(QLatin1Char(':'));
    const QString name = colon < 0 ? APart : APart.left(colon);
    bool hasId = colon >= 0;
    bool ok = true;
    const int id = hasId ? APart.mid(colon + 1).toInt(&ok) : -1;
    if (!ok)
        return; // an id that is not a number names no node
    int kind = -1;
    for (int k = 0; k <= int(tIDBNoKeywordKat); ++k)
        if (TJOVDLDataTreeItem::ItemTypToString(TJOVDLDataTreeItemTyp(k)) == name)
            kind = k;
    if (kind < 0)
        return; // an unknown kind name matches no row
    const int present = Count();
    std::vector<TJOVDLDataTreeItem *> matches;
    for (int i = 0; i < present; ++i) {
        auto *db = dynamic_cast<TJOVDLDataTreeItemDB *>(FList[std::size_t(i)]->Item);
        if (db && int(db->ItemTyp()) == kind && (!hasId || db->ItemID() == id))
            matches.push_back(db);
    }
    for (TJOVDLDataTreeItem *node : matches) {
        for (int i = 0; i < Count(); ++i) {
            if (FList[std::size_t(i)]->Item != node)
                continue;
            Expand(i);
            if (ALast)
                SelectItemIntern(i);
            break;
        }
    }
}
