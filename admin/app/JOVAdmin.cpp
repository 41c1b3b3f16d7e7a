// JOVAdmin: creates, upgrades and deletes the catalogue databases of JOVSystem.
//
// Start-up: the options and the language texts first; the settings come from the data folder the
// tool shares with the main program ($XDG_DATA_HOME/JOVSystem/), where the tool's own settings file
// "JOVAdmin.ini" is copied from the program folder at the first start. Without settings or
// language texts the program ends before any window shows (the reason has been shown). Closing
// the main window (or SIGTERM, SIGINT) ends the message loop; the window goes, then the data
// module, the options and the language, and the logger last. A login given up when the window
// closed may leave its connect waiting for the server (up to its bound): then the process ends at
// once, without the exit handlers that connect may still need.

#include "claADOConnection.h"
#include "claApplication.h"
#include "claJOVAdminDataModul.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claThread.h"
#include "claTrace.h"
#include "dlgAdminMain.h"
#include "uFreeUtilities.h"
#include "uLoggerWindows.h"
#include "uThreadLimit.h"
#include "uWorkingFolder.h"

#include <memory>

namespace {

const QString kModul = QStringLiteral("JOVAdmin");

} // namespace

int main(int argc, char **argv)
{
    auto optionen = std::make_unique<TJOVOptionen>();
    auto language = std::make_unique<TJOVLanguage>();
    language->SetJOVOptionen(optionen.get());
    GlobalOptionen = optionen.get();
    GlobalLanguage = language.get();
    int result = 1;
    {
        TApplication app(argc, argv);
        // The file dialogs start where the program was started, after a look of their own; the
        // process itself leaves that folder, which may lie on a share that goes silent.
        LeaveStartFolder();
        app.OnException = [](TApplication *, const std::exception *e) {
            if (e)
                GlobalTrace()->OnException(kModul, QStringLiteral("TApplication.HandleException"),
                                           *e);
            else
                GlobalTrace()->OnUnknownException(kModul,
                                                  QStringLiteral("TApplication.HandleException"));
        };
        ThreadLimitStartBegins();
        InstallLoggerWindows();
        TApplication::InstallTerminationSignals();
        if (optionen->ReadConfig(QStringLiteral("JOVSystem"))) {
            optionen->ReadIniFile(QStringLiteral("JOVSystem.ini"), cDefJOV);
            if (language->Init()) {
                // The look of the programs is built in (the fixed style and palette the
                // application object applies); there is no style file that could fail to load.
                QApplication::setApplicationDisplayName(QString());
                QCoreApplication::setApplicationName(
                    QStringLiteral("JOVSystem Administrationstool"));
                auto modul = std::make_unique<TJOVAdminDataModul>();
                modul->SetOptionen(optionen.get());
                try {
                    TfrmAdminMain window(modul.get(), optionen.get(), language.get());
                    // Without a thread it needs the window would be half a window: the start
                    // ends and says why.
                    if (!ThreadLimitEndsStart(QStringLiteral("JOVAdmin"))) {
                        TApplication::SetMainForm(&window);
                        window.Show();
                        result = TApplication::Run();
                        TApplication::SetMainForm(nullptr);
                    }
                } catch (const EThreadLimit &) {
                    ThreadLimitEndsStart(QStringLiteral("JOVAdmin"));
                }
            }
        }
    }
    GlobalLanguage = nullptr;
    GlobalOptionen = nullptr;
    language.reset();
    optionen.reset();
    // Whatever still waits for deferred freeing goes before the logger.
    FreeGlobalFreeManager();
    FreeGlobalTrace();
    EndProcessWithConnectsUnderWay(result);
    EndProcessWithThreadsLeft(result);
    return result;
}
