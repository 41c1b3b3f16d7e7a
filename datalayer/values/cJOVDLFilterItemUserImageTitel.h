#pragma once

#include "cJOVDLFilterItem.h"

// Title filter: the image title against a wildcard pattern ('*', '?'), case not mattering.
class TJOVDLFilterItemUserImageTitel : public TJOVDLFilterItem
{
public:
    TJOVDLFilterItemUserImageTitel() : TJOVDLFilterItem(ftUser) {}

    const QString &Titel() const { return FTitel; }
    void SetTitel(const QString &v) { FTitel = v; }

    void Clear() override;
    void CopyFrom(const TJOVDLFilterItem *AItem) override;
    // A text value.
    bool Check(const QVariant &AValue) const override;
    std::unique_ptr<TJOVDLFilterItem> Clone() const override { return CloneAs(this); }

private:
    QString FTitel;
};
