#pragma once

// One row of the view-limitation editor: a bar with the kind chooser and a close button, and
// below it the criterion of the chosen kind (none until a kind is chosen).
//
// Thread contract: main thread only.

#include "claJOVCriterionRow.h"

class TJOVDLQuery;
class TJOVDLViewLimatationXMLDeskription;
class TJOVDLXMLElement;
class TJOVLanguage;
class TJOVOptionen;
class TJOVViewLimitationViewItemVirtual;

class TJOVViewLimitationViewItem : public TJOVCriterionRow
{
public:
    TJOVViewLimitationViewItem(QWidget *AOwner, TJOVOptionen *AOptionen, TJOVDLQuery *AQuery);

    // Texts and the kind list (ids 0 to 6); the row is then without kind.
    void SetLanguage(TJOVLanguage *Value);
    TJOVViewLimitationViewItemVirtual *Criterion() const;

    bool IsValid() const;
    // Adds an "element" to AElemente; true when one was written.
    bool GenerateXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                     TJOVDLXMLElement *AElemente) const;
    void ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML, const TJOVDLXMLElement *ANode);

protected:
    TJOVShapePanel *CreateEditor(int AID) override;

private:
    TJOVLanguage *FLanguage = nullptr; // not owned
    TJOVOptionen *FOptionen;           // not owned
    TJOVDLQuery *FQuery;               // not owned
};
