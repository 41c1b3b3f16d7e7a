/*
 * Compares the checksum functions with fixed values, with a slow bitwise calculation written here
 * and with zlib's crc32. The checksum starts from all ones and skips the final inversion of the
 * common CRC-32, so it is the complement of zlib's result, except for empty input, which gives 0.
 * The table form is first checked against the bitwise one and then serves as the yardstick for the
 * longer blocks. The random data come from fixed seeds, so a failing offset and length can be
 * repeated.
 */
#include "uZQCRC32.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <zlib.h>

namespace {

// Bit by bit, straight from the definition.
std::uint32_t ReferenceCRC(const unsigned char *p, std::size_t n)
{
    // Without this the empty input would give the start value 0xFFFFFFFF.
    if (n == 0)
        return 0;
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return c;
}

} // namespace

TEST(ZQCRC32, KnownValues)
{
    struct Case
    {
        QByteArray data;
        std::uint32_t crc;
    };
    const Case cases[] = {
        {QByteArray(), 0},
        {QByteArray(1, '\0'), 0x2DFD1072u},
        {QByteArray("abc"), 0xCADBBE3Du},
        {QByteArray("123456789"), ~0xCBF43926u}, // the check value of the common CRC-32, inverted
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalcCRC32(c.data), c.crc) << c.data.toHex().constData();
    EXPECT_EQ(CRC32ToHex(0xCADBBE3Du), QStringLiteral("CADBBE3D"));
    EXPECT_EQ(CRC32ToHex(0x2Fu), QStringLiteral("0000002F"));
}

TEST(ZQCRC32, EveryLengthAndAlignmentAgreesWithTheDefinition)
{
    std::mt19937 rng(5);
    std::vector<unsigned char> buf(300);
    for (auto &b : buf)
        b = static_cast<unsigned char>(rng());
    // Lengths go one by one up to 40, then in steps of 13 (40, 53, 66 ...); n + offset keeps each
    // slice inside the buffer.
    for (std::size_t offset = 0; offset < 8; ++offset)
        for (std::size_t n = 0; n + offset <= buf.size(); n += (n < 40 ? 1 : 13)) {
            const unsigned char *p = buf.data() + offset;
            ASSERT_EQ(CalcCRC32(p, n), ReferenceCRC(p, n)) << offset << "/" << n;
            ASSERT_EQ(CalcCRC32Portable(p, n), ReferenceCRC(p, n)) << offset << "/" << n;
            if (n > 0) {
                // The complement of zlib's CRC-32 for every non-empty input.
                ASSERT_EQ(CalcCRC32(p, n), ~std::uint32_t(crc32(0, p, uInt(n))))
                    << offset << "/" << n;
            }
        }
}

TEST(ZQCRC32, EveryPathAgreesAcrossItsBlockBoundaries)
{
    // Lengths around the 64- and 256-byte steps of the folding forms, at every alignment: the
    // wide and the narrow form must give what the table form gives.
    std::mt19937 rng(11);
    std::vector<unsigned char> buf(1100);
    for (auto &b : buf)
        b = static_cast<unsigned char>(rng());
    for (std::size_t offset = 0; offset < 8; ++offset)
        for (std::size_t n = 40; n + offset <= buf.size(); ++n) {
            const unsigned char *p = buf.data() + offset;
            const std::uint32_t expected = CalcCRC32Portable(p, n);
            ASSERT_EQ(CalcCRC32(p, n), expected) << offset << "/" << n;
            ASSERT_EQ(CalcCRC32Narrow(p, n), expected) << offset << "/" << n;
        }
}

TEST(ZQCRC32, LongBuffersAgreeWithZlib)
{
    std::mt19937 rng(9);
    std::vector<unsigned char> buf((1 << 20) + 77);
    for (auto &b : buf)
        b = static_cast<unsigned char>(rng());
    // The last length is 3 short of the buffer because the offset goes up to 3.
    for (const std::size_t n :
         {std::size_t(64), std::size_t(1000), std::size_t(4096 + 13), buf.size() - 3})
        for (std::size_t offset = 0; offset < 4; ++offset) {
            const unsigned char *p = buf.data() + offset;
            EXPECT_EQ(CalcCRC32(p, n), ~std::uint32_t(crc32(0, p, uInt(n)))) << offset << "/" << n;
            EXPECT_EQ(CalcCRC32Portable(p, n), CalcCRC32(p, n)) << offset << "/" << n;
            EXPECT_EQ(CalcCRC32Narrow(p, n), CalcCRC32(p, n)) << offset << "/" << n;
        }
}
