#pragma once

// One row of the meta-album criteria view: a bar with the kind chooser and a close button, and
// below it the editor of the chosen kind (none until a kind is chosen), on an inner panel.
// Choosing another kind drops the values of the one before; the row follows the height of its
// editor.
//
// Thread contract: main thread only.

#include "claJOVCriterionRow.h"

class TJOVDLMetaXMLDeskription;
class TJOVDLQuery;
class TJOVDLXMLElement;
class TJOVLanguage;
class TJOVMetaDataViewItemVirtual;
class TJOVOptionen;
class TZQRastol;

class TJOVMetaDataViewItem : public TJOVCriterionRow
{
public:
    TJOVMetaDataViewItem(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery);

    void SetRastol(TZQRastol *Value) { FRastol = Value; }
    // Texts and the kind list (ids 0 to 10); the row is then without kind.
    void SetLanguage(TJOVLanguage *Value);
    TJOVMetaDataViewItemVirtual *Criterion() const;

    // Appends an "element" of the kind to AElemente; false (nothing written) without a kind.
    bool GenerateXML(const TJOVDLMetaXMLDeskription &AXML, TJOVDLXMLElement *AElemente) const;
    // Chooses the kind named by "typ" and lets its editor read the values. A "typ" that is not
    // known leaves the row without kind (false). Raises when the values cannot be read.
    bool ImportXML(const TJOVDLMetaXMLDeskription &AXML, const TJOVDLXMLElement *ANode);

protected:
    TJOVShapePanel *CreateEditor(int AID) override;

private:
    TZQRastol *FRastol = nullptr;      // not owned
    TJOVLanguage *FLanguage = nullptr; // not owned
    TJOVOptionen *FOptionen;           // not owned
    TJOVDLQuery *FQuery;               // not owned
};
