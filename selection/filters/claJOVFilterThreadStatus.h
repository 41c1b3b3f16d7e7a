#pragma once

// The filter status: how many filters of each family (camera data, user data, computed values)
// are ticked, how far the running filter pass has come (0 to 100 %: a bar under the caption and
// the caption's hint), and a two-frame busy picture while the filter thread works.
//
// Thread contract: main thread only.

#include "claJOVShapePanel.h"

#include <QTimer>

class TImage32;
class TImageList;
class TJOVDLFilter;
class TJOVLanguage;
class TLabel;

class TJOVFilterThreadStatus : public TJOVShapePanel
{
public:
    static constexpr int kAnimationOffset = 25;

    explicit TJOVFilterThreadStatus(QWidget *AOwner = nullptr);
    ~TJOVFilterThreadStatus() override;

    void SetLanguage(TJOVLanguage *Value) { FLanguage = Value; } // not owned
    void SetFilter(TJOVDLFilter *Value) { FFilter = Value; }     // not owned
    void SetImages(TImageList *Value) { FImages = Value; }       // not owned: the two frames

    // The ticked filters per family; nothing without language or filter.
    void UpdateStatus();
    // The share of the list the pass has tested (clamped to 0..100).
    void SetProgress(int APercent);
    int Progress() const { return FProgress; }
    void ShowAnimation();
    void HideAnimation();
    bool Animating() const { return FAniTimer.isActive(); }

    TLabel *Caption() const { return FCaption; }
    TLabel *CountLabel(int AFamily) const { return FLabels[AFamily]; }
    TJOVShapePanel *CountShape(int AFamily) const { return FShapes[AFamily]; }
    TLabel *ProgressLabel() const { return FLabelProgress; }
    TJOVShapePanel *ProgressBar() const { return FProgressBar; }

protected:
    void Resize() override;

private:
    void ResizeComponents();
    void AnimationStep();

    TLabel *FCaption = nullptr;             // child control
    TJOVShapePanel *FShapes[3] = {};        // child controls: meta, user, calc
    TLabel *FLabels[3] = {};                // child controls, one over each shape
    TLabel *FLabelProgress = nullptr;       // child control: the share as text, not shown
    TJOVShapePanel *FProgressBar = nullptr; // child control: the share as a bar
    TImage32 *FImage = nullptr;             // child control: the busy picture
    int FOffset = 0;
    int FFrame = 0;
    int FProgress = 0;
    QTimer FAniTimer;
    TJOVLanguage *FLanguage = nullptr; // not owned
    TJOVDLFilter *FFilter = nullptr;   // not owned
    TImageList *FImages = nullptr;     // not owned
};
