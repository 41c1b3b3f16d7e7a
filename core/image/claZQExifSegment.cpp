// Finding the EXIF block of a JPEG file: the markers walked from the start of image to the start
// of scan, from a file (its head read once) or from bytes in memory.

#include "claZQExif_p.h"

#include "claException.h"
#include "uFileWrite.h"
#include "uFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first read of a file: most EXIF blocks (which follow SOI or a short APP0) lie inside it;
// a longer block (at most 65537 bytes) costs one more read of exactly its bytes.
constexpr qint64 kHeadSize = qint64(16) * 1024;
// Garbage between segments: libjpeg skips it, so do we, within reason.
constexpr int kResyncWindow = 1024;
// Markers walked before giving up (each step advances at least two bytes; this bounds the number
// of reads on hostile files made of tiny segments).
constexpr int kMaxSegments = 4096;

// The JPEG file's bytes in memory.
class TMemorySource
{
public:
    TMemorySource(const uint8_t *data, qint64 size) : FData(data), FSize(size) {}
    qint64 Size() const { return FSize; }
    bool Read(qint64 pos, void *dst, qint64 len)
    {
        if (pos < 0 || len < 0 || pos > FSize || len > FSize - pos)
            return false;
        std::memcpy(dst, FData + pos, size_t(len));
        return true;
    }

private:
    const uint8_t *FData;
    qint64 FSize;
};

// An open file: the head is read once, anything behind it on demand.
class TFileSource
{
public:
    TFileSource(int fd, qint64 size, std::vector<uint8_t> &head) : FFd(fd), FSize(size), FHead(head)
    {
        if (FHead.size() < size_t(kHeadSize))
            FHead.resize(size_t(kHeadSize)); // once per reader
        FHeadLen = ReadAt(0, FHead.data(), std::min(size, kHeadSize));
    }
    qint64 Size() const { return FSize; }
    bool Read(qint64 pos, void *dst, qint64 len)
    {
        if (pos < 0 || len < 0 || pos > FSize || len > FSize - pos)
            return false;
        if (pos + len <= FHeadLen) {
            std::memcpy(dst, FHead.data() + pos, size_t(len));
            return true;
        }
        return ReadAt(pos, dst, len) == len;
    }

private:
    qint64 ReadAt(qint64 pos, void *dst, qint64 len)
    {
        qint64 done = 0;
        while (done < len) {
            const ssize_t n = ::pread(FFd, static_cast<char *>(dst) + done, size_t(len - done),
                                      off_t(pos + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw EInOutError(QStringLiteral("Read error: %1")
                                      .arg(QString::fromLocal8Bit(std::strerror(errno))));
            if (n == 0)
                break;
            done += n;
        }
        return done;
    }

    int FFd;
    qint64 FSize;
    std::vector<uint8_t> &FHead;
    qint64 FHeadLen = 0;
};

class TFileHandle
{
public:
    explicit TFileHandle(int fd) : FFd(fd) {}
    ~TFileHandle()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileHandle(const TFileHandle &) = delete;
    TFileHandle &operator=(const TFileHandle &) = delete;
    int Fd() const { return FFd; }

private:
    int FFd;
};

// Latin-1 text of an ASCII value: up to the first zero byte, surrounding blanks and control
} // namespace

void TZQExif::LoadExifData(const QString &AFileName)
{
    Cleardata();
    // Only a regular file is read (a named pipe or device in a photo's place is refused at once,
    // never waited on), and within the size it had when opened.
    QString why;
    const int fd = OpenRegularFile(AFileName, O_RDONLY, 0, &why);
    if (fd < 0) {
        const int err = errno;
        // Nothing there, or something else than a file (a folder, a named pipe, a device, a
        // socket): it holds no EXIF data; whoever reads its picture tells why.
        if (err == ENOENT || err == ENOTDIR || err == EISDIR || err == EINVAL || err == ENXIO ||
            err == EOPNOTSUPP)
            return;
        throw EFileReadError(AFileName, err, why);
    }
    TFileHandle file(fd);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        throw EFileReadError(AFileName, errno, QString());
    try {
        TFileSource source(fd, qint64(st.st_size), FHead);
        if (FindExifSegment(source))
            ParseBlock();
    } catch (...) {
        Cleardata(); // a read error half-way leaves no half-copied block behind
        throw;
    }
}

void TZQExif::LoadExifDataFromBuffer(const QByteArray &AData)
{
    LoadExifDataFromBuffer(AData.constData(), AData.size());
}

void TZQExif::LoadExifDataFromBuffer(const char *AData, qint64 ASize)
{
    Cleardata();
    if (!AData || ASize <= 0)
        return;
    TMemorySource source(reinterpret_cast<const uint8_t *>(AData), ASize);
    if (FindExifSegment(source))
        ParseBlock();
}

// Walks the markers from the start of image to the start of scan and copies the first APP1
// segment that carries "Exif\0\0" into FExifData. Other APP1 segments (XMP) are passed over.
template <class TSource> bool TZQExif::FindExifSegment(TSource &source)
{
    uint8_t b[10];
    if (!source.Read(0, b, 2) || b[0] != 0xFF || b[1] != 0xD8)
        return false;
    qint64 pos = 2;
    for (int n = 0; n < kMaxSegments; ++n) {
        if (!source.Read(pos, b, 2))
            return false;
        if (b[0] != 0xFF || b[1] == 0x00) {
            // Stray bytes before the next marker: look for it within a short window.
            uint8_t window[kResyncWindow];
            const qint64 len = std::min<qint64>(kResyncWindow, source.Size() - pos);
            if (len < 2 || !source.Read(pos, window, len))
                return false;
            qint64 k = 1;
            while (k + 1 < len &&
                   !(window[k] == 0xFF && window[k + 1] != 0x00 && window[k + 1] != 0xFF))
                ++k;
            if (k + 1 >= len)
                return false;
            pos += k;
            continue;
        }
        if (b[1] == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        const uint8_t marker = b[1];
        if (marker == 0xDA || marker == 0xD9) // start of scan, end of image: no EXIF before it
            return false;
        if ((marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) { // no length field
            pos += 2;
            continue;
        }
        if (!source.Read(pos + 2, b, 2))
            return false;
        const int length = b[0] << 8 | b[1];
        if (length < 2)
            return false;
        if (marker == 0xE1 && length >= 8 && source.Read(pos + 4, b, 6) &&
            std::memcmp(b, "Exif\0\0", 6) == 0) {
            // A segment cut short by the end of the file still gives what it holds.
            const qint64 size = std::min<qint64>(length + 2, source.Size() - pos);
            FExifData.resize(qsizetype(size));
            if (!source.Read(pos, FExifData.data(), size))
                return false;
            FExifSize = int(size);
            return true;
        }
        pos += 2 + length;
    }
    return false;
}
