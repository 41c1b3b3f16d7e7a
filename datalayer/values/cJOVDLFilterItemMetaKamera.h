#pragma once

#include "cJOVDLFilterItem.h"

// Camera filter: the value is maker + separator + model; both parts must equal Hersteller and
// Kamera with the letters a-z compared without case.
class TJOVDLFilterItemMetaKamera : public TJOVDLFilterItem
{
public:
    TJOVDLFilterItemMetaKamera();

    const QString &Hersteller() const { return FHersteller; }
    void SetHersteller(const QString &v) { FHersteller = v; }
    const QString &Kamera() const { return FKamera; }
    void SetKamera(const QString &v) { FKamera = v; }

    void Clear() override;
    void CopyFrom(const TJOVDLFilterItem *AItem) override;
    // A text value.
    bool Check(const QVariant &AValue) const override;
    std::unique_ptr<TJOVDLFilterItem> Clone() const override { return CloneAs(this); }

    // The value of a maker and model in the form Check expects.
    static QString JoinKamera(const QString &AManufakturer, const QString &AModel);

private:
    QString FHersteller;
    QString FKamera;
};
