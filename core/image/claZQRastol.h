#pragma once

// TZQRastol: the binding of the image-function library libRastol.so (see rastol/Rastol.h for what
// each operation computes).
//
// The library is loaded from the program folder by its absolute path, never through the library
// search path, so that no other file of that name can slip in. Each user makes its own instance.
// When the library or one of its operations is missing, every wrapper answers its failure value
// (-1, -1.0 or false) and the caller goes on without the value; the wrappers raise nothing.
//
// Bitmaps: each call hands the library the bitmap's own packed pixel memory (blue, green, red,
// alpha; top row first; no row padding) with a header built from the bitmap's size. The in-place
// operations change the bitmap's pixels directly. A null bitmap gives the failure value.
//
// Thread contract: create and destroy an instance on one thread; after construction the wrappers
// may be called from any thread, also at the same time (the library keeps no state between calls
// and the binding changes nothing after loading), as long as two calls do not write one bitmap.

#include "claObject.h"
#include "uGeometry.h"
#include "uZQTypes.h"

#include <QString>

#include <cstdint>
#include <memory>

class TBitmap32;

class TZQRastol : public TObject
{
public:
    // The file name of the library inside the program folder.
    static constexpr const char *cLibraryName = "libRastol.so";

    TZQRastol();
    ~TZQRastol() override;
    TZQRastol(const TZQRastol &) = delete;
    TZQRastol &operator=(const TZQRastol &) = delete;

    // GetProgramFolder() + cLibraryName, made absolute.
    static QString LibraryFileName();
    // Whether the library was loaded (operations may still be missing individually).
    bool Loaded() const { return FHandle != nullptr; }

    // Average lightness of the red channel, 0 to 255 (of a lightness image: its lightness); -1.
    int CalcAverageR(const TBitmap32 *ABitmap) const;
    // Shares of clipped shadows and highlights from the bitmap's histogram; on failure both -1.0.
    bool CalcExposureRating(const TBitmap32 *ABitmap, const TZQHistogramArray &AHistogram,
                            double &ABlack, double &AWhite) const;
    bool CalcHistogram(const TBitmap32 *ABitmap, TZQHistogramArray &AHistogram) const;
    double CalcTonalCoverage(const TZQHistogramArray &AHistogram, double ACutMin,
                             double ACutMax) const;
    bool ConvertToLightnessImage(TBitmap32 *ABitmap) const;
    bool GrayScaleRect(TBitmap32 *ABitmap, const TRect &ARect) const;
    bool ContrastRect(TBitmap32 *ABitmap, const TRect &ARect, int AAmount) const;
    bool SaturationRect(TBitmap32 *ABitmap, const TRect &ARect, int AAmount) const;
    bool AdjustContrastAndBrightness(TBitmap32 *ABitmap, const TRect &ARect, int AContrast,
                                     int ABrightness) const;
    // Fills AFeatures (one entry per level) only on success; otherwise leaves it untouched.
    bool CalcSimilarImageFeatures(const TBitmap32 *ABitmap, const TFeaturesParams &AParams,
                                  TFeatureArray &AFeatures) const;

private:
    struct TEntryPoints;     // one pointer per operation, null when not found
    void *FHandle = nullptr; // dlopen handle, owned (closed in the destructor)
    std::unique_ptr<TEntryPoints> FEntries;
};
