#pragma once

// The image-size update window: an explanation, then (after Start) two progress bars, the overall
// steps and the images one by one. The Start click only begins the update: its steps (open the
// list, one image each, close the list) run one after the other on a thread of the window's own,
// each handed over by the window's event loop once the answer of the one before is in, so that
// the window never waits on the catalogue and handles every click and paint between two images.
// The answers reach the window in the order of the steps, each behind the log lines its step
// wrote. Abort before the start closes the window (mrAbort); during the update it asks for a stop
// after the image in hand, and the window closes with mrAbort once the list is closed again (never
// while an image is in hand). After a finished update the Start button reads OK and closes the
// window with mrOk. A window that goes while a step still waits for the server (the program ends
// meanwhile) does not wait for it: the step's statement is aborted, and the list is closed.
//
// Thread contract: main thread only; the steps' thread touches the update and the data module's
// data connection only, while the window leaves them alone until the step has answered.

#include "claForm.h"

#include <exception>
#include <functional>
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
    // Runs after each image has answered (tests press Abort from here).
    std::function<void(TfrmAdminUpdateData *Sender, int Handled)> OnImageDone;

private:
    void StartClick();
    void AbortClick();
    void TimerAbortTick();
    // Runs AStep from the event loop after AMs milliseconds (0: once pending events are handled).
    void Later(int AMs, void (TfrmAdminUpdateData::*AStep)());
    class TSteps;
    // Hands AStep to the steps' thread; AThen gets its result on the window's thread.
    void RunStep(std::function<bool()> AStep, void (TfrmAdminUpdateData::*AThen)(bool));
    void StepFailed(const std::exception_ptr &AError);
    void BeginImages();
    void ImagesBegun(bool ABegun);
    void NextImage();
    void ImageDone(bool AMore);
    void EndImages();
    void ImagesEnded(bool);
    void FinishImages();

    TJOVAdminDataModul *FModul; // not owned
    std::unique_ptr<TJOVAdminImageSizeUpdate> FUpdate;
    std::unique_ptr<TSteps> FSteps; // made with the first step
    int FShownHandled = 0;          // the images the bars show as done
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
