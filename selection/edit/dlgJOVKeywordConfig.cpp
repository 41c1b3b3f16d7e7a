/*
 * Lets the user edit which keywords belong to a category and queues the result for the write
 * worker. A change of tree row runs through OnBeforeChange and TreeChange to LoadCategoryKeywords,
 * whose answer fills FKeywords and enables the cloud. Clicks in the cloud change only FKeywords
 * through ToggleKeyword, and Save copies that list into a task. The enabled state of the save
 * action doubles as the mark for unsaved changes. The cloud draws from FKeywordList and FKeywords
 * directly, so both are refilled in place and detached in the destructor.
 */
#include "dlgJOVKeywordConfig.h"

#include "cJOVDLDataLoadThreadTask.h"
#include "cJOVDLDataTree.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLDataTreeList.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLQuery.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryParams.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBKeywordCategoryEdit.h"
#include "claActnMenus.h"
#include "claComCtrls.h"
#include "claDialogs.h"
#include "claExtCtrls.h"
#include "claImageList.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claJOVTagCloud.h"
#include "claJOVTreeView.h"
#include "claMenus.h"
#include "claPanel.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "uJOVGlyphs.h"

#include <QPainter>
#include <QPointer>
#include <QPolygonF>

#include <algorithm>

namespace {

// These are text numbers for JOVText, which picks the wording by the dialog's language.
constexpr int kTextConfigTitle = 421;
constexpr int kTextMenuFile = 422;
constexpr int kTextClose = 423;
constexpr int kTextSave = 424;
constexpr int kTextCloseHint = 425;
constexpr int kTextSaveHint = 426;
constexpr int kTextCategories = 427;
constexpr int kTextKeywordsCaption = 428;
constexpr int kTextAskSaveChanges = 429;

// A folder in 16 x 16: closed, or open with its lid tilted.
QImage FolderGlyph(bool AOpen, QColor AFill)
{
    // The corners lie on half pixels so that the pen, one pixel wide, covers whole pixels and the
    // outline stays sharp under antialiasing.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AFill.darker(160), 1));
    p.setBrush(AFill.darker(115));
    p.drawPolygon(
        QPolygonF({{1.5, 3.5}, {6.5, 3.5}, {8.5, 5.5}, {14.5, 5.5}, {14.5, 13.5}, {1.5, 13.5}}));
    p.setBrush(AFill);
    if (AOpen)
        p.drawPolygon(QPolygonF({{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}}));
    else
        p.drawRect(QRectF(1.5, 6.5, 13, 7));
    return image;
}

// A label tag in 16 x 16 (the keyword sections).
QImage TagGlyph(QColor AFill)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AFill.darker(170), 1));
    p.setBrush(AFill);
    p.drawPolygon(QPolygonF({{1.5, 4.5}, {10.5, 4.5}, {14.5, 8}, {10.5, 11.5}, {1.5, 11.5}}));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(10.5, 8), 1.5, 1.5);
    return image;
}

// The disabled look of a tool image: grey, paler.
QImage Greyed(const QImage &AImage)
{
    // Plain ARGB32 keeps colour and alpha independent. In the premultiplied format the glyphs are
    // drawn in, no colour value may exceed alpha, which the lightening below would break.
    QImage grey = AImage.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Maps grey 0..255 to 128..255 and halves alpha: opaque black becomes grey 128 with
            // alpha 127, opaque white stays 255 with alpha 127.
            const int g = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(g, g, g, qAlpha(line[x]) / 2);
        }
    }
    return grey;
}

// Returns the panel and hands the label out through ALabel. The width of 200 is only a start
// value: the layout methods set the real one, and the label follows through its left and right
// anchors.
TPanel *CaptionPanel(QWidget *AParent, TLabel *&ALabel)
{
    auto *panel = new TPanel(AParent);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(14344679);
    panel->SetBounds(4, 4, 200, 26);
    ALabel = new TLabel(panel);
    ALabel->SetBounds(6, 5, 190, 16);
    ALabel->SetAnchors(akLeft | akTop | akRight);
    return panel;
}

} // namespace

TfrmKeywordConfig::TfrmKeywordConfig(QWidget *AOwner, TJOVLanguage *ALanguage, TJOVDLQuery *AQuery,
                                     TJOVDLWorker *AWorker)
    : TForm(AOwner), FLanguage(ALanguage), FQuery(AQuery), FWorker(AWorker),
      FKeywordList(std::make_unique<TJOVDLKeywordList>()),
      FKeywords(std::make_unique<TJOVDLKeywordList>()),
      FMainMenuImageList(std::make_unique<TImageList>(30, 30)),
      FMainMenuDisableImageList(std::make_unique<TImageList>(30, 30)),
      FTreeImages(std::make_unique<TImageList>(16, 16))
{
    SetBorderStyle(bsSingle);
    SetPosition(poMainFormCenter);
    SetClientWidth(940);
    SetClientHeight(641);
    // The order fixes the image numbers used in CreateCommands: cross 0 for close, check 1 for
    // save. Both lists are filled in the same pass, so a disabled button finds its grey image
    // under the same number.
    for (const QImage &image : {JOVCrossGlyph(30, 0x0000C0), JOVCheckGlyph(30, 0x008000)}) {
        FMainMenuImageList->Add(image);
        FMainMenuDisableImageList->Add(Greyed(image));
    }
    // By kind of node: 0 and 1 a folder closed and open, 13 the category section, 14 a keyword.
    const QColor folder(236, 196, 96);
    // Slots without a drawing of their own get the closed folder, so that every number from 0 to
    // 15 has an image.
    for (int i = 0; i < 16; ++i)
        FTreeImages->Add(i == 14 ? TagGlyph(QColor(120, 170, 220))
                                 : FolderGlyph(i == 1, i == 13 ? QColor(150, 190, 120) : folder));

    // The order matters: CreateControls has to make the tree view and the cloud before ConnectTree
    // and ReadAllKeywords use them, and the question ConnectTree installs reads the save action
    // made here.
    CreateCommands();
    CreateControls();
    SetCaption(QLatin1Char(' ') + JOVText(FLanguage, kTextConfigTitle));
    FLblTreeCaption->SetCaption(JOVText(FLanguage, kTextCategories));
    FLblKeywordCaption->SetCaption(JOVText(FLanguage, kTextKeywordsCaption));

    ConnectTree();
    ReadAllKeywords();
    LayoutLeft();
    LayoutClient();
}

void TfrmKeywordConfig::CreateCommands()
{
    // The commands, shared by menu and tool bar.
    FACM = new TActionList(this);
    FACM->SetImages(FMainMenuImageList.get());
    FAcDlgClose = FACM->Add(JOVText(FLanguage, kTextClose));
    FAcDlgClose->SetImageIndex(0);
    FAcDlgClose->SetHint(JOVText(FLanguage, kTextCloseHint));
    FAcDlgClose->OnExecute = [this](TObject *) { Close(); };
    FAcDlgSave = FACM->Add(JOVText(FLanguage, kTextSave));
    FAcDlgSave->SetImageIndex(1);
    FAcDlgSave->SetHint(JOVText(FLanguage, kTextSaveHint));
    // Disabled means nothing is unsaved. ToggleKeyword enables it, TreeChange and Save disable it,
    // and the question before a change of category depends on it.
    FAcDlgSave->SetEnabled(false);
    FAcDlgSave->OnExecute = [this](TObject *) { Save(); };

    FMenuBar = new TActionMainMenuBar(this);
    FMenuBar->AddAction(FMenuBar->AddCategory(JOVText(FLanguage, kTextMenuFile)), FAcDlgClose);

    FPanel4 = new TPanel(this);
    FPanel4->SetBevelOuter(bvNone);
    FPanel4->SetBorderWidth(4);
    FPanel4->SetAlign(alTop);
    // Of the 48, the border of 4 above and below leaves 40 for the tool panel, and that panel's
    // own border of 1 leaves the 38 given to the tool bar.
    FPanel4->SetHeight(48);
    FPanTools = new TJOVShapePanel(FPanel4);
    FPanTools->SetBorder(1);
    FPanTools->SetAlign(alClient);
    FToolBar = new TToolBar(FPanTools);
    FToolBar->SetImages(FMainMenuImageList.get());
    FToolBar->SetDisabledImages(FMainMenuDisableImageList.get());
    FToolBar->SetButtonSize(37, 36);
    FToolBar->SetIndent(2);
    FToolBar->SetBounds(1, 1, 300, 38);
    FToolBar->AddButton(FAcDlgClose);
    FToolBar->AddSeparator();
    FToolBar->AddButton(FAcDlgSave);
}

void TfrmKeywordConfig::CreateControls()
{
    FStatusBar = new TStatusBar(this);
    FStatusBar->AddPanel(100);
    FStatusBar->AddPanel(600);
    FStatusBar->AddPanel(50);

    FPanLeft = new TPanel(this);
    FPanLeft->SetBevelOuter(bvNone);
    FPanLeft->SetAlign(alLeft);
    FPanLeft->SetWidth(257);
    FPanTreeCaption = CaptionPanel(FPanLeft, FLblTreeCaption);
    FPanTree = new TJOVShapePanel(FPanLeft);
    FPanTree->SetColor(15528952);
    FPanTree->SetBorder(1);
    FPanTree->SetBounds(4, 29, 200, 200);
    FTreeView = new TJOVTreeView(FPanTree);
    FTreeView->SetOptEnableDB(false);
    FTreeView->SetOptShowKeywords(false);
    FTreeView->SetUseToolbar(true);
    FTreeView->SetImagelist(FTreeImages.get());
    FSplitter = new TSplitter(this);
    FSplitter->SetAlign(alLeft);
    FSplitter->SetWidth(4);
    FPanClient = new TPanel(this);
    FPanClient->SetBevelOuter(bvNone);
    FPanClient->SetAlign(alClient);
    FPanKeywordCloudCaption = CaptionPanel(FPanClient, FLblKeywordCaption);
    FKeywordCloud = new TJOVTagCloud(FPanClient);
    FKeywordCloud->SetOptItemBorderX(3);
    FKeywordCloud->SetOptItemBorderY(3);
    // "Haus" and "haus" are two catalogue keywords: a category holds one or the other.
    FKeywordCloud->SetOptMatchCase(true);
    // The first list supplies all words, the second the active ones. Both still belong to the
    // dialog.
    FKeywordCloud->SetKeywordList(FKeywordList.get());
    FKeywordCloud->SetKeywords(FKeywords.get());
    // Stays off until a category's keywords have arrived; before that a click would change a list
    // that belongs to no category.
    FKeywordCloud->SetEnabled(false);
    // The flag passed on is the state of the word before the click: true takes the word out of the
    // category, false puts it in.
    FKeywordCloud->OnAktivItemClick = [this](TObject *, const QString &c) {
        ToggleKeyword(c, true);
    };
    FKeywordCloud->OnInaktivItemClick = [this](TObject *, const QString &c) {
        ToggleKeyword(c, false);
    };
    FPanLeft->OnResize = [this](TObject *) { LayoutLeft(); };
    FPanClient->OnResize = [this](TObject *) { LayoutClient(); };
}

void TfrmKeywordConfig::ConnectTree()
{
    // The categories' first level, then the tree rooted at the category section. A level that is
    // already loaded stays as it is: the main window's tree may show its rows.
    TJOVDLDataTreeItem *root = nullptr;
    // If the query, its tree or the section is absent, root stays nullptr: the loop below is
    // skipped and the tree view gets no root node.
    if (FQuery && FQuery->DataTree() && FQuery->DataTree()->RootNode())
        root = FQuery->DataTree()->RootNode()->FindChild(tIDBKeywordKatRoot, QString());
    if (root && root->Childs())
        for (int i = 0; i < root->Childs()->Count(); ++i) {
            TJOVDLQueryParamsTreeDB level;
            level.SetNode(root->Childs()->Get(i));
            level.SetInit(false);
            level.SetRefreshData(false);
            FQuery->DoImageTreeQuery(&level);
        }
    FTreeView->SetChangeAktivTreeItem(false);
    if (FQuery)
        FTreeView->SetTree(FQuery->DataTree());
    FTreeView->SetRootNode(root);
    // Set only after tree and root are in place, so their setup does not select a category through
    // TreeChange.
    FTreeView->OnChange = [this](TObject *) { TreeChange(); };
    FTreeView->OnBeforeChange = [this](TObject *, bool &AProceed) {
        // Without unsaved changes AProceed stays as the caller set it, and the change goes ahead
        // unasked.
        if (!FAcDlgSave->Enabled())
            return;
        const int answer =
            TDialogs::MessageDlg(JOVText(FLanguage, kTextAskSaveChanges),
                                 TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
        if (answer == mrYes) {
            Save();
            AProceed = false;
        } else if (answer != mrNo) {
            // Anything but Yes or No keeps the category and its unsaved words. After No the change
            // goes ahead, and TreeChange drops the unsaved state.
            AProceed = false;
        }
    };
}

void TfrmKeywordConfig::ReadAllKeywords()
{
    // Only a database query can run the lookup; with any other kind the cloud has no words to
    // offer.
    if (auto *db = dynamic_cast<TJOVDLQueryDB *>(FQuery)) {
        auto task = std::make_unique<TJOVDLDataloadThreadTaskKeywordsString>(dataKeywordAlphabet);
        task->SetValue(QString());
        // The answer may arrive after the dialog is gone. QPointer turns null then, where a
        // captured this would dangle.
        QPointer<TfrmKeywordConfig> self(this);
        task->OnTaskDone = [self](TObject *ASender) {
            auto *done = dynamic_cast<TJOVDLDataloadThreadTaskKeywords *>(ASender);
            if (!self || !done)
                return;
            // Refills the list the cloud already points to. No generation check is needed, as this
            // lookup is started only once, by the constructor.
            self->FKeywordList->CopyFrom(done->ResultList());
            ++self->FAllTaken;
            self->FKeywordCloud->BuildTagCloud();
        };
        db->DoDataQuery(std::move(task));
    }
}

// The tree view is detached directly: SetTreeImages(nullptr) would give it FTreeImages again,
// which is about to be destroyed.
TfrmKeywordConfig::~TfrmKeywordConfig()
{
    // The controls outlive the lists they draw from (they go with the window, after the members):
    // a last repaint while the window closes must not reach them.
    FTreeView->SetImagelist(nullptr);
    FACM->SetImages(nullptr);
    FKeywordCloud->SetKeywords(nullptr);
    FKeywordCloud->SetKeywordList(nullptr);
}

bool TfrmKeywordConfig::SaveEnabled() const
{
    return FAcDlgSave->Enabled();
}

TImageList *TfrmKeywordConfig::TreeImages() const
{
    return FTreeView->Imagelist();
}

// Passing nullptr returns to the dialog's own icons. A list handed in has to outlive its use here,
// since the dialog does not own it.
void TfrmKeywordConfig::SetTreeImages(TImageList *AValue)
{
    FTreeView->SetImagelist(AValue ? AValue : FTreeImages.get());
}

// Puts the same question as a click by calling OnBeforeChange itself, and changes nothing if the
// row does not exist or the user stays.
void TfrmKeywordConfig::SelectCategory(int ARow)
{
    TJOVTreeViewItem *row = FTreeView->GetItem(ARow);
    if (!row)
        return;
    bool proceed = true;
    if (FTreeView->OnBeforeChange)
        FTreeView->OnBeforeChange(FTreeView, proceed);
    if (!proceed)
        return;
    FTreeView->SetAktivItem(row->Item);
    TreeChange();
}

// Makes the active row the current category. A row that is not a database node leaves the previous
// category and its state untouched.
void TfrmKeywordConfig::TreeChange()
{
    TJOVTreeViewItem *row = FTreeView->GetItem(FTreeView->AktivItem());
    auto *node = row ? dynamic_cast<TJOVDLDataTreeItemDB *>(row->Item) : nullptr;
    if (!node)
        return;
    FCatItemId = node->ItemID();
    FCatCaption = node->Caption();
    // FKeywords still holds the previous category's words until the answer comes. With cloud and
    // save both off, they can be neither edited nor written under the new ID.
    FKeywordCloud->SetEnabled(false);
    FAcDlgSave->SetEnabled(false);
    LoadCategoryKeywords();
}

void TfrmKeywordConfig::LoadCategoryKeywords()
{
    // Counted up before the early return, so that even a category without a lookup makes older
    // answers void. Going from A (1) to B (2) and back to A (3) accepts only answer 3; comparing
    // category IDs would also let the first answer for A through.
    const std::uint64_t generation = ++FGeneration;
    auto *db = dynamic_cast<TJOVDLQueryDB *>(FQuery);
    if (!db || FCatItemId <= 0)
        return;
    auto task =
        std::make_unique<TJOVDLDataloadThreadTaskKeywordCategoryKeywords>(dataKeywordCategory);
    task->SetCategory(FCatItemId);
    QPointer<TfrmKeywordConfig> self(this);
    task->OnTaskDone = [self, generation](TObject *ASender) {
        // The user may have chosen another category since.
        if (!self || generation != self->FGeneration)
            return;
        auto *done = dynamic_cast<TJOVDLDataloadThreadTaskKeywords *>(ASender);
        if (!done)
            return;
        self->FKeywords->CopyFrom(done->ResultList());
        ++self->FCategoryTaken;
        // The words are refreshed before the cloud is enabled, so the first click already meets
        // the new category's active words.
        self->FKeywordCloud->Updatedata();
        self->FKeywordCloud->SetEnabled(true);
    };
    db->DoDataQuery(std::move(task));
}

// Moves one word in or out of FKeywords in memory; the catalogue learns of it only through Save.
// AActive tells whether the word is in the category now.
void TfrmKeywordConfig::ToggleKeyword(const QString &AKeyword, bool AActive)
{
    // Words are catalogue keywords, which differ by letter case: only the same text counts.
    const auto exact = [&AKeyword](const TJOVDLKeywordList *AList) {
        // Gives the index of the first equal text, or -1. With "Haus" and "haus" in the list, a
        // click on "haus" finds only the second.
        for (int i = 0; i < AList->Count(); ++i)
            if (AList->Get(i)->Keyword() == AKeyword)
                return i;
        return -1;
    };
    if (AActive) {
        // A word is added only if the catalogue list has it and the category does not, so a
        // repeated call cannot enter it twice.
        if (const int i = exact(FKeywords.get()); i >= 0)
            FKeywords->Delete(i);
    } else if (const int i = exact(FKeywordList.get()); i >= 0 && exact(FKeywords.get()) < 0) {
        const TJOVDLKeywordListItem *item = FKeywordList->Get(i);
        // FKeywords owns its items, so it gets a new one with the same ID, text and use count,
        // while the catalogue list keeps its own.
        auto copy = std::make_unique<TJOVDLKeywordListItem>();
        copy->SetID(item->ID());
        copy->SetKeyword(item->Keyword());
        copy->SetUseCount(item->UseCount());
        FKeywords->Add(std::move(copy));
    }
    FKeywordCloud->Updatedata();
    FAcDlgSave->SetEnabled(true);
}

// Queues the category's complete word list, not just the changes. Before the first category is
// chosen the ID is -1 and nothing happens.
void TfrmKeywordConfig::Save()
{
    if (FCatItemId == -1 || FCatCaption.isEmpty())
        return;
    FAcDlgSave->SetEnabled(false);
    if (!FWorker)
        return;
    auto task = std::make_unique<TJOVDLWorkerTaskDBKeywordCategoryEdit>();
    task->SetID(FCatItemId);
    task->SetParent(-1);
    task->SetCategory(FCatCaption);
    // The task gets its own copy, because choosing another category refills FKeywords while the
    // task may still be waiting.
    task->Keywords()->CopyFrom(FKeywords.get());
    FWorker->AddTask(std::move(task));
}

void TfrmKeywordConfig::LayoutLeft()
{
    // The tree view is the last control created of those used here, so once it exists the panels
    // do too.
    if (!FTreeView)
        return;
    const int cw = FPanLeft->ClientWidth();
    const int ch = FPanLeft->ClientHeight();
    // Takes the left margin off on both sides: with a client width of 257 and a left of 4, the
    // caption becomes 249 wide. The lower limit of 0 keeps a very small window from producing
    // negative sizes.
    FPanTreeCaption->SetWidth(std::max(0, cw - 2 * FPanTreeCaption->Left()));
    FPanTree->SetWidth(std::max(0, cw - 2 * FPanTree->Left()));
    FPanTree->SetHeight(std::max(0, ch - FPanTree->Left() - FPanTree->Top()));
    // Inset by one pixel on each side, which leaves the border of the surrounding panel visible.
    FTreeView->SetBounds(1, 1, std::max(0, FPanTree->ClientWidth() - 2),
                         std::max(0, FPanTree->ClientHeight() - 2));
}

void TfrmKeywordConfig::LayoutClient()
{
    // The cloud is created after its caption panel, so this one test covers both.
    if (!FKeywordCloud)
        return;
    const int cw = FPanClient->ClientWidth();
    const int ch = FPanClient->ClientHeight();
    FPanKeywordCloudCaption->SetWidth(std::max(0, cw - 2 * FPanKeywordCloudCaption->Left()));
    // The caption panel starts at 4 and is 26 high, so it ends at 30; a top of 29 lets the cloud
    // overlap it by one pixel. A client height of 500 leaves 500 - 4 - 29 = 467 for the cloud,
    // with a margin of 4 below.
    FKeywordCloud->SetBounds(4, 29, std::max(0, cw - 2 * 4), std::max(0, ch - 4 - 29));
}
