// The main window's commands: made once, in one action list, each group kept in its typed member.
// Captions and hints are text indexes, filled by the language set-up.

#include "dlgMain.h"

#include "cJOVDLOptionen.h"
#include "cJOVVarnok.h"
#include "claImageList.h"
#include "claJOVImageRatingImages.h"
#include "claJOVThumbButtonImages.h"
#include "claMenus.h"
#include "uMainImages.h"

#include <QKeySequence>

using namespace mainimages;

// Builds the window's commands and makes each one reachable in two ways, through a typed group
// member and through its name. CreateActions first makes the image lists and the action list, then
// runs the group methods. Each of these calls AddAction, which creates the command in the list,
// stores its text indexes and image, and enters it in the name map that Command searches. Handlers
// are attached here for the program group alone. Group members and map entries are plain pointers
// to commands held by the action list, so they are valid only as long as that list lives.
TAction *TfrmMain::AddAction(const QString &AName, const QString &ACategory, int ACaption,
                             int AHint, int AImage, int AGroup)
{
    TAction *action = FActions->Add();
    action->setObjectName(AName);
    action->setProperty("jovCategory", ACategory);
    // Only the index is stored, as a dynamic property, so the command has no visible caption until
    // the index is turned into text. Callers pass -1 where there is no text index.
    action->setProperty("jovCaption", ACaption);
    action->setProperty("jovHint", AHint);
    action->SetImageIndex(AImage);
    action->SetGroupIndex(AGroup);
    action->SetImages(FMainImages.get());
    // Names must be unique: a second command with the same name would replace the first in the
    // map, while the first stayed in the action list and could no longer be found by name.
    FActionByName[AName] = action;
    return action;
}

// Gives nullptr for an unknown name, so callers must check the result. The spelling must match
// exactly, including case: the connect command is registered as "ACPrgDBConnect", the disconnect
// command as "AcPrgDBDisconnect".
TAction *TfrmMain::Command(const QString &AName) const
{
    const auto found = FActionByName.find(AName);
    return found == FActionByName.end() ? nullptr : found->second;
}

void TfrmMain::CreateActions()
{
    // The main images must exist before the first command is made, because AddAction hands this
    // list to each command as a raw pointer.
    FMainImages = CreateMainImages(false);
    FMainImagesDisabled = CreateMainImages(true);
    FViewImages = CreateViewToolbarImages(false);
    FViewImagesDisabled = CreateViewToolbarImages(true);
    FStars = JOVCreateViewStarList();
    FThumbButtons = JOVCreateThumbButtonList();
    FWorkerImages = CreateWorkerImages();
    FTreeImages = CreateTreeImages();
    FFavoritImages = CreateFavoritImages();
    FFilterStatusImages = CreateFilterStatusImages();
    // Must come before the group methods, since AddAction adds to this list without checking that
    // it exists.
    FActions = std::make_unique<TActionList>();
    FActions->SetImages(FMainImages.get());
    // The order of the action list is the order of creation.
    CreateProgramActions();
    CreateViewActions();
    CreateTreeActions();
    CreateImageActions();
    CreateListActions();
    CreateHelpActions();
    CreateImageSubActions();
    CreateSortNavRatingActions();
    // Has no text indexes, so its hint is set directly as fixed text on the next line.
    FAcHelp.Test = AddAction(QStringLiteral("AcTest"), QString(), -1, -1);
    FAcHelp.Test->SetHint(QStringLiteral("Knopf für Testfunktionen"));
}

void TfrmMain::CreateProgramActions()
{
    const QString prg = QStringLiteral("Programm");
    TMainProgramActions &p = FAcProgram;
    p.Close = AddAction(QStringLiteral("AcPrgClose"), prg, 23, 88, imClose);
    // The handler captures the window itself, so the command must not be triggered after the
    // window is gone.
    p.Close->OnExecute = [this](TObject *) { Close(); };
    p.DBConnect = AddAction(QStringLiteral("ACPrgDBConnect"), prg, 24, 89, imConnect);
    p.DBConnect->OnExecute = [this](TObject *) { ACPrgDBConnectExecute(); };
    p.DBDisconnect = AddAction(QStringLiteral("AcPrgDBDisconnect"), prg, 25, 90, imDisconnect);
    p.DBDisconnect->OnExecute = [this](TObject *) { AcPrgDBDisconnectExecute(); };
    p.DBDisconnect->SetEnabled(false);
    p.MetaConnectAktiv = AddAction(QStringLiteral("AcPrgMetaConnectAktiv"), prg, 26, 91, imMetaOn);
    p.MetaConnectDeaktiv =
        AddAction(QStringLiteral("AcPrgMetaConnectDeaktiv"), prg, 27, 92, imMetaOff);
    // Matches the state that meta(true) leaves behind, with only the deactivating command
    // available. The option itself is not written during set-up.
    p.MetaConnectAktiv->SetEnabled(false);
    // The two meta commands take turns: the one that ran is disabled, the other enabled.
    auto meta = [this](bool AOn) {
        // For example, meta(true) disables MetaConnectAktiv, enables MetaConnectDeaktiv and stores
        // true in the options. FVarnok is used only when a command runs, not while the commands
        // are made.
        FAcProgram.MetaConnectAktiv->SetEnabled(!AOn);
        FAcProgram.MetaConnectDeaktiv->SetEnabled(AOn);
        FVarnok->Optionen()->SetMetaConnectAktiv(AOn);
    };
    // Each handler keeps its own copy of meta, which is a local variable; a reference to it would
    // dangle once this method returns.
    p.MetaConnectAktiv->OnExecute = [meta](TObject *) { meta(true); };
    p.MetaConnectDeaktiv->OnExecute = [meta](TObject *) { meta(false); };
}

void TfrmMain::CreateViewActions()
{
    const QString tree = QStringLiteral("Ansicht_StartTree");
    // Alternatives of one setting share a group number: 1 for the start tree, 2 for the start
    // view, 3 and 4 for the two rating displays, 5 for the sort orders.
    FAcView.StartTreeFile = AddAction(QStringLiteral("AcViewStartTreeFile"), tree, 28, -1, -1, 1);
    FAcView.StartTreeDB = AddAction(QStringLiteral("AcViewStartTreeDB"), tree, 29, -1, -1, 1);
    const char *views[] = {"AcViewStartViewMatrix", "AcViewStartViewList", "AcViewStartViewImage",
                           "AcViewStartViewInfo"};
    // The position in the name table fixes both the array slot and the caption: i = 2 gives
    // AcViewStartViewImage with caption 32. Reordering the names would mismatch the captions.
    for (int i = 0; i < 4; ++i)
        FAcView.StartView[i] = AddAction(QLatin1String(views[i]),
                                         QStringLiteral("Ansicht_StartView"), 30 + i, -1, -1, 2);
    const char *ratingImage[] = {"AcViewRatingImageNone", "AcViewRatingImageMan",
                                 "AcViewRatingImageAuto"};
    const char *ratingThumb[] = {"AcViewRatingThumbNone", "AcViewRatingThumbMan",
                                 "AcViewRatingThumbAuto"};
    // Both displays use the same captions, so i = 1 gives text 35 to each, but their group numbers
    // differ to keep the two choices apart.
    for (int i = 0; i < 3; ++i) {
        FAcView.RatingImage[i] =
            AddAction(QLatin1String(ratingImage[i]), QStringLiteral("Ansicht_RatingImage"), 34 + i,
                      -1, -1, 3);
        FAcView.RatingThumb[i] =
            AddAction(QLatin1String(ratingThumb[i]), QStringLiteral("Ansicht_RatingThumb"), 34 + i,
                      -1, -1, 4);
    }
    FAcView.RatingThumb[0]->SetChecked(true);
}

void TfrmMain::CreateTreeActions()
{
    const QString baum = QStringLiteral("Baum");
    TMainTreeActions &t = FAcTree;
    // Hint indexes up to the slideshow command stand 65 after the caption, as in 37 and 102. From
    // FotoIndex on the distance is 66, as in 59 and 125.
    t.Refresh = AddAction(QStringLiteral("AcTreeRefresh"), baum, 37, 102);
    t.DirImport = AddAction(QStringLiteral("AcTreeDirImport"), baum, 38, 103);
    t.DirImport->SetEnabled(false);
    t.FotoalbumAdd = AddAction(QStringLiteral("AcTreeFotoalbumAdd"), baum, 39, 104);
    t.FotoAlbumEdit = AddAction(QStringLiteral("AcTreeFotoAlbumEdit"), baum, 40, 105);
    t.FotoAlbumDelete = AddAction(QStringLiteral("AcTreeFotoAlbumDelete"), baum, 41, 106);
    t.KeywordCategoryAdd = AddAction(QStringLiteral("AcTreeKeywordCategoryAdd"), baum, 42, 107);
    t.KeywordCategoryEdit = AddAction(QStringLiteral("AcTreeKeywordCategoryEdit"), baum, 43, 108);
    t.KeywordCategoryDelete =
        AddAction(QStringLiteral("AcTreeKeywordCategoryDelete"), baum, 44, 109);
}

void TfrmMain::CreateImageActions()
{
    const QString bild = QStringLiteral("Bild");
    TMainImageActions &i = FAcImage;
    i.RotateLeft = AddAction(QStringLiteral("AcImgRotateLeft"), bild, 45, 110, imRotateLeft);
    i.RotateRight = AddAction(QStringLiteral("AcImgRotateRight"), bild, 46, 111, imRotateRight);
    i.ZoomIn = AddAction(QStringLiteral("AcImgZoomIn"), bild, 47, 112, imZoomIn);
    i.ZoomOut = AddAction(QStringLiteral("AcImgZoomOut"), bild, 48, 113, imZoomOut);
    i.Zoom100 = AddAction(QStringLiteral("AcImgZoom100"), bild, 49, 114, imZoom100);
    i.ZoomFit = AddAction(QStringLiteral("AcImgZoomFit"), bild, 50, 115, imZoomFit);
    i.ImageOrg = AddAction(QStringLiteral("AcImgImageOrg"), bild, 51, 116, imColour);
    i.ImageGray = AddAction(QStringLiteral("AcImgImageGray"), bild, 52, 117, imGray);
    i.Vollbild = AddAction(QStringLiteral("AcImgVollbild"), bild, 53, 118, imFullScreen);
}

void TfrmMain::CreateListActions()
{
    const QString liste = QStringLiteral("Bildliste");
    TMainListActions &l = FAcList;
    l.Select = AddAction(QStringLiteral("AcListSelect"), liste, 54, 119);
    l.MarkAll = AddAction(QStringLiteral("AcListMarkAll"), liste, 56, 121);
    l.MarkNone = AddAction(QStringLiteral("AcListMarkNone"), liste, 57, 122);
    l.Slideshow = AddAction(QStringLiteral("AcListSlideshow"), liste, 58, 123, imSlideShow);
    l.FotoIndex = AddAction(QStringLiteral("AcListFotoIndex"), liste, 59, 125);
    l.Paste = AddAction(QStringLiteral("AcListPaste"), liste, 60, 126);
}

void TfrmMain::CreateHelpActions()
{
    const QString hilfe = QStringLiteral("Hilfe");
    FAcHelp.Debug = AddAction(QStringLiteral("AcHilfeDebug"), hilfe, 62, 128);
    FAcHelp.DBLog = AddAction(QStringLiteral("AcHilfeDBLog"), hilfe, 64, 130);
    FAcHelp.Info = AddAction(QStringLiteral("AcHilfeInfo"), hilfe, 66, 132);
}

void TfrmMain::CreateImageSubActions()
{
    using S = TMainImageSubActions;
    struct TEntry
    {
        const char *Name;
        // A pointer to member names a field without naming an object, so one table row can fill
        // the same field in both FAcAktiv and FAcSelection.
        TAction *S::*Member;
        int Caption;
    };
    // A new submenu command needs a field in TMainImageSubActions and a row here. Row order is
    // also creation order, and therefore the order in the action list.
    static const TEntry entries[] = {
        {"Import", &S::Import, 67}, {"Cut", &S::Cut, 68},       {"Copy", &S::Copy, 69},
        {"Delete", &S::Delete, 70}, {"Album", &S::Album, 71},   {"AlbumDel", &S::AlbumDel, 72},
        {"Edit", &S::Edit, 73},     {"Export", &S::Export, 74}, {"Keyword", &S::Keyword, 75}};
    // The two groups are created alternately, so the list holds AcSubImageAktivImport,
    // AcSubImageSelectionImport, AcSubImageAktivCut and so on. Edit, with caption 73, gets hint
    // 139 in both groups, but only the active image's command is given the edit image.
    for (const TEntry &e : entries) {
        // The hint of each entry stands 66 texts after its caption.
        FAcAktiv.*e.Member = AddAction(QStringLiteral("AcSubImageAktiv") + QLatin1String(e.Name),
                                       QStringLiteral("ZUB_ImageAktiv"), e.Caption, e.Caption + 66,
                                       e.Member == &S::Edit ? imEdit : -1);
        FAcSelection.*e.Member =
            AddAction(QStringLiteral("AcSubImageSelection") + QLatin1String(e.Name),
                      QStringLiteral("ZUB_ImageSelection"), e.Caption, e.Caption + 66);
    }
}

void TfrmMain::CreateSortNavRatingActions()
{
    const char *sorts[] = {"AcSubSortNameAsc",   "AcSubSortNameDesc",  "AcSubSortDatumAsc",
                           "AcSubSortDatumDesc", "AcSubSortFilterAsc", "AcSubSortFilterDesc"};
    // Captions, hints and images all advance with i, so the six sort images must be numbered
    // consecutively in the order of the names. For i = 3, AcSubSortDatumDesc gets caption 79, hint
    // 145 and image imSortNameAsc + 3.
    for (int i = 0; i < 6; ++i)
        FAcList.Sort[i] = AddAction(QLatin1String(sorts[i]), QStringLiteral("ZUB_Sort"), 76 + i,
                                    142 + i, imSortNameAsc + i, 5);
    // The navigation commands carry the names the command state uses.
    const QString nav = QStringLiteral("ZUB_Navigation");
    TMainNavActions &n = FAcNav;
    n.First = AddAction(QStringLiteral("AcNavFirst"), nav, 82, 148, imNavFirst);
    n.Prev = AddAction(QStringLiteral("AcNavPrev"), nav, 83, 149, imNavPrev);
    n.Next = AddAction(QStringLiteral("AcNavNext"), nav, 84, 150, imNavNext);
    n.Last = AddAction(QStringLiteral("AcNavLast"), nav, 85, 151, imNavLast);
    n.PageUp = AddAction(QStringLiteral("AcNavPageUp"), nav, 86, 152);
    n.PageDown = AddAction(QStringLiteral("AcNavPageDown"), nav, 87, 153);
    // The index is the rating itself, so the loop includes 5 and fills all six slots.
    for (int i = 0; i <= 5; ++i) {
        FAcList.Rating[i] = AddAction(QStringLiteral("AcImageRating%1").arg(i),
                                      QStringLiteral("ZUB_Rating"), -1, -1);
        // Qt numbers its digit keys consecutively, so adding i to Key_0 gives the matching digit:
        // AcImageRating3 is triggered by Ctrl+3.
        FAcList.Rating[i]->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + i)));
    }
}
