#include "uZQCRC32.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define JOV_CRC_CLMUL 1
#endif

namespace {

// Where the processor multiplies without carries (every x86-64 of the last decade), long inputs are
// folded 64 bytes at a time, or 256 bytes at a time where it does so on 512-bit registers;
// otherwise, and for the tail, slicing by 16: Table[k][b] is the CRC change of byte b followed by k
// zero bytes, so sixteen input bytes are folded in with sixteen independent table look-ups per
// step.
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

// The 128 bits of x followed by count bytes at p (a multiple of 16), reduced to the CRC.
JOV_CLMUL_TARGET std::uint32_t FoldTail(__m128i x1, const unsigned char *p, std::size_t count)
{
    alignas(16) static const std::uint64_t k3k4[] = {0x01751997d0ull, 0x00ccaa009eull};
    alignas(16) static const std::uint64_t k5k0[] = {0x0163cd6124ull, 0x0000000000ull};
    alignas(16) static const std::uint64_t poly[] = {0x01db710641ull, 0x01f7011641ull};

    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i *>(k3k4));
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

JOV_CLMUL_TARGET std::uint32_t FoldClmul(const unsigned char *p, std::size_t count,
                                         std::uint32_t crc)
{
    alignas(16) static const std::uint64_t k1k2[] = {0x0154442bd4ull, 0x01c6e41596ull};
    alignas(16) static const std::uint64_t k3k4[] = {0x01751997d0ull, 0x00ccaa009eull};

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
    return FoldTail(x1, p, count);
}

// The same folding four 512-bit registers (sixteen 128-bit lanes) at a time, 256 bytes per step,
// where the processor multiplies four lane pairs in one instruction (AVX-512 with VPCLMULQDQ): the
// 128-bit form is bound by the multiplier's throughput, and this one does about three times the
// bytes per cycle. The constant pair for a fold over D bits is x^(D+32) and x^(D-32) mod P, bit-
// reflected and shifted left by one, as in the 128-bit form. Count is at least 256 and a multiple
// of 16.
#define JOV_VPCLMUL_TARGET __attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1")))

JOV_VPCLMUL_TARGET inline __m512i Fold512(__m512i x, __m512i k, __m512i next)
{
    // 0x96: the exclusive or of all three operands.
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x11),
                                     _mm512_clmulepi64_epi128(x, k, 0x00), next, 0x96);
}

// The pair (AFar low, ANear high) in each of the four 128-bit lanes. Set element by element rather
// than broadcast: the broadcast intrinsic starts from a deliberately undefined register, which
// GCC 12 reports as used uninitialized.
JOV_VPCLMUL_TARGET inline __m512i Constants512(std::uint64_t AFar, std::uint64_t ANear)
{
    const auto far = std::int64_t(AFar);
    const auto near = std::int64_t(ANear);
    return _mm512_set_epi64(near, far, near, far, near, far, near, far);
}

JOV_VPCLMUL_TARGET inline __m128i Fold128Once(__m128i x, std::uint64_t AFar, std::uint64_t ANear)
{
    const __m128i k = _mm_set_epi64x(std::int64_t(ANear), std::int64_t(AFar));
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00));
}

JOV_VPCLMUL_TARGET std::uint32_t FoldVpclmul(const unsigned char *p, std::size_t count,
                                             std::uint32_t crc)
{
    __m512i x0 = _mm512_xor_si512(_mm512_loadu_si512(p),
                                  _mm512_zextsi128_si512(_mm_cvtsi32_si128(int(crc))));
    __m512i x1 = _mm512_loadu_si512(p + 64);
    __m512i x2 = _mm512_loadu_si512(p + 128);
    __m512i x3 = _mm512_loadu_si512(p + 192);
    p += 256;
    count -= 256;
    __m512i k = Constants512(0x011542778aull, 0x01322d1430ull); // 2048 bits
    while (count >= 256) {
        x0 = Fold512(x0, k, _mm512_loadu_si512(p));
        x1 = Fold512(x1, k, _mm512_loadu_si512(p + 64));
        x2 = Fold512(x2, k, _mm512_loadu_si512(p + 128));
        x3 = Fold512(x3, k, _mm512_loadu_si512(p + 192));
        p += 256;
        count -= 256;
    }
    k = Constants512(0x0154442bd4ull, 0x01c6e41596ull); // 512 bits
    x0 = Fold512(x0, k, x1);
    x0 = Fold512(x0, k, x2);
    x0 = Fold512(x0, k, x3);
    while (count >= 64) {
        x0 = Fold512(x0, k, _mm512_loadu_si512(p));
        p += 64;
        count -= 64;
    }
    // The four lanes into the last one: over 384, 256 and 128 bits. The lanes are taken apart
    // through memory, once per call: the extract intrinsic starts from a deliberately undefined
    // register, which GCC 12 reports as used uninitialized.
    alignas(64) __m128i lanes[4];
    _mm512_store_si512(lanes, x0);
    __m128i x = lanes[3];
    x = _mm_xor_si128(x, Fold128Once(lanes[0], 0x003db1ecdcull, 0x0174359406ull));
    x = _mm_xor_si128(x, Fold128Once(lanes[1], 0x00f1da05aaull, 0x015a546366ull));
    x = _mm_xor_si128(x, Fold128Once(lanes[2], 0x01751997d0ull, 0x00ccaa009eull));
    return FoldTail(x, p, count);
}

bool HaveVpclmul()
{
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("pclmul") &&
               __builtin_cpu_supports("sse4.1");
    }();
    return have;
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

// The CRC by the fastest form the processor has, the 512-bit folding only when AWide allows it.
std::uint32_t FoldedCRC(const void *data, std::size_t count, bool AWide)
{
    if (count == 0 || !data)
        return 0;
    const auto *p = static_cast<const unsigned char *>(data);
    std::uint32_t crc = 0xFFFFFFFFu;
#ifdef JOV_CRC_CLMUL
    const std::size_t chunk = count & ~std::size_t(15);
    if (AWide && count >= 256 && HaveVpclmul())
        crc = FoldVpclmul(p, chunk, crc);
    else if (count >= 64 && HaveClmul())
        crc = FoldClmul(p, chunk, crc);
    else
        return TableCRC(p, count, crc);
    p += chunk;
    count -= chunk;
#endif
    return TableCRC(p, count, crc);
}

} // namespace

std::uint32_t CalcCRC32(const void *data, std::size_t count)
{
    return FoldedCRC(data, count, true);
}

std::uint32_t CalcCRC32Narrow(const void *data, std::size_t count)
{
    return FoldedCRC(data, count, false);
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
