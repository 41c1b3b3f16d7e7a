#include "cJOVDLDataCacheThreadFile.h"

#include "claBitmap32.h"
#include "claJPEGImage.h"
#include "claTrace.h"
#include "claZQDataContainer.h"
#include "claZQExif.h"
#include "uZQCRC32.h"

#include <QBuffer>
#include <QFile>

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
    while (!Terminated() && TakeFirst(file)) {
        took = true;
        MakeThumbnail(file);
    }
    return took;
}

TBitmap32 *TJOVDLDataCacheThreadFile::AskBitmap(const QString &AFileName, QString &AIdentifier)
{
    TBitmap32 *bitmap = nullptr;
    if (OnThumbnailGet)
        OnThumbnailGet(this, AFileName, AIdentifier, bitmap);
    return bitmap;
}

void TJOVDLDataCacheThreadFile::MakeThumbnail(const QString &AFileName)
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
            MakeFullThumbnail(AFileName, key, thumb);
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
                MakeFullThumbnail(AFileName, key, thumb);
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

void TJOVDLDataCacheThreadFile::MakeFullThumbnail(const QString &AFileName, const QString &AKey,
                                                  TBitmap32 &AThumb)
{
    try {
        TJPEGImage jpeg;
        jpeg.LoadFromFile(AFileName);
        jpeg.SetScale(JOVDLChooseScale(jpeg.OriginalHeight(), FThumbnailHeight));
        TBitmap32 decoded;
        jpeg.AssignTo(decoded);
        if (decoded.Height() <= FThumbnailHeight)
            AThumb = decoded;
        else
            JOVDLScaleToHeight(decoded, AThumb, FThumbnailHeight);
        HandOver(AFileName, AThumb);
        QByteArray bytes = EncodeJPEG(AThumb, cJPEGQuality);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        std::lock_guard<std::mutex> lock(FContainerLock);
        Container()->AddStream(AKey, &buffer);
    } catch (const std::exception &e) {
        TraceFailure(AFileName, QString::fromUtf8(e.what()));
    }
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
