#pragma once

#include "cJOVDLCalcData.h"
#include "cJOVDLExifData.h"
#include "cJOVDLFilterInfo.h"
#include "cJOVDLQueryParams.h"
#include "cJOVDLSortValues.h"
#include "uGeometry.h"
#include "uJOVDLHilf.h"
#include "uJOVDLTypes.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>

class TBitmap32;
class TJOVDLFilter;

// One entry of an image list: what the grid, film strip and table show without loading the image.
// Items are registered live objects, so a thumbnail request that comes back can tell whether its
// item still exists.
//
// Thread contract: made by a loader thread and handed over inside the synchronised call; from then
// on used on the main thread (the filter thread reads values only through the filter's synchronised
// requests).
class TJOVDLDataListItem : public TJOVDLLiveObject
{
public:
    explicit TJOVDLDataListItem(TJOVDLFilter *AFilter);
    ~TJOVDLDataListItem() override;
    TJOVDLDataListItem(const TJOVDLDataListItem &) = delete;
    TJOVDLDataListItem &operator=(const TJOVDLDataListItem &) = delete;

    virtual QString CalcIdentifier() const = 0;
    // A checked image request for this item, or nothing; the caller owns the result.
    virtual std::unique_ptr<TJOVDLQueryParamsImage> BuildQueryImageParams(int ASize,
                                                                          int AThumbSize) const;
    // Whether both items stand for the same image.
    virtual bool IsEqual(const TJOVDLDataListItem *AItem) const;
    virtual QString GetHintString() const;

    // Draws the thumbnail, turned by the item's orientation, fitted and centred into ADestRect of
    // AImage; ADestRect becomes the rectangle drawn.
    void PaintFitThumbnail(TBitmap32 *AImage, const TBitmap32 *AThumbnail, TRect &ADestRect) const;
    // The fitted rectangle of a picture of w x h in ADestRect (no drawing).
    static TRect FitRect(int w, int h, const TRect &ADestRect);

    const QString &Identifier() const { return FIdentifier; }
    void SetIdentifier(const QString &v) { FIdentifier = v; }
    const QString &Titel() const { return FTitel; }
    void SetTitel(const QString &v);
    TDateTime FileAge() const { return FFileAge; }
    void SetFileAge(TDateTime v);
    TJOVDLOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TJOVDLOrientation v) { FOrientation = v; }
    TJOVDLSortValues *SortValues() const { return FSortValues.get(); }
    TJOVDLExifData *ExifData() const { return FExifData.get(); }
    TJOVDLCalcData *CalcData() const { return FCalcData.get(); }
    TJOVDLFilterInfo *FilterInfo() const { return FFilterInfo.get(); }
    TJOVDLStatus Status() const { return FStatus; }
    void SetStatus(TJOVDLStatus v) { FStatus = v; }
    bool Selected() const { return FSelected; }
    void SetSelected(bool v) { FSelected = v; }
    bool NeedFilterUpdate() const { return FNeedFilterUpdate; }
    void SetNeedFilterUpdate(bool v) { FNeedFilterUpdate = v; }

    TOnSortValueChange OnChangeSortValue;

private:
    QString FIdentifier;
    QString FTitel;
    TDateTime FFileAge = 0;
    TJOVDLOrientation FOrientation = dlOrientationUnknown;
    std::unique_ptr<TJOVDLSortValues> FSortValues;
    std::unique_ptr<TJOVDLExifData> FExifData;
    std::unique_ptr<TJOVDLCalcData> FCalcData;
    std::unique_ptr<TJOVDLFilterInfo> FFilterInfo;
    TJOVDLStatus FStatus = dlStatusDontCare;
    bool FSelected = false;
    bool FNeedFilterUpdate = false;
};

class TJOVDLDataListItemFile : public TJOVDLDataListItem
{
public:
    using TJOVDLDataListItem::TJOVDLDataListItem;

    QString CalcIdentifier() const override;
    std::unique_ptr<TJOVDLQueryParamsImage> BuildQueryImageParams(int ASize,
                                                                  int AThumbSize) const override;
    // Equal to another folder item with an empty file name, or with the same name compared without
    // regard to case (locale upper case).
    bool IsEqual(const TJOVDLDataListItem *AItem) const override;

    const QString &DateiName() const { return FDateiName; }
    void SetDateiName(const QString &v);

private:
    QString FDateiName;
};

class TJOVDLDataListItemDB : public TJOVDLDataListItem
{
public:
    explicit TJOVDLDataListItemDB(TJOVDLFilter *AFilter) : TJOVDLDataListItem(AFilter) {}

    QString CalcIdentifier() const override;
    std::unique_ptr<TJOVDLQueryParamsImage> BuildQueryImageParams(int ASize,
                                                                  int AThumbSize) const override;
    // Equal to another catalogue item with ID -1, or with the same ID.
    bool IsEqual(const TJOVDLDataListItem *AItem) const override;
    QString GetHintString() const override;

    std::int32_t ID() const { return FID; }
    void SetID(std::int32_t v);
    std::int32_t ViewCount() const { return FViewCount; }
    void SetViewCount(std::int32_t v) { FViewCount = v; }
    // Overall manual rating in stars.
    double Rating() const { return FRating; }
    void SetRating(double v) { FRating = v; }

private:
    std::int32_t FID = -1;
    std::int32_t FViewCount = 0;
    double FRating = 0;
};

// The value of one filter kind for an image of a list, in the type the filter items test: the
// title (text), the manual rating (double; catalogue images only), the shooting date (date-time),
// the focal length (double), the ISO speed (integer) and the automatic rating (double: view count
// against the largest view count of the catalogue, as 0 to 5 stars; 0 while no image was viewed).
// For the kinds the filter reads from the catalogue or the file itself, the answer is the key it
// reads them by: the image id of a catalogue image (keywords, owner, camera, lightness, size) or
// the file name of a folder image (camera, lightness, size). An invalid variant where the kind has
// no value for the image. The main window, the tests and the benchmarks all answer the filter
// thread with it.
QVariant FilterValueOf(const TJOVDLDataListItem &AItem, TJOVFilterValueTyp ATyp,
                       std::int32_t AViewCountMax);
