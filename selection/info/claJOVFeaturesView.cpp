/*
 * Offers a button that computes the similarity features of the current image and reports their
 * sizes in message boxes. TJOVFeaturesView does the work with a query, which supplies the picture,
 * and a TZQRastol, which does the calculation. TJOVInfoViewPanelFeatures frames that view as an
 * information panel and passes language, query, calculator and update calls on to it. The button
 * does nothing until both query and calculator are set.
 */
#include "claJOVFeaturesView.h"

#include "cJOVDLData.h"
#include "cJOVDLQuery.h"
#include "claBitmap32.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStringList.h"
#include "claZQRastol.h"
#include "uJOVInfoTexts.h"

namespace {

// The level count of the feature pyramid computed for the report.
constexpr std::uint32_t kFeatureLevels = 4;

} // namespace

TJOVFeaturesView::TJOVFeaturesView(QWidget *AOwner) : TCustomPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetParentBackground(false);
    FPanButtons = new TJOVShapePanel(this, 40, alNone, 1);
    FBtnCalc = new TSpeedButton(FPanButtons);
    FBtnCalc->SetShowHint(true);
    FBtnCalc->OnClick = [this](TObject *) { DoOnBtnCalcClick(); };
    FPanClient = new TCustomPanel(this);
    FPanClient->SetBevelOuter(bvNone);
    FPanClient->SetBevelInner(bvNone);
    FPanClient->SetParentBackground(false);
}

TJOVFeaturesView::~TJOVFeaturesView() = default;

void TJOVFeaturesView::Resize()
{
    TCustomPanel::Resize();
    FPanButtons->SetBounds(0, 0, 40, Height());
    // A square button with a margin of three pixels on each side: 40 - 6 = 34.
    const int size = FPanButtons->Width() - 6;
    FBtnCalc->SetBounds(3, 3, size, size);
    FPanClient->SetBounds(40, 0, std::max(0, Width() - 40), Height());
}

// Returns the lines it has shown, so a caller can read the report. An empty list means that query,
// calculator or a usable picture was missing, and then no message appears.
QStringList TJOVFeaturesView::DoOnBtnCalcClick()
{
    QStringList shown;
    if (!FQuery || !FRastol)
        return shown;
    TJOVDLData *data = FQuery->Data();
    if (!data || data->BitmapOriginalWidth() == 0)
        return shown;
    // The preview when the image was loaded reduced, else the image at full size (a small image
    // has no preview).
    const TBitmap32 *picture = data->BitmapPreview();
    if (!picture || picture->Width() == 0 || picture->Height() == 0)
        picture = data->BitmapOriginal();
    // The choice above may have fallen on an original that is null or empty, so the same test is
    // needed once more.
    if (!picture || picture->Width() == 0 || picture->Height() == 0)
        return shown;
    TFeaturesParams params;
    params.LvlCount = kFeatureLevels;
    TFeatureArray features;
    FRastol->CalcSimilarImageFeatures(picture, params,
                                      features); // an empty result is reported as such
    shown << QStringLiteral("Size of Features Array: %1").arg(features.size());
    // Levels are numbered from 0. A result with four levels gives five messages, the total first
    // and then levels 0 to 3.
    for (std::size_t i = 0; i < features.size(); ++i)
        shown << QStringLiteral("Size of Features Lvl %1: %2").arg(i).arg(features[i].size());
    for (const QString &line : shown)
        TDialogs::ShowMessage(line);
    return shown;
}

// ---------------------------------------------------------------------------------------------
TJOVInfoViewPanelFeatures::TJOVInfoViewPanelFeatures(QWidget *AParent, TJOVInfoViewPanelList *AList,
                                                     TJOVInfoImages *AImages)
    : TJOVInfoViewPanelVirtual(AParent, AList, AImages)
{
    FFeaturesView = new TJOVFeaturesView(FPanClient);
    FFeaturesView->SetBounds(2, 2, std::max(0, FPanClient->width() - 4),
                             std::max(0, FPanClient->height() - 4));
}

TJOVInfoViewPanelFeatures::~TJOVInfoViewPanelFeatures() = default;

void TJOVInfoViewPanelFeatures::Resize()
{
    // The base lays out first, because the view's size is taken from FPanClient, less two pixels
    // on every side.
    TJOVInfoViewPanelVirtual::Resize();
    // The view exists only once the constructor body has run this far; the test covers a resize
    // before that.
    if (FFeaturesView)
        FFeaturesView->SetBounds(2, 2, std::max(0, FPanClient->width() - 4),
                                 std::max(0, FPanClient->height() - 4));
}

void TJOVInfoViewPanelFeatures::SetLanguage(TJOVLanguage *Value)
{
    TJOVInfoViewPanelVirtual::SetLanguage(Value);
    FFeaturesView->SetLanguage(Value);
    SetCaptionText(JOVText(Value, kTextPanelFeatures));
}

void TJOVInfoViewPanelFeatures::SetQuery(TJOVDLQuery *Value)
{
    // Base and view each get the pointer. If the view were left out, its button would go on using
    // the previous query.
    TJOVInfoViewPanelVirtual::SetQuery(Value);
    FFeaturesView->SetQuery(Value);
}

void TJOVInfoViewPanelFeatures::SetRastol(TZQRastol *Value)
{
    // Only the view calculates, so the base is not told.
    FFeaturesView->SetRastol(Value);
}
void TJOVInfoViewPanelFeatures::UpdateData()
{
    FFeaturesView->UpdateFeaturesView();
}
void TJOVInfoViewPanelFeatures::RefreshData()
{
    FFeaturesView->UpdateFeaturesView();
}

void TJOVInfoViewPanelFeatures::Show()
{
    // The base shows the panel first, then the view is brought up to date, as it is in UpdateData
    // and RefreshData.
    TJOVInfoViewPanelVirtual::Show();
    FFeaturesView->UpdateFeaturesView();
}
