#pragma once

// A small borderless popup that picks the manual star rating of one list item, laid so that its
// stars lie exactly over the stars that were clicked. Moving over the stars shows whole hover
// stars, a release picks that many stars, OK raises OnChangeRating for a catalogue item with the
// popup as sender: the picked value is NewValue(); the item keeps its rating until whoever saves
// it has done so (a folder item has no stored rating: no event). A click elsewhere or the loss of
// the activation close it without a change. Made once by its user and reused.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claForm.h"
#include "uJOVTypes.h"

class TImage32;
class TJOVImageRatingStarImage;
class TJOVShapePanel;
class TSpeedButton;

class TfrmJOVPopupEditRating : public TForm
{
public:
    explicit TfrmJOVPopupEditRating(QWidget *AOwner = nullptr);

    TJOVDLDataListItem *Daten() const { return FDaten; }
    // Stores the item (not owned); a catalogue item's rating becomes the proposed value.
    void SetDaten(TJOVDLDataListItem *Value);
    // Screen rectangle of the stars the popup covers.
    TRect ShowRect() const { return FShowRect; }
    void SetShowRect(const TRect &Value) { FShowRect = Value; }
    // The painter of the view that opened the popup; not owned.
    TJOVImageRatingStarImage *StarImage() const { return FStarImage; }
    void SetStarImage(TJOVImageRatingStarImage *Value) { FStarImage = Value; }

    // Proposes AValue (the star the user clicked) and clears the hover stars.
    void InitNewValue(double AValue);
    double NewValue() const { return FNewValue; }
    double Hover() const { return FHover; }

    // Places the stars over ShowRect, paints them and shows itself.
    void Popup();
    // Raises OnChangeRating for a catalogue item (the item is left as it is), and closes.
    void Ok();

    TImage32 *ImgRating = nullptr;       // child control
    TSpeedButton *btnOk = nullptr;       // child control
    TJOVShapePanel *panClient = nullptr; // child control

    TOnChangeDataListItem OnChangeRating;

private:
    void PaintStars();
    // The whole stars at (X, Y) of the surface, 0 outside the five stars.
    static int StarsAt(int X, int Y);

    TJOVDLDataListItem *FDaten = nullptr; // not owned
    TRect FShowRect;
    TJOVImageRatingStarImage *FStarImage = nullptr; // not owned
    TBitmap32 FStarBitmap;
    double FNewValue = 0;
    double FHover = 0;
};
