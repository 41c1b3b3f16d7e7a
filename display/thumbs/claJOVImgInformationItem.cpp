#include "claJOVImgInformationItem.h"

#include "claJOVFormatData.h"
#include "claStdCtrls.h"

#include <algorithm>

TJOVImgInformationItem::TJOVImgInformationItem(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    FPanClient = new TJOVShapePanel(this);
    FPanClient->SetBorder(0);
    FLblCaption = new TLabel(FPanClient);
    FLblCaption->SetAutoSize(false);
    FLblCaption->SetAlignment(taRightJustify);
    FLblCaption->SetHeight(15);
    FLblValue = new TLabel(FPanClient);
    FLblValue->SetAutoSize(false);
    FLblValue->SetHeight(15);
    SetHeight(kRowHeight);
    Resize();
}

void TJOVImgInformationItem::SetItemTyp(TImgInformationTyp Value)
{
    if (!FLanguage)
        return;
    FItemTyp = Value;
    FLblCaption->SetCaption(JOVLanguageText(FLanguage, kCaptionTextBase + int(Value)));
}

QString TJOVImgInformationItem::ItemValue() const
{
    return FLblValue->Caption();
}

void TJOVImgInformationItem::SetItemValue(const QString &Value)
{
    FLblValue->SetCaption(Value);
}

TColor TJOVImgInformationItem::ItemColor() const
{
    return FPanClient->Color();
}

void TJOVImgInformationItem::SetItemColor(TColor Value)
{
    FPanClient->SetColor(Value);
}

void TJOVImgInformationItem::Resize()
{
    TJOVShapePanel::Resize();
    if (!FPanClient)
        return;
    FPanClient->SetBounds(1, 1, std::max(0, Width() - 2), std::max(0, Height() - 2));
    const int inner = FPanClient->Width();
    const int captionWidth = inner / 5 * 2;
    const int top = (Height() - FLblCaption->Height()) / 2;
    FLblCaption->SetBounds(4, top, captionWidth, FLblCaption->Height());
    // A clear gap keeps the right-aligned caption from running into its value.
    FLblValue->SetBounds(kValueGap + captionWidth, top,
                         std::max(0, inner - kValueGap - 4 - captionWidth), FLblValue->Height());
}
