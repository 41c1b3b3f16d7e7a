#pragma once

// The borderless window in which the user edits the catalogue query's view limitation: a caption
// bar, a description with the choice of "and" or "or", the editor and the OK and cancel buttons.
// Each opening loads the query's current document; OK writes the new one into the query, which
// stores it and lists its images again. Only a catalogue query is ever read or written.
//
// Thread contract: main thread only.

#include "claForm.h"

class TButton;
class TCheckBox;
class TJOVDLQuery;
class TJOVLanguage;
class TJOVOptionen;
class TJOVShapePanel;
class TJOVViewLimitationView;
class TLabel;
class TSpeedButton;

class TfrmJOVPopupViewLimitation : public TForm
{
public:
    explicit TfrmJOVPopupViewLimitation(QWidget *AOwner = nullptr);
    ~TfrmJOVPopupViewLimitation() override;

    void SetLanguage(TJOVLanguage *Value);
    void SetOptionen(TJOVOptionen *Value);
    void SetQuery(TJOVDLQuery *Value);

    // Places the window at the screen point, kept 10 pixels inside the desktop, loads the query's
    // document and shows it.
    void PopupAt(int X, int Y);
    // Loads the query's document into the editor and the connect choice.
    void LoadFromQuery();
    // OK: applies the editor's document, or reports that nothing valid is defined.
    void ApplyToQuery();

    TJOVViewLimitationView *ViewLimitationView() const { return FView; }
    TCheckBox *ChkAnd() const { return FChkAnd; }
    TCheckBox *ChkOr() const { return FChkOr; }
    TButton *BtnOk() const { return FBtnOk; }
    TButton *BtnAbort() const { return FBtnAbort; }

protected:
    void Resize() override;

private:
    void PlaceConnect();

    TJOVShapePanel *FPanel = nullptr;       // child control
    TJOVShapePanel *FPanCaption = nullptr;  // child control
    TLabel *FLblCaption = nullptr;          // child control
    TSpeedButton *FBtnClose = nullptr;      // child control
    TJOVShapePanel *FPanDescription = nullptr; // child control
    TLabel *FLblDescription = nullptr;      // child control
    TLabel *FLblConnect1 = nullptr;         // child control
    TCheckBox *FChkAnd = nullptr;           // child control
    TCheckBox *FChkOr = nullptr;            // child control
    TLabel *FLblConnect2 = nullptr;         // child control
    TJOVViewLimitationView *FView = nullptr; // child control
    TButton *FBtnOk = nullptr;              // child control
    TButton *FBtnAbort = nullptr;           // child control
    TJOVLanguage *FLanguage = nullptr;      // not owned
    TJOVOptionen *FOptionen = nullptr;      // not owned
    TJOVDLQuery *FQuery = nullptr;          // not owned
};
