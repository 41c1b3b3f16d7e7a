#include "uResampler32.h"

#include "claBitmap32.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
// The linear scaling's integer sums with SSE2 (every x86-64 has it): the same integers as the
// plain loops, so the same pixels.
#define JOV_RESAMPLE_SSE2 1
#endif

namespace {

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

// Source taps of each target index along one axis: taps [Start[i], Start[i + 1]) of Index/Weight.
struct TAxisTaps
{
    std::vector<int> Start;
    std::vector<int> Index;  // source index relative to the source rectangle
    std::vector<int> Weight; // sums to kWeightOne per target index
};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

void AddTap(TAxisTaps &taps, int index, int weight)
{
    if (weight == 0)
        return;
    const int first = taps.Start.back();
    for (int k = first; k < int(taps.Index.size()); ++k) {
        if (taps.Index[k] == index) {
            taps.Weight[k] += weight;
            return;
        }
    }
    taps.Index.push_back(index);
    taps.Weight.push_back(weight);
}

// Target indices [from, to) of an axis of src length s scaled to length w.
TAxisTaps BuildAxis(int s, int w, int from, int to)
{
    TAxisTaps taps;
    taps.Start.push_back(0);
    for (int i = from; i < to; ++i) {
        if (w == s) {
            AddTap(taps, i, kWeightOne);
        } else if (w > s) {
            // Centre of target pixel i in source pixels, minus half a pixel, in units of 1/(2w).
            const std::int64_t num = std::int64_t(2 * i + 1) * s - w;
            const std::int64_t x0 = FloorDiv(num, 2 * std::int64_t(w));
            const std::int64_t rem = num - x0 * 2 * w;
            const int w1 = int((rem * kWeightOne + w) / (2 * std::int64_t(w)));
            const int i0 = int(std::clamp<std::int64_t>(x0, 0, s - 1));
            const int i1 = int(std::clamp<std::int64_t>(x0 + 1, 0, s - 1));
            AddTap(taps, i0, kWeightOne - w1);
            AddTap(taps, i1, w1);
        } else {
            // Target pixel i covers source [i*s, (i+1)*s) in units of 1/w.
            const std::int64_t lo = std::int64_t(i) * s;
            const std::int64_t hi = lo + s;
            const int first = int(lo / w);
            const int last = int((hi - 1) / w);
            int sum = 0;
            int best = -1;
            int bestWeight = -1;
            for (int j = first; j <= last; ++j) {
                const std::int64_t overlap = std::min<std::int64_t>(std::int64_t(j + 1) * w, hi) -
                                             std::max<std::int64_t>(std::int64_t(j) * w, lo);
                const int weight = int((overlap * kWeightOne + s / 2) / s);
                if (weight > bestWeight) {
                    bestWeight = weight;
                    best = int(taps.Index.size());
                }
                taps.Index.push_back(j);
                taps.Weight.push_back(weight);
                sum += weight;
            }
            taps.Weight[best] += kWeightOne - sum;
        }
        taps.Start.push_back(int(taps.Index.size()));
    }
    return taps;
}

void ResampleNearest(const TBitmap32 &src, const TRect &srcRect, const TRect &dstRect,
                     const TRect &clip, const TResampleRowSink &sink)
{
    const int sw = srcRect.Width(), sh = srcRect.Height();
    const int dw = dstRect.Width(), dh = dstRect.Height();
    const int cw = clip.Width();
    std::vector<int> xs(cw);
    for (int k = 0; k < cw; ++k) {
        const std::int64_t i = clip.Left + k - dstRect.Left;
        xs[k] = srcRect.Left + int((2 * i + 1) * sw / (2 * std::int64_t(dw)));
    }
    std::vector<TColor32> row(cw);
    for (int y = clip.Top; y < clip.Bottom; ++y) {
        const std::int64_t j = y - dstRect.Top;
        const int sy = srcRect.Top + int((2 * j + 1) * sh / (2 * std::int64_t(dh)));
        const TColor32 *line = src.ScanLine(sy);
        for (int k = 0; k < cw; ++k)
            row[k] = line[xs[k]];
        sink(y, clip.Left, row.data(), cw);
    }
}

void ResampleLinear(const TBitmap32 &src, const TRect &srcRect, const TRect &dstRect,
                    const TRect &clip, const TResampleRowSink &sink)
{
    const int cw = clip.Width();
    const TAxisTaps hx = BuildAxis(srcRect.Width(), dstRect.Width(), clip.Left - dstRect.Left,
                                   clip.Right - dstRect.Left);
    const TAxisTaps vy = BuildAxis(srcRect.Height(), dstRect.Height(), clip.Top - dstRect.Top,
                                   clip.Bottom - dstRect.Top);
    // Source rows pass through a small ring: the rows a target row needs form one run that only
    // moves down from one target row to the next, so each source row is filtered horizontally once
    // and only the run of one target row is kept.
    int span = 1;
    for (int j = 0; j + 1 < int(vy.Start.size()); ++j) {
        const auto first = vy.Index.begin() + vy.Start[j];
        const auto last = vy.Index.begin() + vy.Start[j + 1];
        span = std::max(span, *std::max_element(first, last) - *std::min_element(first, last) + 1);
    }
    const std::size_t rowValues = std::size_t(cw) * 4;
    std::vector<std::uint16_t> ring(std::size_t(span) * rowValues);
    std::vector<int> ringRow(std::size_t(span), -1);

#ifdef JOV_RESAMPLE_SSE2
    // The taps of each target column in pairs, so that one multiply-add takes two source pixels;
    // an odd last tap is paired with weight 0.
    struct TTapPair
    {
        int A, B;         // byte offsets of the two source pixels in the row
        std::int32_t W;   // their weights as two 16-bit halves (A low, B high)
    };
    std::vector<TTapPair> pairs;
    std::vector<int> pairStart(std::size_t(cw) + 1, 0);
    for (int k = 0; k < cw; ++k) {
        for (int t = hx.Start[k]; t < hx.Start[k + 1]; t += 2) {
            const bool two = t + 1 < hx.Start[k + 1];
            const int b = two ? t + 1 : t;
            const int wb = two ? hx.Weight[b] : 0;
            pairs.push_back({(srcRect.Left + hx.Index[t]) * 4, (srcRect.Left + hx.Index[b]) * 4,
                             std::int32_t(std::uint32_t(wb) << 16 | std::uint32_t(hx.Weight[t]))});
        }
        pairStart[std::size_t(k) + 1] = int(pairs.size());
    }
#endif

    // Horizontal pass of one source row: channel values with 8 bits of fraction.
    auto filteredRow = [&](int r) -> const std::uint16_t * {
        const std::size_t slot = std::size_t(r % span);
        std::uint16_t *out = ring.data() + slot * rowValues;
        if (ringRow[slot] == r)
            return out;
        ringRow[slot] = r;
#ifdef JOV_RESAMPLE_SSE2
        const auto *line = reinterpret_cast<const std::uint8_t *>(src.ScanLine(srcRect.Top + r));
        const __m128i zero = _mm_setzero_si128();
        const __m128i round = _mm_set1_epi32(1 << (kWeightBits - 9));
        const __m128i bias = _mm_set1_epi32(32768);
        const __m128i flip = _mm_set1_epi16(std::int16_t(0x8000));
        for (int k = 0; k < cw; ++k) {
            __m128i acc = zero;
            for (int q = pairStart[std::size_t(k)]; q < pairStart[std::size_t(k) + 1]; ++q) {
                const TTapPair &pair = pairs[std::size_t(q)];
                std::int32_t a;
                std::int32_t b;
                std::memcpy(&a, line + pair.A, 4);
                std::memcpy(&b, line + pair.B, 4);
                const __m128i px = _mm_unpacklo_epi8(
                    _mm_unpacklo_epi8(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b)), zero);
                acc = _mm_add_epi32(acc, _mm_madd_epi16(px, _mm_set1_epi32(pair.W)));
            }
            // (acc + round) >> 6 is at most 65280: packed as unsigned 16 bits through the signed
            // pack with the sign bit moved out of the way and back.
            acc = _mm_srli_epi32(_mm_add_epi32(acc, round), kWeightBits - 8);
            const __m128i packed =
                _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(acc, bias), zero), flip);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out + std::size_t(k) * 4), packed);
        }
#else
        const std::uint8_t *line =
            reinterpret_cast<const std::uint8_t *>(src.ScanLine(srcRect.Top + r)) +
            std::size_t(srcRect.Left) * 4;
        for (int k = 0; k < cw; ++k) {
            std::uint32_t acc[4] = {0, 0, 0, 0};
            for (int t = hx.Start[k]; t < hx.Start[k + 1]; ++t) {
                const std::uint8_t *p = line + std::size_t(hx.Index[t]) * 4;
                const std::uint32_t w = std::uint32_t(hx.Weight[t]);
                acc[0] += p[0] * w;
                acc[1] += p[1] * w;
                acc[2] += p[2] * w;
                acc[3] += p[3] * w;
            }
            for (int c = 0; c < 4; ++c)
                out[k * 4 + c] =
                    std::uint16_t((acc[c] + (1u << (kWeightBits - 9))) >> (kWeightBits - 8));
        }
#endif
        return out;
    };

    // Vertical pass, a whole row per tap.
    std::vector<TColor32> row(cw);
    std::vector<const std::uint16_t *> taps;
    std::vector<std::uint32_t> weights;
#ifndef JOV_RESAMPLE_SSE2
    std::vector<std::uint32_t> acc(rowValues);
#endif
    for (int y = clip.Top; y < clip.Bottom; ++y) {
        const int j = y - clip.Top;
        taps.clear();
        weights.clear();
        for (int t = vy.Start[j]; t < vy.Start[j + 1]; ++t) {
            taps.push_back(filteredRow(vy.Index[t]));
            weights.push_back(std::uint32_t(vy.Weight[t]));
        }
        const int tapCount = int(taps.size());
        std::size_t i = 0;
#ifdef JOV_RESAMPLE_SSE2
        // Eight channel values at a time: 16 x 16-bit products widened to 32 bits, summed over
        // the taps, rounded and narrowed to bytes (the narrowing saturates at 255).
        auto *outBytes = reinterpret_cast<std::uint8_t *>(row.data());
        const __m128i round = _mm_set1_epi32(1 << (kWeightBits + 7));
        for (; i + 8 <= rowValues; i += 8) {
            __m128i lo = _mm_setzero_si128();
            __m128i hi = _mm_setzero_si128();
            for (int t = 0; t < tapCount; ++t) {
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(taps[t] + i));
                const __m128i w = _mm_set1_epi16(std::int16_t(weights[std::size_t(t)]));
                const __m128i pl = _mm_mullo_epi16(p, w);
                const __m128i ph = _mm_mulhi_epu16(p, w);
                lo = _mm_add_epi32(lo, _mm_unpacklo_epi16(pl, ph));
                hi = _mm_add_epi32(hi, _mm_unpackhi_epi16(pl, ph));
            }
            lo = _mm_srli_epi32(_mm_add_epi32(lo, round), kWeightBits + 8);
            hi = _mm_srli_epi32(_mm_add_epi32(hi, round), kWeightBits + 8);
            const __m128i words = _mm_packs_epi32(lo, hi);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(outBytes + i),
                             _mm_packus_epi16(words, words));
        }
        for (; i < rowValues; ++i) {
            std::uint32_t sum = 0;
            for (int t = 0; t < tapCount; ++t)
                sum += taps[std::size_t(t)][i] * weights[std::size_t(t)];
            const std::uint32_t v = (sum + (1u << (kWeightBits + 7))) >> (kWeightBits + 8);
            outBytes[i] = std::uint8_t(std::min<std::uint32_t>(v, 255));
        }
#else
        std::fill(acc.begin(), acc.end(), 0u);
        for (int t = 0; t < tapCount; ++t) {
            const std::uint16_t *p = taps[std::size_t(t)];
            const std::uint32_t w = weights[std::size_t(t)];
            for (i = 0; i < rowValues; ++i)
                acc[i] += p[i] * w;
        }
        for (int k = 0; k < cw; ++k) {
            TColor32 px = 0;
            for (int c = 0; c < 4; ++c) {
                const std::uint32_t v =
                    (acc[std::size_t(k) * 4 + c] + (1u << (kWeightBits + 7))) >> (kWeightBits + 8);
                px |= std::min<std::uint32_t>(v, 255) << (8 * c);
            }
            row[k] = px;
        }
#endif
        sink(y, clip.Left, row.data(), cw);
    }
}

} // namespace

void ResampleRect(const TBitmap32 &src, const TRect &srcRect, const TRect &dstRect,
                  const TRect &clip, TResamplerKind kind, const TResampleRowSink &sink)
{
    if (srcRect.IsEmpty() || dstRect.IsEmpty() || clip.IsEmpty())
        return;
    const bool sameSize =
        srcRect.Width() == dstRect.Width() && srcRect.Height() == dstRect.Height();
    if (sameSize) {
        for (int y = clip.Top; y < clip.Bottom; ++y) {
            const TColor32 *line = src.ScanLine(srcRect.Top + y - dstRect.Top);
            sink(y, clip.Left, line + srcRect.Left + (clip.Left - dstRect.Left), clip.Width());
        }
    } else if (kind == rkNearest) {
        ResampleNearest(src, srcRect, dstRect, clip, sink);
    } else {
        ResampleLinear(src, srcRect, dstRect, clip, sink);
    }
}
