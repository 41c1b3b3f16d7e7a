/*
 * Builds the panels that present the current picture and its data. Each constructor puts one
 * component into FPanClient, the setters pass language, query, actions or image lists on to it,
 * and Resize fits it again when the panel changes size. The value lists share one class: a
 * subclass only supplies an identifier, a preferred size, a caption and the rows. Rows and
 * captions are filled in by SetLanguage, so it has to be called before a list can show anything.
 */
#include "claJOVInfoViewPanelDisplay.h"

#include "cJOVDLQuery.h"
#include "claJOVImage.h"
#include "claJOVImgInformation.h"
#include "claJOVLanguage.h"
#include "claJOVViewToolbar.h"
#include "claMenus.h"
#include "claStringList.h"
#include "claTrace.h"
#include "uJOVInfoTexts.h"

namespace {

// The 4 pixels are the margin on both sides: a client 250 wide gives content 246 wide, and one 3
// wide gives 0 instead of -1. Content that is not a TControl keeps its place.
void PlaceContent(QWidget *AContent, QWidget *AClient)
{
    if (auto *c = dynamic_cast<TControl *>(AContent))
        c->SetBounds(2, 2, std::max(0, AClient->width() - 4), std::max(0, AClient->height() - 4));
}

} // namespace

// ---------------------------------------------------------------------------------------------
TJOVInfoViewPanelNavigation::TJOVInfoViewPanelNavigation(QWidget *AParent,
                                                         TJOVInfoViewPanelList *AList,
                                                         TJOVInfoImages *AImages)
    : TJOVInfoViewPanelVirtual(AParent, AList, AImages)
{
    FIdent = QStringLiteral("NAVIGATION");
    FOptWidth = 250;
    FOptHeight = 100;
    FToolbar = new TJOVViewToolbar(FPanClient);
    FToolbar->SetOptShowNavBtn(true);
    // Leaves the navigation buttons as the toolbar's purpose here by switching off each group in
    // this list.
    for (auto g : {TJOVViewToolbar::grImage, TJOVViewToolbar::grRotate, TJOVViewToolbar::grZoom,
                   TJOVViewToolbar::grVollbild, TJOVViewToolbar::grSlide, TJOVViewToolbar::grUser})
        FToolbar->SetOptShow(g, false);
    PlaceContent(FToolbar, FPanClient);
}

void TJOVInfoViewPanelNavigation::SetLanguage(TJOVLanguage *Value)
{
    TJOVInfoViewPanelVirtual::SetLanguage(Value);
    SetCaptionText(JOVText(Value, kTextPanelNavigation));
}

void TJOVInfoViewPanelNavigation::SetImageList(TImageList *Value)
{
    FToolbar->SetImageList(Value);
}
void TJOVInfoViewPanelNavigation::SetDisableImageList(TImageList *Value)
{
    FToolbar->SetDisableImageList(Value);
}

// Like the other three action setters, this lays the toolbar out again at once, so the caller
// needs no separate layout call after the last one.
void TJOVInfoViewPanelNavigation::SetAcNavFirst(TAction *Value)
{
    FToolbar->SetAcNavFirst(Value);
    FToolbar->SetToolbarPositions();
}

void TJOVInfoViewPanelNavigation::SetAcNavPrev(TAction *Value)
{
    FToolbar->SetAcNavPrev(Value);
    FToolbar->SetToolbarPositions();
}

void TJOVInfoViewPanelNavigation::SetAcNavNext(TAction *Value)
{
    FToolbar->SetAcNavNext(Value);
    FToolbar->SetToolbarPositions();
}

void TJOVInfoViewPanelNavigation::SetAcNavLast(TAction *Value)
{
    FToolbar->SetAcNavLast(Value);
    FToolbar->SetToolbarPositions();
}

// The base class handles the new size first, so that PlaceContent measures FPanClient afterwards.
// The null test covers a resize that comes before the toolbar exists.
void TJOVInfoViewPanelNavigation::Resize()
{
    TJOVInfoViewPanelVirtual::Resize();
    if (FToolbar)
        PlaceContent(FToolbar, FPanClient);
}

// ---------------------------------------------------------------------------------------------
TJOVInfoViewPanelImage::TJOVInfoViewPanelImage(QWidget *AParent, TJOVInfoViewPanelList *AList,
                                               TJOVInfoImages *AImages)
    : TJOVInfoViewPanelVirtual(AParent, AList, AImages)
{
    FIdent = QStringLiteral("IMAGE");
    FImage = new TJOVImage(FPanClient);
    FImage->SetShowFocus(false);
    // The action is looked up at the double-click, so it can be set or changed after construction.
    // FAcFullScreen is a QPointer and turns null when the action is destroyed; a double-click then
    // does nothing.
    FImage->OnDblClick = [this](TObject *) {
        if (FAcFullScreen)
            FAcFullScreen->Execute();
    };
    PlaceContent(FImage, FPanClient);
}

void TJOVInfoViewPanelImage::SetLanguage(TJOVLanguage *Value)
{
    TJOVInfoViewPanelVirtual::SetLanguage(Value);
    FImage->SetLanguage(Value);
    SetCaptionText(JOVText(Value, kTextPanelImage));
}

void TJOVInfoViewPanelImage::SetQuery(TJOVDLQuery *Value)
{
    TJOVInfoViewPanelVirtual::SetQuery(Value);
    FImage->SetQuery(Value);
}

void TJOVInfoViewPanelImage::SetRastol(TZQRastol *Value)
{
    FImage->SetRastol(Value);
}
void TJOVInfoViewPanelImage::UpdateData()
{
    FImage->UpdateData();
}
void TJOVInfoViewPanelImage::RefreshData()
{
    FImage->RefreshData();
}

void TJOVInfoViewPanelImage::Resize()
{
    TJOVInfoViewPanelVirtual::Resize();
    if (FImage)
        PlaceContent(FImage, FPanClient);
}

// ---------------------------------------------------------------------------------------------
TJOVInfoViewPanelInfoList::TJOVInfoViewPanelInfoList(QWidget *AParent, TJOVInfoViewPanelList *AList,
                                                     TJOVInfoImages *AImages, const char *AIdent,
                                                     int AOptWidth, int AOptHeight, int ACaption,
                                                     std::vector<TImgInformationTyp> ARows)
    : TJOVInfoViewPanelVirtual(AParent, AList, AImages), FCaption(ACaption), FRows(std::move(ARows))
{
    FIdent = QString::fromLatin1(AIdent);
    FOptWidth = AOptWidth;
    FOptHeight = AOptHeight;
    FInfo = new TJOVImgInformation(FPanClient);
    PlaceContent(FInfo, FPanClient);
}

void TJOVInfoViewPanelInfoList::SetLanguage(TJOVLanguage *Value)
{
    TraceGuard(QStringLiteral("Mureth.bpl"),
               QStringLiteral("TJOVInfoViewPanelInfoList.SetLanguage"), [&] {
                   TJOVInfoViewPanelVirtual::SetLanguage(Value);
                   FInfo->SetLanguage(Value);
                   // The rows are made once; a new language only gives them new texts.
                   if (FInfo->ItemCount() == 0)
                       for (auto typ : FRows)
                           FInfo->AddItem(typ);
                   // With the GPS panel the first call finds 0 items and adds 3, the second finds
                   // 3 and adds none; without the test each change of language would add the rows
                   // again. This update runs in both cases.
                   FInfo->UpdateData();
                   SetCaptionText(JOVText(Value, FCaption));
               });
}

// The list works on the query's data object, not on the query itself, so a null query has to stop
// before Value->Data() and reaches only the base class.
void TJOVInfoViewPanelInfoList::SetQuery(TJOVDLQuery *Value)
{
    TJOVInfoViewPanelVirtual::SetQuery(Value);
    if (Value)
        FInfo->SetData(Value->Data());
}

void TJOVInfoViewPanelInfoList::UpdateData()
{
    FInfo->UpdateData();
}

void TJOVInfoViewPanelInfoList::Resize()
{
    TJOVInfoViewPanelVirtual::Resize();
    if (FInfo)
        PlaceContent(FInfo, FPanClient);
}

// The rows are added in the order given here, so moving an entry moves its row.
TJOVInfoViewPanelExifKamera::TJOVInfoViewPanelExifKamera(QWidget *AParent,
                                                         TJOVInfoViewPanelList *AList,
                                                         TJOVInfoImages *AImages)
    : TJOVInfoViewPanelInfoList(
          AParent, AList, AImages, "EXIFKAMERA", 400, 250, kTextPanelCameraData,
          {iitExifShootingDate, iitExifModellHersteller, iitExifFocalLength, iitExifIsoSpeed,
           iitExifExposureTime, iitExifFNumber, iitExifSubjectDistance})
{}

// Three rows with a preferred height of 110, against seven rows and 250 for the camera values.
TJOVInfoViewPanelGPS::TJOVInfoViewPanelGPS(QWidget *AParent, TJOVInfoViewPanelList *AList,
                                           TJOVInfoImages *AImages)
    : TJOVInfoViewPanelInfoList(AParent, AList, AImages, "GPS", 400, 110, kTextPanelGpsPosition,
                                {iitExifGPSLatitude, iitExifGPSLongitude, iitExifGPSAltitude})
{}

TJOVInfoViewPanelCalcParams::TJOVInfoViewPanelCalcParams(QWidget *AParent,
                                                         TJOVInfoViewPanelList *AList,
                                                         TJOVInfoImages *AImages)
    : TJOVInfoViewPanelInfoList(
          AParent, AList, AImages, "CALCPARAMS", 400, 110, kTextPanelImageAnalysis,
          {iitCalcAverageLightness, iitCalcExposureRating, iitCalcTonalCoverage})
{}
