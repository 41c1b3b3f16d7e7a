/*
 * Holds the counts per level together with the largest count of each channel. Both CopyFrom
 * methods replace the counts and the maxima together, so the two stay in step, and both leave the
 * histogram marked as not empty. Clear returns it to zeros and marks it empty.
 */
#include "cJOVDLHistogram.h"

#include "claTrace.h"

#include <algorithm>

namespace {
const char *const kModul = "Varnok.bpl";
}

TJOVDLHistogram::TJOVDLHistogram()
{
    TTraceScope trace(kModul, "TJOVDLHistogram.Create");
    trace.Guard([&] { Clear(); });
}

TJOVDLHistogram::~TJOVDLHistogram()
{
    TTraceScope trace(kModul, "TJOVDLHistogram.Destroy");
}

void TJOVDLHistogram::Clear()
{
    TTraceScope trace(kModul, "TJOVDLHistogram.Clear");
    FEmpty = true;
    FMaxLuminanz = FMaxRed = FMaxGreen = FMaxBlue = 0;
    FHistogram.fill(TZQHistogram{});
}

void TJOVDLHistogram::CopyFrom(const TZQHistogramArray &ASource)
{
    TTraceScope trace(kModul, "TJOVDLHistogram.CopyFrom");
    trace.Guard([&] {
        // Clear must come first: it restarts the maxima at 0, or a larger one from earlier data
        // would survive, and it sets FEmpty, which the next line reverses.
        Clear();
        FEmpty = false;
        for (std::size_t i = 0; i < FHistogram.size(); ++i) {
            const TZQHistogram &h = ASource[i];
            FHistogram[i] = h;
            FMaxLuminanz = std::max(FMaxLuminanz, h.Luminanz);
            // Red counts of 5, 9 and 2 take the maximum from 0 to 5, then 9, where it stays.
            FMaxRed = std::max(FMaxRed, h.Red);
            FMaxGreen = std::max(FMaxGreen, h.Green);
            FMaxBlue = std::max(FMaxBlue, h.Blue);
        }
    });
}

void TJOVDLHistogram::CopyFrom(const TJOVDLHistogram &ASource)
{
    TTraceScope trace(kModul, "TJOVDLHistogram.CopyFrom");
    trace.Guard([&] {
        FEmpty = false;
        for (int i = 0; i < 256; ++i)
            FHistogram[std::size_t(i)] = ASource.Histogram(i);
        FMaxLuminanz = ASource.FMaxLuminanz;
        FMaxRed = ASource.FMaxRed;
        FMaxGreen = ASource.FMaxGreen;
        FMaxBlue = ASource.FMaxBlue;
    });
}

TZQHistogram TJOVDLHistogram::Histogram(int AIndex) const
{
    // Tested before the cast, which would turn -1 into a huge index.
    if (AIndex < 0 || AIndex > 255)
        return TZQHistogram{};
    return FHistogram[std::size_t(AIndex)];
}
