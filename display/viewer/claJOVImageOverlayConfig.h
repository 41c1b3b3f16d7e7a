#pragma once

// The overlay button in the viewer's header: a 24 x 24 icon whose menu opens and closes the three
// overlays (navigation, loupe, histogram) and brings back the initial view. The menu is filled
// when a language is set; before that a click opens nothing.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claJOVShapePanel.h"

#include <functional>

class TImage32;
class TJOVImageImages;
class TJOVLanguage;
class TJOVPopupActionBar;
class TMenuItem;

// The user toggled an overlay's menu item: its identifier and the new check state.
using TJOVImageOverlayConfigVisibleChange =
    std::function<void(TObject *ASender, const QString &AIdent, bool AVisible)>;

class TJOVImageOverlayConfig : public TJOVShapePanel
{
public:
    static inline const QString kNavigation = QStringLiteral("NAVIGATION");
    static inline const QString kLupe = QStringLiteral("LUPE");
    static inline const QString kHistogramm = QStringLiteral("HISTOGRAMM");

    explicit TJOVImageOverlayConfig(QWidget *AOwner = nullptr);
    ~TJOVImageOverlayConfig() override;

    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *Value);
    TJOVImageImages *Icons() const { return FIcons; }
    void SetIcons(TJOVImageImages *Value);

    // Checks or unchecks the menu item of that overlay.
    void EnableDisableOverlay(const QString &AIdent, bool AEnabled);
    bool OverlayChecked(const QString &AIdent) const;

    TJOVPopupActionBar *Popup() const { return FPopup; }
    TImage32 *Surface() const { return FImage; }
    // The menu item of an overlay (nullptr before a language was set).
    TMenuItem *Item(const QString &AIdent) const;
    TMenuItem *LoadInitItem() const { return FPopupItemLoadInit; }
    // Opens the menu below the button, its right edge at the button's right edge.
    void ShowMenu();

    TJOVImageOverlayConfigVisibleChange OnVisibleChange;
    TNotifyEvent OnLoadInit;

private:
    void PaintButton();
    void ItemClick(TMenuItem *AItem, const QString &AIdent);

    TImage32 *FImage = nullptr; // child control
    TBitmap32 FShowBitmap;
    TJOVImageImages *FIcons = nullptr; // not owned
    TJOVLanguage *FLanguage = nullptr; // not owned
    bool FMouseAktiv = false;
    TJOVPopupActionBar *FPopup = nullptr;      // Qt child
    TMenuItem *FPopupItemLupe = nullptr;       // item of the menu
    TMenuItem *FPopupItemNavigation = nullptr; // item of the menu
    TMenuItem *FPopupItemHistogramm = nullptr; // item of the menu
    TMenuItem *FPopupItemLoadInit = nullptr;   // item of the menu
};
