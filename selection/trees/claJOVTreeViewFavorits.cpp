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
            SelectFileItem(APath);
        else
            SelectDBItem(APath);
        WhenLoaded([this] {
            ScrollToAktivItem();
            Rebuild();
        });
    });
}

void TJOVTreeView::SelectFileItem(const QString &APath)
{
    if (!FQuery || !FQuery->DataTree() || APath.isEmpty())
        return;
    TJOVDLDataTree *tree = FQuery->DataTree();
    TJOVDLDataTreeItem *node = tree->RootNode();
    while (node) {
        TJOVDLDataTreeItem *candidate = nullptr;
        bool found = false;
        for (int i = 0; i < node->Childs()->Count(); ++i) {
            auto *child = dynamic_cast<TJOVDLDataTreeItemFile *>(node->Childs()->Get(i));
            if (!child)
                continue;
            if (!child->ItemPath().isEmpty() && JOVPathOnTheWay(child->ItemPath(), APath) &&
                JOVPathOnTheWay(APath, child->ItemPath())) {
                tree->SetAktItem(child);
                SetAktivItem(child);
                found = true;
                continue;
            }
            // Whole path components, so that "/home/a/" does not lead to "/home/ab/".
            const bool onTheWay = JOVPathOnTheWay(child->ItemPath(), APath);
            if (onTheWay || child->ItemTyp() == tIFileRootWorkspace) {
                if (child->ItemTyp() != tIFileRootWorkspace && child->Childs()->Count() == 0) {
                    TJOVDLQueryParamsTreeFile params;
                    params.SetNode(child);
                    params.SetInit(false);
                    FQuery->DoImageTreeQuery(&params);
                }
                ExpandTreeItem(child);
                candidate = child;
            }
        }
        if (found || !candidate)
            break;
        node = candidate;
    }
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
