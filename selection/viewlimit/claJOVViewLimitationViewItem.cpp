#include "claJOVViewLimitationViewItem.h"

#include "claButtons.h"
#include "claJOVLanguage.h"
#include "claJOVViewLimitationImages.h"
#include "claJOVViewLimitationViewItemVirtual.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "cJOVDLViewLimatationXMLDeskription.h"
#include "uFreeUtilities.h"
#include "uJOVDLXMLDocument.h"

TJOVViewLimitationViewItem::TJOVViewLimitationViewItem(QWidget *AOwner, TJOVOptionen *AOptionen,
                                                       TJOVDLQuery *AQuery)
    : TJOVShapePanel(AOwner), FOptionen(AOptionen), FQuery(AQuery)
{
    SetHeight(34);
    FPanItemTyp = new TJOVShapePanel(this);
    FPanItemTyp->SetBorder(1);
    FPanItemTyp->SetColor(12899554);
    FPanItemTyp->SetBounds(2, 2, std::max(0, Width() - 4), 30);
    FLblItemTyp = new TLabel(FPanItemTyp);
    FEdtItemTyp = new TComboBox(FPanItemTyp);
    FEdtItemTyp->SetStyle(csDropDownList);
    FEdtItemTyp->SetWidth(225);
    FEdtItemTyp->OnSelect = [this](TObject *) { ChooseItemTyp(FEdtItemTyp->ItemIndex()); };
    FBtnClose = new TSpeedButton(FPanItemTyp);
    FBtnClose->SetFlat(true);
    FBtnClose->SetWidth(22);
    FBtnClose->SetHeight(22);
    TBitmap32 glyph;
    JOVViewLimitationImages()->ItemImageList.GetBitmap(0, glyph);
    FBtnClose->SetGlyph(glyph);
    FBtnClose->OnClick = [this](TObject *) { CloseItem(); };
    Layout();
}

TJOVViewLimitationViewItem::~TJOVViewLimitationViewItem()
{
    CancelPostFree(this);
}

void TJOVViewLimitationViewItem::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    const TStringList *s = Value ? Value->Strings() : nullptr;
    auto text = [s](int i) { return s && i < s->Count() ? s->Strings(i) : QString(); };
    FLblItemTyp->SetCaption(text(517));
    // Group and kind of each id, in id order.
    const int entries[7][2] = {{325, 518}, {325, 520}, {325, 519}, {326, 522},
                               {326, 521}, {326, 523}, {327, 524}};
    FEdtItemTyp->ClearItems();
    for (const auto &e : entries)
        FEdtItemTyp->AddItem(text(e[0]) + QStringLiteral(": ") + text(e[1]));
    FEdtItemTyp->SetItemIndex(-1);
    FItemTyp = -1;
    Layout();
}

void TJOVViewLimitationViewItem::ChooseItemTyp(int AID)
{
    if (AID == FItemTyp)
        return;
    FItemTyp = AID;
    if (FEdtItemTyp->ItemIndex() != AID)
        FEdtItemTyp->SetItemIndex(AID >= 0 && AID < 7 ? AID : -1);
    delete FCriterion;
    FCriterion = nullptr;
    switch (AID) {
    case TJOVDLViewLimatationXMLDeskription::idImageSize:
        FCriterion = new TJOVViewLimitationViewItemImageSize(this, FOptionen, FQuery);
        break;
    case TJOVDLViewLimatationXMLDeskription::idFocalLength:
        FCriterion = new TJOVViewLimitationViewItemFocalLength(this, FOptionen, FQuery);
        break;
    case TJOVDLViewLimatationXMLDeskription::idKamera:
        FCriterion = new TJOVViewLimitationViewItemKamera(this, FOptionen, FQuery);
        break;
    case TJOVDLViewLimatationXMLDeskription::idOwner:
        FCriterion = new TJOVViewLimitationViewItemOwner(this, FOptionen, FQuery);
        break;
    case TJOVDLViewLimatationXMLDeskription::idImageTitel:
        FCriterion = new TJOVViewLimitationViewItemImageTitel(this, FOptionen, FQuery);
        break;
    case TJOVDLViewLimatationXMLDeskription::idRatingMan:
        FCriterion = new TJOVViewLimitationViewItemRatingMan(this, FOptionen, FQuery);
        break;
    case TJOVDLViewLimatationXMLDeskription::idRatingAuto:
        FCriterion = new TJOVViewLimitationViewItemRatingAuto(this, FOptionen, FQuery);
        break;
    default:
        break;
    }
    if (FCriterion) {
        FCriterion->SetVisible(false);
        FCriterion->SetLanguage(FLanguage);
        SetHeight(FCriterion->Height() + FPanItemTyp->Height() + 4);
        Layout();
        FCriterion->SetVisible(true);
    } else {
        SetHeight(34);
    }
    if (OnChangeItem)
        OnChangeItem(this);
}

bool TJOVViewLimitationViewItem::IsValid() const
{
    return FCriterion && FCriterion->IsValid();
}

bool TJOVViewLimitationViewItem::GenerateXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                             TJOVDLXMLElement *AElemente) const
{
    if (!IsValid())
        return false;
    TJOVDLXMLElement *element = AElemente->AddChild(AXML.Element());
    element->SetAttribute(AXML.Typ(), AXML.GetElementString(FItemTyp));
    FCriterion->GenerateXML(AXML, element);
    return true;
}

void TJOVViewLimitationViewItem::ImportXML(const TJOVDLViewLimatationXMLDeskription &AXML,
                                           const TJOVDLXMLElement *ANode)
{
    const QString typ = ANode->Attribute(AXML.Typ());
    if (typ.isEmpty())
        return;
    ChooseItemTyp(AXML.GetElementID(typ));
    if (FCriterion)
        FCriterion->ImportXML(AXML, ANode);
}

void TJOVViewLimitationViewItem::CloseItem()
{
    SetVisible(false);
    if (OnChangeItem)
        OnChangeItem(this);
    // The button's click is still running: the row goes once control is back in the event loop.
    PostFree(this);
}

void TJOVViewLimitationViewItem::Resize()
{
    TJOVShapePanel::Resize();
    if (FPanItemTyp)
        Layout();
}

void TJOVViewLimitationViewItem::Layout()
{
    FPanItemTyp->SetBounds(2, 2, std::max(0, Width() - 4), 30);
    FLblItemTyp->SetBounds(4, (30 - FLblItemTyp->Height()) / 2 + 2, FLblItemTyp->Width(),
                           FLblItemTyp->Height());
    FEdtItemTyp->SetBounds(FLblItemTyp->Left() + FLblItemTyp->Width() + 4,
                           (30 - FEdtItemTyp->Height()) / 2, 225, FEdtItemTyp->Height());
    FBtnClose->SetBounds(FPanItemTyp->Width() - 24, 4, 22, 22);
    if (FCriterion)
        FCriterion->SetBounds(2, FPanItemTyp->Height(), FPanItemTyp->Width(),
                              FCriterion->Height());
}
