/*
 * Draws a magnified part of the query's picture into an image control and marks the reported pixel
 * with a crosshair. Position and viewer scale come in through UpdateData and the factor from the
 * list; either change rebuilds the show bitmap and then hands it to the control. Resize must size
 * that bitmap before a build, because the build takes its window size from it. Init fills the
 * factor list, which the constructor leaves empty.
 */
#include "claJOVImageOverlayPanelLupe.h"

#include "cJOVDLData.h"
#include "cJOVDLQuery.h"
#include "claImage32.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claTrace.h"
#include "uJOVViewerTexts.h"

#include <algorithm>
#include <cmath>

namespace {
const char *const kModul = "Mureth.bpl";
constexpr TColor kBackground = 15528952;
constexpr TColor kCrossGray = 8421504;
const char *const kNames[] = {"0.50x", "0.75x", "1.00x", "1.25x",
                              "1.50x", "2.00x", "2.50x", "3.00x"};
// Same order and length as kNames: the list's item index is used directly as the index here.
constexpr double kFaktors[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0};

// One direction of the loupe: which source pixels show and where the crosshair lies.
struct TAxis
{
    int DstFrom, DstTo, SrcFrom, SrcTo, Cross;
};

// Works out one axis of the loupe. With a window of 200, a source of 1000 and a scale of 2, 100
// source pixels fit; position 500 shows 450 to 550 with the crosshair at 100.
TAxis LupeAxis(int AWindow, int ASource, double AScale, int APos)
{
    TAxis a{0, AWindow, 0, ASource, AWindow / 2};
    const double shown = ASource * AScale;
    if (ASource < AWindow / AScale) {
        // The whole source is narrower than the window: centred, the crosshair on its pixel.
        a.DstFrom = int(std::trunc((AWindow - shown) / 2));
        a.DstTo = a.DstFrom + int(std::trunc(shown));
        // For example, 50 source pixels at scale 2 in a window of 200 land on 50 to 150, and
        // position 10 puts the crosshair at 70.
        a.Cross = int(std::trunc(double(a.DstTo - a.DstFrom) / ASource * APos)) + a.DstFrom;
        return a;
    }
    // At least one source pixel, so that the divisions by width below stay defined at scales
    // larger than the window.
    const int width = std::max(1, int(std::trunc(AWindow / AScale)));
    int from = int(std::trunc(APos - (AWindow / 2) / AScale));
    // Near an edge the source range stops and the crosshair moves instead. With the numbers above,
    // position 10 gives from = -40, so the crosshair goes from 100 to 20; position 990 runs over
    // by 40, so it goes to 180 and the range becomes 900 to 1000.
    if (from < 0) {
        a.Cross -= int(std::trunc(double(AWindow) / width * -from));
        from = 0;
    } else if (from + width > ASource) {
        const int over = from + width - ASource;
        a.Cross += int(std::trunc(double(AWindow) / width * over));
        from = ASource - width;
    }
    a.SrcFrom = from;
    a.SrcTo = from + width;
    return a;
}
} // namespace

TJOVImageOverlayPanelLupe::TJOVImageOverlayPanelLupe(QWidget *AOwner, TJOVImageImages *AIcons)
    : TJOVImageOverlayPanel(AOwner, AIcons)
{
    FLblFaktor = new TLabel(Client());
    FLblFaktor->SetShowAccelChar(false);
    FLblFaktor->SetTransparent(true);
    FCboFaktor = new TComboBox(Client());
    FCboFaktor->SetStyle(csDropDownList);
    FCboFaktor->SetWidth(60);
    FCboFaktor->OnChange = [this](TObject *) { FaktorChanged(); };
    FImgFrame = new TJOVShapePanel(Client());
    FImgFrame->SetBorder(1);
    FImage = new TImage32(FImgFrame);
    SetBounds(20, 50, Width(), Height());
    Resize();
}

void TJOVImageOverlayPanelLupe::Init()
{
    FCboFaktor->ClearItems();
    for (const char *name : kNames)
        FCboFaktor->AddItem(QString::fromLatin1(name));
    // Item 5 is 2.00x. The factor is also set directly, so it does not depend on whether selecting
    // an item raises OnChange.
    FCboFaktor->SetItemIndex(5);
    FFaktor = 2.0;
    BuildShowBitmap();
    PaintShowBitmap();
}

void TJOVImageOverlayPanelLupe::SetLanguage(TJOVLanguage *Value)
{
    TJOVImageOverlayPanel::SetLanguage(Value);
    SetCaption(JOVViewerString(Value, 445));
    FLblFaktor->SetCaption(JOVViewerString(Value, 446));
    // The label's width enters into the centring, so a new caption needs a new layout.
    Resize();
}

void TJOVImageOverlayPanelLupe::FaktorChanged()
{
    const int index = FCboFaktor->ItemIndex();
    // With no item selected the index is negative and the previous factor stays in force.
    if (index < 0 || index >= int(std::size(kFaktors)))
        return;
    FFaktor = kFaktors[index];
    BuildShowBitmap();
    PaintShowBitmap();
}

void TJOVImageOverlayPanelLupe::Resize()
{
    TJOVImageOverlayPanel::Resize();
    // The image is the last control the constructor creates, so once it exists the label, list and
    // frame do too.
    if (!FImage)
        return;
    const int cw = Client()->Width();
    const int ch = Client()->Height();
    const int lh = FCboFaktor->Height();
    // Label, a gap of 4 and list are centred as one group: with a client width of 200, a label of
    // 50 and a list of 60, the label starts at 43 and the list at 97.
    FLblFaktor->SetLeft((cw - FLblFaktor->Width() - FCboFaktor->Width() - 4) / 2);
    FLblFaktor->SetTop(ch - lh - 4 + (lh - FLblFaktor->Height()) / 2);
    FCboFaktor->SetLeft(FLblFaktor->Left() + FLblFaktor->Width() + 4);
    FCboFaktor->SetTop(ch - lh - 4);
    FImgFrame->SetBounds(4, 4, std::max(1, cw - 8), std::max(1, FCboFaktor->Top() - 8));
    FImage->SetBounds(2, 2, std::max(1, FImgFrame->Width() - 4),
                      std::max(1, FImgFrame->Height() - 4));
    // Same size as the control, so the coordinates computed by LupeAxis are also the control's
    // pixels.
    FShowBitmap.SetSize(FImage->Width(), FImage->Height());
    BuildShowBitmap();
    PaintShowBitmap();
}

void TJOVImageOverlayPanelLupe::UpdateData(int AX, int AY, double AZoom)
{
    if (AX == FPosition.X && AY == FPosition.Y && AZoom == FZoom)
        return;
    FPosition = Point(AX, AY);
    FZoom = AZoom;
    BuildShowBitmap();
    PaintShowBitmap();
}

void TJOVImageOverlayPanelLupe::BuildShowBitmap()
{
    TraceGuard(kModul, QStringLiteral("TJOVImageOverlayPanelLupe.BuildShowBitmap"), [&] {
        ++FBuildCount;
        const int W = FShowBitmap.Width();
        const int H = FShowBitmap.Height();
        // Whatever the source does not cover, or the whole window when there is no source or
        // position, keeps this background.
        FShowBitmap.Clear(Color32(kBackground));
        FCross = Point(W / 2, H / 2);
        const TJOVDLData *data = Query() ? Query()->Data() : nullptr;
        const TBitmap32 *source = nullptr;
        if (data && !data->BitmapOriginal()->Empty())
            source = data->BitmapOriginal();
        else if (data && !data->BitmapPreview()->Empty())
            source = data->BitmapPreview();
        // Row and column 0 are pixels like any other: only a negative position means "none".
        if (source && FPosition.X >= 0 && FPosition.Y >= 0 && FZoom > 0 && FFaktor > 0) {
            // Screen pixels per source pixel: a viewer scale of 0.5 with factor 2 shows the source
            // at 1.0.
            const double scale = FZoom * FFaktor;
            const TAxis x = LupeAxis(W, source->Width(), scale, FPosition.X);
            const TAxis y = LupeAxis(H, source->Height(), scale, FPosition.Y);
            source->DrawTo(FShowBitmap, Rect(x.DstFrom, y.DstFrom, x.DstTo, y.DstTo),
                           Rect(x.SrcFrom, y.SrcFrom, x.SrcTo, y.SrcTo));
            FCross = Point(x.Cross, y.Cross);
        }
        const int cx = FCross.X;
        const int cy = FCross.Y;
        // The white lines lie one pixel right of and below the grey ones and are drawn first, so
        // grey wins where they cross and the cross shows on dark and light pictures alike.
        FShowBitmap.LineS(cx + 1, cy - 9, cx + 1, cy + 12, clWhite32);
        FShowBitmap.LineS(cx - 9, cy + 1, cx + 12, cy + 1, clWhite32);
        FShowBitmap.LineS(cx, cy - 10, cx, cy + 11, Color32(kCrossGray));
        FShowBitmap.LineS(cx - 10, cy, cx + 11, cy, Color32(kCrossGray));
    });
}

void TJOVImageOverlayPanelLupe::PaintShowBitmap()
{
    FImage->Bitmap().Assign(FShowBitmap);
    FImage->Changed();
}
