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
#include "claButtons.h"
#include "claDialogs.h"
#include "claImageList.h"
#include "claJOVLanguage.h"
#include "claJOVTagCloud.h"
#include "claJOVTreeView.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "uJOVGlyphs.h"

#include <QPointer>

TfrmKeywordConfig::TfrmKeywordConfig(QWidget *AOwner, TJOVLanguage *ALanguage, TJOVDLQuery *AQuery,
                                     TJOVDLWorker *AWorker)
    : TForm(AOwner), FLanguage(ALanguage), FQuery(AQuery), FWorker(AWorker),
      FKeywordList(std::make_unique<TJOVDLKeywordList>()),
      FKeywords(std::make_unique<TJOVDLKeywordList>()),
      FToolImages(std::make_unique<TImageList>(30, 30))
{
    SetBorderStyle(bsSingle);
    SetClientWidth(940);
    SetClientHeight(641);
    FToolImages->Add(JOVCrossGlyph(30, 0x0000C0));
    FToolImages->Add(JOVCheckGlyph(30, 0x008000));
    FBtnClose = new TSpeedButton(this);
    FBtnClose->SetImages(FToolImages.get());
    FBtnClose->SetImageIndex(0);
    FBtnClose->OnClick = [this](TObject *) { Close(); };
    FBtnSave = new TSpeedButton(this);
    FBtnSave->SetImages(FToolImages.get());
    FBtnSave->SetImageIndex(1);
    FBtnSave->SetEnabled(false);
    FBtnSave->OnClick = [this](TObject *) { Save(); };
    for (TSpeedButton *b : {FBtnClose, FBtnSave})
        b->SetShowHint(true);
    FLblTreeCaption = new TLabel(this);
    FLblKeywordCaption = new TLabel(this);
    FTreeView = new TJOVTreeView(this);
    FTreeView->SetOptEnableDB(false);
    FTreeView->SetOptShowKeywords(false);
    FTreeView->SetUseToolbar(true);
    FKeywordCloud = new TJOVTagCloud(this);
    FKeywordCloud->SetOptItemBorderX(3);
    FKeywordCloud->SetOptItemBorderY(3);
    FKeywordCloud->SetKeywordList(FKeywordList.get());
    FKeywordCloud->SetKeywords(FKeywords.get());
    FKeywordCloud->SetEnabled(false);
    FKeywordCloud->OnAktivItemClick = [this](TObject *, const QString &c) {
        ToggleKeyword(c, true);
    };
    FKeywordCloud->OnInaktivItemClick = [this](TObject *, const QString &c) {
        ToggleKeyword(c, false);
    };

    SetCaption(QLatin1Char(' ') + Text(421));
    FBtnClose->SetHint(Text(425));
    FBtnSave->SetHint(Text(426));
    FLblTreeCaption->SetCaption(Text(427));
    FLblKeywordCaption->SetCaption(Text(428));

    // The categories' first level, then the tree rooted at the category section.
    TJOVDLDataTreeItem *root = nullptr;
    if (FQuery && FQuery->DataTree() && FQuery->DataTree()->RootNode())
        root = FQuery->DataTree()->RootNode()->FindChild(tIDBKeywordKatRoot, QString());
    if (root && root->Childs())
        for (int i = 0; i < root->Childs()->Count(); ++i) {
            TJOVDLQueryParamsTreeDB level;
            level.SetNode(root->Childs()->Get(i));
            FQuery->DoImageTreeQuery(&level);
        }
    FTreeView->SetChangeAktivTreeItem(false);
    if (FQuery)
        FTreeView->SetTree(FQuery->DataTree());
    FTreeView->SetRootNode(root);
    FTreeView->OnChange = [this](TObject *) { TreeChange(); };
    FTreeView->OnBeforeChange = [this](TObject *, bool &AProceed) {
        if (!FBtnSave->Enabled())
            return;
        const int answer =
            TDialogs::MessageDlg(Text(429), TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
        if (answer == mrYes) {
            Save();
            AProceed = false;
        } else if (answer != mrNo) {
            AProceed = false;
        }
    };

    if (auto *db = dynamic_cast<TJOVDLQueryDB *>(FQuery)) {
        auto task = std::make_unique<TJOVDLDataloadThreadTaskKeywordsString>(dataKeywordAlphabet);
        task->SetValue(QString());
        QPointer<TfrmKeywordConfig> self(this);
        task->OnTaskDone = [self](TObject *ASender) {
            auto *done = dynamic_cast<TJOVDLDataloadThreadTaskKeywords *>(ASender);
            if (!self || !done)
                return;
            self->FKeywordList->CopyFrom(done->ResultList());
            ++self->FAllTaken;
            self->FKeywordCloud->BuildTagCloud();
        };
        db->DoDataQuery(std::move(task));
    }
    Resize();
}

TfrmKeywordConfig::~TfrmKeywordConfig() = default;

QString TfrmKeywordConfig::Text(int AIndex) const
{
    if (!FLanguage || !FLanguage->Strings() || AIndex >= FLanguage->Strings()->Count())
        return QString();
    return FLanguage->Strings()->Strings(AIndex);
}

bool TfrmKeywordConfig::SaveEnabled() const
{
    return FBtnSave->Enabled();
}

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

void TfrmKeywordConfig::TreeChange()
{
    TJOVTreeViewItem *row = FTreeView->GetItem(FTreeView->AktivItem());
    auto *node = row ? dynamic_cast<TJOVDLDataTreeItemDB *>(row->Item) : nullptr;
    if (!node)
        return;
    FCatItemId = node->ItemID();
    FCatCaption = node->Caption();
    FKeywordCloud->SetEnabled(false);
    FBtnSave->SetEnabled(false);
    LoadCategoryKeywords();
}

void TfrmKeywordConfig::LoadCategoryKeywords()
{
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
        self->FKeywordCloud->Updatedata();
        self->FKeywordCloud->SetEnabled(true);
    };
    db->DoDataQuery(std::move(task));
}

void TfrmKeywordConfig::ToggleKeyword(const QString &AKeyword, bool AActive)
{
    if (AActive) {
        for (int i = 0; i < FKeywords->Count(); ++i)
            if (FKeywords->Get(i)->Keyword() == AKeyword) {
                FKeywords->Delete(i);
                break;
            }
    } else if (const TJOVDLKeywordListItem *item = FKeywordList->Find(AKeyword)) {
        auto copy = std::make_unique<TJOVDLKeywordListItem>();
        copy->SetID(item->ID());
        copy->SetKeyword(item->Keyword());
        copy->SetUseCount(item->UseCount());
        FKeywords->Add(std::move(copy));
    }
    FKeywordCloud->Updatedata();
    FBtnSave->SetEnabled(true);
}

void TfrmKeywordConfig::Save()
{
    if (FCatItemId == -1 || FCatCaption.isEmpty())
        return;
    FBtnSave->SetEnabled(false);
    if (!FWorker)
        return;
    auto task = std::make_unique<TJOVDLWorkerTaskDBKeywordCategoryEdit>();
    task->SetID(FCatItemId);
    task->SetParent(-1);
    task->SetCategory(FCatCaption);
    task->Keywords()->CopyFrom(FKeywords.get());
    FWorker->AddTask(std::move(task));
}

void TfrmKeywordConfig::Resize()
{
    TForm::Resize();
    if (!FKeywordCloud)
        return;
    FBtnClose->SetBounds(8, 6, 37, 36);
    FBtnSave->SetBounds(52, 6, 37, 36);
    const int top = 52;
    FLblTreeCaption->SetBounds(8, top + 5, 249, 16);
    FTreeView->SetBounds(4, top + 29, 253, std::max(0, ClientHeight() - top - 33));
    FLblKeywordCaption->SetBounds(266, top + 5, 400, 16);
    FKeywordCloud->SetBounds(262, top + 29, std::max(0, ClientWidth() - 266),
                             std::max(0, ClientHeight() - top - 33));
}
