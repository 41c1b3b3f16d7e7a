#include "claApplication.h"

#include "claDialogs.h"
#include "claException.h"
#include "uControlTypes.h"
#include "uMessageBox.h"

#include <QCloseEvent>
#include <QLibraryInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <QtGlobal>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

QPointer<QWidget> gMainForm;
bool gTerminated = false;
bool gRunning = false;

// The write end of the pipe that carries a signal from its handler into the event loop.
volatile sig_atomic_t gSignalPipe = -1;
bool gClosingBySignal = false;

extern "C" void TerminationSignalHandler(int)
{
    const int saved = errno;
    const int fd = gSignalPipe;
    if (fd >= 0) {
        const char one = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &one, 1);
    }
    errno = saved;
}

void CloseBySignal()
{
    if (gClosingBySignal || QApplication::activeModalWidget()) {
        // A close still waits for an answer, or another question is open: nobody may be there to
        // give it, and the signal decides (the question counts as cancelled).
        TApplication::Terminate();
        return;
    }
    QWidget *main = gMainForm.data();
    if (!main) {
        TApplication::Terminate();
        return;
    }
    gClosingBySignal = true;
    // Outside the notifier's own handler, so that a question of the close query runs from the
    // event loop and not inside the delivery of the signal.
    QTimer::singleShot(0, main, [main] {
        // As the window manager's close button does.
        QCloseEvent close;
        QCoreApplication::sendEvent(main, &close);
        gClosingBySignal = false;
    });
}

// Qt's own windows and buttons (file and folder dialogs, message box buttons, the context menu of
// an edit) speak German like the programs: Qt's German texts from its translation folder (Debian
// package qt6-translations-l10n). Without them they stay English; nothing else changes.
void InstallQtGermanTexts(QCoreApplication *app)
{
    auto *translator = new QTranslator(app);
    if (translator->load(QStringLiteral("qtbase_de"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // A write past this user's file-size limit (ulimit -f) then fails with EFBIG and is told like
    // a full disk, the old file kept, instead of the signal ending the process in the middle of it.
    ::signal(SIGXFSZ, SIG_IGN);
    InstallQtGermanTexts(this);
    InstallUIDefaults();
    InstallMessageBox();
    TDialogs::SetWindowsAvailable(true);
}

TApplication::~TApplication()
{
    // Past this point no window can be shown any more; messages fall back to standard error.
    TDialogs::SetWindowsAvailable(false);
    TDialogs::SetMessageBoxImpl(nullptr);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        HandleException(&e);
    } catch (...) {
        HandleException(nullptr);
    }
    return false;
}

void TApplication::HandleException(const std::exception *e) noexcept
{
    try {
        if (OnException) {
            OnException(this, e);
            return;
        }
        if (e)
            qWarning("Unhandled exception in an event handler: %s: %s",
                     qUtf8Printable(ExceptionClassName(*e)), qUtf8Printable(ExceptionMessage(*e)));
        else
            qWarning("Unhandled exception of unknown type in an event handler");
    } catch (...) {
        qWarning("The exception handler of the application raised an exception; it was dropped");
    }
}

QWidget *TApplication::MainForm()
{
    return gMainForm.data();
}

void TApplication::SetMainForm(QWidget *form)
{
    gMainForm = form;
}

void TApplication::Terminate()
{
    gTerminated = true;
    // Stopping the loops makes every later event loop return at once until the next Run: only
    // when a loop runs (Run, or a modal window before it), so that tests, which drive windows
    // without any loop, keep theirs.
    if (gRunning || QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

bool TApplication::Terminated()
{
    return gTerminated;
}

int TApplication::Run()
{
    int result = 0;
    if (!gTerminated) {
        gRunning = true;
        result = QCoreApplication::exec();
        gRunning = false;
    }
    gTerminated = false;
    return result;
}

void TApplication::InstallTerminationSignals()
{
    if (gSignalPipe >= 0 || !QCoreApplication::instance())
        return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("No pipe for the termination signals: %s", strerror(errno));
        return;
    }
    auto *notifier =
        new QSocketNotifier(fds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd = fds[0]] {
        char buffer[16];
        bool any = false;
        while (::read(fd, buffer, sizeof(buffer)) > 0)
            any = true;
        if (any)
            CloseBySignal();
    });
    gSignalPipe = fds[1];
    struct sigaction action
    {
    };
    action.sa_handler = TerminationSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}
