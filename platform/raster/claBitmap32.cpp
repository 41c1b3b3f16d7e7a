#include "claBitmap32.h"

#include "claException.h"
#include "uResampler32.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace {

const QString kNearest = QStringLiteral("TNearestResampler");
const QString kLinear = QStringLiteral("TLinearResampler");

// Pixel (x, y) of the line from (x1, y1) with steps (dx, dy) at step t of its major axis: the minor
// coordinate is rounded (halves away from the start), so the same line always gives the same pixels
// whatever part of it is drawn.
struct TLineWalk
{
    int X1, Y1, Dx, Dy, Steps;
    bool XMajor;

    TLineWalk(int x1, int y1, int x2, int y2)
        : X1(x1), Y1(y1), Dx(x2 - x1), Dy(y2 - y1),
          Steps(std::max(std::abs(x2 - x1), std::abs(y2 - y1))),
          XMajor(std::abs(Dx) >= std::abs(Dy))
    {}

    TPoint At(int t) const
    {
        const std::int64_t major = XMajor ? std::abs(Dx) : std::abs(Dy);
        const std::int64_t minor = XMajor ? std::abs(Dy) : std::abs(Dx);
        const int m = major == 0 ? 0 : int((2 * std::int64_t(t) * minor + major) / (2 * major));
        const int sx = Dx < 0 ? -1 : 1;
        const int sy = Dy < 0 ? -1 : 1;
        if (XMajor)
            return TPoint{X1 + sx * t, Y1 + sy * m};
        return TPoint{X1 + sx * m, Y1 + sy * t};
    }

    // Range of steps [first, last] whose major coordinate lies in [lo, hi).
    void MajorRange(int lo, int hi, int &first, int &last) const
    {
        const int start = XMajor ? X1 : Y1;
        const int dir = (XMajor ? Dx : Dy) < 0 ? -1 : 1;
        if (dir > 0) {
            first = lo - start;
            last = hi - 1 - start;
        } else {
            first = start - (hi - 1);
            last = start - lo;
        }
    }
};

// Pictures from this size on get their own memory mapping with transparent huge pages: a camera
// picture of 20 megapixels is 80 MB, and touching that many fresh 4 KB pages costs more than
// decoding the JPEG into them (each first touch is a page fault; on a virtual machine some 15 us,
// so 30 ms for the 8 MB of a 1600 x 1200 preview against under 1 ms in huge pages). From 4 MB on,
// rounding up to whole huge pages wastes at most a third.
constexpr std::size_t kHugeImageBytes = 4u << 20;
constexpr std::size_t kHugePage = 2u << 20;
// Pictures from this size on get a mapping of their own too (in 4 KB pages): fresh anonymous
// memory is zero, so a new picture costs no pass over its pixels. The back buffers of the
// controls are of this kind; a window being laid out gives them new sizes many times, and a fill
// of every new buffer was the biggest part of making the main window. Smaller pictures (cells and
// thumbnails, of which a catalogue holds thousands: each mapping counts against the process's
// limit of mappings) come zeroed from the heap.
constexpr std::size_t kMappedImageBytes = 512u << 10;
constexpr std::size_t kPage = 4u << 10;

struct TImageMemory
{
    void *Address;
    std::size_t Length;
    bool Mapped;
};

void ReleaseImageMemory(void *info)
{
    auto *m = static_cast<TImageMemory *>(info);
    if (m->Mapped)
        munmap(m->Address, m->Length);
    else
        std::free(m->Address);
    delete m;
}

// Zeroed memory of at least ABytes for a picture, or nullptr.
TImageMemory *ZeroedImageMemory(std::size_t ABytes)
{
    if (ABytes < kMappedImageBytes) {
        void *heap = std::calloc(1, ABytes);
        return heap ? new TImageMemory{heap, ABytes, false} : nullptr;
    }
    if (ABytes < kHugeImageBytes) {
        const std::size_t length = (ABytes + kPage - 1) / kPage * kPage;
        void *raw =
            mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return raw != MAP_FAILED ? new TImageMemory{raw, length, true} : nullptr;
    }
    const std::size_t length = (ABytes + kHugePage - 1) / kHugePage * kHugePage;
    void *raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    // Keep the 2 MB aligned part only, so that every page of it can be a huge page.
    auto *base = static_cast<unsigned char *>(raw);
    const std::size_t head =
        (kHugePage - reinterpret_cast<std::uintptr_t>(base) % kHugePage) % kHugePage;
    if (head > 0)
        munmap(base, head);
    if (kHugePage - head > 0)
        munmap(base + head + length, kHugePage - head);
    unsigned char *aligned = base + head;
    madvise(aligned, length, MADV_HUGEPAGE);
    return new TImageMemory{aligned, length, true};
}

// An ARGB32 picture, zero-filled; null when the memory cannot be had.
QImage AllocateImage(int width, int height)
{
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    if (bytes == 0)
        return QImage();
    TImageMemory *memory = ZeroedImageMemory(bytes);
    if (!memory)
        return QImage();
    QImage image(static_cast<uchar *>(memory->Address), width, height, qsizetype(width) * 4,
                 QImage::Format_ARGB32, ReleaseImageMemory, memory);
    if (image.isNull())
        ReleaseImageMemory(memory);
    return image;
}

} // namespace

// ---------------------------------------------------------------- construction and size

TBitmap32::TBitmap32() = default;

TBitmap32::TBitmap32(int width, int height)
{
    SetSize(width, height);
}

TBitmap32::TBitmap32(const TBitmap32 &other)
    : TObject(other), FImage(other.FImage), FClipRect(other.FClipRect), FDrawMode(other.FDrawMode),
      FMasterAlpha(other.FMasterAlpha), FOuterColor(other.FOuterColor),
      FResampler(other.FResampler), FFont(other.FFont), FStipple(other.FStipple),
      FStippleStep(other.FStippleStep), FStippleCounter(other.FStippleCounter)
{}

TBitmap32 &TBitmap32::operator=(const TBitmap32 &other)
{
    if (this == &other)
        return *this;
    FImage = other.FImage;
    FClipRect = other.FClipRect;
    FDrawMode = other.FDrawMode;
    FMasterAlpha = other.FMasterAlpha;
    FOuterColor = other.FOuterColor;
    FResampler = other.FResampler;
    FFont = other.FFont;
    FStipple = other.FStipple;
    FStippleStep = other.FStippleStep;
    FStippleCounter = other.FStippleCounter;
    Changed();
    return *this;
}

TBitmap32::~TBitmap32() = default;

void TBitmap32::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        FImage = QImage();
    } else if (width != Width() || height != Height() || !FImage.isDetached()) {
        // New pixels also where the old ones are shared with a copy: copying them only to clear
        // them is wasted.
        QImage image = AllocateImage(width, height);
        if (image.isNull())
            throw EOutOfResources(
                QStringLiteral("Bitmap %1 x %2 cannot be allocated").arg(width).arg(height));
        FImage = std::move(image);
    } else {
        FImage.fill(0u);
    }
    ResetAfterResize();
}

void TBitmap32::SetSizeForOverwrite(int width, int height)
{
    if (width <= 0 || height <= 0) {
        FImage = QImage();
    } else if (width != Width() || height != Height()) {
        // The old picture goes first, so that its memory can serve the new one.
        FImage = QImage();
        FImage = AllocateImage(width, height);
        if (FImage.isNull()) {
            ResetAfterResize();
            throw EOutOfResources(
                QStringLiteral("Bitmap %1 x %2 cannot be allocated").arg(width).arg(height));
        }
    }
    ResetAfterResize();
}

void TBitmap32::ResetAfterResize()
{
    FClipRect = BoundsRect();
    Changed();
}

void TBitmap32::Assign(const QImage &image)
{
    if (image.isNull()) {
        FImage = QImage();
    } else {
        FImage = image.convertToFormat(QImage::Format_ARGB32);
        if (FImage.isNull())
            throw EOutOfResources(QStringLiteral("Picture cannot be converted"));
    }
    ResetAfterResize();
}

void TBitmap32::Clear()
{
    Clear(clBlack32);
}

void TBitmap32::Clear(TColor32 color)
{
    if (!Empty()) {
        // A picture that shares its pixels with a copy (a control's back buffer handed to its
        // image) gets pixels of its own without copying the old ones that the fill would
        // overwrite.
        bool zero = false;
        if (!FImage.isDetached()) {
            QImage own = AllocateImage(Width(), Height());
            if (own.isNull())
                throw EOutOfResources(QStringLiteral("Bitmap %1 x %2 cannot be allocated")
                                          .arg(Width())
                                          .arg(Height()));
            FImage = std::move(own);
            zero = true;
        }
        if (!zero || color != 0u)
            FImage.fill(color);
    }
    Changed();
}

void TBitmap32::ResetAlpha(std::uint8_t alpha)
{
    const std::size_t n = std::size_t(Width()) * Height();
    TColor32 *p = Bits();
    for (std::size_t i = 0; i < n; ++i)
        p[i] = SetAlpha(p[i], alpha);
    Changed();
}

bool TBitmap32::LoadFromFile(const QString &fileName)
{
    QImageReader reader(fileName);
    QImage image;
    if (!reader.read(&image))
        return false;
    Assign(image);
    return true;
}

bool TBitmap32::SaveToFile(const QString &fileName) const
{
    QImageWriter writer(fileName);
    return writer.write(FImage);
}

// ---------------------------------------------------------------- pixels

TColor32 *TBitmap32::Bits()
{
    return Empty() ? nullptr : reinterpret_cast<TColor32 *>(FImage.bits());
}

const TColor32 *TBitmap32::Bits() const
{
    return Empty() ? nullptr : reinterpret_cast<const TColor32 *>(FImage.constBits());
}

TColor32 *TBitmap32::ScanLine(int y)
{
    return Empty() ? nullptr : reinterpret_cast<TColor32 *>(FImage.scanLine(y));
}

const TColor32 *TBitmap32::ScanLine(int y) const
{
    return Empty() ? nullptr : reinterpret_cast<const TColor32 *>(FImage.constScanLine(y));
}

TColor32 TBitmap32::PixelS(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return FOuterColor;
    return Pixel(x, y);
}

void TBitmap32::SetPixelS(int x, int y, TColor32 c)
{
    if (FClipRect.Contains(x, y))
        SetPixel(x, y, c);
}

void TBitmap32::SetPixelT(int x, int y, TColor32 c)
{
    TColor32 *p = PixelPtr(x, y);
    *p = BlendColor32(c, *p);
}

void TBitmap32::SetPixelTS(int x, int y, TColor32 c)
{
    if (FClipRect.Contains(x, y))
        SetPixelT(x, y, c);
}

// ---------------------------------------------------------------- settings

void TBitmap32::SetClipRect(const TRect &r)
{
    FClipRect = IntersectRect(r, BoundsRect());
}

QString TBitmap32::ResamplerClassName() const
{
    return FResampler == 0 ? kNearest : kLinear;
}

bool TBitmap32::SetResamplerClassName(const QString &name)
{
    if (name == kNearest)
        FResampler = 0;
    else if (name == kLinear)
        FResampler = 1;
    else
        return false;
    return true;
}

void TBitmap32::EndUpdate()
{
    if (FUpdateCount > 0)
        --FUpdateCount;
}

void TBitmap32::Changed()
{
    if (FUpdateCount == 0 && OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------- fills and frames

void TBitmap32::FillRect(int x1, int y1, int x2, int y2, TColor32 c)
{
    for (int y = y1; y < y2; ++y)
        std::fill(ScanLine(y) + x1, ScanLine(y) + x2, c);
    Changed();
}

void TBitmap32::FillRectS(int x1, int y1, int x2, int y2, TColor32 c)
{
    const TRect r = IntersectRect(Rect(x1, y1, x2, y2), FClipRect);
    if (!r.IsEmpty())
        FillRect(r.Left, r.Top, r.Right, r.Bottom, c);
}

void TBitmap32::FillRectTS(int x1, int y1, int x2, int y2, TColor32 c)
{
    const TRect r = IntersectRect(Rect(x1, y1, x2, y2), FClipRect);
    // Blending an opaque colour gives the colour, a fully transparent one the pixel as it was.
    const std::uint32_t alpha = AlphaComponent(c);
    for (int y = r.Top; y < r.Bottom && r.Left < r.Right && alpha != 0; ++y) {
        TColor32 *line = ScanLine(y);
        if (alpha == 255)
            std::fill(line + r.Left, line + r.Right, c);
        else
            for (int x = r.Left; x < r.Right; ++x)
                line[x] = BlendColor32(c, line[x]);
    }
    Changed();
}

namespace {

using TLineDraw = void (TBitmap32::*)(int, int, int, TColor32);

// The one-pixel frame of FrameRectS and FrameRectTS, drawn with the given line routines.
void FrameRectWith(TBitmap32 &ABitmap, int x1, int y1, int x2, int y2, TColor32 c, TLineDraw AHorz,
                   TLineDraw AVert)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    ABitmap.BeginUpdate();
    (ABitmap.*AHorz)(x1, y1, x2 - 1, c);
    if (y2 - 1 > y1)
        (ABitmap.*AHorz)(x1, y2 - 1, x2 - 1, c);
    if (y2 - 2 > y1) {
        (ABitmap.*AVert)(x1, y1 + 1, y2 - 2, c);
        if (x2 - 1 > x1)
            (ABitmap.*AVert)(x2 - 1, y1 + 1, y2 - 2, c);
    }
    ABitmap.EndUpdate();
    ABitmap.Changed();
}

} // namespace

void TBitmap32::FrameRectS(int x1, int y1, int x2, int y2, TColor32 c)
{
    FrameRectWith(*this, x1, y1, x2, y2, c, &TBitmap32::HorzLineS, &TBitmap32::VertLineS);
}

void TBitmap32::FrameRectTS(int x1, int y1, int x2, int y2, TColor32 c)
{
    FrameRectWith(*this, x1, y1, x2, y2, c, &TBitmap32::HorzLineTS, &TBitmap32::VertLineTS);
}

// ---------------------------------------------------------------- horizontal and vertical lines

namespace {

// Orders the ends of a horizontal or vertical run and clips it to [lo, hi) along the run and to
// [across0, across1) across it; false when nothing is left.
bool ClipSpan(int &a, int &b, int at, int lo, int hi, int across0, int across1)
{
    if (a > b)
        std::swap(a, b);
    if (at < across0 || at >= across1)
        return false;
    a = std::max(a, lo);
    b = std::min(b, hi - 1);
    return a <= b;
}

} // namespace

void TBitmap32::HorzLine(int x1, int y, int x2, TColor32 c)
{
    if (x1 > x2)
        std::swap(x1, x2);
    std::fill(ScanLine(y) + x1, ScanLine(y) + x2 + 1, c);
    Changed();
}

void TBitmap32::HorzLineS(int x1, int y, int x2, TColor32 c)
{
    if (ClipSpan(x1, x2, y, FClipRect.Left, FClipRect.Right, FClipRect.Top, FClipRect.Bottom))
        HorzLine(x1, y, x2, c);
}

void TBitmap32::HorzLineT(int x1, int y, int x2, TColor32 c)
{
    if (x1 > x2)
        std::swap(x1, x2);
    TColor32 *line = ScanLine(y);
    for (int x = x1; x <= x2; ++x)
        line[x] = BlendColor32(c, line[x]);
    Changed();
}

void TBitmap32::HorzLineTS(int x1, int y, int x2, TColor32 c)
{
    if (ClipSpan(x1, x2, y, FClipRect.Left, FClipRect.Right, FClipRect.Top, FClipRect.Bottom))
        HorzLineT(x1, y, x2, c);
}

void TBitmap32::VertLine(int x, int y1, int y2, TColor32 c)
{
    if (y1 > y2)
        std::swap(y1, y2);
    for (int y = y1; y <= y2; ++y)
        ScanLine(y)[x] = c;
    Changed();
}

void TBitmap32::VertLineS(int x, int y1, int y2, TColor32 c)
{
    if (ClipSpan(y1, y2, x, FClipRect.Top, FClipRect.Bottom, FClipRect.Left, FClipRect.Right))
        VertLine(x, y1, y2, c);
}

void TBitmap32::VertLineT(int x, int y1, int y2, TColor32 c)
{
    if (y1 > y2)
        std::swap(y1, y2);
    for (int y = y1; y <= y2; ++y) {
        TColor32 *p = ScanLine(y) + x;
        *p = BlendColor32(c, *p);
    }
    Changed();
}

void TBitmap32::VertLineTS(int x, int y1, int y2, TColor32 c)
{
    if (ClipSpan(y1, y2, x, FClipRect.Top, FClipRect.Bottom, FClipRect.Left, FClipRect.Right))
        VertLineT(x, y1, y2, c);
}

// ---------------------------------------------------------------- straight lines

namespace {

// Calls put(x, y, t) for the clipped pixels of a line (steps 0 .. Steps-1, and Steps with
// drawLast), in order of t; skip(n) for every run of n steps that lies outside the clip rectangle,
// so that a stipple pattern stays in step with the unclipped line.
template <typename Put, typename Skip>
void WalkLine(int x1, int y1, int x2, int y2, bool drawLast, const TRect &clip, Put put, Skip skip)
{
    const TLineWalk walk(x1, y1, x2, y2);
    const int lastStep = drawLast ? walk.Steps : walk.Steps - 1;
    if (lastStep < 0 || clip.IsEmpty()) {
        if (lastStep >= 0)
            skip(lastStep + 1);
        return;
    }
    int first = 0, last = 0;
    if (walk.XMajor)
        walk.MajorRange(clip.Left, clip.Right, first, last);
    else
        walk.MajorRange(clip.Top, clip.Bottom, first, last);
    first = std::max(first, 0);
    last = std::min(last, lastStep);
    if (first > last) {
        skip(lastStep + 1);
        return;
    }
    if (first > 0)
        skip(first);
    for (int t = first; t <= last; ++t) {
        const TPoint p = walk.At(t);
        if (clip.Contains(p))
            put(p.X, p.Y);
        else
            skip(1);
    }
    if (last < lastStep)
        skip(lastStep - last);
}

} // namespace

void TBitmap32::LineS(int x1, int y1, int x2, int y2, TColor32 c, bool drawLast)
{
    WalkLine(
        x1, y1, x2, y2, drawLast, FClipRect, [&](int x, int y) { SetPixel(x, y, c); }, [](int) {});
    Changed();
}

void TBitmap32::LineTS(int x1, int y1, int x2, int y2, TColor32 c, bool drawLast)
{
    WalkLine(
        x1, y1, x2, y2, drawLast, FClipRect, [&](int x, int y) { SetPixelT(x, y, c); }, [](int) {});
    Changed();
}

// ---------------------------------------------------------------- stippled lines

void TBitmap32::SetStipple(std::vector<TColor32> colors)
{
    FStipple = std::move(colors);
    FStippleCounter = 0;
}

namespace {

double WrapCounter(double counter, std::size_t n)
{
    double c = std::fmod(counter, double(n));
    if (c < 0)
        c += double(n);
    return c;
}

} // namespace

TColor32 TBitmap32::GetStippleColor()
{
    const std::size_t n = FStipple.size();
    if (n == 0)
        return 0;
    const double c = WrapCounter(FStippleCounter, n);
    const std::size_t i = std::min(std::size_t(c), n - 1);
    const double frac = c - double(i);
    TColor32 color = FStipple[i];
    if (frac > 0) {
        const auto w = static_cast<std::uint8_t>(std::lround(frac * 255));
        color = CombineColor32(FStipple[(i + 1) % n], FStipple[i], w);
    }
    FStippleCounter = WrapCounter(c + FStippleStep, n);
    return color;
}

void TBitmap32::HorzLineTSP(int x1, int y, int x2)
{
    const int dir = x2 >= x1 ? 1 : -1;
    LineTSP(x1, y, x2 + dir, y, false);
}

void TBitmap32::VertLineTSP(int x, int y1, int y2)
{
    const int dir = y2 >= y1 ? 1 : -1;
    LineTSP(x, y1, x, y2 + dir, false);
}

void TBitmap32::LineTSP(int x1, int y1, int x2, int y2, bool drawLast)
{
    if (FStipple.empty())
        return;
    WalkLine(
        x1, y1, x2, y2, drawLast, FClipRect,
        [&](int x, int y) { SetPixelT(x, y, GetStippleColor()); },
        [&](int n) {
            FStippleCounter =
                WrapCounter(FStippleCounter + double(n) * FStippleStep, FStipple.size());
        });
    Changed();
}

void TBitmap32::LineFSP(double x1, double y1, double x2, double y2, bool drawLast)
{
    LineTSP(int(std::lround(x1)), int(std::lround(y1)), int(std::lround(x2)), int(std::lround(y2)),
            drawLast);
}

// ---------------------------------------------------------------- drawing between bitmaps

void TBitmap32::DrawTo(TBitmap32 &dst, int dstX, int dstY) const
{
    DrawTo(dst, Bounds(dstX, dstY, Width(), Height()), BoundsRect());
}

void TBitmap32::DrawTo(TBitmap32 &dst, const TRect &dstRect) const
{
    DrawTo(dst, dstRect, BoundsRect());
}

void TBitmap32::DrawTo(TBitmap32 &dst, const TRect &dstRect, const TRect &srcRect) const
{
    DrawTo(dst, dstRect, srcRect, 1, nullptr);
}

void TBitmap32::DrawTo(TBitmap32 &dst, const TRect &dstRect, const TRect &srcRect, int ABands,
                       const TParallelJobs &ARunJobs) const
{
    if (Empty() || dst.Empty() || dstRect.IsEmpty() || srcRect.IsEmpty())
        return;
    if (&dst == this) {
        // Source and target overlap: draw from a copy (shares memory until the target is written).
        const TBitmap32 copy(*this);
        copy.DrawTo(dst, dstRect, srcRect, ABands, ARunJobs);
        return;
    }
    // A source rectangle reaching outside the source shrinks the target rectangle in proportion.
    const TRect src = IntersectRect(srcRect, BoundsRect());
    if (src.IsEmpty())
        return;
    TRect target = dstRect;
    if (!(src == srcRect)) {
        const double fx = double(dstRect.Width()) / srcRect.Width();
        const double fy = double(dstRect.Height()) / srcRect.Height();
        target.Left = dstRect.Left + int(std::lround((src.Left - srcRect.Left) * fx));
        target.Right = dstRect.Left + int(std::lround((src.Right - srcRect.Left) * fx));
        target.Top = dstRect.Top + int(std::lround((src.Top - srcRect.Top) * fy));
        target.Bottom = dstRect.Top + int(std::lround((src.Bottom - srcRect.Top) * fy));
        if (target.IsEmpty())
            return;
    }
    const TRect clip = IntersectRect(target, dst.ClipRect());
    if (clip.IsEmpty())
        return;

    const TDrawMode mode = (FDrawMode == dmCustom && !OnPixelCombine) ? dmOpaque : FDrawMode;
    const TColor32 master = FMasterAlpha;
    const TColor32 key = FOuterColor;
    const TPixelCombineEvent &combine = OnPixelCombine;
    // The target's rows are found from its first pixel: taking it here makes the pixels the
    // target's own before any band writes into them.
    TColor32 *const rows = dst.Bits();
    const int stride = dst.Width();
    const TResampleRowSink sink = [&](int y, int x, const TColor32 *pixels, int count) {
        TColor32 *out = rows + std::size_t(y) * std::size_t(stride) + x;
        switch (mode) {
        case dmOpaque:
            std::memcpy(out, pixels, std::size_t(count) * sizeof(TColor32));
            break;
        case dmBlend:
            for (int i = 0; i < count; ++i)
                out[i] = BlendColor32(pixels[i], out[i], std::uint8_t(master));
            break;
        case dmTransparent:
            for (int i = 0; i < count; ++i)
                if (pixels[i] != key)
                    out[i] = pixels[i];
            break;
        case dmCustom:
            for (int i = 0; i < count; ++i)
                combine(pixels[i], out[i], master);
            break;
        }
    };
    const TResamplerKind kind = FResampler == 0 ? rkNearest : rkLinear;
    // A band of fewer rows than this costs more in the source rows it filters again at its edges
    // and in handing it over than it saves. A pixel handler of the caller's runs on one thread.
    constexpr int kMinBandRows = 32;
    const int bands = std::min(ABands, clip.Height() / kMinBandRows);
    if (bands <= 1 || !ARunJobs || mode == dmCustom) {
        ResampleRect(*this, src, target, clip, kind, sink);
    } else {
        std::vector<std::function<void()>> jobs;
        jobs.reserve(std::size_t(bands));
        for (int b = 0; b < bands; ++b) {
            TRect band = clip;
            band.Top = clip.Top + int(std::int64_t(clip.Height()) * b / bands);
            band.Bottom = clip.Top + int(std::int64_t(clip.Height()) * (b + 1) / bands);
            jobs.emplace_back([this, &src, &target, band, kind, &sink] {
                ResampleRect(*this, src, target, band, kind, sink);
            });
        }
        ARunJobs(jobs);
    }
    dst.Changed();
}

void TBitmap32::DrawImage(int x, int y, const QImage &image)
{
    if (Empty() || image.isNull())
        return;
    QPainter p(&FImage);
    p.setClipRect(QRect(FClipRect.Left, FClipRect.Top, FClipRect.Width(), FClipRect.Height()));
    p.drawImage(QPoint(x, y), image);
    p.end();
    Changed();
}

void TBitmap32::StretchFrom(const TBitmap32 &src, int width, int height)
{
    if (&src == this) {
        const TBitmap32 copy(*this);
        StretchFrom(copy, width, height);
        return;
    }
    SetSize(width, height);
    if (Empty() || src.Empty())
        return;
    const TRect all = BoundsRect();
    ResampleRect(src, src.BoundsRect(), all, all, src.FResampler == 0 ? rkNearest : rkLinear,
                 [&](int y, int x, const TColor32 *pixels, int count) {
                     std::memcpy(ScanLine(y) + x, pixels, std::size_t(count) * sizeof(TColor32));
                 });
    Changed();
}

// ---------------------------------------------------------------- rotation and mirroring

namespace {

// out(xd(x, y), yd(x, y)) = in(x, y), walked in tiles so that both pictures stay in the cache.
template <typename Map> QImage Turn(const QImage &in, int outW, int outH, Map map)
{
    QImage out = AllocateImage(outW, outH);
    if (out.isNull())
        throw EOutOfResources(
            QStringLiteral("Bitmap %1 x %2 cannot be allocated").arg(outW).arg(outH));
    const int w = in.width(), h = in.height();
    constexpr int tile = 64;
    const auto *src = reinterpret_cast<const TColor32 *>(in.constBits());
    auto *dst = reinterpret_cast<TColor32 *>(out.bits());
    for (int ty = 0; ty < h; ty += tile)
        for (int tx = 0; tx < w; tx += tile)
            for (int y = ty; y < std::min(ty + tile, h); ++y)
                for (int x = tx; x < std::min(tx + tile, w); ++x) {
                    const TPoint p = map(x, y);
                    dst[std::size_t(p.Y) * outW + p.X] = src[std::size_t(y) * w + x];
                }
    return out;
}

} // namespace

void TBitmap32::Rotate90()
{
    if (Empty())
        return;
    const int h = Height();
    FImage = Turn(FImage, h, Width(), [h](int x, int y) { return TPoint{h - 1 - y, x}; });
    ResetAfterResize();
}

void TBitmap32::Rotate180()
{
    if (Empty())
        return;
    const int w = Width(), h = Height();
    FImage = Turn(FImage, w, h, [w, h](int x, int y) { return TPoint{w - 1 - x, h - 1 - y}; });
    ResetAfterResize();
}

void TBitmap32::Rotate270()
{
    if (Empty())
        return;
    const int w = Width();
    FImage = Turn(FImage, Height(), w, [w](int x, int y) { return TPoint{y, w - 1 - x}; });
    ResetAfterResize();
}

void TBitmap32::FlipHorz()
{
    for (int y = 0; y < Height(); ++y)
        std::reverse(ScanLine(y), ScanLine(y) + Width());
    Changed();
}

void TBitmap32::FlipVert()
{
    for (int y = 0; y < Height() / 2; ++y)
        std::swap_ranges(ScanLine(y), ScanLine(y) + Width(), ScanLine(Height() - 1 - y));
    Changed();
}

// ---------------------------------------------------------------- text

namespace {

// Fonts come from the GUI application object; without one Qt would abort on the first font use.
bool FontsAvailable()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

QFont MakeFont(const TFont32 &f)
{
    QFont font(f.Name);
    font.setPixelSize(std::max(1, f.PixelHeight()));
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.StrikeOut);
    return font;
}

QColor PenColor(const TFont32 &f)
{
    const TColor rgb = ColorToRGB(f.Color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QRect ToQRect(const TRect &r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

} // namespace

int TFont32::PixelHeight() const
{
    // Points at 96 dpi, rounded as the window system did (8 points = 11 pixels).
    return (Size * 96 + 36) / 72;
}

void TBitmap32::Textout(int x, int y, const QString &text)
{
    if (Empty() || text.isEmpty() || !FontsAvailable())
        return;
    const QFont font = MakeFont(FFont);
    QPainter p(&FImage);
    p.setClipRect(ToQRect(FClipRect));
    p.setFont(font);
    p.setPen(PenColor(FFont));
    p.drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
    p.end();
    Changed();
}

void TBitmap32::Textout(TRect &dst, unsigned flags, const QString &text)
{
    if (!FontsAvailable())
        return;
    const QFont font = MakeFont(FFont);
    const QFontMetrics fm(font);
    QString shown = text;
    if ((flags & DT_END_ELLIPSIS) && (flags & DT_SINGLELINE))
        shown = fm.elidedText(text, Qt::ElideRight, std::max(0, dst.Width()));
    if (flags & DT_CALCRECT) {
        const int width =
            (flags & DT_WORDBREAK) && !(flags & DT_SINGLELINE) ? std::max(1, dst.Width()) : 1 << 20;
        const QRect need = fm.boundingRect(QRect(0, 0, width, 1 << 20),
                                           QtTextFlags(flags & ~DT_VCENTER & ~DT_BOTTOM), shown);
        dst.Right = dst.Left + need.width();
        dst.Bottom = dst.Top + need.height();
        return;
    }
    if (Empty() || shown.isEmpty())
        return;
    TRect clip = FClipRect;
    if (!(flags & DT_NOCLIP))
        clip = IntersectRect(clip, dst);
    if (!(flags & DT_NOCLIP) && (dst.Left < 0 || dst.Top < 0)) {
        // A rectangle that starts left of or above the bitmap: the text engine rounds positions
        // left of or above the origin differently, so the text would not be the same as the text
        // of the same rectangle further in. It is laid out in a picture of its own whose origin
        // is the rectangle's corner, over a copy of the pixels it covers, and the visible part
        // is copied back: the text cut by the edge is exactly the text moved there.
        if (clip.IsEmpty())
            return;
        QImage part(clip.Right - dst.Left, clip.Bottom - dst.Top, FImage.format());
        if (part.isNull())
            return;
        const int ox = clip.Left - dst.Left;
        const int oy = clip.Top - dst.Top;
        const std::size_t row = std::size_t(clip.Width()) * sizeof(TColor32);
        for (int y = 0; y < clip.Height(); ++y)
            std::memcpy(part.scanLine(oy + y) + std::size_t(ox) * sizeof(TColor32),
                        FImage.constScanLine(clip.Top + y) +
                            std::size_t(clip.Left) * sizeof(TColor32),
                        row);
        QPainter p(&part);
        p.setClipRect(QRect(ox, oy, clip.Width(), clip.Height()));
        p.setFont(font);
        p.setPen(PenColor(FFont));
        p.drawText(QRect(0, 0, dst.Width(), dst.Height()), QtTextFlags(flags), shown);
        p.end();
        for (int y = 0; y < clip.Height(); ++y)
            std::memcpy(FImage.scanLine(clip.Top + y) + std::size_t(clip.Left) * sizeof(TColor32),
                        part.constScanLine(oy + y) + std::size_t(ox) * sizeof(TColor32), row);
        Changed();
        return;
    }
    QPainter p(&FImage);
    p.setClipRect(ToQRect(clip));
    p.setFont(font);
    p.setPen(PenColor(FFont));
    p.drawText(ToQRect(dst), QtTextFlags(flags), shown);
    p.end();
    Changed();
}

void TBitmap32::TextoutRotated(int x, int y, int angle, const QString &text)
{
    if (Empty() || text.isEmpty() || (angle != 90 && angle != 270) || !FontsAvailable())
        return;
    const QFont font = MakeFont(FFont);
    QPainter p(&FImage);
    p.setClipRect(ToQRect(FClipRect));
    p.setFont(font);
    p.setPen(PenColor(FFont));
    p.translate(x, y);
    p.rotate(-angle); // Qt turns clockwise on a y-down surface
    p.drawText(QPoint(0, QFontMetrics(font).ascent()), text);
    p.end();
    Changed();
}

int TBitmap32::TextWidth(const QString &text) const
{
    return TextExtent(text).cx;
}

int TBitmap32::TextHeight(const QString &text) const
{
    return TextExtent(text).cy;
}

TSize TBitmap32::TextExtent(const QString &text) const
{
    if (!FontsAvailable())
        return TSize{};
    const QFontMetrics fm(MakeFont(FFont));
    return TSize{fm.horizontalAdvance(text), fm.height()};
}

int QtTextFlags(unsigned flags)
{
    int q = 0;
    if (flags & DT_CENTER)
        q |= Qt::AlignHCenter;
    else if (flags & DT_RIGHT)
        q |= Qt::AlignRight;
    else
        q |= Qt::AlignLeft;
    if (flags & DT_VCENTER)
        q |= Qt::AlignVCenter;
    else if (flags & DT_BOTTOM)
        q |= Qt::AlignBottom;
    else
        q |= Qt::AlignTop;
    if (flags & DT_SINGLELINE)
        q |= Qt::TextSingleLine;
    else if (flags & DT_WORDBREAK)
        q |= Qt::TextWordWrap;
    if (!(flags & DT_NOPREFIX))
        q |= Qt::TextShowMnemonic;
    return q;
}
