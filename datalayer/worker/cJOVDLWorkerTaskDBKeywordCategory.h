#pragma once

#include "cJOVDLKeywordList.h"
#include "cJOVDLWorkerTask.h"

#include <memory>

// Base of the keyword-category tasks.
class TJOVDLWorkerTaskDBKeywordCategory : public TJOVDLWorkerTask
{
public:
    explicit TJOVDLWorkerTaskDBKeywordCategory(
        const QString &AImageIdentifier = QStringLiteral("-"));
    ~TJOVDLWorkerTaskDBKeywordCategory() override;

    QString GetTaskName() const override;

    // Category id; written by the worker for an add.
    int ID() const { return FID; }
    void SetID(int AValue) { FID = AValue; }
    // Parent category id, -1 for a top-level category.
    int Parent() const { return FParent; }
    void SetParent(int AValue) { FParent = AValue; }
    // In: the caption.
    const QString &Category() const { return FCategory; }
    void SetCategory(const QString &AValue) { FCategory = AValue; }
    // In: the member keywords.
    TJOVDLKeywordList *Keywords() const { return FKeywords.get(); }

private:
    int FID = -1;
    int FParent = -1;
    QString FCategory;
    std::unique_ptr<TJOVDLKeywordList> FKeywords; // owned
};
