#include "claZQExif.h"

#include "uJPEGCodec.h"

#include "claException.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first read of a file: most EXIF blocks (which follow SOI or a short APP0) lie inside it;
// a longer block (at most 65537 bytes) costs one more read of exactly its bytes.
constexpr qint64 kHeadSize = 16 * 1024;
// Garbage between segments: libjpeg skips it, so do we, within reason.
constexpr int kResyncWindow = 1024;
// Markers walked before giving up (each step advances at least two bytes; this bounds the number
// of reads on hostile files made of tiny segments).
constexpr int kMaxSegments = 4096;
// The TIFF header sits behind the marker, the length and "Exif\0\0".
constexpr uint32_t kTiffStart = 10;
// IFD0 -> Exif IFD -> interoperability IFD is the deepest legal nesting; allow some slack.
constexpr int kMaxDepth = 4;
constexpr int kMaxDirectories = 16;

enum : uint16_t {
    tagJpegInterchangeFormat = 513,
    tagJpegInterchangeFormatLength = 514,
    tagMake = 271,
    tagModel = 272,
    tagOrientation = 274,
    tagExposureTime = 33434,
    tagFNumber = 33437,
    tagExifIfd = 34665,
    tagExposureProgram = 34850,
    tagGpsIfd = 34853,
    tagIsoSpeed = 34855,
    tagDateTimeOriginal = 36867,
    tagSubjectDistance = 37382,
    tagFlash = 37385,
    tagFocalLength = 37386,
    tagExifImageWidth = 40962,
    tagExifImageHeight = 40963,
    tagInteropIfd = 40965,
};

enum : uint16_t {
    typeByte = 1,
    typeAscii = 2,
    typeShort = 3,
    typeLong = 4,
    typeRational = 5,
    typeSByte = 6,
    typeUndefined = 7,
    typeSShort = 8,
    typeSLong = 9,
    typeSRational = 10,
    typeFloat = 11,
    typeDouble = 12,
    typeIfd = 13,
};

int TypeSize(uint16_t type)
{
    switch (type) {
    case typeByte:
    case typeAscii:
    case typeSByte:
    case typeUndefined:
        return 1;
    case typeShort:
    case typeSShort:
        return 2;
    case typeLong:
    case typeSLong:
    case typeFloat:
    case typeIfd:
        return 4;
    case typeRational:
    case typeSRational:
    case typeDouble:
        return 8;
    default:
        return 0;
    }
}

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
// characters removed.
QString AsciiText(const uint8_t *p, uint32_t len)
{
    const auto *zero = static_cast<const uint8_t *>(std::memchr(p, 0, len));
    uint32_t end = zero ? uint32_t(zero - p) : len;
    uint32_t begin = 0;
    while (begin < end && p[begin] <= 0x20)
        ++begin;
    while (end > begin && p[end - 1] <= 0x20)
        --end;
    if (begin == end)
        return QString();
    return QString::fromLatin1(reinterpret_cast<const char *>(p + begin), qsizetype(end - begin));
}

bool TwoDigits(const uint8_t *p, int &value)
{
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9')
        return false;
    value = (p[0] - '0') * 10 + (p[1] - '0');
    return true;
}

double MaybeNegated(double value, bool negate)
{
    if (value == ZQExifNoValue)
        return value;
    return negate ? -value : value;
}

QChar OneOf(const QString &text, const char *allowed)
{
    if (text.size() != 1)
        return QChar(0);
    const char16_t c = text.at(0).unicode();
    for (const char *a = allowed; *a; ++a)
        if (c == char16_t(*a))
            return QChar(c);
    return QChar(0);
}

} // namespace

// Walks the TIFF structure of one EXIF block and fills the reader's fields. Every read is checked
// against the block; offsets are 64-bit sums so that huge counts and offsets cannot wrap.
class TZQExifParser
{
public:
    explicit TZQExifParser(TZQExif &exif)
        : FExif(exif), FData(reinterpret_cast<const uint8_t *>(exif.FExifData.constData())),
          FSize(uint32_t(exif.FExifSize)), FMotorola(exif.FByteOrder == 0x4D4D)
    {}

    void Run()
    {
        if (!Inside(kTiffStart + 4, 4))
            return;
        WalkChain(U32(kTiffStart + 4), dkIfd0, 0);
    }

private:
    enum TDirectoryKind { dkIfd0, dkIfd1, dkExif, dkInterop, dkGps };

    struct TEntry
    {
        uint32_t index; // block index of the entry
        uint16_t tag;
        uint16_t type;
        uint32_t count;
    };

    bool Inside(uint64_t index, uint64_t len) const
    {
        return index <= FSize && len <= FSize - index;
    }

    uint16_t U16(uint32_t i) const
    {
        return FMotorola ? uint16_t(FData[i] << 8 | FData[i + 1])
                         : uint16_t(FData[i + 1] << 8 | FData[i]);
    }
    uint32_t U32(uint32_t i) const
    {
        if (FMotorola)
            return uint32_t(FData[i]) << 24 | uint32_t(FData[i + 1]) << 16 |
                   uint32_t(FData[i + 2]) << 8 | FData[i + 3];
        return uint32_t(FData[i + 3]) << 24 | uint32_t(FData[i + 2]) << 16 |
               uint32_t(FData[i + 1]) << 8 | FData[i];
    }

    // Block index of the value's bytes, or false when the value does not lie inside the block.
    bool ValueIndex(const TEntry &e, uint32_t &index) const
    {
        const uint64_t total = uint64_t(e.count) * uint64_t(TypeSize(e.type));
        if (TypeSize(e.type) == 0 || e.count == 0)
            return false;
        if (total <= 4) {
            index = e.index + 8;
            return true;
        }
        const uint64_t at = uint64_t(U32(e.index + 8)) + kTiffStart;
        if (!Inside(at, total))
            return false;
        index = uint32_t(at);
        return true;
    }

    // The first value of an integer tag, whatever integer type the writer chose.
    bool Integer(const TEntry &e, int64_t &value) const
    {
        uint32_t i = 0;
        if (!ValueIndex(e, i))
            return false;
        switch (e.type) {
        case typeByte:
        case typeUndefined:
            value = FData[i];
            return true;
        case typeSByte:
            value = int8_t(FData[i]);
            return true;
        case typeShort:
            value = U16(i);
            return true;
        case typeSShort:
            value = int16_t(U16(i));
            return true;
        case typeLong:
        case typeIfd:
            value = U32(i);
            return true;
        case typeSLong:
            value = int32_t(U32(i));
            return true;
        default:
            return false;
        }
    }

    // Value number n of a rational tag; a zero denominator gives 0.
    bool Rational(const TEntry &e, uint32_t n, double &value) const
    {
        uint32_t i = 0;
        if (n >= e.count || !ValueIndex(e, i))
            return false;
        if (e.type == typeRational || e.type == typeSRational) {
            i += 8 * n;
            const uint32_t den = U32(i + 4);
            if (den == 0)
                value = 0;
            else if (e.type == typeRational)
                value = double(U32(i)) / double(den);
            else
                value = double(int32_t(U32(i))) / double(int32_t(den));
            return true;
        }
        int64_t whole = 0;
        if (n == 0 && Integer(e, whole)) {
            value = double(whole);
            return true;
        }
        return false;
    }

    // degrees + minutes / 60 + seconds / 3600 from up to three rationals.
    bool Sexagesimal(const TEntry &e, double &value) const
    {
        double parts[3] = {0, 0, 0};
        if (!Rational(e, 0, parts[0]))
            return false;
        Rational(e, 1, parts[1]);
        Rational(e, 2, parts[2]);
        value = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
        return true;
    }

    bool Text(const TEntry &e, QString &text) const
    {
        if (e.type != typeAscii && e.type != typeUndefined && e.type != typeByte)
            return false;
        uint32_t i = 0;
        if (!ValueIndex(e, i))
            return false;
        uint32_t len = e.count;
        // GPS processing method and area information carry an 8-byte character code first.
        if (e.type == typeUndefined && len >= 8 && std::memcmp(FData + i, "ASCII\0\0\0", 8) == 0) {
            i += 8;
            len -= 8;
        }
        text = AsciiText(FData + i, len);
        return true;
    }

    bool SubDirectory(const TEntry &e, uint32_t &offset) const
    {
        if (e.type != typeLong && e.type != typeIfd && e.type != typeShort)
            return false;
        int64_t v = 0;
        if (!Integer(e, v) || v == 0)
            return false;
        offset = uint32_t(v);
        return true;
    }

    bool Visit(uint32_t offset)
    {
        if (FVisitedCount >= kMaxDirectories)
            return false;
        for (int i = 0; i < FVisitedCount; ++i)
            if (FVisited[i] == offset)
                return false;
        FVisited[FVisitedCount++] = offset;
        return true;
    }

    // A directory and the directories linked behind it. IFD0's link leads to IFD1 (the
    // thumbnail's directory); a sub-directory's link continues with the picture's values.
    void WalkChain(uint32_t offset, TDirectoryKind kind, int depth)
    {
        while (offset != 0 && depth <= kMaxDepth) {
            const uint64_t at = uint64_t(offset) + kTiffStart;
            if (!Inside(at, 2) || !Visit(offset))
                return;
            const uint32_t dir = uint32_t(at);
            const uint32_t count = U16(dir);
            uint32_t i = 0;
            for (; i < count; ++i) {
                const uint64_t e = uint64_t(dir) + 2 + 12 * uint64_t(i);
                if (!Inside(e, 12))
                    return; // the directory runs out of the block: no link to follow either
                TEntry entry{uint32_t(e), U16(uint32_t(e)), U16(uint32_t(e) + 2),
                             U32(uint32_t(e) + 4)};
                if (kind == dkGps)
                    GpsTag(entry);
                else
                    MainTag(entry, kind, depth);
            }
            const uint64_t link = uint64_t(dir) + 2 + 12 * uint64_t(count);
            if (!Inside(link, 4))
                return;
            offset = U32(uint32_t(link));
            kind = kind == dkIfd0 ? dkIfd1 : (kind == dkGps ? dkExif : kind);
        }
    }

    // A tag of IFD0, the Exif directory or the interoperability directory, or of IFD1. IFD1 is the
    // thumbnail's directory: its orientation, size and maker tags describe the thumbnail, not the
    // picture, so only the thumbnail's place is taken from it.
    void MainTag(const TEntry &e, TDirectoryKind kind, int depth)
    {
        if (kind == dkIfd1) {
            ThumbnailTag(e);
            return;
        }
        if (CameraTag(e) || ExposureTag(e) || ThumbnailTag(e))
            return;
        SubDirectoryTag(e, depth);
    }

    // Maker, model, orientation, shooting date and the pixel size the camera wrote. False for any
    // other tag.
    bool CameraTag(const TEntry &e)
    {
        TZQExif &x = FExif;
        int64_t v = 0;
        switch (e.tag) {
        case tagMake:
            if (Text(e, x.FManufacturer))
                x.FManufacturer = std::move(x.FManufacturer).toUpper();
            return true;
        case tagModel:
            if (Text(e, x.FModell))
                x.FModell = std::move(x.FModell).toUpper();
            return true;
        case tagOrientation:
            if (Integer(e, v))
                x.FOrientation = v >= 0 && v <= 8 ? TZQExifOrientation(v) : oUnknown;
            return true;
        case tagDateTimeOriginal:
            ShootingDate(e);
            return true;
        case tagExifImageWidth:
            if (Integer(e, v))
                x.FExifImageWidth = int(v);
            return true;
        case tagExifImageHeight:
            if (Integer(e, v))
                x.FExifImageHeight = int(v);
            return true;
        default:
            return false;
        }
    }

    // The exposure values. False for any other tag.
    bool ExposureTag(const TEntry &e)
    {
        TZQExif &x = FExif;
        int64_t v = 0;
        switch (e.tag) {
        case tagExposureProgram:
            if (Integer(e, v))
                x.FExposureProgramm = v >= 0 && v <= 8 ? TZQEXIFExposureProgramm(v) : eUnknown;
            return true;
        case tagExposureTime:
            Rational(e, 0, x.FExposureTime);
            return true;
        case tagFNumber:
            Rational(e, 0, x.FFNumber);
            return true;
        case tagFocalLength:
            Rational(e, 0, x.FFocalLength);
            return true;
        case tagSubjectDistance:
            Rational(e, 0, x.FSubjectDistance);
            return true;
        case tagIsoSpeed:
            if (Integer(e, v))
                x.FIsoSpeed = int(v);
            return true;
        case tagFlash:
            if (Integer(e, v))
                x.FFlash = int(v);
            return true;
        default:
            return false;
        }
    }

    // Where the embedded thumbnail lies and how long it is. False for any other tag.
    bool ThumbnailTag(const TEntry &e)
    {
        int64_t v = 0;
        switch (e.tag) {
        case tagJpegInterchangeFormat:
            if (Integer(e, v))
                FExif.FJpgOffset = uint32_t(v);
            return true;
        case tagJpegInterchangeFormatLength:
            if (Integer(e, v))
                FExif.FJpgByteCount = uint32_t(v);
            return true;
        default:
            return false;
        }
    }

    // The links to the Exif, interoperability and GPS directories; other tags are passed over.
    void SubDirectoryTag(const TEntry &e, int depth)
    {
        uint32_t sub = 0;
        switch (e.tag) {
        case tagExifIfd:
        case tagInteropIfd:
            if (SubDirectory(e, sub))
                WalkChain(sub, e.tag == tagExifIfd ? dkExif : dkInterop, depth + 1);
            break;
        case tagGpsIfd:
            if (SubDirectory(e, sub))
                WalkChain(sub, dkGps, depth + 1);
            break;
        default:
            break;
        }
    }

    // "yyyy:mm:dd hh:mm:ss" by position; the separators are not examined.
    void ShootingDate(const TEntry &e)
    {
        uint32_t i = 0;
        if (e.type != typeAscii || e.count < 19 || !ValueIndex(e, i))
            return;
        const uint8_t *p = FData + i;
        uint32_t len = e.count;
        while (len > 0 && p[0] <= 0x20 && p[0] != 0) { // leading blanks do not shift the fields
            ++p;
            --len;
        }
        int y1 = 0, y2 = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        if (len < 19 || !TwoDigits(p, y1) || !TwoDigits(p + 2, y2) || !TwoDigits(p + 5, mo) ||
            !TwoDigits(p + 8, d) || !TwoDigits(p + 11, h) || !TwoDigits(p + 14, mi) ||
            !TwoDigits(p + 17, s))
            return;
        const QDate date(y1 * 100 + y2, mo, d);
        const QTime time(h, mi, s);
        if (date.isValid() && time.isValid()) {
            FExif.FShootingDay = date;
            FExif.FShootingTime = time;
        }
    }

    void GpsTag(const TEntry &e)
    {
        TZQExif &x = FExif;
        int64_t v = 0;
        uint32_t i = 0;
        switch (e.tag) {
        case 0:
            if (e.count >= 4 && TypeSize(e.type) == 1 && ValueIndex(e, i))
                x.FGPSVersionID = int(uint32_t(FData[i]) << 24 | uint32_t(FData[i + 1]) << 16 |
                                      uint32_t(FData[i + 2]) << 8 | FData[i + 3]);
            break;
        case 1:
            if (Text(e, x.FGPSLatitudeRef))
                x.FGPSLatitudeRef = std::move(x.FGPSLatitudeRef).toUpper();
            break;
        case 2:
            Sexagesimal(e, x.FGPSLatitude);
            break;
        case 3:
            if (Text(e, x.FGPSLongitudeRef))
                x.FGPSLongitudeRef = std::move(x.FGPSLongitudeRef).toUpper();
            break;
        case 4:
            Sexagesimal(e, x.FGPSLongitude);
            break;
        case 5:
            if (Integer(e, v))
                x.FGPSAltitudeRef = uint8_t(v);
            break;
        case 6:
            Rational(e, 0, x.FGPSAltitude);
            break;
        case 7:
            Sexagesimal(e, x.FGPSTimeStamp);
            break;
        case 8:
            Text(e, x.FGPSSatellites);
            break;
        case 9:
            Text(e, x.FGPSStatus);
            break;
        case 10:
            Text(e, x.FGPSMeasuremode);
            break;
        case 11:
            Rational(e, 0, x.FGPSDOP);
            break;
        case 12:
            Text(e, x.FGPSSpeedRef);
            break;
        case 13:
            Rational(e, 0, x.FGPSSpeed);
            break;
        case 14:
            Text(e, x.FGPSTrackRef);
            break;
        case 15:
            Rational(e, 0, x.FGPSTrack);
            break;
        case 16:
            Text(e, x.FGPSImgDirectionRef);
            break;
        case 17:
            Rational(e, 0, x.FGPSImgDirection);
            break;
        case 18:
            Text(e, x.FGPSMapDatum);
            break;
        case 19:
            Text(e, x.FGPSDestLatitudeRef);
            break;
        case 20:
            Sexagesimal(e, x.FGPSDestLatitude);
            break;
        case 21:
            Text(e, x.FGPSDestLongitudeRef);
            break;
        case 22:
            Sexagesimal(e, x.FGPSDestLongitude);
            break;
        case 23:
            Text(e, x.FGPSDestBearingRef);
            break;
        case 24:
            Rational(e, 0, x.FGPSDestBearing);
            break;
        case 25:
            Text(e, x.FGPSDestDistanceRef);
            break;
        case 26:
            Rational(e, 0, x.FGPSDestDistance);
            break;
        case 27:
            Text(e, x.FGPSProcessingMethod);
            break;
        case 28:
            Text(e, x.FGPSAreaInformation);
            break;
        case 29:
            Text(e, x.FGPSDateStamp);
            break;
        case 30:
            if (Integer(e, v))
                x.FGPSDifferential = int(v);
            break;
        case 31:
            Rational(e, 0, x.FGPSHPositioningError);
            break;
        default:
            break;
        }
    }

    TZQExif &FExif;
    const uint8_t *FData;
    uint32_t FSize;
    bool FMotorola;
    uint32_t FVisited[kMaxDirectories] = {};
    int FVisitedCount = 0;
};

TZQExif::TZQExif() = default;

TZQExif::~TZQExif() = default;

void TZQExif::Cleardata()
{
    FExifData.resize(0); // keeps the capacity for the next file
    FExifSize = 0;
    FHasExif = false;
    FByteOrder = 0;
    FJpgOffset = 0;
    FJpgByteCount = 0;
    FThumbnail.reset();
    FThumbnailTried = false;

    FExposureProgramm = eUnknown;
    FExposureTime = 0;
    FFocalLength = 0;
    FIsoSpeed = 0;
    FFNumber = 0;
    FManufacturer.clear();
    FModell.clear();
    FOrientation = oUnknown;
    FShootingDay = QDate();
    FShootingTime = QTime();
    FSubjectDistance = 0;
    FFlash = 0;
    FExifImageWidth = 0;
    FExifImageHeight = 0;

    FGPSVersionID = 0;
    FGPSLatitudeRef.clear();
    FGPSLatitude = ZQExifNoValue;
    FGPSLongitudeRef.clear();
    FGPSLongitude = ZQExifNoValue;
    FGPSAltitudeRef = 0;
    FGPSAltitude = ZQExifNoValue;
    FGPSTimeStamp = 0;
    FGPSSatellites.clear();
    FGPSStatus.clear();
    FGPSMeasuremode.clear();
    FGPSDOP = 0;
    FGPSSpeedRef.clear();
    FGPSSpeed = ZQExifNoValue;
    FGPSTrackRef.clear();
    FGPSTrack = ZQExifNoValue;
    FGPSImgDirectionRef.clear();
    FGPSImgDirection = ZQExifNoValue;
    FGPSMapDatum.clear();
    FGPSDestLatitudeRef.clear();
    FGPSDestLatitude = ZQExifNoValue;
    FGPSDestLongitudeRef.clear();
    FGPSDestLongitude = ZQExifNoValue;
    FGPSDestBearingRef.clear();
    FGPSDestBearing = ZQExifNoValue;
    FGPSDestDistanceRef.clear();
    FGPSDestDistance = ZQExifNoValue;
    FGPSProcessingMethod.clear();
    FGPSAreaInformation.clear();
    FGPSDateStamp.clear();
    FGPSDifferential = 0;
    FGPSHPositioningError = 0;
}

void TZQExif::LoadExifData(const QString &AFileName)
{
    Cleardata();
    const QByteArray path = QFile::encodeName(AFileName);
    // O_NONBLOCK: a FIFO named like a picture must not hang the list thread.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return;
        throw EInOutError(QStringLiteral("Cannot open \"%1\": %2")
                              .arg(AFileName, QString::fromLocal8Bit(std::strerror(errno))));
    }
    TFileHandle file(fd);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        throw EInOutError(QStringLiteral("Cannot read \"%1\": %2")
                              .arg(AFileName, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISREG(st.st_mode))
        return;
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

void TZQExif::ParseBlock()
{
    const auto *d = reinterpret_cast<const uint8_t *>(FExifData.constData());
    if (FExifSize >= int(kTiffStart) + 8 && d[10] == 'I' && d[11] == 'I')
        FByteOrder = 0x4949;
    else if (FExifSize >= int(kTiffStart) + 8 && d[10] == 'M' && d[11] == 'M')
        FByteOrder = 0x4D4D;
    else {
        // Too short, or not a TIFF structure: nothing in it can be trusted.
        FExifData.resize(0);
        FExifSize = 0;
        return;
    }
    FHasExif = true;
    TZQExifParser(*this).Run();
}

bool TZQExif::HasThumbnail() const
{
    return FHasExif && FJpgOffset != 0 && FJpgByteCount != 0 &&
           uint64_t(FJpgOffset) + kTiffStart + FJpgByteCount <= uint64_t(FExifSize);
}

QByteArray TZQExif::ThumbnailData() const
{
    if (!HasThumbnail())
        return QByteArray();
    return FExifData.mid(qsizetype(FJpgOffset + kTiffStart), qsizetype(FJpgByteCount));
}

const QImage *TZQExif::Thumbnail()
{
    if (!FThumbnailTried) {
        FThumbnailTried = true;
        if (HasThumbnail()) {
            // Through the system's own decoder, with its limits against hostile sizes.
            const auto *p = reinterpret_cast<const std::uint8_t *>(FExifData.constData()) +
                            FJpgOffset + kTiffStart;
            try {
                TBitmap32 bitmap;
                DecodeJPEG(p, std::size_t(FJpgByteCount), jsFullSize, bitmap);
                if (!bitmap.Empty())
                    FThumbnail = std::make_unique<QImage>(bitmap.ToImage());
            } catch (const std::exception &) {
                // a thumbnail that does not decode is no thumbnail
            }
        }
    }
    return FThumbnail.get();
}

QDateTime TZQExif::ShootingDate() const
{
    if (!FShootingDay.isValid())
        return QDateTime();
    // The camera wrote its clock's reading, with no zone. Read as local time, a reading in the hour
    // that summer time skips would not exist at all; UTC has no such hour, so the date and the time
    // come back exactly as written.
    return QDateTime(FShootingDay, FShootingTime, Qt::UTC);
}

double TZQExif::GPSLatitude() const
{
    if (FGPSLatitudeRef == QLatin1String("N"))
        return FGPSLatitude;
    if (FGPSLatitudeRef == QLatin1String("S"))
        return MaybeNegated(FGPSLatitude, true);
    return ZQExifNoValue;
}

double TZQExif::GPSLongitude() const
{
    if (FGPSLongitudeRef == QLatin1String("E"))
        return FGPSLongitude;
    if (FGPSLongitudeRef == QLatin1String("W"))
        return MaybeNegated(FGPSLongitude, true);
    return ZQExifNoValue;
}

double TZQExif::GPSAltitude() const
{
    if (FGPSAltitudeRef == 0)
        return FGPSAltitude;
    if (FGPSAltitudeRef == 1)
        return MaybeNegated(FGPSAltitude, true);
    return ZQExifNoValue;
}

QChar TZQExif::GPSStatus() const
{
    return OneOf(FGPSStatus, "AV");
}
QChar TZQExif::GPSMeasuremode() const
{
    return OneOf(FGPSMeasuremode, "23");
}
QChar TZQExif::GPSSpeedRef() const
{
    return OneOf(FGPSSpeedRef, "KMN");
}
double TZQExif::GPSSpeed() const
{
    return GPSSpeedRef().isNull() ? ZQExifNoValue : FGPSSpeed;
}
QChar TZQExif::GPSTrackRef() const
{
    return OneOf(FGPSTrackRef, "TM");
}
double TZQExif::GPSTrack() const
{
    return GPSTrackRef().isNull() ? ZQExifNoValue : FGPSTrack;
}
QChar TZQExif::GPSImgDirectionRef() const
{
    return OneOf(FGPSImgDirectionRef, "TM");
}
double TZQExif::GPSImgDirection() const
{
    return GPSImgDirectionRef().isNull() ? ZQExifNoValue : FGPSImgDirection;
}

double TZQExif::GPSDestLatitude() const
{
    if (FGPSDestLatitudeRef == QLatin1String("N"))
        return FGPSDestLatitude;
    if (FGPSDestLatitudeRef == QLatin1String("S"))
        return MaybeNegated(FGPSDestLatitude, true);
    return ZQExifNoValue;
}

double TZQExif::GPSDestLongitude() const
{
    if (FGPSDestLongitudeRef == QLatin1String("E"))
        return FGPSDestLongitude;
    if (FGPSDestLongitudeRef == QLatin1String("W"))
        return MaybeNegated(FGPSDestLongitude, true);
    return ZQExifNoValue;
}

QChar TZQExif::GPSDestBearingRef() const
{
    return OneOf(FGPSDestBearingRef, "TM");
}
double TZQExif::GPSDestBearing() const
{
    return GPSDestBearingRef().isNull() ? ZQExifNoValue : FGPSDestBearing;
}
QChar TZQExif::GPSDestDistanceRef() const
{
    return OneOf(FGPSDestDistanceRef, "KMN");
}
double TZQExif::GPSDestDistance() const
{
    return GPSDestDistanceRef().isNull() ? ZQExifNoValue : FGPSDestDistance;
}
