/*
 * Lays out one caption and one value side by side and gives a label a hint when its text does not
 * fit. A new text and a new width both change what fits, so the text setters and Resize end by
 * calling ShowWholeWhenCut. The kind is turned into a caption through the language texts, while
 * the value arrives as finished text.
 */
#include "claJOVImgInformationItem.h"

#include "claJOVFormatData.h"
#include "claStdCtrls.h"
#include "uControlTypes.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

// A text wider than its label ends in an ellipsis; the label's hint then shows it whole.
void ShowWholeWhenCut(TLabel *ALabel)
{
    const QString text = ALabel->Caption();
    const bool cut =
        QFontMetrics(QFontOf(ALabel->Font())).horizontalAdvance(text) > ALabel->Width();
    ALabel->SetDataHint(cut ? text : QString());
    ALabel->SetShowHint(cut);
}

} // namespace

TJOVImgInformationItem::TJOVImgInformationItem(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    FPanClient = new TJOVShapePanel(this);
    FPanClient->SetBorder(0);
    FLblCaption = new TLabel(FPanClient);
    FLblCaption->SetAutoSize(false);
    FLblCaption->SetAlignment(taRightJustify);
    FLblCaption->SetHeight(15);
    FLblCaption->SetEndEllipsis(true);
    FLblValue = new TLabel(FPanClient);
    FLblValue->SetAutoSize(false);
    FLblValue->SetEndEllipsis(true);
    FLblValue->SetHeight(15);
    SetHeight(kRowHeight);
    Resize();
}

void TJOVImgInformationItem::SetItemTyp(TImgInformationTyp Value)
{
    if (!FLanguage)
        return;
    FItemTyp = Value;
    // The kind's number is the offset into the texts: a kind numbered 3 reads text 369, so
    // reordering the enumeration would shift the captions.
    FLblCaption->SetCaption(JOVLanguageText(FLanguage, kCaptionTextBase + int(Value)));
    ShowWholeWhenCut(FLblCaption);
}

QString TJOVImgInformationItem::ItemValue() const
{
    return FLblValue->Caption();
}

void TJOVImgInformationItem::SetItemValue(const QString &Value)
{
    FLblValue->SetCaption(Value);
    ShowWholeWhenCut(FLblValue);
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
    // At a row width of 300 the inner width is 298 and the caption gets 298 / 5 * 2 = 118,
    // spanning 4 to 122. The value starts at 134 and is 160 wide, ending 4 pixels before the inner
    // edge.
    const int captionWidth = inner / 5 * 2;
    const int top = (Height() - FLblCaption->Height()) / 2;
    FLblCaption->SetBounds(4, top, captionWidth, FLblCaption->Height());
    // A clear gap keeps the right-aligned caption from running into its value.
    FLblValue->SetBounds(kValueGap + captionWidth, top,
                         std::max(0, inner - kValueGap - 4 - captionWidth), FLblValue->Height());
    ShowWholeWhenCut(FLblCaption);
    ShowWholeWhenCut(FLblValue);
}
