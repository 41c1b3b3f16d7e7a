/*
 * Fills the inherited range selector with a fixed list of film speeds and puts the translated text
 * in front of each value.
 */
#include "claJOVDualTrackbarISOSpeed.h"

#include "claJOVLanguage.h"

namespace {
constexpr int kTextIso = 467;
} // namespace

TJOVDualTrackbarISOSpeed::TJOVDualTrackbarISOSpeed(QWidget *AOwner) : TJOVDualTrackbarLog(AOwner)
{
    for (int v : {50,  64,   80,   100,  125,  160,  200,  250,  320,  400,  500,   640,
                  800, 1000, 1600, 2000, 2500, 3200, 4000, 5000, 6400, 8000, 10000, 12800})
        AddValue(v);
    // The cuts and the starting range are themselves entries of the list.
    SetCuts(250, 2000);
    SetLeftValue(50);
    SetRightValue(800);
}

void TJOVDualTrackbarISOSpeed::SetLanguage(TJOVLanguage *ALanguage)
{
    TJOVDualTrackbarLog::SetLanguage(ALanguage);
    SetValueFormat(JOVText(ALanguage, kTextIso) + QStringLiteral(" %d"));
}
