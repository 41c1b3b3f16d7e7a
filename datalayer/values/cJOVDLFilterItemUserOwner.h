#pragma once

#include "cJOVDLFilterItem.h"

// Owner filter: the importing user's name, equal with the letters a-z compared without case.
class TJOVDLFilterItemUserOwner : public TJOVDLFilterItem
{
public:
    TJOVDLFilterItemUserOwner();

    const QString &Owner() const { return FOwner; }
    void SetOwner(const QString &v) { FOwner = v; }

    // Empties Owner only; Ident and Checked stay.
    void Clear() override;
    void CopyFrom(const TJOVDLFilterItem *AItem) override;
    // A text value.
    bool Check(const QVariant &AValue) const override;
    std::unique_ptr<TJOVDLFilterItem> Clone() const override { return CloneAs(this); }

private:
    QString FOwner;
};
