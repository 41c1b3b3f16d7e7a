#pragma once

// The main window of JOVSystem: menu bar and tool bar of one set of commands, the navigation trees
// on the left (folders and, while connected, the catalogue), the filter selections on the right,
// the centre with thumbnail grid, film strip with preview, single image and information view, and
// the status bar (connection, folder, list position).
//
// The window builds the data layer on its own root object: the write worker, the client-side
// filter, the folder query and the catalogue query. The left page decides the mode: the folder
// tree makes the folder query current, the catalogue tree the catalogue query; every view shows
// the current query. The data layer's events and the worker's done calls arrive on the main thread
// and patch the views; every command's visible and enabled state is recomputed from a snapshot of
// the window (uCommandState) after each change.
//
// The window is taken down in a fixed order: first a pending login is given up, then the worker
// ends its running task (finished or rolled back, with its notifications) and drops the queued
// ones, then the login's thread is waited for (it ends at once); then, by the order of the
// members, every handler the window hooked to the data layer and to its views is cut (scoped
// hooks), then the views go, then the data layer (its threads stop there, and whatever they still
// deliver finds no handler).
//
// Thread contract: main thread only (ConnectDataLayer runs on the login thread and touches the data
// layer alone).

#include "claForm.h"
#include "dlgMainActions.h"
#include "uCatalogueLogin.h"
#include "uCommandState.h"
#include "uImageWait.h"
#include "uMenuPhoto.h"
#include "uScopedHook.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QObject;
class TAction;
class TFileLooks;
struct TLookFailure;
enum class TPathKind;
class TActionList;
class TActionMainMenuBar;
class TImageList;
class TJOVAnimationPanel;
class TJOVAnimationPanelTabsheet;
class TJOVDLDataList;
class TJOVDLFilter;
class TJOVDLFilterInfo;
class TJOVDLQuery;
class TJOVDLQueryDB;
class TJOVDLQueryFile;
class TJOVDLWorker;
class TJOVFilmstreifen;
class TJOVFilterSelection;
class TJOVFilterThreadStatus;
class TJOVImage;
class TJOVImageInfoScreenFilter;
class TJOVInfo;
class TJOVLanguage;
class TJOVOptionen;
class TJOVShapePanel;
class TJOVThumbMatrix;
class TJOVThumbView;
class TJOVTreeView;
class TJOVVarnok;
class TJOVViewLimitationStatus;
class TJOVViewToolbar;
class TJOVWorkThreadStatus;
class TMenuItem;
class TSplitter;
class TStatusBar;
class TToolBar;
class TZQRastol;
class QVariant;

class TfrmMain : public TForm
{
public:
    // Options and language are not owned and must outlive the window.
    TfrmMain(TJOVOptionen *AOptionen, TJOVLanguage *ALanguage, QWidget *AOwner = nullptr);
    ~TfrmMain() override;

    // ---- start-up and hand-over
    // The arguments of one start or one hand-over together (the program's own and those a later
    // start hands over): switches are left alone; of the photos and folders the last one is
    // opened (each would replace the one before); whatever cannot be opened (missing, not a photo
    // file: a folder entry that is no regular file, such as a pipe or a device, is never read) is
    // told in one error box with its names. The names are looked at on a thread and never hold
    // the window on a mount that does not answer: the window waits a moment only, and acts when
    // the answer comes. Names that do not answer within the bound are told once, and nothing of
    // them is opened.
    void HandOverParameters(const QStringList &AParams);
    // A hand-over whose names have neither answered nor outlasted the bound.
    bool HandOverPending() const { return FHandOversPending > 0; }
    // Opens the command-line image, which its look found to be AKind: refused with an error box
    // when the file is missing or not a JPEG; otherwise its folder becomes the folder to show and
    // the image the one to select. A folder is shown without an image to select.
    void LoadParamImage(TPathKind AKind);
    // The rating display, then the automatic connection at start when the options ask for it and
    // AConnect holds: it goes on as ConnectDB says; once connected, the catalogue tree is shown
    // when the start settings ask for it and no command-line image was given, and the rating
    // display follows the tree shown; a failure is told once, with its reason.
    void AutoDBConnect(bool AConnect = true);
    // Gives the window the width AWidth and shows it maximised. Its panels are laid out once, at
    // the size the shown window gets from the window system, when it is first exposed and before
    // it is first painted: laid out at AWidth first, every panel and picture would be sized only
    // to be sized again when the window manager fits the window into the work area.
    void ShowMaximizedAtWidth(int AWidth);

    // ---- catalogue connection and mode
    // Starts the connect to the catalogue and returns at once: the data layer (both queries'
    // threads, the worker, the filter) connects on a login thread of its own. Meanwhile the
    // status says where it connects to, the connect command is off and the disconnect command
    // gives the connect up. When the connect has answered, on the window's thread: the commands,
    // the catalogue tree's root and the status follow the connection, then ADone gets 0 connected,
    // 1 the catalogue's version is unreadable, 2 another schema version, 3 no connection (also
    // when the worker or the filter could not connect), with the reason the connection gave.
    void ConnectDB(std::function<void(int, const QString &)> ADone);
    // Gives a pending connect up, or closes the connection.
    void DisConnectDB();
    bool Connected() const { return FDBConnection == TJOVDBConnection::conEnabled; }
    // A connect started and not yet answered (nor given up).
    bool Connecting() const;
    // Shows the folder tree (false) or the catalogue tree (true) and switches the mode with it.
    void ShowTreeSheet(bool ACatalogue);
    // Shows a centre sheet: 0 grid, 1 strip, 2 single image, 3 information.
    void ShowCentreSheet(int AIndex);

    // ---- state for the program and the tests
    QString CommandLineImage() const { return FCommandLineImage; }
    QString FindImage() const { return FFindImage; }
    // The folder the folder list shows (as its list was asked for); empty before the first.
    QString ShownFolder() const;
    QString StatusText(int APanel) const;
    TJOVDLQueryFile *QueryFile() const { return FQueryFile; }
    // The looks at folders and files the commands wait for (tests step them).
    TFileLooks *FolderLooks() const { return FFolderLooks.get(); }
    // How long a paste waits for its files' look before it tells that they do not answer (tests
    // shorten it).
    void SetPasteAnswerBoundMs(int AMs) { FPasteAnswerBoundMs = AMs; }
    TJOVDLQueryDB *QueryDB() const { return FQueryDB; }
    TJOVDLQuery *CurrentQuery() const { return FCurrent; }
    // Whether a refresh gathered from a list's own changes is still queued (the cells it paints
    // not yet painted).
    bool ListRefreshPending() const { return FListRefreshPending; }
    TJOVDLWorker *Worker() const { return FWorker; }
    TJOVDLFilter *Filter() const { return FFilter; }
    TJOVVarnok *Varnok() const { return FVarnok.get(); }
    // The command of that name (the names of the command-state table); nullptr when unknown. The
    // window itself reaches its commands through the typed groups.
    TAction *Command(const QString &AName) const;
    const TMainProgramActions &ProgramActions() const { return FAcProgram; }
    TActionMainMenuBar *MenuBar() const { return FMenuBar; }
    TMenuItem *MenuItemImageList() const { return FMenuList; }
    TMenuItem *SubMenuListAktiv() const { return FSubListAktiv; }
    TMenuItem *SubMenuListSelection() const { return FSubListSelection; }
    TToolBar *ToolBar() const { return FToolBar; }
    TStatusBar *StatusBar() const { return FStatusBar; }
    TJOVWorkThreadStatus *WorkThreadStatus() const { return FWorkThreadStatus; }
    TJOVFilterThreadStatus *FilterThreadStatus() const { return FFilterThreadStatus; }
    TJOVThumbMatrix *ThumbMatrix() const { return FThumbMatrix; }
    TJOVFilmstreifen *Filmstreifen() const { return FFilmstreifen; }
    TJOVImage *ImgPreview() const { return FImgPreview; }
    TJOVImage *ImgBigPreview() const { return FImgBigPreview; }
    TJOVInfo *Info() const { return FInfo; }
    TJOVImageInfoScreenFilter *FilterInfoScreen() const { return FFilterInfoScreen; }
    TJOVImageInfoScreenFilter *BigFilterInfoScreen() const { return FBigFilterInfoScreen; }
    TJOVTreeView *FileTree() const { return FFileTree; }
    TJOVTreeView *DBTree() const { return FDBTree; }
    TJOVFilterSelection *FilterSelection(int AIndex) const { return FFilterSelect[AIndex]; }
    TJOVAnimationPanel *PageLeft() const { return FPageLeft; }
    TJOVAnimationPanel *PageRight() const { return FPageRight; }
    TJOVAnimationPanel *PageClient() const { return FPageClient; }
    TJOVShapePanel *PanClient() const { return FPanClient; }
    TJOVShapePanel *PanMainToolbar() const { return FPanMainToolbar; }
    bool TreeSheetCatalogue() const;
    int CentreSheet() const;
    // The snapshot the command state is computed from.
    TCommandStateInput CommandInput() const;

    // ---- refresh routines the handlers share
    void UpdateImageList(bool AContent, bool AScrollbar, bool APosition);
    void UpdateImage();
    void UpdateListPosition();
    void UpdateViewLimitationStatus();
    void CheckInfoDataSaved();

    // ---- command state
    void EnableDisableDBFunctions();
    void EnableDisableTreeFkt();
    void EnableDisableImageFkt(int AZoom);
    void EnableDisableImageListFkt(int ASlideShow);
    void SetImageListSubMenuCaption();

    // ---- task-done handlers (the finished task is the sender)
    void TaskDoneAddImage(TObject *Sender);
    void TaskDoneDelDBImage(TObject *Sender);
    void TaskDoneDelFileImage(TObject *Sender);
    void TaskDonePasteImage(TObject *Sender);
    void TaskDoneAlbumConnect(TObject *Sender);
    void TaskDoneImageAlbumDisConnect(TObject *Sender);
    void TaskDoneFotoAlbumAdd(TObject *Sender);
    void TaskDoneFotoAlbumEdit(TObject *Sender);
    void TaskDoneFotoAlbumDelete(TObject *Sender);
    void TaskDoneKeywordCategoryAdd(TObject *Sender);
    void TaskDoneKeywordCategoryEdit(TObject *Sender);
    void TaskDoneKeywordCategoryDelete(TObject *Sender);
    void TaskDoneAddKeyword(TObject *Sender);
    void TaskDoneRemoveKeyword(TObject *Sender);
    void TaskDoneImageRating(TObject *Sender);
    void TaskDoneIPTC(TObject *Sender);
    void TaskDoneTitel(TObject *Sender);
    void TaskDoneSQLiteCheck(TObject *Sender);

    // ---- filter callbacks (the filter thread's requests, on the main thread)
    void DoOnFilterStart(TObject *Sender);
    void DoOnFilterEnd(TObject *Sender);
    void DoOnFilterCheckStart(TObject *Sender);
    void DoOnFilterGetItem(TObject *Sender, int &ARawIndex, QString &AIdentifier,
                           TJOVDLFilterInfo *AFilterInfo);
    void DoOnFilterGetValue(TObject *Sender, int ARawIndex, int ATyp, QVariant &AValue);
    void DoOnFilterUpdateItem(TObject *Sender, int ARawIndex, const QString &AIdentifier,
                              TJOVDLFilterInfo *AFilterInfo);

    // Commands of the program menu.
    void ACPrgDBConnectExecute();
    void AcPrgDBDisconnectExecute();

    // ---- commands, one file each; each Wire* hands its commands and view events their handlers
    // View, full screen, slide show, help and the application-wide message hook
    // (dlgMainCommandsView.cpp).
    void WireViewCommands();
    // -- view commands: public declarations below
    // Navigation in the current list: first, previous, next, last, and a page as a relative move
    // of 5 images back or forth, clamped to the list's ends.
    void AcSubNavFirstExecute();
    void AcSubNavPrevExecute();
    void AcSubNavNextExecute();
    void AcSubNavLastExecute();
    void AcSubNavPageUpExecute();
    void AcSubNavPageDownExecute();
    // Full screen: modal with one screen, beside the window with several; only with a list that
    // holds images.
    void AcImgVollbildExecute();
    // A double click on a thumbnail of the grid or the strip: the full screen opens once the image
    // made active by the click has arrived. The wait is bounded and ends at once when the window
    // closes or goes meanwhile.
    void JOVFilmstreifenImageDblClick(TObject *Sender, int AIndex);
    // The start of a slide show, or its stop while it runs.
    void AcListSlideshowExecute();
    // The help menu's two log switches: their ticks and texts, and the log indicator in the tool
    // bar (shown while at least one log is open). AInit sets both whatever they showed before.
    void EnableDisableTraceDBLog(bool AInit, bool ATrace, bool ADBLog);
    void AcHilfeDebugExecute();
    void AcHilfeDBLogExecute();
    void AcHilfeHelpExecute();
    void AcHilfeInfoExecute();
    void AcTestExecute();
    void JOVInfoKeywordConfigClick();
    void JOVInfoRequestTreeUpdate();
    // The sort order of both lists (0 name ascending ... 5 filter descending), kept in the options.
    void SetSortOrder(int AOrder);
    // The start settings: the tree (0 folders, 1 catalogue) and the centre sheet (0 grid, 1 strip,
    // 2 single image, 3 information) shown at the next start.
    void SetInitTree(int ATree);
    void SetInitView(int AView);

    // State for the tests (the class keys declare the classes for the whole header).
    class TfrmVollBild *Vollbild() const { return FVollbild.get(); }
    class TJOVSlideShow *SlideShow() const { return FSlideShow.get(); }
    TJOVShapePanel *PanToolbarInfos() const { return FPanToolbarInfos; }
    TJOVShapePanel *PanDebug() const { return FPanDebug; }
    // The picture the log indicator shows: 0 trace, 1 SQL log, 2 both.
    int LogIndicatorImage() const { return FLogImage; }
    // The wait of the thumbnail double click on another clock (nullptr: the machine's), and its
    // longest wait.
    void SetImageWait(class TTickClock *AClock, int ATimeoutMs);
    TJOVImageWait *ImageWait() { return &FImageWait; }

    // -- end of view commands

    // Image file commands (import, copy, cut, paste, delete, marks) and the context menus
    // (dlgMainCommandsFiles.cpp).
    void WireFileCommands();
    // -- file commands: public declarations below
    // Imports into the catalogue (folder mode while connected): every image of the shown folder,
    // the marked images, the active image; one task each, then a notice of how many are on
    // their way.
    void AcTreeDirImportExecute();
    void AcSubImageSelectionImportExecute();
    void AcSubImageAktivImportExecute();
    // Deletes after a question: the files in folder mode, the catalogue entries in catalogue mode.
    void AcSubImageSelectionDeleteExecute();
    void AcSubImageAktivDeleteExecute();
    // Folder mode: lists the marked images or the active one for a later paste (cut: moved,
    // copy: copied), replacing whatever was listed before.
    void AcSubImageSelectionCutExecute();
    void AcSubImageSelectionCopyExecute();
    void AcSubImageAktivCutExecute();
    void AcSubImageAktivCopyExecute();
    // Folder mode: after a question, one copy or move task per listed file into the folder the
    // list shows (whichever row the folder tree marks). A file of the same name there is never
    // replaced. Without that folder (none shown, or gone meanwhile) nothing is pasted, and the
    // user is told why.
    void AcPasteExecute();
    // Refreshes the list and the captions after a thumbnail's mark was toggled (the grid and the
    // strip toggle it themselves); run from the menu it changes no mark.
    void AcListSelectExecute();
    void AcListMarkAllExecute();
    void AcListMarkNoneExecute();
    // Whether the grid and the strip draw the item struck out: a folder image listed as cut.
    bool IsCutImage(const class TJOVDLDataListItem *AItem) const;
    // The context menus, built anew from the commands each time and opened at the screen point:
    // the image list's (grid and strip) and the image views'. Their photo entries act on the
    // photo the menu was opened on (see RunOnMenuPhoto).
    void JOVThumbMatrixPopUpMenu(TObject *Sender, int X, int Y);
    void ImgPreviewPopUpMenu(TObject *Sender, int X, int Y);
    class TPopupMenu *PopUpListe() const { return FPopUpListe; }
    class TPopupMenu *PopUpImage() const { return FPopUpImage; }
    // -- end of file commands

    // Album, keyword-category and tree commands (dlgMainCommandsTree.cpp).
    void WireTreeCommands();
    // -- tree commands: public declarations below
    // Album commands of the catalogue tree: a new album under the active node (the album root or
    // an album), the active album edited (read from the catalogue first, on the catalogue query's
    // read thread; the dialog opens when the data are there, unless the album is gone or no longer
    // the active node) or deleted. The writes are worker tasks; their done handlers patch the tree.
    void AcTreeFotoalbumAddExecute();
    void AcTreeFotoAlbumEditExecute();
    void AcTreeFotoAlbumDeleteExecute();
    // The same for keyword categories under the category root.
    void AcTreeKeywordCategoryAddExecute();
    void AcTreeKeywordCategoryEditExecute();
    void AcTreeKeywordCategoryDeleteExecute();
    // The edit dialogs with the data read for the active node.
    void EditFotoAlbum(class TJOVDLDataTreeItemDB *node, const class TJOVDLDataFotoAlbum &album);
    void EditKeywordCategory(class TJOVDLDataTreeItemDB *node,
                             const class TJOVDLDataKeywordCategory &category);
    // The active image or every marked image into the album chosen in the album picker.
    void AcSubImageAktivAlbumExecute();
    void AcSubImageSelectionAlbumExecute();
    // The active image or every marked image out of the album the catalogue tree shows, followed
    // by a notice of how many images go.
    void AcSubImageAktivAlbumDelExecute();
    void AcSubImageSelectionAlbumDelExecute();
    // Reloads the current tree from its top; open nodes stay open and the active node stays
    // active where they still exist.
    void AcTreeRefreshExecute();
    // The catalogue tree's active node; nullptr when it has none.
    class TJOVDLDataTreeItemDB *ActiveCatalogueNode() const;

    // -- end of tree commands

    // Keyword, rating and title commands, export, photo index and the external editor
    // (dlgMainCommandsEdit.cpp).
    void WireEditCommands();
    // -- edit commands: public declarations below
    // Keywords of the shown image (one dialog for it) or of the marked images (one dialog for
    // them all); catalogue mode only.
    void AcSubImageAktivKeywordExecute();
    void AcSubImageSelectionKeywordExecute();
    // One remove task per keyword the shown image has and AChosen lacks, one add task per keyword
    // AChosen has and the shown image lacks.
    void KeywordUpdateOneImage(const class TJOVDLKeywordList *AChosen);
    // For the images AImageIds (those marked when the dialog opened), with use counts (how many
    // of them carry a keyword): a keyword AChosen gives to all of them and AInitial did not goes
    // to each; one all of them carried and AChosen lacks goes from each; one only some carried
    // stays as it is.
    void KeywordUpdateMultiImages(const class TJOVDLKeywordList *AChosen,
                                  const class TJOVDLKeywordList *AInitial,
                                  const QList<int> &AImageIds);
    // Whole stars (0 to 5) for the active catalogue image; nothing in folder mode.
    void SaveImageRating(int AStars);
    // The list's active catalogue image; nullptr in folder mode or without one.
    const class TJOVDLDataListItemDB *ActiveCatalogueImage() const;
    // The id of the active catalogue image once its data are the shown ones; 0 before.
    int ActiveImageShown() const;
    // A rating or a title edited in place on a thumbnail or a viewer (the sender is the popup
    // with the edited value): saved for that item's image, shown or not; what is shown changes
    // when the task has succeeded.
    void JOVThumbMatrixChangeRating(TObject *Sender, class TJOVDLDataListItem *AItem);
    void JOVThumbMatrixChangeTitel(TObject *Sender, class TJOVDLDataListItem *AItem);
    // Export of the active or the marked catalogue images through the export dialog.
    void AcSubImageAktivExportExecute();
    void AcSubImageSelectionExportExecute();
    // The photo index of the marked items (or the whole list), at most 500 images.
    void AcListFotoIndexExecute();
    // The external editor for the active or every marked item.
    void AcSubImageAktivEditExecute();
    void AcSubImageSelectionEditExecute();
    // Starts the editor for one item; true when it started. A catalogue image is first written
    // into the temporary folder by the catalogue query's read thread, and the editor starts when
    // the copy is there (true then means that the copy was asked for); the copy goes when the
    // window goes.
    bool EditImageExtern(class TJOVDLDataListItem *AItem);
    // The copies written for the editor, and the process id of the last editor started.
    const QStringList &TempFiles() const { return FTempFiles; }
    qint64 LastEditorProcess() const { return FLastEditorProcess; }

    // -- end of edit commands

protected:
    void Resize() override;
    bool CloseQuery() override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    // The window is to close: the worker takes no further task, and the running one is waited
    // for; when it does not end at once, a window says what the program waits for and offers to
    // end now. The tasks not done are named to the user afterwards.
    void FinishWorkerOnClose();
    // A task of the worker as the user reads it: its name and its parameter text.
    QString WorkerTaskText(const QString &AName, const QString &AParameter) const;

    // The commands by group, in the order of the action list (dlgMainActions.cpp).
    void CreateActions();
    void CreateProgramActions();
    void CreateViewActions();
    void CreateTreeActions();
    void CreateImageActions();
    void CreateListActions();
    void CreateHelpActions();
    void CreateImageSubActions();
    void CreateSortNavRatingActions();
    // The menu bar and the tool bar's buttons (dlgMainMenu.cpp).
    void CreateMenu();
    void CreateProgramMenu();
    void CreateViewMenu();
    void CreateTreeMenu();
    void CreateImageMenu();
    void CreateListMenu();
    // One image submenu; ASepKeyword receives the separator before its keyword entry.
    TMenuItem *CreateImageSubMenu(TMenuItem *AParent, const TMainImageSubActions &AGroup,
                                  TMenuItem *&ASepKeyword);
    void CreateToolButtons();
    // The controls (dlgMainLayout.cpp).
    void CreateLayout();
    void CreateToolbarArea();
    void CreateCentre();
    void CreateSidePanels();
    // The hook-up to the data layer, by area (dlgMainWiring.cpp).
    void WireDataLayer();
    void WireViewToolbars();
    void CreateDataLayer();
    void WireFilterEvents();
    void WireQueryEvents();
    void WireStatusPanes();
    void WireViews();
    void WireTrees();
    void WirePages();
    void ShowStartState();
    void InitLanguage();
    void PlaceClient();
    // Ends the hold of ShowMaximizedAtWidth: the panels are laid out at the window's size.
    void ReleaseLayout();
    // The status bar's panels fitted to the bar and to the connection's text.
    void FitStatusPanels();
    void SyncFilterLayers();
    void ApplyStates(const TCommandStates &AStates);
    TAction *AddAction(const QString &AName, const QString &ACategory, int ACaption, int AHint,
                       int AImage = -1, int AGroup = 0);
    void SetRatingView(int AImage, int AThumb, bool AShowMenus);
    // The message with the reason (when there is one) on a line of its own.
    void ShowError(int AErrorIndex, const QString &AReason = QString());
    // The language's error text; the error box with a message of its own.
    QString ErrorText(int AErrorIndex) const;
    void ShowErrorText(const QString &AMessage);
    // The login's parts (dlgMainLogin.cpp). ConnectDataLayer runs on the login thread.
    int ConnectDataLayer();
    void ReleaseDataLayer();
    // Empties the catalogue's image data and list (window thread).
    void ClearCatalogueData();
    void TakeUpConnection(int AResult);
    void ShowLoginFailure(int AResult, const QString &AReason, bool AAutomatic);
    void ShowStartRatingView();
    // Shows the folder (ending with "/") in folder mode and selects the image when its list
    // arrives. The folder tree marks that folder, or none when it cannot reach it.
    void OpenParamFolder(const QString &AFolder, const QString &AImage);
    // The status bar names the folder the folder list shows (in folder mode only), whoever asked
    // for that list: a tree click, a favourite, a later start or a refresh.
    void ShowListedFolder();
    // The text (connected to, connecting to) with the catalogue's place.
    QString ConnectionText(int AText) const;
    void LoadFolderTreeRoot();
    void LoadCatalogueTreeRoot();
    void CheckSQLiteDB();
    void LoadOverlayConfig();
    void SaveOverlayConfig();

    // Data-layer events.
    void OnImageUpdate();
    void OnImageRefresh();
    void OnListChange();
    void OnListRefresh(TObject *Sender);
    // The refreshes a list raised for its own items within one event-loop turn, handled once.
    void ListRefreshGathered();
    void FollowActiveImage();
    // The thumbnail view of the centre sheet shown (the strip or the grid), else none.
    TJOVThumbView *ShownThumbView() const;
    void OnKeywordChange();
    void OnUpdateData(int AIndex);
    void OnActiveChange();
    void OnChangeViewLimitation();
    // The catalogue server stopped answering (told once, status "not connected") or answers again.
    void OnCatalogueReachable(bool AReachable);
    // The catalogue's tables (or its database) are gone: the user is told once and the window
    // ends the session, showing itself not connected.
    void OnCatalogueGone();
    void PageLeftOldChange();
    void PageClientChange();

    TJOVOptionen *FOptionen;          // not owned
    TJOVLanguage *FLanguage;          // not owned
    bool FListRefreshPending = false; // a gathered list refresh is queued
    bool FLayoutHeld = false;         // shown, not yet exposed: the panels wait for the final size
    // The list whose arrival the thumbnail view shows last, and how often it had been cleared
    // then: once it is cleared again a new list is on its way.
    const TJOVDLDataList *FArrivedList = nullptr;
    int FArrivedListClears = 0;
    // The active item's place in the list as the thumbnail view last showed it, and the photo
    // asked for on the command line while it is the active one: a sort pass that moves that
    // photo is followed by the view when it was in view there.
    int FShownActiveIndex = -1;
    QString FFollowedImage;
    bool ActiveIsFollowedImage() const;
    TJOVDBConnection FDBConnection = TJOVDBConnection::conDisabled;
    TJOVImageStatus FImgMode = TJOVImageStatus::isOrg;
    QString FCommandLineImage;
    QString FFindImage;
    QStringList FTempFiles;

    // Data layer (owned by the root object).
    std::unique_ptr<TZQRastol> FRastol;
    std::unique_ptr<TJOVVarnok> FVarnok;
    TJOVDLWorker *FWorker = nullptr;
    // While the close waits for the worker: the tasks given up, with their reasons.
    bool FClosingWait = false;
    QStringList FNotDone;
    QStringList FNotKnown; // tasks whose commit answer was lost, while the close waits
    TJOVDLFilter *FFilter = nullptr;
    TJOVDLQueryFile *FQueryFile = nullptr;
    TJOVDLQueryDB *FQueryDB = nullptr;
    TJOVDLQuery *FCurrent = nullptr;
    // The connect to the catalogue; it goes (waited for) before the data layer it connects.
    std::unique_ptr<TCatalogueLogin> FLogin = std::make_unique<TCatalogueLogin>();

    // Commands: the list owns them; the groups and the name index point into it.
    std::unique_ptr<TActionList> FActions;
    std::map<QString, TAction *> FActionByName;
    TMainProgramActions FAcProgram;
    TMainViewActions FAcView;
    TMainTreeActions FAcTree;
    TMainImageActions FAcImage;
    TMainListActions FAcList;
    TMainNavActions FAcNav;
    TMainImageSubActions FAcAktiv;
    TMainImageSubActions FAcSelection;
    TMainHelpActions FAcHelp;
    std::unique_ptr<TImageList> FMainImages;
    std::unique_ptr<TImageList> FMainImagesDisabled;
    // The view tool bars' pictures, at the positions those bars give each button.
    std::unique_ptr<TImageList> FViewImages;
    std::unique_ptr<TImageList> FViewImagesDisabled;
    std::unique_ptr<TImageList> FStars;
    std::unique_ptr<TImageList> FThumbButtons;
    std::unique_ptr<TImageList> FWorkerImages;
    std::unique_ptr<TImageList> FTreeImages;
    std::unique_ptr<TImageList> FFavoritImages;
    std::unique_ptr<TImageList> FFilterStatusImages;

    // Controls (Qt children of the window).
    TActionMainMenuBar *FMenuBar = nullptr;
    TMenuItem *FMenuProgram = nullptr, *FMenuView = nullptr, *FMenuTree = nullptr,
              *FMenuImage = nullptr, *FMenuList = nullptr, *FMenuHelp = nullptr;
    TMenuItem *FSubStartTree = nullptr, *FSubStartView = nullptr, *FSubRatingImage = nullptr,
              *FSubRatingThumb = nullptr, *FSepRating = nullptr;
    TMenuItem *FSubImageAktiv = nullptr, *FSubListAktiv = nullptr, *FSubListSelection = nullptr,
              *FSubNavigation = nullptr, *FSubSort = nullptr;
    TMenuItem *FSepImageAktivKeyword = nullptr, *FSepListAktivKeyword = nullptr,
              *FSepListSelectionKeyword = nullptr;
    TJOVShapePanel *FPanMainToolbar = nullptr;
    TJOVShapePanel *FPanToolbar = nullptr;
    TToolBar *FToolBar = nullptr;
    TJOVShapePanel *FPanViewLimitationStatus = nullptr;
    TJOVViewLimitationStatus *FViewLimitationStatus = nullptr;
    TJOVShapePanel *FPanFilterStatus = nullptr;
    TJOVFilterThreadStatus *FFilterThreadStatus = nullptr;
    TJOVShapePanel *FPanToolbarInfos = nullptr;
    TJOVWorkThreadStatus *FWorkThreadStatus = nullptr;
    TJOVAnimationPanel *FPageLeft = nullptr;
    TJOVAnimationPanelTabsheet *FTabFileTree = nullptr, *FTabDBTree = nullptr;
    TJOVTreeView *FFileTree = nullptr;
    TJOVTreeView *FDBTree = nullptr;
    TJOVAnimationPanel *FPageRight = nullptr;
    TJOVAnimationPanelTabsheet *FTabFilter[3] = {};
    TJOVFilterSelection *FFilterSelect[3] = {};
    TJOVShapePanel *FPanClient = nullptr;
    TJOVAnimationPanel *FPageClient = nullptr;
    TJOVAnimationPanelTabsheet *FTabMatrix = nullptr, *FTabStrip = nullptr, *FTabImage = nullptr,
                               *FTabInfo = nullptr;
    TJOVShapePanel *FPanMatrix = nullptr;
    TJOVThumbMatrix *FThumbMatrix = nullptr;
    TJOVFilmstreifen *FFilmstreifen = nullptr;
    TSplitter *FStripSplitter = nullptr;
    TJOVShapePanel *FPanPreview = nullptr;
    TJOVImage *FImgPreview = nullptr;
    TJOVViewToolbar *FImgToolbar = nullptr;
    TJOVImage *FImgBigPreview = nullptr;
    TJOVViewToolbar *FImgBigToolbar = nullptr;
    TJOVInfo *FInfo = nullptr;
    // The filter layers over the preview and the single image (owned by their viewers).
    TJOVImageInfoScreenFilter *FFilterInfoScreen = nullptr;
    TJOVImageInfoScreenFilter *FBigFilterInfoScreen = nullptr;
    TStatusBar *FStatusBar = nullptr;

    // -- view commands: private members below
    // Runs before anything else of the window goes: the message hook is removed, the slide show
    // stops and the full-screen window goes while the data layer it shows is still there.
    void DestroyViewCommands();
    // The parts of WireViewCommands.
    void WireViewCommandHandlers();
    void CreateHelpCommand();
    void WireViewEvents();
    void CreateSlideShow();
    void CreateVollbild();
    // The application-wide message hook; true keeps the event from its receiver.
    bool ApplicationEventsMessage(QObject *AReceiver, QEvent *AEvent);
    // Ctrl+A marks every thumbnail, unless the keys go to a text field (AReceiver).
    bool CheckSelectAllKey(QObject *AReceiver, QEvent *AEvent);
    void ImgPreviewZoomChanged();
    void ImgPreviewBeforeLoadOriginalImage();
    void Zoom(int ACommand);
    void Rotate(bool ARight);
    // The new orientation of the shown image (a TJOVDLOrientation): kept by the image and its list
    // item, and stored in the catalogue in catalogue mode.
    void ModImgOrientation(int AOrientation);
    void SetImageMode(TJOVImageStatus AMode);
    void SetRatingDisplay(bool AImage, int AMode);
    void CreateLogIndicator();

    std::unique_ptr<QObject> FMessageHook;
    std::unique_ptr<TJOVSlideShow> FSlideShow;
    std::unique_ptr<TfrmVollBild> FVollbild;
    std::unique_ptr<TImageList> FLoggingImages;
    TJOVShapePanel *FPanDebug = nullptr; // the log indicator's pane (Qt child)
    TControl *FImgLog = nullptr;         // the log indicator (Qt child)
    int FLogImage = -1;
    TJOVImageWait FImageWait;
    int FImageWaitTimeout = TJOVImageWait::kDefaultTimeoutMs;

    // -- end of view commands

    // -- file commands: private members below
    // The images a command works on, in the list's storage order.
    enum class TFileItems { All, Marked, Active };
    void RunImport(TFileItems AWhich);
    // The folder import's photos are those of the folder the tree marks (the folder a right-click
    // chose), else, with no folder marked, of the folder shown. True when the list holds that
    // folder's photos whole; while it is still being read, the import is due once it is there.
    bool FolderImportReady();
    // Looks at AFolder on a thread of its own (can it be listed now?) and runs AThen on the main
    // thread with the reason it cannot (gone, or closed to the user, as the user is told it;
    // empty when it can be), once, when the answer comes within the bound. The window waits for
    // the answer a moment only (a folder that answers acts at once) and stays live after it. A
    // folder that does not answer within the bound is told once by name, after AToldAs (what the
    // command did not do), and AThen never runs; while a look at it hangs (any look of the
    // process), a further look at it is told so at once. An empty folder is answered at once. A
    // newer look of the same slot (0 or above) drops an older one's answer.
    void LookAtFolder(const QString &AFolder, const QString &AToldAs,
                      std::function<void(const QString &AWhy)> AThen, int ASlot = -1);
    // The command's look at AFolder brought no answer: told after AToldAs, with the folder that
    // does not answer (or that no thread could be made for the look).
    void TellFolderNotAnswering(const QString &AFolder, const QString &AToldAs,
                                const TLookFailure &AFailure);
    // Runs the import once the folder it works in has answered.
    void RunImportInFolder(TFileItems AWhich);
    // The paste into AFolder once its files have been looked at on a thread (the target folder,
    // the names taken there, both files' size and date for the question): the window waits a
    // moment only; the latest paste given acts when its answer comes within the bound. A look
    // that does not answer within the bound is told once with the folder it hangs at, after
    // AToldAs, and nothing is pasted; until it comes back, a further paste is told so at once.
    void PasteOnceLooked(const QString &AFolder, const QString &AToldAs);
    // HandOverParameters once its names (the arguments without the switches) have been looked
    // at: AKinds holds what each of them is.
    void OpenParameters(const QStringList &ANames, const std::vector<TPathKind> &AKinds);
    int FHandOversPending = 0;       // hand-overs whose names' look has not settled
    int FPasteAnswerBoundMs = 10000; // as a command's bound for its folder
    std::unique_ptr<TFileLooks> FFolderLooks;
    // Lists the folder shown once more when it cannot be listed now or could not be last time.
    void ListBrokenFolderAgain();
    // Runs the folder import that waited for its folder's list.
    void RunDueFolderImport();
    // The list of AFolder cannot be had (it is gone, closed to the user, or does not answer): an
    // import that waited for it is dropped, and what the user is told of the list is told as the
    // import's outcome, with the answer's prefix ("Es wurde nichts importiert: "); empty when no
    // import waited for that folder.
    QString DropDueFolderImport(const QString &AFolder);
    // The folder whose import waits for its list; empty for none.
    QString FFolderImportDue;
    void RunDelete(TFileItems AWhich);
    void RunCutCopy(TFileItems AWhich, bool ACut);
    // Repaints the list's content and recomputes the list commands (the paste command follows
    // the cut/copy list).
    void RefreshAfterFileCommand();
    // The entries in their order; nullptr stands for a separator.
    void AddPopupEntries(TMenuItem *AParent, const std::vector<TAction *> &AEntries);
    TMenuItem *AddPopupSub(TMenuItem *AParent, int ACaption,
                           const std::vector<TAction *> &AEntries);
    // Binds the entries of AParent that run one of AActions to the photo the menu is opened on.
    void BindToMenuPhoto(TMenuItem *AParent, const std::vector<TAction *> &AActions,
                         bool ABringBack);
    // An entry of a photo menu chosen: its command runs on the photo the menu was opened on. The
    // commands that take the list's active photo (Aktuelles Bild) make it the active one again
    // when the list moved on meanwhile (ABringBack); those that act on the picture shown (the
    // turns) run only while it is still shown. A photo no longer listed is acted on by none: the
    // user is told.
    void RunOnMenuPhoto(TAction *AAction, bool ABringBack);
    class TPopupMenu *FPopUpListe = nullptr; // Qt child of the window
    class TPopupMenu *FPopUpImage = nullptr; // Qt child of the window
    TJOVMenuPhoto FMenuPhoto;                // of the photo menu opened last
    // -- end of file commands

    // -- tree commands: private members below
    // Queues one task per image that takes it out of (AConnect false) or puts it into an album.
    void QueueAlbumTasks(const QList<class TJOVDLDataListItem *> &AItems, int AAlbumID,
                         bool AConnect);
    // Asks the album picker for an album; -1 when the user chose none.
    int PickAlbum();

    // -- end of tree commands

    // -- edit commands: private members below
    // A rating task of whole stars for one catalogue image of the list.
    void QueueImageRating(int AImageID, const QString &AIdentifier, int AStars);
    // Ratings stored while the data of an image were on their way: those data may have been read
    // before the rating was stored, so the rating is laid over them when they arrive. Data asked
    // for after the rating was stored are read as the catalogue holds them (also another
    // session's newer rating): every new request of image data drops the entries.
    std::map<int, std::shared_ptr<class TJOVDLDataDBImageRating>> FRatingsAhead;
    // Lays the rating stored ahead over the arrived data of the shown catalogue image.
    void LayRatingAhead();
    // The external editor for one item of an editor command (see EditImageExtern).
    struct TEditorBatch;
    bool StartEditor(class TJOVDLDataListItem *AItem, const std::shared_ptr<TEditorBatch> &ABatch);
    // Asks the read thread for a catalogue image's copy for the editor; false when nothing was
    // asked (no editor configured, no temporary folder, no catalogue).
    bool EditCatalogueImageExtern(int AImageID, const std::shared_ptr<TEditorBatch> &ABatch);
    // The copy's answer: starts the editor on it, or answers the message to tell.
    struct TEditorCopy;
    QString EditorCopyArrived(TEditorCopy &ACopy, bool AOk);
    // One of the command's copies (or the command itself) has answered; after the last one the
    // messages are shown.
    void EditorBatchAnswered(TEditorBatch &ABatch);
    // Whether a read the window asked for and that did not go through is to be told: not when
    // the server cannot be reached (the user was told so once) or the user disconnected.
    bool ReadFailureToTell() const;
    // Shows the message from the window's own queue; while the same message waits or is on the
    // screen, it is not shown a second time.
    void ShowErrorOnce(const QString &AText);
    QStringList FErrorsWaiting;
    qint64 FLastEditorProcess = 0;

    // -- end of edit commands

    // True until the window starts to go: answers of the catalogue query's reads and manual
    // operations that arrive while its parts go (the data layer's threads stop last, and stopping
    // one thread runs what the others queued) find the window gone.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
    // AFunc, to run only while the window has not started to go.
    std::function<void()> WhileAlive(std::function<void()> AFunc) const
    {
        return [alive = FAlive, AFunc = std::move(AFunc)] {
            if (*alive)
                AFunc();
        };
    }

    // ---- the order in which the window's parts go: members go in the reverse order of their
    // declaration, so these two go first, before the data layer (FVarnok) and the image lists.
    // Closes the folder query's local file and deletes the views.
    void DestroyViews();
    class TViewsGo
    {
    public:
        explicit TViewsGo(TfrmMain *AOwner) : FOwner(AOwner) {}
        ~TViewsGo() { FOwner->DestroyViews(); }
        TViewsGo(const TViewsGo &) = delete;
        TViewsGo &operator=(const TViewsGo &) = delete;

    private:
        TfrmMain *FOwner; // not owned
    };
    TViewsGo FViewsGo{this};
    // Every handler the window hooked to the data layer and to its views: cut before the views
    // and the data layer go.
    TScopedHooks FHooks;
};
