// JOVTest: edits and runs test plans of the catalogue's data layer. Closing the main window (or
// SIGTERM, SIGINT) ends the message loop; the window goes before the logger. A connect that a
// run gave up may still wait for its server in the background: the program does not wait for it.

#include "claADOConnection.h"
#include "claApplication.h"
#include "claTrace.h"
#include "dlgMain.h"
#include "uFiles.h"
#include "uFreeUtilities.h"
#include "uLoggerWindows.h"
#include "uThreadLimit.h"

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    ThreadLimitStartBegins();
    SetProgramName(QStringLiteral("JOVTest"));
    InstallLoggerWindows();
    TApplication::InstallTerminationSignals();
    app.OnException = [](TApplication *, const std::exception *e) {
        if (e)
            GlobalTrace()->OnException(QStringLiteral("JOVTest"),
                                       QStringLiteral("TApplication.HandleException"), *e);
        else
            GlobalTrace()->OnUnknownException(QStringLiteral("JOVTest"),
                                              QStringLiteral("TApplication.HandleException"));
    };
    int result = 1;
    try {
        TfrmMain main;
        // Without a thread it needs the window would be half a window: the start ends and says
        // why.
        if (!ThreadLimitEndsStart(QStringLiteral("JOVTest"))) {
            TApplication::SetMainForm(&main);
            main.Show();
            result = TApplication::Run();
            TApplication::SetMainForm(nullptr);
        }
    } catch (const EThreadLimit &) {
        ThreadLimitEndsStart(QStringLiteral("JOVTest"));
    }
    // Whatever still waits for deferred freeing goes before the logger.
    FreeGlobalFreeManager();
    FreeGlobalTrace();
    EndProcessWithConnectsUnderWay(result);
    return result;
}
