#pragma once

#include "claObject.h"

#include <QVariant>

// One value of the filter data cache; an invalid variant is "not known".
class TJOVDLFilterDataCacheItem : public TObject
{
public:
    TJOVDLFilterDataCacheItem() = default;
    explicit TJOVDLFilterDataCacheItem(const QVariant &AData) : FData(AData) {}

    const QVariant &Data() const { return FData; }
    void SetData(const QVariant &AData) { FData = AData; }

private:
    QVariant FData;
};
