#include "uLoggerWindows.h"

#include "claDialogs.h"
#include "claThread.h"
#include "claTrace.h"
#include "dlgError.h"
#include "dlgException.h"
#include "uFileWrite.h"

#include <QCoreApplication>
#include <QtGlobal>

void InstallLoggerWindows()
{
    // The logger never raises: a window that cannot be built is reported on the warning channel.
    TTrace::SetExceptionWindow([](const QString &text) {
        try {
            SynchronizeCall([&] { TfrmException::Execute(text); });
        } catch (const std::exception &e) {
            qWarning("The exception window could not be shown: %s", e.what());
        } catch (...) {
            qWarning("The exception window could not be shown");
        }
    });
    TTrace::SetErrorWindow(
        [](const QString &aMsg, const QString &aCaption, const QString &aText, const QString &aOK) {
            try {
                SynchronizeCall([&] { TfrmError::Execute(aMsg, aCaption, aText, aOK); });
            } catch (const std::exception &e) {
                qWarning("The error window could not be shown: %s", e.what());
            } catch (...) {
                qWarning("The error window could not be shown");
            }
        });
    // A file of the program's own that could not be saved (a full disk) is told once. Another
    // thread does not wait for the message: it may hold locks that the main thread needs.
    SetFileNotSavedHandler([](const QString &text) {
        auto show = [text] { TDialogs::MessageDlg(text, TMsgDlgType::mtWarning, mbOK); };
        if (IsMainThread())
            show();
        else if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
    });
}
