#pragma once

// TJPEGImage: the system's JPEG image class. It holds a JPEG file's compressed bytes and, once
// asked for, the picture decoded at the chosen scale; or it takes a picture and compresses it.
//
// - LoadFromFile / LoadFromBytes keep the bytes and read the header (Width/Height are known at
//   once); the picture is decoded by DIBNeeded, or by the first Bitmap()/AssignTo. LoadFromFile
//   keeps the file's bytes up to the end of its picture (uJPEGFile.h), never more than
//   kJPEGMaxFileBytes whatever size the file claims.
// - Width()/Height() are the size at the current Scale(); OriginalWidth()/OriginalHeight() the full
//   size. Changing the scale drops a decoded picture.
// - Assign(bitmap) compresses the picture at CompressionQuality() (default 90) and keeps the bytes,
//   which SaveToFile / SaveToBytes write; Bitmap() then gives the picture as the JPEG decodes.
// - Decoding settings are fixed (uJPEGCodec.h), so the same file always gives the same pixels.
// - Every failure throws: EJPEG for data that is no decodable JPEG or too large, EInOutError
//   (EFileReadError, uFiles.h) for a file that cannot be read or does not even begin as a JPEG,
//   EFileWriteError (uFileSave.h) with the German reason for one that cannot be written. A
//   failed load leaves the image as it was.
// - SaveToFile writes the whole file beside the target and only then gives it the target's name, so
//   a failed or cut-off save leaves the file that was there as it was.
//
// Thread contract: an object is used by one thread at a time; separate objects may decode and
// encode on separate threads at the same time.

#include "claBitmap32.h"
#include "claObject.h"
#include "uJPEGCodec.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TJPEGImage : public TObject
{
public:
    TJPEGImage();
    ~TJPEGImage() override;
    TJPEGImage(const TJPEGImage &other);
    TJPEGImage &operator=(const TJPEGImage &other);

    virtual void LoadFromFile(const QString &fileName);
    // The bytes of a photo's file that the caller read itself (the whole file, which it keeps),
    // taken as LoadFromFile takes what it reads.
    virtual void LoadFileBytes(const QByteArray &data);
    void LoadFromBytes(const QByteArray &data);
    void SaveToFile(const QString &fileName) const;
    QByteArray SaveToBytes() const { return FData; }

    bool Empty() const { return FData.isEmpty(); }
    // Drops bytes and picture.
    void Clear();

    TJPEGScale Scale() const { return FScale; }
    void SetScale(TJPEGScale scale);
    int Width() const { return FInfo.ScaledWidth; }
    int Height() const { return FInfo.ScaledHeight; }
    int OriginalWidth() const { return FInfo.Width; }
    int OriginalHeight() const { return FInfo.Height; }
    // Header facts and, after decoding, the warnings libjpeg gave.
    const TJPEGInfo &Info() const { return FInfo; }

    int CompressionQuality() const { return FQuality; }
    void SetCompressionQuality(int quality);

    // Whether Assign writes a progressive file (default: baseline).
    bool ProgressiveEncoding() const { return FProgressive; }
    void SetProgressiveEncoding(bool progressive) { FProgressive = progressive; }

    // Whether decoded pictures are made on blocks of the pixel pool (uJPEGPixelPool.h), for
    // pictures that are made and dropped often; the pixels are the same either way. Default: off.
    bool PooledPixels() const { return FPooledPixels; }
    void SetPooledPixels(bool pooled) { FPooledPixels = pooled; }

    std::int64_t MaxPixels() const { return FMaxPixels; }
    void SetMaxPixels(std::int64_t maxPixels) { FMaxPixels = maxPixels; }

    // Decodes now unless the picture at the current scale is already there.
    void DIBNeeded();
    // The decoded picture (decoding when needed); an empty image gives an empty bitmap.
    const TBitmap32 &Bitmap();
    void AssignTo(TBitmap32 &target);
    // Compresses the picture at CompressionQuality(); scale becomes full size.
    void Assign(const TBitmap32 &picture);

private:
    QByteArray FData;
    TJPEGInfo FInfo;
    TJPEGScale FScale = jsFullSize;
    int FQuality = 90;
    bool FProgressive = false;
    bool FPooledPixels = false;
    std::int64_t FMaxPixels = kJPEGDefaultMaxPixels;
    std::unique_ptr<TBitmap32> FBitmap; // owned; the picture at FScale, or none
};
