#pragma once

// The popup of the keyword view's paste button: a table of the keyword sets the view keeps, one
// row per set (its number and its keywords). A click on a row reports that row and closes the
// popup; the view then attaches the set to the shown image. The popup closes as well when it loses
// activation, and is kept 10 pixels inside the desktop.
//
// Thread contract: main thread only.

#include "claForm.h"
#include "claJOVTableView.h"

#include <memory>
#include <vector>

class TJOVDLKeywordList;
class TJOVLanguage;
class TJOVShapePanel;
class TLabel;

// The kept keyword sets, owned by the keyword view.
using TJOVKeywordBuffer = std::vector<std::unique_ptr<TJOVDLKeywordList>>;

class TfrmJOVPopupPasteKeywords : public TForm
{
public:
    explicit TfrmJOVPopupPasteKeywords(QWidget *AOwner = nullptr);
    ~TfrmJOVPopupPasteKeywords() override;

    const TJOVKeywordBuffer *Buffer() const { return FBuffer; }
    void SetBuffer(const TJOVKeywordBuffer *AValue) { FBuffer = AValue; }
    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *AValue);

    // Takes the buffer's current sets into the table.
    void UpdateBuffer();
    // Shows the popup with its top-left corner at a point of the screen, moved back so that it
    // stays 10 pixels inside the desktop.
    void Popup(int X, int Y);
    // A click on a row, as the table reports it: raises OnAddKeywords and closes the popup.
    void RowClick(int ARow);

    // The texts of a row: its number and its set's keywords separated by blanks.
    QString CellText(int ACol, int ARow) const;

    TOnTableViewRowClick OnAddKeywords;

    TJOVTableView *DataTable() const { return FDataTable; }
    TLabel *LblCaption() const { return FLblCaption; }

private:
    TJOVShapePanel *FPanClient = nullptr;
    TLabel *FLblCaption = nullptr;
    TJOVShapePanel *FPanData = nullptr;
    TJOVTableView *FDataTable = nullptr;
    const TJOVKeywordBuffer *FBuffer = nullptr; // not owned
    TJOVLanguage *FLanguage = nullptr;          // not owned
};
