#pragma once

// One criterion row of the rating editor: an indented caption with an optional fold box and five
// stars. Fractions of a star are drawn in twentieths; a click sets a whole number of stars.
//
// Thread contract: main thread only.

#include "claControl.h"

#include <functional>

class TJOVImageRatingImages;
class TJOVImageFunc;
class TJOVLanguage;

using TOnRatingClick = std::function<void(TObject *ASender, double ANewValue)>;
using TOnRatingMove = std::function<void(TObject *ASender, double ANewValue)>;
using TOnRatingPopUpMenu = std::function<void(TObject *ASender, int X, int Y)>;

enum TJOVButtonMode { bmClear, bmUp, bmDown };

class TJOVImageRatingViewItem : public TCustomControl
{
public:
    // Height by level: 36, 30, then 20.
    TJOVImageRatingViewItem(QWidget *AOwner, TJOVImageRatingImages *AImages, int ALevel);

    int Level() const { return FLevel; }
    int Identifier() const { return FIdentifier; }
    void SetIdentifier(int AValue) { FIdentifier = AValue; }
    TColor BGColor() const { return FBGColor; }
    void SetBGColor(TColor AValue);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &AValue);
    bool HasChilds() const { return FHasChilds; }
    void SetHasChilds(bool AValue);
    bool Open() const { return FOpen; }
    void SetOpen(bool AValue);
    bool RowEnabled() const { return FEnabled; }
    void SetRowEnabled(bool AValue) { FEnabled = AValue; }
    // 0 to 5; anything outside is ignored.
    double Value() const { return FValue; }
    void SetValue(double AValue);
    // The hover preview, 0 when there is none; 0 to 5, anything outside is ignored.
    double NewValue() const { return FNewValue; }
    void SetNewValue(double AValue);
    void SetLanguage(TJOVLanguage *AValue) { FLanguage = AValue; }
    void SetImageFunc(TJOVImageFunc *AValue) { FImageFunc = AValue; }
    // Sets the value and reports it as a click.
    void UpdateValue(double AValue);

    // Content indent of a wide row, and the star area and fold box without the indent.
    int Offset() const { return FOffset; }
    TRect RatingRect() const { return FRatingRect; }
    TRect BtnOpenCloseRect() const { return FBtnOpenCloseRect; }
    // The star (1..5) at a point of the row, 0 outside the stars.
    int StarAt(int X) const;

    TNotifyEvent OnOpenCloseClick;
    TOnRatingClick OnRatingClick;
    TOnRatingMove OnRatingMove;
    TOnRatingPopUpMenu OnPopUpMenu;

protected:
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseLeave() override;

private:
    // The steps of Paint: tree guide lines and open/close box, the caption (ending in "…" when it
    // does not fit), the stars.
    void PaintTreeLines(TCanvas &c, QPainter *p);
    void PaintCaption(TCanvas &c);
    void PaintStars(TCanvas &c);
    bool InRect(const TRect &R, int X, int Y) const;

    TJOVImageRatingImages *FImages;      // not owned
    TJOVImageFunc *FImageFunc = nullptr; // not owned
    bool FCaptionCut = false;            // the caption did not fit when last drawn
    TJOVLanguage *FLanguage = nullptr;   // not owned
    int FOffset = 0;
    int FLevel;
    int FIdentifier = 0;
    TColor FBGColor = 255;
    QString FCaption = QStringLiteral("Caption");
    bool FHasChilds = false;
    bool FOpen = false;
    bool FEnabled = true;
    double FValue = 0;
    double FNewValue = 0;
    bool FPopUpHold = false;
    TJOVButtonMode FBtnOpenCloseMode = bmClear;
    TRect FBtnOpenCloseRect;
    TRect FRatingRect;
};
