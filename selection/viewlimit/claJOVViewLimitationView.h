#pragma once

// The view-limitation editor: a button strip with the add button and a scrolling list of criterion
// rows. It writes its rows as the view-limitation document and reads such a document back into
// rows. The document keeps every character: what Latin-1 cannot carry is written as a character
// reference, and a document with a DTD or entities of its own is refused as a whole.
//
// Thread contract: main thread only.

#include "cJOVDLViewLimatationXMLDeskription.h"
#include "claJOVShapePanel.h"

#include <memory>
#include <vector>

class TJOVCriterionStack;
class TJOVDLQuery;
class TJOVLanguage;
class TJOVOptionen;
class TJOVViewLimitationViewItem;
class TSpeedButton;

class TJOVViewLimitationView : public TJOVShapePanel
{
public:
    explicit TJOVViewLimitationView(QWidget *AOwner = nullptr);
    ~TJOVViewLimitationView() override;

    void SetLanguage(TJOVLanguage *Value);
    void SetOptionen(TJOVOptionen *Value);
    void SetQuery(TJOVDLQuery *Value);

    // Frees every row.
    void ClearData();
    // The document of the valid rows (connect mode 0 "and", 1 "or", other: no attribute) into
    // AText; AText stays as it was when no row is valid.
    void GenerateXML(QString &AText, int AConnectMode) const;
    // Replaces all rows by those of the document; AConnectMode becomes 0 ("and") or 1 and stays
    // untouched for a document without a connect mode. A document that cannot be read leaves no
    // rows; a star value that is not a Boolean ends the reading (the rows read before it stay).
    void ImportXML(const QString &AText, int &AConnectMode);
    // The add button: a new row without a criterion at the end of the list.
    TJOVViewLimitationViewItem *AddItem();

    // The rows that are shown, in creation order.
    std::vector<TJOVViewLimitationViewItem *> Items() const;
    TSpeedButton *AddButton() const { return FBtnAdd; }

protected:
    void Resize() override;

private:
    void Restack();
    void EnableAdd();

    TJOVShapePanel *FPanButtons = nullptr;     // child control
    TJOVShapePanel *FPanBorder = nullptr;      // child control
    TJOVShapePanel *FPanClient = nullptr;      // child control
    std::unique_ptr<TJOVCriterionStack> FRows; // the rows in their scroll box
    TSpeedButton *FBtnAdd = nullptr;           // child control
    TJOVLanguage *FLanguage = nullptr;         // not owned
    TJOVOptionen *FOptionen = nullptr;         // not owned
    TJOVDLQuery *FQuery = nullptr;             // not owned
    TJOVDLViewLimatationXMLDeskription FXML;
};
