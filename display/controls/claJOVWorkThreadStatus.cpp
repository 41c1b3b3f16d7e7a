#include "claJOVWorkThreadStatus.h"

#include "cJOVDLWorker.h"
#include "claButtons.h"
#include "claImageList.h"
#include "claJOVLanguage.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "dlgJOVWorkThreadStatus.h"

#include <memory>

namespace {
constexpr int kTextIdle = 199;
constexpr int kTextOneTask = 200;
constexpr int kTextTasks = 201;
constexpr int kTextError = 202;
constexpr int kTextNoWorker = 203;
constexpr int kTextHint = 204;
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
        const int count = FWorker->WorkerTodoCount();
        if (count == 1)
            return Text(kTextOneTask);
        // The count goes into the text's number place; the text itself is never a format.
        QString text = Text(kTextTasks);
        text.replace(QStringLiteral("%d"), QString::number(count));
        return text;
    }
    case wsIdle:
        return Text(kTextIdle);
    case wsError:
        return Text(kTextError);
    }
    return QString();
}

void TJOVWorkThreadStatus::UpdateStatus()
{
    if (!FWorker || !FLanguage)
        return;
    FStatusButton->SetHint(Text(kTextHint));
    FStatusButton->SetShowHint(true);
    switch (FWorker->WorkerStatus()) {
    case wsRun:
        ShowGlyph(glRun);
        break;
    case wsIdle:
        ShowGlyph(glIdle);
        break;
    case wsError:
        ShowGlyph(glError);
        break;
    }
    FStatusText->SetCaption(TaskCountText());
}

void TJOVWorkThreadStatus::UpdateTaskCount()
{
    if (!FLanguage)
        return;
    if (!FWorker) {
        FStatusText->SetCaption(Text(kTextNoWorker));
        return;
    }
    FStatusText->SetCaption(TaskCountText());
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
    if (OnDialogShown)
        OnDialogShown(dialog.get());
    dialog->ShowModal();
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
