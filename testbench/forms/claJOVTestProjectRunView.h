#pragma once

// The run view: the findings of the last plan run as a column of collapsible panels in the order
// the run reported them, below a header. Panels are stacked top to bottom without gaps; opening or
// closing one moves the ones below it.

#include "claJOVTestRunReport.h"
#include "claPanel.h"

#include <memory>
#include <vector>

class QScrollArea;
class TJOVShapePanel;
class TJOVTestConfig;
class TJOVTestImages;
class TJOVTestProjectRunViewItem;
class TLabel;

class TJOVTestProjectRunView : public TCustomPanel, public TJOVTestRunReport
{
public:
    explicit TJOVTestProjectRunView(QWidget *aParent = nullptr);
    ~TJOVTestProjectRunView() override;

    TJOVTestConfig *Config() const { return FConfig; }
    void SetConfig(TJOVTestConfig *aValue) { FConfig = aValue; } // not owned

    void Clear();
    int ItemCount() const { return int(FItems.size()); }
    TJOVTestProjectRunViewItem *Item(int aIndex) const { return FItems.at(std::size_t(aIndex)); }

    void AddStartMessage(const QString &aName, const QString &aAutor,
                         const QString &aDeskription) override;
    void AddEndMessage(const TJOVTestProjectResults &aTestResults) override;
    void AddExceptionMessage(TJOVTestProjectTasksItemTyp aTaskTyp, const TError &aError) override;
    void AddTaskDone(TJOVTestProjectTasksItemTyp aTaskTyp, bool aReturn) override;

protected:
    void Resize() override;
    // The rows follow the width the scroll area's viewport really has, also when it gets it only
    // once the window is shown.
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    QString TaskCaption(TJOVTestProjectTasksItemTyp aTyp) const;
    // Adds a finding and paints it at once: a run reports from inside a command, where the event
    // loop does not turn until the run is over.
    void Add(TJOVTestProjectRunViewItem *aItem);
    void Restack();

    TJOVTestConfig *FConfig = nullptr; // not owned
    std::unique_ptr<TJOVTestImages> FImages;
    TJOVShapePanel *FHeader;
    TLabel *FHeaderLabel;
    QScrollArea *FScroll;
    QWidget *FContent; // the scroll area's widget; parent of the panels
    std::vector<TJOVTestProjectRunViewItem *> FItems; // children of FContent
};
