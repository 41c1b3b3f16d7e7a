#include "cJOVDLWorkerThreadDBHelper.h"

#include "cJOVDLCalcData.h"
#include "cJOVDLFileLoadHelpers.h"
#include "cJOVDLJobThreads.h"
#include "cJOVDLMetaParameter.h"
#include "cJOVDLOptionen.h"
#include "claZQJPEGImage.h"
#include "claZQRastol.h"
#include "uFiles.h"
#include "uFormat.h"
#include "uJPEGCodec.h"
#include "uJPEGPixelPool.h"
#include "uResampler32.h"
#include "uZQCRC32.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Below this many pixels a job is not worth a thread.
constexpr qint64 kPixelsPerThread = 250'000;

int ThreadCount(qint64 APixels)
{
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return int(std::clamp<qint64>(APixels / kPixelsPerThread, 1, std::min(cores, 16)));
}

// Runs its action when the scope ends, whichever way (stops and waits for helper threads).
struct TAtExit
{
    std::function<void()> Action;
    ~TAtExit() { Action(); }
};

// Runs ABody(first, last) over [0, ACount) in AThreads contiguous parts, the first on the caller.
// A part for which the system makes no thread (this user's limit of processes and threads) runs on
// the caller too. Every thread is joined before the parts' data may go, also when a part throws.
void RunInParts(int ACount, int AThreads, const std::function<void(int, int)> &ABody)
{
    AThreads = std::clamp(AThreads, 1, std::max(1, ACount));
    if (AThreads == 1) {
        ABody(0, ACount);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(AThreads - 1));
    const TAtExit join{[&] {
        for (std::thread &t : threads)
            t.join();
    }};
    const auto bound = [&](int i) { return int(qint64(ACount) * i / AThreads); };
    int made = 1;
    try {
        for (; made < AThreads; ++made)
            threads.emplace_back(ABody, bound(made), bound(made + 1));
    } catch (const std::system_error &) {
    }
    ABody(0, bound(1));
    if (made < AThreads)
        ABody(bound(made), ACount);
}

// A count of finished rows (or bands) handed from the thread that makes them to one that uses them.
// The maker publishes after every few rows; a waiting thread is woken only once the rows it waits
// for are all there, not at every publication (each wake-up is a system call on both sides).
class TRowHandOver
{
public:
    void Publish(int ARows)
    {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FReady = ARows;
            if (FReady >= FWanted) {
                wake = true;
                FWanted = INT_MAX;
            }
        }
        if (wake)
            FChanged.notify_all();
    }
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FStopped = true;
        }
        FChanged.notify_all();
    }
    // True once ARows rows are there; false when stopped before.
    bool WaitFor(int ARows)
    {
        std::unique_lock<std::mutex> lock(FMutex);
        FChanged.wait(lock, [&] {
            if (FReady >= ARows || FStopped)
                return true;
            // Every waiter that is not yet served leaves its need before it sleeps again, so
            // the smallest need of all wakes them.
            FWanted = std::min(FWanted, ARows);
            return false;
        });
        return FReady >= ARows;
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    int FReady = 0;
    int FWanted = INT_MAX; // the fewest rows a sleeping waiter needs
    bool FStopped = false;
};

// APicture of that size over a block of the process's pixel pool, which keeps the blocks of the
// import before ready: the small pictures of every import then cost no fresh memory pages. Pixels
// undefined, so only for pictures of which every pixel is written before it is read.
void TakePooled(TBitmap32 &APicture, int AWidth, int AHeight)
{
    const QImage block = TJPEGPixelPool::Global().Take(AWidth, AHeight);
    if (block.isNull())
        APicture.SetSizeForOverwrite(AWidth, AHeight);
    else
        APicture.Assign(block);
}

void PutHex8(char *AOut, std::uint32_t AValue)
{
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = 7; i >= 0; --i) {
        AOut[i] = kDigits[AValue & 0xF];
        AValue >>= 4;
    }
}

} // namespace

TJOVDLWorkerThreadDBHelper::TJOVDLWorkerThreadDBHelper(const TJOVDLOptionen *AOptionen)
    : FOptionen(AOptionen), FStages(std::make_unique<TJOVDLJobThreads>())
{}

TJOVDLWorkerThreadDBHelper::~TJOVDLWorkerThreadDBHelper() = default;

QString TJOVDLWorkerThreadDBHelper::FingerPrint(const TBitmap32 &APicture)
{
    if (APicture.Empty())
        return QString();
    const int w = APicture.Width();
    const int h = APicture.Height();
    const QByteArray size = QString::asprintf("%.5d%.5d", w, h).toLatin1();

    // Each line's CRC is independent of the others, so the lines are shared out between threads;
    // only the joining of their texts is done in row order.
    std::vector<std::uint32_t> rows(std::size_t(h), 0);
    const TColor32 *bits = APicture.Bits();
    const std::size_t lineBytes = std::size_t(w) * 4;
    RunInParts(h, ThreadCount(qint64(w) * h), [&](int first, int last) {
        for (int y = first; y < last; ++y)
            rows[std::size_t(y)] = CalcCRC32(bits + std::size_t(y) * std::size_t(w), lineBytes);
    });
    QByteArray text(qsizetype(h) * 8, Qt::Uninitialized);
    for (int y = 0; y < h; ++y)
        PutHex8(text.data() + qsizetype(y) * 8, rows[std::size_t(y)]);
    return CRC32ToHex(CalcCRC32(size)) + CRC32ToHex(CalcCRC32(text));
}

void TJOVDLWorkerThreadDBHelper::ScaledSize(int AWidth, int AHeight, int ALimit, int &ANewWidth,
                                            int &ANewHeight)
{
    // A limit of 0 would make the width a division by zero and every later picture empty.
    if (ALimit <= 0)
        throw EJOVDLImportError(
            QStringLiteral("Ungültige Bildgröße %1 für Vorschau oder Miniatur").arg(ALimit));
    if (AWidth <= 0 || AHeight <= 0)
        throw EJOVDLImportError(QStringLiteral("Leeres Bild"));
    // A panorama beyond the widest box is made lower instead of ever wider.
    const TSize size =
        HeightScaledSize(AWidth, AHeight, std::min(ALimit, AHeight), JOVDLMaxScaledWidth(ALimit));
    ANewWidth = size.cx;
    ANewHeight = size.cy;
}

void TJOVDLWorkerThreadDBHelper::StretchLinear(const TBitmap32 &ASource, TBitmap32 &ATarget,
                                               int ANewWidth, int ANewHeight, int AThreads)
{
    ATarget.SetSize(ANewWidth, ANewHeight);
    if (ATarget.Empty() || ASource.Empty())
        return;
    // The pixel memory is taken once here: writing rows through ScanLine from several threads
    // could make the picture copy itself under them.
    TColor32 *base = ATarget.Bits();
    const TRect srcRect{0, 0, ASource.Width(), ASource.Height()};
    const TRect dstRect{0, 0, ANewWidth, ANewHeight};
    const qint64 work = qint64(ASource.Width()) * ASource.Height();
    const int threads = AThreads > 0 ? std::min(AThreads, ThreadCount(work)) : ThreadCount(work);
    RunInParts(ANewHeight, threads, [&](int first, int last) {
        const TRect clip{0, first, ANewWidth, last};
        ResampleRect(ASource, srcRect, dstRect, clip, rkLinear,
                     [&](int y, int x, const TColor32 *pixels, int count) {
                         std::memcpy(base + std::size_t(y) * std::size_t(ANewWidth) + x, pixels,
                                     std::size_t(count) * sizeof(TColor32));
                     });
    });
    ATarget.ResetAlpha(255);
}

QByteArray TJOVDLWorkerThreadDBHelper::EncodeStream(const TBitmap32 &APicture, int AQuality)
{
    if (APicture.Empty() || AQuality <= 0)
        return QByteArray();
    return EncodeJPEG(APicture, AQuality);
}

QString TJOVDLWorkerThreadDBHelper::DecodeFingerPrint(TZQJPEGImage *AJpg)
{
    if (!AJpg || AJpg->Empty())
        throw EJOVDLImportError(QStringLiteral("Kein Bild geladen"));
    AJpg->SetScale(jsFullSize);
    AJpg->DIBNeeded();
    // libjpeg fills what it could not read with grey and carries on; such a picture must not
    // enter the catalogue under a fingerprint of made-up pixels.
    if (AJpg->Info().WarningCount > 0)
        throw EJOVDLImportError(QStringLiteral("JPEG-Datei fehlerhaft: ") +
                                AJpg->Info().FirstWarning);
    return FingerPrint(AJpg->Bitmap());
}

QString TJOVDLWorkerThreadDBHelper::StreamFingerPrint(const QByteArray &ABytes,
                                                      std::int64_t AMaxPixels,
                                                      const std::atomic<bool> *ACancel)
{
    if (ABytes.isEmpty())
        throw EJOVDLImportError(QStringLiteral("Kein Bild geladen"));
    const auto *data = reinterpret_cast<const std::uint8_t *>(ABytes.constData());
    const std::size_t size = std::size_t(ABytes.size());
    const TJPEGInfo header = ReadJPEGHeader(data, size);
    const std::size_t lineBytes = std::size_t(header.Width) * 4;
    const int height = std::max(0, header.Height);
    // Each line's CRC is taken while the line is still in the cache the decoder wrote it to (a
    // second thread for the CRCs measured no faster: the hand-over costs what it saves).
    std::vector<std::uint32_t> rows(std::size_t(height), 0);
    int delivered = 0;
    const TJPEGInfo info = DecodeJPEGRows(
        data, size, jsFullSize,
        [&](int first, int count, const TColor32 *const *lines) {
            if (first + count > height)
                return false;
            for (int i = 0; i < count; ++i)
                rows[std::size_t(first + i)] = CalcCRC32(lines[i], lineBytes);
            delivered = first + count;
            return true;
        },
        AMaxPixels, ACancel);
    // libjpeg fills what it could not read with grey and carries on; such a picture must not
    // enter the catalogue under a fingerprint of made-up pixels.
    if (info.WarningCount > 0)
        throw EJOVDLImportError(QStringLiteral("JPEG-Datei fehlerhaft: ") + info.FirstWarning);
    const int w = info.ScaledWidth;
    const int h = info.ScaledHeight;
    if (w <= 0 || h <= 0 || w != header.Width || h != height || delivered != h)
        throw EJOVDLImportError(QStringLiteral("Kein Bild dekodiert"));
    const QByteArray sizeText = QString::asprintf("%.5d%.5d", w, h).toLatin1();
    QByteArray text(qsizetype(h) * 8, Qt::Uninitialized);
    for (int y = 0; y < h; ++y)
        PutHex8(text.data() + qsizetype(y) * 8, rows[std::size_t(y)]);
    return CRC32ToHex(CalcCRC32(sizeText)) + CRC32ToHex(CalcCRC32(text));
}

namespace {

// Source rows (of ASourceHeight) that the first ATargetRows rows of a linear scaling to
// ATargetHeight read, with one to spare.
int SourceRowsNeeded(int ATargetRows, int ASourceHeight, int ATargetHeight)
{
    const qint64 rows = (qint64(ATargetRows) * ASourceHeight + ATargetHeight - 1) / ATargetHeight;
    return int(std::min<qint64>(rows + 1, ASourceHeight));
}

// A row sink that writes the scaled pixels opaque into a picture of the given width.
TResampleRowSink OpaqueRows(TColor32 *ABits, int AWidth)
{
    return [ABits, AWidth](int y, int x, const TColor32 *pixels, int count) {
        TColor32 *row = ABits + std::size_t(y) * std::size_t(AWidth) + x;
        int i = 0;
#if defined(__SSE2__)
        const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
        for (; i + 4 <= count; i += 4)
            _mm_storeu_si128(
                reinterpret_cast<__m128i *>(row + i),
                _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + i)),
                             opaque));
#endif
        for (; i < count; ++i)
            row[i] = pixels[i] | 0xFF000000u;
    };
}

// Shrinks the scaled decode into the preview on the decoding thread itself, a few rows at a time:
// each time the decoder has delivered a band, every preview row whose source rows are all decoded
// is made at once (while those rows are still in the cache the decoder wrote them to) and handed
// on to the stages that read the preview.
class TPreviewShrink
{
public:
    TPreviewShrink(const TBitmap32 &ASource, TColor32 *APreviewBits, int APrevWidth,
                   int APrevHeight, TRowHandOver &APreviewRows)
        : FScaler(ASource, ASource.BoundsRect(), TRect{0, 0, APrevWidth, APrevHeight}, rkLinear),
          FSink(OpaqueRows(APreviewBits, APrevWidth)), FSourceHeight(ASource.Height()),
          FPrevHeight(APrevHeight), FPreviewRows(APreviewRows)
    {}

    // The first ADecoded rows of the source are there.
    void Decoded(int ADecoded)
    {
        int last = FMade;
        while (last < FPrevHeight &&
               SourceRowsNeeded(last + 1, FSourceHeight, FPrevHeight) <= ADecoded)
            ++last;
        // The decoder hands over a row or two at a time; the preview goes on in bands, since every
        // band handed on wakes the stages that wait for it.
        if (last == FMade || (last - FMade < kBand && last < FPrevHeight))
            return;
        FScaler.Run(FMade, last, FSink);
        FMade = last;
        FPreviewRows.Publish(FMade);
    }
    bool Done() const { return FMade == FPrevHeight; }

private:
    static constexpr int kBand = 16;
    TResampleRows FScaler;
    const TResampleRowSink FSink;
    const int FSourceHeight;
    const int FPrevHeight;
    TRowHandOver &FPreviewRows;
    int FMade = 0;
};

// Compresses the preview row by row as its rows are made (empty when the preview stopped first).
QByteArray EncodePreviewRows(const TColor32 *APreviewBits, int APrevWidth, int APrevHeight,
                             TRowHandOver &APreviewRows, int AQuality)
{
    return EncodeJPEGRows(
        APrevWidth, APrevHeight,
        [&](int y) -> const TColor32 * {
            return APreviewRows.WaitFor(y + 1)
                       ? APreviewBits + std::size_t(y) * std::size_t(APrevWidth)
                       : nullptr;
        },
        AQuality);
}

// Draws the pictures from the preview band by band, each band as soon as the preview rows it
// reads are there, always the band that needs the fewest rows next; false when the preview
// stopped first.
bool DrawFromPreview(const TBitmap32 &APreview, TRowHandOver &APreviewRows,
                     std::initializer_list<TBitmap32 *> APictures)
{
    struct TTarget
    {
        TBitmap32 *Picture;
        int Made;
        std::unique_ptr<TResampleRows> Scaler;
        TResampleRowSink Sink;
    };
    std::vector<TTarget> targets;
    for (TBitmap32 *picture : APictures)
        targets.push_back({picture, 0,
                           std::make_unique<TResampleRows>(APreview, APreview.BoundsRect(),
                                                           picture->BoundsRect(), rkLinear),
                           OpaqueRows(picture->Bits(), picture->Width())});
    const int prevHeight = APreview.Height();
    for (;;) {
        TTarget *next = nullptr;
        int nextLast = 0;
        int nextRows = 0;
        for (TTarget &t : targets) {
            const int height = t.Picture->Height();
            if (t.Made >= height)
                continue;
            const int last = std::min(height, t.Made + 8);
            const int rows = SourceRowsNeeded(last, prevHeight, height);
            if (!next || rows < nextRows) {
                next = &t;
                nextLast = last;
                nextRows = rows;
            }
        }
        if (!next)
            return true;
        if (!APreviewRows.WaitFor(nextRows))
            return false;
        next->Scaler->Run(next->Made, nextLast, next->Sink);
        next->Made = nextLast;
    }
}

} // namespace

int TJOVDLWorkerThreadDBHelper::WorkImageWidth(int APrevWidth, int APrevHeight)
{
    if (APrevWidth <= 0 || APrevHeight <= 0)
        throw EJOVDLImportError(
            QStringLiteral("Bildformat %1 x %2 nicht verwendbar").arg(APrevWidth).arg(APrevHeight));
    // The work image keeps its height; a panorama beyond the widest box is drawn narrower
    // (its values are averages over the picture, not over its shape).
    const double width =
        std::trunc(double(APrevWidth) / (double(APrevHeight) / double(kWorkImageHeight)));
    return std::clamp(int(std::min(width, double(INT_MAX))), 1,
                      JOVDLMaxScaledWidth(kWorkImageHeight));
}

void TJOVDLWorkerThreadDBHelper::BuildPicturesFromBytes(const QByteArray &ABytes, TJPEGScale AScale,
                                                        int APrevWidth, int APrevHeight,
                                                        QByteArray &AThumb, QByteArray &APreview,
                                                        TJOVDLCalcData *ACalc,
                                                        std::int64_t AMaxPixels,
                                                        const std::atomic<bool> *ACancel)
{
    // Every size first, so that a limit that gives no picture fails before any work.
    int thumbWidth = 0;
    int thumbHeight = 0;
    ScaledSize(APrevWidth, APrevHeight, FOptionen ? FOptionen->LoadThumbSize() : 0, thumbWidth,
               thumbHeight);
    const int workWidth = WorkImageWidth(APrevWidth, APrevHeight);

    // A pipeline on three cores, each stage working on the rows that the one before has finished:
    // this thread decodes and shrinks each band of decoded rows into the preview (a plain call:
    // handing the rows to a thread of their own cost more than it gained); a second compresses
    // the preview's rows; a third draws thumbnail and work image from them. So the pictures are
    // ready soon after their decode, which takes less than the fingerprint's.
    const auto *data = reinterpret_cast<const std::uint8_t *>(ABytes.constData());
    const std::size_t size = std::size_t(ABytes.size());
    const TJPEGInfo header = ReadJPEGHeader(data, size, AScale);
    const int sw = header.ScaledWidth;
    const int sh = header.ScaledHeight;
    if (sw < APrevWidth || sh < APrevHeight)
        throw EJOVDLImportError(QStringLiteral("Kein Bild dekodiert"));
    // The scaled decode and the preview go into the memory that the previous import used: every
    // pixel of both is written before it is read.
    TBitmap32 &source = FScratch.Source.Sized(sw, sh);
    TBitmap32 &preview = FScratch.Preview.Sized(APrevWidth, APrevHeight);
    TColor32 *previewBits = preview.Bits();
    TRowHandOver previewRows;
    std::future<QByteArray> encoded;
    std::future<void> derived;
    const TAtExit join{[&] {
        previewRows.Stop();
        if (encoded.valid())
            encoded.wait();
        if (derived.valid())
            derived.wait();
        FScratch.Source.Trim();
        FScratch.Preview.Trim();
    }};

    TPreviewShrink shrink(source, previewBits, APrevWidth, APrevHeight, previewRows);
    const int quality = PreviewQuality();
    if (quality > 0)
        encoded = FStages->RunOrDefer([&, quality, previewBits] {
            return EncodePreviewRows(previewBits, APrevWidth, APrevHeight, previewRows, quality);
        });
    // Thumbnail and work image band by band, each band as soon as the preview rows it reads are
    // there; then the thumbnail's compression and the image values.
    derived = FStages->RunOrDefer([&] {
        TBitmap32 thumb;
        TakePooled(thumb, thumbWidth, thumbHeight);
        TBitmap32 workImage;
        TakePooled(workImage, workWidth, kWorkImageHeight);
        if (!DrawFromPreview(preview, previewRows, {&thumb, &workImage}))
            return;
        AThumb = EncodeStream(thumb, FOptionen ? FOptionen->CompressionThumbnail() : 0);
        if (ACalc) {
            ACalc->Cleardata();
            CalcImageParameter(ACalc, workImage);
        }
    });
    const TJPEGInfo info = DecodeJPEGInto(
        data, size, AScale, source,
        [&](int first, int count, const TColor32 *const *) {
            shrink.Decoded(first + count);
            return true;
        },
        AMaxPixels, ACancel);
    if (info.ScaledWidth != sw || info.ScaledHeight != sh || !shrink.Done())
        throw EJOVDLImportError(QStringLiteral("Kein Bild dekodiert"));
    derived.get();
    APreview = encoded.valid() ? encoded.get() : QByteArray();
}

TBitmap32 &TJOVDLWorkerThreadDBHelper::TScratchPicture::Sized(int AWidth, int AHeight)
{
    const qint64 pixels = qint64(std::max(0, AWidth)) * std::max(0, AHeight);
    if (pixels == 0) {
        FPicture.Delete();
        return FPicture;
    }
    if (pixels > qint64(FStore.Width()) * FStore.Height()) {
        FPicture.Delete();
        FStore.SetSizeForOverwrite(AWidth, AHeight);
    }
    if (FPicture.Width() != AWidth || FPicture.Height() != AHeight)
        FPicture.Assign(QImage(reinterpret_cast<uchar *>(FStore.Bits()), AWidth, AHeight,
                               qsizetype(AWidth) * 4, QImage::Format_ARGB32));
    return FPicture;
}

void TJOVDLWorkerThreadDBHelper::TScratchPicture::Trim()
{
    if (qint64(FStore.Width()) * FStore.Height() * 4 > kMaxKeptBytes) {
        FPicture.Delete();
        FStore.Delete();
    }
}

int TJOVDLWorkerThreadDBHelper::PreviewLimit() const
{
    if (FOptionen && FOptionen->DBDriver() == gdWebDB)
        return kWebPreviewLimit;
    return FOptionen ? FOptionen->LoadImageSize() : 0;
}

int TJOVDLWorkerThreadDBHelper::PreviewQuality() const
{
    if (FOptionen && FOptionen->DBDriver() == gdWebDB)
        return kWebPreviewQuality;
    return FOptionen ? FOptionen->CompressionImage() : 0;
}

void TJOVDLWorkerThreadDBHelper::PreviewSize(int AOrgWidth, int AOrgHeight, int &AWidth,
                                             int &AHeight) const
{
    ScaledSize(AOrgWidth, AOrgHeight, PreviewLimit(), AWidth, AHeight);
}

TJPEGScale TJOVDLWorkerThreadDBHelper::PreviewDecodeScale(const TJPEGImage &AJpg, int APrevWidth,
                                                          int APrevHeight)
{
    if (AJpg.Empty())
        return jsFullSize;
    const QByteArray bytes = AJpg.SaveToBytes();
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    for (TJPEGScale scale : {jsEighth, jsQuarter, jsHalf}) {
        const TJPEGInfo info = ReadJPEGHeader(data, std::size_t(bytes.size()), scale);
        if (info.ScaledWidth >= APrevWidth && info.ScaledHeight >= APrevHeight)
            return scale;
    }
    return jsFullSize;
}

void TJOVDLWorkerThreadDBHelper::BuildPicturesFrom(const TBitmap32 &ASource, int APrevWidth,
                                                   int APrevHeight, QByteArray &AThumb,
                                                   QByteArray &APreview,
                                                   TBitmap32 &AWorkImage) const
{
    if (ASource.Empty())
        throw EJOVDLImportError(QStringLiteral("Kein Bild dekodiert"));
    TBitmap32 preview;
    StretchLinear(ASource, preview, APrevWidth, APrevHeight);
    // The preview is compressed on another core while thumbnail and work image are drawn from
    // it here; both only read it.
    const int quality = PreviewQuality();
    // Deferred to the get below when the system makes no further thread.
    std::future<QByteArray> encoded =
        std::async(std::launch::async | std::launch::deferred,
                   [&preview, quality] { return EncodeStream(preview, quality); });

    int tw = 0;
    int th = 0;
    ScaledSize(APrevWidth, APrevHeight, FOptionen ? FOptionen->LoadThumbSize() : 0, tw, th);
    TBitmap32 thumb;
    StretchLinear(preview, thumb, tw, th);
    AThumb = EncodeStream(thumb, FOptionen ? FOptionen->CompressionThumbnail() : 0);

    // The work image is always kWorkImageHeight high; a smaller preview is enlarged.
    StretchLinear(preview, AWorkImage, WorkImageWidth(APrevWidth, APrevHeight), kWorkImageHeight);
    APreview = encoded.get();
}

void TJOVDLWorkerThreadDBHelper::BuildPictures(TZQJPEGImage *AJpg, QByteArray &AThumb,
                                               QByteArray &APreview, TBitmap32 &AWorkImage,
                                               int &APrevWidth, int &APrevHeight)
{
    if (!AJpg || AJpg->Empty())
        throw EJOVDLImportError(QStringLiteral("Kein Bild geladen"));
    PreviewSize(AJpg->OriginalWidth(), AJpg->OriginalHeight(), APrevWidth, APrevHeight);
    AJpg->SetScale(jsFullSize);
    BuildPicturesFrom(AJpg->Bitmap(), APrevWidth, APrevHeight, AThumb, APreview, AWorkImage);
    // The full-size picture is not needed any more; its memory goes back at once.
    AJpg->SetScale(jsEighth);
}

void TJOVDLWorkerThreadDBHelper::BuildImageDataStreams(TZQJPEGImage *AJpg, QByteArray &AThumb,
                                                       QByteArray &APreview, TBitmap32 &AWorkImage,
                                                       QString &AFingerPrint, int &APrevWidth,
                                                       int &APrevHeight)
{
    if (!AJpg || AJpg->Empty())
        return;
    AFingerPrint = DecodeFingerPrint(AJpg);
    BuildPictures(AJpg, AThumb, APreview, AWorkImage, APrevWidth, APrevHeight);
}

void TJOVDLWorkerThreadDBHelper::CalcImageParameter(TJOVDLCalcData *AData,
                                                    const TBitmap32 &AWorkImage) const
{
    if (!AData || AWorkImage.Empty())
        return;
    TZQRastol rastol;
    // The lightness image is made in place on a copy.
    TBitmap32 lightness;
    TakePooled(lightness, AWorkImage.Width(), AWorkImage.Height());
    std::memcpy(lightness.Bits(), AWorkImage.Bits(),
                std::size_t(AWorkImage.Width()) * std::size_t(AWorkImage.Height()) * 4);
    if (rastol.ConvertToLightnessImage(&lightness))
        AData->SetAverageLightness(rastol.CalcAverageR(&lightness));
    TZQHistogramArray histogram{};
    if (!rastol.CalcHistogram(&AWorkImage, histogram))
        return;
    const double cutMin = FOptionen ? FOptionen->MetaHistogramCutMin() : 0.0;
    const double cutMax = FOptionen ? FOptionen->MetaHistogramCutMax() : 0.0;
    AData->SetTonalCoverage(rastol.CalcTonalCoverage(histogram, cutMin, cutMax));
    double black = -1.0;
    double white = -1.0;
    if (rastol.CalcExposureRating(&AWorkImage, histogram, black, white)) {
        AData->SetExposureRatingBlack(black);
        AData->SetExposureRatingWhite(white);
    }
}

void TJOVDLWorkerThreadDBHelper::MetaCollectParameter(TJOVDLMetaParameter *AData,
                                                      const QString &AFileName,
                                                      const TZQJPEGImage *AJPG,
                                                      const TJOVDLCalcData *ACalcData) const
{
    if (!AData)
        return;
    AData->SetFileName(QFileInfo(AFileName).completeBaseName());
    AData->SetOwner(FOptionen ? FOptionen->DBUser() : QString());
    const QDateTime date = ShootingDate(AJPG, AFileName);
    AData->SetShootingDate(date.isValid() ? QDateTimeToTDateTime(date) : 0.0);
    const TZQExif *exif = AJPG ? AJPG->Exif() : nullptr;
    if (exif && exif->HasExif()) {
        AData->SetManufakturer(exif->Manufacturer());
        AData->SetModel(exif->Modell());
        AData->SetAperture(exif->FNumber());
        AData->SetExposureTime(exif->ExposureTime());
        AData->SetISOSpeed(exif->IsoSpeed());
        AData->SetFocalLength(exif->FocalLength());
    } else {
        AData->SetManufakturer(QString());
        AData->SetModel(QString());
        AData->SetAperture(-1);
        AData->SetExposureTime(-1);
        AData->SetISOSpeed(-1);
        AData->SetFocalLength(-1);
    }
    if (ACalcData) {
        AData->SetLightness(ACalcData->AverageLightness());
        AData->SetExposureRatingBlack(ACalcData->ExposureRatingBlack());
        AData->SetExposureRatingWhite(ACalcData->ExposureRatingWhite());
        AData->SetTonalCoverage(ACalcData->TonalCoverage());
    }
}

QDateTime TJOVDLWorkerThreadDBHelper::ShootingDate(const TZQJPEGImage *AJPG,
                                                   const QString &AFileName)
{
    if (AJPG && AJPG->Exif()) {
        const QDateTime exif = AJPG->Exif()->ShootingDate();
        if (exif.isValid())
            return exif;
    }
    QDateTime age;
    if (GetFileAge(AFileName, age))
        return age;
    return QDateTime();
}

int TJOVDLWorkerThreadDBHelper::PackedFileDate(const QDateTime &ATime)
{
    if (!ATime.isValid())
        return 0;
    const QDate d = ATime.date();
    const QTime t = ATime.time();
    if (d.year() < 1980 || d.year() > 2107)
        return 0;
    const std::uint32_t packed = std::uint32_t(d.year() - 1980) << 25 |
                                 std::uint32_t(d.month()) << 21 | std::uint32_t(d.day()) << 16 |
                                 std::uint32_t(t.hour()) << 11 | std::uint32_t(t.minute()) << 5 |
                                 std::uint32_t(t.second() / 2);
    return int(packed);
}
