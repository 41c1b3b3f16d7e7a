// JOVTest: edits and runs test plans of the catalogue's data layer.

#include "claApplication.h"
#include "claTrace.h"
#include "dlgMain.h"
#include "uFiles.h"
#include "uLoggerWindows.h"

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    SetProgramName(QStringLiteral("JOVTest"));
    InstallLoggerWindows();
    app.OnException = [](TApplication *, const std::exception *e) {
        if (e)
            GlobalTrace()->OnException(QStringLiteral("JOVTest"),
                                       QStringLiteral("TApplication.HandleException"), *e);
        else
            GlobalTrace()->OnUnknownException(QStringLiteral("JOVTest"),
                                              QStringLiteral("TApplication.HandleException"));
    };
    int result = 0;
    {
        TfrmMain main;
        TApplication::SetMainForm(&main);
        main.Show();
        result = app.exec();
        TApplication::SetMainForm(nullptr);
    }
    FreeGlobalTrace();
    return result;
}
