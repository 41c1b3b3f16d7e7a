// The TIFF structure of an EXIF block: its directories walked, and the values of their entries
// read by type, every read checked against the block.

#include "claZQExif_p.h"

#include <cstring>

using namespace exifreader;

namespace {

// Latin-1 text of an ASCII value: up to the first zero byte, surrounding blanks and control
// characters removed.
QString AsciiText(const uint8_t *p, uint32_t len)
{
    // A value need not end in a zero byte: memchr stops at len, and without a hit the whole value
    // counts as text.
    const auto *zero = static_cast<const uint8_t *>(std::memchr(p, 0, len));
    uint32_t end = zero ? uint32_t(zero - p) : len;
    uint32_t begin = 0;
    while (begin < end && p[begin] <= 0x20)
        ++begin;
    while (end > begin && p[end - 1] <= 0x20)
        --end;
    // Nothing but blanks gives a null string, which Text still reports as a successful read, so it
    // replaces what the field held.
    if (begin == end)
        return QString();
    return QString::fromLatin1(reinterpret_cast<const char *>(p + begin), qsizetype(end - begin));
}

} // namespace

namespace exifreader {

// ValueIndex multiplies this size by the entry's count and refuses the entry when it is 0, so no
// value of an unknown type is read.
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

} // namespace exifreader

// Offsets in the block count from the TIFF header, whose last four bytes link to IFD0. A link of 8
// puts IFD0 at block index 18, straight behind the header.
void TZQExifParser::Run()
{
    if (!Inside(kTiffStart + 4, 4))
        return;
    WalkChain(U32(kTiffStart + 4), dkIfd0, 0);
}

// A value of up to four bytes sits in the entry itself, at its byte 8; a longer one has its offset
// there. One short (2 bytes) is read in place, three shorts (6 bytes) through the offset. The
// in-place case needs no check because WalkChain has already found all 12 bytes of the entry
// inside the block.
bool TZQExifParser::ValueIndex(const TEntry &e, uint32_t &index) const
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

bool TZQExifParser::Integer(const TEntry &e, int64_t &value) const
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
        value = int64_t(FData[i]) - (FData[i] >= 0x80 ? 256 : 0); // two's complement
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

// The output is written only on success, so callers can pass a reader's field directly and keep
// its old value on failure. ValueIndex checks the whole array, hence any n below the count is
// readable.
bool TZQExifParser::Rational(const TEntry &e, uint32_t n, double &value) const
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
    // Some values are stored as plain integers; these are accepted too, but only as value number
    // 0.
    int64_t whole = 0;
    if (n == 0 && Integer(e, whole)) {
        value = double(whole);
        return true;
    }
    return false;
}

// Only the first part is required. Missing minutes or seconds stay 0, so 48/1, 51/1, 30/1 gives 48
// + 0.85 + 0.00833 = 48.85833.
bool TZQExifParser::Sexagesimal(const TEntry &e, double &value) const
{
    double parts[3] = {0, 0, 0};
    if (!Rational(e, 0, parts[0]))
        return false;
    Rational(e, 1, parts[1]);
    Rational(e, 2, parts[2]);
    value = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
    return true;
}

bool TZQExifParser::Text(const TEntry &e, QString &text) const
{
    if (e.type != typeAscii && e.type != typeUndefined && e.type != typeByte)
        return false;
    uint32_t i = 0;
    if (!ValueIndex(e, i))
        return false;
    // The count is a byte length here because the three types let through above are all one byte
    // wide.
    uint32_t len = e.count;
    // GPS processing method and area information carry an 8-byte character code first.
    if (e.type == typeUndefined && len >= 8 && std::memcmp(FData + i, "ASCII\0\0\0", 8) == 0) {
        i += 8;
        len -= 8;
    }
    text = AsciiText(FData + i, len);
    return true;
}

bool TZQExifParser::SubDirectory(const TEntry &e, uint32_t &offset) const
{
    // These types are unsigned and at most 32 bits wide, so the cast to uint32_t below loses
    // nothing.
    if (e.type != typeLong && e.type != typeIfd && e.type != typeShort)
        return false;
    int64_t v = 0;
    if (!Integer(e, v) || v == 0)
        return false;
    offset = uint32_t(v);
    return true;
}

// The list is shared by the whole parse, not by one chain. It ends loops of links, and a directory
// reached by two ways is read once.
bool TZQExifParser::Visit(uint32_t offset)
{
    if (FVisitedCount >= kMaxDirectories)
        return false;
    for (int i = 0; i < FVisitedCount; ++i)
        if (FVisited[i] == offset)
            return false;
    FVisited[FVisitedCount++] = offset;
    return true;
}

void TZQExifParser::WalkChain(uint32_t offset, TDirectoryKind kind, int depth)
{
    while (offset != 0 && depth <= kMaxDepth) {
        const uint64_t at = uint64_t(offset) + kTiffStart;
        // The range check comes first, so that an offset outside the block does not use up a place
        // in the visited list.
        if (!Inside(at, 2) || !Visit(offset))
            return;
        const uint32_t dir = uint32_t(at);
        const uint32_t count = U16(dir);
        uint32_t i = 0;
        for (; i < count; ++i) {
            // A directory is a 2-byte count, 12 bytes per entry and a 4-byte link. At index 18,
            // entry 1 starts at 18 + 2 + 12 = 32.
            const uint64_t e = uint64_t(dir) + 2 + 12 * uint64_t(i);
            if (!Inside(e, 12))
                return; // the directory runs out of the block: no link to follow either
            TEntry entry{uint32_t(e), U16(uint32_t(e)), U16(uint32_t(e) + 2), U32(uint32_t(e) + 4)};
            if (kind == dkGps)
                GpsTag(entry);
            else
                MainTag(entry, kind, depth);
        }
        const uint64_t link = uint64_t(dir) + 2 + 12 * uint64_t(count);
        if (!Inside(link, 4))
            return;
        offset = U32(uint32_t(link));
        // The kind changes with the link, since it decides how the next directory's tags are
        // understood: behind a GPS directory, small tag numbers no longer mean GPS values.
        kind = kind == dkIfd0 ? dkIfd1 : (kind == dkGps ? dkExif : kind);
    }
}
