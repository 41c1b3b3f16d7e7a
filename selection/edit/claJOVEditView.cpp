/*
 * Lays out a fixed button strip beside a client panel and carries what editors built on it share:
 * the query, the refusal note and the hand-off of save tasks. A new query goes through the
 * editor's own QueryChanged first, then decides whether the fields can be edited, then fills them
 * through UpdateData. The note takes room only while visible, so showing or hiding it ends in a
 * new layout. A derived editor has to call CreateStatusLabel in its constructor, because Resize
 * places nothing before the note exists.
 */
#include "claJOVEditView.h"

#include "cJOVDLData.h"
#include "cJOVDLQuery.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTask.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "uControlTypes.h"

#include <QFontMetrics>
#include <QPointer>

#include <algorithm>

namespace {

constexpr int kStripWidth = 40;
constexpr int kTextRefused = 202; // "Fehler bei einer Aufgabe"
// The most lines a word-wrapped note takes from the view.
constexpr int kStatusMaxLines = 5;

} // namespace

TJOVEditView::TJOVEditView(QWidget *AOwner) : TCustomPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetParentBackground(false);
    FPanButtons = new TJOVShapePanel(this, kStripWidth, alNone, 1);
    FPanClient = new TCustomPanel(this);
    FPanClient->SetBevelOuter(bvNone);
    FPanClient->SetBevelInner(bvNone);
    FPanClient->SetParentBackground(false);
}

TJOVEditView::~TJOVEditView() = default;

void TJOVEditView::SetQuery(TJOVDLQuery *AValue)
{
    FQuery = AValue;
    QueryChanged();
    if (!AValue)
        return;
    SetEditEnabled(CatalogueImage() != nullptr);
    UpdateData();
}

void TJOVEditView::SetLanguage(TJOVLanguage *AValue)
{
    FLanguage = AValue;
    LanguageChanged();
}

void TJOVEditView::SetOptionen(TJOVOptionen *AValue)
{
    FOptionen = AValue;
    OptionenChanged();
}

void TJOVEditView::SetEditEnabled(bool AValue)
{
    FEnabled = AValue;
    EnableFields(AValue);
}

QString TJOVEditView::StatusText() const
{
    return FLblStatus && FLblStatus->Visible() ? FLblStatus->Caption() : QString();
}

TJOVDLDataDB *TJOVEditView::CatalogueImage() const
{
    return FQuery ? dynamic_cast<TJOVDLDataDB *>(FQuery->Data()) : nullptr;
}

void TJOVEditView::CreateStatusLabel(QWidget *AParent, bool AWordWrap)
{
    FLblStatus = new TLabel(AParent);
    // A server's reason is shown as it stands ("&" too); one that does not fit one line ends in
    // an ellipsis.
    FLblStatus->SetShowAccelChar(false);
    if (AWordWrap)
        FLblStatus->SetWordWrap(true);
    else
        FLblStatus->SetEndEllipsis(true);
    FLblStatus->SetAutoSize(false);
    FLblStatus->SetVisible(false);
}

void TJOVEditView::ShowRefusal(const QString &AReason)
{
    const QString text = JOVText(FLanguage, kTextRefused);
    FLblStatus->SetCaption(AReason.isEmpty() ? text : text + QStringLiteral(": ") + AReason);
    FLblStatus->SetDataHint(AReason);
    FLblStatus->SetShowHint(!AReason.isEmpty());
    // StatusHeight gives a hidden note no room, so the note must be visible before the layout
    // runs.
    FLblStatus->SetVisible(true);
    LayoutParts();
}

void TJOVEditView::HideRefusal()
{
    if (!FLblStatus->Visible())
        return;
    FLblStatus->SetVisible(false);
    LayoutParts();
}

int TJOVEditView::StatusHeight(int AWidth, int AMinHeight) const
{
    if (!FLblStatus || !FLblStatus->Visible())
        return 0;
    if (!FLblStatus->WordWrap())
        return AMinHeight;
    const QFontMetrics fm(QFontOf(FLblStatus->Font()));
    // The rectangle is so tall that only the width limits the text, which gives the height of the
    // wrapped lines.
    const QRect need =
        fm.boundingRect(QRect(0, 0, std::max(1, AWidth), 1 << 20),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, FLblStatus->Caption());
    // With a line spacing of 16 and a minimum of 34, two lines need 34 and ten lines are cut to 5
    // * 16 + 2 = 82. The minimum must not exceed that upper bound, or std::clamp is undefined.
    return std::clamp(need.height() + 2, AMinHeight, kStatusMaxLines * fm.lineSpacing() + 2);
}

void TJOVEditView::HandOver(std::unique_ptr<TJOVDLWorkerTask> ATask, TNotifyEvent ADone)
{
    QPointer<TJOVEditView> self(this);
    // The handler is set before AddTask gives the task away. The QPointer turns null when the view
    // is destroyed, so a task that finishes later calls nothing.
    ATask->OnTaskDone = [self, done = std::move(ADone)](TObject *ASender) {
        if (self && done)
            done(ASender);
    };
    FWorker->AddTask(std::move(ATask));
}

void TJOVEditView::Resize()
{
    TCustomPanel::Resize();
    // LayoutParts touches the derived editor's controls, which do not exist yet while the base is
    // being built.
    if (!FLblStatus)
        return;
    FPanButtons->SetBounds(0, 0, kStripWidth, Height());
    FPanClient->SetBounds(kStripWidth, 0, std::max(0, Width() - kStripWidth), Height());
    LayoutParts();
}
