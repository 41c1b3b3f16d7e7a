#pragma once

#include "claObject.h"

#include <QString>

// The record of one finished task in the worker's done list: the task's name literal, its parameter
// text, its result code and, for a task that failed on an error, the reason in plain German (empty
// otherwise). Created and appended on the main thread; the worker frees it.
class TJOVDLWorkerTaskDone : public TObject
{
public:
    TJOVDLWorkerTaskDone() = default;

    const QString &Name() const { return FName; }
    void SetName(const QString &AValue) { FName = AValue; }
    const QString &Parameter() const { return FParameter; }
    void SetParameter(const QString &AValue) { FParameter = AValue; }
    int Return() const { return FReturn; }
    void SetReturn(int AValue) { FReturn = AValue; }
    const QString &Reason() const { return FReason; }
    void SetReason(const QString &AValue) { FReason = AValue; }
    // The task failed at a commit whose answer was lost: its work may be stored all the same.
    bool OutcomeUnknown() const { return FOutcomeUnknown; }
    void SetOutcomeUnknown(bool AValue) { FOutcomeUnknown = AValue; }

private:
    QString FName;
    QString FParameter;
    int FReturn = 0;
    QString FReason;
    bool FOutcomeUnknown = false;
};
