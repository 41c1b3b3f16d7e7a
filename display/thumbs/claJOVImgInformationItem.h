#pragma once

// One row of an image information list: a caption, right-aligned over two fifths of the row, and
// the value beside it, on an inner panel of the row's colour inside a one-pixel frame. A caption
// or value too wide for its place ends in "…" and shows whole as its hint.
//
// Thread contract: main thread only.

#include "claJOVShapePanel.h"
#include "uJOVTypes.h"

class TJOVLanguage;
class TLabel;

class TJOVImgInformationItem : public TJOVShapePanel
{
public:
    static constexpr int kRowHeight = 25;
    static constexpr int kValueGap = 16; // caption end to value start
    static constexpr int kCaptionTextBase = 366;

    explicit TJOVImgInformationItem(QWidget *AOwner = nullptr);

    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *Value) { FLanguage = Value; } // not owned
    TImgInformationTyp ItemTyp() const { return FItemTyp; }
    // Only with a language: stores the kind and shows its caption.
    void SetItemTyp(TImgInformationTyp Value);
    QString ItemValue() const;
    void SetItemValue(const QString &Value);
    TColor ItemColor() const;
    void SetItemColor(TColor Value);

    TLabel *Caption() const { return FLblCaption; }
    TLabel *ValueLabel() const { return FLblValue; }

protected:
    void Resize() override;

private:
    TJOVShapePanel *FPanClient = nullptr; // child control
    TLabel *FLblCaption = nullptr;        // child control
    TLabel *FLblValue = nullptr;          // child control
    TJOVLanguage *FLanguage = nullptr;    // not owned
    TImgInformationTyp FItemTyp = iitNone;
};
