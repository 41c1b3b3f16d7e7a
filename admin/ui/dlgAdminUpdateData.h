#pragma once

// The image-size update window: an explanation, then (after Start) two progress bars, the overall
// steps and the images one by one. The Start click only begins the update: its steps (open the
// list, one image each, close the list) run one by one from the event loop on the main thread, so
// the window answers between two images. Abort before the start closes the window (mrAbort);
// during the update it asks for a stop after the image in hand, and the window closes with mrAbort
// once the list is closed again (never while an image is in hand). After a finished update the
// Start button reads OK and closes the window with mrOk.
//
// Thread contract: main thread only.

#include "claForm.h"

#include <memory>

class TButton;
class TJOVAdminDataModul;
class TJOVAdminImageSizeUpdate;
class TJOVShapePanel;
class TLabel;
class TProgressBar;
class TTimer;

class TfrmAdminUpdateData : public TForm
{
public:
    TfrmAdminUpdateData(QWidget *AOwner, TJOVAdminDataModul *AModul);
    ~TfrmAdminUpdateData() override;

    void UpdateDataInit();
    void UpdateDataImageSize();
    void UpdateDataDone();
    void SetProgress(TProgressBar *ABar, TLabel *ALabel, int AMin, int AMax, int APosition,
                     const QString &AText);

    // The pauses between the overall steps that let the user follow them (250 ms; tests set 0).
    int PauseMs() const { return FPauseMs; }
    void SetPauseMs(int Value) { FPauseMs = Value; }
    bool AbortFlag() const { return FAbort; }

    TButton *StartButton() const { return FStart; }
    TButton *AbortButton() const { return FAbortButton; }
    TProgressBar *OverallBar() const { return FOverallBar; }
    TProgressBar *ImageBar() const { return FImageBar; }
    TLabel *OverallLabel() const { return FOverallLabel; }
    TLabel *ImageLabel() const { return FImageLabel; }
    TJOVShapePanel *ProgressPanel() const { return FProgressPanel; }
    // Runs after each image (tests press Abort from here).
    std::function<void(TfrmAdminUpdateData *Sender, int Handled)> OnImageDone;

private:
    void StartClick();
    void AbortClick();
    void TimerAbortTick();
    // Runs AStep from the event loop after AMs milliseconds (0: once pending events are handled).
    void Later(int AMs, void (TfrmAdminUpdateData::*AStep)());
    void BeginImages();
    void NextImage();
    void EndImages();
    void FinishImages();

    TJOVAdminDataModul *FModul; // not owned
    std::unique_ptr<TJOVAdminImageSizeUpdate> FUpdate;
    bool FAbort = true;
    bool FRunning = false;
    int FPauseMs = 250;
    TJOVShapePanel *FStartPanel;
    TLabel *FExplanation;
    TLabel *FHint;
    TJOVShapePanel *FProgressPanel;
    TLabel *FOverallLabel;
    TProgressBar *FOverallBar;
    TLabel *FImageLabel;
    TProgressBar *FImageBar;
    TButton *FStart;
    TButton *FAbortButton;
    TTimer *FTimerAbort;
};
