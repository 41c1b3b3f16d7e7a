#include "cJOVDLDataListSortIndices.h"

#include "cJOVDLDataListItem.h"

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <QStringList>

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

// Identifiers are 32 upper-case hexadecimal digits. Where the collation orders the digits 0-9 and
// the letters A-F like their character codes, also in pairs (a locale could join two letters into
// one, as Danish does with "AA"), two such texts compare as their character codes do, and the
// collation need not be asked. Checked once per thread, against the collation itself.
bool IsUpperHex(const QString &s)
{
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return true;
}

bool HexOrderIsCodeOrder()
{
    thread_local const bool same = [] {
        static const char digits[] = "0123456789ABCDEF";
        QStringList texts; // every text of one or two digits, in character code order
        for (int i = 0; i < 16; ++i) {
            texts << QString(QLatin1Char(digits[i]));
            for (int j = 0; j < 16; ++j)
                texts << QString(QLatin1Char(digits[i])) + QLatin1Char(digits[j]);
        }
        for (qsizetype i = 1; i < texts.size(); ++i)
            if (ListCollator().compare(texts[i - 1], texts[i]) >= 0)
                return false;
        return true;
    }();
    return same;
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

// At least ADigits digits, as "%.Nd" writes them (a minus sign before the digits).
void AppendDigits(QString &AKey, int AValue, int ADigits)
{
    char buffer[16];
    const std::int64_t v = AValue;
    std::uint64_t u = v < 0 ? std::uint64_t(-v) : std::uint64_t(v);
    int n = 0;
    do {
        buffer[n++] = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    while (n < ADigits)
        buffer[n++] = '0';
    if (v < 0)
        AKey += QLatin1Char('-');
    while (n > 0)
        AKey += QLatin1Char(buffer[--n]);
}

} // namespace

int JOVDLListCompare(const QString &A, const QString &B)
{
    if (IsUpperHex(A) && IsUpperHex(B) && HexOrderIsCodeOrder())
        return QString::compare(A, B, Qt::CaseSensitive);
    return ListCollator().compare(A, B);
}

bool JOVDLListIsCodeOrderKey(const QString &A)
{
    return IsUpperHex(A) && HexOrderIsCodeOrder();
}

int JOVDLListCollatorCompare(const QString &A, const QString &B)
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
    // Lists mostly arrive in title order, so a key mostly goes at the end or right behind the one
    // filed before it: two comparisons prove that place (the one the search would find), the
    // search is left for the others.
    const size_t count = FEntries.size();
    size_t at = std::min(FHint, count);
    if (!((at == 0 || Entry::Less(FEntries[at - 1], AEntry)) &&
          (at == count || Entry::Less(AEntry, FEntries[at])))) {
        if (count == 0 || Entry::Less(FEntries.back(), AEntry))
            at = count;
        else
            at = size_t(std::lower_bound(FEntries.begin(), FEntries.end(), AEntry, &Entry::Less) -
                        FEntries.begin());
    }
    FEntries.insert(FEntries.begin() + qsizetype(at), AEntry);
    FHint = at + 1;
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
    const QString &title = values->Titel();
    const QString &ident = AItem->Identifier();
    QString key;
    key.reserve(29 + title.size() + 1 + ident.size());
    switch (AIndexName) {
    case sinTitel:
        break;
    case sinDate: {
        const TDecodedDateTime d = DecodeDateTime(values->Datum());
        // "yyyy-mm-dd-hh-nn-ss-zzzz-", as "%.4d-%.2d-..." would write it.
        const std::pair<int, int> parts[] = {{d.year, 4},   {d.month, 2},  {d.day, 2},
                                             {d.hour, 2},   {d.minute, 2}, {d.second, 2},
                                             {d.msec, 4}};
        for (const auto &[value, digits] : parts) {
            AppendDigits(key, value, digits);
            key += QLatin1Char('-');
        }
        break;
    }
    case sinFilter:
        AppendDigits(key, int(999999 - std::int64_t(values->Filter())), 6);
        key += QLatin1Char('-');
        break;
    }
    key += title;
    for (qsizetype i = key.size() - title.size(); i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        if (c >= u'a' && c <= u'z')
            key[i] = QChar(c - 32);
    }
    key += QLatin1Char('-');
    key += ident;
    return key;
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
