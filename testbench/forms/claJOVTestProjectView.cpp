/*
 * Lets the user edit a test plan: the header fields write straight into the project, and a
 * scrolling list mirrors its tasks, each row unfolding an editor for its parameters. SetConfig and
 * SetProject hand the data down, and RefreshData pulls the values into the controls. Changes
 * travel back by callbacks: a row's OnSaved raises the list's OnChanged, which marks the project
 * changed, while a row's OnHeightChanged makes the list stack its rows again. Config, project and
 * tasks are borrowed pointers, so they must outlive their use here.
 */
#include "claJOVTestProjectView.h"

#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVTestConfig.h"
#include "claJOVTestImages.h"
#include "claJOVTestProject.h"
#include "claJOVTestViewTaskParams.h"
#include "claStdCtrls.h"
#include "dlgJOVTestProjectViewTaskAddPopup.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {
constexpr int kRowClosed = 40;

TLabel *NewLabel(QWidget *aParent, bool aBold = false)
{
    auto *label = new TLabel(aParent);
    label->SetTransparent(true);
    label->SetShowAccelChar(false);
    if (aBold) {
        TFont32 font = label->Font();
        font.Bold = true;
        label->SetFont(font);
    }
    return label;
}
} // namespace

// --- Task row

TJOVTestProjectViewTasksItem::TJOVTestProjectViewTasksItem(QWidget *aParent,
                                                           TJOVTestImages *aImages)
    : TJOVShapePanel(aParent), FImages(aImages)
{
    SetBorder(0);
    FNumberPanel = new TJOVShapePanel(this);
    FNumberPanel->SetBorder(1);
    FNumber = NewLabel(FNumberPanel, true);
    FCaptionPanel = new TJOVShapePanel(this);
    FCaptionPanel->SetBorder(1);
    FMark = new TJOVTestGlyph(FCaptionPanel);
    FMark->SetPicture(FImages->ImgTaskIcons(1));
    FMark->SetColor(FCaptionPanel->Color());
    FCategory = NewLabel(FCaptionPanel);
    FCaption = NewLabel(FCaptionPanel, true);
    FParamButton = new TSpeedButton(FCaptionPanel);
    FParamButton->SetFlat(true);
    FParamButton->SetGlyph(FImages->ImgTaskIcons(0));
    FParamButton->OnClick = [this](TObject *) { ClickParams(); };
    FParamPanel = new TJOVShapePanel(this);
    FParamPanel->SetBorder(1);
    FSave = new TButton(FParamPanel);
    FSave->SetCaption(QStringLiteral("Speichern"));
    FSave->OnClick = [this](TObject *) { ClickSave(); };
    FAbort = new TButton(FParamPanel);
    FAbort->SetCaption(QStringLiteral("Abbrechen"));
    FAbort->OnClick = [this](TObject *) { ClickAbort(); };
    SetBounds(0, 0, 380, kRowClosed);
}

void TJOVTestProjectViewTasksItem::SetTaskNummer(int aValue)
{
    FTaskNummer = aValue;
    // Pads with zeros to four digits: 7 shows as 0007, while 12345 is shown whole.
    FNumber->SetCaption(QStringLiteral("%1").arg(aValue, 4, 10, QLatin1Char('0')));
    Resize();
}

// Needs the config set beforehand, as caption and category are looked up there and stay empty
// without it. A null task is treated as ttNone, which has no editor.
void TJOVTestProjectViewTasksItem::SetTask(TJOVTestProjectTasksItem *aValue)
{
    FTask = aValue;
    const TJOVTestProjectTasksItemTyp typ = FTask ? FTask->Typ() : ttNone;
    FCaption->SetCaption(FConfig ? FConfig->GetTask(typ) : QString());
    FCategory->SetCaption(FConfig ? FConfig->GetCategory(typ) : QString());
    const bool frame = typ == ttInit || typ == ttDone;
    FParamButton->SetVisible(!frame);
    // The old editor was made for the former task, so it is replaced, and input not yet saved in
    // it is gone.
    delete FEditor;
    FEditor = CreateTaskParamsEditor(typ, FParamPanel);
    // The new editor has no choice lists yet, since Init runs only in SetOpen, so an open row is
    // folded. OnHeightChanged is called only in this case, when the height has changed.
    if (FOpen) {
        FOpen = false;
        SetHeight(kRowClosed);
        if (OnHeightChanged)
            OnHeightChanged(this);
    }
    Resize();
}

void TJOVTestProjectViewTasksItem::SetValid(bool aValue)
{
    FValid = aValue;
    Resize();
}

bool TJOVTestProjectViewTasksItem::MarkShown() const
{
    const TJOVTestProjectTasksItemTyp typ = FTask ? FTask->Typ() : ttNone;
    return !FValid && typ != ttInit && typ != ttDone;
}

bool TJOVTestProjectViewTasksItem::ParamButtonShown() const
{
    return FParamButton->Visible();
}

QString TJOVTestProjectViewTasksItem::NumberText() const
{
    return FNumber->Caption();
}

QString TJOVTestProjectViewTasksItem::CaptionText() const
{
    return FCaption->Caption();
}

QString TJOVTestProjectViewTasksItem::CategoryText() const
{
    return FCategory->Caption();
}

// Opening runs Init, which fills the choice lists anew and may reset fields to defaults, so the
// caller must follow with LoadParams as ClickParams does. A row without an editor stays closed
// whatever is asked.
void TJOVTestProjectViewTasksItem::SetOpen(bool aValue)
{
    if (aValue && FEditor && FTask)
        FEditor->Init(FTask);
    FOpen = aValue && FEditor;
    // Resize shares out the 67: with a ParamHeight of 200 the row is 267 high, the parameter panel
    // 225, the buttons start at 196 and the editor gets 190.
    SetHeight(FOpen ? FEditor->ParamHeight() + 67 : kRowClosed);
    Resize();
    if (OnHeightChanged)
        OnHeightChanged(this);
}

void TJOVTestProjectViewTasksItem::ClickParams()
{
    if (!FEditor)
        return;
    SetOpen(!FOpen);
    if (FOpen)
        FEditor->LoadParams(FTask);
}

void TJOVTestProjectViewTasksItem::ClickSave()
{
    if (!FEditor)
        return;
    // On a refused name the row stays open with its input, so that the name can be corrected.
    if (FEditor->SaveParams(FTask) != 0) {
        TDialogs::ShowMessage(QStringLiteral("Die Parameter konnten nicht gespeichert werden, da "
                                             "der Task-Name bereits vergeben ist."));
        return;
    }
    SetOpen(false);
    // The check runs only after SaveParams has written the new values to the task, and before
    // OnSaved, so a listener finds the mark up to date.
    SetValid(FTask ? FTask->CheckParams() : true);
    if (OnSaved)
        OnSaved(this);
}

void TJOVTestProjectViewTasksItem::ClickAbort()
{
    // Nothing has to be restored: the input was never written to the task, and the next opening by
    // ClickParams loads the fields from it again.
    SetOpen(false);
}

void TJOVTestProjectViewTasksItem::Resize()
{
    TJOVShapePanel::Resize();
    const int w = Width();
    FNumberPanel->SetBounds(2, 2, 50, 36);
    FNumber->SetLeft((50 - FNumber->Width()) / 2);
    FNumber->SetTop((36 - FNumber->Height()) / 2);
    FCaptionPanel->SetBounds(54, 2, std::max(0, w - 56), 36);
    const bool mark = MarkShown();
    FMark->SetVisible(mark);
    FMark->SetBounds(2, 2, 32, 32);
    // The text starts at 38 beside the mark and at 4 without it, which is why SetValid has to call
    // Resize.
    const int textLeft = mark ? 2 + 32 + 4 : 4;
    const int block = FCategory->Height() + 2 + FCaption->Height();
    FCategory->SetLeft(textLeft);
    FCategory->SetTop((36 - block) / 2);
    FCaption->SetLeft(textLeft);
    FCaption->SetTop(FCategory->Top() + FCategory->Height() + 2);
    FParamButton->SetBounds(FCaptionPanel->Width() - 34, 2, 32, 32);
    const int ph = FOpen ? std::max(0, Height() - 42) : 0;
    FParamPanel->SetBounds(2, 40, std::max(0, w - 4), ph);
    FParamPanel->SetVisible(FOpen);
    if (FEditor)
        FEditor->SetBounds(1, 1, std::max(0, FParamPanel->Width() - 2),
                           std::max(0, ph - 2 - 29 - 4));
    FAbort->SetBounds(FParamPanel->Width() - 84, ph - 29, 80, 25);
    FSave->SetBounds(FAbort->Left() - 84, ph - 29, 80, 25);
}

// --- Task list

TJOVTestProjectViewTasks::TJOVTestProjectViewTasks(QWidget *aParent)
    : TJOVShapePanel(aParent), FImages(std::make_unique<TJOVTestImages>())
{
    SetBorder(1);
    FHeader = new TJOVShapePanel(this);
    FHeader->SetBorder(1);
    FAddButton = new TSpeedButton(FHeader);
    FAddButton->SetFlat(true);
    FAddButton->SetGlyph(FImages->ImgViewTasks(0));
    FAddButton->SetHint(QStringLiteral("Aufgabe hinzufügen"));
    FAddButton->SetBounds(2, 2, 36, 36);
    FScroll = new QScrollArea(this);
    FScroll->setFrameShape(QFrame::NoFrame);
    FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FContent = new QWidget();
    FScroll->setWidget(FContent);
    // When the vertical scroll bar comes or goes, the viewport changes its width while this panel
    // keeps its size, so Resize alone would miss it.
    FScroll->viewport()->installEventFilter(this);
    FPopup = std::make_unique<TfrmJOVTestProjectViewTaskAddPopup>(this);
    FPopup->OnAddTask = [this](TObject *, const QString &c, const QString &t) { AddTask(c, t); };
    FAddButton->OnClick = [this](TObject *) {
        const QPoint p = FAddButton->mapToGlobal(QPoint(0, FAddButton->Height()));
        FPopup->ShowAt(p.x(), p.y());
    };
    SetBounds(0, 0, 390, 400);
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs the full types.
TJOVTestProjectViewTasks::~TJOVTestProjectViewTasks() = default;

void TJOVTestProjectViewTasks::SetConfig(TJOVTestConfig *aValue)
{
    FConfig = aValue;
    FPopup->SetConfig(aValue);
    // Rows already present need the config before RefreshData, whose SetTask reads the captions
    // from it; new rows get it in ShowTask.
    for (auto *row : FRows)
        row->SetConfig(aValue);
    RefreshData();
}

void TJOVTestProjectViewTasks::SetTasks(TJOVTestProjectTasks *aValue)
{
    FTasks = aValue;
    RefreshData();
}

// Rows count from 1. A call adds at most one row, so callers must go upwards without a gap: with
// three rows present, aRow may be 4 but not 5.
void TJOVTestProjectViewTasks::ShowTask(int aRow, TJOVTestProjectTasksItem *aTask)
{
    if (int(FRows.size()) < aRow) {
        auto *row = new TJOVTestProjectViewTasksItem(FContent, FImages.get());
        row->SetConfig(FConfig);
        row->OnHeightChanged = [this](TObject *) { Restack(); };
        row->OnSaved = [this](TObject *) {
            if (OnChanged)
                OnChanged(this);
        };
        // Qt keeps a child hidden when it is created after its parent was shown.
        row->show();
        FRows.push_back(row);
    }
    // The row takes its task first: its former one may have gone with the plan's last reading.
    TJOVTestProjectViewTasksItem *row = FRows[std::size_t(aRow - 1)];
    row->SetTask(aTask);
    row->SetTaskNummer(aRow);
    row->SetValid(aTask->CheckParams());
}

void TJOVTestProjectViewTasks::RefreshData()
{
    if (!FTasks)
        return;
    const int count = FTasks->GetTaskCount();
    ShowTask(1, FTasks->Init());
    // Task i goes to row i + 2, after the initialisation row: three tasks fill rows 2 to 4 and the
    // clean-up step takes row 5.
    for (int i = 0; i < count; ++i)
        ShowTask(i + 2, FTasks->GetTask(i));
    ShowTask(count + 2, FTasks->Done());
    // Rows are reused and only the surplus is deleted from the end: going from three tasks to one
    // removes rows 5 and 4.
    while (int(FRows.size()) > count + 2) {
        delete FRows.back();
        FRows.pop_back();
    }
    Restack();
}

void TJOVTestProjectViewTasks::AddTask(const QString &aCategory, const QString &aTask)
{
    if (!FTasks || !FConfig)
        return;
    TJOVTestProjectTasksItem *task = FTasks->AddItem(FConfig->GetTyp(aCategory, aTask));
    // The count already includes the new task. With three tasks before, it is 4: row 5, until now
    // the clean-up step, takes the new task, and the clean-up step moves to a new row 6. The rows
    // above are not touched, so an open editor there keeps its input.
    const int count = FTasks->GetTaskCount();
    ShowTask(count + 1, task);
    ShowTask(count + 2, FTasks->Done());
    Restack();
    if (OnChanged)
        OnChanged(this);
}

bool TJOVTestProjectViewTasks::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == FScroll->viewport() && aEvent->type() == QEvent::Resize)
        Restack();
    return TJOVShapePanel::eventFilter(aWatched, aEvent);
}

void TJOVTestProjectViewTasks::Restack()
{
    const int width = FScroll->viewport()->width();
    int top = 0;
    for (auto *row : FRows) {
        row->SetBounds(0, top, width, row->Height());
        top += row->Height();
    }
    // The scroll area takes its range from this size. If that brings up the scroll bar,
    // eventFilter calls Restack again with the narrower width.
    FContent->resize(width, std::max(top, 1));
}

void TJOVTestProjectViewTasks::Resize()
{
    TJOVShapePanel::Resize();
    FHeader->SetBounds(5, 5, std::max(0, Width() - 10), 40);
    FScroll->setGeometry(4, 50, std::max(0, Width() - 8), std::max(0, Height() - 55));
    Restack();
}

// --- Plan editor

TJOVTestProjectView::TJOVTestProjectView(QWidget *aParent) : TCustomPanel(aParent)
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    FHeader = new TJOVShapePanel(this);
    FHeader->SetBorder(1);
    auto label = [this](const QString &aText, int aTop) {
        TLabel *l = NewLabel(FHeader);
        l->SetCaption(aText);
        l->SetBounds(10, aTop, l->Width(), l->Height());
    };
    label(QStringLiteral("Projektname"), 10);
    label(QStringLiteral("Autor"), 36);
    label(QStringLiteral("Beschreibung"), 62);
    FName = new TEdit(FHeader);
    FAutor = new TEdit(FHeader);
    FDescription = new TMemo(FHeader);
    FName->OnChange = [this](TObject *) {
        // RefreshData sets these texts too; the flag keeps a plan that is being loaded from having
        // its own values written back as if the user had typed them.
        if (FProject && !FRefreshing)
            FProject->SetProjectName(FName->Text());
    };
    FAutor->OnChange = [this](TObject *) {
        if (FProject && !FRefreshing)
            FProject->SetProjectAutor(FAutor->Text());
    };
    FDescription->OnChange = [this](TObject *) {
        if (FProject && !FRefreshing)
            FProject->SetProjectDescription(FDescription->Text());
    };
    FTasks = new TJOVTestProjectViewTasks(this);
    FTasks->OnChanged = [this](TObject *) {
        if (FProject)
            FProject->MarkChanged();
    };
    SetBounds(0, 0, 392, 600);
}

void TJOVTestProjectView::SetConfig(TJOVTestConfig *aValue)
{
    FConfig = aValue;
    FTasks->SetConfig(aValue);
}

void TJOVTestProjectView::SetProject(TJOVTestProject *aValue)
{
    FProject = aValue;
    FTasks->SetTasks(FProject ? FProject->Tasks() : nullptr);
    RefreshData();
}

// Call this after the plan has been read in anew: the rows hold plain pointers to its tasks, and
// the refresh gives them the present ones.
void TJOVTestProjectView::RefreshData()
{
    if (FProject) {
        FRefreshing = true;
        FName->SetText(FProject->ProjectName());
        FAutor->SetText(FProject->ProjectAutor());
        FDescription->SetText(FProject->ProjectDescription());
        FRefreshing = false;
    }
    FTasks->RefreshData();
}

void TJOVTestProjectView::Resize()
{
    TCustomPanel::Resize();
    const int w = Width();
    FHeader->SetBounds(0, 0, w, 175);
    FName->setGeometry(100, 6, std::max(20, w - 110), 22);
    FAutor->setGeometry(100, 32, std::max(20, w - 110), 22);
    FDescription->setGeometry(100, 58, std::max(20, w - 110), 175 - 58 - 8);
    FTasks->SetBounds(0, 177, w, std::max(0, Height() - 177));
}
