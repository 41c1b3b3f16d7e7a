#pragma once

// TJOVDLWorkerThreadDBHelper: prepares the import of one image file for the database executor:
// the fingerprint of the full-size picture, the preview and thumbnail JPEG streams, the work image
// from which the image values are computed, the values themselves (through the image-function
// library) and the probe record of the meta-album assignment.
//
// The fingerprint (16 upper-case hexadecimal digits) is what the catalogue compares to refuse a
// picture it holds already, whatever the file is called: the CRC-32 of the 8-bit text "%.5d%.5d" of
// width and height, followed by the CRC-32 of the joined 8-digit upper-case hexadecimal CRC-32s of
// every scan line (blue, green, red, alpha 255; top row first) of the full-size decoded picture.
// Its value must never change for a given file.
//
// Cost: an import decodes its file once at full size for the fingerprint (its scan lines spread
// over the processor's cores), and nothing else is built before the fingerprint is checked, so a
// duplicate costs one decode. Preview, thumbnail and work image are drawn from the full-size
// picture (shrunk in bands on several cores); where libjpeg's DCT scaling gives a picture still at
// least as large as the preview at 1/4 or 1/8, the executor draws them from such a scaled decode
// instead, which costs a fraction of shrinking the full-size picture (a decode at 1/2 does not).
//
// Every failure raises (the executor rolls the task back): a file that libjpeg could decode only
// with warnings (cut short, corrupt data), a preview or thumbnail limit that gives no picture, and a
// picture whose scaled forms would be absurdly large.
//
// Thread contract: one thread at a time (the worker thread); the static functions keep no state.

#include "claBitmap32.h"
#include "claException.h"
#include "claObject.h"
#include "uJPEGCodec.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class TJOVDLCalcData;
class TJOVDLMetaParameter;
class TJOVDLOptionen;
class TJPEGImage;
class TZQJPEGImage;

JOV_DECLARE_EXCEPTION(EJOVDLImportError, Exception);

class TJOVDLWorkerThreadDBHelper : public TObject
{
public:
    // Limits and quality of the preview of the web back-end.
    static constexpr int kWebPreviewLimit = 600;
    static constexpr int kWebPreviewQuality = 50;
    // Height of the work image.
    static constexpr int kWorkImageHeight = 500;
    // Largest number of pixels a scaled picture of the import may have.
    static constexpr qint64 kMaxScaledPixels = 120'000'000;

    explicit TJOVDLWorkerThreadDBHelper(const TJOVDLOptionen *AOptionen); // not owned

    const TJOVDLOptionen *Optionen() const { return FOptionen; }

    // All of the import's pictures at once: decodes AJpg at full size (its picture is dropped
    // again afterwards), then fingerprint, preview and thumbnail streams, work image and the
    // preview's size. Nothing happens when AJpg is missing or empty.
    void BuildImageDataStreams(TZQJPEGImage *AJpg, QByteArray &AThumb, QByteArray &APreview,
                               TBitmap32 &AWorkImage, QString &AFingerPrint, int &APrevWidth,
                               int &APrevHeight);

    // The two halves of BuildImageDataStreams, so that a duplicate is refused before the small
    // pictures are built. DecodeFingerPrint decodes AJpg at full size (kept in AJpg until
    // BuildPictures drops it) and returns the fingerprint; raises when the file decodes only with
    // warnings.
    QString DecodeFingerPrint(TZQJPEGImage *AJpg);
    // Preview, thumbnail and work image from AJpg's full-size picture, which is dropped afterwards.
    void BuildPictures(TZQJPEGImage *AJpg, QByteArray &AThumb, QByteArray &APreview,
                       TBitmap32 &AWorkImage, int &APrevWidth, int &APrevHeight);

    // The preview's limit and quality by the options (the web back-end's own for gdWebDB).
    int PreviewLimit() const;
    int PreviewQuality() const;
    // The preview size of a picture of full size AOrgWidth x AOrgHeight; raises as ScaledSize.
    void PreviewSize(int AOrgWidth, int AOrgHeight, int &AWidth, int &AHeight) const;
    // The smallest DCT scale whose decode of AJpg is still at least APrevWidth x APrevHeight;
    // jsFullSize when no scale below full size is.
    static TJPEGScale PreviewDecodeScale(const TJPEGImage &AJpg, int APrevWidth, int APrevHeight);
    // Preview (APrevWidth x APrevHeight, drawn from ASource, a decode of the picture at any scale
    // at least that large), thumbnail and work image. Uses only the options; any thread.
    void BuildPicturesFrom(const TBitmap32 &ASource, int APrevWidth, int APrevHeight,
                           QByteArray &AThumb, QByteArray &APreview, TBitmap32 &AWorkImage) const;

    // Image values from the work image; a value whose library call fails stays as the record had
    // it (the caller clears the record to "not computed" first).
    void CalcImageParameter(TJOVDLCalcData *AData, const TBitmap32 &AWorkImage) const;
    // The probe of the meta-album search; nothing without a record.
    void MetaCollectParameter(TJOVDLMetaParameter *AData, const QString &AFileName,
                              const TZQJPEGImage *AJPG, const TJOVDLCalcData *ACalcData) const;

    // The fingerprint of a picture (empty for an empty picture).
    static QString FingerPrint(const TBitmap32 &APicture);
    // The size of a picture of AWidth x AHeight scaled to the height limit ALimit: height the
    // smaller of ALimit and AHeight, width trunc(AWidth / (AHeight / height)). Raises for a limit
    // or source that gives no picture or one larger than kMaxScaledPixels.
    static void ScaledSize(int AWidth, int AHeight, int ALimit, int &ANewWidth, int &ANewHeight);
    // ASource shrunk or enlarged into ATarget (resized to ANewWidth x ANewHeight) by linear
    // resampling; large pictures are done in bands on several threads.
    static void StretchLinear(const TBitmap32 &ASource, TBitmap32 &ATarget, int ANewWidth,
                              int ANewHeight);
    // A JPEG of the picture at AQuality; empty for an empty picture or a quality of 0 or less.
    static QByteArray EncodeStream(const TBitmap32 &APicture, int AQuality);

    // The shooting date of an import: the EXIF date when there is one, else the file's
    // modification time (invalid when neither is known).
    static QDateTime ShootingDate(const TZQJPEGImage *AJPG, const QString &AFileName);
    // The file's modification time in the 32-bit packed file-date form (bits from the top: years
    // since 1980 (7), month (4), day (5), hour (5), minute (6), seconds / 2 (5)); 0 when unknown or
    // outside 1980 to 2107.
    static int PackedFileDate(const QDateTime &ATime);

private:
    const TJOVDLOptionen *FOptionen; // not owned
};
