#pragma once

// The small borderless popup that a thumbnail's information button opens: a caption bar with a
// close button over an image information list of seven rows for one list item. It closes when it
// loses the activation, on Escape and on its close button. Made once by the cell painter and
// reused.
//
// Thread contract: main thread only.

#include "claForm.h"
#include "claPanel.h"
#include "uGeometry.h"

class TJOVDLDataListItem;
class TJOVImgInformation;
class TJOVLanguage;
class TJOVShapePanel;
class TLabel;
class TSpeedButton;

class TfrmJOVImageInfo : public TForm
{
public:
    static constexpr int kClientWidth = 348;
    static constexpr int kClientHeight = 215;
    static constexpr int kScreenMargin = 10;

    explicit TfrmJOVImageInfo(QWidget *AOwner = nullptr);

    TJOVDLDataListItem *Daten() const { return FDaten; }
    // Stores the item (not owned) and shows its values.
    void SetDaten(TJOVDLDataListItem *Value);
    TJOVLanguage *Language() const { return FLanguage; }
    // The list takes the language; with one, the texts are set and the seven rows made (once).
    void SetLanguage(TJOVLanguage *Value);

    // Places the popup at the cursor, kept 10 pixels inside the desktop, and shows it.
    void Popup();
    // Where the popup goes for a cursor at APos on a desktop of ADesktop.
    static TPoint PlaceAt(const TPoint &APos, const TRect &ADesktop, int AWidth, int AHeight);

    TCustomPanel *panClient = nullptr;        // child control
    TJOVShapePanel *panCaption = nullptr;     // child control
    TLabel *LblCaption = nullptr;             // child control
    TSpeedButton *btnClose = nullptr;         // child control
    TJOVImgInformation *JOVImgInfo = nullptr; // child control

private:
    TJOVDLDataListItem *FDaten = nullptr; // not owned
    TJOVLanguage *FLanguage = nullptr;    // not owned
    bool FRowsMade = false;
};
