/*
 * Drives the show from one timer whose enabled flag is the only record of whether it runs. Toggle,
 * Stop, input and the tick at the last image all go through SetRunning, which reports the change
 * to OnStateChange. Enabling the timer directly through Timer() would bypass that report.
 */
#include "uSlideShow.h"

#include "claJOVLanguage.h"
#include "claTimer.h"

namespace {
constexpr int kTextStartSlideShow = 123;
constexpr int kTextEndSlideShow = 124;
} // namespace

TJOVSlideShow::TJOVSlideShow() : FTimer(std::make_unique<TTimer>())
{
    FTimer->SetEnabled(false);
    FTimer->SetInterval(kInterval);
    FTimer->OnTimer = [this](TObject *) { TimerTick(); };
}

TJOVSlideShow::~TJOVSlideShow()
{
    // Not through SetRunning: OnStateChange is not called during destruction.
    FTimer->SetEnabled(false);
}

bool TJOVSlideShow::Running() const
{
    return FTimer->Enabled();
}

void TJOVSlideShow::SetRunning(bool AValue)
{
    // Without this, Stop on an idle show would report a change.
    if (AValue == Running())
        return;
    FTimer->SetEnabled(AValue);
    if (OnStateChange)
        OnStateChange(AValue);
}

void TJOVSlideShow::Toggle()
{
    SetRunning(!Running());
}

void TJOVSlideShow::Stop()
{
    SetRunning(false);
}

void TJOVSlideShow::TimerTick()
{
    // OnStateChange(false) therefore comes before the last NextImage.
    if (IsLastImage && IsLastImage())
        SetRunning(false);
    if (NextImage)
        NextImage();
}

bool TJOVSlideShow::StopsSlideShow(QEvent::Type AType)
{
    switch (AType) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool TJOVSlideShow::HandleInput(QEvent::Type AType)
{
    if (!Running() || !StopsSlideShow(AType))
        return false;
    Stop();
    return true;
}

QString TJOVSlideShow::Hint(bool ARunning, const TJOVLanguage *ALanguage)
{
    return JOVText(ALanguage, ARunning ? kTextEndSlideShow : kTextStartSlideShow);
}
