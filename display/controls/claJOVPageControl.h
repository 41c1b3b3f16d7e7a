#pragma once

// A page control: a row of tabs at the top and, below it, the page of the selected tab. Each page
// may carry a hint that shows while the mouse is over its tab; OnMouseEnter and OnMouseLeave
// report the mouse entering and leaving the control.
//
// Thread contract: main thread only.

#include "claControl.h"

#include <vector>

class TJOVPageControl;

class TJOVTabSheet : public TCustomControl
{
public:
    explicit TJOVTabSheet(TJOVPageControl *APageControl);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    TJOVPageControl *PageControl() const { return FPageControl; }
    int PageIndex() const;

protected:
    void Paint() override;

private:
    TJOVPageControl *FPageControl; // the parent
    QString FCaption;
};

class TJOVPageControl : public TCustomControl
{
public:
    static constexpr int kTabHeight = 22;

    explicit TJOVPageControl(QWidget *AOwner = nullptr);

    // Adds a page at the end; the first page becomes the active one.
    TJOVTabSheet *AddPage(const QString &ACaption);
    int PageCount() const { return int(FPages.size()); }
    TJOVTabSheet *Pages(int AIndex) const;
    TJOVTabSheet *ActivePage() const;
    void SetActivePage(TJOVTabSheet *APage);
    int ActivePageIndex() const { return FActive; }
    // An index outside the pages is ignored.
    void SetActivePageIndex(int AIndex);
    // The tab at a point of the control (-1: none).
    int IndexOfTabAt(int X, int Y) const;
    TRect TabRect(int AIndex) const;

    // OnMouseEnter and OnMouseLeave are the control's own events.
    TNotifyEvent OnChange;

protected:
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseLeave() override;

private:
    friend class TJOVTabSheet;
    void LayoutPages();

    std::vector<TJOVTabSheet *> FPages; // children
    int FActive = -1;
};
