#pragma once

// One row of the view-limitation editor: a bar with the kind chooser and a close button, and
// below it the criterion of the chosen kind (none until a kind is chosen).
//
// Thread contract: main thread only.

#include "claJOVShapePanel.h"

class TComboBox;
class TJOVDLQuery;
class TJOVDLViewLimatationXMLDeskription;
class TJOVDLXMLElement;
class TJOVLanguage;
class TJOVOptionen;
class TJOVViewLimitationViewItemVirtual;
class TLabel;
class TSpeedButton;

class TJOVViewLimitationViewItem : public TJOVShapePanel
{
public:
    TJOVViewLimitationViewItem(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery);
    ~TJOVViewLimitationViewItem() override;

    void SetLanguage(TJOVLanguage *Value);
    // The criterion's kind id 0 to 6, -1 for none.
    int ItemTyp() const { return FItemTyp; }
    // Chooses a kind: the criterion of that kind replaces the present one (ids outside 0 to 6
    // leave the row without one).
    void ChooseItemTyp(int AID);
    TJOVViewLimitationViewItemVirtual *Criterion() const { return FCriterion; }
    TComboBox *KindBox() const { return FEdtItemTyp; }
    TSpeedButton *CloseButton() const { return FBtnClose; }

    bool IsValid() const;
    // Adds an "element" to AElemente; true when one was written.
    bool GenerateXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                     TJOVDLXMLElement *AElemente) const;
    void ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML, const TJOVDLXMLElement *ANode);
    // The close button: hides the row, tells the view, and frees the row from the event loop.
    void CloseItem();

    TNotifyEvent OnChangeItem;
    TNotifyEvent OnCloseItem;

protected:
    void Resize() override;

private:
    void Layout();

    TJOVShapePanel *FPanItemTyp = nullptr; // child control
    TLabel *FLblItemTyp = nullptr;         // child control
    TComboBox *FEdtItemTyp = nullptr;      // child control
    TSpeedButton *FBtnClose = nullptr;     // child control
    TJOVLanguage *FLanguage = nullptr;     // not owned
    TJOVOptionen *FOptionen;               // not owned
    TJOVDLQuery *FQuery;                   // not owned
    int FItemTyp = -1;
    TJOVViewLimitationViewItemVirtual *FCriterion = nullptr; // child control
};
