#pragma once

// The base of the client-side filter items: each kind tests one value of an image against the
// user's parameters. An item is named by its Ident (a GUID text) in the filter and in every filter
// info; whoever changes an item's parameters gives it a new Ident, so that results computed under
// the old parameters are no longer found.
//
// Values reach Check as variants of exactly one of four types, made with the helpers below: text,
// double, date-time and 32-bit integer. A date-time is a type of its own (not a double), so that a
// rating filter never takes a shooting date for a rating. A value of any other type (none, another
// number type) never fits.
//
// Thread contract: items are created and changed on the main thread; the filter thread works on
// copies (Clone) and calls only Check on them.

#include "claObject.h"
#include "uFormat.h"
#include "uJOVDLTypes.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>

// A date-time value in a filter variant.
struct TJOVDLFilterDateTime
{
    TDateTime Value = 0;
};
Q_DECLARE_METATYPE(TJOVDLFilterDateTime)

QVariant FilterValueText(const QString &AValue);
QVariant FilterValueDouble(double AValue);
QVariant FilterValueDateTime(TDateTime AValue);
QVariant FilterValueInteger(std::int32_t AValue);
// True when the variant is of exactly that type; the value is then stored in the argument.
bool FilterValueIsText(const QVariant &AValue, QString &AText);
bool FilterValueIsDouble(const QVariant &AValue, double &ADouble);
bool FilterValueIsDateTime(const QVariant &AValue, TDateTime &ADateTime);
bool FilterValueIsInteger(const QVariant &AValue, std::int32_t &AInteger);

// The separator of the joined texts (keyword captions; maker and model).
inline QString FilterSeparator()
{
    return QStringLiteral("|||");
}
// Upper-cases the letters a to z only (umlauts and every other character stay as they are).
QString FilterUpperAZ(const QString &AText);

class TJOVDLFilterItem : public TObject
{
public:
    // A new GUID text as Ident; not checked.
    explicit TJOVDLFilterItem(TJOVFilterTyp ATyp = ftNone);
    ~TJOVDLFilterItem() override;
    TJOVDLFilterItem(const TJOVDLFilterItem &) = delete;
    TJOVDLFilterItem &operator=(const TJOVDLFilterItem &) = delete;

    const QString &Ident() const { return FIdent; }
    void SetIdent(const QString &AIdent) { FIdent = AIdent; }
    bool Checked() const { return FChecked; }
    // Calls OnChange only when the value changes.
    void SetChecked(bool AChecked);
    TJOVFilterTyp Typ() const { return FTyp; }
    void GenerateNewIdent();

    // Set by the filter when the item is added; called with the item.
    TNotifyEvent OnChange;

    // Empties Ident and clears Checked.
    virtual void Clear();
    // Copies Ident and Checked (not Typ, not OnChange); nothing for a missing item. The kinds copy
    // their own fields too when the source is of the same kind.
    virtual void CopyFrom(const TJOVDLFilterItem *AItem);
    // Whether the value fits; the base fits nothing.
    virtual bool Check(const QVariant &AValue) const;
    // A new item of the same kind with the same Ident, Checked and parameters, without OnChange.
    virtual std::unique_ptr<TJOVDLFilterItem> Clone() const;

protected:
    template <typename T> static std::unique_ptr<TJOVDLFilterItem> CloneAs(const T *ASelf)
    {
        auto n = std::make_unique<T>();
        n->CopyFrom(ASelf);
        return n;
    }

private:
    QString FIdent;
    bool FChecked = false;
    TJOVFilterTyp FTyp;
};
