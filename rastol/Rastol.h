#ifndef RASTOL_H
#define RASTOL_H

/*
 * libRastol: the image functions of the catalogue (lightness, histogram, tonal coverage, exposure
 * rating, grey/contrast/saturation/brightness effects on a rectangle, similarity features).
 *
 * The programs load the library at run time from their own folder and look the ten operations up
 * by name; every operation has C linkage and the names below exactly. A program that does not find
 * the library (or one operation) goes on without the values, so nothing here is ever required.
 *
 * Thread safety: the library keeps no mutable state between calls; any number of threads may call
 * any operation at the same time, as long as two calls do not write the same pixels.
 * No operation throws, allocates memory that the caller must free, or keeps a pointer after it
 * returns.
 *
 * Pixels ("bits"): 4 bytes a pixel in the order blue, green, red, alpha (ascending addresses), the
 * top row first, rows following each other without gaps (stride = width * 4). The library never
 * changes the alpha byte.
 *
 * Bitmap header: the 44-byte TRastolBitmapInfo, built by the caller from the bitmap's size for
 * every call: Size 40, Width and Height of the bitmap (both above 0; a positive height still means
 * the top row first), Planes 1, BitCount 32, Compression 0; the other fields are not looked at. A
 * header that breaks any of these rules, or a bitmap of more than 2^29 pixels, makes the operation
 * fail.
 *
 * Rectangles: left and top inclusive, right and bottom exclusive, in pixel coordinates of the
 * bitmap. A rectangle is clipped to the bitmap; one that is empty after clipping changes nothing
 * and the operation succeeds.
 *
 * Lightness (luma) of a pixel: L = (77 R + 150 G + 29 B + 128) / 256 in integers (0 to 255), the
 * usual video weights of red, green and blue.
 *
 * Results: Boolean operations answer 1 for success and 0 for failure (invalid arguments); on
 * failure they have changed nothing. The two counting operations answer -1 (-1.0) for failure.
 */

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define RASTOL_CALL __stdcall
#else
#define RASTOL_CALL
#endif

#ifdef RASTOL_BUILDING
#define RASTOL_EXPORT __attribute__((visibility("default")))
#else
#define RASTOL_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t TRastolBool;

typedef struct TRastolBitmapInfoHeader
{
    uint32_t Size; /* 40 */
    int32_t Width;
    int32_t Height;        /* positive; the rows still run top to bottom */
    uint16_t Planes;       /* 1 */
    uint16_t BitCount;     /* 32 */
    uint32_t Compression;  /* 0 (uncompressed RGB) */
    uint32_t SizeImage;    /* 0 */
    int32_t XPelsPerMeter; /* 1 */
    int32_t YPelsPerMeter; /* 1 */
    uint32_t ClrUsed;      /* 0 */
    uint32_t ClrImportant; /* 0 */
} TRastolBitmapInfoHeader;

typedef struct TRastolBitmapInfo
{
    TRastolBitmapInfoHeader Header;
    uint32_t Colors[1]; /* one colour entry of 0 */
} TRastolBitmapInfo;

typedef struct TRastolRect
{
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
} TRastolRect;

/* Number of pixels of one level (index of the array = level 0 to 255). */
typedef struct TRastolHistogram
{
    uint32_t Luminanz; /* pixels whose lightness is the level */
    uint32_t Red;
    uint32_t Green;
    uint32_t Blue;
} TRastolHistogram;

#define RASTOL_HISTOGRAM_LEVELS 256

typedef struct TRastolFeaturesParams
{
    uint32_t LvlCount; /* number of levels, 0 to RASTOL_MAX_FEATURE_LEVELS */
} TRastolFeaturesParams;

#define RASTOL_MAX_FEATURE_LEVELS 10

typedef struct TRastolFeature
{
    uint32_t Red;
    uint32_t Green;
    uint32_t Blue;
} TRastolFeature;

/*
 * How the feature array crosses the interface: the caller's array of arrays cannot be filled
 * across a C boundary, so the caller hands in a sink and the library calls AddLevel once per level
 * in ascending order (level 0 first) with that level's features. The features pointer is valid
 * only during the call: the sink copies what it keeps. AddLevel answers nonzero to go on, 0 to stop
 * (e.g. out of memory), which makes the operation fail. The callback must not throw.
 */
typedef int32_t(RASTOL_CALL *TRastolFeatureLevelProc)(void *context, uint32_t level,
                                                      const TRastolFeature *features,
                                                      uint32_t count);
typedef struct TRastolFeatureSink
{
    TRastolFeatureLevelProc AddLevel;
    void *Context; /* handed to AddLevel unchanged */
} TRastolFeatureSink;

/* Thresholds of the exposure rating (lightness levels, inclusive). */
#define RASTOL_EXPOSURE_BLACK_LEVEL 10
#define RASTOL_EXPOSURE_WHITE_LEVEL 245

/*
 * "CalcAverageR": the rounded mean of the red channel of all pixels, 0 to 255; -1 for invalid
 * arguments. On a lightness image (ConvertToLightnessImage) this is the average lightness.
 */
RASTOL_EXPORT int32_t RASTOL_CALL CalcAverageR(const uint8_t *bits, TRastolBitmapInfo header);

/*
 * "CalcExposureRating": from the histogram of the bitmap described by header, *black receives the
 * share (0.0 to 1.0) of pixels whose lightness is at most RASTOL_EXPOSURE_BLACK_LEVEL, *white the
 * share whose lightness is at least RASTOL_EXPOSURE_WHITE_LEVEL. The values passed in are not
 * read. Fails (and leaves both untouched) when a pointer is null, the header is invalid, or the
 * histogram's lightness counts do not add up to width * height (not this bitmap's histogram).
 */
RASTOL_EXPORT TRastolBool RASTOL_CALL CalcExposureRating(const TRastolHistogram *histogram,
                                                         TRastolBitmapInfo header, double *black,
                                                         double *white);

/*
 * "CalcHistogram": fills the 256 entries with the pixel counts per level of lightness, red, green
 * and blue (the array is overwritten, not added to).
 */
RASTOL_EXPORT TRastolBool RASTOL_CALL CalcHistogram(const uint8_t *bits, TRastolBitmapInfo header,
                                                    TRastolHistogram *histogram);

/*
 * "CalcTonalCoverage": the share of the lightness scale that the picture's tones span, 0.0 to 1.0.
 * The darkest cutMin and the brightest cutMax share of the pixels are left out (outliers, e.g.
 * 0.002 each); of the rest, (highest level - lowest level) / 255 is the coverage. A single tone
 * gives 0.0, an even ramp from black to white 1.0. -1.0 for a null or empty histogram, a cut that
 * is negative or not a number, or cutMin + cutMax >= 1.
 */
RASTOL_EXPORT double RASTOL_CALL CalcTonalCoverage(const TRastolHistogram *histogram, double cutMin,
                                                   double cutMax);

/* "ConvertToLightnessImage": every pixel becomes grey with its own lightness (R = G = B = L). */
RASTOL_EXPORT TRastolBool RASTOL_CALL ConvertToLightnessImage(uint8_t *bits,
                                                              TRastolBitmapInfo header);

/* "GrayScaleRect": like ConvertToLightnessImage, inside the rectangle only. */
RASTOL_EXPORT TRastolBool RASTOL_CALL GrayScaleRect(uint8_t *bits, TRastolBitmapInfo header,
                                                    TRastolRect rect);

/*
 * "ContrastRect": amount is the contrast kept, in percent, around the middle grey 127.5:
 * 100 leaves the pixels as they are, 30 flattens them to 30 % (a pale look), 0 gives middle grey,
 * above 100 strengthens (values clip at 0 and 255). Amounts are clamped to 0 .. 500.
 */
RASTOL_EXPORT TRastolBool RASTOL_CALL ContrastRect(uint8_t *bits, TRastolBitmapInfo header,
                                                   TRastolRect rect, int32_t amount);

/*
 * "SaturationRect": amount is how much of the colour is taken away, in percent: 0 leaves the
 * pixels as they are, 100 leaves only their lightness (grey); negative amounts strengthen the
 * colour (-100 doubles its distance from grey). Amounts are clamped to -100 .. 100.
 */
RASTOL_EXPORT TRastolBool RASTOL_CALL SaturationRect(uint8_t *bits, TRastolBitmapInfo header,
                                                     TRastolRect rect, int32_t amount);

/*
 * "AdjustContrastAndBrightness": first the contrast as ContrastRect (contrast in percent kept,
 * clamped to 0 .. 500), then the brightness in percent of the way to white (positive) or to black
 * (negative), clamped to -100 .. 100. Contrast 100 and brightness 0 change nothing; contrast 30
 * with brightness 70 fades a picture to a pale, light version of itself.
 */
RASTOL_EXPORT TRastolBool RASTOL_CALL AdjustContrastAndBrightness(uint8_t *bits,
                                                                  TRastolBitmapInfo header,
                                                                  TRastolRect rect,
                                                                  int32_t contrast,
                                                                  int32_t brightness);

/*
 * "CalcSimilarImageFeatures": a colour pyramid of the picture for finding similar images. Level i
 * (0 .. LvlCount - 1) splits the bitmap into 2^i x 2^i cells (cell c of n spans the pixels
 * floor(c * size / n) up to floor((c + 1) * size / n), at least one pixel) and gives one feature
 * per cell: the rounded mean red, green and blue; cells run row by row from the top left, so level
 * i has 4^i features. Fails for an invalid header, null bits or sink, LvlCount above
 * RASTOL_MAX_FEATURE_LEVELS, or when the sink stops; LvlCount 0 succeeds with no level.
 */
RASTOL_EXPORT TRastolBool RASTOL_CALL CalcSimilarImageFeatures(const uint8_t *bits,
                                                               TRastolBitmapInfo header,
                                                               TRastolFeaturesParams params,
                                                               const TRastolFeatureSink *sink);

/* The operation types, for programs that look the operations up at run time. */
typedef int32_t(RASTOL_CALL *TRastolCalcAverageR)(const uint8_t *, TRastolBitmapInfo);
typedef TRastolBool(RASTOL_CALL *TRastolCalcExposureRating)(const TRastolHistogram *,
                                                            TRastolBitmapInfo, double *, double *);
typedef TRastolBool(RASTOL_CALL *TRastolCalcHistogram)(const uint8_t *, TRastolBitmapInfo,
                                                       TRastolHistogram *);
typedef double(RASTOL_CALL *TRastolCalcTonalCoverage)(const TRastolHistogram *, double, double);
typedef TRastolBool(RASTOL_CALL *TRastolConvertToLightnessImage)(uint8_t *, TRastolBitmapInfo);
typedef TRastolBool(RASTOL_CALL *TRastolGrayScaleRect)(uint8_t *, TRastolBitmapInfo, TRastolRect);
typedef TRastolBool(RASTOL_CALL *TRastolContrastRect)(uint8_t *, TRastolBitmapInfo, TRastolRect,
                                                      int32_t);
typedef TRastolBool(RASTOL_CALL *TRastolSaturationRect)(uint8_t *, TRastolBitmapInfo, TRastolRect,
                                                        int32_t);
typedef TRastolBool(RASTOL_CALL *TRastolAdjustContrastAndBrightness)(uint8_t *, TRastolBitmapInfo,
                                                                     TRastolRect, int32_t, int32_t);
typedef TRastolBool(RASTOL_CALL *TRastolCalcSimilarImageFeatures)(const uint8_t *,
                                                                  TRastolBitmapInfo,
                                                                  TRastolFeaturesParams,
                                                                  const TRastolFeatureSink *);

#ifdef __cplusplus
}
#endif

#endif /* RASTOL_H */
