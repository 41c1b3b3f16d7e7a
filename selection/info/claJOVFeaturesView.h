#pragma once

// A developer aid: one button that computes the similar-image features of the shown image and
// reports the number of levels and the number of features of each level in message boxes. It
// keeps no results; each click computes anew. Nothing happens while no image is loaded or no
// image-function library is set.
//
// Thread contract: main thread only.

#include "claJOVInfoViewPanel.h"
#include "claPanel.h"

#include <QStringList>

class TJOVShapePanel;
class TSpeedButton;

class TJOVFeaturesView : public TCustomPanel
{
public:
    explicit TJOVFeaturesView(QWidget *AOwner);
    ~TJOVFeaturesView() override;

    TZQRastol *Rastol() const { return FRastol; }
    void SetRastol(TZQRastol *Value) { FRastol = Value; }
    TJOVDLQuery *Query() const { return FQuery; }
    void SetQuery(TJOVDLQuery *Value) { FQuery = Value; }
    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *Value) { FLanguage = Value; }
    // Nothing to show between clicks.
    void UpdateFeaturesView() {}

    // The button's action: computes and reports; returns the messages shown (empty when nothing
    // was computed).
    QStringList DoOnBtnCalcClick();
    TSpeedButton *BtnCalc() const { return FBtnCalc; }

protected:
    void Resize() override;

private:
    TJOVShapePanel *FPanButtons = nullptr;
    TSpeedButton *FBtnCalc = nullptr;
    TCustomPanel *FPanClient = nullptr;
    TZQRastol *FRastol = nullptr;      // not owned
    TJOVDLQuery *FQuery = nullptr;     // not owned
    TJOVLanguage *FLanguage = nullptr; // not owned
};

class TJOVInfoViewPanelFeatures : public TJOVInfoViewPanelVirtual
{
public:
    TJOVInfoViewPanelFeatures(QWidget *AParent, TJOVInfoViewPanelList *AList,
                              TJOVInfoImages *AImages);
    ~TJOVInfoViewPanelFeatures() override;
    void SetLanguage(TJOVLanguage *Value) override;
    void SetQuery(TJOVDLQuery *Value) override;
    void SetRastol(TZQRastol *Value) override;
    void UpdateData() override;
    void RefreshData() override;
    void Show() override;
    TJOVFeaturesView *FeaturesView() const { return FFeaturesView; }

protected:
    void Resize() override;

private:
    TJOVFeaturesView *FFeaturesView = nullptr;
};
