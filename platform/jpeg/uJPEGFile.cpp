#include "uJPEGFile.h"

#include "uFilePath.h"
#include "uFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>

#include <sys/stat.h>
#include <time.h>

namespace {

// A file refused for what it holds, as it was when it was read.
struct TRefused
{
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = 0;
    struct timespec MTime
    {
    };
    struct timespec CTime
    {
    };
    int Errno = 0;
    QString Why;
};

// The files refused last; the oldest goes first. Each entry is small, and a folder's broken
// photos fit.
constexpr std::size_t kRemembered = 1024;

std::mutex gRefusedLock;
std::deque<TRefused> gRefused;

bool SameTime(const struct timespec &A, const struct timespec &B)
{
    return A.tv_sec == B.tv_sec && A.tv_nsec == B.tv_nsec;
}

bool Before(const struct timespec &A, const struct timespec &B)
{
    return A.tv_sec < B.tv_sec || (A.tv_sec == B.tv_sec && A.tv_nsec < B.tv_nsec);
}

// The refusal remembered for the file under AFileName, when it is still the same file as it was
// then; false otherwise (a refusal of a file that changed since is forgotten).
bool RememberedRefusal(const QString &AFileName, int &AErrno, QString &AWhy)
{
    struct stat st
    {
    };
    if (::stat(Native(AFileName).constData(), &st) != 0)
        return false;
    const std::lock_guard<std::mutex> lock(gRefusedLock);
    const auto it = std::find_if(gRefused.begin(), gRefused.end(), [&](const TRefused &r) {
        return r.Dev == st.st_dev && r.Ino == st.st_ino;
    });
    if (it == gRefused.end())
        return false;
    if (it->Size != st.st_size || !SameTime(it->MTime, st.st_mtim) ||
        !SameTime(it->CTime, st.st_ctim)) {
        gRefused.erase(it);
        return false;
    }
    AErrno = it->Errno;
    AWhy = it->Why;
    return true;
}

void RememberRefusal(const struct stat &AOpened, int AErrno, const QString &AWhy)
{
    const std::lock_guard<std::mutex> lock(gRefusedLock);
    std::erase_if(gRefused, [&](const TRefused &r) {
        return r.Dev == AOpened.st_dev && r.Ino == AOpened.st_ino;
    });
    if (gRefused.size() >= kRemembered)
        gRefused.pop_front();
    gRefused.push_back(TRefused{AOpened.st_dev, AOpened.st_ino, AOpened.st_size, AOpened.st_mtim,
                                AOpened.st_ctim, AErrno, AWhy});
}

bool StartsAsJPEG(const QByteArray &AData)
{
    return AData.size() >= 2 && uchar(AData[0]) == 0xFF && uchar(AData[1]) == 0xD8;
}

} // namespace

qint64 JPEGDataEnd(const QByteArray &AHead)
{
    if (!StartsAsJPEG(AHead))
        return std::min<qint64>(AHead.size(), 2);
    const auto *d = reinterpret_cast<const uchar *>(AHead.constData());
    const qint64 n = AHead.size();
    qint64 pos = 2;
    for (;;) {
        // The next marker: bytes between segments are skipped as the decoder skips them, and so
        // is a scan's coded data, where a 0xFF is a marker only when neither 0x00 (a 0xFF of the
        // data) nor a restart marker follows.
        const void *ff = pos < n ? std::memchr(d + pos, 0xFF, std::size_t(n - pos)) : nullptr;
        if (!ff)
            return -1;
        pos = static_cast<const uchar *>(ff) - d;
        while (pos + 1 < n && d[pos + 1] == 0xFF) // fill bytes before the marker's code
            ++pos;
        if (pos + 1 >= n)
            return -1;
        const uchar code = d[pos + 1];
        if (code == 0xD9) // end of image
            return pos + 2;
        // Markers without a segment: start of image, restart markers, TEM; and 0x00.
        if (code == 0x00 || code == 0x01 || code == 0xD8 || (code >= 0xD0 && code <= 0xD7)) {
            pos += 2;
            continue;
        }
        // A segment: its length counts its own two bytes; one below that skips nothing.
        if (pos + 4 > n)
            return -1;
        const qint64 length = (qint64(d[pos + 2]) << 8) | qint64(d[pos + 3]);
        pos += 2 + std::max<qint64>(length, 2);
    }
}

int ReadJPEGFile(const QString &AFileName, QByteArray &AData, QString *AWhyNot,
                 TJPEGFileStamp *AStamp)
{
    AData.clear();
    int err = 0;
    QString why;
    if (RememberedRefusal(AFileName, err, why)) {
        if (AWhyNot)
            *AWhyNot = why;
        return err;
    }
    // The file's times come from the clock's coarse ticks: a file changed in the very tick in
    // which it is read could change again in that tick unseen. Such a file is not remembered.
    struct timespec started
    {
    };
    ::clock_gettime(CLOCK_REALTIME_COARSE, &started);
    struct stat opened
    {
    };
    const auto content = [](const QByteArray &AHead) -> qint64 {
        const qint64 end = JPEGDataEnd(AHead);
        return end < 0 || end + kJPEGBytesBehindEnd > AHead.size() ? -1 : end + kJPEGBytesBehindEnd;
    };
    err = ReadFileContent(AFileName, AData, kJPEGMaxFileBytes, content, &why, &opened);
    // A picture that goes on behind the bound, read up to it, is one the file holds; one that grew
    // while read is not (the file changes, and is read anew).
    bool remember = err == EFBIG && opened.st_size > kJPEGMaxFileBytes;
    if (err == 0 && !AData.isEmpty() && !StartsAsJPEG(AData)) {
        AData.clear();
        err = EINVAL;
        why = QStringLiteral("Die Datei ist kein JPEG-Bild");
        remember = true;
    }
    const bool steady = Before(opened.st_ctim, started);
    if (remember && steady)
        RememberRefusal(opened, err, why);
    if (AStamp) {
        AStamp->Read = opened;
        AStamp->Steady = err == 0 && steady;
    }
    if (err != 0 && AWhyNot)
        *AWhyNot = why;
    return err;
}

void RememberUndecodable(const TJPEGFileStamp &AStamp, const QString &AWhy)
{
    if (AStamp.Steady)
        RememberRefusal(AStamp.Read, EBADMSG, AWhy);
}

bool JPEGFileRefused(const QString &AFileName, int &AErrno, QString &AWhyNot)
{
    return RememberedRefusal(AFileName, AErrno, AWhyNot);
}
