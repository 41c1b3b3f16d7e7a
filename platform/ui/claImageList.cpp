/*
 * Keeps a row of equally sized bitmaps and draws them by index, in colour or greyed. Pictures are
 * cut or scaled to the list's size as they enter, so drawing never scales. Bitmap targets are
 * blended straight from the stored pixels, while canvases and icons use Qt images that ToImage
 * makes on first use and caches. Every change to the list ends in Changed, which drops those
 * caches before it tells OnChange.
 */
#include "claImageList.h"

#include "claControl.h"

#include <QPainter>

TColor32 GreyedColor32(TColor32 C)
{
    // The weights add up to 256 and 128 rounds, so the shift divides without overflowing a byte:
    // white stays 255, pure red gives 77. An alpha of 255 becomes 127.
    const unsigned grey =
        (RedComponent(C) * 77u + GreenComponent(C) * 151u + BlueComponent(C) * 28u + 128u) >> 8;
    return Gray32(std::uint8_t(grey), std::uint8_t(AlphaComponent(C) / 2));
}

// Works in place, and a second call would halve the alpha again. Changed is raised once, after the
// last line.
void MakeGreyed(TBitmap32 &Bitmap)
{
    for (int y = 0; y < Bitmap.Height(); ++y) {
        TColor32 *line = Bitmap.ScanLine(y);
        for (int x = 0; x < Bitmap.Width(); ++x)
            line[x] = GreyedColor32(line[x]);
    }
    Bitmap.Changed();
}

// Sizes below 1 become 1, which also keeps the strip test in Add from dividing by zero.
TImageList::TImageList(int AWidth, int AHeight, QObject *AOwner)
    : QObject(AOwner), FWidth(std::max(1, AWidth)), FHeight(std::max(1, AHeight))
{}

TImageList::~TImageList() = default;

void TImageList::SetSize(int AWidth, int AHeight)
{
    FWidth = std::max(1, AWidth);
    FHeight = std::max(1, AHeight);
    FImages.clear();
    Changed();
}

TBitmap32 TImageList::Fit(const TBitmap32 &Image) const
{
    if (Image.Width() == FWidth && Image.Height() == FHeight)
        return Image;
    TBitmap32 scaled;
    // The resampler is set on a copy, so the caller's bitmap keeps its own.
    TBitmap32 source(Image);
    source.SetResamplerClassName(QStringLiteral("TLinearResampler"));
    scaled.StretchFrom(source, FWidth, FHeight);
    return scaled;
}

int TImageList::Add(const TBitmap32 &Image)
{
    if (Image.Empty())
        return -1;
    const int first = Count();
    // In a 16 x 16 list a 48 x 16 picture becomes three images, while one of 40 x 16 is scaled
    // into a single image.
    if (Image.Height() == FHeight && Image.Width() > FWidth && Image.Width() % FWidth == 0) {
        for (int x = 0; x < Image.Width(); x += FWidth) {
            TBitmap32 part(FWidth, FHeight);
            part.Draw(0, 0, Bounds(x, 0, FWidth, FHeight), Image);
            FImages.push_back(std::move(part));
        }
    } else {
        FImages.push_back(Fit(Image));
    }
    Changed();
    return first;
}

int TImageList::Add(const QImage &Image)
{
    TBitmap32 b;
    b.Assign(Image);
    return Add(b);
}

int TImageList::AddThemeIcon(const QString &Name)
{
    const QIcon icon = QIcon::fromTheme(Name);
    if (icon.isNull())
        return -1;
    QImage picture(FWidth, FHeight, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, which would show through the icon's transparent parts.
    picture.fill(Qt::transparent);
    {
        // The painter must end before the picture is read, hence the inner block.
        QPainter p(&picture);
        icon.paint(&p, QRect(0, 0, FWidth, FHeight));
    }
    return Add(picture);
}

void TImageList::Replace(int Index, const TBitmap32 &Image)
{
    if (Index < 0 || Index >= Count())
        return;
    // No strip is split here: a wide picture is squeezed into the one image.
    FImages[std::size_t(Index)] = Fit(Image);
    Changed();
}

void TImageList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    // The images after it move down by one index.
    FImages.erase(FImages.begin() + Index);
    Changed();
}

void TImageList::Clear()
{
    FImages.clear();
    Changed();
}

// The reference points into the list, so it must not be kept across a change of the list.
const TBitmap32 &TImageList::Bitmap(int Index) const
{
    static const TBitmap32 empty;
    return Index >= 0 && Index < Count() ? FImages[std::size_t(Index)] : empty;
}

void TImageList::GetBitmap(int Index, TBitmap32 &Dst) const
{
    Dst.Assign(Bitmap(Index));
}

QImage TImageList::ToImage(int Index, bool Enabled) const
{
    if (Index < 0 || Index >= Count())
        return QImage();
    auto &cache = Enabled ? FCacheNormal : FCacheGreyed;
    // An empty or outgrown cache restarts with null images, and each one is filled when first
    // asked for.
    if (cache.size() != FImages.size())
        cache.assign(FImages.size(), QImage());
    QImage &slot = cache[std::size_t(Index)];
    if (slot.isNull()) {
        // Greying works on a copy; the stored picture keeps its colours.
        TBitmap32 b(FImages[std::size_t(Index)]);
        if (!Enabled)
            MakeGreyed(b);
        slot = b.ToImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return slot;
}

QIcon TImageList::ToIcon(int Index) const
{
    QIcon icon;
    if (Index < 0 || Index >= Count())
        return icon;
    icon.addPixmap(QPixmap::fromImage(ToImage(Index, true)), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(ToImage(Index, false)), QIcon::Disabled);
    return icon;
}

void TImageList::Draw(TBitmap32 &Dst, int X, int Y, int Index, bool Enabled) const
{
    if (Index < 0 || Index >= Count() || Dst.Empty())
        return;
    const TBitmap32 &src = FImages[std::size_t(Index)];
    const TRect area = IntersectRect(Dst.ClipRect(), Bounds(X, Y, src.Width(), src.Height()));
    if (area.IsEmpty())
        return;
    for (int y = area.Top; y < area.Bottom; ++y) {
        // Skips the columns cut off on the left: at X = -4 with the clip starting at 0, reading
        // begins at source column 4.
        const TColor32 *in = src.ScanLine(y - Y) + (area.Left - X);
        TColor32 *out = Dst.ScanLine(y) + area.Left;
        for (int x = 0; x < area.Width(); ++x)
            out[x] = BlendColor32(Enabled ? in[x] : GreyedColor32(in[x]), out[x]);
    }
    Dst.Changed();
}

void TImageList::Draw(TCanvas &Canvas, int X, int Y, int Index, bool Enabled) const
{
    if (Index >= 0 && Index < Count())
        Canvas.DrawImage(X, Y, ToImage(Index, Enabled));
}

void TImageList::Changed()
{
    // Cleared before OnChange, so a handler that draws gets the new pictures. The size test in
    // ToImage would miss a Replace, which keeps the count.
    FCacheNormal.clear();
    FCacheGreyed.clear();
    if (OnChange)
        OnChange(this);
}
