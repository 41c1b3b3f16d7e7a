#pragma once

#include <QString>

class QObject;

#include <functional>

// The one seam through which every modal window, message box and confirmation of the system goes.
// Programs register the real windows (Qt Widgets) at start; tests install a presenter that records
// each request and answers it, so a test never hangs on a modal window.
//
// Thread contract: main thread only.

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Button set bits and modal results. The numbers are stored and exchanged as they stand, so they
// never change.
enum TMsgDlgBtn : int { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};

struct TDialogRequest
{
    QString Kind;    // "message" for message boxes, else the window's class name ("TfrmError")
    QString Caption; // window caption
    QString Text;    // message or main text
    TMsgDlgType Type = TMsgDlgType::mtInformation;
    int Buttons = mbOK;
    // The button that Enter presses (one TMsgDlgBtn bit); 0: OK when offered, else Yes.
    int DefaultButton = 0;
    // The window a form request shows (nullptr for message boxes and choosers): a scripted answer
    // may fill it in and press its buttons instead of running its modal loop, and then answers with
    // the window's modal result.
    QObject *Window = nullptr;

    // File and folder choosers ("TOpenDialog", "TSaveDialog", "TFolderDialog"): the path shown
    // first, the filter ("Bilder|*.jpg;*.jpeg|Alle Dateien|*.*") and the default extension.
    // Choose hands the chosen path back: a scripted answer calls it and answers mrOk; an mrOk
    // without a chosen path counts as cancelled.
    QString Path;
    QString Filter;
    QString DefaultExt;
    std::function<void(const QString &path)> Choose;
};

class TDialogs
{
public:
    // Shows a window of its own: `show` runs it modally and returns its modal result.
    using Presenter =
        std::function<int(const TDialogRequest &request, const std::function<int()> &show)>;
    // Shows a plain message box and returns the pressed button's modal result.
    using MessageBoxImpl = std::function<int(const TDialogRequest &request)>;

    static int MessageDlg(const QString &text, TMsgDlgType type, int buttons,
                          const QString &caption = QString());
    static void ShowMessage(const QString &text);
    // Yes/No question; true for Yes.
    static bool Confirm(const QString &text, const QString &caption = QString());
    // Yes/No question before something that cannot be undone (a file destroyed): No is the
    // default button, so Enter keeps the file. True for Yes.
    static bool ConfirmDestructive(const QString &text, const QString &caption = QString());
    // Runs a modal window through the seam.
    static int ShowModal(const TDialogRequest &request, const std::function<int()> &show);

    // The answer of a window nobody answers: OK, else No, else Cancel.
    static int DefaultAnswer(int buttons);

    // Runs `call` from the event loop once no window or box of the seam is open: a message that
    // tells how work ended which went on while a box of its command was still open (the work
    // failed at once) comes after that box, and never over a dialog the user works in. The calls
    // run in the order they came, one at a time; without an event loop, at once.
    static void AfterOpenWindows(std::function<void()> call);

    // Tests: every request goes to the presenter (nullptr restores the normal way).
    static void SetPresenter(Presenter presenter);
    // Programs: the real message box. Without one (no widgets), messages go to standard error and
    // the answer is the default button (OK, else No, else Cancel).
    static void SetMessageBoxImpl(MessageBoxImpl impl);
    // Programs with widgets: windows of their own are shown; without widgets they are skipped.
    static void SetWindowsAvailable(bool on);
};
