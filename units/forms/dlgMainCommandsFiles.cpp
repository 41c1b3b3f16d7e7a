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
#include "claDialogs.h"
#include "claFileLook.h"
#include "claJOVFilmstreifen.h"
#include "claJOVImage.h"
#include "claJOVLanguage.h"
#include "claJOVThumbMatrix.h"
#include "claJOVTreeView.h"
#include "claMenus.h"
#include "claStringList.h"
#include "claTrace.h"
#include "dlgMainConst.h"
#include "uFileCommands.h"
#include "uFiles.h"
#include "uImageCommandItem.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {
const QLatin1String kModul("JOVSystem.exe");
// The slot of the window's looks for its pastes: a paste given later is the one that counts.
constexpr int kPasteSlot = 1;
// What an import that did not come about is told after.
const char *const kNothingImported = "Es wurde nichts importiert: ";

// The entries of the image submenus, alike for the active image and the marked ones; nullptr
// stands for a separator.
std::vector<TAction *> ImageEntries(const TMainImageSubActions &AGroup)
{
    return {AGroup.Import, AGroup.Album, AGroup.AlbumDel, nullptr, AGroup.Keyword, nullptr,
            AGroup.Cut,    AGroup.Copy,  AGroup.Delete,   nullptr, AGroup.Edit,    AGroup.Export};
}
} // namespace

using namespace mainwindow;

void TfrmMain::WireFileCommands()
{
    FPopUpListe = new TPopupMenu(this);
    FPopUpImage = new TPopupMenu(this);

    const std::pair<TAction *, void (TfrmMain::*)()> commands[] = {
        {FAcTree.DirImport, &TfrmMain::AcTreeDirImportExecute},
        {FAcSelection.Import, &TfrmMain::AcSubImageSelectionImportExecute},
        {FAcAktiv.Import, &TfrmMain::AcSubImageAktivImportExecute},
        {FAcSelection.Delete, &TfrmMain::AcSubImageSelectionDeleteExecute},
        {FAcAktiv.Delete, &TfrmMain::AcSubImageAktivDeleteExecute},
        {FAcSelection.Cut, &TfrmMain::AcSubImageSelectionCutExecute},
        {FAcSelection.Copy, &TfrmMain::AcSubImageSelectionCopyExecute},
        {FAcAktiv.Cut, &TfrmMain::AcSubImageAktivCutExecute},
        {FAcAktiv.Copy, &TfrmMain::AcSubImageAktivCopyExecute},
        {FAcList.Paste, &TfrmMain::AcPasteExecute},
        {FAcList.Select, &TfrmMain::AcListSelectExecute},
        {FAcList.MarkAll, &TfrmMain::AcListMarkAllExecute},
        {FAcList.MarkNone, &TfrmMain::AcListMarkNoneExecute},
    };
    for (const auto &[action, handler] : commands)
        action->OnExecute = [this, handler = handler](TObject *) { (this->*handler)(); };

    for (TJOVThumbView *view : {static_cast<TJOVThumbView *>(FThumbMatrix),
                                static_cast<TJOVThumbView *>(FFilmstreifen)}) {
        FHooks.Hook(view->OnPopUpMenu, [this](TObject *Sender, int X, int Y) {
            JOVThumbMatrixPopUpMenu(Sender, X, Y);
        });
        FHooks.Hook(view->OnPaintThumbnail,
                    [this](TObject *, TJOVDLDataListItem *AItem, TJOVThumbMark &AMark) {
                        if (IsCutImage(AItem))
                            AMark = mCutImage;
                    });
    }
    for (TJOVImage *image : {FImgPreview, FImgBigPreview})
        FHooks.Hook(image->OnPopUpMenu,
                    [this](TObject *Sender, int X, int Y) { ImgPreviewPopUpMenu(Sender, X, Y); });
}

// ---------------------------------------------------------------- import

void TfrmMain::RunImport(TFileItems AWhich)
{
    if (!FCurrent || FCurrent != FQueryFile)
        return;
    // The photos lie in the folder the list shows. It is looked at now, not as it was when it was
    // listed: gone or closed to the user since, it has nothing to import, and the user learns why
    // before anything is asked.
    const QString folder = ShownFolder();
    // While the folder's list is on its way, the list's own look at the folder answers for the
    // import too: the import waits for the list and ends with it (FolderImportReady,
    // DropDueFolderImport). A look of its own beside it would hang beside it on a mount that does
    // not answer and tell the user a second time.
    if (AWhich == TFileItems::All && FQueryFile->ImageListQueryPending()) {
        RunImportInFolder(AWhich);
        return;
    }
    const QString told = QString::fromUtf8(kNothingImported);
    LookAtFolder(folder, told, [this, AWhich, folder, told](const QString &AWhy) {
        if (!AWhy.isEmpty()) {
            FFolderImportDue.clear();
            ShowErrorText(told + AWhy);
            return;
        }
        // The user chose another folder or the catalogue while the folder was looked at: the
        // photos the command was given for are no longer at hand.
        if (FCurrent != FQueryFile || ShownFolder() != folder) {
            ShowErrorText(told + QStringLiteral("Während auf den Ordner „%1“ gewartet wurde, "
                                                "wurde ein anderer Ordner oder der Katalog "
                                                "gewählt.")
                                     .arg(FileNameShown(folder)));
            return;
        }
        RunImportInFolder(AWhich);
    });
}

void TfrmMain::RunImportInFolder(TFileItems AWhich)
{
    TJOVDLDataList *list = FCurrent->DataList();
    if (AWhich == TFileItems::All && !FolderImportReady())
        return;
    if (AWhich == TFileItems::Marked && list->SelectionCount() <= 0)
        return;
    if (AWhich == TFileItems::Active && !list->ActiveItem())
        return;
    TJOVFileCommands commands(FQueryFile, FWorker, FLanguage);
    commands.Import(ImageCommandItemsOf(list, AWhich == TFileItems::Active),
                    AWhich == TFileItems::Marked,
                    [this](TObject *Sender) { TaskDoneAddImage(Sender); });
}

void TfrmMain::LookAtFolder(const QString &AFolder, const QString &AToldAs,
                            std::function<void(const QString &AWhy)> AThen, int ASlot)
{
    if (AFolder.isEmpty()) {
        AThen(QString());
        return;
    }
    TLookOptions options;
    options.Slot = ASlot;
    FFolderLooks->Look<int>(
        AFolder, [AFolder](TLookAt &) { return TJOVDLQueryFile::FolderListError(AFolder); },
        [this, AFolder, then = std::move(AThen)](int &AErrno) {
            TraceGuard(kModul, QStringLiteral("TfrmMain.LookAtFolder"), [&] {
                then(AErrno == 0 ? QString() : TJOVDLQueryFile::FolderFailureText(AFolder, AErrno));
            });
        },
        [this, AFolder, AToldAs](const TLookFailure &AFailure) {
            TellFolderNotAnswering(AFolder, AToldAs, AFailure);
        },
        options);
}

void TfrmMain::HandOverParameters(const QStringList &AParams)
{
    // A switch belongs to the start of the program, not to what it shows.
    QStringList names;
    for (const QString &param : AParams)
        if (!param.isEmpty() && !param.startsWith(QLatin1Char('-')))
            names << param;
    if (names.isEmpty())
        return;
    // What each name is, looked at once for all; what is opened and told follows from that alone.
    ++FHandOversPending;
    FFolderLooks->Look<std::vector<TPathKind>>(
        names.constFirst(),
        [names](TLookAt &AAt) {
            std::vector<TPathKind> kinds;
            kinds.reserve(std::size_t(names.size()));
            for (const QString &name : names) {
                if (!AAt.Enter(name))
                    break;
                kinds.push_back(PathKind(name));
            }
            return kinds;
        },
        [this, names](std::vector<TPathKind> &AKinds) {
            --FHandOversPending;
            OpenParameters(names, AKinds);
        },
        [this, names](const TLookFailure &AFailure) {
            --FHandOversPending;
            QStringList shown;
            for (const QString &name : names)
                shown << QStringLiteral("„%1“").arg(FileNameShown(name));
            ShowErrorText(
                AFailure.NoThread()
                    ? QStringLiteral("Nicht geöffnet: %1. %2")
                          .arg(shown.join(QStringLiteral(", ")), TLookFailure::NoThreadText())
                    : QStringLiteral("Nicht geöffnet: %1. Das Laufwerk oder die Freigabe, auf der "
                                     "es liegt, antwortet nicht. Bitte später noch einmal "
                                     "versuchen.")
                          .arg(shown.join(QStringLiteral(", "))));
        });
}

void TfrmMain::TellFolderNotAnswering(const QString &AFolder, const QString &AToldAs,
                                      const TLookFailure &AFailure)
{
    if (AFailure.NoThread())
        ShowErrorText(AToldAs + QStringLiteral("Der Ordner „%1“ wurde nicht angesehen: %2")
                                    .arg(FileNameShown(ExcludeTrailingPathDelimiter(AFolder)),
                                         TLookFailure::NoThreadText()));
    else
        ShowErrorText(AToldAs + TJOVDLQueryFile::FolderNotAnsweringText(
                                    AFailure.Place.isEmpty() ? AFolder : AFailure.Place));
}

namespace {
// Folder names as the folder query and the tree write them, with or without the closing "/".
bool SameFolder(const QString &A, const QString &B)
{
    return !A.isEmpty() && !B.isEmpty() &&
           IncludeTrailingPathDelimiter(A) == IncludeTrailingPathDelimiter(B);
}
} // namespace

bool TfrmMain::FolderImportReady()
{
    const TJOVTreeViewItem *row = FFileTree->GetItem(FFileTree->AktivItem());
    const auto *node = row ? dynamic_cast<const TJOVDLDataTreeItemFile *>(row->Item) : nullptr;
    const QString folder = node && !node->ItemPath().isEmpty() ? node->ItemPath() : ShownFolder();
    // A list of another folder than the one the user chose is never imported in its place.
    if (!SameFolder(folder, ShownFolder())) {
        FFolderImportDue.clear();
        return false;
    }
    // Marking a folder (a right-click too) has only just asked for its list.
    if (FQueryFile->ImageListQueryPending()) {
        FFolderImportDue = ShownFolder();
        return false;
    }
    FFolderImportDue.clear();
    return true;
}

QString TfrmMain::DropDueFolderImport(const QString &AFolder)
{
    if (!SameFolder(FFolderImportDue, AFolder))
        return QString();
    FFolderImportDue.clear();
    return QString::fromUtf8(kNothingImported);
}

void TfrmMain::RunDueFolderImport()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.RunDueFolderImport"), [&] {
        if (FFolderImportDue.isEmpty())
            return;
        if (FCurrent == FQueryFile && SameFolder(FFolderImportDue, ShownFolder())) {
            if (!FQueryFile->ImageListQueryPending())
                RunImport(TFileItems::All);
            return;
        }
        // The user went on before the folder had been read: its photos are no longer at hand,
        // and the list now shown is not the one that was asked for.
        const QString folder = std::exchange(FFolderImportDue, QString());
        TDialogs::MessageDlg(
            QStringLiteral("Der Ordner „%1“ wurde nicht importiert: Bevor seine Bilder gelesen "
                           "waren, wurde ein anderer Ordner oder der Katalog gewählt.")
                .arg(folder),
            TMsgDlgType::mtInformation, mbOK);
    });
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
        // Into the folder the list shows, whichever row the folder tree marks.
        const QString folder = FQueryFile->ListedFolder();
        if (folder.isEmpty()) {
            ShowErrorText(QStringLiteral("Es wurde nichts eingefügt: Es wird kein Ordner gezeigt. "
                                         "Bitte den Zielordner im Ordnerbaum wählen."));
            return;
        }
        // Looked at now: the folder may have gone or been closed to the user since it was listed.
        // The photos go into the folder the command was given for, whatever is shown by then.
        const QString told = QStringLiteral("Es wurde nichts eingefügt: ");
        // A paste given later is the one that counts, from its look at the folder on.
        LookAtFolder(
            folder, told,
            [this, folder, told](const QString &AWhy) {
                if (!AWhy.isEmpty()) {
                    ShowErrorText(told + AWhy);
                    return;
                }
                if (FQueryFile->CopyPasteCount() <= 0)
                    return;
                PasteOnceLooked(folder, told);
            },
            kPasteSlot);
    });
}

void TfrmMain::PasteOnceLooked(const QString &AFolder, const QString &AToldAs)
{
    TJOVFileCommands commands(FQueryFile, FWorker, FLanguage);
    TLookOptions options;
    options.BoundMs = FPasteAnswerBoundMs;
    options.Slot = kPasteSlot;
    FFolderLooks->Look<TPasteFacts>(
        AFolder,
        [AFolder, facts = commands.PasteList()](TLookAt &AAt) mutable {
            // A file is looked at in its folder: the folder is what holds a further paste back
            // while the look there hangs.
            TJOVFileCommands::LookAtPaste(AFolder, facts, [&AAt, AFolder](const QString &APath) {
                return AAt.Enter(APath == AFolder ? AFolder : ExtractFilePath(APath));
            });
            return facts;
        },
        [this, AFolder](TPasteFacts &AFacts) {
            TraceGuard(kModul, QStringLiteral("TfrmMain.PasteOnceLooked"), [&] {
                TJOVFileCommands paste(FQueryFile, FWorker, FLanguage);
                if (paste.Paste(AFolder, AFacts,
                                [this](TObject *Sender) { TaskDonePasteImage(Sender); }) > 0)
                    RefreshAfterFileCommand();
            });
        },
        [this, AFolder, AToldAs](const TLookFailure &AFailure) {
            TellFolderNotAnswering(AFolder, AToldAs, AFailure);
        },
        options);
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
        FAcList.Select->SetCaption(
            JOVText(FLanguage, active && active->Selected() ? kTextMarkRemove : kTextMarkSet));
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

void TfrmMain::AddPopupEntries(TMenuItem *AParent, const std::vector<TAction *> &AEntries)
{
    for (TAction *action : AEntries) {
        if (!action)
            AParent->AddSeparator();
        else
            AParent->Add()->SetAction(action);
    }
}

TMenuItem *TfrmMain::AddPopupSub(TMenuItem *AParent, int ACaption,
                                 const std::vector<TAction *> &AEntries)
{
    TMenuItem *sub = AParent->Add(JOVText(FLanguage, ACaption));
    AddPopupEntries(sub, AEntries);
    return sub;
}

void TfrmMain::BindToMenuPhoto(TMenuItem *AParent, const std::vector<TAction *> &AActions,
                               bool ABringBack)
{
    for (int i = 0; i < AParent->Count(); ++i) {
        TMenuItem *item = AParent->Items(i);
        TAction *action = item->Action();
        if (action && std::find(AActions.begin(), AActions.end(), action) != AActions.end())
            item->OnClick = [this, action, ABringBack](TObject *) {
                RunOnMenuPhoto(action, ABringBack);
            };
    }
}

void TfrmMain::RunOnMenuPhoto(TAction *AAction, bool ABringBack)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.RunOnMenuPhoto"), [&] {
        // A slide show, a photo handed over or the folder listed anew may have moved the list
        // while the menu was open.
        if (FMenuPhoto.Kept() && !FMenuPhoto.IsActive(FCurrent) &&
            !(ABringBack && FMenuPhoto.Activate(FCurrent))) {
            ShowErrorText(FMenuPhoto.GoneText());
            return;
        }
        AAction->Execute();
    });
}

void TfrmMain::JOVThumbMatrixPopUpMenu(TObject *, int X, int Y)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.JOVThumbMatrixPopUpMenu"), [&] {
        FPopUpListe->ClosePopup();
        // The right click made the photo under it the active one.
        FMenuPhoto.Open(FCurrent);
        TMenuItem *items = FPopUpListe->Items();
        items->Clear();
        if (FSubListAktiv && FSubListAktiv->Visible())
            BindToMenuPhoto(AddPopupSub(items, kTextSubActiveImage, ImageEntries(FAcAktiv)),
                            ImageEntries(FAcAktiv), true);
        if (FSubListSelection && FSubListSelection->Visible()) {
            const int marked = FCurrent ? FCurrent->DataList()->SelectionCount() : 0;
            AddPopupSub(items, marked == 1 ? kTextSubMarkedImage : kTextSubMarkedImages,
                        ImageEntries(FAcSelection));
        }
        const TMainListActions &l = FAcList;
        AddPopupEntries(
            items, {nullptr, l.Select, nullptr, l.MarkAll, l.MarkNone, nullptr, l.Paste, nullptr});
        AddPopupSub(items, kTextSubNavigation,
                    {FAcNav.First, FAcNav.Prev, FAcNav.Next, FAcNav.Last});
        if (FCurrent && FCurrent == FQueryDB)
            AddPopupSub(items, kTextSubRating,
                        {FAcView.RatingThumb[0], FAcView.RatingThumb[1], FAcView.RatingThumb[2]});
        AddPopupSub(items, kTextSubSort, {l.Sort[0], l.Sort[1], nullptr, l.Sort[2], l.Sort[3]});
        AddPopupEntries(items, {nullptr, l.Slideshow, nullptr, l.FotoIndex});
        FPopUpListe->Popup(X, Y);
    });
}

void TfrmMain::ImgPreviewPopUpMenu(TObject *, int X, int Y)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.ImgPreviewPopUpMenu"), [&] {
        FPopUpImage->ClosePopup();
        FMenuPhoto.Open(FCurrent);
        TMenuItem *items = FPopUpImage->Items();
        items->Clear();
        BindToMenuPhoto(AddPopupSub(items, kTextSubActiveImage, ImageEntries(FAcAktiv)),
                        ImageEntries(FAcAktiv), true);
        items->AddSeparator();
        const TMainNavActions &n = FAcNav;
        AddPopupSub(items, kTextSubNavigation,
                    {n.First, n.Prev, n.Next, n.Last, nullptr, n.PageUp, n.PageDown});
        items->AddSeparator();
        if (FCurrent && FCurrent == FQueryDB) {
            AddPopupSub(items, kTextSubRating,
                        {FAcView.RatingImage[0], FAcView.RatingImage[1], FAcView.RatingImage[2]});
            items->AddSeparator();
        }
        const TMainImageActions &i = FAcImage;
        AddPopupEntries(items,
                        {i.RotateLeft, i.RotateRight, nullptr, i.ZoomIn, i.ZoomOut, i.Zoom100,
                         i.ZoomFit, nullptr, i.ImageOrg, i.ImageGray, nullptr, i.Vollbild});
        BindToMenuPhoto(items, {i.RotateLeft, i.RotateRight}, false);
        FPopUpImage->Popup(X, Y);
    });
}
