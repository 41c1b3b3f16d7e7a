// The main window's image file commands (import, copy, cut, paste, delete, marks) and the context
// menus of the image list and the image views.
//
// Every change is a worker task; the commands queue their tasks and return, and the done handlers
// (dlgMainTaskDone.cpp) patch the lists when a task has succeeded. The images a command works on
// are taken from the current list in its storage order. The questions, the notices and the rule
// that a paste never replaces a file are those of TJOVFileCommands.

#include "dlgMain.h"

#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataTree.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryFile.h"
#include "claJOVFilmstreifen.h"
#include "claJOVImage.h"
#include "claJOVLanguage.h"
#include "claJOVThumbMatrix.h"
#include "claMenus.h"
#include "claStringList.h"
#include "claTrace.h"
#include "uFileCommands.h"
#include "uImageCommandItem.h"

namespace {
const QLatin1String kModul("JOVSystem.exe");

// Captions of the context menus' submenus.
constexpr int kSubAktiv = 13;
constexpr int kSubSelectionOne = 14;
constexpr int kSubSelectionMany = 15;
constexpr int kSubSort = 16;
constexpr int kSubNavigation = 17;
constexpr int kSubRating = 18;
// Caption of the mark command: mark the active image / remove its mark.
constexpr int kMarkSet = 54;
constexpr int kMarkRemove = 55;

const QLatin1String kLine("-");

// The entries of the image submenus, alike for the active image ("Aktiv") and the marked ones
// ("Selection"); nullptr stands for a separator.
QStringList ImageEntries(QLatin1String AGroup)
{
    static const char *const kinds[] = {"Import",  "Album", "AlbumDel", nullptr,
                                        "Keyword", nullptr, "Cut",      "Copy",
                                        "Delete",  nullptr, "Edit",     "Export"};
    QStringList names;
    for (const char *kind : kinds)
        names << (kind ? QStringLiteral("AcSubImage") + AGroup + QLatin1String(kind)
                       : QString(kLine));
    return names;
}
} // namespace

void TfrmMain::WireFileCommands()
{
    FPopUpListe = new TPopupMenu(this);
    FPopUpImage = new TPopupMenu(this);

    const std::pair<const char *, void (TfrmMain::*)()> commands[] = {
        {"AcTreeDirImport", &TfrmMain::AcTreeDirImportExecute},
        {"AcSubImageSelectionImport", &TfrmMain::AcSubImageSelectionImportExecute},
        {"AcSubImageAktivImport", &TfrmMain::AcSubImageAktivImportExecute},
        {"AcSubImageSelectionDelete", &TfrmMain::AcSubImageSelectionDeleteExecute},
        {"AcSubImageAktivDelete", &TfrmMain::AcSubImageAktivDeleteExecute},
        {"AcSubImageSelectionCut", &TfrmMain::AcSubImageSelectionCutExecute},
        {"AcSubImageSelectionCopy", &TfrmMain::AcSubImageSelectionCopyExecute},
        {"AcSubImageAktivCut", &TfrmMain::AcSubImageAktivCutExecute},
        {"AcSubImageAktivCopy", &TfrmMain::AcSubImageAktivCopyExecute},
        {"AcListPaste", &TfrmMain::AcPasteExecute},
        {"AcListSelect", &TfrmMain::AcListSelectExecute},
        {"AcListMarkAll", &TfrmMain::AcListMarkAllExecute},
        {"AcListMarkNone", &TfrmMain::AcListMarkNoneExecute},
    };
    for (const auto &[name, handler] : commands)
        if (TAction *action = Command(QLatin1String(name)))
            action->OnExecute = [this, handler = handler](TObject *) { (this->*handler)(); };

    for (TJOVThumbView *view : {static_cast<TJOVThumbView *>(FThumbMatrix),
                                static_cast<TJOVThumbView *>(FFilmstreifen)}) {
        view->OnPopUpMenu = [this](TObject *Sender, int X, int Y) {
            JOVThumbMatrixPopUpMenu(Sender, X, Y);
        };
        view->OnPaintThumbnail = [this](TObject *, TJOVDLDataListItem *AItem,
                                        TJOVThumbMark &AMark) {
            if (IsCutImage(AItem))
                AMark = mCutImage;
        };
    }
    for (TJOVImage *image : {FImgPreview, FImgBigPreview})
        image->OnPopUpMenu = [this](TObject *Sender, int X, int Y) {
            ImgPreviewPopUpMenu(Sender, X, Y);
        };
}

// ---------------------------------------------------------------- import

void TfrmMain::RunImport(TFileItems AWhich)
{
    if (!FCurrent || FCurrent != FQueryFile)
        return;
    TJOVDLDataList *list = FCurrent->DataList();
    if (AWhich == TFileItems::Marked && list->SelectionCount() <= 0)
        return;
    if (AWhich == TFileItems::Active && !list->ActiveItem())
        return;
    TJOVFileCommands commands(FQueryFile, FWorker, FLanguage);
    commands.Import(ImageCommandItemsOf(list, AWhich == TFileItems::Active),
                    AWhich == TFileItems::Marked,
                    [this](TObject *Sender) { TaskDoneAddImage(Sender); });
}

void TfrmMain::AcTreeDirImportExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcTreeDirImportExecute"),
               [&] { RunImport(TFileItems::All); });
}

void TfrmMain::AcSubImageSelectionImportExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageSelectionImportExecute"),
               [&] { RunImport(TFileItems::Marked); });
}

void TfrmMain::AcSubImageAktivImportExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageAktivImportExecute"),
               [&] { RunImport(TFileItems::Active); });
}

// ---------------------------------------------------------------- delete

void TfrmMain::RunDelete(TFileItems AWhich)
{
    if (!FCurrent)
        return;
    TJOVDLDataList *list = FCurrent->DataList();
    if (AWhich == TFileItems::Marked && list->SelectionCount() <= 0)
        return;
    if (AWhich == TFileItems::Active && !list->ActiveItem())
        return;
    const bool catalogue = FCurrent == FQueryDB;
    TNotifyEvent done;
    if (catalogue)
        done = [this](TObject *Sender) { TaskDoneDelDBImage(Sender); };
    else
        done = [this](TObject *Sender) { TaskDoneDelFileImage(Sender); };
    TJOVFileCommands commands(FQueryFile, FWorker, FLanguage);
    commands.Delete(ImageCommandItemsOf(list, AWhich == TFileItems::Active),
                    AWhich == TFileItems::Marked, catalogue, done);
}

void TfrmMain::AcSubImageSelectionDeleteExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageSelectionDeleteExecute"),
               [&] { RunDelete(TFileItems::Marked); });
}

void TfrmMain::AcSubImageAktivDeleteExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageAktivDeleteExecute"),
               [&] { RunDelete(TFileItems::Active); });
}

// ---------------------------------------------------------------- cut, copy and paste

void TfrmMain::RefreshAfterFileCommand()
{
    UpdateImageList(true, false, false);
    const TJOVDLDataList *list = FCurrent ? FCurrent->DataList() : nullptr;
    EnableDisableImageListFkt(list && list->Count() > 0 && list->ActiveItemIndex() >= 0 ? 1 : 0);
}

void TfrmMain::RunCutCopy(TFileItems AWhich, bool ACut)
{
    if (!FCurrent || FCurrent != FQueryFile)
        return;
    TJOVDLDataList *list = FCurrent->DataList();
    if (AWhich == TFileItems::Marked && list->SelectionCount() <= 0)
        return;
    if (AWhich == TFileItems::Active && !list->ActiveItem())
        return;
    TJOVFileCommands commands(FQueryFile, FWorker, FLanguage);
    const TImageCommandItems items = ImageCommandItemsOf(list, AWhich == TFileItems::Active);
    const bool marked = AWhich == TFileItems::Marked;
    if (ACut)
        commands.Cut(items, marked);
    else
        commands.Copy(items, marked);
    RefreshAfterFileCommand();
}

void TfrmMain::AcSubImageSelectionCutExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageSelectionCutExecute"),
               [&] { RunCutCopy(TFileItems::Marked, true); });
}

void TfrmMain::AcSubImageSelectionCopyExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageSelectionCopyExecute"),
               [&] { RunCutCopy(TFileItems::Marked, false); });
}

void TfrmMain::AcSubImageAktivCutExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageAktivCutExecute"),
               [&] { RunCutCopy(TFileItems::Active, true); });
}

void TfrmMain::AcSubImageAktivCopyExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageAktivCopyExecute"),
               [&] { RunCutCopy(TFileItems::Active, false); });
}

void TfrmMain::AcPasteExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcPasteExecute"), [&] {
        if (!FCurrent || FCurrent != FQueryFile || FQueryFile->CopyPasteCount() <= 0)
            return;
        const auto *node =
            dynamic_cast<const TJOVDLDataTreeItemFile *>(FQueryFile->DataTree()->AktItem());
        if (!node)
            return;
        TJOVFileCommands commands(FQueryFile, FWorker, FLanguage);
        if (commands.Paste(node->ItemPath(),
                           [this](TObject *Sender) { TaskDonePasteImage(Sender); }) > 0)
            RefreshAfterFileCommand();
    });
}

bool TfrmMain::IsCutImage(const TJOVDLDataListItem *AItem) const
{
    if (FCurrent != FQueryFile || !FQueryFile || FQueryFile->CopyPasteCount() <= 0)
        return false;
    const auto *file = dynamic_cast<const TJOVDLDataListItemFile *>(AItem);
    return file && FQueryFile->CopyPasteFind(file->DateiName(), cpMove);
}

// ---------------------------------------------------------------- marks

void TfrmMain::AcListSelectExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcListSelectExecute"), [&] {
        if (!FCurrent || FCurrent->DataList()->Count() <= 0)
            return;
        const TJOVDLDataListItem *active = FCurrent->DataList()->ActiveItem();
        UpdateImageList(true, false, false);
        Command(QStringLiteral("AcListSelect"))
            ->SetCaption(S(active && active->Selected() ? kMarkRemove : kMarkSet));
        SetImageListSubMenuCaption();
    });
}

void TfrmMain::AcListMarkAllExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcListMarkAllExecute"), [&] {
        if (!FCurrent || FCurrent->DataList()->Count() <= 0)
            return;
        FCurrent->DataList()->SetSelectedAll();
        AcListSelectExecute();
    });
}

void TfrmMain::AcListMarkNoneExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcListMarkNoneExecute"), [&] {
        if (!FCurrent || FCurrent->DataList()->Count() <= 0)
            return;
        FCurrent->DataList()->SetSelectedNone();
        AcListSelectExecute();
    });
}

// ---------------------------------------------------------------- context menus

void TfrmMain::AddPopupEntries(TMenuItem *AParent, const QStringList &ANames)
{
    for (const QString &name : ANames) {
        if (name == kLine) {
            AParent->AddSeparator();
        } else if (TAction *action = Command(name)) {
            AParent->Add()->SetAction(action);
        }
    }
}

TMenuItem *TfrmMain::AddPopupSub(TMenuItem *AParent, int ACaption, const QStringList &ANames)
{
    TMenuItem *sub = AParent->Add(S(ACaption));
    AddPopupEntries(sub, ANames);
    return sub;
}

void TfrmMain::JOVThumbMatrixPopUpMenu(TObject *, int X, int Y)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.JOVThumbMatrixPopUpMenu"), [&] {
        FPopUpListe->ClosePopup();
        TMenuItem *items = FPopUpListe->Items();
        items->Clear();
        if (FSubListAktiv && FSubListAktiv->Visible())
            AddPopupSub(items, kSubAktiv, ImageEntries(QLatin1String("Aktiv")));
        if (FSubListSelection && FSubListSelection->Visible()) {
            const int marked = FCurrent ? FCurrent->DataList()->SelectionCount() : 0;
            AddPopupSub(items, marked == 1 ? kSubSelectionOne : kSubSelectionMany,
                        ImageEntries(QLatin1String("Selection")));
        }
        AddPopupEntries(items, {kLine, QStringLiteral("AcListSelect"), kLine,
                                QStringLiteral("AcListMarkAll"), QStringLiteral("AcListMarkNone"),
                                kLine, QStringLiteral("AcListPaste"), kLine});
        AddPopupSub(items, kSubNavigation,
                    {QStringLiteral("AcNavFirst"), QStringLiteral("AcNavPrev"),
                     QStringLiteral("AcNavNext"), QStringLiteral("AcNavLast")});
        if (FCurrent && FCurrent == FQueryDB)
            AddPopupSub(items, kSubRating,
                        {QStringLiteral("AcViewRatingThumbNone"),
                         QStringLiteral("AcViewRatingThumbMan"),
                         QStringLiteral("AcViewRatingThumbAuto")});
        AddPopupSub(items, kSubSort,
                    {QStringLiteral("AcSubSortNameAsc"), QStringLiteral("AcSubSortNameDesc"), kLine,
                     QStringLiteral("AcSubSortDatumAsc"), QStringLiteral("AcSubSortDatumDesc")});
        AddPopupEntries(items, {kLine, QStringLiteral("AcListSlideshow"), kLine,
                                QStringLiteral("AcListFotoIndex")});
        FPopUpListe->Popup(X, Y);
    });
}

void TfrmMain::ImgPreviewPopUpMenu(TObject *, int X, int Y)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.ImgPreviewPopUpMenu"), [&] {
        FPopUpImage->ClosePopup();
        TMenuItem *items = FPopUpImage->Items();
        items->Clear();
        AddPopupSub(items, kSubAktiv, ImageEntries(QLatin1String("Aktiv")));
        items->AddSeparator();
        AddPopupSub(items, kSubNavigation,
                    {QStringLiteral("AcNavFirst"), QStringLiteral("AcNavPrev"),
                     QStringLiteral("AcNavNext"), QStringLiteral("AcNavLast"), kLine,
                     QStringLiteral("AcNavPageUp"), QStringLiteral("AcNavPageDown")});
        items->AddSeparator();
        if (FCurrent && FCurrent == FQueryDB) {
            AddPopupSub(items, kSubRating,
                        {QStringLiteral("AcViewRatingImageNone"),
                         QStringLiteral("AcViewRatingImageMan"),
                         QStringLiteral("AcViewRatingImageAuto")});
            items->AddSeparator();
        }
        AddPopupEntries(items,
                        {QStringLiteral("AcImgRotateLeft"), QStringLiteral("AcImgRotateRight"),
                         kLine, QStringLiteral("AcImgZoomIn"), QStringLiteral("AcImgZoomOut"),
                         QStringLiteral("AcImgZoom100"), QStringLiteral("AcImgZoomFit"), kLine,
                         QStringLiteral("AcImgImageOrg"), QStringLiteral("AcImgImageGray"), kLine,
                         QStringLiteral("AcImgVollbild")});
        FPopUpImage->Popup(X, Y);
    });
}
