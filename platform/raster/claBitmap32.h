#pragma once

// TBitmap32: the system's 32-bit off-screen picture.
//
// Pixels are TColor32 values (0xAARRGGBB), stored in a QImage of Format_ARGB32: bytes blue, green,
// red, alpha; rows top-down; stride = width x 4 with no padding, so
// ScanLine(y) == Bits() + y * Width() and Bits() can be handed to code that expects one packed
// block (the image-function library, the fingerprint).
//
// Conventions of the drawing operations (kept from the raster library the components were written
// against):
// - Rectangles exclude their right and bottom edge (uGeometry.h).
// - Operations whose name ends in S clip against ClipRect(); the others do no clipping and must be
//   given coordinates inside the bitmap. Operations with T blend the colour over the pixels by its
//   alpha (TS: blend and clip).
// - Lines (LineS, LineTS, LineTSP) leave out their end point unless asked to draw it, so that the
//   segments of a polyline meet without drawing a corner twice; a clipped line sets exactly the
//   pixels of the unclipped line that lie in the clip rectangle. HorzLine*/VertLine* include both
//   ends.
// - Draw/DrawTo copy a source rectangle into a destination rectangle, scaled by the source bitmap's
//   resampler ("TNearestResampler", the default, or "TLinearResampler": bilinear when enlarging and
//   area-averaging when shrinking) and combined by the source's DrawMode and MasterAlpha.
// - Rotate90 turns the picture a quarter turn clockwise, Rotate270 counter-clockwise.
//
// Text uses a TFont32 (default "DejaVu Sans", 8 points at 96 dpi, black) and QPainter on the image.
// Text needs a running QGuiApplication (fonts come from it); without one, text output draws nothing
// and measurement answers 0.
//
// Thread contract: a bitmap is not locked. One thread at a time may use one bitmap; distinct
// bitmaps may be used on distinct threads at the same time, text included (no QPixmap is ever
// involved). A bitmap built on a worker thread may be handed to the main thread inside a
// synchronised call. Copies share pixel memory until one of them is written (QImage's implicit
// sharing, whose counting is thread-safe).

#include "claObject.h"
#include "uColor32.h"
#include "uGeometry.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

enum TDrawMode { dmOpaque, dmBlend, dmCustom, dmTransparent };

// Runs the jobs it is given, side by side where it can, and returns when all of them have ended.
using TParallelJobs = std::function<void(const std::vector<std::function<void()>> &)>;

// Font of the bitmap's text operations. Size is in points at 96 dpi (pixel height = Size * 96 / 72,
// rounded), independent of the screen, so that text-dependent geometry is the same everywhere.
struct TFont32
{
    QString Name = QStringLiteral("DejaVu Sans");
    int Size = 8;
    TColor Color = clBlack;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    int PixelHeight() const;
    friend bool operator==(const TFont32 &, const TFont32 &) = default;
};

// Flags of the rectangle form of Textout. The numbers are fixed: callers combine and store them.
enum : unsigned {
    DT_LEFT = 0x0000,
    DT_TOP = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_WORDBREAK = 0x0010,
    DT_SINGLELINE = 0x0020,
    DT_NOCLIP = 0x0100,
    DT_CALCRECT = 0x0400,
    DT_NOPREFIX = 0x0800,
    DT_END_ELLIPSIS = 0x8000,
};

// The Qt alignment and text flags of a combination of DT_ flags (also for the window layer's
// canvas).
int QtTextFlags(unsigned flags);

class TBitmap32 : public TObject
{
public:
    // Called for every pixel that dmCustom draws: F the source pixel, B the destination pixel to
    // change, M the master alpha.
    using TPixelCombineEvent = std::function<void(TColor32 F, TColor32 &B, TColor32 M)>;

    TBitmap32();
    TBitmap32(int width, int height);
    // Copies pixels, resampler, draw mode, master alpha, outer colour, font and stipple; not the
    // events.
    TBitmap32(const TBitmap32 &other);
    TBitmap32 &operator=(const TBitmap32 &other);
    ~TBitmap32() override;

    // ---- size and whole-picture operations
    // New size with every pixel 0 (transparent black); a non-positive side gives an empty bitmap.
    // Throws EOutOfResources when the memory cannot be had.
    void SetSize(int width, int height);
    // SetSize for code that writes every pixel next (a decoder, a scaler): a bitmap that has that
    // size already keeps its memory and its pixels as they are, and new memory is not cleared.
    // When the memory cannot be had, the bitmap is empty and EOutOfResources is thrown.
    void SetSizeForOverwrite(int width, int height);
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    bool Empty() const { return FImage.isNull(); }
    TRect BoundsRect() const { return TRect{0, 0, Width(), Height()}; }
    void Delete() { SetSize(0, 0); }

    void Assign(const TBitmap32 &source) { *this = source; }
    // Takes over a picture of any format (converted to ARGB32, alpha kept).
    void Assign(const QImage &image);
    // Copy of the pixels as a QImage (ARGB32).
    QImage ToImage() const { return FImage; }
    // The image itself, for painting on it with a QPainter (the components' "canvas"). Do not
    // change its size or format.
    QImage &Image() { return FImage; }
    const QImage &Image() const { return FImage; }

    void Clear(); // every pixel 0xFF000000 (opaque black)
    void Clear(TColor32 color);
    void ResetAlpha(std::uint8_t alpha = 255);

    bool LoadFromFile(const QString &fileName); // any format Qt reads; false when unreadable
    bool SaveToFile(const QString &fileName) const;

    // ---- pixel access
    TColor32 *Bits();
    const TColor32 *Bits() const;
    TColor32 *ScanLine(int y);
    const TColor32 *ScanLine(int y) const;
    TColor32 *PixelPtr(int x, int y) { return ScanLine(y) + x; }

    TColor32 Pixel(int x, int y) const { return ScanLine(y)[x]; }
    void SetPixel(int x, int y, TColor32 c) { ScanLine(y)[x] = c; }
    // Checked forms: reading outside the bitmap answers OuterColor(); writing outside ClipRect()
    // does nothing.
    TColor32 PixelS(int x, int y) const;
    void SetPixelS(int x, int y, TColor32 c);
    void SetPixelT(int x, int y, TColor32 c);
    void SetPixelTS(int x, int y, TColor32 c);

    // ---- clipping and settings
    // Rectangle the S operations keep to; set to the whole bitmap by SetSize. Cut to the bounds.
    TRect ClipRect() const { return FClipRect; }
    void SetClipRect(const TRect &r);
    void ResetClipRect() { FClipRect = BoundsRect(); }

    TDrawMode DrawMode() const { return FDrawMode; }
    void SetDrawMode(TDrawMode m) { FDrawMode = m; }
    std::uint8_t MasterAlpha() const { return FMasterAlpha; }
    void SetMasterAlpha(std::uint8_t a) { FMasterAlpha = a; }
    TColor32 OuterColor() const { return FOuterColor; }
    void SetOuterColor(TColor32 c) { FOuterColor = c; }

    // Resampler by class name: "TNearestResampler" or "TLinearResampler". Another name leaves the
    // resampler unchanged and answers false.
    QString ResamplerClassName() const;
    bool SetResamplerClassName(const QString &name);

    TPixelCombineEvent OnPixelCombine;
    // Raised by Changed() outside BeginUpdate/EndUpdate; the whole-picture operations, fills,
    // lines, text and Draw call Changed(); single-pixel writes do not.
    std::function<void(TBitmap32 *sender)> OnChange;
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void Changed();

    // ---- fills and frames
    void FillRect(int x1, int y1, int x2, int y2, TColor32 c);
    void FillRectS(int x1, int y1, int x2, int y2, TColor32 c);
    void FillRectS(const TRect &r, TColor32 c) { FillRectS(r.Left, r.Top, r.Right, r.Bottom, c); }
    void FillRectTS(int x1, int y1, int x2, int y2, TColor32 c);
    void FillRectTS(const TRect &r, TColor32 c) { FillRectTS(r.Left, r.Top, r.Right, r.Bottom, c); }
    // One-pixel frame along the inside of the rectangle.
    void FrameRectS(int x1, int y1, int x2, int y2, TColor32 c);
    void FrameRectS(const TRect &r, TColor32 c) { FrameRectS(r.Left, r.Top, r.Right, r.Bottom, c); }
    void FrameRectTS(int x1, int y1, int x2, int y2, TColor32 c);
    void FrameRectTS(const TRect &r, TColor32 c)
    {
        FrameRectTS(r.Left, r.Top, r.Right, r.Bottom, c);
    }

    // ---- lines
    void HorzLine(int x1, int y, int x2, TColor32 c);
    void HorzLineS(int x1, int y, int x2, TColor32 c);
    void HorzLineT(int x1, int y, int x2, TColor32 c);
    void HorzLineTS(int x1, int y, int x2, TColor32 c);
    void VertLine(int x, int y1, int y2, TColor32 c);
    void VertLineS(int x, int y1, int y2, TColor32 c);
    void VertLineT(int x, int y1, int y2, TColor32 c);
    void VertLineTS(int x, int y1, int y2, TColor32 c);
    // Straight line from (x1, y1) towards (x2, y2); the end point only when drawLast.
    void LineS(int x1, int y1, int x2, int y2, TColor32 c, bool drawLast = false);
    void LineTS(int x1, int y1, int x2, int y2, TColor32 c, bool drawLast = false);

    // ---- stippled lines: each drawn pixel takes the next stipple colour (blended by its alpha)
    void SetStipple(std::vector<TColor32> colors);
    const std::vector<TColor32> &Stipple() const { return FStipple; }
    double StippleStep() const { return FStippleStep; }
    void SetStippleStep(double step) { FStippleStep = step; }
    double StippleCounter() const { return FStippleCounter; }
    void SetStippleCounter(double counter) { FStippleCounter = counter; }
    void ResetStippleCounter() { FStippleCounter = 0; }
    // The colour at the counter (mixed between neighbours for a fractional counter), then the
    // counter moves on by StippleStep, wrapping around.
    TColor32 GetStippleColor();
    void HorzLineTSP(int x1, int y, int x2);
    void VertLineTSP(int x, int y1, int y2);
    void LineTSP(int x1, int y1, int x2, int y2, bool drawLast = false);
    // Rounded to whole pixels, then as LineTSP.
    void LineFSP(double x1, double y1, double x2, double y2, bool drawLast = false);

    // ---- text
    TFont32 &Font() { return FFont; }
    const TFont32 &Font() const { return FFont; }
    void SetFont(const TFont32 &f) { FFont = f; }
    // Text with its cell's top-left corner at (x, y), in the font colour, over the pixels.
    void Textout(int x, int y, const QString &text);
    // Text inside dst, laid out by DT_ flags, clipped to dst unless DT_NOCLIP; with DT_CALCRECT
    // only dst is set to the rectangle the text needs (its left/top kept) and nothing is drawn.
    void Textout(TRect &dst, unsigned flags, const QString &text);
    // Text turned by angle degrees counter-clockwise (90: running upwards, 270: running downwards)
    // around (x, y), the top-left corner of the unturned text cell; other angles draw nothing.
    void TextoutRotated(int x, int y, int angle, const QString &text);
    int TextWidth(const QString &text) const;
    int TextHeight(const QString &text) const;
    TSize TextExtent(const QString &text) const;

    // ---- drawing between bitmaps (scaled by this bitmap's resampler and combined by its draw
    // mode)
    void DrawTo(TBitmap32 &dst, int dstX, int dstY) const;
    void DrawTo(TBitmap32 &dst, const TRect &dstRect) const;
    void DrawTo(TBitmap32 &dst, const TRect &dstRect, const TRect &srcRect) const;
    // The same picture made in up to ABands bands of target rows that ARunJobs runs side by side
    // (it returns once every job it was given has ended). Each band is scaled on its own from the
    // source rows it needs, so the pixels are those of the call above. The target must not be
    // shared with another bitmap's pixels while the jobs write into it; the source must not change.
    void DrawTo(TBitmap32 &dst, const TRect &dstRect, const TRect &srcRect, int ABands,
                const TParallelJobs &ARunJobs) const;
    void Draw(int dstX, int dstY, const TBitmap32 &src) { src.DrawTo(*this, dstX, dstY); }
    void Draw(int dstX, int dstY, const TRect &srcRect, const TBitmap32 &src)
    {
        src.DrawTo(*this, Bounds(dstX, dstY, srcRect.Width(), srcRect.Height()), srcRect);
    }
    void Draw(const TRect &dstRect, const TRect &srcRect, const TBitmap32 &src)
    {
        src.DrawTo(*this, dstRect, srcRect);
    }
    // A picture of any format (an icon of an image list) drawn unscaled with its top-left corner at
    // (x, y), blended by its alpha and clipped to ClipRect().
    void DrawImage(int x, int y, const QImage &image);
    // This bitmap becomes src scaled to width x height, by src's resampler (opaque copy).
    void StretchFrom(const TBitmap32 &src, int width, int height);

    // ---- rotation and mirroring (in place)
    void Rotate90();
    void Rotate180();
    void Rotate270();
    void FlipHorz();
    void FlipVert();

private:
    void ResetAfterResize();

    QImage FImage;
    TRect FClipRect;
    TDrawMode FDrawMode = dmOpaque;
    std::uint8_t FMasterAlpha = 255;
    TColor32 FOuterColor = 0;
    int FResampler = 0; // 0 nearest, 1 linear
    TFont32 FFont;
    std::vector<TColor32> FStipple;
    double FStippleStep = 1.0;
    double FStippleCounter = 0.0;
    int FUpdateCount = 0;
};
