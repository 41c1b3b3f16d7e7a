/*
 * Binds the image operations of a library that is loaded at run time to methods working on
 * TBitmap32. The constructor opens the library and looks up each entry point once; the wrappers
 * then only read that table, turn bitmap and rectangle into the library's own structures and pass
 * the pixel memory by pointer. An entry that was not found stays null, and each wrapper tests its
 * own before the call, so a failed load and a single missing operation end in the same failure
 * value. Similarity features come back through a callback that gathers them level by level.
 */
#include "claZQRastol.h"

#include "Rastol.h"
#include "claBitmap32.h"
#include "uFiles.h"

#include <QFileInfo>

#include <dlfcn.h>

#include <new>

static_assert(sizeof(TRastolBitmapInfo) == 44, "the library expects the 44-byte bitmap header");
// The pointer casts below convert nothing, so both sides must agree in size: 256 levels of four
// 32-bit counters make 4096 bytes. The check covers sizes only; the order of the fields has to be
// kept equal by hand.
static_assert(sizeof(TZQHistogramArray) == sizeof(TRastolHistogram) * RASTOL_HISTOGRAM_LEVELS,
              "a histogram array is handed to the library as it lies in memory");
static_assert(sizeof(TZQHistogram) == sizeof(TRastolHistogram));
static_assert(sizeof(TFeature) == sizeof(TRastolFeature));

// The null defaults matter: the constructor can return before any look-up, and the wrappers then
// have to find null here rather than an indeterminate pointer.
struct TZQRastol::TEntryPoints
{
    TRastolCalcAverageR CalcAverageR = nullptr;
    TRastolCalcExposureRating CalcExposureRating = nullptr;
    TRastolCalcHistogram CalcHistogram = nullptr;
    TRastolCalcTonalCoverage CalcTonalCoverage = nullptr;
    TRastolConvertToLightnessImage ConvertToLightnessImage = nullptr;
    TRastolGrayScaleRect GrayScaleRect = nullptr;
    TRastolContrastRect ContrastRect = nullptr;
    TRastolSaturationRect SaturationRect = nullptr;
    TRastolAdjustContrastAndBrightness AdjustContrastAndBrightness = nullptr;
    TRastolCalcSimilarImageFeatures CalcSimilarImageFeatures = nullptr;
};

namespace {

// Fn is deduced from the field that receives the address, so the field's type alone decides how
// the function is called. Nothing compares it with the real signature in the library; dlsym knows
// only the name. A name it does not find gives null, which leaves just that operation unavailable.
template <typename Fn> void Resolve(void *handle, const char *name, Fn &entry)
{
    entry = reinterpret_cast<Fn>(dlsym(handle, name));
}

// Describes the pixels without touching them: one plane of 32 bits per pixel, so a row of 100
// pixels takes 400 bytes. It is built anew for each call, so a bitmap resized between two calls is
// still described by its current size.
TRastolBitmapInfo MakeHeader(const TBitmap32 &bitmap)
{
    TRastolBitmapInfo info{};
    info.Header.Size = sizeof(TRastolBitmapInfoHeader);
    info.Header.Width = bitmap.Width();
    info.Header.Height = bitmap.Height();
    info.Header.Planes = 1;
    info.Header.BitCount = 32;
    info.Header.Compression = 0;
    info.Header.SizeImage = 0;
    info.Header.XPelsPerMeter = 1;
    info.Header.YPelsPerMeter = 1;
    info.Header.ClrUsed = 0;
    info.Header.ClrImportant = 0;
    info.Colors[0] = 0;
    return info;
}

// Copies the edges as they are; nothing is clipped to the bitmap here.
TRastolRect MakeRect(const TRect &r)
{
    return TRastolRect{r.Left, r.Top, r.Right, r.Bottom};
}

const uint8_t *ConstBits(const TBitmap32 &bitmap)
{
    return reinterpret_cast<const uint8_t *>(bitmap.Bits());
}

uint8_t *MutableBits(TBitmap32 &bitmap)
{
    return reinterpret_cast<uint8_t *>(bitmap.Bits());
}

const TRastolHistogram *LibHistogram(const TZQHistogramArray &histogram)
{
    return reinterpret_cast<const TRastolHistogram *>(histogram.data());
}

// Collects the levels that the library hands over; no exception may pass back into the library.
struct TFeatureCollector
{
    // Position in the array is the level number, which the check in AddLevel keeps true.
    TFeatureArray Levels;

    // Called by the library while CalcSimilarImageFeatures runs. The answer 1 means the row was
    // stored, 0 that it was not.
    static int32_t RASTOL_CALL AddLevel(void *context, uint32_t level,
                                        const TRastolFeature *features, uint32_t count) noexcept
    {
        auto *self = static_cast<TFeatureCollector *>(context);
        try {
            // Levels have to arrive in ascending order without gaps: after levels 0 and 1 the size
            // is 2, so only level 2 is accepted, and a repeated or skipped level is refused.
            if (level != self->Levels.size())
                return 0;
            // The values are copied into memory of our own, so the result does not depend on how
            // long the library keeps its array.
            TFeatures row(count);
            for (uint32_t i = 0; i < count; ++i)
                row[i] = TFeature{features[i].Red, features[i].Green, features[i].Blue};
            self->Levels.push_back(std::move(row));
            return 1;
        } catch (...) {
            return 0;
        }
    }
};

} // namespace

// An instance is usable even when loading fails: both early returns leave the handle and the whole
// table null.
TZQRastol::TZQRastol() : FEntries(std::make_unique<TEntryPoints>())
{
    const QString fileName = LibraryFileName();
    if (fileName.isEmpty())
        return;
    // Users make and drop instances often (per painter, per task): NODELETE keeps the library
    // mapped after the last instance goes, so the next one finds it without loading it again.
    FHandle =
        dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    // RTLD_NOW binds the library's own references at once, so one that cannot be resolved makes
    // the load fail here instead of ending the program at a later call.
    if (!FHandle)
        return;
    TEntryPoints &e = *FEntries;
    Resolve(FHandle, "CalcAverageR", e.CalcAverageR);
    Resolve(FHandle, "CalcExposureRating", e.CalcExposureRating);
    Resolve(FHandle, "CalcHistogram", e.CalcHistogram);
    Resolve(FHandle, "CalcTonalCoverage", e.CalcTonalCoverage);
    Resolve(FHandle, "ConvertToLightnessImage", e.ConvertToLightnessImage);
    Resolve(FHandle, "GrayScaleRect", e.GrayScaleRect);
    Resolve(FHandle, "ContrastRect", e.ContrastRect);
    Resolve(FHandle, "SaturationRect", e.SaturationRect);
    Resolve(FHandle, "AdjustContrastAndBrightness", e.AdjustContrastAndBrightness);
    Resolve(FHandle, "CalcSimilarImageFeatures", e.CalcSimilarImageFeatures);
}

TZQRastol::~TZQRastol()
{
    // dlclose must not be given null, which is what FHandle holds after a failed load.
    if (FHandle)
        dlclose(FHandle);
}

QString TZQRastol::LibraryFileName()
{
    // Only an absolute path: dlopen would search the library path for a name without a slash.
    const QString folder = GetProgramFolder();
    if (folder.isEmpty())
        return QString();
    return QFileInfo(IncludeTrailingPathDelimiter(folder) + QLatin1String(cLibraryName))
        .absoluteFilePath();
}

int TZQRastol::CalcAverageR(const TBitmap32 *ABitmap) const
{
    if (!FEntries->CalcAverageR || !ABitmap)
        return -1;
    return FEntries->CalcAverageR(ConstBits(*ABitmap), MakeHeader(*ABitmap));
}

bool TZQRastol::CalcExposureRating(const TBitmap32 *ABitmap, const TZQHistogramArray &AHistogram,
                                   double &ABlack, double &AWhite) const
{
    // The tests run from left to right, so the library is called only with a valid entry and
    // bitmap. All failures, including a zero answer from the library, meet in the lines below,
    // which overwrite anything it may already have stored in the two results.
    if (FEntries->CalcExposureRating && ABitmap &&
        FEntries->CalcExposureRating(LibHistogram(AHistogram), MakeHeader(*ABitmap), &ABlack,
                                     &AWhite))
        return true;
    ABlack = -1.0;
    AWhite = -1.0;
    return false;
}

bool TZQRastol::CalcHistogram(const TBitmap32 *ABitmap, TZQHistogramArray &AHistogram) const
{
    if (!FEntries->CalcHistogram || !ABitmap)
        return false;
    // The library writes straight into the caller's array, so unlike the feature call there is no
    // temporary copy that keeps the old contents when it reports failure.
    return FEntries->CalcHistogram(ConstBits(*ABitmap), MakeHeader(*ABitmap),
                                   reinterpret_cast<TRastolHistogram *>(AHistogram.data())) != 0;
}

double TZQRastol::CalcTonalCoverage(const TZQHistogramArray &AHistogram, double ACutMin,
                                    double ACutMax) const
{
    if (!FEntries->CalcTonalCoverage)
        return -1.0;
    return FEntries->CalcTonalCoverage(LibHistogram(AHistogram), ACutMin, ACutMax);
}

bool TZQRastol::ConvertToLightnessImage(TBitmap32 *ABitmap) const
{
    if (!FEntries->ConvertToLightnessImage || !ABitmap)
        return false;
    // The pixels are changed in place; the header is passed by value, so the bitmap's size cannot
    // change through it.
    return FEntries->ConvertToLightnessImage(MutableBits(*ABitmap), MakeHeader(*ABitmap)) != 0;
}

bool TZQRastol::GrayScaleRect(TBitmap32 *ABitmap, const TRect &ARect) const
{
    if (!FEntries->GrayScaleRect || !ABitmap)
        return false;
    return FEntries->GrayScaleRect(MutableBits(*ABitmap), MakeHeader(*ABitmap), MakeRect(ARect)) !=
           0;
}

bool TZQRastol::ContrastRect(TBitmap32 *ABitmap, const TRect &ARect, int AAmount) const
{
    if (!FEntries->ContrastRect || !ABitmap)
        return false;
    return FEntries->ContrastRect(MutableBits(*ABitmap), MakeHeader(*ABitmap), MakeRect(ARect),
                                  AAmount) != 0;
}

bool TZQRastol::SaturationRect(TBitmap32 *ABitmap, const TRect &ARect, int AAmount) const
{
    if (!FEntries->SaturationRect || !ABitmap)
        return false;
    return FEntries->SaturationRect(MutableBits(*ABitmap), MakeHeader(*ABitmap), MakeRect(ARect),
                                    AAmount) != 0;
}

bool TZQRastol::AdjustContrastAndBrightness(TBitmap32 *ABitmap, const TRect &ARect, int AContrast,
                                            int ABrightness) const
{
    if (!FEntries->AdjustContrastAndBrightness || !ABitmap)
        return false;
    return FEntries->AdjustContrastAndBrightness(MutableBits(*ABitmap), MakeHeader(*ABitmap),
                                                 MakeRect(ARect), AContrast, ABrightness) != 0;
}

bool TZQRastol::CalcSimilarImageFeatures(const TBitmap32 *ABitmap, const TFeaturesParams &AParams,
                                         TFeatureArray &AFeatures) const
{
    if (!FEntries->CalcSimilarImageFeatures || !ABitmap)
        return false;
    // The sink carries the address of this local object, which is valid only until the function
    // returns; the library may use it during the call but not afterwards.
    TFeatureCollector collector;
    const TRastolFeatureSink sink{&TFeatureCollector::AddLevel, &collector};
    if (!FEntries->CalcSimilarImageFeatures(ConstBits(*ABitmap), MakeHeader(*ABitmap),
                                            TRastolFeaturesParams{AParams.LvlCount}, &sink))
        return false;
    // Reached only after success, so levels gathered before a failure are dropped with the
    // collector and the caller's array is replaced as a whole.
    AFeatures = std::move(collector.Levels);
    return true;
}
