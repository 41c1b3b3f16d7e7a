/*
 * Wraps filter values into variants of four exact types, unwraps them behind a strict type test,
 * and holds the behaviour the filter items share. A kind's Check unwraps its value first, so one
 * of another type drops out before any comparison. Copies are made by Clone, which lets CopyFrom
 * fill a fresh item.
 */
#include "cJOVDLFilterItem.h"

#include "uFiles.h"

QVariant FilterValueText(const QString &AValue)
{
    return QVariant(AValue);
}

QVariant FilterValueDouble(double AValue)
{
    return QVariant(AValue);
}

QVariant FilterValueDateTime(TDateTime AValue)
{
    return QVariant::fromValue(TJOVDLFilterDateTime{AValue});
}

QVariant FilterValueInteger(std::int32_t AValue)
{
    return QVariant(int(AValue));
}

bool FilterValueIsText(const QVariant &AValue, QString &AText)
{
    if (AValue.metaType() != QMetaType::fromType<QString>())
        return false;
    AText = AValue.toString();
    return true;
}

bool FilterValueIsDouble(const QVariant &AValue, double &ADouble)
{
    // QVariant would turn an integer 3 into 3.0 on request; the metatype test keeps it out and
    // leaves ADouble untouched.
    if (AValue.metaType() != QMetaType::fromType<double>())
        return false;
    ADouble = AValue.toDouble();
    return true;
}

bool FilterValueIsDateTime(const QVariant &AValue, TDateTime &ADateTime)
{
    if (AValue.metaType() != QMetaType::fromType<TJOVDLFilterDateTime>())
        return false;
    ADateTime = AValue.value<TJOVDLFilterDateTime>().Value;
    return true;
}

bool FilterValueIsInteger(const QVariant &AValue, std::int32_t &AInteger)
{
    if (AValue.metaType() != QMetaType::fromType<int>())
        return false;
    AInteger = AValue.toInt();
    return true;
}

QString FilterUpperAZ(const QString &AText)
{
    QString s = AText;
    for (QChar &c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return s;
}

TJOVDLFilterItem::TJOVDLFilterItem(TJOVFilterTyp ATyp) : FIdent(NewGUIDString()), FTyp(ATyp) {}

TJOVDLFilterItem::~TJOVDLFilterItem() = default;

void TJOVDLFilterItem::SetChecked(bool AChecked)
{
    if (FChecked == AChecked)
        return;
    // Stored before the call, so that the handler already reads the new state.
    FChecked = AChecked;
    if (OnChange)
        OnChange(this);
}

void TJOVDLFilterItem::GenerateNewIdent()
{
    FIdent = NewGUIDString();
}

// Writes FChecked directly, so OnChange is not called.
void TJOVDLFilterItem::Clear()
{
    FIdent.clear();
    FChecked = false;
}

void TJOVDLFilterItem::CopyFrom(const TJOVDLFilterItem *AItem)
{
    if (!AItem)
        return;
    FIdent = AItem->FIdent;
    FChecked = AItem->FChecked;
}

bool TJOVDLFilterItem::Check(const QVariant &) const
{
    return false;
}

std::unique_ptr<TJOVDLFilterItem> TJOVDLFilterItem::Clone() const
{
    // CopyFrom leaves Typ out, so it goes in through the constructor; the GUID made there is
    // replaced by the copied Ident.
    auto n = std::make_unique<TJOVDLFilterItem>(FTyp);
    n->CopyFrom(this);
    return n;
}
