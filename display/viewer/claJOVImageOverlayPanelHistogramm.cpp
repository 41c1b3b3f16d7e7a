/*
 * Fills the overlay's client area with a histogram view and two buttons that switch it between
 * grey and colour. UpdateData takes the current picture from the query and hands it to a
 * calculation task; the result comes back through the task's done event. Since the image may
 * change or the panel may close in the meantime, the event compares identifiers and checks a
 * guarded pointer before it touches the data or the view.
 */
#include "claJOVImageOverlayPanelHistogramm.h"

#include "cJOVDLData.h"
#include "cJOVDLDataCalcThread.h"
#include "cJOVDLQuery.h"
#include "claButtons.h"
#include "claJOVHistogramm.h"
#include "claJOVImageImages.h"
#include "claJOVShapePanel.h"
#include "claTrace.h"
#include "uJOVViewerTexts.h"

#include <QPointer>

#include <algorithm>

namespace {
const char *const kModul = "Mureth.bpl";
} // namespace

TJOVImageOverlayPanelHistogramm::TJOVImageOverlayPanelHistogramm(QWidget *AOwner,
                                                                 TJOVImageImages *AIcons)
    : TJOVImageOverlayPanel(AOwner, AIcons)
{
    FBtnGray = new TSpeedButton(Client());
    FBtnGray->SetFlat(true);
    FBtnGray->SetShowHint(true);
    FBtnColor = new TSpeedButton(Client());
    FBtnColor->SetFlat(true);
    FBtnColor->SetShowHint(true);
    if (AIcons) {
        FBtnGray->SetGlyph(TJOVImageImages::GlyphHalf(AIcons->HistogrammImages, 0, false));
        FBtnColor->SetGlyph(TJOVImageImages::GlyphHalf(AIcons->HistogrammImages, 1, false));
    }
    // Made after both buttons, because Resize takes a set FHistogramm as the sign that all three
    // controls exist.
    FHistogramm = new TJOVHistogramm(Client());
    FBtnGray->OnClick = [this](TObject *) { FHistogramm->SetModus(hmGray); };
    FBtnColor->OnClick = [this](TObject *) { FHistogramm->SetModus(hmColor); };
    SetBounds(20, 50, Width(), Height());
    // Places the controls now, which the base constructor's own layout could not do before they
    // existed.
    Resize();
}

TJOVImageOverlayPanelHistogramm::~TJOVImageOverlayPanelHistogramm() = default;

void TJOVImageOverlayPanelHistogramm::SetLanguage(TJOVLanguage *Value)
{
    TJOVImageOverlayPanel::SetLanguage(Value);
    FHistogramm->SetLanguage(Value);
    FHistogramm->SetModus(FHistogramm->Modus()); // the legend in the new language
    SetCaption(JOVViewerString(Value, 448));
    FBtnGray->SetHint(JOVViewerString(Value, 449));
    FBtnColor->SetHint(JOVViewerString(Value, 450));
}

void TJOVImageOverlayPanelHistogramm::Resize()
{
    TJOVImageOverlayPanel::Resize();
    if (!FHistogramm)
        return;
    const int cw = Client()->Width();
    const int ch = Client()->Height();
    // With a client 129 high the buttons lie at y = 99 and end 3 above the bottom. The histogram
    // then gets a height of 91 from y = 4 and ends 4 above them; max keeps its size at 1 or more
    // in a tiny panel.
    FBtnGray->SetBounds(3, ch - 30, 27, 27);
    FBtnColor->SetBounds(33, ch - 30, 27, 27);
    FHistogramm->SetBounds(4, 4, std::max(1, cw - 8), std::max(1, FBtnGray->Top() - 8));
}

void TJOVImageOverlayPanelHistogramm::UpdateData()
{
    TraceGuard(kModul, QStringLiteral("TJOVImageOverlayPanelHistogramm.UpdateData"), [&] {
        TJOVDLQuery *query = Query();
        if (!query || !query->Data())
            return;
        TJOVDLData *data = query->Data();
        // The preview goes first and the original is used when the preview is empty.
        const TBitmap32 *b =
            !data->BitmapPreview()->Empty() ? data->BitmapPreview() : data->BitmapOriginal();
        // Set before the early return as well, so that a result still under way for an earlier
        // image no longer matches and is not shown.
        FShownIdentifier = data->Identifier();
        // With no picture to calculate from, the view takes the histogram that the data already
        // hold.
        if (b->Empty()) {
            FHistogramm->UpdateData(data->Histogram());
            return;
        }
        FHistogramm->UpdateData(nullptr);
        auto task = std::make_unique<TJOVDLDataCalcThreadTaskHistogram>(calcHistogram);
        task->Image()->Assign(*b);
        // Becomes null when the panel is destroyed, which a captured this could not tell the done
        // event.
        QPointer<TJOVImageOverlayPanelHistogramm> self(this);
        const QString identifier = data->Identifier();
        // The query outlives its histogram thread, so it may be reached from the done event; the
        // overlay may not (it can be closed before the result comes).
        task->OnTaskDone = [self, query, identifier](TObject *Sender) {
            auto *done = dynamic_cast<TJOVDLDataCalcThreadTaskHistogram *>(Sender);
            TJOVDLData *current = query->Data();
            if (!done || !current || current->Identifier() != identifier)
                return; // computed for an image that is no longer shown
            // The result goes into the data even if the panel has closed; just the display depends
            // on it.
            current->Histogram()->CopyFrom(*done->Histogram());
            // The query may still hold this image while the panel has been updated for another
            // one, so the panel's own identifier is compared too.
            if (self && self->FShownIdentifier == identifier) {
                self->FHistogramm->UpdateData(current->Histogram());
                ++self->FResults;
            }
        };
        // The task is given away here, so its picture and done event have to be set before.
        query->DoCalcQuery(std::move(task));
    });
}
