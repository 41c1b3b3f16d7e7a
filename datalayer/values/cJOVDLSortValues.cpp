/*
 * Each setter saves the old value, stores the new one and only then calls OnChange, so a handler
 * can read both.
 */
#include "cJOVDLSortValues.h"

void TJOVDLSortValues::SetTitel(const QString &v)
{
    FOldTitel = FTitel;
    FTitel = v;
    if (OnChange)
        OnChange(this, sinTitel);
}

void TJOVDLSortValues::SetDatum(TDateTime v)
{
    FOldDatum = FDatum;
    FDatum = v;
    if (OnChange)
        OnChange(this, sinDate);
}

void TJOVDLSortValues::SetFilter(std::int32_t v)
{
    FOldFilter = FFilter;
    FFilter = v;
    if (OnChange)
        OnChange(this, sinFilter);
}
