#include "claJOVMetaDataViewItem.h"

#include "cJOVDLMetaXMLDeskription.h"
#include "claButtons.h"
#include "claJOVLanguage.h"
#include "claJOVMetaDataImages.h"
#include "claJOVMetaDataViewItemVirtual.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "uFreeUtilities.h"
#include "uJOVDLXMLDocument.h"

#include <algorithm>

namespace {
constexpr int kTypBarHeight = 28;
}

TJOVMetaDataViewItem::TJOVMetaDataViewItem(QWidget *AOwner, TJOVOptionen *AOptionen,
                                           TJOVDLQuery *AQuery)
    : TJOVShapePanel(AOwner), FOptionen(AOptionen), FQuery(AQuery)
{
    SetHeight(34);
    FPanClient = new TJOVShapePanel(this);
    FPanClient->SetColor(15528952);
    FPanItemTyp = new TJOVShapePanel(FPanClient);
    FPanItemTyp->SetBorder(1);
    FPanItemTyp->SetColor(12899554);
    FLblItemTyp = new TLabel(FPanItemTyp);
    FLblItemTyp->SetTransparent(true);
    FEdtItemTyp = new TComboBox(FPanItemTyp);
    FEdtItemTyp->SetStyle(csDropDownList);
    FEdtItemTyp->SetWidth(225);
    FEdtItemTyp->SetHeight(22);
    FEdtItemTyp->SetDropDownCount(11);
    FEdtItemTyp->OnSelect = [this](TObject *) { ChooseItemTyp(FEdtItemTyp->ItemIndex()); };
    FBtnClose = new TSpeedButton(FPanItemTyp);
    FBtnClose->SetFlat(true);
    FBtnClose->SetWidth(22);
    FBtnClose->SetHeight(22);
    TBitmap32 glyph;
    JOVMetaDataImages()->ItemImageList.GetBitmap(0, glyph);
    FBtnClose->SetGlyph(glyph);
    FBtnClose->OnClick = [this](TObject *) { CloseItem(); };
    Layout();
}

TJOVMetaDataViewItem::~TJOVMetaDataViewItem()
{
    CancelPostFree(this);
}

void TJOVMetaDataViewItem::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    const TStringList *s = Value ? Value->Strings() : nullptr;
    auto text = [s](int i) { return s && i < s->Count() ? s->Strings(i) : QString(); };
    FLblItemTyp->SetCaption(text(322));
    // Category and name of each kind, in id order.
    const int entries[11][2] = {{325, 330}, {325, 353}, {325, 350}, {325, 356},
                                {325, 359}, {325, 328}, {325, 362}, {326, 333},
                                {327, 344}, {327, 335}, {327, 340}};
    FEdtItemTyp->ClearItems();
    for (const auto &e : entries)
        FEdtItemTyp->AddItem(text(e[0]) + QStringLiteral(": ") + text(e[1]));
    FEdtItemTyp->SetItemIndex(-1);
    FItemTyp = -1;
    Layout();
}

void TJOVMetaDataViewItem::ChooseItemTyp(int AID)
{
    if (AID == FItemTyp)
        return;
    if (AID < 0 || AID >= TJOVDLMetaXMLDeskription::ElementCount)
        AID = -1;
    FItemTyp = AID;
    if (FEdtItemTyp->ItemIndex() != AID)
        FEdtItemTyp->SetItemIndex(AID);
    delete FCriterion;
    FCriterion = JOVCreateMetaDataViewItem(AID, FPanClient, FOptionen, FQuery);
    if (FCriterion) {
        FCriterion->SetVisible(false);
        FCriterion->SetRastol(FRastol);
        FCriterion->SetLanguage(FLanguage);
        FCriterion->OnHeightChange = [this](TObject *) {
            SetHeight(FCriterion->Height() + kTypBarHeight + 4);
            if (OnChangeItem)
                OnChangeItem(this);
        };
        SetHeight(FCriterion->Height() + kTypBarHeight + 4);
        Layout();
        FCriterion->SetVisible(true);
    } else {
        SetHeight(34);
    }
    if (OnChangeItem)
        OnChangeItem(this);
}

bool TJOVMetaDataViewItem::GenerateXML(const TJOVDLMetaXMLDeskription &AXML,
                                       TJOVDLXMLElement *AElemente) const
{
    if (FItemTyp == -1 || !FCriterion)
        return false;
    TJOVDLXMLElement *element = AElemente->AddChild(AXML.Element());
    element->SetAttribute(AXML.Typ(), AXML.GetElementString(FItemTyp));
    FCriterion->GenerateXML(AXML, element);
    return true;
}

bool TJOVMetaDataViewItem::ImportXML(const TJOVDLMetaXMLDeskription &AXML,
                                     const TJOVDLXMLElement *ANode)
{
    ChooseItemTyp(AXML.GetElementID(ANode->Attribute(AXML.Typ())));
    if (!FCriterion)
        return false;
    FCriterion->ImportXML(AXML, ANode);
    return true;
}

void TJOVMetaDataViewItem::CloseItem()
{
    SetVisible(false);
    if (OnCloseItem)
        OnCloseItem(this);
    // The button's click is still running: the row goes once control is back in the event loop.
    PostFree(this);
}

void TJOVMetaDataViewItem::Resize()
{
    TJOVShapePanel::Resize();
    if (FPanClient)
        Layout();
}

void TJOVMetaDataViewItem::Layout()
{
    FPanClient->SetBounds(2, 2, std::max(0, Width() - 4), std::max(0, Height() - 4));
    FPanItemTyp->SetBounds(0, 0, FPanClient->Width(), kTypBarHeight);
    FLblItemTyp->AdjustBounds();
    FLblItemTyp->SetBounds(4, (kTypBarHeight - FLblItemTyp->Height()) / 2, FLblItemTyp->Width(),
                           FLblItemTyp->Height());
    FEdtItemTyp->SetBounds(FLblItemTyp->Left() + FLblItemTyp->Width() + 4,
                           (kTypBarHeight - FEdtItemTyp->Height()) / 2, 225, FEdtItemTyp->Height());
    FBtnClose->SetBounds(FPanItemTyp->Width() - 24, (kTypBarHeight - 22) / 2, 22, 22);
    if (FCriterion)
        FCriterion->SetBounds(0, kTypBarHeight, FPanItemTyp->Width(), FCriterion->Height());
}
