/*
 * Shows one criterion as a row: the kind chosen decides which editor CreateEditor makes, and that
 * editor alone knows the values. On export the row adds the element with the kind's name and lets
 * the editor fill it; on import it picks the kind by that name first and then hands the same node
 * to the new editor. SetRastol and SetLanguage store pointers that an editor gets when it is made,
 * so both belong before the choice of a kind.
 */
#include "claJOVMetaDataViewItem.h"

#include "cJOVDLMetaXMLDeskription.h"
#include "claBitmap32.h"
#include "claJOVMetaDataImages.h"
#include "claJOVMetaDataViewItemVirtual.h"
#include "claStdCtrls.h"
#include "uJOVDLXMLDocument.h"

namespace {

// The label of the kind chooser and the kinds' names.
constexpr int kTextKind = 322;
constexpr int kTextModel = 328;
constexpr int kTextShootingDate = 330;
constexpr int kTextOwner = 333;
constexpr int kTextLightness = 335;
constexpr int kTextTonalCoverage = 340;
constexpr int kTextExposureRating = 344;
constexpr int kTextAperture = 350;
constexpr int kTextExposureTime = 353;
constexpr int kTextFocalLength = 356;
constexpr int kTextISOSpeed = 359;
constexpr int kTextFilenameMatch = 362;

TBitmap32 CloseGlyph()
{
    TBitmap32 glyph;
    JOVMetaDataImages()->ItemImageList.GetBitmap(0, glyph);
    return glyph;
}

} // namespace

TJOVMetaDataViewItem::TJOVMetaDataViewItem(QWidget *AOwner, TJOVOptionen *AOptionen,
                                           TJOVDLQuery *AQuery)
    : TJOVCriterionRow(AOwner, CloseGlyph(),
                       Style{.KindCount = TJOVDLMetaXMLDeskription::ElementCount,
                             .BarHeight = 28,
                             .InnerPanel = true,
                             .LabelDrop = 0}),
      FOptionen(AOptionen), FQuery(AQuery)
{
    KindLabel()->SetTransparent(true);
    KindBox()->SetHeight(22);
    // As many lines as there are kinds, so the open list shows them without scrolling.
    KindBox()->SetDropDownCount(TJOVDLMetaXMLDeskription::ElementCount);
    Layout();
}

void TJOVMetaDataViewItem::SetLanguage(TJOVLanguage *Value)
{
    // Stored first, so an editor made from here on gets the new language.
    FLanguage = Value;
    // Group and name of each kind, in id order.
    SetKindTexts(Value, kTextKind,
                 {{kTextGroupCamera, kTextShootingDate},
                  {kTextGroupCamera, kTextExposureTime},
                  {kTextGroupCamera, kTextAperture},
                  {kTextGroupCamera, kTextFocalLength},
                  {kTextGroupCamera, kTextISOSpeed},
                  {kTextGroupCamera, kTextModel},
                  {kTextGroupCamera, kTextFilenameMatch},
                  {kTextGroupUser, kTextOwner},
                  {kTextGroupComputed, kTextExposureRating},
                  {kTextGroupComputed, kTextLightness},
                  {kTextGroupComputed, kTextTonalCoverage}});
}

TJOVMetaDataViewItemVirtual *TJOVMetaDataViewItem::Criterion() const
{
    // Every editor of this row is a criterion editor (CreateEditor).
    return static_cast<TJOVMetaDataViewItemVirtual *>(Editor());
}

TJOVShapePanel *TJOVMetaDataViewItem::CreateEditor(int AID)
{
    TJOVMetaDataViewItemVirtual *criterion =
        JOVCreateMetaDataViewItem(AID, EditorParent(), FOptionen, FQuery);
    if (!criterion)
        return nullptr;
    criterion->SetVisible(false);
    criterion->SetRastol(FRastol);
    // An editor gets its captions, presets and positions in SetLanguage, so this has to come
    // before any values are imported into it.
    criterion->SetLanguage(FLanguage);
    criterion->OnHeightChange = [this](TObject *) { EditorHeightChanged(); };
    return criterion;
}

bool TJOVMetaDataViewItem::GenerateXML(const TJOVDLMetaXMLDeskription &AXML,
                                       TJOVDLXMLElement *AElemente) const
{
    if (ItemTyp() == -1 || !Criterion())
        return false;
    TJOVDLXMLElement *element = AElemente->AddChild(AXML.Element());
    element->SetAttribute(AXML.Typ(), AXML.GetElementString(ItemTyp()));
    Criterion()->GenerateXML(AXML, element);
    return true;
}

bool TJOVMetaDataViewItem::ImportXML(const TJOVDLMetaXMLDeskription &AXML,
                                     const TJOVDLXMLElement *ANode)
{
    // The kind comes before the values, since Criterion() gives the editor of the kind just
    // chosen.
    ChooseItemTyp(AXML.GetElementID(ANode->Attribute(AXML.Typ())));
    if (!Criterion())
        return false;
    // An exception from the editor goes on to the caller; the kind stays chosen.
    Criterion()->ImportXML(AXML, ANode);
    return true;
}
