/*
 * Ties a row's kind chooser to the criterion editor of that kind. The base class TJOVCriterionRow
 * provides the bar and the current editor, and CreateEditor supplies a new criterion for a kind
 * id. Reading and writing handle the type attribute here and leave the rest of the element to the
 * criterion. SetLanguage has to run before a kind is chosen, because a new criterion takes its
 * texts from the stored language.
 */
#include "claJOVViewLimitationViewItem.h"

#include "cJOVDLViewLimatationXMLDeskription.h"
#include "claBitmap32.h"
#include "claJOVViewLimitationImages.h"
#include "claJOVViewLimitationViewItemVirtual.h"
#include "uJOVDLXMLDocument.h"

namespace {

// The label of the kind chooser and the kinds' names.
constexpr int kTextKind = 517;
constexpr int kTextImageSize = 518;
constexpr int kTextKamera = 519;
constexpr int kTextFocalLength = 520;
constexpr int kTextImageTitel = 521;
constexpr int kTextOwner = 522;
constexpr int kTextRatingMan = 523;
constexpr int kTextRatingAuto = 524;

TBitmap32 CloseGlyph()
{
    TBitmap32 glyph;
    JOVViewLimitationImages()->ItemImageList.GetBitmap(0, glyph);
    return glyph;
}

} // namespace

TJOVViewLimitationViewItem::TJOVViewLimitationViewItem(QWidget *AOwner, TJOVOptionen *AOptionen,
                                                       TJOVDLQuery *AQuery)
    : TJOVCriterionRow(AOwner, CloseGlyph(),
                       Style{.KindCount = TJOVDLViewLimatationXMLDeskription::ElementCount,
                             .BarHeight = 30,
                             .InnerPanel = false,
                             .LabelDrop = 2}),
      FOptionen(AOptionen), FQuery(AQuery)
{}

// The position in the list below is the kind id, so the order has to match the ids in
// TJOVDLViewLimatationXMLDeskription.
void TJOVViewLimitationViewItem::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    // Group and name of each kind, in id order.
    SetKindTexts(Value, kTextKind,
                 {{kTextGroupCamera, kTextImageSize},
                  {kTextGroupCamera, kTextFocalLength},
                  {kTextGroupCamera, kTextKamera},
                  {kTextGroupUser, kTextOwner},
                  {kTextGroupUser, kTextImageTitel},
                  {kTextGroupUser, kTextRatingMan},
                  {kTextGroupComputed, kTextRatingAuto}});
}

// Null as long as no kind is chosen, so callers test it before use.
TJOVViewLimitationViewItemVirtual *TJOVViewLimitationViewItem::Criterion() const
{
    // Every editor of this row is a criterion (CreateEditor).
    return static_cast<TJOVViewLimitationViewItemVirtual *>(Editor());
}

TJOVShapePanel *TJOVViewLimitationViewItem::CreateEditor(int AID)
{
    TJOVViewLimitationViewItemVirtual *criterion =
        JOVCreateViewLimitationViewItem(AID, EditorParent(), FOptionen, FQuery);
    // An id without a criterion class gives no editor, and the row then counts as invalid.
    if (!criterion)
        return nullptr;
    // The criterion is handed back hidden, with its texts already set.
    criterion->SetVisible(false);
    criterion->SetLanguage(FLanguage);
    return criterion;
}

bool TJOVViewLimitationViewItem::IsValid() const
{
    return Criterion() && Criterion()->IsValid();
}

bool TJOVViewLimitationViewItem::GenerateXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                             TJOVDLXMLElement *AElemente) const
{
    // Checked before the child is added, so an invalid row leaves no empty element in the
    // document.
    if (!IsValid())
        return false;
    TJOVDLXMLElement *element = AElemente->AddChild(AXML.Element());
    element->SetAttribute(AXML.Typ(), AXML.GetElementString(ItemTyp()));
    Criterion()->GenerateXML(AXML, element);
    return true;
}

void TJOVViewLimitationViewItem::ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                           const TJOVDLXMLElement *ANode)
{
    const QString typ = ANode->Attribute(AXML.Typ());
    // Without a type the row stays in the list without a kind and is skipped when writing.
    if (typ.isEmpty())
        return;
    // Choosing the kind creates the criterion, so it has to come before the criterion reads its
    // values.
    ChooseItemTyp(AXML.GetElementID(typ));
    if (Criterion())
        Criterion()->ImportXML(AXML, ANode);
}
