#pragma once

#include <QApplication>

#include <exception>
#include <functional>

class QWidget;

// The application object of the window programs.
//
// Every event passes through notify; an exception that leaves an event handler (a slot, a timer, a
// queued call, a paint or key handler) is caught there and handed to OnException, so no exception
// ever unwinds through the event loop. The programs register the logger:
//
//     app.OnException = [](TApplication *, const std::exception *e) {
//         if (e)
//             GlobalTrace()->OnException(kModul, "TApplication.HandleException", *e);
//         else
//             GlobalTrace()->OnUnknownException(kModul, "TApplication.HandleException");
//     };
//
// While the object lives, the dialog seam shows real windows and the real message box. At start it
// applies the fixed look of the programs (InstallUIDefaults: Fusion style, DejaVu Sans 8 pt, the
// palette of the system colour table).
//
// Thread contract: main thread only (as QApplication). notify runs on whichever thread delivers an
// event; OnException is then called on that thread.
class TApplication : public QApplication
{
public:
    // argc must outlive the object (as for QApplication).
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // Called with the application and the caught exception; the exception is nullptr when the
    // thrown object was not derived from std::exception. Without a handler the exception is written
    // to the Qt warning channel. An exception thrown by the handler itself is dropped likewise.
    std::function<void(TApplication *Sender, const std::exception *E)> OnException;

    // The window that modal windows and message boxes are centred on; not owned. Null (the default)
    // centres them on the screen. Closing it ends the program (TForm::Close calls Terminate).
    static QWidget *MainForm();
    static void SetMainForm(QWidget *form);

    // Asks the program to end: the running Run returns 0, every modal loop ends with it, and a Run
    // that has not started yet returns at once. Works with any QApplication; while no event loop
    // runs nothing but the request is recorded.
    static void Terminate();
    // True from Terminate until the Run it ended has returned.
    static bool Terminated();
    // The program's message loop: runs until Terminate; returns the exit code (0 when ended by
    // Terminate).
    static int Run();

    // SIGTERM and SIGINT end the program as closing its main window does: the close is posted to
    // the event loop (the close query, the settings and the release run as usual). A signal that
    // arrives while a modal window is open, or while that close is still running (its question is
    // open), ends the program without waiting for an answer. Without a main window the program
    // just terminates.
    static void InstallTerminationSignals();

private:
    void HandleException(const std::exception *e) noexcept;
};
