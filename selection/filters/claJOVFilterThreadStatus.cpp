/*
 * Shows three filter counts under a caption, with a busy picture and a progress bar added while a
 * pass runs. UpdateStatus fetches the counts from the filter, SetProgress stores the share, and
 * ShowAnimation and HideAnimation switch the busy state. These last three meet in
 * ResizeComponents, which places the child controls from the panel's size, FOffset and FProgress.
 * UpdateStatus has no effect until language and filter are set, and no busy frame is drawn until
 * the images are set.
 */
#include "claJOVFilterThreadStatus.h"

#include "cJOVDLFilter.h"
#include "claImage32.h"
#include "claImageList.h"
#include "claJOVLanguage.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTrace.h"
#include "uFormat.h"

#include <algorithm>

namespace {
const QString kModul = QStringLiteral("Mureth.bpl");
constexpr TColor kShapeColor = 12899554;
constexpr TColor kProgressColor = 4615830; // RGB 150, 110, 70
constexpr int kProgressHeight = 2;

constexpr int kTextActiveFilters = 488;
// One hint per kind of filter (camera data, user data, calculated), each with its count in it.
constexpr int kTextCameraFiltersActive = 489;
constexpr int kTextUserFiltersActive = 490;
constexpr int kTextCalcFiltersActive = 491;
} // namespace

TJOVFilterThreadStatus::TJOVFilterThreadStatus(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    TTraceScope trace(kModul, "TJOVFilterThreadStatus.Create");
    SetColor(15528952);
    SetBorder(1);
    SetBorderColor(10132122);
    FCaption = new TLabel(this);
    FCaption->SetAlignment(taCenter);
    for (int i = 0; i < 3; ++i) {
        FShapes[i] = new TJOVShapePanel(this);
        FShapes[i]->SetColor(kShapeColor);
        FShapes[i]->SetShowHint(true);
        FLabels[i] = new TLabel(this);
        FLabels[i]->SetAlignment(taCenter);
        FLabels[i]->SetTransparent(true);
        FLabels[i]->SetShowHint(true);
        FLabels[i]->SetCaption(QStringLiteral("0"));
    }
    FLabelProgress = new TLabel(this);
    FLabelProgress->SetAlignment(taRightJustify);
    FLabelProgress->SetCaption(QStringLiteral("0 %"));
    // The caption row has no room for the share beside "Aktive Filter": the share is a bar under
    // the caption while a pass runs, and its text the caption's hint.
    FLabelProgress->SetVisible(false);
    FProgressBar = new TJOVShapePanel(this);
    FProgressBar->SetColor(kProgressColor);
    FProgressBar->SetVisible(false);
    FImage = new TImage32(this);
    FImage->SetVisible(false);
    FAniTimer.setInterval(100);
    QObject::connect(&FAniTimer, &QTimer::timeout, [this] { AnimationStep(); });
    SetBounds(0, 0, 200, 60);
}

TJOVFilterThreadStatus::~TJOVFilterThreadStatus()
{
    // The timer is a member, so its connection ends with it and the lambda holding this cannot
    // outlive the object.
    FAniTimer.stop();
}

void TJOVFilterThreadStatus::Resize()
{
    TJOVShapePanel::Resize();
    ResizeComponents();
}

void TJOVFilterThreadStatus::ResizeComponents()
{
    // FImage is the last child the constructor makes, so once it is set all the others exist too.
    if (!FImage)
        return;
    TraceGuard(kModul, QStringLiteral("TJOVFilterThreadStatus.ResizeComponents"), [&] {
        FImage->SetBounds(3, (Height() - 22) / 2, 23, 22);
        const int w = std::max(0, Width() - FOffset - 4);
        const int textHeight = FCaption->Font().PixelHeight() + 4;
        FCaption->SetBounds(FOffset + 2, 2, w, textHeight);
        FLabelProgress->SetBounds(FOffset + 2, 2, w - 2, textHeight);
        // The caption's top margin counts twice, which leaves a gap of two pixels below it, just
        // the height of the progress bar.
        const int top = 2 * FCaption->Top() + FCaption->Height();
        // In the gap between the caption and the counts.
        FProgressBar->SetBounds(FOffset + 4, top - kProgressHeight,
                                std::max(0, (Width() - FOffset - 8) * FProgress / 100),
                                kProgressHeight);
        // 16 pixels go to the margins and gaps. At width 200 each shape gets (200 - 16) / 3 = 61
        // pixels, and with the busy offset of 25 it gets 53.
        const int sw = std::max(0, (Width() - FOffset - 16) / 3);
        const int sh = std::max(0, Height() - top - 4);
        for (int i = 0; i < 3; ++i) {
            FShapes[i]->SetBounds(FOffset + 4 + i * (sw + 4), top, sw, sh);
            FLabels[i]->SetBounds(FShapes[i]->Left(), top + (sh - textHeight) / 2, sw, textHeight);
        }
    });
}

void TJOVFilterThreadStatus::UpdateStatus()
{
    TTraceScope trace(kModul, "TJOVFilterThreadStatus.UpdateStatus");
    if (!FLanguage || !FFilter)
        return;
    FCaption->SetCaption(FLanguage->Text(kTextActiveFilters));
    const TJOVFilterTyp kinds[3] = {ftMeta, ftUser, ftCalc};
    // Same order as kinds, since one index picks the family, its hint, its shape and its label.
    const int hints[3] = {kTextCameraFiltersActive, kTextUserFiltersActive, kTextCalcFiltersActive};
    for (int i = 0; i < 3; ++i) {
        const int count = FFilter->CountAktiv(kinds[i]);
        // The text is a pattern from the language file with one number in it.
        const QString hint = Format(FLanguage->Text(hints[i]), {count});
        // The label lies over part of the shape, so both carry the hint and it appears wherever
        // the mouse rests.
        FShapes[i]->SetHint(hint);
        FLabels[i]->SetHint(hint);
        FLabels[i]->SetCaption(QString::number(count));
    }
}

void TJOVFilterThreadStatus::SetProgress(int APercent)
{
    FProgress = std::clamp(APercent, 0, 100);
    // The second percent sign has no digit after it, so arg leaves it in the text: 42 gives "42
    // %".
    FLabelProgress->SetCaption(QStringLiteral("%1 %").arg(FProgress));
    FCaption->SetHint(FLabelProgress->Caption());
    FCaption->SetShowHint(true);
    ResizeComponents();
}

void TJOVFilterThreadStatus::ShowAnimation()
{
    TTraceScope trace(kModul, "TJOVFilterThreadStatus.ShowAnimation");
    FOffset = kAnimationOffset;
    FImage->SetVisible(true);
    FProgressBar->SetVisible(true);
    ResizeComponents();
    // Draws a frame at once, otherwise the picture would wait 100 ms for the first tick.
    AnimationStep();
    // Starting a running timer would begin its interval anew, so repeated calls leave it alone.
    if (!FAniTimer.isActive())
        FAniTimer.start();
}

void TJOVFilterThreadStatus::HideAnimation()
{
    TTraceScope trace(kModul, "TJOVFilterThreadStatus.HideAnimation");
    FAniTimer.stop();
    // Gives the picture's column back to the caption and the counts. FProgress keeps its value, so
    // a later ShowAnimation begins with the last share unless SetProgress is called first.
    FOffset = 0;
    FImage->SetVisible(false);
    FProgressBar->SetVisible(false);
    ResizeComponents();
}

void TJOVFilterThreadStatus::AnimationStep()
{
    if (!FImages)
        return;
    TBitmap32 &b = FImage->Bitmap();
    b.SetSize(23, 22);
    b.FillRect(0, 0, 23, 22, Color32(Color()));
    b.DrawImage(0, 0, FImages->ToImage(FFrame));
    FImage->Changed();
    // Alternates between image 0 and image 1.
    FFrame = 1 - FFrame;
}
