/*
 * Answers filter requests from a keyed list and fills that list on demand. Both Get overloads
 * follow the same path: refuse kinds that are not served, build the key, look it up, and on a miss
 * read the catalogue or the file and store the result. An invalid variant means "not known"
 * throughout and never counts as a hit. Catalogue reads need SetReader and then ConnectDB first;
 * file reads need neither.
 */
#include "cJOVDLFilterDataCache.h"

#include "cJOVDLFilterItem.h"
#include "cJOVDLFilterItemMetaKamera.h"
#include "cJOVDLFilterItemUserKeywords.h"
#include "cJOVDLKeywordList.h"
#include "claBitmap32.h"
#include "claTrace.h"
#include "claZQJPEGImage.h"
#include "claZQRastol.h"
#include "claZQStringList.h"
#include "uFiles.h"

#include <QStringList>

#include <limits>

namespace {

const char *const kModul = "Varnok.bpl";

// The kinds the cache serves; every other kind shares the owner's key prefix and must not be
// answered with the owner's value.
bool Served(TJOVFilterValueTyp ADataTyp)
{
    return ADataTyp == vtKeywords || ADataTyp == vtOwner || ADataTyp == vtKamera ||
           ADataTyp == vtAverageLightness || ADataTyp == vtImageSize;
}

// width x height as the filter's integer; a product beyond 32 bits has no value.
QVariant ImageSizeValue(qint64 width, qint64 height)
{
    // Multiplied in 64 bits so that the range test sees the true product: 6000 x 4000 gives
    // 24000000 and passes, 50000 x 50000 gives 2500000000 and is refused instead of wrapping.
    const qint64 size = width * height;
    if (size < 0 || size > std::numeric_limits<std::int32_t>::max())
        return QVariant();
    return FilterValueInteger(std::int32_t(size));
}

} // namespace

TJOVDLFilterDataCache::TJOVDLFilterDataCache(const TJOVDLOptionen *AOptionen)
    : FOptionen(AOptionen), FList(std::make_unique<TZQStringList>()),
      FRastol(std::make_unique<TZQRastol>())
{
    // File names are part of the keys, so a.jpg and a.JPG must remain two entries.
    FList->SetCaseSensitive(true);
    FList->SetSorted(true);
    FList->SetDuplicates(dupIgnore);
}

TJOVDLFilterDataCache::~TJOVDLFilterDataCache()
{
    if (FReader)
        FReader->DisConnectDB();
}

void TJOVDLFilterDataCache::SetReader(std::unique_ptr<TJOVDLFilterDataCacheReader> AReader)
{
    // The old connection is closed before the assignment below destroys its reader. The new reader
    // still has to be connected through ConnectDB; stored values stay until Clear.
    if (FReader)
        FReader->DisConnectDB();
    FReader = std::move(AReader);
}

int TJOVDLFilterDataCache::ConnectDB(const QString &AODBC)
{
    if (!FOptionen || !FReader)
        return 3;
    return FReader->ConnectDB(FOptionen, AODBC);
}

void TJOVDLFilterDataCache::DisConnectDB()
{
    if (FReader)
        FReader->DisConnectDB();
}

void TJOVDLFilterDataCache::Clear()
{
    FList->Clear();
}

int TJOVDLFilterDataCache::Count() const
{
    return FList->Count();
}

QString TJOVDLFilterDataCache::KeyPrefix(TJOVFilterValueTyp ADataTyp)
{
    // The prefixes are part of the stored keys, including the trailing blank of the camera's. The
    // owner has no case of its own and takes the default.
    switch (ADataTyp) {
    case vtKeywords:
        return QStringLiteral("KEYWORD");
    case vtKamera:
        return QStringLiteral("KAMERA ");
    case vtAverageLightness:
        return QStringLiteral("AVLIGHT");
    case vtImageSize:
        return QStringLiteral("IMAGESIZE");
    default:
        return QStringLiteral("???????");
    }
}

bool TJOVDLFilterDataCache::Lookup(const QString &AKey, QVariant &AValue) const
{
    // True means that the key exists, not that its value is known; callers test isValid as well.
    int index = -1;
    if (!FList->Find(AKey, index))
        return false;
    // Store is the one place that adds entries and it adds this class, which is what makes the
    // static cast correct.
    const auto *item = static_cast<const TJOVDLFilterDataCacheItem *>(FList->Objects(index));
    AValue = item ? item->Data() : QVariant();
    return true;
}

void TJOVDLFilterDataCache::Store(const QString &AKey, const QVariant &AValue)
{
    int index = -1;
    if (!FList->Find(AKey, index)) {
        FList->AddObject(AKey, new TJOVDLFilterDataCacheItem(AValue));
        return;
    }
    // An entry that holds no value yet takes the one read now; otherwise a value that was unknown
    // once (catalogue not yet connected) would be read again on every request.
    auto *item = static_cast<TJOVDLFilterDataCacheItem *>(FList->Objects(index));
    if (item && !item->Data().isValid())
        item->SetData(AValue);
}

QVariant TJOVDLFilterDataCache::Get(std::int32_t AID, TJOVFilterValueTyp ADataTyp)
{
    if (!Served(ADataTyp))
        return QVariant();
    const QString key = KeyPrefix(ADataTyp) + QLatin1Char('-') + QString::number(AID);
    QVariant value;
    if (Lookup(key, value) && value.isValid())
        return value;
    value = ReadCatalogue(AID, ADataTyp);
    // An unknown result is stored too. If image 42 is asked for before the connection stands, an
    // empty entry is added; the next request finds it invalid, reads again and fills it, and the
    // third is answered from the list.
    Store(key, value);
    return value;
}

QVariant TJOVDLFilterDataCache::ReadCatalogue(std::int32_t AID, TJOVFilterValueTyp ADataTyp)
{
    if (!FReader)
        return QVariant();
    switch (ADataTyp) {
    case vtKeywords: {
        TJOVDLKeywordList keywords;
        // A failed read returns an invalid variant rather than an empty text, so it is not taken
        // for a known value.
        if (!FReader->SelectImageKeywords(AID, &keywords))
            return QVariant();
        QStringList captions;
        for (int i = 0; i < keywords.Count(); ++i)
            captions.append(keywords.Get(i)->Keyword());
        return FilterValueText(TJOVDLFilterItemUserKeywords::JoinKeywords(captions));
    }
    case vtOwner: {
        QString owner;
        return FReader->SelectImageOwner(AID, owner) ? FilterValueText(owner) : QVariant();
    }
    case vtKamera: {
        QString maker, model;
        if (!FReader->SelectImageKamera(AID, maker, model))
            return QVariant();
        // ReadFile joins maker and model with the same function, so a camera reads alike in
        // catalogue and folder mode.
        return FilterValueText(TJOVDLFilterItemMetaKamera::JoinKamera(maker, model));
    }
    case vtAverageLightness: {
        int lightness = 0;
        return FReader->SelectImageAverageLightness(AID, lightness) ? FilterValueInteger(lightness)
                                                                    : QVariant();
    }
    case vtImageSize: {
        int w = 0, h = 0;
        return FReader->SelectImageSize(AID, w, h) ? ImageSizeValue(w, h) : QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant TJOVDLFilterDataCache::Get(const QString &AFilename, TJOVFilterValueTyp ADataTyp)
{
    if (!Served(ADataTyp))
        return QVariant();
    const QString key = KeyPrefix(ADataTyp) + QLatin1Char('-') + AFilename;
    QVariant value;
    if (Lookup(key, value) && value.isValid())
        return value;
    value = ReadFile(AFilename, ADataTyp);
    // Unlike the catalogue path, a failure leaves no entry, and the file is tried again on the
    // next request.
    if (value.isValid())
        Store(key, value);
    return value;
}

QVariant TJOVDLFilterDataCache::ReadFile(const QString &AFilename, TJOVFilterValueTyp ADataTyp)
{
    switch (ADataTyp) {
    case vtKamera:
    case vtImageSize: {
        if (!FileExists(AFilename))
            return QVariant();
        // Declared outside the guarded block and assigned at its end, so a load that breaks off
        // leaves it invalid.
        QVariant result;
        TraceGuard(QString::fromLatin1(kModul), QStringLiteral("TJOVDLFilterDataCache.Get"), [&] {
            TZQJPEGImage jpeg;
            jpeg.LoadFromFile(AFilename);
            if (ADataTyp == vtImageSize) {
                result = ImageSizeValue(jpeg.OriginalWidth(), jpeg.OriginalHeight());
            } else {
                const TZQExif *exif = jpeg.Exif();
                result = FilterValueText(exif->HasExif() ? TJOVDLFilterItemMetaKamera::JoinKamera(
                                                               exif->Manufacturer(), exif->Modell())
                                                         : QString());
            }
        });
        return result;
    }
    case vtAverageLightness:
        return LoadImage(AFilename);
    default:
        return QVariant(); // keywords and owner are not in a file
    }
}

QVariant TJOVDLFilterDataCache::LoadImage(const QString &AFilename)
{
    QVariant result;
    TraceGuard(QString::fromLatin1(kModul), QStringLiteral("TJOVDLFilterDataCache.LoadImage"), [&] {
        TZQJPEGImage jpeg;
        jpeg.LoadFromFile(AFilename);
        const TJPEGScale steps[] = {jsHalf, jsQuarter, jsEighth};
        for (TJPEGScale s : steps) {
            // Tested before each step, so reduction stops once another halving would leave 500
            // lines or fewer. A height of 1001 gives 500 in integer division and is decoded in
            // full; 1002 gives 501 and is halved first. The scale has to be set before AssignTo
            // decodes the picture.
            if (jpeg.Height() / 2 <= 500)
                break;
            jpeg.SetScale(s);
        }
        TBitmap32 decoded;
        jpeg.AssignTo(decoded);
        // A picture without height has no lightness (and would divide by zero below).
        if (decoded.Width() <= 0 || decoded.Height() <= 0)
            return;
        // A panorama beyond 8:1 is made lower instead of ever wider.
        const TSize size = HeightScaledSize(decoded.Width(), decoded.Height(), 500, 8 * 500);
        TBitmap32 scaled;
        // The size must be set before drawing, because BoundsRect of this bitmap is the target
        // rectangle.
        scaled.SetSize(size.cx, size.cy);
        // Set on the source bitmap, since that is the one that does the drawing.
        decoded.SetResamplerClassName(QStringLiteral("TLinearResampler"));
        decoded.DrawTo(scaled, scaled.BoundsRect(), decoded.BoundsRect());
        // Converts the bitmap in place, so it has to run before the average is taken. The -1 is a
        // known value: Get stores it and does not decode the file again. The return leaves just
        // the lambda.
        if (!FRastol->ConvertToLightnessImage(&scaled)) {
            result = FilterValueInteger(-1);
            return;
        }
        result = FilterValueInteger(FRastol->CalcAverageR(&scaled));
    });
    return result;
}
