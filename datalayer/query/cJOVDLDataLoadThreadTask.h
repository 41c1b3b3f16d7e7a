#pragma once

// Keyword-lookup tasks of the catalogue query. The keyword editors make and fill one, hand it to
// TJOVDLQueryDB::DoDataQuery and read ResultList in its OnTaskDone; from the hand-over on the
// keyword-lookup thread owns the task and frees it after it ran (with or without a done event), or
// when a newer task of the same kind replaced it while it was waiting.
//
// Thread contract: filled on the main thread before the hand-over; afterwards only the lookup
// thread touches it, and OnTaskDone runs on the main thread while the thread waits.

#include "cJOVDLKeywordList.h"
#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <atomic>
#include <memory>

class TJOVDLDataloadThreadTask : public TObject
{
public:
    explicit TJOVDLDataloadThreadTask(TJOVDLDataLoadThreadDBTaskTyp ATask = dataNone) : FTask(ATask)
    {}
    TJOVDLDataloadThreadTask(const TJOVDLDataloadThreadTask &) = delete;
    TJOVDLDataloadThreadTask &operator=(const TJOVDLDataloadThreadTask &) = delete;

    TJOVDLDataLoadThreadDBTaskTyp Task() const { return FTask; }
    void SetTask(TJOVDLDataLoadThreadDBTaskTyp v) { FTask = v; }
    // True once the thread has taken the task; a task in process is never replaced.
    bool InProcess() const { return FInProcess.load(); }
    void SetInProcess(bool v) { FInProcess.store(v); }

    // Sender: the task; main thread; only when the lookup produced a result.
    TNotifyEvent OnTaskDone;

private:
    TJOVDLDataLoadThreadDBTaskTyp FTask;
    std::atomic<bool> FInProcess{false};
};

class TJOVDLDataloadThreadTaskKeywords : public TJOVDLDataloadThreadTask
{
public:
    using TJOVDLDataloadThreadTask::TJOVDLDataloadThreadTask;
    // The lookup's result, emptied before the lookup runs (owned).
    TJOVDLKeywordList *ResultList() const { return FResultList.get(); }

private:
    std::unique_ptr<TJOVDLKeywordList> FResultList = std::make_unique<TJOVDLKeywordList>();
};

// dataKeywordAlphabet (keywords beginning with Value) or dataKeywordSoundEx (sounding like it).
class TJOVDLDataloadThreadTaskKeywordsString : public TJOVDLDataloadThreadTaskKeywords
{
public:
    using TJOVDLDataloadThreadTaskKeywords::TJOVDLDataloadThreadTaskKeywords;
    const QString &Value() const { return FValue; }
    void SetValue(const QString &v) { FValue = v; }

private:
    QString FValue;
};

// dataKeywordLikeliness: for each keyword of KeywordList, the keywords stored together with it
// that begin with Value.
class TJOVDLDataloadThreadTaskKeywordsKeywords : public TJOVDLDataloadThreadTaskKeywords
{
public:
    using TJOVDLDataloadThreadTaskKeywords::TJOVDLDataloadThreadTaskKeywords;
    const QString &Value() const { return FValue; }
    void SetValue(const QString &v) { FValue = v; }
    TJOVDLKeywordList *KeywordList() const { return FKeywordList.get(); } // owned

private:
    QString FValue;
    std::unique_ptr<TJOVDLKeywordList> FKeywordList = std::make_unique<TJOVDLKeywordList>();
};

// dataKeywordCategory: the keywords of Category.
class TJOVDLDataloadThreadTaskKeywordCategoryKeywords : public TJOVDLDataloadThreadTaskKeywords
{
public:
    using TJOVDLDataloadThreadTaskKeywords::TJOVDLDataloadThreadTaskKeywords;
    int Category() const { return FCategory; }
    void SetCategory(int v) { FCategory = v; }

private:
    int FCategory = -1;
};
