#pragma once

// TZQJPEGImage: the JPEG image class with the file's EXIF data attached. Loading a file reads the
// picture's header (the picture itself is decoded when asked for, as by TJPEGImage) and then the
// EXIF block of the same bytes into Exif().
//
// Thread contract: as TJPEGImage: one thread at a time per object; the loader threads and the
// worker each make their own objects.

#include "claJPEGImage.h"
#include "claZQExif.h"

#include <memory>

class TZQJPEGImage : public TJPEGImage
{
public:
    TZQJPEGImage();
    ~TZQJPEGImage() override;
    TZQJPEGImage(const TZQJPEGImage &) = delete;
    TZQJPEGImage &operator=(const TZQJPEGImage &) = delete;

    // The picture as by TJPEGImage::LoadFromFile or LoadFileBytes (EInOutError, EJPEG pass to the
    // caller; the EXIF values then stay as they were), then the EXIF data of the same bytes.
    void LoadFileBytes(const QByteArray &aData) override;

    // Created with the image and freed with it; never null.
    TZQExif *Exif() const { return FExif.get(); }

private:
    std::unique_ptr<TZQExif> FExif; // owned
};
