/*
 * Turns the reports of a test run into panels stacked in a scroll area. Each Add...Message or
 * AddTaskDone call creates a panel as a child of FContent and passes it to Add, which wires it up
 * and appends it to FItems. Restack then derives every position from that list, and runs again
 * when a panel's height, the view or the viewport changes.
 */
#include "claJOVTestProjectRunView.h"

#include "claJOVShapePanel.h"
#include "claJOVTestConfig.h"
#include "claJOVTestImages.h"
#include "claJOVTestProjectRunViewItem.h"
#include "claStdCtrls.h"

#include <QEvent>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>

TJOVTestProjectRunView::TJOVTestProjectRunView(QWidget *aParent)
    : TCustomPanel(aParent), FImages(std::make_unique<TJOVTestImages>())
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    FHeader = new TJOVShapePanel(this);
    FHeader->SetBorder(1);
    FHeaderLabel = new TLabel(FHeader);
    FHeaderLabel->SetTransparent(true);
    TFont32 font = FHeaderLabel->Font();
    font.Bold = true;
    FHeaderLabel->SetFont(font);
    FHeaderLabel->SetCaption(QStringLiteral("Testergebnisse"));
    FScroll = new QScrollArea(this);
    FScroll->setFrameShape(QFrame::NoFrame);
    FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FContent = new QWidget();
    FContent->setAutoFillBackground(true);
    // The list and the room below its last entry show the entries' panel colour.
    QPalette list = FScroll->viewport()->palette();
    list.setColor(QPalette::Window, QColorOf(TJOVShapePanel::kDefaultColor));
    FScroll->viewport()->setPalette(list);
    FScroll->viewport()->setAutoFillBackground(true);
    FContent->setPalette(list);
    FScroll->setWidget(FContent);
    // Restack sizes the content itself, so the scroll area must not do it.
    FScroll->setWidgetResizable(false);
    FScroll->viewport()->installEventFilter(this);
    // Comes last because Resize uses the header, the label, the scroll area and the content.
    SetBounds(0, 0, 400, 300);
}

// Defined here, where TJOVTestImages is complete, as the unique_ptr needs. The images go before
// the base class deletes the child panels, so a panel's destructor must not use them.
TJOVTestProjectRunView::~TJOVTestProjectRunView() = default;

void TJOVTestProjectRunView::Resize()
{
    TCustomPanel::Resize();
    FHeader->SetBounds(0, 0, Width(), 30);
    FHeaderLabel->SetLeft(8);
    FHeaderLabel->SetTop((30 - FHeaderLabel->Height()) / 2);
    // A view less than 34 high gets a scroll area of height 0, not a negative one.
    FScroll->setGeometry(0, 34, Width(), std::max(0, Height() - 34));
    Restack();
}

QString TJOVTestProjectRunView::TaskCaption(TJOVTestProjectTasksItemTyp aTyp) const
{
    return FConfig ? FConfig->GetTask(aTyp) : QStringLiteral("<unbekannt>");
}

// Deleting a panel also takes it out of FContent. Starting a report does not clear the list, so
// the caller does that.
void TJOVTestProjectRunView::Clear()
{
    while (!FItems.empty()) {
        delete FItems.back();
        FItems.pop_back();
    }
    Restack();
}

void TJOVTestProjectRunView::Add(TJOVTestProjectRunViewItem *aItem)
{
    aItem->SetImages(FImages.get());
    aItem->OnHeightChanged = [this](TObject *) { Restack(); };
    FItems.push_back(aItem);
    // Qt leaves a child hidden when it is added to a parent already on screen.
    aItem->show();
    Restack();
}

bool TJOVTestProjectRunView::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == FScroll->viewport() && aEvent->type() == QEvent::Resize)
        Restack();
    // The event is only observed; the viewport still gets it.
    return TCustomPanel::eventFilter(aWatched, aEvent);
}

void TJOVTestProjectRunView::Restack()
{
    const int width = FScroll->viewport()->width();
    int top = 0;
    for (TJOVTestProjectRunViewItem *item : FItems) {
        // Panels keep their own height and take the viewport's width. Heights of 30, 120 and 30
        // give tops of 0, 30 and 150 and a content height of 180.
        item->SetBounds(0, top, width, item->Height());
        top += item->Height();
    }
    // An empty list still gets a height of 1. A new content height can show or hide the scroll
    // bar, which resizes the viewport and brings a further pass through eventFilter.
    FContent->resize(width, std::max(top, 1));
}

void TJOVTestProjectRunView::AddStartMessage(const QString &aName, const QString &aAutor,
                                             const QString &aDeskription)
{
    Add(new TJOVTestProjectRunViewItemStart(FContent, aName, aAutor, aDeskription));
}

void TJOVTestProjectRunView::AddEndMessage(const TJOVTestProjectResults &aTestResults)
{
    Add(new TJOVTestProjectRunViewItemEnd(FContent, aTestResults));
}

void TJOVTestProjectRunView::AddExceptionMessage(TJOVTestProjectTasksItemTyp aTaskTyp,
                                                 const TError &aError)
{
    auto *item = new TJOVTestProjectRunViewItemException(FContent, TaskCaption(aTaskTyp), aError);
    Add(item);
    // Opened only after Add has set the images and the height callback, so that the change of
    // height reaches Restack.
    item->SetOpen(true);
}

void TJOVTestProjectRunView::AddTaskDone(TJOVTestProjectTasksItemTyp aTaskTyp, bool aReturn)
{
    Add(new TJOVTestProjectRunViewItemTaskDone(FContent, TaskCaption(aTaskTyp), aReturn));
}
