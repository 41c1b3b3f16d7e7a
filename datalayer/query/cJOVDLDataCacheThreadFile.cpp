#include "cJOVDLDataCacheThreadFile.h"

#include "claBitmap32.h"
#include "claJPEGImage.h"
#include "claTrace.h"
#include "claZQDataContainer.h"
#include "claZQExif.h"
#include "uFiles.h"
#include "uJPEGFile.h"
#include "uJPEGPixelPool.h"
#include "uZQCRC32.h"

#include <QBuffer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
const char *const kModul = "Varnok.bpl";

void TraceFailure(const QString &AFileName, const QString &AMessage)
{
    GlobalTrace()->DebugWriteMessage(QString::fromLatin1(kModul),
                                     QStringLiteral("TJOVDLDataCacheThreadFile.Execute"), AMessage,
                                     AFileName, QStringLiteral("-"));
}
} // namespace

TJOVDLDataCacheThreadFile::TJOVDLDataCacheThreadFile(bool CreateSuspended)
    : FCancel(std::make_shared<std::atomic<bool>>(false))
{
    if (!CreateSuspended)
        Start();
}

TJOVDLDataCacheThreadFile::~TJOVDLDataCacheThreadFile()
{
    CurrentCancel()->store(true); // running decodes stop soon
    Terminate();
    WaitFor();
    EndOwnWork(); // done already by a thread that ran
}

void TJOVDLDataCacheThreadFile::EndOwnWork()
{
    CurrentCancel()->store(true);
    // No helper writes into the container, but their jobs use this object until they end.
    FHelpers.Stop();
    std::lock_guard<std::mutex> lock(FContainerLock);
    if (FContainer) {
        FContainer->DeleteContainerFiles();
        FContainer.reset();
    }
}

void TJOVDLDataCacheThreadFile::ThumbnailLoad(const QString &AValue)
{
    FLoadList.Add(AValue);
    Wake();
}

QString TJOVDLDataCacheThreadFile::ContainerKey(const QString &AFileName)
{
    // The file system's own bytes of the name (a folder's that are not UTF-8 included): two
    // different names never share their bytes.
    return CRC32ToHex(CalcCRC32(FileNameBytes(AFileName)));
}

QString TJOVDLDataCacheThreadFile::ContainerFileName() const
{
    std::lock_guard<std::mutex> lock(FContainerLock);
    return FContainer ? FContainer->ContainerFileName(0) : QString();
}

int TJOVDLDataCacheThreadFile::ContainerItemCount() const
{
    std::lock_guard<std::mutex> lock(FContainerLock);
    return FContainer ? FContainer->ItemCount() : 0;
}

TZQDataContainer *TJOVDLDataCacheThreadFile::Container()
{
    if (!FContainer) {
        QDomElement root = FIndexDocument.createElement(QStringLiteral("DATA"));
        root.setAttribute(QStringLiteral("maxfilesize"), QString::number(cMaxFileSize));
        FIndexDocument.appendChild(root);
        // A bare name: the container makes a fresh private folder of its own for it.
        FContainer = std::make_unique<TZQDataContainer>(QStringLiteral("thumbnails.xml"), root);
    }
    return FContainer.get();
}

void TJOVDLDataCacheThreadFile::Execute()
{
    // While files or decodes are under way the cycles keep their pace; once a cycle found nothing,
    // the thread sleeps until a request or a finished decode wakes it.
    bool worked = true;
    while (!Terminated()) {
        WaitForWork(worked ? cPollMs : cUntilWoken);
        worked = !Terminated() && RunCycle();
    }
    // Here, not in the destructor: a thread left to the process never sees its destructor.
    EndOwnWork();
}

std::shared_ptr<std::atomic<bool>> TJOVDLDataCacheThreadFile::CurrentCancel() const
{
    std::lock_guard<std::mutex> lock(FCancelLock);
    return FCancel;
}

void TJOVDLDataCacheThreadFile::ThumbnailCancel()
{
    // Under the list's lock, so that every file taken off the list afterwards comes with the new
    // generation.
    TStringList *list = FLoadList.LockList();
    list->Clear();
    {
        std::lock_guard<std::mutex> lock(FCancelLock);
        FCancel->store(true);
        FCancel = std::make_shared<std::atomic<bool>>(false);
    }
    // Read by every hand-over on this (the main) thread: nothing of the old folder lands.
    FGeneration.fetch_add(1);
    FLoadList.UnlockList();
    Wake();
}

int TJOVDLDataCacheThreadFile::DecodeHelperCount()
{
    // The cores this process may run on (its affinity), not those of the machine.
    return std::clamp(QThread::idealThreadCount(), 2, 4);
}

bool TJOVDLDataCacheThreadFile::TakeRun(QStringList &AFiles, std::uint64_t &AGeneration,
                                        int ARunSize)
{
    AFiles.clear();
    TStringList *list = FLoadList.LockList();
    AGeneration = FGeneration.load();
    if (AGeneration != FSeenGeneration) {
        // Another folder: the queued decodes are of no use, those in flight are forgotten.
        FSeenGeneration = AGeneration;
        FHelpers.DropQueued();
        FInFlight.clear();
        FFinalSizes.clear();
    }
    // A file whose decode is under way gets its picture from it; it is not taken twice.
    while (list->Count() > 0 && AFiles.size() < ARunSize) {
        const QString file = list->Strings(0);
        list->Delete(0);
        if (!FInFlight.contains(file))
            AFiles << file;
    }
    FLoadList.UnlockList();
    return !AFiles.isEmpty();
}

bool TJOVDLDataCacheThreadFile::RunCycle()
{
    bool worked = false;
    QStringList files;
    std::uint64_t generation = 0;
    int runSize = cFirstRun;
    while (!Terminated()) {
        HandOverFinished();
        // Enough decodes waiting: the thread hands over what they finish before it takes more.
        while (FHelpers.Outstanding() >= cDecodesPerHelper * FHelpers.Helpers() && !Terminated()) {
            FHelpers.WaitForOne(cPollMs);
            HandOverFinished();
        }
        if (!TakeRun(files, generation, runSize))
            break;
        worked = true;
        MakeThumbnails(files, generation);
        runSize = std::min(cRunSize, 2 * runSize);
    }
    // Nothing left to take: a short wait for the helpers, so that their pictures are handed over
    // soon while new requests are still seen.
    const bool busy = FHelpers.Outstanding() > 0;
    if (busy && !Terminated())
        FHelpers.WaitForOne(cPollMs);
    // Checked after the count above: a decode that ended before it is handed over here.
    if (HandOverFinished())
        worked = true;
    return worked || busy;
}

TBitmap32 *TJOVDLDataCacheThreadFile::AskBitmap(const QString &AFileName, QString &AIdentifier)
{
    TBitmap32 *bitmap = nullptr;
    if (OnThumbnailGet)
        OnThumbnailGet(this, AFileName, AIdentifier, bitmap);
    return bitmap;
}

void TJOVDLDataCacheThreadFile::MakeThumbnails(const QStringList &AFiles, std::uint64_t AGeneration)
{
    const int n = int(AFiles.size());
    std::vector<QSize> shown(static_cast<std::size_t>(n));
    std::vector<bool> hasCell(static_cast<std::size_t>(n), false);
    bool stale = false;
    Synchronize([&] {
        // Files of a folder left meanwhile are not asked about.
        stale = FGeneration.load() != AGeneration;
        for (int i = 0; i < n && !stale; ++i) {
            QString identifier;
            if (TBitmap32 *bitmap = AskBitmap(AFiles[i], identifier)) {
                hasCell[std::size_t(i)] = true;
                shown[std::size_t(i)] = QSize(bitmap->Width(), bitmap->Height());
            }
        }
    });
    if (stale || Terminated())
        return;
    std::vector<TQuick> quick;
    for (int i = 0; i < n; ++i) {
        // The file left the cache's range after it was asked for (a file whose embedded picture
        // was shown comes back to the list by itself, also after the query emptied the list):
        // nothing is read or made for it, and it is not queued again. The query asks for it anew
        // when it comes back into the range. Taken for a cell that shows nothing, it would have
        // its embedded picture read and queued again turn after turn, with no cell to draw into.
        if (!hasCell[std::size_t(i)])
            continue;
        const QSize &cell = shown[std::size_t(i)];
        // The cell shows the final picture handed over before: nothing to read or make.
        if (!cell.isEmpty() && FFinalSizes.value(AFiles[i]) == cell)
            continue;
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        bool stored = false;
        {
            std::lock_guard<std::mutex> lock(FContainerLock);
            stored = Container()->GetStream(ContainerKey(AFiles[i]), &stream) == dcrOk;
        }
        MakeThumbnail(AFiles[i], stored, stream, cell, AGeneration, quick);
    }
    HandOver(std::move(quick), AGeneration);
}

void TJOVDLDataCacheThreadFile::HandOver(std::vector<TQuick> APictures, std::uint64_t AGeneration)
{
    if (APictures.empty() || Terminated())
        return;
    // Queued, not waited for: the thread goes on with the next files while the main thread draws.
    // A later synchronised call (the next run's question) runs after it.
    Queue(
        [this, pictures = std::move(APictures), AGeneration] {
            if (FGeneration.load() != AGeneration)
                return;
            for (const TQuick &q : pictures)
                DrawInto(q.FileName, q.Thumb);
        },
        cMaxQueued);
}

void TJOVDLDataCacheThreadFile::MakeThumbnail(const QString &AFileName, bool AStored,
                                              QBuffer &AStream, QSize AShown,
                                              std::uint64_t AGeneration,
                                              std::vector<TQuick> &AQuick)
{
    TBitmap32 thumb;
    try {
        if (AStored) {
            DecodeJPEG(AStream.data(), jsFullSize, thumb);
            if (!thumb.Empty())
                FFinalSizes.insert(AFileName, QSize(thumb.Width(), thumb.Height()));
        } else if (!AShown.isEmpty()) {
            PostFull(AFileName, ContainerKey(AFileName), AGeneration, true);
            return;
        } else {
            ++FReadsBegun;
            QByteArray embedded;
            if (!ReadEmbedded(AFileName, AGeneration, embedded))
                return;
            bool shown = false;
            if (!embedded.isEmpty()) {
                try {
                    DecodeJPEG(embedded, jsFullSize, thumb, kJPEGEmbeddedMaxPixels);
                    shown = !thumb.Empty();
                } catch (const std::exception &) {
                    // a broken embedded thumbnail: the real one is made straight away
                }
            }
            if (!shown) {
                PostFull(AFileName, ContainerKey(AFileName), AGeneration, false);
                return;
            }
            // The real thumbnail follows in a later turn.
            FLoadList.Add(AFileName);
        }
    } catch (const std::exception &e) {
        TraceFailure(AFileName, QString::fromUtf8(e.what()));
        return;
    }
    if (!thumb.Empty())
        AQuick.push_back(TQuick{AFileName, thumb}); // shares the pixels
}

bool TJOVDLDataCacheThreadFile::ReadEmbedded(const QString &AFileName, std::uint64_t AGeneration,
                                             QByteArray &AEmbedded)
{
    struct TEmbedded
    {
        QByteArray Bytes;
        QString Error;
        bool Refused = false;
    };
    TEmbedded read;
    const TCallEnd end = CallWatched<TEmbedded>(
        ExtractFilePath(AFileName),
        [file = OwnCopy(AFileName)](TLookAt &) {
            TEmbedded result;
            int err = 0;
            QString why;
            if (JPEGFileRefused(file, err, why)) {
                result.Refused = true;
                return result;
            }
            try {
                TZQExif exif;
                exif.LoadExifData(file);
                result.Bytes = exif.ThumbnailData();
            } catch (const std::exception &e) {
                result.Error = QString::fromUtf8(e.what());
            }
            return result;
        },
        read, [this, AGeneration] { return Terminated() || FGeneration.load() != AGeneration; },
        FCallBoundMs.load());
    QString failure = read.Error;
    if (end == TCallEnd::NotAnswering)
        failure = QStringLiteral("antwortet nicht");
    else if (end == TCallEnd::NoThread)
        failure = TLookFailure::NoThreadText();
    if (!failure.isEmpty())
        TraceFailure(AFileName, failure);
    AEmbedded = std::move(read.Bytes);
    return end == TCallEnd::Answered && read.Error.isEmpty() && !read.Refused;
}

void TJOVDLDataCacheThreadFile::MakeFullThumbnail(const QByteArray &AFile, int AHeight,
                                                  TBitmap32 &AThumb,
                                                  const std::atomic<bool> *ACancel)
{
    const auto *data = reinterpret_cast<const std::uint8_t *>(AFile.constData());
    const std::size_t size = std::size_t(AFile.size());
    const TJPEGInfo head = ReadJPEGHeader(data, size);
    const TJPEGScale scale = JOVDLChooseScale(head.Height, AHeight);
    const int denominator = JPEGScaleDenominator(scale);
    // The decoded picture lives only until it is scaled: its memory comes from the pixel pool,
    // which the next file's decode takes again, instead of fresh pages per file.
    TBitmap32 decoded;
    if (std::int64_t(head.Width) * head.Height <= kJPEGDefaultMaxPixels)
        decoded.Assign(
            TJPEGPixelPool::Global().Take((head.Width + denominator - 1) / denominator,
                                          (head.Height + denominator - 1) / denominator));
    const TJPEGRowSink none = [](int, int, const TColor32 *const *) { return true; };
    DecodeJPEGInto(data, size, scale, decoded, none, kJPEGDefaultMaxPixels, ACancel);
    if (decoded.Height() <= AHeight && decoded.Width() <= JOVDLMaxScaledWidth(AHeight))
        AThumb = decoded;
    else
        JOVDLScaleToHeight(decoded, AThumb, AHeight);
}

void TJOVDLDataCacheThreadFile::PostFull(const QString &AFileName, const QString &AKey,
                                         std::uint64_t AGeneration, bool ALater)
{
    auto full = std::make_shared<TFull>();
    full->FileName = AFileName;
    full->Key = AKey;
    full->Generation = AGeneration;
    FInFlight.insert(AFileName);
    // Each job decodes, scales and compresses with its own objects; it shares nothing but the
    // list of finished ones.
    FHelpers.Post(
        [this, full, height = FThumbnailHeight, cancel = CurrentCancel(),
         bound = FCallBoundMs.load()] {
            TJPEGFileStamp stamp;
            try {
                QByteArray bytes;
                ++FReadsBegun;
                ReadWatched(full->FileName, bytes, *cancel, bound, stamp);
                try {
                    MakeFullThumbnail(bytes, height, full->Thumb, cancel.get());
                } catch (const EJPEG &e) {
                    // The picture cannot be decoded: the file is not read again for it while it
                    // stays as it is. A decode stopped for another folder says nothing of it.
                    if (!cancel->load())
                        RememberUndecodable(stamp, QString::fromUtf8(e.what()));
                    throw;
                }
                full->Bytes = EncodeJPEG(full->Thumb, cJPEGQuality);
            } catch (const std::exception &e) {
                full->Thumb.Delete();
                full->Error = QString::fromUtf8(e.what());
            }
            {
                std::lock_guard<std::mutex> lock(FFinishedLock);
                FFinished.push_back(full);
            }
            Wake();
        },
        ALater);
}

void TJOVDLDataCacheThreadFile::ReadWatched(const QString &AFileName, QByteArray &ABytes,
                                            const std::atomic<bool> &ACancel, int ABoundMs,
                                            TJPEGFileStamp &AStamp)
{
    int err = 0;
    QString why;
    switch (JOVDLReadPhotoWatched(
        AFileName, [&ACancel] { return ACancel.load(); }, ABoundMs, ABytes, err, why, &AStamp)) {
    case TCallEnd::Answered:
        if (err != 0)
            throw EFileReadError(AFileName, err, why);
        return;
    case TCallEnd::NotAnswering:
        throw EInOutError(QStringLiteral("antwortet nicht: ") + AFileName);
    case TCallEnd::NoThread:
        throw EInOutError(TLookFailure::NoThreadText());
    case TCallEnd::GivenUp:
        break;
    }
    throw EInOutError(QStringLiteral("abgebrochen: ") + AFileName);
}

bool TJOVDLDataCacheThreadFile::HandOverFinished()
{
    std::vector<TFullPtr> done;
    {
        std::lock_guard<std::mutex> lock(FFinishedLock);
        done.swap(FFinished);
    }
    if (done.empty())
        return false;
    // Decodes of an earlier folder are dropped (a cancelled one is no failure); the rest is
    // handed over in one call.
    const std::uint64_t current = FGeneration.load();
    for (const TFullPtr &f : done) {
        if (f->Generation == FSeenGeneration)
            FInFlight.remove(f->FileName);
        if (f->Generation == current && !f->Error.isEmpty())
            TraceFailure(f->FileName, f->Error);
    }
    std::erase_if(done, [current](const TFullPtr &f) {
        return f->Generation != current || f->Thumb.Empty();
    });
    std::vector<TQuick> pictures;
    pictures.reserve(done.size());
    for (const TFullPtr &f : done) {
        pictures.push_back(TQuick{f->FileName, f->Thumb}); // shares the pixels
        FFinalSizes.insert(f->FileName, QSize(f->Thumb.Width(), f->Thumb.Height()));
    }
    HandOver(std::move(pictures), current);
    if (Terminated())
        return true;
    for (const TFullPtr &f : done) {
        QBuffer buffer(&f->Bytes);
        buffer.open(QIODevice::ReadOnly);
        std::lock_guard<std::mutex> lock(FContainerLock);
        Container()->AddStream(f->Key, &buffer);
    }
    return true;
}

void TJOVDLDataCacheThreadFile::DrawInto(const QString &AFileName, const TBitmap32 &AThumb)
{
    QString identifier;
    TBitmap32 *bitmap = AskBitmap(AFileName, identifier);
    if (!bitmap)
        return;
    // The very pixels the cache holds already change nothing: a photo smaller than a thumbnail
    // keeps its own size, stays provisional by its height and is asked for at every range update,
    // and its stored picture comes back unchanged each time; no cell is painted anew for it.
    const TBitmap32 &held = *bitmap;
    if (!held.Empty() && held.Width() == AThumb.Width() && held.Height() == AThumb.Height() &&
        std::memcmp(held.Bits(), AThumb.Bits(),
                    std::size_t(held.Width()) * std::size_t(held.Height()) * sizeof(TColor32)) == 0)
        return;
    bitmap->Assign(AThumb);
    if (OnThumbnailUpdate)
        OnThumbnailUpdate(this, identifier, bitmap);
}
