#pragma once

#include "cJOVDLCalcData.h"
#include "cJOVDLDataImageRating.h"
#include "cJOVDLExifData.h"
#include "cJOVDLFilterInfo.h"
#include "cJOVDLHistogram.h"
#include "cJOVDLKeywordList.h"
#include "claBitmap32.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <memory>

class TJOVDLFilter;

// The image the views show: thumbnail, preview and (once loaded) full-size picture, texts, EXIF and
// computed values, keywords, histogram and load state. One per query.
//
// Thread contract: used by one thread at a time. A loader thread fills a private object of the same
// class; the query's object is written only inside the synchronised call and read on the main
// thread.
// A data object's bitmap takes new pixels through this: pixels and size come from the source,
// the resampler stays the bitmap's own, so a picture scales smoothly whatever made its pixels
// (the decoders draw their bitmaps with the nearest resampler).
void JOVDLTakePicture(TBitmap32 &ATarget, const TBitmap32 &ASource);

class TJOVDLData : public TObject
{
public:
    explicit TJOVDLData(TJOVDLFilter *AFilter);
    ~TJOVDLData() override;
    TJOVDLData(const TJOVDLData &) = delete;
    TJOVDLData &operator=(const TJOVDLData &) = delete;

    virtual QString CalcIdentifier() const = 0;
    // Empties texts, pictures and values; Identifier and the events stay.
    virtual void Cleardata();
    // Copies state, sizes, texts, orientation, pictures, EXIF, computed values and keywords; not
    // the identifier, histogram, filter info, events or key.
    virtual void CopyFrom(const TJOVDLData *ASource);
    virtual QString GetHintString() const;

    // The picture to draw at a zoom factor (1.0 = full size).
    TBitmap32 *GetBitmap(double AZoomFaktor) const;
    void RotateLeft();
    void RotateRight();

    TJOVDLFilterInfo *FilterInfo() const { return FFilterInfo.get(); }
    TJOVDLImageState ImageState() const { return FImageState; }
    void SetImageState(TJOVDLImageState v) { FImageState = v; }
    // In the error state: why the picture cannot be shown, for the user; empty when the reason is
    // not known (a damaged or unreadable file).
    const QString &ErrorText() const { return FErrorText; }
    void SetErrorText(const QString &v) { FErrorText = v; }
    TBitmap32 *BitmapThumb() const { return FBitmapThumb.get(); }
    TBitmap32 *BitmapPreview() const { return FBitmapPreview.get(); }
    TBitmap32 *BitmapOriginal() const { return FBitmapOriginal.get(); }
    int BitmapOriginalWidth() const { return FBitmapOriginalWidth; }
    void SetBitmapOriginalWidth(int v) { FBitmapOriginalWidth = v; }
    int BitmapOriginalHeight() const { return FBitmapOriginalHeight; }
    void SetBitmapOriginalHeight(int v) { FBitmapOriginalHeight = v; }
    const QString &Identifier() const { return FIdentifier; }
    void SetIdentifier(const QString &v) { FIdentifier = v; }
    const QString &Titel() const { return FTitel; }
    void SetTitel(const QString &v) { FTitel = v; }
    const QString &Autor() const { return FAutor; }
    void SetAutor(const QString &v) { FAutor = v; }
    const QString &Description() const { return FDescription; }
    void SetDescription(const QString &v) { FDescription = v; }
    TJOVDLOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TJOVDLOrientation v) { FOrientation = v; }
    TJOVDLExifData *ExifData() const { return FExifData.get(); }
    TJOVDLCalcData *CalcData() const { return FCalcData.get(); }
    TJOVDLKeywordList *KeywordList() const { return FKeywordList.get(); }
    TJOVDLHistogram *Histogram() const { return FHistogram.get(); }

    // Another image was loaded into this object / the same image again (the full size after the
    // preview).
    TNotifyEvent OnImage;
    TNotifyEvent OnRefresh;

protected:
    void ClearBase();

private:
    void Turn(bool right);

    std::unique_ptr<TJOVDLFilterInfo> FFilterInfo;
    TJOVDLImageState FImageState = dlImageStateUnknown;
    QString FErrorText;
    std::unique_ptr<TBitmap32> FBitmapThumb;
    std::unique_ptr<TBitmap32> FBitmapPreview;
    std::unique_ptr<TBitmap32> FBitmapOriginal;
    int FBitmapOriginalWidth = 0;
    int FBitmapOriginalHeight = 0;
    QString FIdentifier;
    QString FTitel;
    QString FAutor;
    QString FDescription;
    TJOVDLOrientation FOrientation = dlOrientationUnknown;
    std::unique_ptr<TJOVDLExifData> FExifData;
    std::unique_ptr<TJOVDLCalcData> FCalcData;
    std::unique_ptr<TJOVDLKeywordList> FKeywordList;
    std::unique_ptr<TJOVDLHistogram> FHistogram;
};

// Folder mode: the image file.
class TJOVDLDataFile : public TJOVDLData
{
public:
    explicit TJOVDLDataFile(TJOVDLFilter *AFilter);
    ~TJOVDLDataFile() override;

    QString CalcIdentifier() const override;
    void Cleardata() override;

    const QString &DateiName() const { return FDateiName; }
    // Also recomputes Identifier.
    void SetDateiName(const QString &v);

private:
    QString FDateiName;
};

// Catalogue mode: the image id, view count and rating.
class TJOVDLDataDB : public TJOVDLData
{
public:
    explicit TJOVDLDataDB(TJOVDLFilter *AFilter);
    ~TJOVDLDataDB() override;

    QString CalcIdentifier() const override;
    void Cleardata() override;
    void CopyFrom(const TJOVDLData *ASource) override;
    // Titel + " (" + ViewCount + " %s)"; the viewer fills "%s" with its language text.
    QString GetHintString() const override;

    std::int32_t ID() const { return FID; }
    // Also recomputes Identifier.
    void SetID(std::int32_t v);
    std::int32_t ViewCount() const { return FViewCount; }
    void SetViewCount(std::int32_t v) { FViewCount = v; }
    TJOVDLDataDBImageRating *ImageRating() const { return FImageRating.get(); }

private:
    std::int32_t FID = -1;
    std::int32_t FViewCount = 0;
    std::unique_ptr<TJOVDLDataDBImageRating> FImageRating;
};
