#pragma once

#include <QString>

#include <functional>

// The worker thread's form of the trace guard: runs the body and writes any exception to the debug
// trace and the error log as "Exception (<class> <message>)" instead of showing it, since the
// outcome reaches the user through the task's result code. Returns false when the body raised.
bool WorkerGuard(const QString &AModul, const QString &AFuncname,
                 const std::function<void()> &ABody);

// The text of one caught exception in that form.
QString WorkerExceptionText(const std::exception &AException);
