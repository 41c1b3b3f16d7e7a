#include "uResampler32.h"

#include "claBitmap32.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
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

// Linear scaling in two passes: each source row is filtered horizontally once into a small ring
// of rows with 8 bits of fraction, then every target row blends the ring rows it needs.
class TLinearResampler
{
public:
    TLinearResampler(const TBitmap32 &src, const TRect &srcRect, const TRect &dstRect,
                     const TRect &clip);
    void Run(const TResampleRowSink &sink) { RunRows(FClip.Top, FClip.Bottom, sink); }
    // Target rows [first, last) of the clip; the ring keeps the filtered rows for the next call.
    void RunRows(int first, int last, const TResampleRowSink &sink);

private:
    // The horizontal pass of source row r (relative to the source rectangle), from the ring.
    const std::uint16_t *FilteredRow(int r);
    void FilterRow(const std::uint8_t *line, std::uint16_t *out) const;
    // The vertical pass: the weighted sum of the filtered rows, rounded to pixels.
    void BlendRows(const std::vector<const std::uint16_t *> &taps,
                   const std::vector<std::uint32_t> &weights, TColor32 *row);

    const TBitmap32 &FSrc;
    const TRect FSrcRect;
    const TRect FClip;
    const int FWidth;
    const std::size_t FRowValues;
    TAxisTaps FHx;
    TAxisTaps FVy;
    int FSpan = 1;
    std::vector<std::uint16_t> FRing;
    std::vector<int> FRingRow;
    // One target row and its taps, kept from one call of RunRows to the next.
    std::vector<TColor32> FRow;
    std::vector<const std::uint16_t *> FTaps;
    std::vector<std::uint32_t> FWeights;
#ifdef JOV_RESAMPLE_SSE2
    // The taps of each target column in pairs, so that one multiply-add takes two source pixels;
    // an odd last tap is paired with weight 0.
    struct TTapPair
    {
        int A, B;       // byte offsets of the two source pixels in the row
        std::int32_t W; // their weights as two 16-bit halves (A low, B high)
    };
    std::vector<TTapPair> FPairs;
    std::vector<int> FPairStart;
#else
    std::vector<std::uint32_t> FAcc;
#endif
};

TLinearResampler::TLinearResampler(const TBitmap32 &src, const TRect &srcRect, const TRect &dstRect,
                                   const TRect &clip)
    : FSrc(src), FSrcRect(srcRect), FClip(clip), FWidth(clip.Width()),
      FRowValues(std::size_t(clip.Width()) * 4),
      FHx(BuildAxis(srcRect.Width(), dstRect.Width(), clip.Left - dstRect.Left,
                    clip.Right - dstRect.Left)),
      FVy(BuildAxis(srcRect.Height(), dstRect.Height(), clip.Top - dstRect.Top,
                    clip.Bottom - dstRect.Top))
{
    // Source rows pass through a small ring: the rows a target row needs form one run that only
    // moves down from one target row to the next, so each source row is filtered horizontally once
    // and only the run of one target row is kept.
    for (int j = 0; j + 1 < int(FVy.Start.size()); ++j) {
        const auto first = FVy.Index.begin() + FVy.Start[j];
        const auto last = FVy.Index.begin() + FVy.Start[j + 1];
        FSpan =
            std::max(FSpan, *std::max_element(first, last) - *std::min_element(first, last) + 1);
    }
    FRing.resize(std::size_t(FSpan) * FRowValues);
    FRingRow.assign(std::size_t(FSpan), -1);
#ifdef JOV_RESAMPLE_SSE2
    FPairStart.assign(std::size_t(FWidth) + 1, 0);
    for (int k = 0; k < FWidth; ++k) {
        for (int t = FHx.Start[k]; t < FHx.Start[k + 1]; t += 2) {
            const bool two = t + 1 < FHx.Start[k + 1];
            const int b = two ? t + 1 : t;
            const int wb = two ? FHx.Weight[b] : 0;
            FPairs.push_back(
                {(srcRect.Left + FHx.Index[t]) * 4, (srcRect.Left + FHx.Index[b]) * 4,
                 std::int32_t(std::uint32_t(wb) << 16 | std::uint32_t(FHx.Weight[t]))});
        }
        FPairStart[std::size_t(k) + 1] = int(FPairs.size());
    }
#else
    FAcc.resize(FRowValues);
#endif
}

const std::uint16_t *TLinearResampler::FilteredRow(int r)
{
    const std::size_t slot = std::size_t(r % FSpan);
    std::uint16_t *out = FRing.data() + slot * FRowValues;
    if (FRingRow[slot] == r)
        return out;
    FRingRow[slot] = r;
    FilterRow(reinterpret_cast<const std::uint8_t *>(FSrc.ScanLine(FSrcRect.Top + r)), out);
    return out;
}

void TLinearResampler::FilterRow(const std::uint8_t *line, std::uint16_t *out) const
{
#ifdef JOV_RESAMPLE_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi32(1 << (kWeightBits - 9));
    const __m128i bias = _mm_set1_epi32(32768);
    const __m128i flip = _mm_set1_epi16(std::int16_t(0x8000));
    for (int k = 0; k < FWidth; ++k) {
        __m128i acc = zero;
        for (int q = FPairStart[std::size_t(k)]; q < FPairStart[std::size_t(k) + 1]; ++q) {
            const TTapPair &pair = FPairs[std::size_t(q)];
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
        const __m128i packed = _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(acc, bias), zero), flip);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + std::size_t(k) * 4), packed);
    }
#else
    line += std::size_t(FSrcRect.Left) * 4;
    for (int k = 0; k < FWidth; ++k) {
        std::uint32_t acc[4] = {0, 0, 0, 0};
        for (int t = FHx.Start[k]; t < FHx.Start[k + 1]; ++t) {
            const std::uint8_t *p = line + std::size_t(FHx.Index[t]) * 4;
            const std::uint32_t w = std::uint32_t(FHx.Weight[t]);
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
}

void TLinearResampler::BlendRows(const std::vector<const std::uint16_t *> &taps,
                                 const std::vector<std::uint32_t> &weights, TColor32 *row)
{
    const int tapCount = int(taps.size());
#ifdef JOV_RESAMPLE_SSE2
    // Eight channel values at a time: 16 x 16-bit products widened to 32 bits, summed over
    // the taps, rounded and narrowed to bytes (the narrowing saturates at 255).
    std::size_t i = 0;
    auto *outBytes = reinterpret_cast<std::uint8_t *>(row);
    const __m128i round = _mm_set1_epi32(1 << (kWeightBits + 7));
    for (; i + 8 <= FRowValues; i += 8) {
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
        _mm_storel_epi64(reinterpret_cast<__m128i *>(outBytes + i), _mm_packus_epi16(words, words));
    }
    for (; i < FRowValues; ++i) {
        std::uint32_t sum = 0;
        for (int t = 0; t < tapCount; ++t)
            sum += taps[std::size_t(t)][i] * weights[std::size_t(t)];
        const std::uint32_t v = (sum + (1u << (kWeightBits + 7))) >> (kWeightBits + 8);
        outBytes[i] = std::uint8_t(std::min<std::uint32_t>(v, 255));
    }
#else
    std::fill(FAcc.begin(), FAcc.end(), 0u);
    for (int t = 0; t < tapCount; ++t) {
        const std::uint16_t *p = taps[std::size_t(t)];
        const std::uint32_t w = weights[std::size_t(t)];
        for (std::size_t i = 0; i < FRowValues; ++i)
            FAcc[i] += p[i] * w;
    }
    for (int k = 0; k < FWidth; ++k) {
        TColor32 px = 0;
        for (int c = 0; c < 4; ++c) {
            const std::uint32_t v =
                (FAcc[std::size_t(k) * 4 + c] + (1u << (kWeightBits + 7))) >> (kWeightBits + 8);
            px |= std::min<std::uint32_t>(v, 255) << (8 * c);
        }
        row[k] = px;
    }
#endif
}

void TLinearResampler::RunRows(int first, int last, const TResampleRowSink &sink)
{
    FRow.resize(std::size_t(FWidth));
    for (int y = std::max(first, FClip.Top); y < std::min(last, FClip.Bottom); ++y) {
        const int j = y - FClip.Top;
        std::vector<const std::uint16_t *> &taps = FTaps;
        std::vector<std::uint32_t> &weights = FWeights;
        taps.clear();
        weights.clear();
        for (int t = FVy.Start[j]; t < FVy.Start[j + 1]; ++t) {
            taps.push_back(FilteredRow(FVy.Index[t]));
            weights.push_back(std::uint32_t(FVy.Weight[t]));
        }
        BlendRows(taps, weights, FRow.data());
        sink(y, FClip.Left, FRow.data(), FWidth);
    }
}

void ResampleLinear(const TBitmap32 &src, const TRect &srcRect, const TRect &dstRect,
                    const TRect &clip, const TResampleRowSink &sink)
{
    TLinearResampler(src, srcRect, dstRect, clip).Run(sink);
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

class TResampleRows::TImpl
{
public:
    TImpl(const TBitmap32 &src, const TRect &srcRect, const TRect &dstRect, TResamplerKind kind)
        : FSrc(src), FSrcRect(srcRect), FDstRect(dstRect), FKind(kind)
    {
        const bool sameSize =
            srcRect.Width() == dstRect.Width() && srcRect.Height() == dstRect.Height();
        // Only the linear shrink or enlargement has state worth keeping; the other kinds work row
        // by row without any.
        if (kind == rkLinear && !sameSize && !srcRect.IsEmpty() && !dstRect.IsEmpty())
            FLinear = std::make_unique<TLinearResampler>(src, srcRect, dstRect, dstRect);
    }

    void Run(int first, int last, const TResampleRowSink &sink)
    {
        if (FLinear) {
            FLinear->RunRows(first, last, sink);
            return;
        }
        const TRect band{FDstRect.Left, std::max(first, FDstRect.Top), FDstRect.Right,
                         std::min(last, FDstRect.Bottom)};
        ResampleRect(FSrc, FSrcRect, FDstRect, band, FKind, sink);
    }

private:
    const TBitmap32 &FSrc;
    const TRect FSrcRect;
    const TRect FDstRect;
    const TResamplerKind FKind;
    std::unique_ptr<TLinearResampler> FLinear;
};

TResampleRows::TResampleRows(const TBitmap32 &src, const TRect &srcRect, const TRect &dstRect,
                             TResamplerKind kind)
    : FImpl(std::make_unique<TImpl>(src, srcRect, dstRect, kind))
{}

TResampleRows::~TResampleRows() = default;

void TResampleRows::Run(int first, int last, const TResampleRowSink &sink)
{
    FImpl->Run(first, last, sink);
}
