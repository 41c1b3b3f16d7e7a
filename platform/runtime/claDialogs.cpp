#include "claDialogs.h"

#include <cstdio>

namespace {

TDialogs::Presenter gPresenter;
TDialogs::MessageBoxImpl gMessageBox;
bool gWindowsAvailable = false;

} // namespace

int TDialogs::DefaultAnswer(int buttons)
{
    if (buttons & mbOK)
        return mrOk;
    if (buttons & mbNo)
        return mrNo;
    if (buttons & mbCancel)
        return mrCancel;
    return mrNone;
}

namespace {

int ShowRequest(const TDialogRequest &request)
{
    if (gPresenter)
        return gPresenter(request, [&] {
            return gMessageBox ? gMessageBox(request) : TDialogs::DefaultAnswer(request.Buttons);
        });
    if (gMessageBox)
        return gMessageBox(request);
    // No windows in this process: the message must still reach somebody.
    std::fprintf(stderr, "%s\n", request.Text.toLocal8Bit().constData());
    return TDialogs::DefaultAnswer(request.Buttons);
}

TDialogRequest MessageRequest(const QString &text, TMsgDlgType type, int buttons,
                              const QString &caption)
{
    TDialogRequest request;
    request.Kind = QStringLiteral("message");
    request.Caption = caption;
    request.Text = text;
    request.Type = type;
    request.Buttons = buttons;
    return request;
}

} // namespace

int TDialogs::MessageDlg(const QString &text, TMsgDlgType type, int buttons, const QString &caption)
{
    return ShowRequest(MessageRequest(text, type, buttons, caption));
}

void TDialogs::ShowMessage(const QString &text)
{
    MessageDlg(text, TMsgDlgType::mtInformation, mbOK);
}

bool TDialogs::Confirm(const QString &text, const QString &caption)
{
    return MessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo, caption) == mrYes;
}

bool TDialogs::ConfirmDestructive(const QString &text, const QString &caption)
{
    TDialogRequest request =
        MessageRequest(text, TMsgDlgType::mtConfirmation, mbYes | mbNo, caption);
    request.DefaultButton = mbNo;
    return ShowRequest(request) == mrYes;
}

int TDialogs::ShowModal(const TDialogRequest &request, const std::function<int()> &show)
{
    if (gPresenter)
        return gPresenter(request, show);
    if (gWindowsAvailable)
        return show();
    std::fprintf(stderr, "%s: %s\n", request.Caption.toLocal8Bit().constData(),
                 request.Text.toLocal8Bit().constData());
    return TDialogs::DefaultAnswer(request.Buttons);
}

void TDialogs::SetPresenter(Presenter presenter)
{
    gPresenter = std::move(presenter);
}

void TDialogs::SetMessageBoxImpl(MessageBoxImpl impl)
{
    gMessageBox = std::move(impl);
}

void TDialogs::SetWindowsAvailable(bool on)
{
    gWindowsAvailable = on;
}
