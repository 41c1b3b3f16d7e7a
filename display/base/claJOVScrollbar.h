#pragma once

// The flat, self-painted scrollbar of the list-like components. Both arrow buttons sit together at
// the far end (right end of a horizontal bar, bottom end of a vertical one) and show only when
// there is room for them; holding a button or the track repeats its step every 150 ms.
//
// The model: Min (never negative), Max (positive, above Min), PageSize (positive), Position,
// SmallChange, LargeChange. The range is Max + 1 when Min is 0, else Max - Min; the last position
// is Max - PageSize + 1 when Min is 0, else Max - PageSize. Position stays in [Min, last position]
// and OnChange fires whenever it is written or moved back into that range.
//
// The picture is drawn into an off-screen bitmap and shown by an image child that covers the bar
// and receives the mouse.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claPanel.h"

#include <QElapsedTimer>
#include <QTimer>

class TImage32;
class TCustomLayer;

enum TJOVScrollbarPart { spNone, spBar, spMinButton, spMaxButton, spSlider };

class TJOVScrollbar : public TCustomPanel
{
public:
    static constexpr int kRepeatInterval = 150;

    explicit TJOVScrollbar(QWidget *AOwner = nullptr);
    ~TJOVScrollbar() override;

    TScrollBarKind Kind() const { return FKind; }
    // A new kind turns the bar by a quarter: width and height swap, left and top stay.
    void SetKind(TScrollBarKind Value);

    int Min() const { return FMin; }
    void SetMin(int Value);
    int Max() const { return FMax; }
    void SetMax(int Value);
    int PageSize() const { return FPageSize; }
    void SetPageSize(int Value);
    int Position() const { return FPosition; }
    void SetPosition(int Value);
    int SmallChange() const { return FSmallChange; }
    void SetSmallChange(int Value) { FSmallChange = Value; }
    int LargeChange() const { return FLargeChange; }
    void SetLargeChange(int Value) { FLargeChange = Value; }
    // Sets position, minimum and maximum at once (ignored unless 0 <= AMin < AMax and AMax > 0),
    // then brings the position into range.
    void SetParams(int APosition, int AMin, int AMax);

    int Range() const;
    int LastPosition() const;
    // The shortest slider: a page that is a tiny part of the range still gives one that the mouse
    // can take hold of (the positions then spread over the rest of the track).
    static constexpr int kMinSliderLength = 10;

    TColor ColorForeground1() const { return FColorForeground1; }
    void SetColorForeground1(TColor Value);
    TColor ColorForeground2() const { return FColorForeground2; }
    void SetColorForeground2(TColor Value);
    TColor ColorForeground3() const { return FColorForeground3; }
    void SetColorForeground3(TColor Value);
    TColor ColorBackground() const { return FColorBackground; }
    void SetColorBackground(TColor Value);
    TColor ColorBorder() const { return FColorBorder; }
    void SetColorBorder(TColor Value);
    TColor ColorBorderSlider() const { return FColorBorderSlider; }
    void SetColorBorderSlider(TColor Value);

    // Draws the picture anew and shows it. A bar whose window is not on the screen draws when it
    // first paints or its picture is asked for. Only what changed since the last picture is drawn
    // again: nothing when the parts, their colours and the mouse's state are those drawn.
    void Repaint() override;
    // Between these the bar is drawn once, at the end, however many of its values change.
    void BeginChanges() { ++FChanges; }
    void EndChanges();

    // The layout of the last computation, in the bar's coordinates (hidden buttons are
    // (-1, -1, -1, -1)).
    TRect MinButtonRect() const { return FMinButtonRect; }
    TRect MaxButtonRect() const { return FMaxButtonRect; }
    TRect BarRect() const { return FBarRect; }
    TRect SlideRect() const { return FSlideRect; }
    // The part at (X, Y); right and bottom edges of a part count as inside.
    TJOVScrollbarPart HitTest(int X, int Y) const;
    bool Repeating() const { return FScrollTimer.isActive(); }
    TImage32 *Surface() const { return FImage; }
    // The picture as it shows (drawn first when it is due).
    const TBitmap32 &Picture()
    {
        DrawStalePicture();
        return FShowBitmap;
    }

    TNotifyEvent OnChange;

protected:
    void Resize() override;
    void Paint() override;
    void VisibleChanged() override;
    virtual void DoChange();

private:
    void CalcRects();
    // Draws what changed since the last picture; false when nothing did.
    bool DrawPicture();
    void ShowPicture();
    // Draws the picture that waits for the first paint and hands it to the image.
    void DrawStalePicture();
    void FitPageSize();
    void CheckPosition();
    void StartStepping(int AStep);
    void DoOnScrollTimer();
    int Along(int X, int Y) const { return FKind == sbHorizontal ? X : Y; }
    int TrackLength() const;
    bool SliderEnlarged() const;
    // Track pixels per step of Position while the slider is dragged.
    double PixelsPerPosition() const;

    void ImageMouseDown(int X, int Y);
    void ImageMouseMove(int X, int Y);
    void ImageMouseUp();
    void ImageMouseEnter();
    void ImageMouseLeave();

    TImage32 *FImage = nullptr; // a child control, freed with the bar
    TBitmap32 FShowBitmap;
    QTimer FScrollTimer;
    int FScrollStep = 0;         // the step the timer makes
    bool FPressStepping = false; // the press that is held started stepping
    QElapsedTimer FScrollTimerStart;
    TRect FMinButtonRect;
    TRect FMaxButtonRect;
    TRect FBarRect;
    TRect FSlideRect;
    TScrollBarKind FKind = sbHorizontal;
    int FSliderMoveMousePos = -1;
    int FSliderMovePos = -1;
    TColor FColorForeground1 = 12899554;
    TColor FColorForeground2 = 14740468;
    TColor FColorForeground3 = 14344679;
    TColor FColorBackground = 15528952;
    TColor FColorBorder = 12237498;
    TColor FColorBorderSlider = 9474192;
    int FMin = 0;
    int FMax = 100;
    int FPageSize = 10;
    int FPosition = 0;
    int FSmallChange = 1;
    int FLargeChange = 5;
    TJOVScrollbarPart FMouseOver = spNone;
    TJOVScrollbarPart FMouseDown = spNone;
    bool FPictureStale = false;   // drawn at the first paint or when asked for
    int FChanges = 0;             // BeginChanges without their EndChanges
    bool FChangesRepaint = false; // a repaint waits for the end of the changes

    // What a picture of the bar shows: the size, the parts, the colours and the mouse's state.
    struct TLook
    {
        int Width = -1, Height = -1;
        TScrollBarKind Kind = sbHorizontal;
        TRect MinButton, MaxButton, Bar, Slide;
        TColor Colors[6] = {};
        TJOVScrollbarPart Over = spNone, Down = spNone;
        bool operator==(const TLook &) const = default;
    };
    TLook Look() const;
    // The look of the picture under the slider (no slider, the mouse only on a button).
    static TLook TrackLook(TLook ALook);
    void DrawTrack(TBitmap32 &b) const;
    void DrawSlider(TBitmap32 &b) const;
    TLook FDrawnLook;    // of FShowBitmap's picture
    bool FDrawn = false; // FShowBitmap holds the picture of FDrawnLook
    TBitmap32 FTrack;    // the picture under the slider, kept from one picture to the next
    TLook FTrackLook;    // of FTrack's picture
    bool FTrackDrawn = false;
};
