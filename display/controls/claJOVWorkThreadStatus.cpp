#include "claJOVWorkThreadStatus.h"

#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTask.h"
#include "cJOVDLWorkerTaskDone.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claImageList.h"
#include "claJOVLanguage.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "dlgJOVWorkThreadStatus.h"
#include "uControlTypes.h"

#include <memory>

namespace {
constexpr int kTextIdle = 199;
constexpr int kTextOneTask = 200;
constexpr int kTextTasks = 201;
constexpr int kTextError = 202;
constexpr int kTextNoWorker = 203;
constexpr int kTextHint = 204;
constexpr int kTextOneFailed = 538;
constexpr int kTextFailed = 539;
constexpr int kTextMoreFailed = 540;
// Failures the hint names; older ones are counted only.
constexpr int kHintLines = 8;
// The task that imports one photo.
const QString kImportTask = QStringLiteral("WORKERTASKDBADDIMAGE");

QString Photos(int ACount)
{
    return ACount == 1 ? QStringLiteral("1 Foto") : QStringLiteral("%1 Fotos").arg(ACount);
}

int Total(const QList<int> &ACounts)
{
    int total = 0;
    for (const int count : ACounts)
        total += count;
    return total;
}

// One reason after the sentence, or one line for each reason with its count.
QString ReasonsText(const QStringList &AReasons, const QList<int> &ACounts)
{
    if (AReasons.size() == 1)
        return QStringLiteral(" Grund: ") + AReasons.first();
    QString text;
    for (qsizetype i = 0; i < AReasons.size(); ++i)
        text += QStringLiteral("\n– ") + AReasons[i] + QStringLiteral(" (") + Photos(ACounts[i]) +
                QLatin1Char(')');
    return text;
}
} // namespace

TJOVWorkThreadStatus::TJOVWorkThreadStatus(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    SetColor(kDefaultColor);
    SetBorder(1);
    SetBorderColor(kDefaultBorderColor);

    FStatusButton = new TSpeedButton(this);
    FStatusButton->SetFlat(true);
    FStatusButton->OnClick = [this](TObject *) { ShowTaskDialog(); };

    FStatusTextPanel = new TJOVShapePanel(this);
    FStatusTextPanel->SetColor(kDefaultColor);
    FStatusTextPanel->SetBorder(1);
    FStatusTextPanel->SetBorderColor(kDefaultBorderColor);

    FStatusText = new TLabel(FStatusTextPanel);
    FStatusText->SetAutoSize(false);
    FStatusText->SetAlign(alClient);
    FStatusText->SetWordWrap(true);
    FStatusText->SetAlignment(taCenter);
    FStatusText->SetLayout(taVerticalCenter);
    FStatusText->SetTransparent(true);
    FStatusText->SetShowAccelChar(false);
    // Small enough that a five-digit count and the failures below it fit the box in two lines.
    TFont32 small = FStatusText->Font();
    small.Size = 7;
    FStatusText->SetFont(small);
    // The text is part of the button's target: a click on it opens the task list too.
    FStatusText->SetCursor(crHandPoint);
    FStatusText->OnClick = [this](TObject *) { ShowTaskDialog(); };
    FStatusButton->SetCursor(crHandPoint);
    Resize();
}

TJOVWorkThreadStatus::~TJOVWorkThreadStatus() = default;

void TJOVWorkThreadStatus::SetImageList(TImageList *Value)
{
    FImageList = Value;
    FImgRun.Delete();
    FImgIdle.Delete();
    FImgError.Delete();
    if (Value) {
        if (Value->Count() > 2)
            Value->GetBitmap(2, FImgRun);
        if (Value->Count() > 1)
            Value->GetBitmap(1, FImgIdle);
        if (Value->Count() > 0)
            Value->GetBitmap(0, FImgError);
    }
    ShowGlyph(glIdle);
}

void TJOVWorkThreadStatus::ShowGlyph(TGlyph AGlyph)
{
    FShownGlyph = AGlyph;
    switch (AGlyph) {
    case glRun:
        FStatusButton->SetGlyph(FImgRun);
        break;
    case glError:
        FStatusButton->SetGlyph(FImgError);
        break;
    default:
        FStatusButton->SetGlyph(FImgIdle);
        break;
    }
}

void TJOVWorkThreadStatus::SetWorker(TJOVDLWorker *Value)
{
    FWorker = Value;
    // What the new worker has done so far is counted from its start.
    FScanned = 0;
    FFailed = 0;
    FFailedLines.clear();
    FImportReasons.clear();
    FImportCounts.clear();
    FUnknownReasons.clear();
    FUnknownCounts.clear();
}

void TJOVWorkThreadStatus::ScanDone()
{
    if (!FWorker)
        return;
    const int count = FWorker->WorkerDoneCount();
    for (; FScanned < count; ++FScanned) {
        const TJOVDLWorkerTaskDone *done = FWorker->GetTaskDone(FScanned);
        if (!done || done->Return() == wtrDone)
            continue;
        ++FFailed;
        const QString why = done->Reason().isEmpty()
                                ? TfrmJOVWorkThreadStatus::ResultText(FLanguage, done->Return())
                                : done->Reason();
        FFailedLines.append(done->Parameter() + QStringLiteral(" – ") + why);
        if (FFailedLines.size() > kHintLines)
            FFailedLines.removeFirst();
        if (done->Name() == kImportTask) {
            QStringList &reasons = done->OutcomeUnknown() ? FUnknownReasons : FImportReasons;
            QList<int> &counts = done->OutcomeUnknown() ? FUnknownCounts : FImportCounts;
            const qsizetype at = reasons.indexOf(why);
            if (at < 0) {
                reasons << why;
                counts << 1;
            } else {
                ++counts[at];
            }
        }
    }
}

void TJOVWorkThreadStatus::TellImportFailures()
{
    // What could not be saved meanwhile goes into the same box, after the photos.
    const QString notSaved = TakeNotSaved();
    if (FImportReasons.isEmpty() && FUnknownReasons.isEmpty()) {
        ShowLater(notSaved);
        return;
    }
    QStringList parts;
    if (!FImportReasons.isEmpty()) {
        const int total = Total(FImportCounts);
        parts << Photos(total) +
                     (total == 1 ? QStringLiteral(" wurde nicht importiert.")
                                 : QStringLiteral(" wurden nicht importiert.")) +
                     ReasonsText(FImportReasons, FImportCounts);
    }
    if (!FUnknownReasons.isEmpty()) {
        const int total = Total(FUnknownCounts);
        parts << QStringLiteral("Ob ") + Photos(total) +
                     (total == 1 ? QStringLiteral(" importiert wurde, ist nicht bekannt.")
                                 : QStringLiteral(" importiert wurden, ist nicht bekannt.")) +
                     ReasonsText(FUnknownReasons, FUnknownCounts);
    }
    if (!notSaved.isEmpty())
        parts << notSaved;
    FImportReasons.clear();
    FImportCounts.clear();
    FUnknownReasons.clear();
    FUnknownCounts.clear();
    ShowLater(parts.join(QStringLiteral("\n\n")));
}

QString TJOVWorkThreadStatus::TakeNotSaved()
{
    QString text = FNotSaved ? FNotSaved->TakeText() : QString();
    FNotSaved.reset();
    return text;
}

void TJOVWorkThreadStatus::ShowLater(const QString &AText)
{
    if (AText.isEmpty())
        return;
    // Not inside the worker's notification: the box waits for the user in a loop of its own. And
    // not over a box that is still open, such as the one that said the photos are being taken
    // into the catalogue (work that fails at once fails while it is still read): the outcome is
    // the last thing the user reads.
    TDialogs::AfterOpenWindows(
        [AText] { TDialogs::MessageDlg(AText, TMsgDlgType::mtWarning, mbOK); });
}

QString TJOVWorkThreadStatus::FailedText() const
{
    if (FFailed == 1)
        return Text(kTextOneFailed);
    QString text = Text(kTextFailed);
    return text.replace(QStringLiteral("%d"), QString::number(FFailed));
}

void TJOVWorkThreadStatus::ShowText(const QString &AText)
{
    FStatusText->SetCaption(AText);
    QString hint = Text(kTextHint);
    if (FWorker && FWorker->WaitingBeforeTask())
        hint += QStringLiteral("\nDie Verbindung zum Datenbankserver ist abgerissen. Es wird "
                               "gewartet, bis er wieder antwortet; dann laufen die Aufgaben "
                               "weiter.");
    else if (FWorker && FWorker->WaitingForServer())
        hint += QStringLiteral("\nDie Verbindung zum Datenbankserver ist beim Speichern "
                               "abgerissen. Es wird gewartet, bis er wieder antwortet, um zu "
                               "prüfen, ob die Aufgabe gespeichert ist.");
    if (FFailed > 0) {
        hint += QLatin1Char('\n') + FailedText() + QLatin1Char(':');
        for (const QString &line : FFailedLines)
            hint += QStringLiteral("\n") + line;
        if (FFailed > FFailedLines.size()) {
            QString more = Text(kTextMoreFailed);
            hint += QLatin1Char('\n') +
                    more.replace(QStringLiteral("%d"),
                                 QString::number(FFailed - int(FFailedLines.size())));
        }
    }
    // Both parts show the whole text, the failed files' names exactly as they are.
    FStatusButton->SetDataHint(hint);
    FStatusButton->SetShowHint(true);
    FStatusText->SetDataHint(hint);
    FStatusText->SetShowHint(true);
}

QString TJOVWorkThreadStatus::Text(int AIndex) const
{
    if (!FLanguage || !FLanguage->Strings() || AIndex >= FLanguage->Strings()->Count())
        return QString();
    return FLanguage->Strings()->Strings(AIndex);
}

QString TJOVWorkThreadStatus::TaskCountText() const
{
    switch (FWorker->WorkerStatus()) {
    case wsRun: {
        // The running task lost the server as it stored its work and waits for it to answer.
        if (FWorker->WaitingForServer())
            return QStringLiteral("Wartet auf den Server");
        const int count = FWorker->WorkerTodoCount();
        // The count goes into the text's number place; the text itself is never a format.
        QString text = count == 1 ? Text(kTextOneTask) : Text(kTextTasks);
        text.replace(QStringLiteral("%d"), QString::number(count));
        // The box holds two short lines: while the worker runs it counts the queue; the failures
        // so far are in the hint and come into the box once the worker is idle.
        return text;
    }
    case wsIdle:
        return FFailed > 0 ? FailedText() : Text(kTextIdle);
    case wsError:
        return Text(kTextError);
    }
    return QString();
}

void TJOVWorkThreadStatus::UpdateStatus()
{
    if (!FWorker || !FLanguage)
        return;
    ScanDone();
    switch (FWorker->WorkerStatus()) {
    case wsRun:
        ShowGlyph(glRun);
        if (!FNotSaved)
            FNotSaved.emplace(
                QStringLiteral("Bei der Arbeit im Hintergrund wurde nicht alles gespeichert:"));
        break;
    case wsIdle:
        ShowGlyph(FFailed > 0 ? glError : glIdle);
        TellImportFailures();
        break;
    case wsError:
        ShowGlyph(glError);
        // The worker stopped: what was held is told now, on its own.
        ShowLater(TakeNotSaved());
        break;
    }
    ShowText(TaskCountText());
}

void TJOVWorkThreadStatus::UpdateTaskCount()
{
    if (!FLanguage)
        return;
    if (!FWorker) {
        FStatusText->SetCaption(Text(kTextNoWorker));
        return;
    }
    ScanDone();
    ShowText(TaskCountText());
}

QString TJOVWorkThreadStatus::StatusText() const
{
    return FStatusText->Caption();
}

void TJOVWorkThreadStatus::ShowTaskDialog()
{
    if (!FWorker)
        return;
    FWorker->Pause();
    // The worker goes on however the dialog ends, an exception included.
    struct ResumeGuard
    {
        TJOVDLWorker *worker;
        ~ResumeGuard() { worker->Resume(); }
    } guard{FWorker};
    auto dialog = std::make_unique<TfrmJOVWorkThreadStatus>(this);
    dialog->SetLanguage(FLanguage);
    dialog->SetWorker(FWorker);
    // Whatever the list shows now has been seen.
    ScanDone();
    FFailed = 0;
    FFailedLines.clear();
    FImportReasons.clear();
    FImportCounts.clear();
    FUnknownReasons.clear();
    FUnknownCounts.clear();
    if (OnDialogShown)
        OnDialogShown(dialog.get());
    dialog->ShowModal();
    dialog.reset();
    UpdateStatus();
}

void TJOVWorkThreadStatus::Resize()
{
    if (FStatusButton && FStatusTextPanel) {
        const int side = std::max(0, ClientHeight() - 6);
        FStatusButton->SetBounds(3, 3, side, side);
        const int left = FStatusButton->Left() + FStatusButton->Width() + 3;
        FStatusTextPanel->SetBounds(left, 3, std::max(0, ClientWidth() - 3 - left),
                                    std::max(0, ClientHeight() - 6));
    }
    TJOVShapePanel::Resize();
}
