#include "cJOVDLDataCacheThreadFile.h"

#include "claBitmap32.h"
#include "claJPEGImage.h"
#include "claTrace.h"
#include "claZQDataContainer.h"
#include "claZQExif.h"
#include "uZQCRC32.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <future>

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
    : FExif(std::make_unique<TZQExif>())
{
    if (!CreateSuspended)
        Start();
}

TJOVDLDataCacheThreadFile::~TJOVDLDataCacheThreadFile()
{
    Terminate();
    WaitFor();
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
    // The file system's own bytes of the name: two different names never share their bytes.
    return CRC32ToHex(CalcCRC32(QFile::encodeName(AFileName)));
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
    while (!Terminated()) {
        WaitForWork(cPollMs);
        if (!Terminated())
            RunCycle();
    }
}

bool TJOVDLDataCacheThreadFile::TakeFirst(QString &AFileName)
{
    TStringList *list = FLoadList.LockList();
    const bool any = list->Count() > 0;
    if (any) {
        AFileName = list->Strings(0);
        list->Delete(0);
    }
    FLoadList.UnlockList();
    return any;
}

bool TJOVDLDataCacheThreadFile::RunCycle()
{
    bool took = false;
    QString file;
    std::vector<TFull> full;
    while (!Terminated() && TakeFirst(file)) {
        took = true;
        MakeThumbnail(file, full);
        // Full decodes wait until there is one for the thread and each helper, or nothing else
        // to do: meanwhile the files with a quicker picture get theirs.
        if (int(full.size()) > cDecodeHelpers || (!full.empty() && ThumbnailPending() == 0))
            MakeFullThumbnails(full);
    }
    if (!full.empty() && !Terminated())
        MakeFullThumbnails(full);
    return took;
}

TBitmap32 *TJOVDLDataCacheThreadFile::AskBitmap(const QString &AFileName, QString &AIdentifier)
{
    TBitmap32 *bitmap = nullptr;
    if (OnThumbnailGet)
        OnThumbnailGet(this, AFileName, AIdentifier, bitmap);
    return bitmap;
}

void TJOVDLDataCacheThreadFile::MakeThumbnail(const QString &AFileName, std::vector<TFull> &AFull)
{
    const QString key = ContainerKey(AFileName);
    QBuffer stored;
    stored.open(QIODevice::ReadWrite);
    bool inContainer = false;
    {
        std::lock_guard<std::mutex> lock(FContainerLock);
        inContainer = Container()->GetStream(key, &stored) == dcrOk;
    }

    int shownHeight = 0;
    Synchronize([&] {
        QString identifier;
        if (TBitmap32 *bitmap = AskBitmap(AFileName, identifier))
            shownHeight = bitmap->Height();
    });
    if (Terminated())
        return;

    TBitmap32 thumb;
    try {
        if (inContainer) {
            DecodeJPEG(stored.data(), jsFullSize, thumb);
        } else if (shownHeight != 0) {
            AFull.push_back(TFull{AFileName, key, {}, {}, {}});
            return;
        } else {
            FExif->LoadExifData(AFileName);
            const QByteArray embedded = FExif->ThumbnailData();
            bool shown = false;
            if (!embedded.isEmpty()) {
                try {
                    DecodeJPEG(embedded, jsFullSize, thumb);
                    shown = !thumb.Empty();
                } catch (const std::exception &) {
                    // a broken embedded thumbnail: the real one is made straight away
                }
            }
            if (!shown) {
                AFull.push_back(TFull{AFileName, key, {}, {}, {}});
                return;
            }
            // The real thumbnail follows in a later turn.
            FLoadList.Add(AFileName);
        }
    } catch (const std::exception &e) {
        TraceFailure(AFileName, QString::fromUtf8(e.what()));
        return;
    }
    HandOver(AFileName, thumb);
}

void TJOVDLDataCacheThreadFile::MakeFullThumbnails(std::vector<TFull> &AFull)
{
    // Each file is decoded, scaled and compressed by the thread or one of the helpers, each with
    // its own objects; nothing else is shared. The pictures are handed over and stored in the
    // order the files were taken.
    const int height = FThumbnailHeight;
    std::atomic<int> next{0};
    auto work = [&AFull, &next, height, this] {
        for (int i = next++; i < int(AFull.size()) && !Terminated(); i = next++) {
            TFull &f = AFull[std::size_t(i)];
            try {
                TJPEGImage jpeg;
                jpeg.LoadFromFile(f.FileName);
                jpeg.SetScale(JOVDLChooseScale(jpeg.OriginalHeight(), height));
                TBitmap32 decoded;
                jpeg.AssignTo(decoded);
                if (decoded.Height() <= height)
                    f.Thumb = decoded;
                else
                    JOVDLScaleToHeight(decoded, f.Thumb, height);
                f.Bytes = EncodeJPEG(f.Thumb, cJPEGQuality);
            } catch (const std::exception &e) {
                f.Thumb.Delete();
                f.Error = QString::fromUtf8(e.what());
            }
        }
    };
    const int helpers = std::min(cDecodeHelpers, int(AFull.size()) - 1);
    std::vector<std::future<void>> running;
    for (int i = 0; i < helpers; ++i)
        running.push_back(std::async(std::launch::async, work));
    work();
    for (std::future<void> &f : running)
        f.get();
    for (TFull &f : AFull) {
        if (!f.Error.isEmpty()) {
            TraceFailure(f.FileName, f.Error);
            continue;
        }
        if (f.Thumb.Empty())
            continue;
        HandOver(f.FileName, f.Thumb);
        QBuffer buffer(&f.Bytes);
        buffer.open(QIODevice::ReadOnly);
        std::lock_guard<std::mutex> lock(FContainerLock);
        Container()->AddStream(f.Key, &buffer);
    }
    AFull.clear();
}

void TJOVDLDataCacheThreadFile::HandOver(const QString &AFileName, const TBitmap32 &AThumb)
{
    if (Terminated() || AThumb.Empty())
        return;
    Synchronize([&] {
        QString identifier;
        TBitmap32 *bitmap = AskBitmap(AFileName, identifier);
        if (!bitmap)
            return;
        bitmap->Assign(AThumb);
        if (OnThumbnailUpdate)
            OnThumbnailUpdate(this, identifier, bitmap);
    });
}
