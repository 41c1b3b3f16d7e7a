#pragma once

// Range selectors with two thumbs over a sorted list of discrete values. The track is split into
// three parts of equal width, each covering its own span of values (first value to the first cut,
// first cut to the second cut, second cut to the last value), so that lists whose steps grow get
// a usable scale. Values snap to the nearest listed value (a tie goes to the smaller one); the left
// thumb may also stand below every value (-1) and the right thumb above every value
// (MaxValue + 1), which the caption shows as open ends.
//
// OnChange fires on every accepted write of LeftValue or RightValue: on each resize (left, then
// right) and once when a dragged thumb is released; never while a thumb moves.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claJOVShapePanel.h"

#include <vector>

class TBitmapLayer;
class TImage32;
class TJOVLanguage;

enum TJOVDualTrackbarSliderKind { dtskNone, dtskLeft, dtskRight };

// Draws the two thumb pictures and hit-tests them; one instance for the process.
class TJOVDualTrackbarHelper
{
public:
    static constexpr int kSliderWidth = 6;
    static constexpr int kSliderHeight = 35;

    // The thumb picture of the kind into the layer, placed just left of the visible area.
    void BuildSlider(TBitmapLayer *ALayer, TJOVDualTrackbarSliderKind AKind) const;
    // The thumb whose location holds the point (edges included); the right thumb wins.
    TJOVDualTrackbarSliderKind CheckMouse(int AX, int AY, TBitmapLayer *ALeft,
                                          TBitmapLayer *ARight) const;
};
TJOVDualTrackbarHelper *JOVDualTrackbarHelper();

class TJOVDualTrackbarLog : public TJOVShapePanel
{
public:
    explicit TJOVDualTrackbarLog(QWidget *AOwner = nullptr);
    ~TJOVDualTrackbarLog() override;

    TJOVLanguage *Language() const { return FLanguage; }
    // Stores the language and redraws the caption with the texts it brings.
    virtual void SetLanguage(TJOVLanguage *ALanguage);
    // The caption text of a value: open ends below MinValue and above MaxValue.
    virtual QString GetValueText(int AValue) const;

    int LeftValue() const { return FLeftValue; }
    void SetLeftValue(int Value);
    int RightValue() const { return FRightValue; }
    void SetRightValue(int Value);
    int MinValue() const { return FMinValue; }
    int MaxValue() const { return FMaxValue; }
    TColor BackgroudColor1() const { return FBackGroundColor1; }
    void SetBackgroudColor1(TColor Value);
    TColor BackgroudColor2() const { return FBackGroundColor2; }
    void SetBackgroudColor2(TColor Value);
    bool Ready() const { return !FValues.empty() && FCut1st != -1 && FCut2nd != -1; }

    // Geometry, for the host and tests.
    int Snap(int AValue) const;
    double Third() const;
    int ValueToPixel(int AValue) const;
    int PixelToValue(int X) const;
    int LeftRawValue() const { return FLeftRawValue; }
    int RightRawValue() const { return FRightRawValue; }
    QString CaptionText() const;
    TImage32 *Surface() const { return FImage; }
    TBitmapLayer *LayerTrackLeft() const { return FLayerTrackLeft; }
    TBitmapLayer *LayerTrackRight() const { return FLayerTrackRight; }

    TNotifyEvent OnChange;

protected:
    void AddValue(int AValue);
    void SetCuts(int ACut1st, int ACut2nd);
    void Resize() override;
    // The pattern of a value's caption text; the caption is drawn anew with it.
    void SetValueFormat(const QString &AFormat);

    QString FFormatString = QStringLiteral("%d");

private:
    void BuildShowImage();
    void BuildCaptionLayer();
    void PaintShowImage();
    void Changed();
    void ImageMouseDown(int X, int Y);
    void ImageMouseMove(int X);
    void ImageMouseUp();

    std::vector<int> FValues; // sorted, without duplicates
    int FMinValue = -1;
    int FMaxValue = -1;
    int FCut1st = -1;
    int FCut2nd = -1;
    TImage32 *FImage = nullptr;               // child
    TBitmapLayer *FLayerTrackLeft = nullptr;  // of the image's layers
    TBitmapLayer *FLayerTrackRight = nullptr; // of the image's layers
    TBitmapLayer *FLayerCaption = nullptr;    // of the image's layers
    TBitmap32 FShowBitmap;
    TJOVLanguage *FLanguage = nullptr; // not owned
    int FLeftValue = -1;
    int FRightValue = -1;
    int FLeftRawValue = 0;
    int FRightRawValue = 0;
    TColor FBackGroundColor1 = 255;
    TColor FBackGroundColor2 = 16711680;
    TJOVDualTrackbarSliderKind FMouseDown = dtskNone;
    int FMouseX = -1;
    TFloatRect FMouseXLayerLocation{};
    int FMouseStartEdge = 0;
};

// Focal lengths in millimetres: 10 to 30 step 1, 35 to 150 step 5, 160 to 500 step 10.
class TJOVDualTrackbarFocalLength : public TJOVDualTrackbarLog
{
public:
    explicit TJOVDualTrackbarFocalLength(QWidget *AOwner = nullptr);
    void SetLanguage(TJOVLanguage *ALanguage) override;
};

// Image sizes in tenths of a megapixel: 0 to 20 step 1, 30 to 200 step 10, 300 to 1000 step 100.
class TJOVDualTrackbarImageSize : public TJOVDualTrackbarLog
{
public:
    explicit TJOVDualTrackbarImageSize(QWidget *AOwner = nullptr);
    void SetLanguage(TJOVLanguage *ALanguage) override;
    QString GetValueText(int AValue) const override;
};
