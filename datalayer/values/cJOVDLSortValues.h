#pragma once

#include "claObject.h"
#include "uFormat.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <cstdint>

// The raw values of a list item's three sort keys. Every write keeps the previous value and reports
// the change (also when the value stays the same), so that the list can move the item.
class TJOVDLSortValues : public TObject
{
public:
    const QString &Titel() const { return FTitel; }
    void SetTitel(const QString &v);
    TDateTime Datum() const { return FDatum; }
    void SetDatum(TDateTime v);
    std::int32_t Filter() const { return FFilter; }
    void SetFilter(std::int32_t v);

    const QString &OldTitel() const { return FOldTitel; }
    TDateTime OldDatum() const { return FOldDatum; }
    std::int32_t OldFilter() const { return FOldFilter; }

    TOnSortValueChange OnChange;

private:
    QString FTitel;
    TDateTime FDatum = 0;
    std::int32_t FFilter = 0;
    QString FOldTitel;
    TDateTime FOldDatum = 0;
    std::int32_t FOldFilter = 0;
};
