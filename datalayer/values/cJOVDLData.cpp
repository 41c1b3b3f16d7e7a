/*
 * Keeps what is known about one shown image together and changes it in step: clearing, copying and
 * turning each cover the pictures along with the values that describe them. The base class does
 * the shared work; the folder and catalogue classes add the file name or the id, and their setters
 * derive the identifier from it. The bitmaps are made once in the constructor and only refilled
 * later, so the pointers handed out stay good for the object's life. GetBitmap chooses by what the
 * preview and the full picture hold at that moment, so its answer can change after a clear, a copy
 * or a load.
 */
#include "cJOVDLData.h"

#include "claTrace.h"
#include "uMD5.h"

namespace {

const char *const kModul = "Varnok.bpl";

std::unique_ptr<TBitmap32> NewBitmap()
{
    auto bitmap = std::make_unique<TBitmap32>();
    bitmap->SetResamplerClassName(QStringLiteral("TLinearResampler"));
    return bitmap;
}

} // namespace

void JOVDLTakePicture(TBitmap32 &ATarget, const TBitmap32 &ASource)
{
    // With the same bitmap on both sides there is nothing to take over.
    if (&ATarget == &ASource)
        return;
    // Read before the assignment and put back after it, because the assignment may bring the
    // source's resampler along.
    const QString resampler = ATarget.ResamplerClassName();
    ATarget = ASource;
    ATarget.SetResamplerClassName(resampler);
}

// Every part must exist before ClearBase runs, since it calls into the bitmaps, the EXIF data, the
// computed values, the keywords and the histogram without a null check. It also turns the computed
// values from their initial 0 to -1.
TJOVDLData::TJOVDLData(TJOVDLFilter *AFilter)
{
    TTraceScope trace(kModul, "TJOVDLData.Create", QStringLiteral("-"));
    FFilterInfo = std::make_unique<TJOVDLFilterInfo>(AFilter);
    FBitmapThumb = NewBitmap();
    FBitmapPreview = NewBitmap();
    FBitmapOriginal = NewBitmap();
    FExifData = std::make_unique<TJOVDLExifData>();
    FCalcData = std::make_unique<TJOVDLCalcData>();
    FKeywordList = std::make_unique<TJOVDLKeywordList>();
    FHistogram = std::make_unique<TJOVDLHistogram>();
    // The descendants clear in their own constructors (a virtual call here would reach only this
    // class).
    trace.Guard([&] { ClearBase(); });
    trace.SetResult(QStringLiteral("-"));
}

TJOVDLData::~TJOVDLData()
{
    TTraceScope trace(kModul, "TJOVDLData.Destroy", QStringLiteral("-"));
    trace.SetResult(QStringLiteral("-"));
}

// Not virtual, so the constructor and Cleardata share the same steps whatever the descendant. The
// bitmaps are emptied and not replaced, which keeps pointers from BitmapThumb() and its siblings
// usable.
void TJOVDLData::ClearBase()
{
    FTitel.clear();
    FAutor.clear();
    FDescription.clear();
    FImageState = dlImageStateUnknown;
    FErrorText.clear();
    FOrientation = dlOrientationUnknown;
    FBitmapPreview->Delete();
    FBitmapOriginal->Delete();
    FBitmapThumb->Delete();
    FBitmapOriginalWidth = 0;
    FBitmapOriginalHeight = 0;
    FExifData->Cleardata();
    FCalcData->Cleardata();
    FKeywordList->Clear();
    FHistogram->Clear();
}

void TJOVDLData::Cleardata()
{
    TTraceScope trace(kModul, "TJOVDLData.Cleardata", QStringLiteral("-"));
    trace.Guard([&] { ClearBase(); });
    trace.SetResult(QStringLiteral("-"));
}

void TJOVDLData::CopyFrom(const TJOVDLData *ASource)
{
    TTraceScope trace(kModul, "TJOVDLData.CopyFrom", QStringLiteral("-"));
    // Null leaves this object unchanged rather than clearing it.
    if (!ASource)
        return;
    trace.Guard([&] {
        FImageState = ASource->FImageState;
        FErrorText = ASource->FErrorText;
        FBitmapOriginalWidth = ASource->FBitmapOriginalWidth;
        FBitmapOriginalHeight = ASource->FBitmapOriginalHeight;
        FTitel = ASource->FTitel;
        FAutor = ASource->FAutor;
        FDescription = ASource->FDescription;
        FOrientation = ASource->FOrientation;
        // The pixels go into the bitmaps this object already has; handing over the source's
        // bitmaps would break pointers held by callers and lose the smooth resampler.
        JOVDLTakePicture(*FBitmapPreview, *ASource->FBitmapPreview);
        JOVDLTakePicture(*FBitmapOriginal, *ASource->FBitmapOriginal);
        JOVDLTakePicture(*FBitmapThumb, *ASource->FBitmapThumb);
        FExifData->CopyFrom(ASource->FExifData.get());
        FCalcData->CopyFrom(ASource->FCalcData.get());
        FKeywordList->CopyFrom(ASource->FKeywordList.get());
    });
    trace.SetResult(QStringLiteral("-"));
}

QString TJOVDLData::GetHintString() const
{
    // The reason is added on a second line only when the load failed and a reason is known;
    // otherwise the hint is the title alone.
    if (FImageState == dlImageStateError && !FErrorText.isEmpty())
        return FTitel + QLatin1Char('\n') + FErrorText;
    return FTitel;
}

// Returns one of the object's own bitmaps, which the caller must not free. If both are empty the
// result is the empty preview, not null.
TBitmap32 *TJOVDLData::GetBitmap(double AZoomFaktor) const
{
    if (FBitmapOriginal->Empty())
        return FBitmapPreview.get();
    if (FBitmapPreview->Empty())
        return FBitmapOriginal.get();
    // The preview serves as long as it is higher than the picture will be drawn. With an original
    // 4000 high and a preview 1000 high, zoom 0.2 needs 800 and takes the preview, zoom 0.5 needs
    // 2000 and takes the original. At equal height the original wins.
    return FBitmapPreview->Height() > FBitmapOriginal->Height() * AZoomFaktor
               ? FBitmapPreview.get()
               : FBitmapOriginal.get();
}

// One quarter turn for orientation, bitmaps and stored size together; changing only one of them
// would leave the others describing a different position.
void TJOVDLData::Turn(bool right)
{
    // Indexed by the present orientation, so the order of the entries must match the enum:
    // unknown, 0, 90, 180, 270. Unknown is treated like 0, and right from 270 leads back to 0.
    static const TJOVDLOrientation kRight[] = {dlOrientation90, dlOrientation90, dlOrientation180,
                                               dlOrientation270, dlOrientation0};
    static const TJOVDLOrientation kLeft[] = {dlOrientation270, dlOrientation270, dlOrientation0,
                                              dlOrientation90, dlOrientation180};
    FOrientation = (right ? kRight : kLeft)[FOrientation];
    for (TBitmap32 *b : {FBitmapOriginal.get(), FBitmapPreview.get(), FBitmapThumb.get()}) {
        if (right)
            b->Rotate90();
        else
            b->Rotate270();
    }
    // The full size is kept apart from the bitmap and so has to be turned too: 4000 x 3000 becomes
    // 3000 x 4000.
    std::swap(FBitmapOriginalWidth, FBitmapOriginalHeight);
}

void TJOVDLData::RotateLeft()
{
    TTraceScope trace(kModul, "TJOVDLData.RotateLeft", QStringLiteral("-"));
    trace.Guard([&] { Turn(false); });
    trace.SetResult(QStringLiteral("-"));
}

void TJOVDLData::RotateRight()
{
    TTraceScope trace(kModul, "TJOVDLData.RotateRight", QStringLiteral("-"));
    trace.Guard([&] { Turn(true); });
    trace.SetResult(QStringLiteral("-"));
}

TJOVDLDataFile::TJOVDLDataFile(TJOVDLFilter *AFilter) : TJOVDLData(AFilter)
{
    TTraceScope trace(kModul, "TJOVDLDataFile.Create", QStringLiteral("-"));
    FDateiName.clear();
    trace.SetResult(QStringLiteral("-"));
}

TJOVDLDataFile::~TJOVDLDataFile()
{
    TTraceScope trace(kModul, "TJOVDLDataFile.Destroy", QStringLiteral("-"));
    trace.SetResult(QStringLiteral("-"));
}

QString TJOVDLDataFile::CalcIdentifier() const
{
    // The leading :: reaches the free function; the bare name would find this method itself.
    return ::CalcIdentifier(FDateiName);
}

void TJOVDLDataFile::Cleardata()
{
    TJOVDLData::Cleardata();
    // Emptied directly, because SetDateiName would also replace the Identifier, which a clear has
    // to keep.
    FDateiName.clear();
}

void TJOVDLDataFile::SetDateiName(const QString &v)
{
    // The name must be stored first, since CalcIdentifier reads it.
    FDateiName = v;
    SetIdentifier(CalcIdentifier());
}

TJOVDLDataDB::TJOVDLDataDB(TJOVDLFilter *AFilter) : TJOVDLData(AFilter)
{
    TTraceScope trace(kModul, "TJOVDLDataDB.Create", QStringLiteral("-"));
    FID = -1;
    FViewCount = 0;
    FImageRating = std::make_unique<TJOVDLDataDBImageRating>();
    trace.SetResult(QStringLiteral("-"));
}

TJOVDLDataDB::~TJOVDLDataDB()
{
    TTraceScope trace(kModul, "TJOVDLDataDB.Destroy", QStringLiteral("-"));
    FImageRating.reset();
    trace.SetResult(QStringLiteral("-"));
}

QString TJOVDLDataDB::CalcIdentifier() const
{
    return ::CalcIdentifier(std::int64_t(FID));
}

void TJOVDLDataDB::Cleardata()
{
    TTraceScope trace(kModul, "TJOVDLDataDB.Cleardata", QStringLiteral("-"));
    trace.Guard([&] {
        TJOVDLData::Cleardata();
        // Back to "no id" without SetID, which would recompute the Identifier.
        FID = -1;
        FViewCount = 0;
    });
    trace.SetResult(QStringLiteral("-"));
}

void TJOVDLDataDB::CopyFrom(const TJOVDLData *ASource)
{
    TTraceScope trace(kModul, "TJOVDLDataDB.CopyFrom", QStringLiteral("-"));
    trace.Guard([&] {
        TJOVDLData::CopyFrom(ASource);
        // A source of another class, or null, gives no view count or rating and leaves those here
        // unchanged. The id is not copied either, in line with the base class leaving the
        // Identifier alone.
        if (const auto *db = dynamic_cast<const TJOVDLDataDB *>(ASource)) {
            FViewCount = db->FViewCount;
            FImageRating->CopyFrom(*db->FImageRating);
        }
    });
    trace.SetResult(QStringLiteral("-"));
}

QString TJOVDLDataDB::GetHintString() const
{
    return Titel() + QStringLiteral(" (") + QString::number(FViewCount) + QStringLiteral(" %s)");
}

void TJOVDLDataDB::SetID(std::int32_t v)
{
    FID = v;
    SetIdentifier(CalcIdentifier());
}
