#include "claApplication.h"

#include "claDialogs.h"
#include "claException.h"
#include "uControlTypes.h"
#include "uMessageBox.h"

#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <QWidget>
#include <QtGlobal>

namespace {

QPointer<QWidget> gMainForm;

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
