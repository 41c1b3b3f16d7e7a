// JOVTest: edits and runs test plans of the catalogue's data layer. Without its data folder it
// ends at once with an error box that names the cause (exit code 1). Closing the main window (or
// SIGTERM, SIGINT) ends the message loop; the window goes before the logger. A connect that a
// run gave up may still wait for its server in the background: the program does not wait for it.

#include "claADOConnection.h"
#include "claApplication.h"
#include "claDialogs.h"
#include "claThread.h"
#include "claTrace.h"
#include "dlgMain.h"
#include "uFiles.h"
#include "uFreeUtilities.h"
#include "uLoggerWindows.h"
#include "uThreadLimit.h"
#include "uWorkingFolder.h"

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    // The file dialogs start where the program was started, after a look of their own; the
    // process itself leaves that folder, which may lie on a share that goes silent.
    LeaveStartFolder();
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
    // The settings live in the data folder: without it the program does not start, and the user
    // reads why (the window would otherwise read and write them in the working folder).
    QString whyNot;
    if (ForceUserDataFolder(GetProgramName(), &whyNot).isEmpty()) {
        TDialogs::MessageDlg(UserDataFolderFailureText(GetProgramName(), whyNot),
                             TMsgDlgType::mtError, mbOK);
    } else {
        try {
            TfrmMain main;
            // Without a thread it needs the window would be half a window: the start ends and
            // says why.
            if (!ThreadLimitEndsStart(QStringLiteral("JOVTest"))) {
                TApplication::SetMainForm(&main);
                main.Show();
                result = TApplication::Run();
                TApplication::SetMainForm(nullptr);
            }
        } catch (const EThreadLimit &) {
            ThreadLimitEndsStart(QStringLiteral("JOVTest"));
        }
    }
    // Whatever still waits for deferred freeing goes before the logger.
    FreeGlobalFreeManager();
    FreeGlobalTrace();
    EndProcessWithConnectsUnderWay(result);
    EndProcessWithThreadsLeft(result);
    return result;
}
