#pragma once

// The folder query's thumbnail thread: makes the 200-pixel thumbnails of the files the query asks
// for. A file's embedded EXIF thumbnail is shown first (and the file queued again); the real
// thumbnail comes from a decode at the smallest sufficient scale (a few files side by side, the
// thread and up to two short-lived helpers), and is kept as a JPEG of quality 80 in a blob
// container, so that a second visit during the program run decodes no image file.
//
// The container lies in a fresh folder inside the user's private temporary folder (never a fixed
// name in a shared folder); every file of it is deleted when the thread object goes.
//
// Thread contract:
// - ThumbnailClear, ThumbnailLoad, ConnectDB, DisConnectDB and the destructor belong to the main
//   thread (ThumbnailClear and ThumbnailLoad may be called from any thread: the list is locked).
// - RunCycle runs on the thread (Execute); tests call it on the main thread, where the hand-overs
//   run inline. The container belongs to whichever of the two runs the cycles.
// - OnThumbnailGet and OnThumbnailUpdate fire on the main thread; the picture is drawn into the
//   cache's bitmap only there.

#include "cJOVDLFileLoadHelpers.h"
#include "claObject.h"
#include "claThread.h"
#include "claZQThreadStringList.h"

#include "claBitmap32.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QBuffer;
class TBitmap32;
class TZQDataContainer;
class TZQExif;

using TThumbnailGetEvent = std::function<void(TObject *Sender, const QString &AFileName,
                                              QString &AIdentifier, TBitmap32 *&ABitmap)>;
using TThumbnailUpdateEvent =
    std::function<void(TObject *Sender, const QString &AIdentifier, TBitmap32 *ABitmap)>;

class TJOVDLDataCacheThreadFile : public TThread, public TObject
{
public:
    static constexpr int cMaxFileSize = 50000000;
    static constexpr int cJPEGQuality = 80;

    explicit TJOVDLDataCacheThreadFile(bool CreateSuspended = false);
    // Stops the thread, then deletes every file of the container.
    ~TJOVDLDataCacheThreadFile() override;

    int ThumbnailHeight() const { return FThumbnailHeight; }
    void SetThumbnailHeight(int v) { FThumbnailHeight = v; }

    void ThumbnailClear() { FLoadList.Clear(); }
    void ThumbnailLoad(const QString &AValue);
    int ThumbnailPending() { return FLoadList.Count(); }

    bool ConnectDB(const QString &AConnectionString)
    {
        return FConnection.ConnectDB(AConnectionString);
    }
    void DisConnectDB() { FConnection.DisConnectDB(); }

    // The container key of a file: the system's CRC-32 over the file name's bytes, 8 hex digits.
    static QString ContainerKey(const QString &AFileName);
    // The container's base file name; empty until the first thumbnail was stored.
    QString ContainerFileName() const;
    // Thumbnails stored so far.
    int ContainerItemCount() const;

    // One cycle: works through the files waiting (as long as there are any). Whether one was taken.
    bool RunCycle();

    TThumbnailGetEvent OnThumbnailGet;
    TThumbnailUpdateEvent OnThumbnailUpdate;

protected:
    void Execute() override;

private:
    static constexpr int cPollMs = 10;

    // Decode helpers beside the thread itself for the files whose thumbnail needs the whole
    // file decoded (no stored one, no embedded one, or the provisional one shown already).
    static constexpr int cDecodeHelpers = 2;

    // A file whose thumbnail is made from the file itself: the picture, its compressed bytes
    // for the container, or what failed.
    struct TFull
    {
        QString FileName;
        QString Key;
        TBitmap32 Thumb;
        QByteArray Bytes;
        QString Error;
    };

    bool TakeFirst(QString &AFileName);
    // The stored, embedded or provisional picture is handed over at once; a file that needs a
    // full decode is added to AFull instead.
    void MakeThumbnail(const QString &AFileName, std::vector<TFull> &AFull);
    // Decodes the files at the scale for the thumbnail height and scales them down, side by side;
    // then hands each over and stores it, in order. AFull is empty afterwards.
    void MakeFullThumbnails(std::vector<TFull> &AFull);
    // Main thread: the cache bitmap of the file; none when the file has no cache entry.
    TBitmap32 *AskBitmap(const QString &AFileName, QString &AIdentifier);
    void HandOver(const QString &AFileName, const TBitmap32 &AThumb);
    // Made on first use; the caller holds FContainerLock.
    TZQDataContainer *Container();

    int FThumbnailHeight = 200;
    TZQThreadStringList FLoadList;
    TJOVDLFileLoaderConnection FConnection;
    std::unique_ptr<TZQExif> FExif;
    QDomDocument FIndexDocument;
    std::unique_ptr<TZQDataContainer> FContainer;
    // Guards the container between the thread and the inspectors (ContainerFileName,
    // ContainerItemCount) that other threads may call.
    mutable std::mutex FContainerLock;
};
