#pragma once

// One row of the meta-album criteria view: a bar with the kind chooser and a close button, and
// below it the editor of the chosen kind (none until a kind is chosen). Choosing another kind
// drops the values of the one before.
//
// Thread contract: main thread only.

#include "claJOVShapePanel.h"

class TComboBox;
class TJOVDLMetaXMLDeskription;
class TJOVDLQuery;
class TJOVDLXMLElement;
class TJOVLanguage;
class TJOVMetaDataViewItemVirtual;
class TJOVOptionen;
class TLabel;
class TSpeedButton;
class TZQRastol;

class TJOVMetaDataViewItem : public TJOVShapePanel
{
public:
    TJOVMetaDataViewItem(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery);
    ~TJOVMetaDataViewItem() override;

    void SetRastol(TZQRastol *Value) { FRastol = Value; }
    // Texts and the kind list; the row is then without kind.
    void SetLanguage(TJOVLanguage *Value);

    // The chosen kind id 0 to 10, -1 for none.
    int ItemTyp() const { return FItemTyp; }
    // What choosing entry AID of the kind list does: the editor of that kind replaces the
    // present one; the same kind again changes nothing; an id outside 0 to 10 leaves none.
    void ChooseItemTyp(int AID);
    TJOVMetaDataViewItemVirtual *Criterion() const { return FCriterion; }
    TComboBox *KindBox() const { return FEdtItemTyp; }
    TSpeedButton *CloseButton() const { return FBtnClose; }

    // Appends an "element" of the kind to AElemente; false (nothing written) without a kind.
    bool GenerateXML(const TJOVDLMetaXMLDeskription &AXML, TJOVDLXMLElement *AElemente) const;
    // Chooses the kind named by "typ" and lets its editor read the values. A "typ" that is not
    // known leaves the row without kind (false). Raises when the values cannot be read.
    bool ImportXML(const TJOVDLMetaXMLDeskription &AXML, const TJOVDLXMLElement *ANode);
    // The close button: hides the row, tells the view, and frees the row from the event loop
    // once the click is over.
    void CloseItem();

    TNotifyEvent OnChangeItem;
    TNotifyEvent OnCloseItem;

protected:
    void Resize() override;

private:
    void Layout();

    TJOVShapePanel *FPanClient = nullptr;  // child control
    TJOVShapePanel *FPanItemTyp = nullptr; // child control
    TLabel *FLblItemTyp = nullptr;         // child control
    TComboBox *FEdtItemTyp = nullptr;      // child control
    TSpeedButton *FBtnClose = nullptr;     // child control
    TZQRastol *FRastol = nullptr;          // not owned
    TJOVLanguage *FLanguage = nullptr;     // not owned
    TJOVOptionen *FOptionen;               // not owned
    TJOVDLQuery *FQuery;                   // not owned
    int FItemTyp = -1;
    TJOVMetaDataViewItemVirtual *FCriterion = nullptr; // child control
};
