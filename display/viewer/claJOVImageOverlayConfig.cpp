/*
 * Shows an icon button with a popup menu of check items and reports the user's choices through two
 * callbacks. The button is composed in an off-screen bitmap and handed to the child surface when
 * the icons or the mouse state change. SetLanguage builds the menu anew, so the item pointers are
 * null until its first call and are replaced by later ones. The check marks of the items are the
 * sole record here of which overlays are open.
 */
#include "claJOVImageOverlayConfig.h"

#include "claImage32.h"
#include "claJOVImageImages.h"
#include "claJOVPopupActionBar.h"
#include "claTrace.h"
#include "uJOVViewerTexts.h"

namespace {
const char *const kModul = "Mureth.bpl";
constexpr int kSize = 24;
} // namespace

TJOVImageOverlayConfig::TJOVImageOverlayConfig(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    SetBounds(Left(), Top(), kSize, kSize);
    SetTabStop(true);
    FShowBitmap.SetSize(kSize, kSize);
    FImage = new TImage32(this);
    FImage->SetBounds(0, 0, kSize, kSize);
    FImage->SetShowHint(true);
    FImage->OnClick = [this](TObject *) { ShowMenu(); };
    FImage->OnMouseEnter = [this](TObject *) {
        // The flag lets a repeated enter event pass without another repaint.
        if (!FMouseAktiv) {
            FMouseAktiv = true;
            PaintButton();
        }
    };
    FImage->OnMouseLeave = [this](TObject *) {
        if (FMouseAktiv) {
            FMouseAktiv = false;
            PaintButton();
        }
    };
    FPopup = new TJOVPopupActionBar(this);
    PaintButton();
}

TJOVImageOverlayConfig::~TJOVImageOverlayConfig() = default;

void TJOVImageOverlayConfig::SetIcons(TJOVImageImages *Value)
{
    FIcons = Value;
    PaintButton();
}

void TJOVImageOverlayConfig::PaintButton()
{
    // Clearing first wipes the former icon and leaves a plain button when no icon module is set.
    FShowBitmap.Clear(Color32(kDefaultColor));
    if (FIcons)
        FIcons->OverlayConfigImages.Draw(FShowBitmap, 0, 0, FMouseAktiv ? 1 : 0);
    FImage->Bitmap().Assign(FShowBitmap);
    FImage->Changed();
}

void TJOVImageOverlayConfig::SetLanguage(TJOVLanguage *Value)
{
    // Null is ignored, so a language once set stays until another replaces it.
    if (!Value)
        return;
    FLanguage = Value;
    FImage->SetHint(JOVViewerString(FLanguage, 416));
    // The check marks survive a change of language.
    const bool nav = OverlayChecked(kNavigation);
    const bool lupe = OverlayChecked(kLupe);
    const bool histo = OverlayChecked(kHistogramm);
    // The marks have to be read before this point: from here until the Add calls the item fields
    // still refer to the old entries.
    FPopup->Items()->Clear();
    FPopupItemNavigation = FPopup->Items()->Add(JOVViewerString(FLanguage, 418));
    // The handler captures this and reads the item field at the time of the click, so it works
    // with the item that the field then holds.
    FPopupItemNavigation->OnClick = [this](TObject *) {
        ItemClick(FPopupItemNavigation, kNavigation);
    };
    FPopupItemLupe = FPopup->Items()->Add(JOVViewerString(FLanguage, 419));
    FPopupItemLupe->OnClick = [this](TObject *) { ItemClick(FPopupItemLupe, kLupe); };
    FPopupItemHistogramm = FPopup->Items()->Add(JOVViewerString(FLanguage, 420));
    FPopupItemHistogramm->OnClick = [this](TObject *) {
        ItemClick(FPopupItemHistogramm, kHistogramm);
    };
    FPopup->Items()->AddSeparator();
    FPopupItemLoadInit = FPopup->Items()->Add(JOVViewerString(FLanguage, 417));
    FPopupItemLoadInit->OnClick = [this](TObject *) {
        if (OnLoadInit)
            OnLoadInit(this);
    };
    // Restored directly and not through ItemClick, which would flip the mark and report a change.
    // On the first call all three are false, as no items existed to ask.
    FPopupItemNavigation->SetChecked(nav);
    FPopupItemLupe->SetChecked(lupe);
    FPopupItemHistogramm->SetChecked(histo);
}

TMenuItem *TJOVImageOverlayConfig::Item(const QString &AIdent) const
{
    // The comparison is exact, including case. An unknown identifier gives nullptr, just as a menu
    // not yet built does, so callers test the result.
    if (AIdent == kNavigation)
        return FPopupItemNavigation;
    if (AIdent == kLupe)
        return FPopupItemLupe;
    if (AIdent == kHistogramm)
        return FPopupItemHistogramm;
    return nullptr;
}

void TJOVImageOverlayConfig::EnableDisableOverlay(const QString &AIdent, bool AEnabled)
{
    // Without a menu the request is dropped, not remembered: a later SetLanguage starts with that
    // item unchecked.
    if (TMenuItem *item = Item(AIdent))
        item->SetChecked(AEnabled);
}

bool TJOVImageOverlayConfig::OverlayChecked(const QString &AIdent) const
{
    const TMenuItem *item = Item(AIdent);
    return item && item->Checked();
}

void TJOVImageOverlayConfig::ShowMenu()
{
    if (!FLanguage)
        return;
    // The anchor is the button's bottom right corner, (24, 24) in its own coordinates at the size
    // set by the constructor.
    const TPoint p = ClientToScreen(Point(Width(), Height()));
    FPopup->Popup(p.X, p.Y);
}

void TJOVImageOverlayConfig::ItemClick(TMenuItem *AItem, const QString &AIdent)
{
    TraceGuard(kModul, QStringLiteral("TJOVImageOverlayConfig.ItemClick"), [&] {
        // The mark flips before the callback runs, so a handler that asks OverlayChecked finds the
        // same state as it gets in its argument.
        AItem->SetChecked(!AItem->Checked());
        if (OnVisibleChange)
            OnVisibleChange(this, AIdent, AItem->Checked());
    });
}
