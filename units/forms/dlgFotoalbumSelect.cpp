/*
 * Shows the album branch of the query's data tree and hands back the ID of the album the user
 * picks. The constructor wires the tree view's callbacks, loads the children of the top albums and
 * then gives the view the tree and its root node. Opening a row later runs LoadChildren through
 * OnExtendTree, which has the query load into the same shared nodes. Choosing a row only enables
 * OK; the ID is read from the active row when OK is pressed.
 */
#include "dlgFotoalbumSelect.h"

#include "cJOVDLDataTree.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLDataTreeList.h"
#include "cJOVDLQuery.h"
#include "cJOVDLQueryParams.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claImageList.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claJOVTreeView.h"
#include "claStdCtrls.h"
#include "claTrace.h"
#include "uGlobal.h"

#include <QPainter>

namespace {
const char *const kModul = "JOVSystem.exe";

constexpr int kTextOK = 1;
constexpr int kTextCancel = 2;
constexpr int kTextChooseAlbumTitle = 243;
constexpr int kTextChooseAlbumInfo = 244;
} // namespace

TfrmFotoalbumSelect::TfrmFotoalbumSelect(QWidget *AOwner, TJOVLanguage *ALanguage,
                                         TJOVOptionen *AOptionen, TJOVDLQuery *AQuery,
                                         TImageList *ATreeImages)
    : TForm(AOwner), FLanguage(ALanguage), FQuery(AQuery)
{
    SetFormClassName(QStringLiteral("TfrmFotoalbumSelect"));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    FPanFrame = new TJOVShapePanel(this);
    FPanFrame->SetBorder(1);
    FPanFrame->SetBounds(4, 4, 300, 336);
    lblInfo = new TLabel(FPanFrame);
    lblInfo->SetAutoSize(false);
    lblInfo->SetWordWrap(true);
    lblInfo->SetTransparent(true);
    lblInfo->SetBounds(4, 8, 289, 28);
    FPanTree = new TJOVShapePanel(FPanFrame);
    FPanTree->SetBorder(1);
    FPanTree->SetBounds(4, 41, 289, 288);
    FTreeAlbum = new TJOVTreeView(FPanTree);
    FTreeAlbum->SetBorder(0);
    FTreeAlbum->SetTabStop(true);
    FTreeAlbum->SetOptEnableDB(false);
    FTreeAlbum->SetOptShowKeywords(true);
    // Choosing a row only picks it: no image list is asked for.
    FTreeAlbum->SetChangeAktivTreeItem(false);
    FTreeAlbum->SetUseToolbar(false);
    FTreeAlbum->SetBounds(1, 1, FPanTree->Width() - 2, FPanTree->Height() - 2);
    // btnOk is created only further down. The function reads the member when it fires, so the tree
    // must not report a change before the button exists.
    FTreeAlbum->OnChange = [this](TObject *) { btnOk->SetEnabled(true); };
    FTreeAlbum->OnExtendTree = [this](TObject *, TJOVDLDataTreeItem *AItem) {
        TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmFotoalbumSelect.TreeAlbumExtendTree"),
                   [&] { LoadChildren(AItem); });
    };
    btnOk = new TButton(this);
    btnOk->SetBounds(110, 346, 95, 30);
    btnOk->SetDefault(true);
    btnOk->SetEnabled(false);
    btnOk->OnClick = [this](TObject *) { btnOkClick(); };
    btnAbort = new TButton(this);
    btnAbort->SetBounds(209, 346, 95, 30);
    btnAbort->SetCancel(true);
    btnAbort->OnClick = [this](TObject *) { SetModalResult(mrAbort); };

    TTraceScope trace(kModul, "TfrmFotoalbumSelect.FormCreate");
    trace.Guard([&] {
        // The frame's width plus its left margin on both sides: 300 + 2 * 4 = 308.
        SetBounds(0, 0, FPanFrame->Width() + 2 * FPanFrame->Left(), 380);
        InitLanguage();
        FSelectedAlbumID = -1;
        FTreeAlbum->SetLanguage(FLanguage);
        FTreeAlbum->SetOptionen(AOptionen);
        FTreeAlbum->SetImagelist(ATreeImages ? ATreeImages : OwnAlbumIcons());
        // Without a query, a tree or a root node the window is still built, but the view gets no
        // tree and OK stays disabled.
        if (!FQuery || !FQuery->DataTree() || !FQuery->DataTree()->RootNode())
            return;
        TJOVDLDataTreeItem *root =
            FQuery->DataTree()->RootNode()->FindChild(tIDBAlbumRoot, QString());
        if (!root)
            return;
        // The first two album levels are there before the tree shows.
        for (int i = 0; root->Childs() && i < root->Childs()->Count(); ++i)
            LoadChildren(root->Childs()->Get(i));
        // The view gets the whole tree first and is then limited to the album branch by its root
        // node.
        FTreeAlbum->SetTree(FQuery->DataTree());
        FTreeAlbum->SetRootNode(root);
    });
}

// Members are destroyed before the base class deletes the child widgets, so FOwnIcons is gone
// while the tree view still exists. The view must let go of the list first.
TfrmFotoalbumSelect::~TfrmFotoalbumSelect()
{
    // The tree may still paint while the window closes, after the own icons have gone.
    FTreeAlbum->SetImagelist(nullptr);
}

// Creates the list on the first call and returns the same one afterwards. The dialog keeps
// ownership, so the pointer is valid only as long as the dialog lives.
TImageList *TfrmFotoalbumSelect::OwnAlbumIcons()
{
    // Without the main window's tree icons the picker draws its own: the album rows use the
    // closed (0) and the open folder (1).
    if (!FOwnIcons) {
        FOwnIcons = std::make_unique<TImageList>(16, 16);
        // The order fixes the indices: the closed folder is added first and becomes 0, the open
        // one becomes 1.
        for (bool open : {false, true}) {
            QImage icon(16, 16, QImage::Format_ARGB32);
            // A new QImage has undefined pixels, so the background has to be cleared before
            // drawing.
            icon.fill(Qt::transparent);
            QPainter p(&icon);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QColor(150, 112, 40));
            p.setBrush(QColor(232, 190, 90));
            // Half coordinates put the one-pixel outline on pixel centres: from 1.5 with a width
            // of 13 the right edge lies at 14.5, inside the 16 pixels.
            p.drawRect(QRectF(1.5, 4.5, 13, 9));
            p.drawRect(QRectF(1.5, 2.5, 5, 2));
            if (open) {
                p.setBrush(QColor(248, 214, 130));
                p.drawPolygon(QPolygonF({QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5),
                                         QPointF(1.5, 13.5)}));
            }
            // Drawing must be finished before the image is handed to the list.
            p.end();
            FOwnIcons->Add(icon);
        }
    }
    return FOwnIcons.get();
}

void TfrmFotoalbumSelect::InitLanguage()
{
    TTraceScope trace(kModul, "TfrmFotoalbumSelect.InitLanguage");
    trace.Guard([&] {
        if (!FLanguage)
            return;
        SetCaption(FLanguage->Text(kTextChooseAlbumTitle));
        lblInfo->SetCaption(FLanguage->Text(kTextChooseAlbumInfo));
        btnOk->SetCaption(FLanguage->Text(kTextOK));
        btnAbort->SetCaption(FLanguage->Text(kTextCancel));
    });
}

// Returns nothing: what was loaded shows up as the children of AItem. It serves both the
// constructor and each row being opened, and a missing query or node makes it do nothing.
void TfrmFotoalbumSelect::LoadChildren(TJOVDLDataTreeItem *AItem)
{
    if (!FQuery || !AItem)
        return;
    TJOVDLQueryParamsTreeDB params;
    params.SetNode(AItem);
    params.SetInit(false);
    params.SetRefreshData(false);
    FQuery->DoImageTreeQuery(&params);
}

// Answers mrOk whether or not an ID was found. FSelectedAlbumID keeps its earlier value, -1 unless
// it was set, when no row is active or the row's node is of another type.
void TfrmFotoalbumSelect::btnOkClick()
{
    TTraceScope trace(kModul, "TfrmFotoalbumSelect.btnOkClick");
    trace.Guard([&] {
        const int row = FTreeAlbum->AktivItem();
        if (row >= 0 && row < FTreeAlbum->Count()) {
            // Only nodes of this type have an ItemID to read here; the cast gives nullptr for
            // others.
            if (auto *node = dynamic_cast<TJOVDLDataTreeItemDB *>(FTreeAlbum->GetItem(row)->Item))
                FSelectedAlbumID = node->ItemID();
        }
        SetModalResult(mrOk);
    });
}
