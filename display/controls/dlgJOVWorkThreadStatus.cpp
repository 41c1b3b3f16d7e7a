/*
 * Builds the close command, which the menu bar and the tool bar share, and two tables that hold no
 * task data of their own. SetWorker sets the columns and row counts; after that each table asks
 * for the text of a cell through its callback, which looks the task up in the worker by row
 * number. SetLanguage supplies the captions, and the language it stores also turns task names and
 * result codes into shown text. The row counts are taken once, so the worker's lists must stay as
 * they are while the dialog is open.
 */
#include "dlgJOVWorkThreadStatus.h"

#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTask.h"
#include "cJOVDLWorkerTaskDone.h"
#include "claActnMenus.h"
#include "claButtons.h"
#include "claComCtrls.h"
#include "claImageList.h"
#include "claJOVLanguage.h"
#include "claJOVPageControl.h"
#include "claJOVScrollbar.h"
#include "claJOVShapePanel.h"
#include "claJOVTableView.h"
#include "claMenus.h"
#include "uJOVGlyphs.h"

#include <array>

namespace {

constexpr int kTextCaption = 267;
constexpr int kTextMenu = 268;
constexpr int kTextCloseCaption = 269;
constexpr int kTextCloseHint = 270;
constexpr int kTextTabAktiv = 271;
constexpr int kTextTabDone = 272;
// Result code r has its text at 310 + r, so the codes 0 to 10 take 310 to 320.
constexpr int kTextFirstResult = 310;

// The task names and the positions of their shown names.
const std::array<const char *, 37> kTaskNames = {
    "WORKERTASK",
    "WORKERTASKFILEDUMMY",
    "WORKERTASKDBDUMMY",
    "WORKERTASKDBMETAINIT",
    "WORKERTASKFILEIMAGE",
    "WORKERTASKDBADDIMAGE",
    "WORKERTASKFILEMOVEIMAGE",
    "WORKERTASKFILECOPYIMAGE",
    "WORKERTASKFILEDELIMAGE",
    "WORKERTASKDBIMAGE",
    "WORKERTASKDBDELIMAGE",
    "WORKERTASKDBMODIMAGE",
    "WORKERTASKDBMODORIENTATION",
    "WORKERTASKIMAGEINDEX",
    "WORKERTASKFILEIMAGEINDEX",
    "WORKERTASKDBIMAGEINDEX",
    "WORKERTASKDBALBUM",
    "WORKERTASKDBALBUMADD",
    "WORKERTASKDBALBUMEDIT",
    "WORKERTASKDBALBUMDELETE",
    "WORKERTASKDBIMAGEALBUM",
    "WORKERTASKDBIMAGEALBUMCONNECT",
    "WORKERTASKDBIMAGEALBUMDISCONNECT",
    "WORKERTASKDBSAVEIMAGERATING",
    "WORKERTASKDBSAVEIPTC",
    "WORKERTASKDBKEYWORD",
    "WORKERTASKDBKEYWORDADD",
    "WORKERTASKDBKEYWORDREMOVE",
    "WORKERTASKDBKEYWORDDELETE",
    "WORKERTASKDBKEYWORDEDIT",
    "WORKERTASKDBKEYWORDCATEGORY",
    "WORKERTASKDBKEYWORDCATEGORYADD",
    "WORKERTASKDBKEYWORDCATEGORYDEDIT",
    "WORKERTASKDBKEYWORDCATEGORYDELETE",
    "WORKERTASKDBEXPORT",
    "WORKERTASKSQLITECHECKDB",
    "WORKERTASKDBKEYWORDMERGE",
};
// The position in kTaskNames is the offset from here, so the order of the names must match the
// language texts. The 37 names take 273 to 309 and the result texts start at 310: a further name
// at the end would show the text of result 0.
constexpr int kTextFirstTaskName = 273;

// The frame carries the border and fills the page; the table fills the frame. Returns the table,
// while the frame stays reachable only as its owner.
TJOVTableView *MakeTable(TJOVTabSheet *APage)
{
    auto *frame = new TJOVShapePanel(APage);
    frame->SetBorder(1);
    frame->SetAlign(alClient);
    auto *table = new TJOVTableView(frame);
    table->SetAlign(alClient);
    table->SetHeightHeader(20);
    table->SetHeightRow(25);
    table->SetRowSelect(false);
    // A long file name or the server's reason for a refusal is read whole over its row.
    table->SetRowHints(true);
    return table;
}

} // namespace

TfrmJOVWorkThreadStatus::TfrmJOVWorkThreadStatus(QWidget *AOwner)
    : TForm(AOwner), FImages(std::make_unique<TImageList>(30, 30)),
      FDisabledImages(std::make_unique<TImageList>(30, 30))
{
    SetPosition(poMainFormCenter);
    SetClientWidth(784);
    SetClientHeight(444);

    const QImage cross = JOVCrossGlyph(30, 0x0000C0);
    // The glyph and its greyed form are each the first image of their list, so the action's image
    // index 0 fits both.
    FImages->Add(cross);
    FDisabledImages->Add(JOVGreyedGlyph(cross));
    FAcClose = new TAction(this);
    FAcClose->SetImageIndex(0);
    FAcClose->OnExecute = [this](TObject *) { Close(); };

    FMenuBar = new TActionMainMenuBar(this);
    FMenuBar->SetImages(FImages.get());
    FMenuBar->AddAction(FMenuBar->AddCategory(QString()), FAcClose);

    FToolStrip = new TJOVShapePanel(this);
    FToolStrip->SetAlign(alTop);
    FToolStrip->SetHeight(48);
    FToolBar = new TToolBar(FToolStrip);
    FToolBar->SetImages(FImages.get());
    FToolBar->SetDisabledImages(FDisabledImages.get());
    FToolBar->SetButtonSize(37, 36);
    FToolBar->SetBounds(6, 6, 37, 36);
    FCloseButton = FToolBar->AddButton(FAcClose);

    FPages = new TJOVPageControl(this);
    FPages->SetAlign(alClient);
    FTabAktiv = FPages->AddPage(QString());
    FTabDone = FPages->AddPage(QString());
    FTvAktiv = MakeTable(FTabAktiv);
    FTvDone = MakeTable(FTabDone);
    // The callbacks read FWorker and FLanguage at the time of the call, so they can be set here
    // before either is known.
    FTvAktiv->OnGetCellText = [this](TObject *, int x, int y, QString &text) {
        AktivCellText(x, y, text);
    };
    FTvDone->OnGetCellText = [this](TObject *, int x, int y, QString &text) {
        DoneCellText(x, y, text);
    };
    FPages->SetActivePage(FTabDone);
}

// Defined here, where TImageList is a complete type; the header only declares it, and the
// unique_ptr members need the full type to delete their lists.
TfrmJOVWorkThreadStatus::~TfrmJOVWorkThreadStatus() = default;

// Fills the captions the constructor left empty. Cell texts are looked up with FLanguage whenever
// a cell is asked for, so they need no step here.
void TfrmJOVWorkThreadStatus::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    SetCaption(JOVText(Value, kTextCaption));
    FMenuBar->SetCategoryCaption(0, JOVText(Value, kTextMenu));
    FAcClose->SetCaption(JOVText(Value, kTextCloseCaption));
    FAcClose->SetHint(JOVText(Value, kTextCloseHint));
    FTabAktiv->SetCaption(JOVText(Value, kTextTabAktiv));
    FTabDone->SetCaption(JOVText(Value, kTextTabDone));
}

void TfrmJOVWorkThreadStatus::SetWorker(TJOVDLWorker *Value)
{
    FWorker = Value;
    // The columns are added on the first call only; a later call with another worker, or with
    // null, changes just the row counts.
    if (FTvAktiv->ColumnCount() == 0) {
        FTvAktiv->AddColumn(QString(), 25);
        FTvAktiv->AddColumn(QStringLiteral("Name"), 300);
        FTvAktiv->AddColumn(QStringLiteral("Parameter"), -1);
        FTvDone->AddColumn(QString(), 25);
        FTvDone->AddColumn(QStringLiteral("Name"), 300);
        FTvDone->AddColumn(QStringLiteral("Parameter"), 200);
        // The error a task ended with; a task that succeeded says so here too.
        FTvDone->AddColumn(QStringLiteral("Fehler"), -1);
    }
    // One line per task, its texts asked for only while it is in view: tens of thousands of
    // tasks after a large import open as fast as a few. The latest tasks, at the end, are in
    // view.
    FTvAktiv->SetRowCount(Value ? std::max(0, Value->WorkerTodoCount()) : 0);
    FTvDone->SetRowCount(Value ? std::max(0, Value->WorkerDoneCount()) : 0);
    // Comes after the row count, because the end of the scroll range depends on the number of
    // rows.
    FTvDone->SetScrollPosition(FTvDone->Scrollbar()->Max());
}

// The match is exact, including case. For example, WORKERTASKDBDUMMY is at index 2 and gets text
// 275. Without a language the raw name is returned.
QString TfrmJOVWorkThreadStatus::TaskNameText(TJOVLanguage *ALanguage, const QString &AName)
{
    if (!ALanguage)
        return AName;
    for (size_t i = 0; i < kTaskNames.size(); ++i)
        if (AName == QLatin1String(kTaskNames[i]))
            return JOVText(ALanguage, kTextFirstTaskName + int(i));
    return AName;
}

QString TfrmJOVWorkThreadStatus::ResultText(TJOVLanguage *ALanguage, int AReturn)
{
    // Keeps the lookup inside the block of result texts: code 3 reads text 313, while 11 would
    // read past the block.
    if (AReturn < 0 || AReturn > 10)
        return QString();
    return JOVText(ALanguage, kTextFirstResult + AReturn);
}

// Column x of queued task y. Column 0 is blank, and so is the whole row when there is no worker or
// GetTask returns null.
void TfrmJOVWorkThreadStatus::AktivCellText(int x, int y, QString &aText) const
{
    const TJOVDLWorkerTask *task = FWorker ? FWorker->GetTask(y) : nullptr;
    if (!task || x == 0) {
        aText.clear();
        return;
    }
    if (x == 1)
        aText = TaskNameText(FLanguage, task->GetTaskName());
    else if (x == 2)
        aText = task->GetTaskParameter();
}

void TfrmJOVWorkThreadStatus::DoneCellText(int x, int y, QString &aText) const
{
    const TJOVDLWorkerTaskDone *done = FWorker ? FWorker->GetTaskDone(y) : nullptr;
    if (!done || x == 0) {
        aText.clear();
        return;
    }
    // The last column prefers the reason recorded with the task; only when that is empty does the
    // return code choose the text, which stays empty for a code outside 0 to 10.
    if (x == 1)
        aText = TaskNameText(FLanguage, done->Name());
    else if (x == 2)
        aText = done->Parameter();
    else if (x == 3)
        aText = done->Reason().isEmpty() ? ResultText(FLanguage, done->Return()) : done->Reason();
}
