#pragma once

// A small borderless popup that edits the title of one list item in place, laid exactly over the
// area that was clicked (a thumbnail's title, the viewer's header). Enter or the OK button raise
// OnChangeTitel with the popup as sender: the text as typed is NewTitel(); the item keeps its
// title until whoever saves it has done so. Escape, a click elsewhere or the loss of the activation
// close it without a change. Made once by its user and reused.
//
// Thread contract: main thread only.

#include "claForm.h"
#include "uJOVTypes.h"

class TEdit;
class TJOVShapePanel;
class TSpeedButton;

class TfrmJOVPopupEditTitel : public TForm
{
public:
    explicit TfrmJOVPopupEditTitel(QWidget *AOwner = nullptr);

    TJOVDLDataListItem *Daten() const { return FDaten; }
    // Stores the item (not owned) and puts its title into the edit field.
    void SetDaten(TJOVDLDataListItem *Value);
    // Screen rectangle the popup covers.
    TRect ShowRect() const { return FShowRect; }
    void SetShowRect(const TRect &Value) { FShowRect = Value; }

    // Takes ShowRect, shows itself and puts the caret after the last character.
    void Popup();
    // Raises OnChangeTitel (the item is left as it is) and closes.
    void Ok();
    // The title as typed.
    QString NewTitel() const;

    TEdit *edtTitel = nullptr;           // child control
    TSpeedButton *btnOk = nullptr;       // child control
    TJOVShapePanel *panClient = nullptr; // child control

    TOnChangeDataListItem OnChangeTitel;

protected:
    void Resize() override;

private:
    TJOVDLDataListItem *FDaten = nullptr; // not owned
    TRect FShowRect;
};
