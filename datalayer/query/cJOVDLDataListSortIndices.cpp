#include "cJOVDLDataListSortIndices.h"

#include "cJOVDLDataListItem.h"

#include <QCollator>
#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int64_t kMSecsPerDay = 86400000;

// The user's collation, as the platform's string lists use it; a machine left at the "C" locale
// gets German order, so that umlauts sort beside their vowels.
const QCollator &ListCollator()
{
    thread_local const QCollator collator = [] {
        QLocale locale = QLocale::system();
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::German, QLocale::Germany);
        QCollator c(locale);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// Only a-z: the keys must not depend on the locale's idea of upper case.
QString UpperAZ(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return r;
}

struct TDecodedDateTime
{
    int year, month, day, hour, minute, second, msec;
};

// Days since 30 December 1899 and the fraction of the day, as the date-time values count.
TDecodedDateTime DecodeDateTime(double v)
{
    double days = std::trunc(v);
    std::int64_t ms = std::llround(std::fabs(v - days) * double(kMSecsPerDay));
    if (ms >= kMSecsPerDay) { // rounded up to the next midnight
        ms -= kMSecsPerDay;
        days += v < 0 ? -1 : 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(std::int64_t(days));
    const int t = int(ms);
    return {date.year(),    date.month(),  date.day(), t / 3600000,
            t / 60000 % 60, t / 1000 % 60, t % 1000};
}

} // namespace

int JOVDLListCompare(const QString &A, const QString &B)
{
    return ListCollator().compare(A, B);
}

// ---- TJOVDLDataListSortIndicesItem -----------------------------------------------------------

TJOVDLDataListSortIndicesItem::TJOVDLDataListSortIndicesItem(TJOVDLDataListItem *AItemLink,
                                                             const QString &AKey)
    : FItemLink(AItemLink), FKey(AKey)
{
}

bool TJOVDLDataListSortIndicesItem::Less(const TJOVDLDataListSortIndicesItem *A,
                                         const TJOVDLDataListSortIndicesItem *B)
{
    int c = JOVDLListCompare(A->FKey, B->FKey);
    if (c == 0)
        c = QString::compare(A->FKey, B->FKey);
    if (c != 0)
        return c < 0;
    return std::less<const TJOVDLDataListItem *>()(A->FItemLink, B->FItemLink);
}

// ---- Index ---------------------------------------------------------------------------------

void TJOVDLDataListSortIndices::Index::Insert(Entry *AEntry)
{
    // Lists mostly arrive in title order, so most keys go at the end: one comparison instead of a
    // search (the same place the search would find).
    if (FEntries.empty() || Entry::Less(FEntries.back(), AEntry)) {
        FEntries.push_back(AEntry);
        return;
    }
    auto at = std::lower_bound(FEntries.begin(), FEntries.end(), AEntry, &Entry::Less);
    FEntries.insert(at, AEntry);
}

void TJOVDLDataListSortIndices::Index::Remove(const Entry *AEntry)
{
    const int pos = Position(AEntry);
    if (pos >= 0)
        FEntries.erase(FEntries.begin() + pos);
}

int TJOVDLDataListSortIndices::Index::Position(const Entry *AEntry) const
{
    auto at = std::lower_bound(FEntries.begin(), FEntries.end(), AEntry, &Entry::Less);
    if (at == FEntries.end() || *at != AEntry)
        return -1;
    return int(at - FEntries.begin());
}

// ---- TJOVDLDataListSortIndices ---------------------------------------------------------------

TJOVDLDataListSortIndices::TJOVDLDataListSortIndices() = default;

TJOVDLDataListSortIndices::~TJOVDLDataListSortIndices()
{
    Clear();
}

QString TJOVDLDataListSortIndices::BuildKey(const TJOVDLDataListItem *AItem,
                                            TJOVDLDataListSortIndexName AIndexName)
{
    const TJOVDLSortValues *values = AItem->SortValues();
    const QString tail = UpperAZ(values->Titel()) + QLatin1Char('-') + AItem->Identifier();
    switch (AIndexName) {
    case sinTitel:
        return tail;
    case sinDate: {
        const TDecodedDateTime d = DecodeDateTime(values->Datum());
        // Fixed formats with our own integers only.
        return QString::asprintf("%.4d-%.2d-%.2d-%.2d-%.2d-%.2d-%.4d-", d.year, d.month, d.day,
                                 d.hour, d.minute, d.second, d.msec) +
               tail;
    }
    case sinFilter:
        return QString::asprintf("%.6d-", int(999999 - std::int64_t(values->Filter()))) + tail;
    }
    return tail;
}

void TJOVDLDataListSortIndices::AddIndices(TJOVDLDataListItem *AItem)
{
    if (!AItem)
        return;
    if (FRecords.count(AItem)) {
        ChangeSortValue(AItem, sinTitel);
        return;
    }
    Record &record = FRecords[AItem];
    for (int i = 0; i < 3; ++i) {
        record[size_t(i)] =
            std::make_unique<Entry>(AItem, BuildKey(AItem, TJOVDLDataListSortIndexName(i)));
        FIndex[size_t(i)].Insert(record[size_t(i)].get());
    }
}

void TJOVDLDataListSortIndices::ChangeSortValue(TJOVDLDataListItem *AItem,
                                                TJOVDLDataListSortIndexName ASortIndexName)
{
    auto found = FRecords.find(AItem);
    if (found == FRecords.end())
        return;
    // The title is part of every key; a date or filter change can only move its own index, but
    // checking all three costs little and keeps the indices right whatever was changed.
    Q_UNUSED(ASortIndexName);
    for (int i = 0; i < 3; ++i) {
        Entry *entry = found->second[size_t(i)].get();
        const QString key = BuildKey(AItem, TJOVDLDataListSortIndexName(i));
        if (key == entry->Key())
            continue;
        FIndex[size_t(i)].Remove(entry);
        entry->SetKey(key);
        FIndex[size_t(i)].Insert(entry);
    }
}

void TJOVDLDataListSortIndices::Delete(const TJOVDLDataListItem *AItem)
{
    auto found = FRecords.find(AItem);
    if (found == FRecords.end())
        return;
    for (int i = 0; i < 3; ++i)
        FIndex[size_t(i)].Remove(found->second[size_t(i)].get());
    FRecords.erase(found);
}

void TJOVDLDataListSortIndices::Clear()
{
    for (Index &index : FIndex)
        index.Clear();
    FRecords.clear();
}

int TJOVDLDataListSortIndices::IndexOfName(TJOVDLDataListSortOrder ASortOrder)
{
    switch (ASortOrder) {
    case soNameAsc:
    case soNameDesc:
        return sinTitel;
    case soDateAsc:
    case soDateDesc:
        return sinDate;
    case soFilterAsc:
    case soFilterDesc:
        return sinFilter;
    }
    return sinTitel;
}

bool TJOVDLDataListSortIndices::Descending(TJOVDLDataListSortOrder ASortOrder)
{
    return ASortOrder == soNameDesc || ASortOrder == soDateDesc || ASortOrder == soFilterDesc;
}

TJOVDLDataListItem *TJOVDLDataListSortIndices::Get(int AIndex,
                                                   TJOVDLDataListSortOrder ASortOrder) const
{
    const int count = Count();
    if (AIndex < 0 || AIndex >= count)
        return nullptr;
    const int at = Descending(ASortOrder) ? count - 1 - AIndex : AIndex;
    return FIndex[size_t(IndexOfName(ASortOrder))].At(at)->ItemLink();
}

int TJOVDLDataListSortIndices::IndexOf(const TJOVDLDataListItem *AItem,
                                       TJOVDLDataListSortOrder ASortOrder) const
{
    auto found = FRecords.find(AItem);
    if (found == FRecords.end())
        return -1;
    const int name = IndexOfName(ASortOrder);
    const int pos = FIndex[size_t(name)].Position(found->second[size_t(name)].get());
    if (pos < 0)
        return -1;
    return Descending(ASortOrder) ? Count() - 1 - pos : pos;
}
