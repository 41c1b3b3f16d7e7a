/*
 * Splits a joined camera text at the first separator and compares both parts with the stored maker
 * and model. JoinKamera builds the text that Check takes apart, so both must use the same
 * separator.
 */
#include "cJOVDLFilterItemMetaKamera.h"

TJOVDLFilterItemMetaKamera::TJOVDLFilterItemMetaKamera() : TJOVDLFilterItem(ftMeta)
{
    TJOVDLFilterItemMetaKamera::Clear();
}

void TJOVDLFilterItemMetaKamera::Clear()
{
    TJOVDLFilterItem::Clear();
    FHersteller.clear();
    FKamera.clear();
}

void TJOVDLFilterItemMetaKamera::CopyFrom(const TJOVDLFilterItem *AItem)
{
    TJOVDLFilterItem::CopyFrom(AItem);
    if (const auto *o = dynamic_cast<const TJOVDLFilterItemMetaKamera *>(AItem)) {
        FHersteller = o->FHersteller;
        FKamera = o->FKamera;
    }
}

bool TJOVDLFilterItemMetaKamera::Check(const QVariant &AValue) const
{
    QString text;
    if (!FilterValueIsText(AValue, text))
        return false;
    // A value without separator is a maker without model.
    const int pos = text.indexOf(FilterSeparator());
    const QString maker = pos < 0 ? text : text.left(pos);
    // "Maker|||Model" has pos 5, so the maker is the first 5 characters and the model starts at 5
    // + 3 = 8.
    const QString model = pos < 0 ? QString() : text.mid(pos + FilterSeparator().size());
    // Whole parts are compared, so an empty FKamera fits only a value without a model.
    return FilterUpperAZ(maker) == FilterUpperAZ(FHersteller) &&
           FilterUpperAZ(model) == FilterUpperAZ(FKamera);
}

QString TJOVDLFilterItemMetaKamera::JoinKamera(const QString &AManufakturer, const QString &AModel)
{
    return AManufakturer + FilterSeparator() + AModel;
}
