/*
 * Keeps a small icon and its hint in step with an image's load state, and answers clicks according
 * to that state. The setters store a value and refresh what depends on it: the hint from state,
 * language and error text, the picture from state, mouse, background and icon set. IconIndex alone
 * decides which icon is drawn. The values can be set in any order, since each refresh reads all
 * the stored ones.
 */
#include "claJOVImageState.h"

#include "claImage32.h"
#include "claJOVImageImages.h"
#include "claTrace.h"
#include "uJOVViewerTexts.h"

namespace {
const char *const kModul = "Mureth.bpl";
constexpr int kSize = 24;
} // namespace

TJOVImageState::TJOVImageState(QWidget *AOwner) : TCustomPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetBounds(Left(), Top(), kSize, kSize);
    FShowBitmap.SetSize(kSize, kSize);
    FImage = new TImage32(this);
    FImage->SetBounds(0, 0, kSize, kSize);
    FImage->SetShowHint(true);
    FImage->OnClick = [this](TObject *) { ImageClick(); };
    FImage->OnMouseEnter = [this](TObject *) { ImageMouseEnter(); };
    FImage->OnMouseLeave = [this](TObject *) { ImageMouseLeave(); };
    PaintIcon();
}

void TJOVImageState::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    UpdateHint();
}

void TJOVImageState::SetState(TJOVDLImageState Value)
{
    FState = Value;
    UpdateHint();
    PaintIcon();
}

void TJOVImageState::SetErrorText(const QString &Value)
{
    if (FErrorText == Value)
        return;
    FErrorText = Value;
    UpdateHint();
}

// A general sentence, an empty line, then the known reason or, if that is empty, the general one.
QString TJOVImageState::ErrorMessage() const
{
    return JOVViewerError(FLanguage, 30) + QStringLiteral("\r\n\r\n") +
           (FErrorText.isEmpty() ? JOVViewerError(FLanguage, 31) : FErrorText);
}

void TJOVImageState::SetBackground(TColor Value)
{
    FColor = Value;
    PaintIcon();
}

void TJOVImageState::SetIcons(TJOVImageImages *Value)
{
    FIcons = Value;
    PaintIcon();
}

int TJOVImageState::IconIndex() const
{
    int index = -1;
    switch (FState) {
    case dlImageStatePreview:
        // Only the preview and error states have a variant under the mouse, and they are also the
        // ones that react to a click.
        index = FMouseAktiv ? 1 : 0;
        break;
    case dlImageStateOriginal:
        index = 2;
        break;
    case dlImageStateLoading:
        index = 3;
        break;
    case dlImageStateError:
        index = FMouseAktiv ? 5 : 4;
        break;
    default:
        // Returns at once so that the offset below is not added: -1 + 6 would be 5, the error icon
        // under the mouse.
        return -1;
    }
    // The second set follows the first six icons: a preview under the mouse is 1 on the default
    // background and 7 on any other.
    return FColor != kDefaultBackground ? index + 6 : index;
}

void TJOVImageState::PaintIcon()
{
    // Clearing first removes the previous icon, so an unknown state or a missing icon set leaves a
    // plain square.
    FShowBitmap.Clear(Color32(FColor));
    const int index = IconIndex();
    if (index >= 0 && FIcons)
        FIcons->StateImages.Draw(FShowBitmap, 0, 0, index);
    FImage->Bitmap().Assign(FShowBitmap);
    FImage->Changed();
}

void TJOVImageState::UpdateHint()
{
    int text = -1;
    switch (FState) {
    case dlImageStatePreview:
        text = 412;
        break;
    case dlImageStateLoading:
        text = 413;
        break;
    case dlImageStateOriginal:
        text = 414;
        break;
    case dlImageStateError:
        text = 415;
        break;
    default:
        break;
    }
    QString hint = JOVViewerString(FLanguage, text);
    // The text may stay stored after the error has passed, so it is added in the error state only.
    if (FState == dlImageStateError && !FErrorText.isEmpty())
        hint += QLatin1Char('\n') + FErrorText;
    // The reason may quote a file name: shown exactly.
    FImage->SetDataHint(hint);
}

void TJOVImageState::ImageClick()
{
    // Loading and full size ignore the click. The error window needs the language for its texts,
    // so without one an error click does nothing.
    TraceGuard(kModul, QStringLiteral("TJOVImageState.ImageClick"), [&] {
        if (FState == dlImageStatePreview) {
            if (OnClick)
                OnClick(this);
        } else if (FState == dlImageStateError && FLanguage) {
            GlobalTrace()->OnError(ErrorMessage(), JOVViewerError(FLanguage, 29),
                                   JOVViewerString(FLanguage, 415), JOVViewerString(FLanguage, 1));
        }
    });
}

void TJOVImageState::ImageMouseEnter()
{
    // Repaints only when the flag really changes, so repeated enter events cost nothing.
    if (!FMouseAktiv) {
        FMouseAktiv = true;
        PaintIcon();
    }
}

void TJOVImageState::ImageMouseLeave()
{
    if (FMouseAktiv) {
        FMouseAktiv = false;
        PaintIcon();
    }
}
