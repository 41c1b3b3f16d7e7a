#pragma once

// JPEG decoding and encoding over libjpeg (Debian's libjpeg-turbo), straight into and out of a
// TBitmap32.
//
// Decoding settings are fixed and never depend on the machine: integer DCT (JDCT_ISLOW), fancy
// upsampling, block smoothing as libjpeg's default, no colour quantisation, alpha 255. The
// catalogue's fingerprint hashes the decoded pixels, so the same file must always give the same
// pixels; they are the pixels libjpeg-turbo's djpeg writes with its default settings at the same
// scale. Colour spaces: grey, YCbCr and RGB give B,G,R,A directly; CMYK and YCCK are decoded to
// CMYK and turned into RGB as R = C*K/255 (rounded), which is right for the inverted values that
// Adobe's encoders write (Adobe marker present); without the Adobe marker the values are inverted
// first.
//
// Failures throw EJPEG (never exit the process, never longjmp across C++ frames). Warnings of
// libjpeg (truncated data, extraneous bytes, corrupt data that it can resynchronise past) do not
// fail a decode: the picture is delivered as libjpeg made it (a file that ends early has its
// missing part filled in grey) and the warnings are counted and reported in TJPEGInfo.
//
// Protection against hostile files: the header's size is checked against a pixel limit before any
// picture memory is allocated, libjpeg's own working memory is bounded, and a progressive file with
// an absurd number of scans is refused.
//
// Thread contract: the functions keep no state; any number of threads may decode and encode at the
// same time, each into its own bitmap.

#include "claBitmap32.h"
#include "claException.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

JOV_DECLARE_EXCEPTION(EJPEG, Exception);

enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };

enum TJPEGColorSpace { jcsUnknown, jcsGrayscale, jcsYCbCr, jcsRGB, jcsCMYK, jcsYCCK };

struct TJPEGInfo
{
    int Width = 0; // of the frame, full size
    int Height = 0;
    int ScaledWidth = 0; // at the scale asked for
    int ScaledHeight = 0;
    int Components = 0;
    TJPEGColorSpace ColorSpace = jcsUnknown;
    bool Progressive = false;
    bool AdobeMarker = false;
    int WarningCount = 0;
    QString FirstWarning; // libjpeg's text of the first warning, empty without one
};

// Largest number of pixels (full-size width x height) that a file may declare; larger files are
// refused before anything is allocated. 120 megapixels leaves room for every camera of the time.
constexpr std::int64_t kJPEGDefaultMaxPixels = 120'000'000;
// The same for the small picture that a file's EXIF block carries (160 x 120 as cameras write
// it): a few bytes there could otherwise declare a picture of hundreds of megabytes.
constexpr std::int64_t kJPEGEmbeddedMaxPixels = 1'000'000;

// Divisor of a scale: 1, 2, 4 or 8.
int JPEGScaleDenominator(TJPEGScale scale);

// Reads the header only; throws EJPEG when there is no readable JPEG header.
TJPEGInfo ReadJPEGHeader(const std::uint8_t *data, std::size_t size, TJPEGScale scale = jsFullSize);

// Decodes at the scale into out (resized to the scaled size; a picture of that size already is
// written over in place, so that a caller can decode picture after picture into the same memory).
// Throws EJPEG on failure (out is then
// empty) and when the declared size exceeds maxPixels.
TJPEGInfo DecodeJPEG(const std::uint8_t *data, std::size_t size, TJPEGScale scale, TBitmap32 &out,
                     std::int64_t maxPixels = kJPEGDefaultMaxPixels);
inline TJPEGInfo DecodeJPEG(const QByteArray &data, TJPEGScale scale, TBitmap32 &out,
                            std::int64_t maxPixels = kJPEGDefaultMaxPixels)
{
    return DecodeJPEG(reinterpret_cast<const std::uint8_t *>(data.constData()),
                      std::size_t(data.size()), scale, out, maxPixels);
}

// Receives a streamed decode's rows top to bottom: count rows from row first, each ScaledWidth
// pixels (the same pixels DecodeJPEG gives), valid only during the call. Returning false stops the
// decode (EJPEG); an exception it throws stops the decode and passes to the caller.
using TJPEGRowSink = std::function<bool(int first, int count, const TColor32 *const *rows)>;

// DecodeJPEG that also hands each band of rows to the sink as soon as it is decoded (the rows are
// those of out), so that consumers on other threads can work on the top of the picture while the
// rest is decoded. out's pixel memory stays in place during the decode and also after a failure
// (unlike DecodeJPEG, which empties it), so that the caller can stop its consumers first. A cancel
// flag that another thread sets makes a running decode fail soon with EJPEG (libjpeg looks at it
// once per band of rows).
TJPEGInfo DecodeJPEGInto(const std::uint8_t *data, std::size_t size, TJPEGScale scale,
                         TBitmap32 &out, const TJPEGRowSink &sink,
                         std::int64_t maxPixels = kJPEGDefaultMaxPixels,
                         const std::atomic<bool> *cancel = nullptr);

// The same decode as DecodeJPEG, but the picture is never held whole: its rows pass through one
// small band, so a consumer that needs each row once (a checksum) neither allocates nor writes a
// full-size picture. Failures, warnings and the cancel flag as DecodeJPEGInto.
TJPEGInfo DecodeJPEGRows(const std::uint8_t *data, std::size_t size, TJPEGScale scale,
                         const TJPEGRowSink &sink, std::int64_t maxPixels = kJPEGDefaultMaxPixels,
                         const std::atomic<bool> *cancel = nullptr);

// Encodes the bitmap (alpha ignored) as a JFIF file with the quality 1..100 (clamped), 4:2:0 chroma
// subsampling and integer DCT, baseline or progressive. Throws EJPEG for an empty bitmap or a
// failure.
QByteArray EncodeJPEG(const TBitmap32 &bitmap, int quality, bool progressive = false);

// Gives row y of a picture being encoded (rows are asked for top to bottom, each once), waiting
// until it is there; nullptr stops the encoding (EJPEG).
using TJPEGRowSource = std::function<const TColor32 *(int y)>;

// EncodeJPEG (baseline) of a width x height picture whose rows come from the source as they
// become ready, so that compressing can run beside the code that makes the picture.
QByteArray EncodeJPEGRows(int width, int height, const TJPEGRowSource &rows, int quality);
