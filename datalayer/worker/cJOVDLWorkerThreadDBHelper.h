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
// Cost: the fingerprint needs one decode of the file at full size, and that decode is the import's
// critical path. StreamFingerPrint takes each scan line's CRC as the decoder delivers it, so the
// full-size picture is never held (no 64-96 MB to allocate, zero and write per image).
// BuildPicturesFromBytes makes preview, thumbnail and the image values from a second, DCT-scaled
// decode (1/8, 1/4 or 1/2, the smallest still at least the preview's size) meant to run on another
// core at the same time; both take a stop flag so that the executor can end them early.
//
// Every failure raises (the executor rolls the task back): a file that libjpeg could decode only
// with warnings (cut short, corrupt data), a preview or thumbnail limit that gives no picture, and
// a picture whose scaled forms would be absurdly large.
//
// Thread contract: one thread at a time (the worker thread, which runs BuildPicturesFromBytes on a
// thread of its own meanwhile); the static functions keep no state.

#include "claBitmap32.h"
#include "claException.h"
#include "claObject.h"
#include "uJPEGCodec.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class TJOVDLCalcData;
class TJOVDLJobThreads;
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

    explicit TJOVDLWorkerThreadDBHelper(const TJOVDLOptionen *AOptionen); // not owned
    ~TJOVDLWorkerThreadDBHelper() override;
    TJOVDLWorkerThreadDBHelper(const TJOVDLWorkerThreadDBHelper &) = delete;
    TJOVDLWorkerThreadDBHelper &operator=(const TJOVDLWorkerThreadDBHelper &) = delete;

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

    // The fingerprint of the picture of a JPEG file's bytes, from a decode at full size that never
    // holds the whole picture. Raises as DecodeFingerPrint, and with EJPEG when ACancel is set
    // before the decode ends. Keeps no state; any thread.
    static QString StreamFingerPrint(const QByteArray &ABytes,
                                     std::int64_t AMaxPixels = kJPEGDefaultMaxPixels,
                                     const std::atomic<bool> *ACancel = nullptr);
    // Preview, thumbnail and the image values (into ACalc, cleared first) from a decode of ABytes
    // at AScale (PreviewDecodeScale). Raises as BuildPicturesFrom and for a picture that cannot
    // be decoded; ACancel as for StreamFingerPrint. Any thread, but one call at a time: the scaled
    // decode and the preview reuse the picture memory of the call before.
    void BuildPicturesFromBytes(const QByteArray &ABytes, TJPEGScale AScale, int APrevWidth,
                                int APrevHeight, QByteArray &AThumb, QByteArray &APreview,
                                TJOVDLCalcData *ACalc, std::int64_t AMaxPixels,
                                const std::atomic<bool> *ACancel);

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
    // smaller of ALimit and AHeight, width trunc(AWidth / (AHeight / height)); a picture wider
    // than the box of that height (JOVDLMaxScaledWidth(ALimit)) is fitted into it, lower. Raises
    // for a limit or source that gives no picture.
    static void ScaledSize(int AWidth, int AHeight, int ALimit, int &ANewWidth, int &ANewHeight);
    // ASource shrunk or enlarged into ATarget (resized to ANewWidth x ANewHeight) by linear
    // resampling; large pictures are done in bands on several threads.
    // AThreads limits the threads (0: as many as the size is worth).
    static void StretchLinear(const TBitmap32 &ASource, TBitmap32 &ATarget, int ANewWidth,
                              int ANewHeight, int AThreads = 0);
    // The work image's width for a preview of APrevWidth x APrevHeight (kWorkImageHeight high, a
    // smaller preview is enlarged), at most JOVDLMaxScaledWidth(kWorkImageHeight); raises for an
    // empty preview.
    static int WorkImageWidth(int APrevWidth, int APrevHeight);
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
    // Picture memory kept from one import to the next: where every first touch of a fresh memory
    // page is a page fault, as on virtual machines, filling 24 MB of fresh memory costs more than
    // the scaled decode that writes it. The memory grows to the largest picture met and serves
    // every smaller one, whatever its width and height: photos of a folder rarely share a size.
    class TScratchPicture
    {
    public:
        // The picture, resized to AWidth x AHeight over the kept memory; its pixels are whatever
        // the memory held, so only code that writes every pixel takes it.
        TBitmap32 &Sized(int AWidth, int AHeight);
        // Gives the memory back when it is larger than what is worth keeping.
        void Trim();

    private:
        // Pictures larger than this are not kept.
        static constexpr qint64 kMaxKeptBytes = qint64(48) << 20;
        // The memory, as a picture of the largest size met (large pictures get huge pages, so
        // that growing it costs few page faults). Declared ahead of the picture, which refers to
        // it, so that it goes after it.
        TBitmap32 FStore;
        TBitmap32 FPicture;
    };
    struct TScratch
    {
        TScratchPicture Source;  // the scaled decode
        TScratchPicture Preview; // the preview's pixels before compression
    };

    const TJOVDLOptionen *FOptionen; // not owned
    TScratch FScratch;
    // The threads of BuildPicturesFromBytes's stages, kept from one call to the next.
    std::unique_ptr<TJOVDLJobThreads> FStages; // owned
};
