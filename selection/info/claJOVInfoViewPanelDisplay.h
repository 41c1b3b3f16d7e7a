#pragma once

// The information panels that only show the current image and its data: the navigation strip,
// the image viewer, the camera values, the GPS position and the computed values. Each holds one
// display component in its client area (2 pixels inside it) and hands it the view's collaborators.
//
// The value lists get their rows once: a later change of language only renews the texts.
//
// Thread contract: main thread only.

#include "claJOVInfoViewPanel.h"
#include "uJOVTypes.h"

#include <QPointer>

#include <vector>

class TAction;
class TJOVImage;
class TJOVImgInformation;
class TJOVViewToolbar;

class TJOVInfoViewPanelNavigation : public TJOVInfoViewPanelVirtual
{
public:
    TJOVInfoViewPanelNavigation(QWidget *AParent, TJOVInfoViewPanelList *AList,
                                TJOVInfoImages *AImages);
    void SetLanguage(TJOVLanguage *Value) override;
    TJOVViewToolbar *Toolbar() const { return FToolbar; }
    void SetImageList(TImageList *Value);
    void SetDisableImageList(TImageList *Value);
    void SetAcNavFirst(TAction *Value);
    void SetAcNavPrev(TAction *Value);
    void SetAcNavNext(TAction *Value);
    void SetAcNavLast(TAction *Value);

protected:
    void Resize() override;

private:
    TJOVViewToolbar *FToolbar = nullptr;
};

class TJOVInfoViewPanelImage : public TJOVInfoViewPanelVirtual
{
public:
    TJOVInfoViewPanelImage(QWidget *AParent, TJOVInfoViewPanelList *AList, TJOVInfoImages *AImages);
    void SetLanguage(TJOVLanguage *Value) override;
    void SetQuery(TJOVDLQuery *Value) override;
    void SetRastol(TZQRastol *Value) override;
    void UpdateData() override;
    void RefreshData() override;
    TJOVImage *Image() const { return FImage; }
    TAction *AcFullScreen() const { return FAcFullScreen; }
    void SetAcFullScreen(TAction *Value) { FAcFullScreen = Value; }

protected:
    void Resize() override;

private:
    TJOVImage *FImage = nullptr;
    QPointer<TAction> FAcFullScreen;
};

// A panel with one list of image values.
class TJOVInfoViewPanelInfoList : public TJOVInfoViewPanelVirtual
{
public:
    TJOVInfoViewPanelInfoList(QWidget *AParent, TJOVInfoViewPanelList *AList,
                              TJOVInfoImages *AImages, const char *AIdent, int AOptWidth,
                              int AOptHeight, int ACaption, std::vector<TImgInformationTyp> ARows);
    void SetLanguage(TJOVLanguage *Value) override;
    void SetQuery(TJOVDLQuery *Value) override;
    void UpdateData() override;
    TJOVImgInformation *Info() const { return FInfo; }

protected:
    void Resize() override;

private:
    TJOVImgInformation *FInfo = nullptr;
    int FCaption;
    std::vector<TImgInformationTyp> FRows;
};

class TJOVInfoViewPanelExifKamera : public TJOVInfoViewPanelInfoList
{
public:
    TJOVInfoViewPanelExifKamera(QWidget *AParent, TJOVInfoViewPanelList *AList,
                                TJOVInfoImages *AImages);
};

class TJOVInfoViewPanelGPS : public TJOVInfoViewPanelInfoList
{
public:
    TJOVInfoViewPanelGPS(QWidget *AParent, TJOVInfoViewPanelList *AList, TJOVInfoImages *AImages);
};

class TJOVInfoViewPanelCalcParams : public TJOVInfoViewPanelInfoList
{
public:
    TJOVInfoViewPanelCalcParams(QWidget *AParent, TJOVInfoViewPanelList *AList,
                                TJOVInfoImages *AImages);
};
