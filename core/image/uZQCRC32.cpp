#include "uZQCRC32.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define JOV_CRC_CLMUL 1
#endif

namespace {

// Where the processor multiplies without carries (every x86-64 of the last decade), long inputs are
// folded 64 bytes at a time; otherwise, and for the tail, slicing by 16: Table[k][b] is the CRC
// change of byte b followed by k zero bytes, so sixteen input bytes are folded in with sixteen
// independent table look-ups per step.
constexpr int kSlices = 16;
using TCRCTables = std::array<std::array<std::uint32_t, 256>, kSlices>;

constexpr TCRCTables MakeTables()
{
    TCRCTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[0][i] = c;
    }
    for (int k = 1; k < kSlices; ++k)
        for (std::uint32_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

constexpr TCRCTables kTables = MakeTables();
static_assert(kTables[0][1] == 0x77073096u && kTables[0][255] == 0x2D02EF8Du);

inline std::uint32_t Load32(const unsigned char *p)
{
    // Byte order of the host does not matter for the result: the words are taken apart byte by
    // byte in little-endian order below.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

#ifdef JOV_CRC_CLMUL
// Folding with carry-less multiplication (Intel's "Fast CRC Computation for Generic Polynomials
// Using PCLMULQDQ", constants of the reflected polynomial 0xEDB88320): four 128-bit lanes are
// folded 64 bytes at a time, then into one lane, then reduced to 32 bits (Barrett). Takes and gives
// the running CRC value; count is at least 64 and a multiple of 16.
#define JOV_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

JOV_CLMUL_TARGET inline __m128i Load128(const unsigned char *q)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
}

// x carried 128 bits further with the constants k, plus the next 16 bytes.
JOV_CLMUL_TARGET inline __m128i Fold128(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00)), next);
}

JOV_CLMUL_TARGET std::uint32_t FoldClmul(const unsigned char *p, std::size_t count,
                                         std::uint32_t crc)
{
    alignas(16) static const std::uint64_t k1k2[] = {0x0154442bd4ull, 0x01c6e41596ull};
    alignas(16) static const std::uint64_t k3k4[] = {0x01751997d0ull, 0x00ccaa009eull};
    alignas(16) static const std::uint64_t k5k0[] = {0x0163cd6124ull, 0x0000000000ull};
    alignas(16) static const std::uint64_t poly[] = {0x01db710641ull, 0x01f7011641ull};

    __m128i x1 = _mm_xor_si128(Load128(p), _mm_cvtsi32_si128(int(crc)));
    __m128i x2 = Load128(p + 16);
    __m128i x3 = Load128(p + 32);
    __m128i x4 = Load128(p + 48);
    p += 64;
    count -= 64;
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i *>(k1k2));
    while (count >= 64) {
        x1 = Fold128(x1, k, Load128(p));
        x2 = Fold128(x2, k, Load128(p + 16));
        x3 = Fold128(x3, k, Load128(p + 32));
        x4 = Fold128(x4, k, Load128(p + 48));
        p += 64;
        count -= 64;
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i *>(k3k4));
    x1 = Fold128(x1, k, x2);
    x1 = Fold128(x1, k, x3);
    x1 = Fold128(x1, k, x4);
    while (count >= 16) {
        x1 = Fold128(x1, k, Load128(p));
        p += 16;
        count -= 16;
    }

    // 128 bits to 64.
    const __m128i mask32 = _mm_setr_epi32(-1, 0, -1, 0);
    __m128i x2b = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(k5k0));
    x2b = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k, 0x00), x2b);

    // Barrett reduction to 32 bits.
    k = _mm_load_si128(reinterpret_cast<const __m128i *>(poly));
    x2b = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k, 0x10);
    x2b = _mm_clmulepi64_si128(_mm_and_si128(x2b, mask32), k, 0x00);
    x1 = _mm_xor_si128(x1, x2b);
    return std::uint32_t(_mm_extract_epi32(x1, 1));
}

bool HaveClmul()
{
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    }();
    return have;
}
#endif

std::uint32_t TableCRC(const unsigned char *p, std::size_t count, std::uint32_t crc)
{
    const auto &t = kTables;
    while (count >= 16) {
        const std::uint32_t a = Load32(p) ^ crc;
        const std::uint32_t b = Load32(p + 4);
        const std::uint32_t c = Load32(p + 8);
        const std::uint32_t d = Load32(p + 12);
        crc = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
              t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
              t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^
              t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
        p += 16;
        count -= 16;
    }
    while (count-- > 0)
        crc = t[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return crc;
}

} // namespace

std::uint32_t CalcCRC32(const void *data, std::size_t count)
{
    if (count == 0 || !data)
        return 0;
    const auto *p = static_cast<const unsigned char *>(data);
    std::uint32_t crc = 0xFFFFFFFFu;
#ifdef JOV_CRC_CLMUL
    if (count >= 64 && HaveClmul()) {
        const std::size_t chunk = count & ~std::size_t(15);
        crc = FoldClmul(p, chunk, crc);
        p += chunk;
        count -= chunk;
    }
#endif
    return TableCRC(p, count, crc);
}

std::uint32_t CalcCRC32Portable(const void *data, std::size_t count)
{
    if (count == 0 || !data)
        return 0;
    return TableCRC(static_cast<const unsigned char *>(data), count, 0xFFFFFFFFu);
}

QString CRC32ToHex(std::uint32_t crc)
{
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}
