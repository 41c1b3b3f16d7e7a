#include "claZQJPEGImage.h"

TZQJPEGImage::TZQJPEGImage() : FExif(std::make_unique<TZQExif>()) {}

TZQJPEGImage::~TZQJPEGImage() = default;

void TZQJPEGImage::LoadFileBytes(const QByteArray &aData)
{
    TJPEGImage::LoadFileBytes(aData);
    // The EXIF block comes from the bytes just read rather than from a second read of the file,
    // so picture and EXIF data always belong to the same file contents.
    FExif->LoadExifDataFromBuffer(SaveToBytes());
}
