#include "cJOVDLWorkerTrace.h"

#include "claException.h"
#include "claTrace.h"

#include <exception>

QString WorkerExceptionText(const std::exception &AException)
{
    return QStringLiteral("Exception (") + ExceptionClassName(AException) + QLatin1Char(' ') +
           ExceptionMessage(AException) + QLatin1Char(')');
}

bool WorkerGuard(const QString &AModul, const QString &AFuncname,
                 const std::function<void()> &ABody)
{
    QString text;
    try {
        ABody();
        return true;
    } catch (const std::exception &e) {
        text = WorkerExceptionText(e);
    } catch (...) {
        text = QStringLiteral("Exception (unbekannt)");
    }
    GlobalTrace()->DebugWriteMessage(AModul, AFuncname, text, QStringLiteral("-"),
                                     QStringLiteral("-"));
    GlobalTrace()->ErrorWriteMessage(AModul, AFuncname, text);
    return false;
}
