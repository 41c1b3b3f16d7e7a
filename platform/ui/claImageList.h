#pragma once

// TImageList: pictures of one size (tool glyphs, stars, arrows), drawn by index at a position,
// enabled or greyed.
//
// - Add takes a picture of the list's size; a picture as high as the list and a whole number of
//   times as wide is split into that many images (a strip); any other size is scaled to fit.
// - Draw blends the picture over the target by its alpha (BlendColor32 on a bitmap, the painter on
//   a canvas), clipped to the target's clip rectangle.
//   Greyed ("disabled") pictures are drawn in the grey of their brightness at half their alpha.
// - An index outside the list draws nothing.
//
// Thread contract: main thread only (the pictures themselves may be made anywhere).

#include "claBitmap32.h"
#include "claObject.h"
#include "uControlTypes.h"

#include <QIcon>
#include <QImage>
#include <QObject>

#include <vector>

class TCanvas;

// The greyed form of a picture: each pixel the grey of its brightness (0.30 red, 0.59 green, 0.11
// blue), its alpha halved.
TColor32 GreyedColor32(TColor32 C);
void MakeGreyed(TBitmap32 &Bitmap);

class TImageList : public QObject, public TObject
{
public:
    TImageList(int AWidth = 16, int AHeight = 16, QObject *AOwner = nullptr);
    ~TImageList() override;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // New size; the list becomes empty.
    void SetSize(int AWidth, int AHeight);
    int Count() const { return int(FImages.size()); }

    // Returns the index of the (first) added image, -1 for an empty picture.
    int Add(const TBitmap32 &Image);
    int Add(const QImage &Image);
    // A themed icon by name (for example "document-save"), rendered at the list's size; -1 when
    // the theme has no such icon.
    int AddThemeIcon(const QString &Name);
    void Replace(int Index, const TBitmap32 &Image);
    void Delete(int Index);
    void Clear();

    // The picture at Index (an empty bitmap for an index outside the list).
    const TBitmap32 &Bitmap(int Index) const;
    void GetBitmap(int Index, TBitmap32 &Dst) const;
    // As a Qt image (premultiplied for fast drawing), greyed when not Enabled.
    QImage ToImage(int Index, bool Enabled = true) const;
    // Normal and disabled forms, for menus.
    QIcon ToIcon(int Index) const;

    void Draw(TBitmap32 &Dst, int X, int Y, int Index, bool Enabled = true) const;
    void Draw(TCanvas &Canvas, int X, int Y, int Index, bool Enabled = true) const;

    TNotifyEvent OnChange;

private:
    void Changed();
    TBitmap32 Fit(const TBitmap32 &Image) const;

    int FWidth;
    int FHeight;
    std::vector<TBitmap32> FImages;
    mutable std::vector<QImage> FCacheNormal;
    mutable std::vector<QImage> FCacheGreyed;
};
