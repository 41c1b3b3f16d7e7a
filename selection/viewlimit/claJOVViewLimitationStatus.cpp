/*
 * Shows the status picture centred in a bordered panel, with a hint text from the language. Resize
 * fits the image control and then calls Draw, which repaints its bitmap from scratch.
 */
#include "claJOVViewLimitationStatus.h"

#include "claImage32.h"
#include "claJOVLanguage.h"
#include "claJOVViewLimitationImages.h"
#include "uColor32.h"

namespace {
constexpr int kTextLimited = 509;
} // namespace

TJOVViewLimitationStatus::TJOVViewLimitationStatus(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    SetColor(15528952);
    SetBorder(1);
    SetBorderColor(10132122);
    FImage = new TImage32(this);
    Resize();
}

void TJOVViewLimitationStatus::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    if (!Value)
        return;
    FImage->SetHint(Value->Text(kTextLimited));
    FImage->SetShowHint(true);
    Draw();
}

void TJOVViewLimitationStatus::Resize()
{
    TJOVShapePanel::Resize();
    // A resize can arrive before the constructor has made the image.
    if (!FImage)
        return;
    // Two pixels stay free on each side: a width of 30 leaves 26, and the 30-wide picture is then
    // drawn from x = -2.
    FImage->SetBounds(2, 2, std::max(0, Width() - 4), std::max(0, Height() - 4));
    Draw();
}

void TJOVViewLimitationStatus::Draw()
{
    TBitmap32 &bitmap = FImage->Bitmap();
    bitmap.SetSize(FImage->Width(), FImage->Height());
    if (bitmap.Empty())
        return;
    bitmap.Clear(Color32(TColor(15528952)));
    const TImageList &status = JOVViewLimitationImages()->Status;
    status.Draw(bitmap, (bitmap.Width() - status.Width()) / 2,
                (bitmap.Height() - status.Height()) / 2, 0);
    FImage->Changed();
}
