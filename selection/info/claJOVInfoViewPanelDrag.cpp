// Moving a panel: the drop targets, the in-process drag and the presses on a panel's caption.

#include "claJOVInfoViewPanel.h"
#include "claJOVInfoViewPanel_p.h"

#include "claImageList.h"

#include <QPainter>

#include <algorithm>

TJOVInfoDragDropArea::TJOVInfoDragDropArea(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    SetBounds(0, 0, 30, 30);
    SetBorder(1);
    SetColor(kColorIdle);
    TJOVInfoDragTracker::Instance().Register(this);
}

// The tracker's list holds plain pointers, so an area has to leave it before it is gone; TargetAt
// would otherwise call into a destroyed widget.
TJOVInfoDragDropArea::~TJOVInfoDragDropArea()
{
    TJOVInfoDragTracker::Instance().Unregister(this);
}

void TJOVInfoDragDropArea::SetImages(TImageList *Value)
{
    FImages = Value;
    update();
}

void TJOVInfoDragDropArea::DragEnter()
{
    FOver = true;
    SetColor(kColorOver);
    update();
}

void TJOVInfoDragDropArea::DragLeave()
{
    FOver = false;
    SetColor(kColorIdle);
    update();
}

// DragLeave comes first, so the highlight is already gone when the handler runs. A source that is
// not an information panel only ends the highlight.
void TJOVInfoDragDropArea::Drop(TObject *ASource, int X, int Y)
{
    DragLeave();
    if (dynamic_cast<TJOVInfoViewPanelVirtual *>(ASource) && OnDropPanel)
        OnDropPanel(this, ASource, X, Y);
}

void TJOVInfoDragDropArea::Paint()
{
    TJOVShapePanel::Paint();
    if (!FImages || FImages->Count() == 0)
        return;
    QPainter p(this);
    const int index = FOver && FImages->Count() > 1 ? 1 : 0;
    // At the initial size of 30 by 30 the picture gets 26 by 26 pixels, inside a margin of 2.
    p.drawImage(QRect(2, 2, Width() - 4, Height() - 4), FImages->ToImage(index));
}

// ---------------------------------------------------------------------------------------------
TJOVInfoDragTracker &TJOVInfoDragTracker::Instance()
{
    static TJOVInfoDragTracker tracker;
    return tracker;
}

void TJOVInfoDragTracker::Register(TJOVInfoDragDropArea *AArea)
{
    FAreas.push_back(AArea);
}

void TJOVInfoDragTracker::Unregister(TJOVInfoDragDropArea *AArea)
{
    FAreas.erase(std::remove(FAreas.begin(), FAreas.end(), AArea), FAreas.end());
}

void TJOVInfoDragTracker::BeginDrag(TJOVInfoViewPanelVirtual *ASource)
{
    FSource = ASource;
    FOver = nullptr;
}

// Where areas overlap, the one registered first wins. Areas that are children of the dragged panel
// are skipped, so it cannot be dropped on itself.
TJOVInfoDragDropArea *TJOVInfoDragTracker::TargetAt(const QPoint &AGlobal) const
{
    for (auto *a : FAreas) {
        if (!a->isVisible() || a->parentWidget() == FSource.data())
            continue;
        if (a->rect().contains(a->mapFromGlobal(AGlobal)))
            return a;
    }
    return nullptr;
}

void TJOVInfoDragTracker::DragTo(const QPoint &AGlobal)
{
    if (!FSource)
        return;
    auto *target = TargetAt(AGlobal);
    // Also holds when both are null. Enter and leave are therefore called once per change and not
    // on each mouse move.
    if (target == FOver.data())
        return;
    if (FOver)
        FOver->DragLeave();
    FOver = target;
    if (target)
        target->DragEnter();
}

void TJOVInfoDragTracker::EndDrag(const QPoint &AGlobal)
{
    // The local pointer keeps the source known after the members are cleared, which happens before
    // Drop so that its handler finds no drag running. If the handler destroys the source, the
    // QPointer turns null and OnEndDrag is skipped.
    QPointer<TJOVInfoViewPanelVirtual> source = FSource;
    if (!source)
        return;
    auto *target = TargetAt(AGlobal);
    // The area that receives the drop is left out, because Drop calls DragLeave itself.
    if (FOver && FOver.data() != target)
        FOver->DragLeave();
    FSource = nullptr;
    FOver = nullptr;
    if (target) {
        const QPoint local = target->mapFromGlobal(AGlobal);
        target->Drop(source.data(), local.x(), local.y());
    }
    if (source && source->OnEndDrag)
        source->OnEndDrag(source.data());
}

void TJOVInfoViewPanelVirtual::CaptionDown(TObject *, TMouseButton Button, TShiftState Shift, int X,
                                           int Y)
{
    FCaptionPressed = true;
    if (OnCaptionMouseDown)
        OnCaptionMouseDown(this, Button, Shift, X, Y);
}

// A press alone drags nothing: DragTo returns until BeginDrag has set a source. The point is
// converted to screen coordinates because the drop areas are other widgets.
void TJOVInfoViewPanelVirtual::CaptionMove(TObject *Sender, TShiftState Shift, int X, int Y)
{
    if (FCaptionPressed) {
        auto *w = dynamic_cast<QWidget *>(Sender);
        if (w)
            TJOVInfoDragTracker::Instance().DragTo(w->mapToGlobal(QPoint(X, Y)));
    }
    if (OnCaptionMouseMove)
        OnCaptionMouseMove(this, Shift, X, Y);
}

void TJOVInfoViewPanelVirtual::CaptionUp(TObject *Sender, TMouseButton Button, TShiftState Shift,
                                         int X, int Y)
{
    if (FCaptionPressed) {
        // Cleared before EndDrag, so a move that arrives during the drop no longer counts as part
        // of this press.
        FCaptionPressed = false;
        auto *w = dynamic_cast<QWidget *>(Sender);
        if (w)
            TJOVInfoDragTracker::Instance().EndDrag(w->mapToGlobal(QPoint(X, Y)));
    }
    if (OnCaptionMouseUp)
        OnCaptionMouseUp(this, Button, Shift, X, Y);
}
