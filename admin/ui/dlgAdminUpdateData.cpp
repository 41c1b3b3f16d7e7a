#include "dlgAdminUpdateData.h"

#include "claButtons.h"
#include "claComCtrls.h"
#include "claJOVAdminDataModul.h"
#include "claJOVAdminImageSizeUpdate.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claTimer.h"
#include "uJOVAdminUI.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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

    SetCaption(AdminStr(83));
    FStart->SetCaption(AdminStr(84));
    FAbortButton->SetCaption(AdminStr(85));
    FExplanation->SetCaption(AdminStr(86));
    FHint->SetCaption(AdminStr(87));
    const int lineHeight = FExplanation->Canvas().TextHeight(QStringLiteral("Ag"));
    FExplanation->SetBounds(8, 8, FStartPanel->ClientWidth() - 16, 5 * lineHeight);
    FHint->SetBounds(8, FExplanation->Height() + 16, FStartPanel->ClientWidth() - 16,
                     2 * lineHeight + 2);
    PlaceButtons(FStart, FAbortButton, FStartPanel->Left() + FStartPanel->Width(), 155, 120, 30);

    FUpdate->OnProgress = [this](TJOVAdminImageSizeUpdate *, int handled, int count) {
        if (handled == 0) {
            FOverallLabel->SetCaption(AdminStr(88) + QStringLiteral(": ") + AdminStr(90));
            SetProgress(FImageBar, FImageLabel, 0, std::max(count, 0), 0,
                        AdminStrF(93, {std::min(1, std::max(count, 0)), std::max(count, 0)}));
            QCoreApplication::processEvents();
            Pause();
            return;
        }
        FImageBar->StepBy(1);
        if (handled + 1 <= count)
            FImageLabel->SetCaption(AdminStrF(93, {handled + 1, count}));
        if (OnImageDone)
            OnImageDone(this, handled);
        QCoreApplication::processEvents();
        if (FAbort)
            FUpdate->RequestAbort();
    };
}

TfrmAdminUpdateData::~TfrmAdminUpdateData() = default;

void TfrmAdminUpdateData::Pause()
{
    if (FPauseMs <= 0)
        return;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < FPauseMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, FPauseMs - int(clock.elapsed()));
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
                AdminStr(88) + QLatin1Char(':') + AdminStr(89));
    SetProgress(FImageBar, FImageLabel, 0, 0, 0, QStringLiteral("-"));
    QCoreApplication::processEvents();
    Pause();
    UpdateDataImageSize();
}

void TfrmAdminUpdateData::UpdateDataImageSize()
{
    FOverallBar->StepBy(1);
    QCoreApplication::processEvents();
    Pause();
    FRunning = true;
    struct TRunningScope
    {
        bool &Running;
        ~TRunningScope() { Running = false; }
    } scope{FRunning};
    if (FAbort)
        FUpdate->RequestAbort();
    FUpdate->Run();
    QCoreApplication::processEvents();
    Pause();
    FRunning = false;
    if (!FAbort && !FUpdate->Aborted())
        UpdateDataDone();
    else
        SetModalResult(mrAbort); // the loop has ended: now the window may close
}

void TfrmAdminUpdateData::UpdateDataDone()
{
    FOverallBar->StepBy(1);
    SetProgress(FOverallBar, FOverallLabel, 0, 2, 2,
                AdminStr(88) + QStringLiteral(": ") + AdminStr(91));
    SetProgress(FImageBar, FImageLabel, 0, 1, 1, QStringLiteral("-"));
    FStart->SetCaption(AdminStr(1));
    FStart->Show();
    if (Showing())
        FStart->SetFocus();
    FAbortButton->SetEnabled(false);
    FTimerAbort->SetEnabled(false);
}

void TfrmAdminUpdateData::AbortClick()
{
    if (FAbort) {
        SetModalResult(mrAbort);
        return;
    }
    FAbort = true;
    FUpdate->RequestAbort();
}

void TfrmAdminUpdateData::TimerAbortTick()
{
    // Never from inside the running loop: the loop ends first and closes the window itself.
    if (FAbort && !FRunning)
        SetModalResult(mrAbort);
}
