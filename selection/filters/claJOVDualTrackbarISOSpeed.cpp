#include "claJOVDualTrackbarISOSpeed.h"

#include "claJOVLanguage.h"
#include "claStringList.h"

TJOVDualTrackbarISOSpeed::TJOVDualTrackbarISOSpeed(QWidget *AOwner) : TJOVDualTrackbarLog(AOwner)
{
    for (int v : {50,  64,   80,   100,  125,  160,  200,  250,  320,  400,  500,   640,
                  800, 1000, 1600, 2000, 2500, 3200, 4000, 5000, 6400, 8000, 10000, 12800})
        AddValue(v);
    SetCuts(250, 2000);
    SetLeftValue(50);
    SetRightValue(800);
}

void TJOVDualTrackbarISOSpeed::SetLanguage(TJOVLanguage *ALanguage)
{
    TJOVDualTrackbarLog::SetLanguage(ALanguage);
    QString unit;
    if (ALanguage && ALanguage->Strings() && ALanguage->Strings()->Count() > 467)
        unit = ALanguage->Strings()->Strings(467);
    SetValueFormat(unit + QStringLiteral(" %d"));
}
