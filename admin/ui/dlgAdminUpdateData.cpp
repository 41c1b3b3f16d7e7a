#include "dlgAdminUpdateData.h"

#include "claADOConnection.h"
#include "claButtons.h"
#include "claCancel.h"
#include "claComCtrls.h"
#include "claJOVAdminDataModul.h"
#include "claJOVAdminImageSizeUpdate.h"
#include "claJOVAdminLog.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claThread.h"
#include "claTimer.h"
#include "uJOVAdminUI.h"
#include "uThreadLimit.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

namespace {

// Positions of the texts in the language file (Strings, Errors).
constexpr int kTextOK = 1;
constexpr int kTextCaption = 83;
constexpr int kTextStart = 84;
constexpr int kTextAbort = 85;
constexpr int kTextExplanation = 86;
constexpr int kTextHint = 87;
constexpr int kTextStep = 88;
constexpr int kTextPreparing = 89;
constexpr int kTextImageSizes = 90;
constexpr int kTextDone = 91;
constexpr int kTextImageOf = 93;

} // namespace

// The thread the update's steps run on: each step handed over runs there after the one before,
// and its answer goes to the window's thread behind the log lines the step wrote (through the log
// when the data module has one), so that the window takes the answers up in the steps' order.
// GiveUp aborts the statement of the step in hand (through the data connection) and runs no
// further step.
class TfrmAdminUpdateData::TSteps : public TThread
{
public:
    using TStep = std::function<bool()>;
    using TAnswer = std::function<void(bool AResult, const std::exception_ptr &AError)>;

    TSteps(TJOVAdminLog *ALog, TADOConnection *AConnection) : FLog(ALog), FConnection(AConnection)
    {}
    ~TSteps() override
    {
        Terminate();
        WaitFor();
    }
    TSteps(const TSteps &) = delete;
    TSteps &operator=(const TSteps &) = delete;

    void Post(TStep AStep, TAnswer AAnswer)
    {
        {
            const std::lock_guard<std::mutex> lock(FLock);
            FWaiting.emplace_back(std::move(AStep), std::move(AAnswer));
        }
        Wake();
    }
    void GiveUp() { FCancel.Cancel(); }

protected:
    void Execute() override
    {
        const TCancelScope scope(FCancel);
        while (!Terminated()) {
            std::pair<TStep, TAnswer> next;
            {
                const std::lock_guard<std::mutex> lock(FLock);
                if (!FWaiting.empty()) {
                    next = std::move(FWaiting.front());
                    FWaiting.pop_front();
                }
            }
            if (!next.first) {
                WaitForWork(1000);
                continue;
            }
            bool result = false;
            std::exception_ptr error;
            try {
                TCancelLink link([this] {
                    if (FConnection)
                        FConnection->Abort();
                });
                if (link.Join())
                    return;
                result = next.first();
            } catch (...) {
                error = std::current_exception();
            }
            std::function<void()> answer = [done = std::move(next.second), result, error] {
                done(result, error);
            };
            if (FLog)
                FLog->After(std::move(answer));
            else
                Queue(std::move(answer));
        }
    }

private:
    TJOVAdminLog *FLog;          // not owned; outlives the window
    TADOConnection *FConnection; // not owned: the data connection the steps use
    TCancellation FCancel;
    std::mutex FLock;
    std::deque<std::pair<TStep, TAnswer>> FWaiting; // under FLock
};

TfrmAdminUpdateData::TfrmAdminUpdateData(QWidget *AOwner, TJOVAdminDataModul *AModul)
    : TForm(AOwner), FModul(AModul), FUpdate(std::make_unique<TJOVAdminImageSizeUpdate>(AModul))
{
    SetFormClassName(QStringLiteral("TfrmAdminUpdateData"));
    SetBorderStyle(bsSingle);
    SetPosition(poMainFormCenter);
    SetBounds(Left(), Top(), 426, 195);
    TFont32 font = Font();
    font.Size = 9;
    FStartPanel = MakeAdminPanel(this, 4, 4, ClientWidth() - 8, 140);
    FExplanation = MakeLabel(FStartPanel, 8, 8);
    FExplanation->SetFont(font);
    FExplanation->SetAutoSize(false);
    FExplanation->SetWordWrap(true);
    FExplanation->SetAlignment(taCenter);
    FHint = MakeLabel(FStartPanel, 8, 8);
    font.Bold = true;
    FHint->SetFont(font);
    FHint->SetAutoSize(false);
    FHint->SetWordWrap(true);
    FHint->SetAlignment(taCenter);
    FProgressPanel = MakeAdminPanel(this, 4, 4, ClientWidth() - 8, 140);
    FProgressPanel->Hide();
    FOverallLabel = MakeLabel(FProgressPanel, 8, 14);
    FOverallBar = new TProgressBar(FProgressPanel);
    FOverallBar->SetBounds(8, 34, 200, 17);
    FImageLabel = MakeLabel(FProgressPanel, 8, 74);
    FImageBar = new TProgressBar(FProgressPanel);
    FImageBar->SetBounds(8, 94, 200, 17);
    FStart = new TButton(this);
    FStart->SetDefault(true);
    FStart->OnClick = [this](TObject *) { StartClick(); };
    FAbortButton = new TButton(this);
    FAbortButton->SetCancel(true);
    FAbortButton->OnClick = [this](TObject *) { AbortClick(); };
    FTimerAbort = new TTimer(this);
    FTimerAbort->SetInterval(250);
    FTimerAbort->SetEnabled(false);
    FTimerAbort->OnTimer = [this](TObject *) { TimerAbortTick(); };
    OnCloseQuery = [this](TObject *, bool &CanClose) {
        // Closing the window while the update runs asks for a stop; the window closes after it.
        if (FRunning) {
            FAbort = true;
            FUpdate->RequestAbort();
            CanClose = false;
        }
    };

    SetCaption(JOVText(GlobalLanguage, kTextCaption));
    FStart->SetCaption(JOVText(GlobalLanguage, kTextStart));
    FAbortButton->SetCaption(JOVText(GlobalLanguage, kTextAbort));
    FExplanation->SetCaption(JOVText(GlobalLanguage, kTextExplanation));
    FHint->SetCaption(JOVText(GlobalLanguage, kTextHint));
    const int lineHeight = FExplanation->Canvas().TextHeight(QStringLiteral("Ag"));
    FExplanation->SetBounds(8, 8, FStartPanel->ClientWidth() - 16, 5 * lineHeight);
    FHint->SetBounds(8, FExplanation->Height() + 16, FStartPanel->ClientWidth() - 16,
                     2 * lineHeight + 2);
    PlaceButtons(FStart, FAbortButton, FStartPanel->Left() + FStartPanel->Width(), 155, 120, 30);
}

TfrmAdminUpdateData::~TfrmAdminUpdateData()
{
    // A step that still waits for the server (the program ends meanwhile) is not waited for: its
    // statement is aborted, and the step ends at once.
    if (FSteps) {
        FSteps->GiveUp();
        FSteps.reset();
    }
    // A window that goes while the update runs leaves no list open behind it.
    try {
        if (FUpdate->Running())
            FUpdate->End();
    } catch (...) {
    }
}

void TfrmAdminUpdateData::Later(int AMs, void (TfrmAdminUpdateData::*AStep)())
{
    QTimer::singleShot(std::max(AMs, 0), this, [this, AStep] { (this->*AStep)(); });
}

void TfrmAdminUpdateData::SetProgress(TProgressBar *ABar, TLabel *ALabel, int AMin, int AMax,
                                      int APosition, const QString &AText)
{
    if (!ABar || !ALabel)
        return;
    ABar->SetMin(AMin);
    ABar->SetMax(AMax);
    ABar->SetPosition(APosition);
    ALabel->SetCaption(AText);
}

void TfrmAdminUpdateData::StartClick()
{
    if (FProgressPanel->Visible()) {
        SetModalResult(mrOk);
        return;
    }
    if (FRunning || FUpdate->Finished())
        return;
    FProgressPanel->SetBounds(4, 4, ClientWidth() - 8, 140);
    FProgressPanel->Show();
    FStartPanel->Hide();
    FOverallBar->SetBounds(8, FOverallBar->Top(), FProgressPanel->ClientWidth() - 16, 17);
    FImageBar->SetBounds(8, FImageBar->Top(), FProgressPanel->ClientWidth() - 16, 17);
    UpdateDataInit();
}

void TfrmAdminUpdateData::UpdateDataInit()
{
    FAbort = false;
    FTimerAbort->SetEnabled(true);
    FStart->Hide();
    SetProgress(FOverallBar, FOverallLabel, 0, 2, 0,
                JOVText(GlobalLanguage, kTextStep) + QLatin1Char(':') +
                    JOVText(GlobalLanguage, kTextPreparing));
    SetProgress(FImageBar, FImageLabel, 0, 0, 0, QStringLiteral("-"));
    Later(FPauseMs, &TfrmAdminUpdateData::UpdateDataImageSize);
}

void TfrmAdminUpdateData::UpdateDataImageSize()
{
    FOverallBar->StepBy(1);
    Later(FPauseMs, &TfrmAdminUpdateData::BeginImages);
}

void TfrmAdminUpdateData::RunStep(std::function<bool()> AStep,
                                  void (TfrmAdminUpdateData::*AThen)(bool))
{
    if (!FSteps) {
        // Kept only once its thread runs (the system may refuse it: EThreadLimit).
        auto steps = std::make_unique<TSteps>(FModul ? FModul->Log() : nullptr,
                                              FModul ? &FModul->DataCon() : nullptr);
        steps->Start();
        FSteps = std::move(steps);
    }
    const QPointer<TfrmAdminUpdateData> self(this);
    FSteps->Post(std::move(AStep), [self, AThen](bool AResult, const std::exception_ptr &AError) {
        if (!self)
            return;
        if (AError)
            self->StepFailed(AError);
        else
            (self.data()->*AThen)(AResult);
    });
}

// The update has closed its list and ended as stopped: the window closes as after a stop, and the
// exception goes to the program's handler from the event loop.
void TfrmAdminUpdateData::StepFailed(const std::exception_ptr &AError)
{
    FRunning = false;
    FAbort = true;
    QTimer::singleShot(0, this, [AError] { std::rethrow_exception(AError); });
}

void TfrmAdminUpdateData::BeginImages()
{
    FRunning = true;
    FShownHandled = 0;
    if (FAbort)
        FUpdate->RequestAbort(); // not begun yet: the update ends at once, the list untouched
    TJOVAdminImageSizeUpdate *update = FUpdate.get();
    RunStep([update] { return update->Begin(); }, &TfrmAdminUpdateData::ImagesBegun);
}

void TfrmAdminUpdateData::ImagesBegun(bool ABegun)
{
    if (ABegun) {
        const int count = std::max(FUpdate->Count(), 0);
        FOverallLabel->SetCaption(JOVText(GlobalLanguage, kTextStep) + QStringLiteral(": ") +
                                  JOVText(GlobalLanguage, kTextImageSizes));
        SetProgress(
            FImageBar, FImageLabel, 0, count, 0,
            AdminFormat(JOVText(GlobalLanguage, kTextImageOf), {std::min(1, count), count}));
    }
    Later(FPauseMs, ABegun ? &TfrmAdminUpdateData::NextImage : &TfrmAdminUpdateData::EndImages);
}

void TfrmAdminUpdateData::NextImage()
{
    // A stop asked for between two images: no further image is handed over.
    if (FAbort) {
        FUpdate->RequestAbort();
        EndImages();
        return;
    }
    TJOVAdminImageSizeUpdate *update = FUpdate.get();
    RunStep([update] { return update->Step(); }, &TfrmAdminUpdateData::ImageDone);
}

void TfrmAdminUpdateData::ImageDone(bool AMore)
{
    const int handled = FUpdate->Handled();
    const int count = FUpdate->Count();
    if (handled > FShownHandled) {
        FShownHandled = handled;
        FImageBar->StepBy(1);
        if (handled + 1 <= count)
            FImageLabel->SetCaption(
                AdminFormat(JOVText(GlobalLanguage, kTextImageOf), {handled + 1, count}));
        if (OnImageDone)
            OnImageDone(this, handled);
    }
    // One image a step: clicks and paints are handled before the next image is handed over.
    if (AMore)
        Later(0, &TfrmAdminUpdateData::NextImage);
    else
        EndImages();
}

void TfrmAdminUpdateData::EndImages()
{
    TJOVAdminImageSizeUpdate *update = FUpdate.get();
    RunStep(
        [update] {
            update->End();
            return true;
        },
        &TfrmAdminUpdateData::ImagesEnded);
}

void TfrmAdminUpdateData::ImagesEnded(bool)
{
    Later(FPauseMs, &TfrmAdminUpdateData::FinishImages);
}

void TfrmAdminUpdateData::FinishImages()
{
    FRunning = false;
    if (!FAbort && !FUpdate->Aborted())
        UpdateDataDone();
    else
        SetModalResult(mrAbort); // the list is closed: now the window may close
}

void TfrmAdminUpdateData::UpdateDataDone()
{
    FOverallBar->StepBy(1);
    SetProgress(FOverallBar, FOverallLabel, 0, 2, 2,
                JOVText(GlobalLanguage, kTextStep) + QStringLiteral(": ") +
                    JOVText(GlobalLanguage, kTextDone));
    SetProgress(FImageBar, FImageLabel, 0, 1, 1, QStringLiteral("-"));
    FStart->SetCaption(JOVText(GlobalLanguage, kTextOK));
    FStart->Show();
    if (Showing())
        FStart->SetFocus();
    FAbortButton->SetEnabled(false);
    FTimerAbort->SetEnabled(false);
}

void TfrmAdminUpdateData::AbortClick()
{
    if (FAbort) {
        // While a step is still to come the window closes after the list (TimerAbortTick).
        if (!FRunning)
            SetModalResult(mrAbort);
        return;
    }
    FAbort = true;
    FUpdate->RequestAbort();
}

void TfrmAdminUpdateData::TimerAbortTick()
{
    // Never while the update runs: its last step closes the window itself.
    if (FAbort && !FRunning)
        SetModalResult(mrAbort);
}
