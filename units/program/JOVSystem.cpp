// JOVSystem: the catalogue and folder browser.
//
// Start-up order: the working folder leaves the folder of the start (a share there may go silent),
// the single-instance guard (a later start hands its arguments over and ends), the start logo,
// options and language, the settings (nothing more when they cannot be read: the options have
// told the user why), the error log, the command-line switches, the language texts
// (no window without them), the main window and the start of its connection (it connects behind
// the window, on a thread of its own), the logo goes, the window shows, the own arguments, the
// message loop. A start that ends for want of its settings or texts ends with exit code 1.
// Closing the main window (or SIGTERM, SIGINT) ends the loop, also while the connection is still
// being made: it is given up. At exit the window goes while the logs are still open, then the
// logs close, the options and the language go, then whatever still waits for deferred freeing,
// the guard is released and the logger goes last; a connect given up that still waits for its
// server is not waited for.

#include "cJOVDLOptionen.h"
#include "cJOVVarnok.h"
#include "claApplication.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataGEN.h"
#include "claJOVOptionenDataJOV.h"
#include "claMenus.h"
#include "claThread.h"
#include "claTrace.h"
#include "dlgMain.h"
#include "dlgStartLogo.h"
#include "uDefaultCatalogue.h"
#include "uFileWrite.h"
#include "uFiles.h"
#include "uFreeUtilities.h"
#include "uLoggerWindows.h"
#include "uRunOnce.h"
#include "uStartMarks.h"
#include "uStartup.h"
#include "uThreadLimit.h"
#include "uWorkingFolder.h"

#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

void FreeGlobals()
{
    FreeGlobalFreeManager();
    FreeGlobalRunOnce();
    FreeGlobalTrace();
}

// A catalogue made behind the window: its connection settings replace those the window handed
// to the data layer when it was made (its threads are not connected yet), then it connects as at
// any start. A failure leaves the settings as they were; the login is offered again either way.
void TakeDefaultCatalogue(TfrmMain *AWindow, TJOVOptionen *AOptions,
                          const TDefaultCatalogueResult &AResult)
{
    const bool made = AResult.State != TDefaultCatalogueState::dcFailed;
    if (made) {
        TJOVDLOptionen *dl = AWindow->Varnok()->Optionen();
        dl->SetDBProtocol(AOptions->GEN()->DBProtocol());
        dl->SetDBODBC(AOptions->GEN()->DBODBC());
        dl->SetDBHostName(AOptions->GEN()->DBHostName());
        dl->SetDBDatabase(AOptions->GEN()->DBDatabase());
        dl->SetDBUser(AOptions->JOV()->DBUser());
    }
    AWindow->ProgramActions().DBConnect->SetEnabled(true);
    if (made)
        AWindow->AutoDBConnect();
}

// The main window's life: made, connecting behind itself, shown maximised, the message loop.
int RunMainWindow(TApplication &app, const QStringList &args, TJOVOptionen *options,
                  TJOVLanguage *language, TfrmStartLogo *logo)
{
    // Settings that name no catalogue get the program's own. Making it takes seconds, so the
    // window comes first and the file is made behind it: until it is entered, the window is not
    // connected and offers no login; then it connects as at any start (a failure is shown once).
    auto catalogue = std::make_unique<TDefaultCatalogueStart>(options, language);
    TfrmMain *window = nullptr;
    const bool building = catalogue->Start([&](const TDefaultCatalogueResult &AResult) {
        if (window)
            TakeDefaultCatalogue(window, options, AResult);
    });
    startmarks::Mark("window");
    // What could not be saved at the close (settings, layouts, favourites) is told in one box
    // once the window has gone; made before the window, so that it goes after it.
    std::optional<TFileNotSavedGathering> closing;
    TfrmMain main(options, language);
    startmarks::Mark("made");
    startmarks::TFirstPaint marks(&main);
    if (startmarks::On())
        app.installEventFilter(&marks);
    TApplication::SetMainForm(&main);
    main.AutoDBConnect(!building);
    if (building)
        main.ProgramActions().DBConnect->SetEnabled(false);
    // A window that lacks a thread it needs would be half a window: the start ends and says why,
    // in one message (the catalogue is not begun behind it).
    // The catalogue goes before the message, whose event loop would begin making it.
    if (ThreadLimitReached())
        catalogue.reset();
    // Else the start is over: a thread refused from now on (the login's, the catalogue's) is told
    // when it is refused, once.
    if (ThreadLimitEndsStart(QStringLiteral("JOVSystem"))) {
        catalogue.reset();
        TApplication::SetMainForm(nullptr);
        return 1;
    }
    window = &main;
    logo->Close();
    if (TRunOnce *guard = GlobalRunOnce())
        guard->Listen([&main](const QStringList &a) { main.HandOverParameters(a); });
    startmarks::Mark("show");
    if (QScreen *screen = app.primaryScreen())
        main.ShowMaximizedAtWidth(screen->availableGeometry().width());
    else
        main.showMaximized();
    startmarks::Mark("shown");
    // A later start that cannot find this one would open a second window without a word: the
    // user reads why, over the window.
    if (const TRunOnce *guard = GlobalRunOnce(); guard && !guard->HandOverProblem().isEmpty())
        TDialogs::MessageDlg(guard->HandOverProblem(), TMsgDlgType::mtWarning, mbOK);
    // The own arguments once the window is there: a box about files that cannot be opened stands
    // over the window it belongs to.
    HandleCommandLineParameters(args,
                                [&main](const QStringList &a) { main.HandOverParameters(a); });
    const int result = TApplication::Run();
    closing.emplace(QStringLiteral("Beim Beenden wurde nicht alles gespeichert:"));
    window = nullptr;
    // A hand-over that arrives from now on finds no window to open it.
    if (TRunOnce *guard = GlobalRunOnce())
        guard->StopListening();
    TApplication::SetMainForm(nullptr);
    return result;
}

// With the settings read: the logs the switches ask for, open around the window's life.
int RunWithLogs(TApplication &app, const QStringList &args, TJOVOptionen *options,
                TJOVLanguage *language, TfrmStartLogo *logo)
{
    const QString data = options->AppDataFolder();
    GlobalTrace()->ErrorInitialize(data + QStringLiteral("joverror.log"));
    // A temporary folder the start did not use for its way, before the log was open.
    if (const QString note = TakePrivateTempFolderNote(); !note.isEmpty())
        GlobalTrace()->ErrorWriteMessage(QStringLiteral("JOVSystem.exe"),
                                         QStringLiteral("GetPrivateTempFolder"), note);
    GlobalTrace()->DebugStartFunction(QStringLiteral("JOVSystem.exe"), QStringLiteral("MAIN"),
                                      QStringLiteral("-"));
    const TCommandLineSwitches switches = ScanCommandLine(args);
    if (switches.Trace)
        GlobalTrace()->DebugInitialize(data + QStringLiteral("jovtrace.log"));
    if (switches.DBLog)
        GlobalTrace()->DBLogInitialize(data + QStringLiteral("jovdblog.log"));
    // Without the language texts the start ends (the user has read why): not a success.
    int result = 1;
    const bool texts = language->Init();
    startmarks::Mark("texts");
    if (texts)
        result = RunMainWindow(app, args, options, language, logo);
    GlobalTrace()->DebugEndFunction(QStringLiteral("JOVSystem.exe"), QStringLiteral("MAIN"),
                                    QStringLiteral("-"));
    if (switches.Trace)
        GlobalTrace()->DebugFree();
    if (switches.DBLog)
        GlobalTrace()->DBLogFree();
    GlobalTrace()->ErrorFree();
    return result;
}

int Run(int argc, char **argv)
{
    startmarks::Mark("main");
    TApplication app(argc, argv);
    startmarks::Mark("application");
    // Nothing looks at the folder the program was started in any more (it may lie on a share
    // that goes silent): paths given relative to it count from the folder noted here.
    LeaveStartFolder();
    ThreadLimitStartBegins();
    SetProgramName(QStringLiteral("JOVSystem"));
    InstallLoggerWindows();
    // Paths are meant in the working folder of this start, also when they are handed over.
    // Taken from the bytes (the application has removed its own switches from them), so that a
    // name that is not UTF-8 stays recognisable as such instead of turning into another name.
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << FileNameFromBytes(QByteArray(argv[i]));
    const QStringList args = AbsoluteArguments(given, ProgramStartFolder());

    QStringList notHandedOver;
    if (AlreadyRunning(JOVSystemInstanceName(), args, true, &notHandedOver)) {
        if (args.isEmpty())
            TDialogs::ShowMessage(QStringLiteral("Die Anwendung wird bereits ausgeführt."));
        else if (const QString text = NotHandedOverText(notHandedOver); !text.isEmpty())
            TDialogs::ShowMessage(text);
        FreeGlobals();
        return 0;
    }
    TApplication::InstallTerminationSignals();
    startmarks::Mark("guard");
    auto logo = std::make_unique<TfrmStartLogo>();
    logo->ShowAndPaint();
    startmarks::Mark("logo");
    app.OnException = [](TApplication *, const std::exception *e) {
        if (e)
            GlobalTrace()->OnException(QStringLiteral("JOVSystem.exe"),
                                       QStringLiteral("TApplication.HandleException"), *e);
        else
            GlobalTrace()->OnUnknownException(QStringLiteral("JOVSystem.exe"),
                                              QStringLiteral("TApplication.HandleException"));
    };
    app.setApplicationName(QStringLiteral("JOVSystem"));
    app.setApplicationVersion(QStringLiteral(JOV_VERSION));

    auto options = std::make_unique<TJOVOptionen>();
    auto language = std::make_unique<TJOVLanguage>();
    language->SetJOVOptionen(options.get());
    GlobalOptionen = options.get();
    GlobalLanguage = language.get();
    // Settings that cannot be read end the start with the box that told why, and exit code 1.
    int result = 1;
    const bool read = options->ReadConfig();
    startmarks::Mark("settings");
    if (read) {
        try {
            result = RunWithLogs(app, args, options.get(), language.get(), logo.get());
        } catch (const EThreadLimit &) {
            ThreadLimitEndsStart(QStringLiteral("JOVSystem"));
            result = 1;
        }
    }
    logo.reset();
    GlobalLanguage = nullptr;
    GlobalOptionen = nullptr;
    language.reset();
    options.reset();
    FreeGlobals();
    EndProcessWithThreadsLeft(result);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    const int result = Run(argc, argv);
    // Everything the program owns is released and written by now. The process ends here without
    // the exit handlers of the libraries: a connect given up at the end (the window closed while
    // it connected) may still wait for its server, up to its bound, and the embedded catalogue
    // engine, loaded and unloaded at run time, can leave handlers behind whose code is gone (the
    // process then died by SIGSEGV after an orderly close).
    std::fflush(nullptr);
    std::_Exit(result);
}
