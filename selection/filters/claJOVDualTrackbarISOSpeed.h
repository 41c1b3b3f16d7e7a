#pragma once

// The ISO range selector: the 24 usual film speeds from 50 to 12800, the scale cut at 250 and 2000.
//
// Thread contract: main thread only.

#include "claJOVDualTrackbar.h"

class TJOVDualTrackbarISOSpeed : public TJOVDualTrackbarLog
{
public:
    explicit TJOVDualTrackbarISOSpeed(QWidget *AOwner = nullptr);
    void SetLanguage(TJOVLanguage *ALanguage) override;
};
