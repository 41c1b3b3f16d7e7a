#pragma once

// What the folder query's loader threads share: the request slot that keeps only the latest
// request, the decoding scale for a wanted height, the EXIF copy into the data layer's record, the
// thread's own (idle) SQLite connection and the turning and scaling of pictures.
//
// Thread contract: the free functions keep no state (any thread). A request slot is written by the
// main thread and taken by its loader thread; its generation may be read anywhere. A connection
// holder is connected and disconnected by the main thread.

#include "claFileLook.h"
#include "claZQGeneralDB.h"
#include "uJOVDLTypes.h"
#include "uJPEGCodec.h"
#include "uJPEGFile.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TBitmap32;
class TJOVDLExifData;
class TZQExif;

// The latest request of a loader thread. Put overwrites a request not yet taken and starts a new
// generation; Supersede starts one without a request (the abort of an image still being loaded).
// A result is handed over only while the generation it was made for is still the current one.
template <typename T> class TJOVDLRequestSlot
{
public:
    std::uint64_t Put(const T &AValue)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FValue = AValue;
        FFresh = true;
        FValueGeneration = FGeneration.fetch_add(1, std::memory_order_acq_rel) + 1;
        return FValueGeneration;
    }
    // Drops a request not yet taken and outdates the one being worked on.
    void Supersede()
    {
        std::lock_guard<std::mutex> lock(FLock);
        FFresh = false;
        FGeneration.fetch_add(1, std::memory_order_acq_rel);
    }
    // The waiting request with the generation it was made in; false when none waits.
    bool Take(T &AValue, std::uint64_t &AGeneration)
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (!FFresh)
            return false;
        FFresh = false;
        AValue = FValue;
        AGeneration = FValueGeneration;
        return true;
    }
    bool Waiting() const
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FFresh;
    }
    bool IsCurrent(std::uint64_t AGeneration) const
    {
        return FGeneration.load(std::memory_order_acquire) == AGeneration;
    }
    std::uint64_t Generation() const { return FGeneration.load(std::memory_order_acquire); }

private:
    mutable std::mutex FLock;
    T FValue{};
    bool FFresh = false;
    std::uint64_t FValueGeneration = 0;
    std::atomic<std::uint64_t> FGeneration{0};
};

// Full size, then 1/2, 1/4, 1/8 while the wanted height stays below half the current height (at
// most three steps). Full size for a wanted height of 0 or less.
TJPEGScale JOVDLChooseScale(int AFullHeight, int AWantedHeight);

// Exposure program and time, focal length, ISO speed, f-number, maker, model, shooting date and
// subject distance; with AWithGPS also every GPS value. The record is cleared first.
void JOVDLCopyExifValues(const TZQExif &AExif, TJOVDLExifData &ARecord, bool AWithGPS);
// Every value of ASource (filled by JOVDLCopyExifValues on another thread) into ARecord, the
// shooting date last and through its event, as JOVDLCopyExifValues writes it.
void JOVDLTakeExifValues(const TJOVDLExifData &ASource, TJOVDLExifData &ARecord);

// A made picture (thumbnail, preview, lightness copy) is at most this many times as wide as the
// height it is made for, and no side of it is longer than kJOVDLMaxSide: whatever the source's
// aspect ratio, the picture fits the box it is made for.
constexpr int kJOVDLMaxAspect = 8;
constexpr int kJOVDLMaxSide = 16384;
// The widest picture made AHeight high.
int JOVDLMaxScaledWidth(int AHeight);

// ADest becomes ASource drawn AHeight high and Trunc(width / (height / AHeight)) wide with the
// source's resampler (nearest neighbour unless set otherwise); a source wider than that box
// (JOVDLMaxScaledWidth) is fitted into it instead, lower than AHeight.
void JOVDLScaleToHeight(const TBitmap32 &ASource, TBitmap32 &ADest, int AHeight);

// The SQLite connection that each folder loader owns. Nothing ever runs on it; it is opened and
// closed with the query's ConnectDB and DisConnectDB.
class TJOVDLFileLoaderConnection
{
public:
    TJOVDLFileLoaderConnection();
    ~TJOVDLFileLoaderConnection();
    // Connects to the file; whether it is connected (an exception passes to the caller).
    bool ConnectDB(const QString &AConnectionString);
    void DisConnectDB();
    bool Connected() const;

private:
    mutable std::mutex FLock;
    std::unique_ptr<TZQGeneralDB> FDB;
};

// A photo's file read as far as its picture goes (ReadJPEGFile: never beyond its bound, whatever
// size the file claims, a refusal kept until the file changes) in a watched call at its folder
// (claFileLook.h), given up when AGiveUp says so; on a loader thread. Answered: AErr is 0 with the
// bytes in ABytes, or the read's errno with its reason in AWhy; AStamp, when given, receives what
// the read saw of the file (for RememberUndecodable, uJPEGFile.h).
TCallEnd JOVDLReadPhotoWatched(const QString &AFileName, const std::function<bool()> &AGiveUp,
                               int ABoundMs, QByteArray &ABytes, int &AErr, QString &AWhy,
                               TJPEGFileStamp *AStamp = nullptr);
