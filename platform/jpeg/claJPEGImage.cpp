#include "claJPEGImage.h"

#include "uFileSave.h"
#include "uFiles.h"
#include "uJPEGFile.h"
#include "uJPEGPixelPool.h"

#include <algorithm>
#include <cstring>

TJPEGImage::TJPEGImage() = default;

TJPEGImage::~TJPEGImage() = default;

TJPEGImage::TJPEGImage(const TJPEGImage &other)
    : TObject(other), FData(other.FData), FInfo(other.FInfo), FScale(other.FScale),
      FQuality(other.FQuality), FProgressive(other.FProgressive),
      FPooledPixels(other.FPooledPixels), FMaxPixels(other.FMaxPixels),
      FBitmap(other.FBitmap ? std::make_unique<TBitmap32>(*other.FBitmap) : nullptr)
{}

TJPEGImage &TJPEGImage::operator=(const TJPEGImage &other)
{
    if (this != &other) {
        FData = other.FData;
        FInfo = other.FInfo;
        FScale = other.FScale;
        FQuality = other.FQuality;
        FProgressive = other.FProgressive;
        FPooledPixels = other.FPooledPixels;
        FMaxPixels = other.FMaxPixels;
        FBitmap = other.FBitmap ? std::make_unique<TBitmap32>(*other.FBitmap) : nullptr;
    }
    return *this;
}

void TJPEGImage::LoadFromFile(const QString &fileName)
{
    // Under the bytes its name stands for: a photo in a folder whose name is not UTF-8 is read
    // as itself.
    // Only a regular file is read, and only as far as its picture goes: a pipe or device in a
    // photo's place, or a file that claims any size, fails with its reason or shows its picture
    // instead of filling the memory.
    QByteArray data;
    QString why;
    if (const int err = ReadJPEGFile(fileName, data, &why))
        throw EFileReadError(fileName, err, why);
    LoadFileBytes(data);
}

void TJPEGImage::LoadFileBytes(const QByteArray &data)
{
    LoadFromBytes(data);
}

void TJPEGImage::LoadFromBytes(const QByteArray &data)
{
    // The header is read first, so that a failed load leaves the image as it was.
    const TJPEGInfo info = ReadJPEGHeader(reinterpret_cast<const std::uint8_t *>(data.constData()),
                                          std::size_t(data.size()), FScale);
    Clear();
    FData = data;
    FInfo = info;
}

void TJPEGImage::SaveToFile(const QString &fileName) const
{
    QString why;
    if (const int err = SaveFileWhole(fileName, FData, TSaveMode::smReplace, &why))
        throw EFileWriteError(fileName, err, why);
}

void TJPEGImage::Clear()
{
    FData.clear();
    FInfo = TJPEGInfo{};
    FBitmap.reset();
}

void TJPEGImage::SetScale(TJPEGScale scale)
{
    if (scale == FScale)
        return;
    FScale = scale;
    FBitmap.reset();
    if (!FData.isEmpty())
        FInfo = ReadJPEGHeader(reinterpret_cast<const std::uint8_t *>(FData.constData()),
                               std::size_t(FData.size()), FScale);
}

void TJPEGImage::SetCompressionQuality(int quality)
{
    FQuality = std::clamp(quality, 1, 100);
}

void TJPEGImage::DIBNeeded()
{
    if (FBitmap || FData.isEmpty())
        return;
    auto bitmap = std::make_unique<TBitmap32>();
    // A pool block of the final size is kept by the decoder, which writes every pixel of it.
    if (FPooledPixels && std::int64_t(FInfo.Width) * FInfo.Height <= FMaxPixels)
        bitmap->Assign(TJPEGPixelPool::Global().Take(FInfo.ScaledWidth, FInfo.ScaledHeight));
    FInfo = DecodeJPEG(FData, FScale, *bitmap, FMaxPixels);
    FBitmap = std::move(bitmap);
}

const TBitmap32 &TJPEGImage::Bitmap()
{
    DIBNeeded();
    if (!FBitmap)
        FBitmap = std::make_unique<TBitmap32>();
    return *FBitmap;
}

void TJPEGImage::AssignTo(TBitmap32 &target)
{
    target.Assign(Bitmap());
}

void TJPEGImage::Assign(const TBitmap32 &picture)
{
    QByteArray data = EncodeJPEG(picture, FQuality, FProgressive);
    Clear();
    FData = std::move(data);
    FScale = jsFullSize;
    FInfo = ReadJPEGHeader(reinterpret_cast<const std::uint8_t *>(FData.constData()),
                           std::size_t(FData.size()), FScale);
}
