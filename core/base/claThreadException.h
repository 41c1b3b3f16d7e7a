#pragma once

#include "claThread.h"

#include <QString>

#include <mutex>

// Shows exceptions that were caught on background threads: the reporting thread posts the texts,
// this thread hands them to the main thread through a synchronised call, which shows the exception
// window there. One report waits at a time; a newer one overwrites it ("latest wins").
//
// Thread contract: Post from any thread; the window is shown on the main thread only.
class TThreadException : public TThread
{
public:
    TThreadException();
    ~TThreadException() override;

    // The four texts of one report are handed over together under one lock.
    void Post(const QString &modul, const QString &funcname, const QString &className,
              const QString &message);
    bool TraceNew() const;

protected:
    void Execute() override;

private:
    void ShowPendingException(const QString &modul, const QString &funcname,
                              const QString &className, const QString &message);

    mutable std::mutex FLock;
    QString FModul;
    QString FFuncname;
    QString FClassname;
    QString FMessage;
    bool FNewException = false;
};
