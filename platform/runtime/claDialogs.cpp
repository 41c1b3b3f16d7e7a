/*
 * Sends a modal request to the presenter if one is set, else to the real box or window, else to
 * standard error with a default answer. A TOpenWindow counts the request as open while it is being
 * answered. Calls given to AfterOpenWindows wait in gAfter until that count is zero, then run one
 * at a time. This state is global and has no lock.
 */
#include "claDialogs.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <deque>

namespace {

TDialogs::Presenter gPresenter;
TDialogs::MessageBoxImpl gMessageBox;
bool gWindowsAvailable = false;

// The windows and boxes of the seam open now, and what waits for the last of them to close.
int gOpen = 0;
std::deque<std::function<void()>> gAfter;

void RunAfterOpenWindows();

void QueueAfterOpenWindows()
{
    // Posted even from the main thread, so the call runs after the code that closed the window has
    // returned to the event loop.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { RunAfterOpenWindows(); }, Qt::QueuedConnection);
    else
        RunAfterOpenWindows();
}

// One waiting call; a box it opens holds the next until that box is closed.
void RunAfterOpenWindows()
{
    // Checked again on arrival, as a window may have opened since the event was posted. Events can
    // also outnumber calls: two calls added with nothing open post two events, the first run posts
    // a third, and that one finds gAfter empty.
    if (gOpen > 0 || gAfter.empty())
        return;
    // Taken out before it runs: the call may open a box whose event loop comes back here, or may
    // add to gAfter.
    std::function<void()> call = std::move(gAfter.front());
    gAfter.pop_front();
    call();
    if (gOpen == 0 && !gAfter.empty())
        QueueAfterOpenWindows();
}

// A window or box of the seam while it is open.
class TOpenWindow
{
public:
    TOpenWindow() { ++gOpen; }
    ~TOpenWindow()
    {
        if (--gOpen == 0 && !gAfter.empty())
            QueueAfterOpenWindows();
    }
    TOpenWindow(const TOpenWindow &) = delete;
    TOpenWindow &operator=(const TOpenWindow &) = delete;
};

} // namespace

int TDialogs::DefaultAnswer(int buttons)
{
    if (buttons & mbOK)
        return mrOk;
    // For Yes/No, buttons is 1 | 2 = 3: the mbOK bit (4) is clear and the mbNo bit (2) is set, so
    // the answer is mrNo. mbYes alone ends at mrNone.
    if (buttons & mbNo)
        return mrNo;
    if (buttons & mbCancel)
        return mrCancel;
    return mrNone;
}

namespace {

int ShowRequest(const TDialogRequest &request)
{
    // Lives until the answer is there, so calls queued meanwhile wait, under a presenter too.
    const TOpenWindow open;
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
    // Any other result, mrNone and mrCancel included, counts as no.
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
    const TOpenWindow open;
    // Asked before gWindowsAvailable, so a presenter decides whether show runs even without
    // widgets.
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

void TDialogs::AfterOpenWindows(std::function<void()> call)
{
    gAfter.push_back(std::move(call));
    if (gOpen == 0)
        QueueAfterOpenWindows();
}
