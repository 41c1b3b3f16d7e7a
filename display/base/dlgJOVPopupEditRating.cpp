/*
 * Shows a row of five clickable stars with an OK button and keeps the picked value apart from the
 * item. Mouse moves change FHover and releases change FNewValue; both lead to PaintStars, which
 * redraws the row from these two values. The user of the popup sets the item, the painter and
 * ShowRect before calling Popup, and reads NewValue in the handler that Ok calls.
 */
#include "dlgJOVPopupEditRating.h"

#include "cJOVDLDataListItem.h"
#include "claButtons.h"
#include "claImage32.h"
#include "claJOVImageRatingStarImage.h"
#include "claJOVShapePanel.h"
#include "uJOVGlyphs.h"

namespace {

constexpr int kStarsWidth = 100;
constexpr int kStarsHeight = 20;
constexpr TColor kBackground = 15528952;

} // namespace

TfrmJOVPopupEditRating::TfrmJOVPopupEditRating(QWidget *AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetPopup(true);
    SetKeyPreview(true);
    SetBounds(Left(), Top(), 128, 26);
    panClient = new TJOVShapePanel(this);
    panClient->SetAlign(alClient);
    panClient->SetBorder(1);
    ImgRating = new TImage32(panClient);
    ImgRating->SetBounds(3, 3, kStarsWidth, kStarsHeight);
    ImgRating->SetBitmapAlign(baTopLeft);
    ImgRating->SetScale(1);
    FStarBitmap.SetSize(kStarsWidth, kStarsHeight);
    ImgRating->Bitmap().SetSize(kStarsWidth, kStarsHeight);
    ImgRating->OnMouseMove = [this](TObject *, TShiftState, int X, int Y, TCustomLayer *) {
        // The mouse moves far more often than the star under it changes, so only a new star count
        // repaints.
        const double hover = StarsAt(X, Y);
        if (hover != FHover) {
            FHover = hover;
            PaintStars();
        }
    };
    ImgRating->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int X, int Y,
                                  TCustomLayer *) {
        // A release outside the five stars picks nothing.
        const int value = StarsAt(X, Y);
        if (value > 0 && value != FNewValue) {
            FNewValue = value;
            PaintStars();
        }
    };
    ImgRating->OnMouseLeave = [this](TObject *) {
        if (FHover != 0) {
            FHover = 0;
            PaintStars();
        }
    };
    btnOk = new TSpeedButton(panClient);
    btnOk->SetBounds(104, 2, 22, 22);
    btnOk->SetFlat(true);
    TBitmap32 glyph;
    glyph.Assign(JOVCheckGlyph(18, 0x2E8B2E));
    btnOk->SetGlyph(glyph);
    btnOk->OnClick = [this](TObject *) { Ok(); };
    OnDeactivate = [this](TObject *) {
        if (Visible())
            Close();
    };
}

int TfrmJOVPopupEditRating::StarsAt(int X, int Y)
{
    if (X < 0 || X >= kStarsWidth || Y < 0 || Y >= kStarsHeight)
        return 0;
    // Each star is 20 pixels wide: X from 0 to 19 gives 1, 45 gives 3 and 99 gives 5.
    return X / 20 + 1;
}

void TfrmJOVPopupEditRating::SetDaten(TJOVDLDataListItem *Value)
{
    FDaten = Value;
    // For an item that is not a catalogue item, or for nullptr, the cast fails and the earlier
    // proposed value stays.
    if (auto *db = dynamic_cast<TJOVDLDataListItemDB *>(FDaten)) {
        FNewValue = db->Rating();
        FHover = 0;
    }
    PaintStars();
}

void TfrmJOVPopupEditRating::InitNewValue(double AValue)
{
    // For a catalogue item this has to come after SetDaten, which would replace the value with the
    // stored rating.
    FNewValue = AValue;
    FHover = 0;
    PaintStars();
}

void TfrmJOVPopupEditRating::PaintStars()
{
    // Without a painter the surface is plain background, so no old stars remain.
    if (FStarImage) {
        FStarImage->SetBGColor(kBackground);
        FStarImage->PaintStarImage(&FStarBitmap, FStarBitmap.BoundsRect(), FNewValue, FHover);
    } else {
        FStarBitmap.Clear(Color32(kBackground));
    }
    ImgRating->BeginUpdate();
    ImgRating->Bitmap().Draw(0, 0, FStarBitmap);
    ImgRating->Changed();
    ImgRating->EndUpdate();
}

void TfrmJOVPopupEditRating::Popup()
{
    // The offset of 3 matches the image's place inside the popup. A ShowRect of 100 by 20 at (200,
    // 50) gives a popup of 127 by 26 at (197, 47), and the button, ending at 126, stays inside the
    // one-pixel border.
    SetBounds(FShowRect.Left - 3, FShowRect.Top - 3, FShowRect.Width() + 27,
              FShowRect.Height() + 6);
    PaintStars();
    Show();
}

void TfrmJOVPopupEditRating::Ok()
{
    if (dynamic_cast<TJOVDLDataListItemDB *>(FDaten) && OnChangeRating)
        OnChangeRating(this, FDaten);
    Close();
}
