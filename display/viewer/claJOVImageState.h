#pragma once

// The 24 x 24 icon of the shown image's load state (preview, loading, full size, error) with a
// variant under the mouse and a hint. A click on the preview icon asks for the full-size image
// (OnClick); a click on the error icon explains the error in the error window. The viewer's header
// carries one, the full-screen view's caption bar another (on its own background colour, which
// picks the second set of icons).
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claPanel.h"
#include "uJOVDLTypes.h"

class TImage32;
class TJOVImageImages;
class TJOVLanguage;

class TJOVImageState : public TCustomPanel
{
public:
    static constexpr TColor kDefaultBackground = 15528952;

    explicit TJOVImageState(QWidget *AOwner = nullptr);

    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *Value);
    TJOVDLImageState State() const { return FState; }
    void SetState(TJOVDLImageState Value);
    TColor Background() const { return FColor; }
    void SetBackground(TColor Value);
    TJOVImageImages *Icons() const { return FIcons; }
    void SetIcons(TJOVImageImages *Value);
    // In the error state: the known reason (the data object's ErrorText), told by the hint and by
    // the click in place of the general one; empty for the general reason.
    const QString &ErrorText() const { return FErrorText; }
    void SetErrorText(const QString &Value);
    // The text the error click shows.
    QString ErrorMessage() const;

    // The icon shown now (-1: none), from the state, the mouse and the background.
    int IconIndex() const;
    TImage32 *Surface() const { return FImage; }
    bool MouseAktiv() const { return FMouseAktiv; }

    // OnClick (inherited) is raised by a click while the state is dlImageStatePreview.

private:
    void PaintIcon();
    void UpdateHint();
    void ImageClick();
    void ImageMouseEnter();
    void ImageMouseLeave();

    TImage32 *FImage = nullptr; // child control
    TBitmap32 FShowBitmap;
    TJOVImageImages *FIcons = nullptr; // not owned
    TJOVLanguage *FLanguage = nullptr; // not owned
    TJOVDLImageState FState = dlImageStateUnknown;
    QString FErrorText;
    TColor FColor = kDefaultBackground;
    bool FMouseAktiv = false;
};
