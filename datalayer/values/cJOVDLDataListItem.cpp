/*
 * Implements the entries of the image list: their sort values, thumbnail painting, comparison and
 * the requests that fetch their pictures. Changes to title, file age, shooting date and active
 * filter count are passed on to the sort values, whose own change event then goes out as the
 * item's OnChangeSortValue. The folder and catalogue classes differ in what identifies the image,
 * a file name or an id, and build their identifier, request and comparison on it. FilterValueOf
 * reads any item from outside and hands the filter the value it should test.
 */
#include "cJOVDLDataListItem.h"

#include "cJOVDLFilterItem.h"
#include "claBitmap32.h"
#include "claTrace.h"
#include "uMD5.h"

#include <QLocale>

namespace {

const char *const kModul = "Varnok.bpl";

QString Quoted(const QString &v)
{
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString RectText(const TRect &r)
{
    return Quoted(QString::number(r.Left)) + QStringLiteral(", ") + Quoted(QString::number(r.Top)) +
           QStringLiteral(", ") + Quoted(QString::number(r.Right)) + QStringLiteral(", ") +
           Quoted(QString::number(r.Bottom));
}

// Returns the request when its check passes, else nothing.
std::unique_ptr<TJOVDLQueryParamsImage> Checked(std::unique_ptr<TJOVDLQueryParamsImage> params)
{
    if (params->CheckQueryParams() != 0)
        return nullptr;
    return params;
}

} // namespace

// Wires the parts to each other. The handlers hold a raw pointer to this item, so they are valid
// only while it lives at this address.
TJOVDLDataListItem::TJOVDLDataListItem(TJOVDLFilter *AFilter)
{
    TTraceScope trace(kModul, "TJOVDLDataListItem.Create", QStringLiteral("-"));
    FSortValues = std::make_unique<TJOVDLSortValues>();
    // Passed on with this item as the sender, so a listener learns which entry has to move and by
    // which sort value.
    FSortValues->OnChange = [this](TObject *, TJOVDLDataListSortIndexName name) {
        if (OnChangeSortValue)
            OnChangeSortValue(this, name);
    };
    FFilterInfo = std::make_unique<TJOVDLFilterInfo>(AFilter);
    // Keeps the number of active filters available as a sort value whenever it changes.
    FFilterInfo->OnCountActiveChange = [this](TObject *) {
        FSortValues->SetFilter(FFilterInfo->CountAktiv());
    };
    FExifData = std::make_unique<TJOVDLExifData>();
    FExifData->OnChangeShootingDate = [this](TObject *) {
        // A shooting date of 0 means there is none; the sort date then keeps what it had, for
        // instance the file age.
        if (FExifData->ShootingDate() != 0)
            FSortValues->SetDatum(FExifData->ShootingDate());
    };
    FCalcData = std::make_unique<TJOVDLCalcData>();
    trace.SetResult(QStringLiteral("-"));
}

TJOVDLDataListItem::~TJOVDLDataListItem()
{
    TTraceScope trace(kModul, "TJOVDLDataListItem.Destroy", QStringLiteral("-"));
    // The events point back at this item: unhook before the members go.
    FSortValues->OnChange = nullptr;
    FFilterInfo->OnCountActiveChange = nullptr;
    FExifData->OnChangeShootingDate = nullptr;
    trace.SetResult(QStringLiteral("-"));
}

// The base class knows no source to load from, so it has no request to offer; callers must expect
// null.
std::unique_ptr<TJOVDLQueryParamsImage> TJOVDLDataListItem::BuildQueryImageParams(int, int) const
{
    return nullptr;
}

// Without a file name or id there is nothing to compare, so a plain item equals nothing, not even
// itself.
bool TJOVDLDataListItem::IsEqual(const TJOVDLDataListItem *) const
{
    return false;
}

QString TJOVDLDataListItem::GetHintString() const
{
    return FTitel;
}

void TJOVDLDataListItem::SetTitel(const QString &v)
{
    // Stored before the sort value, so that a handler run by that change already reads the new
    // title.
    FTitel = v;
    FSortValues->SetTitel(v);
}

void TJOVDLDataListItem::SetFileAge(TDateTime v)
{
    FFileAge = v;
    // File age and shooting date feed the same sort date, so the one set later decides it. The
    // comparison avoids a needless write when the date is already the same.
    if (v != FSortValues->Datum())
        FSortValues->SetDatum(v);
}

// Largest rectangle with the picture's proportions inside the cell, centred on the axis with room
// to spare. Small pictures are enlarged as well.
TRect TJOVDLDataListItem::FitRect(int w, int h, const TRect &ADestRect)
{
    TRect r = ADestRect;
    const int W = ADestRect.Width();
    const int H = ADestRect.Height();
    // A picture without area gets the whole cell; going on would divide by zero.
    if (w <= 0 || h <= 0)
        return r;
    auto fullWidth = [&](int sh) {
        r.Top = ADestRect.Top + (H - sh) / 2;
        r.Bottom = r.Top + sh;
    };
    auto fullHeight = [&](int sw) {
        r.Left = ADestRect.Left + (W - sw) / 2;
        r.Right = r.Left + sw;
    };
    if (h < w) {
        // Landscape pictures try the full width first. 300 x 200 in a 100 x 100 cell gives a
        // height of 66, with Top 17 and Bottom 83. In a 200 x 100 cell the height would be 133,
        // too much, so the full height is used with a width of 150, from 25 to 175.
        const int sh = int(double(W) / w * h);
        if (sh < H)
            fullWidth(sh);
        else
            fullHeight(int(double(H) / h * w));
    } else {
        // Portrait and square pictures try the full height first. 200 x 300 in a 50 x 100 cell
        // would need a width of 66, so it takes the full width and a height of 75, from 12 to 87.
        const int sw = int(double(H) / h * w);
        if (sw < W)
            fullHeight(sw);
        else
            fullWidth(int(double(W) / w * h));
    }
    return r;
}

// ADestRect goes in as the cell and comes out as the area really painted. When either bitmap is
// missing or empty nothing is drawn and the rectangle stays as it was.
void TJOVDLDataListItem::PaintFitThumbnail(TBitmap32 *AImage, const TBitmap32 *AThumbnail,
                                           TRect &ADestRect) const
{
    TTraceScope trace(kModul, "TJOVDLDataListItem.PaintFitThumbnail",
                      Quoted(QStringLiteral("TBitmap32")) + QStringLiteral(", ") +
                          RectText(ADestRect));
    trace.Guard([&] {
        if (!AImage || !AThumbnail || AImage->Empty() || AThumbnail->Empty())
            return;
        // Works on a copy, because turning and the resampler change would otherwise alter the
        // caller's thumbnail.
        TBitmap32 turned(*AThumbnail);
        // Fitted into a cell of another size, a picture is smoothed rather than picked pixel by
        // pixel (which aliases), whatever resampler the cached thumbnail was made with.
        turned.SetResamplerClassName(QStringLiteral("TLinearResampler"));
        // Turned before fitting: a quarter turn swaps width and height, and FitRect needs the
        // final proportions.
        JOVDLTurnBitmap(turned, FOrientation);
        const TRect target = FitRect(turned.Width(), turned.Height(), ADestRect);
        turned.DrawTo(*AImage, target);
        ADestRect = target;
    });
    trace.SetResult(RectText(ADestRect));
}

QString TJOVDLDataListItemFile::CalcIdentifier() const
{
    return ::CalcIdentifier(FDateiName);
}

void TJOVDLDataListItemFile::SetDateiName(const QString &v)
{
    FDateiName = v;
    SetIdentifier(CalcIdentifier());
}

// Null when the request does not pass its own check, so callers have to test the result.
std::unique_ptr<TJOVDLQueryParamsImage>
TJOVDLDataListItemFile::BuildQueryImageParams(int ASize, int AThumbSize) const
{
    std::unique_ptr<TJOVDLQueryParamsImage> result;
    TTraceScope trace(kModul, "TJOVDLDataListItemFile.BuildQueryImageParams",
                      Quoted(QString::number(ASize)));
    trace.Guard([&] {
        auto params = std::make_unique<TJOVDLQueryParamsImageFile>();
        params->SetFilename(FDateiName);
        params->SetPreviewSize(ASize);
        params->SetThumbSize(AThumbSize);
        params->SetOrientation(Orientation());
        result = Checked(std::move(params));
    });
    trace.SetResult(result ? QStringLiteral("-") : QStringLiteral("nil"));
    return result;
}

bool TJOVDLDataListItemFile::IsEqual(const TJOVDLDataListItem *AItem) const
{
    bool result = false;
    TTraceScope trace(kModul, "TJOVDLDataListItemFile.IsEqual",
                      Quoted(AItem ? AItem->Identifier() : QString()));
    trace.Guard([&] {
        const auto *other = dynamic_cast<const TJOVDLDataListItemFile *>(AItem);
        if (!other)
            return;
        // Names are compared without regard to case, by the rules of the default locale. An
        // argument without a file name matches every file item, so the comparison is not
        // symmetric: it depends on which item is asked.
        result = other->FDateiName.isEmpty() ||
                 QLocale().toUpper(other->FDateiName) == QLocale().toUpper(FDateiName);
    });
    trace.SetResult(result ? QStringLiteral("True") : QStringLiteral("False"));
    return result;
}

QString TJOVDLDataListItemDB::CalcIdentifier() const
{
    return ::CalcIdentifier(std::int64_t(FID));
}

void TJOVDLDataListItemDB::SetID(std::int32_t v)
{
    FID = v;
    SetIdentifier(CalcIdentifier());
}

// The thumbnail size is ignored; a catalogue request carries only the id and the preview size.
std::unique_ptr<TJOVDLQueryParamsImage> TJOVDLDataListItemDB::BuildQueryImageParams(int ASize,
                                                                                    int) const
{
    std::unique_ptr<TJOVDLQueryParamsImage> result;
    TTraceScope trace(kModul, "TJOVDLDataListItemDB.BuildQueryImageParams",
                      Quoted(QString::number(ASize)));
    trace.Guard([&] {
        auto params = std::make_unique<TJOVDLQueryParamsImageDB>();
        params->SetID(FID);
        params->SetPreviewSize(ASize);
        result = Checked(std::move(params));
    });
    trace.SetResult(result ? QStringLiteral("-") : QStringLiteral("nil"));
    return result;
}

bool TJOVDLDataListItemDB::IsEqual(const TJOVDLDataListItem *AItem) const
{
    bool result = false;
    TTraceScope trace(kModul, "TJOVDLDataListItemDB.IsEqual",
                      Quoted(AItem ? AItem->Identifier() : QString()));
    trace.Guard([&] {
        const auto *other = dynamic_cast<const TJOVDLDataListItemDB *>(AItem);
        if (!other)
            return;
        // An id of -1 in the argument means "no id" and matches every catalogue item, like the
        // empty name in folder mode. An item of another class or null does not match.
        result = other->FID == -1 || other->FID == FID;
    });
    trace.SetResult(result ? QStringLiteral("True") : QStringLiteral("False"));
    return result;
}

QString TJOVDLDataListItemDB::GetHintString() const
{
    // The "%s" stays in the text as it is: title "Sunset" with 12 views gives "Sunset (12 %s)".
    return Titel() + QStringLiteral(" (") + QString::number(FViewCount) + QStringLiteral(" %s)");
}

// An invalid QVariant means the item has no such value, as with ratings, keywords and owner for a
// file item.
QVariant FilterValueOf(const TJOVDLDataListItem &AItem, TJOVFilterValueTyp ATyp,
                       std::int32_t AViewCountMax)
{
    const auto *db = dynamic_cast<const TJOVDLDataListItemDB *>(&AItem);
    const auto *file = dynamic_cast<const TJOVDLDataListItemFile *>(&AItem);
    const TJOVDLExifData *exif = AItem.ExifData();
    switch (ATyp) {
    case vtTitel:
        return FilterValueText(AItem.Titel());
    case vtRatingMan:
        return db ? FilterValueDouble(db->Rating()) : QVariant();
    case vtRatingAuto:
        if (!db)
            return QVariant();
        // Views on a scale of 0 to 5 relative to AViewCountMax: 30 views with a maximum of 120
        // give 1.25. A maximum of 0 gives 0 instead of a division by zero.
        return FilterValueDouble(AViewCountMax > 0 ? double(db->ViewCount()) / AViewCountMax * 5.0
                                                   : 0.0);
    case vtShootingDate:
        return exif ? FilterValueDateTime(exif->ShootingDate()) : QVariant();
    case vtFocalLength:
        return exif ? FilterValueDouble(exif->FocalLength()) : QVariant();
    case vtISOSpeed:
        return exif ? FilterValueInteger(exif->IsoSpeed()) : QVariant();
    // The result is the image id, not the keywords or the owner; whoever evaluates the filter has
    // to look these up by it.
    case vtKeywords:
    case vtOwner:
        return db ? FilterValueInteger(db->ID()) : QVariant();
    case vtKamera:
    case vtAverageLightness:
    case vtImageSize:
        // These too give a key to the image instead of the value itself: the file name in folder
        // mode, the id in catalogue mode.
        if (file)
            return FilterValueText(file->DateiName());
        return db ? FilterValueInteger(db->ID()) : QVariant();
    case vtNone:
        break;
    }
    return QVariant();
}
