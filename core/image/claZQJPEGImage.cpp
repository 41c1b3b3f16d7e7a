#include "claZQJPEGImage.h"

TZQJPEGImage::TZQJPEGImage() : FExif(std::make_unique<TZQExif>()) {}

TZQJPEGImage::~TZQJPEGImage() = default;

void TZQJPEGImage::LoadFromFile(const QString &aFileName)
{
    TJPEGImage::LoadFromFile(aFileName);
    // The EXIF block comes from the bytes just read rather than from a second read of the file,
    // so picture and EXIF data always belong to the same file contents.
    FExif->LoadExifDataFromBuffer(SaveToBytes());
}

void TZQJPEGImage::LoadFromFileBytes(const QByteArray &ABytes)
{
    LoadFromBytes(ABytes);
    FExif->LoadExifDataFromBuffer(SaveToBytes());
}
