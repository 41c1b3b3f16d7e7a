#pragma once

// A picker of a set of rating values: five boxes numbered 1 to 5, each with a star that is switched
// on or off on its own. A plain click toggles one value; Shift+click selects the values from 1 up
// to the box, Ctrl+click those from the box up to 5. Used by the rating criteria of the view
// limitation and the rating filter.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claPanel.h"

#include <QString>

class TImage32;

enum TJOVImageRatingSingleStarImagePart {
    sspNone,
    sspStar1,
    sspStar2,
    sspStar3,
    sspStar4,
    sspStar5
};
enum TJOVImageRatingSingleStarImageMode { ssmMan, ssmAuto };

class TJOVImageRatingSingleStarImage : public TCustomPanel
{
public:
    explicit TJOVImageRatingSingleStarImage(QWidget *AOwner = nullptr);

    TJOVImageRatingSingleStarImageMode Mode() const { return FMode; }
    void SetMode(TJOVImageRatingSingleStarImageMode Value);
    // Whether rating value 1 .. 5 is selected; writing repaints and raises no OnChange.
    bool Star(int AValue) const;
    void SetStar(int AValue, bool ASelected);
    bool Star1() const { return FStar[0]; }
    bool Star2() const { return FStar[1]; }
    bool Star3() const { return FStar[2]; }
    bool Star4() const { return FStar[3]; }
    bool Star5() const { return FStar[4]; }
    void SetStar1(bool Value) { SetStar(1, Value); }
    void SetStar2(bool Value) { SetStar(2, Value); }
    void SetStar3(bool Value) { SetStar(3, Value); }
    void SetStar4(bool Value) { SetStar(4, Value); }
    void SetStar5(bool Value) { SetStar(5, Value); }
    // Hint over box 1, and over boxes 2 to 5 (a format with one integer placeholder for the box's
    // number). Shown as plain text.
    QString HintSingle() const { return FHintSingle; }
    void SetHintSingle(const QString &Value) { FHintSingle = Value; }
    QString HintMulti() const { return FHintMulti; }
    void SetHintMulti(const QString &Value) { FHintMulti = Value; }

    // Clears all five stars without OnChange.
    void ReInit();
    // Rebuilds the picture and shows it.
    void Repaint() override;

    // The box (1 to 5) at x, 0 for a gap or beyond the last box.
    int BoxAt(int X) const;
    // Box i (0 to 4) in the control's coordinates.
    TRect BoxRect(int I) const;
    TImage32 *Surface() const { return FImage; }
    const TBitmap32 &Picture() const { return FShowBitmap; }

    // Raised after a click changed the selection.
    TNotifyEvent OnChange;

protected:
    void Resize() override;
    void Paint() override;

private:
    void BuildPicture();
    bool Highlighted(int I) const;
    void ApplyClick(int N);

    void ImageMouseDown(TShiftState Shift, int X);
    void ImageMouseMove(int X);
    void ImageMouseUp(int X);
    void ImageMouseLeave();

    TImage32 *FImage = nullptr; // child control
    TBitmap32 FShowBitmap;
    double FStarWidth = 0;
    bool FMouseDown = false;
    int FMouseOver = sspNone;
    TShiftState FMouseOverShift = 0;
    TJOVImageRatingSingleStarImageMode FMode = ssmMan;
    bool FStar[5] = {false, false, false, false, false};
    QString FHintSingle;
    QString FHintMulti;
};
