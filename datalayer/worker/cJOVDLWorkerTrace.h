#pragma once

#include <QString>

#include <functional>

class EDatabaseError;

// The worker thread's form of the trace guard: runs the body and writes any exception to the debug
// trace and the error log as "Exception (<class> <message>)" instead of showing it, since the
// outcome reaches the user through the task's result code. Returns false when the body raised.
// On the thread that runs it, the guard also keeps the plain reason of the exception it caught
// last, so that the worker can hand it to the user with the task's result (below).
bool WorkerGuard(const QString &AModul, const QString &AFuncname,
                 const std::function<void()> &ABody);

// The text of one caught exception in that form.
QString WorkerExceptionText(const std::exception &AException);

// What a user is told of a failed task: the cause of the exception in plain German (a file that is
// no JPEG or ends early, a file that cannot be opened, a lost database connection), with the
// technical text only where no plain one is known.
QString WorkerFailureReason(const std::exception &AException);

// Whether the error says the connection is gone (the server's or the driver's numbers for it).
bool WorkerConnectionLost(const EDatabaseError &AError);

// The reason of the exception that a WorkerGuard on this thread caught last since
// ClearWorkerFailure; empty when none was caught. The guard around a whole step catches after the
// guards inside it, so the last reason is that of the step's own failure.
void ClearWorkerFailure();
QString LastWorkerFailure();

// An executor's own reason for a result it returns without an exception (a file that could not be
// moved: "Verschieben fehlgeschlagen: Der Datenträger ist voll."); cleared with ClearWorkerFailure.
void SetWorkerResultReason(const QString &AReason);
// What the user reads of a task that ended with AResult: nothing for success, else the executor's
// own reason, else for result 1 the reason of the exception caught last.
QString WorkerTaskReason(int AResult);
// Whether the exception caught last said that the catalogue's tables (or its database) are not
// there.
bool LastWorkerFailureCatalogueGone();
// Whether the running task's work may be stored though the task did not learn it: its commit was
// sent but the answer was lost, and the catalogue could not be looked at since. Set and cleared by
// the executor; cleared with ClearWorkerFailure.
void SetWorkerOutcomeUnknown(bool AValue);
bool WorkerOutcomeUnknown();
