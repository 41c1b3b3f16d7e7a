#include "cJOVDLDataListSortIndices.h"

#include "cJOVDLDataListItem.h"

#include <unicode/ucol.h>

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <initializer_list>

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
bool IsUpperHex(QStringView s)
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

// The first-level places of the characters up to U+00FF whose place the collation gives alone,
// numbered from 1 (0: not such a character). Left out beforehand: controls, the no-break space and
// the soft hyphen, the letters and signs the collation reads as two (sharp s, ash, thorn,
// fractions) and the middle dot, which some languages join with the letter before it. Whether
// the rest behave (one place each, no pair read as one letter, nothing ignored) is checked
// against the collation itself with every text of one or two of them; when that fails, no text
// takes the shortcut.
struct TPrimaryTable
{
    bool Usable = false;
    std::array<std::uint8_t, 256> Rank{};
};

TPrimaryTable BuildPrimaryTable()
{
    const QCollator &collator = ListCollator();
    auto text = [](std::initializer_list<char16_t> AChars) {
        QString s;
        for (char16_t c : AChars)
            s += QChar(c);
        return s;
    };
    std::vector<char16_t> chars;
    for (char16_t u = 0x20; u <= 0xFF; ++u) {
        const bool left = (u >= 0x7F && u <= 0xA0) || u == 0xAD || u == 0xB7 || u == 0xDF ||
                          u == 0xC6 || u == 0xE6 || u == 0xDE || u == 0xFE ||
                          (u >= 0xBC && u <= 0xBE);
        if (!left)
            chars.push_back(u);
    }
    std::stable_sort(chars.begin(), chars.end(), [&](char16_t a, char16_t b) {
        return collator.compare(text({a}), text({b})) < 0;
    });
    TPrimaryTable table;
    int rank = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        // Two neighbours share a place when the letter behind them decides in both directions.
        const bool same =
            i > 0 && collator.compare(text({chars[i - 1], u'B'}), text({chars[i], u'A'})) > 0 &&
            collator.compare(text({chars[i], u'B'}), text({chars[i - 1], u'A'})) > 0;
        if (!same)
            ++rank;
        if (rank > 255)
            return {};
        table.Rank[chars[i]] = std::uint8_t(rank);
    }
    // Every text of one or two characters, in the order of their places; within a run of equal
    // places the collation may order freely, between runs it must agree.
    struct Probe
    {
        std::string Ranks;
        QString Text;
    };
    std::vector<Probe> probes;
    probes.reserve(chars.size() * (chars.size() + 1));
    for (char16_t a : chars) {
        probes.push_back({std::string(1, char(table.Rank[a])), text({a})});
        for (char16_t b : chars)
            probes.push_back({std::string{char(table.Rank[a]), char(table.Rank[b])}, text({a, b})});
    }
    std::sort(probes.begin(), probes.end(),
              [](const Probe &a, const Probe &b) { return a.Ranks < b.Ranks; });
    const QString *previousMax = nullptr;
    for (size_t i = 0; i < probes.size();) {
        size_t end = i;
        const QString *lo = &probes[i].Text;
        const QString *hi = lo;
        for (; end < probes.size() && probes[end].Ranks == probes[i].Ranks; ++end) {
            if (collator.compare(probes[end].Text, *lo) < 0)
                lo = &probes[end].Text;
            if (collator.compare(probes[end].Text, *hi) > 0)
                hi = &probes[end].Text;
        }
        if (previousMax && collator.compare(*previousMax, *lo) >= 0)
            return {};
        previousMax = hi;
        i = end;
    }
    table.Usable = true;
    return table;
}

// The table depends on the collation alone, which every thread makes alike from the user's
// locale, so it is worked out once for the process. That asks the collation some 70,000 times
// (tens of milliseconds): the first sort index starts it on a thread of its own, and the first
// key that needs it waits for it only when it is not ready yet (a list's first filing, after its
// query, finds it done).
const std::shared_future<TPrimaryTable> &PrimaryTableReady()
{
    static const std::shared_future<TPrimaryTable> ready =
        std::async(std::launch::async, BuildPrimaryTable).share();
    return ready;
}

const TPrimaryTable &PrimaryTable()
{
    thread_local const TPrimaryTable *table = &PrimaryTableReady().get();
    return *table;
}

// A key's bytes in an index of sort keys (see TJOVDLDataListSortIndices): the digits and dashes
// before the title as they are, then the collation's first-level weights of the title.
struct TWeighedKey
{
    const std::uint8_t *Bytes;
    std::int32_t Size;
    int PrefixSize;
    QStringView Ident;   // the identifier the key ends in
    bool IdentCodeOrder; // compared with other such identifiers by its character codes
};

// Where the bytes of two keys decide their order in the collation, its sign; 0 where the
// collation must be asked. Keys whose starts differ in length are left to the collation. Of two
// starts of one length that differ, the first differing digit or dash decides (the collation
// orders them as their codes, each by a weight of its own). Behind equal starts come the title,
// a dash and the identifier: the weights of the titles decide where they differ within both;
// where they are equal the identifiers decide, in the order of their codes where both have it.
// Where one title's weights begin the other's, what follows them decides: the collation.
int CompareWeighed(const TWeighedKey &A, const TWeighedKey &B)
{
    if (A.PrefixSize != B.PrefixSize)
        return 0;
    const std::int32_t n = std::min(A.Size, B.Size);
    if (const int c = n > 0 ? std::memcmp(A.Bytes, B.Bytes, size_t(n)) : 0)
        return c < 0 ? -1 : 1;
    if (A.Size != B.Size || !A.IdentCodeOrder || !B.IdentCodeOrder)
        return 0;
    const int c = A.Ident.compare(B.Ident);
    return (c > 0) - (c < 0);
}

// The collation's first-level weights of titles, made by the library the collation itself runs
// on, opened for the same locale with the same settings (normalised input, punctuation counts,
// digits one by one). Whether comparing keys by them (CompareWeighed) gives the collation's
// order is checked against the collation itself with keys of several scripts, accents, case,
// signs, dates and identifiers; where that fails (another collation library, a locale that reads
// a dash and a letter as one), no weights are made and the collation is asked as before.
class TTitleWeights
{
public:
    TTitleWeights()
    {
        const QLocale locale = ListCollator().locale();
        QByteArray name = locale.bcp47Name().toLatin1();
        name.replace('-', '_');
        UErrorCode status = U_ZERO_ERROR;
        FCollator = ucol_open(name.constData(), &status);
        if (U_FAILURE(status) || !FCollator) {
            FCollator = nullptr;
            return;
        }
        for (const auto &[attribute, value] :
             {std::pair{UCOL_NORMALIZATION_MODE, UCOL_ON}, std::pair{UCOL_STRENGTH, UCOL_PRIMARY},
              std::pair{UCOL_NUMERIC_COLLATION, UCOL_OFF},
              std::pair{UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE}}) {
            ucol_setAttribute(FCollator, attribute, value, &status);
        }
        if (U_FAILURE(status) || !AgreesWithCollation()) {
            ucol_close(FCollator);
            FCollator = nullptr;
        }
    }
    ~TTitleWeights()
    {
        if (FCollator)
            ucol_close(FCollator);
    }
    TTitleWeights(const TTitleWeights &) = delete;
    TTitleWeights &operator=(const TTitleWeights &) = delete;

    bool Usable() const { return FCollator != nullptr; }

    // The bytes of the key (see TWeighedKey) into AOut; returns their number. The title is what
    // lies between the start and the dash before the identifier.
    std::int32_t Make(QStringView AKey, int APrefixSize, std::int32_t AIdentSize,
                      std::vector<std::uint8_t> &AOut) const
    {
        const QStringView title = AKey.mid(
            APrefixSize, std::max<qsizetype>(0, AKey.size() - APrefixSize - 1 - AIdentSize));
        return Make(AKey.left(APrefixSize), title, AOut);
    }
    // The same from the start and the title's weights (as an earlier Make wrote them).
    static std::int32_t Join(QStringView APrefix, const std::uint8_t *AWeights, std::int32_t ASize,
                             std::vector<std::uint8_t> &AOut)
    {
        const auto size = size_t(APrefix.size() + ASize);
        if (AOut.size() < size)
            AOut.resize(size + 64);
        for (qsizetype i = 0; i < APrefix.size(); ++i)
            AOut[size_t(i)] = std::uint8_t(APrefix[i].unicode());
        std::copy_n(AWeights, ASize, AOut.data() + APrefix.size());
        return std::int32_t(size);
    }

private:
    std::int32_t Make(QStringView APrefix, QStringView ATitle,
                      std::vector<std::uint8_t> &AOut) const
    {
        const size_t at = size_t(APrefix.size());
        if (AOut.size() < at + 64)
            AOut.resize(at + 64);
        for (qsizetype i = 0; i < APrefix.size(); ++i)
            AOut[size_t(i)] = std::uint8_t(APrefix[i].unicode());
        const auto *text = reinterpret_cast<const UChar *>(ATitle.utf16());
        const auto length = std::int32_t(ATitle.size());
        auto room = std::int32_t(AOut.size() - at);
        std::int32_t size = ucol_getSortKey(FCollator, text, length, AOut.data() + at, room);
        if (size > room) {
            AOut.resize(at + size_t(size) + 64);
            room = std::int32_t(AOut.size() - at);
            size = ucol_getSortKey(FCollator, text, length, AOut.data() + at, room);
        }
        // The weights end where a level ends (byte 1) or the key does (byte 0); neither occurs
        // within them.
        std::int32_t weights = 0;
        while (weights < size && AOut[at + size_t(weights)] > 1)
            ++weights;
        return std::int32_t(at) + weights;
    }

    bool AgreesWithCollation() const
    {
        // Dashes and digits one by one, in the order of their codes, each by a weight of its own.
        static const char16_t signs[] = u"-0123456789";
        for (int i = 0; i < 11; ++i)
            for (int j = 0; j < 11; ++j) {
                const QString a(QChar(signs[i]));
                const QString b(QChar(signs[j]));
                const int c = ListCollator().compare(a + QLatin1Char('5'), b + QLatin1Char('0'));
                if (i != j && (c < 0) != (i < j))
                    return false;
            }
        QStringList titles;
        for (const char *text : {"",         "A",
                                 "Ä",        "B",
                                 "Z",        "0",
                                 "9",        "10",
                                 "-",        "_",
                                 " ",        ".",
                                 "STRAND",   "STRANDA",
                                 "STRAND 2", "STRAND-2",
                                 "STRASSE",  "STRAßE",
                                 "ÆBLE",     "AEBLE",
                                 "A\u00ADB", "AB",
                                 "A-B",      "A B",
                                 "10 UHR",   "ŁÓDŹ",
                                 "LODZ",     "ŁóDŹ",
                                 "KRAKóW",   "KRAKOW",
                                 "GDAńSK",   "МОСКВА",
                                 "москва",   "САНКТ-ПЕТЕРБУРГ",
                                 "ЁЛКА",     "ЕЛКА",
                                 "東京",     "東京都",
                                 "大阪",     "日本",
                                 "にほん",   "ニホン",
                                 "X\u0308",  "\u00BD",
                                 "L\u00B7",  "ÖLMüHLE",
                                 "OLMUHLE",  "Ω",
                                 "ΩMEGA",    "ﬁ",
                                 "FI",       "Ⅻ",
                                 "XII",      "🙂",
                                 "☺"})
            titles << QString::fromUtf8(text);
        const QString prefixes[] = {QString(), QStringLiteral("2019-03-04-12-30-00-0000-"),
                                    QStringLiteral("2019-03-04-12-30-00-0001-"),
                                    QStringLiteral("999990-")};
        const QString idents[] = {QStringLiteral("0123456789ABCDEF0123456789ABCDEF"),
                                  QStringLiteral("0123456789ABCDEF0123456789ABCDF0"),
                                  QStringLiteral("Bild-Ä.jpg")};
        struct Probe
        {
            QString Key;
            std::vector<std::uint8_t> Bytes;
            TWeighedKey Weighed;
        };
        std::vector<Probe> probes;
        probes.reserve(std::size(prefixes) * size_t(titles.size()) * std::size(idents));
        for (const QString &prefix : prefixes)
            for (const QString &title : titles)
                for (const QString &ident : idents) {
                    if (!prefix.isEmpty() && !IsUpperHex(ident))
                        continue; // an identifier of a file only behind titles alone
                    Probe probe;
                    probe.Key = prefix + title + QLatin1Char('-') + ident;
                    const std::int32_t size = Make(probe.Key, int(prefix.size()),
                                                   std::int32_t(ident.size()), probe.Bytes);
                    probes.push_back(std::move(probe));
                    Probe &p = probes.back();
                    p.Weighed = {p.Bytes.data(), size, int(prefix.size()),
                                 QStringView(p.Key).right(ident.size()),
                                 IsUpperHex(ident) && HexOrderIsCodeOrder()};
                }
        for (const Probe &a : probes)
            for (const Probe &b : probes) {
                const int c = CompareWeighed(a.Weighed, b.Weighed);
                if (c == 0)
                    continue;
                const int expected = ListCollator().compare(a.Key, b.Key);
                if ((expected > 0) - (expected < 0) != c)
                    return false;
            }
        return true;
    }

    UCollator *FCollator = nullptr;
};

const TTitleWeights &TitleWeights()
{
    thread_local const TTitleWeights weights;
    return weights;
}

// Two byte strings in the order of their bytes, a shorter one first where it begins the other.
int CompareBytes(const std::uint8_t *A, std::int32_t ASize, const std::uint8_t *B,
                 std::int32_t BSize, std::int32_t AFrom = 0)
{
    const std::int32_t n = std::min(ASize, BSize);
    if (AFrom < n)
        if (const int c = std::memcmp(A + AFrom, B + AFrom, size_t(n - AFrom)))
            return c;
    return ASize < BSize ? -1 : ASize > BSize ? 1 : 0;
}

// The first 32 bytes of a key's bytes in an index of sort keys, packed as a head; behind bytes
// shorter than that the characters of an identifier that compares by its codes (hexadecimal
// digits: one byte each), then zero.
TJOVDLDataListSortIndicesItem::Head PackWeighedHead(const std::uint8_t *ABytes, std::int32_t ASize,
                                                    QStringView AIdent)
{
    std::uint8_t bytes[32] = {};
    const std::int32_t n = std::min<std::int32_t>(ASize, 32);
    std::copy_n(ABytes, n, bytes);
    for (qsizetype i = 0; n + i < 32 && i < AIdent.size(); ++i)
        bytes[n + i] = std::uint8_t(AIdent[i].unicode());
    TJOVDLDataListSortIndicesItem::Head head;
    for (size_t w = 0; w < head.size(); ++w) {
        std::uint64_t v = 0;
        std::memcpy(&v, bytes + 8 * w, sizeof v);
        if constexpr (std::endian::native == std::endian::little)
            v = __builtin_bswap64(v);
        head[w] = v;
    }
    return head;
}

// Two heads of keys' bytes in an index of sort keys (of ASize and BSize bytes, with starts of one
// length; AIdents: both identifiers compare by their codes and stand in the heads behind the
// bytes): the sign where they differ within both keys' bytes, or, behind bytes equal throughout,
// within the identifiers (see CompareWeighed); 0 where the rest must decide.
int CompareWeighedHeads(const TJOVDLDataListSortIndicesItem::Head &A, std::int32_t ASize,
                        const TJOVDLDataListSortIndicesItem::Head &B, std::int32_t BSize,
                        bool AIdents)
{
    for (size_t w = 0; w < A.size(); ++w) {
        if (A[w] == B[w])
            continue;
        const auto at = std::int32_t(8 * w) + std::countl_zero(A[w] ^ B[w]) / 8;
        if (at >= std::min(ASize, BSize) && !(AIdents && ASize == BSize))
            return 0; // behind the end of one of them
        return A[w] < B[w] ? -1 : 1;
    }
    return 0;
}

// Two packed heads word by word (a call to memcmp costs more than the four words).
int CompareHeads(const TJOVDLDataListSortIndicesItem::Head &A,
                 const TJOVDLDataListSortIndicesItem::Head &B)
{
    for (size_t i = 0; i < A.size(); ++i)
        if (A[i] != B[i])
            return A[i] < B[i] ? -1 : 1;
    return 0;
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
    int year = 0;
    int month = 0;
    int day = 0;
    // From 1 January of the year 1 (day -693593) to 31 December 9999 (day 2958465), the
    // Gregorian calendar counted in whole 400-year cycles; outside, the platform's date.
    if (days >= -693593 && days <= 2958465) {
        // Days since 1 March of the year 0, so that the leap day ends a year.
        const std::int64_t z = std::int64_t(days) + 693593 + 306;
        const std::int64_t era = z / 146097;
        const std::int64_t doe = z - era * 146097; // day of the 400-year cycle
        const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100); // from 1 March
        const std::int64_t mp = (5 * doy + 2) / 153;                      // month from March
        day = int(doy - (153 * mp + 2) / 5 + 1);
        month = int(mp < 10 ? mp + 3 : mp - 9);
        year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
    } else {
        QDate(1899, 12, 30).addDays(std::int64_t(days)).getDate(&year, &month, &day);
    }
    const int t = int(ms);
    return {year, month, day, t / 3600000, t / 60000 % 60, t / 1000 % 60, t % 1000};
}

// At least ADigits digits, as "%.Nd" writes them (a minus sign before the digits), then a dash;
// returns the characters written (at most 13).
int PutDigits(char16_t *AOut, int AValue, int ADigits)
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
    int written = 0;
    if (v < 0)
        AOut[written++] = u'-';
    while (n > 0)
        AOut[written++] = char16_t(buffer[--n]);
    AOut[written++] = u'-';
    return written;
}

// What the date and filter keys have before the upper-cased title (see BuildKey), at most 7
// numbers of 13 characters; returns the characters written (none for the title key).
int KeyPrefix(const TJOVDLSortValues *AValues, TJOVDLDataListSortIndexName AIndexName,
              char16_t *AOut)
{
    int size = 0;
    switch (AIndexName) {
    case sinTitel:
        break;
    case sinDate: {
        const TDecodedDateTime d = DecodeDateTime(AValues->Datum());
        // "yyyy-mm-dd-hh-nn-ss-zzzz-", as "%.4d-%.2d-..." would write it.
        if (d.year >= 0 && d.year <= 9999) {
            // Every number fits its width (the year too): two digits at a time.
            auto pair = [&](int AValue) {
                AOut[size++] = char16_t(u'0' + AValue / 10);
                AOut[size++] = char16_t(u'0' + AValue % 10);
            };
            for (const int v : {d.year / 100, d.year % 100, -1, d.month, -1, d.day, -1, d.hour, -1,
                                d.minute, -1, d.second, -1, d.msec / 100, d.msec % 100, -1}) {
                if (v < 0)
                    AOut[size++] = u'-';
                else
                    pair(v);
            }
            break;
        }
        const std::pair<int, int> parts[] = {{d.year, 4},   {d.month, 2},  {d.day, 2}, {d.hour, 2},
                                             {d.minute, 2}, {d.second, 2}, {d.msec, 4}};
        for (const auto &[value, digits] : parts)
            size += PutDigits(AOut + size, value, digits);
        break;
    }
    case sinFilter:
        size = PutDigits(AOut, int(999999 - std::int64_t(AValues->Filter())), 6);
        break;
    }
    return size;
}

// A head from the places of a key's first 32 characters, one byte each in order: byte i goes to
// word i / 8, the earlier bytes into the higher bits.
TJOVDLDataListSortIndicesItem::Head PackHead(const std::uint8_t *APlaces)
{
    TJOVDLDataListSortIndicesItem::Head head;
    for (size_t w = 0; w < head.size(); ++w) {
        std::uint64_t v = 0;
        std::memcpy(&v, APlaces + 8 * w, sizeof v);
        if constexpr (std::endian::native == std::endian::little)
            v = __builtin_bswap64(v);
        head[w] = v;
    }
    return head;
}

// The date and filter keys end in the title key. While the item's title entry stands filed and
// unmarked, its key is the one the item's title and identifier give now (an identifier never
// changes while the item is listed), so those keys are built from it: the title and identifier
// need not be read and upper-cased again, nor their places looked up.
const TJOVDLDataListSortIndicesItem *CurrentTitleEntry(const TJOVDLDataListSortIndicesItem *AEntry,
                                                       TJOVDLDataListSortIndexName AName)
{
    if (AName == sinTitel)
        return nullptr;
    // The entries of an item's record lie in index order, the title entry first.
    const TJOVDLDataListSortIndicesItem *title = AEntry - int(AName);
    return title->Filed && !title->Pending ? title : nullptr;
}

} // namespace

int JOVDLListCompare(QStringView A, QStringView B)
{
    if (IsUpperHex(A) && IsUpperHex(B) && HexOrderIsCodeOrder())
        return A.compare(B, Qt::CaseSensitive);
    return ListCollator().compare(A, B);
}

bool JOVDLListIsCodeOrderKey(QStringView A)
{
    return IsUpperHex(A) && HexOrderIsCodeOrder();
}

int JOVDLListCollatorCompare(QStringView A, QStringView B)
{
    return ListCollator().compare(A, B);
}

bool JOVDLListPrimaryRanks(const QString &A, std::string &ARanks)
{
    ARanks.clear();
    const TPrimaryTable &table = PrimaryTable();
    if (!table.Usable || A.isEmpty())
        return false;
    ARanks.resize(size_t(A.size()));
    for (qsizetype i = 0; i < A.size(); ++i) {
        const char16_t c = A[i].unicode();
        const std::uint8_t rank = c < 256 ? table.Rank[c] : 0;
        if (rank == 0) {
            ARanks.clear();
            return false;
        }
        ARanks[size_t(i)] = char(rank);
    }
    return true;
}

// ---- TJOVDLDataListKeyStore ----------------------------------------------------------------

char16_t *TJOVDLDataListKeyStore::Take(qsizetype ASize, std::int32_t &ABlock)
{
    if (FCurrent < 0 ||
        FBlocks[size_t(FCurrent)].Used + ASize > FBlocks[size_t(FCurrent)].Capacity) {
        // The block written so far stays in use while texts in it are; one without any is spare.
        if (FCurrent >= 0 && FBlocks[size_t(FCurrent)].Live == 0) {
            FBlocks[size_t(FCurrent)].Used = 0;
            FHeld -= FBlocks[size_t(FCurrent)].Capacity;
            FSpare.push_back(FCurrent);
        }
        if (!FSpare.empty()) {
            FCurrent = FSpare.back();
            FSpare.pop_back();
        } else {
            FCurrent = std::int32_t(FBlocks.size());
            FBlocks.emplace_back();
        }
        Block &block = FBlocks[size_t(FCurrent)];
        // A text longer than a block gets a block of its own size, which is not kept spare.
        const qsizetype capacity = std::max(kBlockSize, ASize);
        if (block.Capacity != capacity) {
            block.Text = std::make_unique_for_overwrite<char16_t[]>(size_t(capacity));
            block.Capacity = capacity;
        }
        block.Used = 0;
        block.Live = 0;
        FHeld += capacity;
    }
    Block &block = FBlocks[size_t(FCurrent)];
    char16_t *text = block.Text.get() + block.Used;
    block.Used += ASize;
    block.Live += ASize;
    FLive += ASize;
    ABlock = FCurrent;
    return text;
}

void TJOVDLDataListKeyStore::Release(std::int32_t ABlock, qsizetype ASize)
{
    Block &block = FBlocks[size_t(ABlock)];
    block.Live -= ASize;
    FLive -= ASize;
    if (block.Live > 0)
        return;
    if (ABlock == FCurrent) {
        block.Used = 0; // nothing written in it is used any more: write from its start again
        return;
    }
    FHeld -= block.Capacity;
    block.Used = 0;
    // Spare blocks beyond those in use are freed (and so is a block of one long text).
    if (block.Capacity != kBlockSize || qsizetype(FSpare.size()) * kBlockSize > FHeld) {
        block.Text.reset();
        block.Capacity = 0;
    }
    FSpare.push_back(ABlock);
}

bool TJOVDLDataListKeyStore::Wasteful() const
{
    return FHeld > 2 * FLive + 4 * kBlockSize;
}

void TJOVDLDataListKeyStore::Clear()
{
    FBlocks.clear();
    FSpare.clear();
    FCurrent = -1;
    FLive = 0;
    FHeld = 0;
}

// ---- TJOVDLDataListSortIndicesItem -----------------------------------------------------------

void TJOVDLDataListSortIndicesItem::SetItemLink(TJOVDLDataListItem *AItemLink)
{
    FItemLink = AItemLink;
    FValues = AItemLink ? AItemLink->SortValues() : nullptr;
    FIdentSize = AItemLink ? std::int32_t(AItemLink->Identifier().size()) : 0;
    FIdentCodeOrder = AItemLink && JOVDLListIsCodeOrderKey(AItemLink->Identifier());
}

void TJOVDLDataListSortIndicesItem::SetKey(TJOVDLDataListKeyStore &AStore, QStringView AKey,
                                           const Head &AHead, bool AHasHead,
                                           const Collation &ACollation)
{
    const Head head = AHead; // AHead may be this entry's own, which DropKey clears
    const qsizetype size = AKey.size();
    char16_t *text = nullptr;
    std::int32_t block = -1;
    if (size > 0) {
        text = AStore.Take(size, block);
        std::copy_n(AKey.utf16(), size, text);
    }
    // The collation bytes may be this entry's own as well (written anew in place): taken before
    // the old ones are given back.
    const char16_t *coll = nullptr;
    std::int32_t collBlock = -1;
    const std::int32_t units = (ACollation.Size + 1) / 2;
    if (units > 0) {
        char16_t *room = AStore.Take(units, collBlock);
        std::memcpy(room, ACollation.Bytes, size_t(ACollation.Size));
        coll = room;
    }
    DropKey(AStore);
    FText = text;
    FSize = std::int32_t(size);
    FBlock = block;
    FHead = head;
    FHasHead = AHasHead && size > 0;
    if (ACollation.Kind == CollationKind::SortKey) {
        // The head holds the first of the key's bytes instead of places.
        FHead = PackWeighedHead(ACollation.Bytes, ACollation.Size,
                                FIdentCodeOrder ? KeyIdentifier() : QStringView());
        FHasHead = false;
    }
    FColl = coll;
    FCollSize = ACollation.Size;
    FCollBlock = collBlock;
    FCollKind = ACollation.Kind;
    FPrefixSize = ACollation.PrefixSize;
}

void TJOVDLDataListSortIndicesItem::SetCollation(TJOVDLDataListKeyStore &AStore,
                                                 const Collation &ACollation)
{
    const char16_t *coll = nullptr;
    std::int32_t collBlock = -1;
    const std::int32_t units = (ACollation.Size + 1) / 2;
    if (units > 0) {
        char16_t *room = AStore.Take(units, collBlock);
        std::memcpy(room, ACollation.Bytes, size_t(ACollation.Size));
        coll = room;
    }
    if (FCollBlock >= 0)
        AStore.Release(FCollBlock, (FCollSize + 1) / 2);
    if (ACollation.Kind == CollationKind::SortKey) {
        FHead = PackWeighedHead(ACollation.Bytes, ACollation.Size,
                                FIdentCodeOrder ? KeyIdentifier() : QStringView());
        FHasHead = false;
    }
    FColl = coll;
    FCollSize = ACollation.Size;
    FCollBlock = collBlock;
    FCollKind = ACollation.Kind;
    FPrefixSize = ACollation.PrefixSize;
}

void TJOVDLDataListSortIndicesItem::DropKey(TJOVDLDataListKeyStore &AStore)
{
    if (FBlock >= 0)
        AStore.Release(FBlock, FSize);
    if (FCollBlock >= 0)
        AStore.Release(FCollBlock, (FCollSize + 1) / 2);
    FText = nullptr;
    FSize = 0;
    FBlock = -1;
    FHead = Head{};
    FHasHead = false;
    FColl = nullptr;
    FCollSize = 0;
    FCollBlock = -1;
    FCollKind = CollationKind::None;
    FPrefixSize = 0;
}

bool TJOVDLDataListSortIndicesItem::Less(const TJOVDLDataListSortIndicesItem *A,
                                         const TJOVDLDataListSortIndicesItem *B)
{
    int c = 0;
    if (A->FHasHead && B->FHasHead)
        if (const int h = CompareHeads(A->FHead, B->FHead))
            return h < 0;
    const auto *a = reinterpret_cast<const std::uint8_t *>(A->FColl);
    const auto *b = reinterpret_cast<const std::uint8_t *>(B->FColl);
    if (A->FCollKind == CollationKind::SortKey && B->FCollKind == CollationKind::SortKey) {
        if (A->FPrefixSize == B->FPrefixSize)
            if (const int h = CompareWeighedHeads(A->FHead, A->FCollSize, B->FHead, B->FCollSize,
                                                  A->FIdentCodeOrder && B->FIdentCodeOrder))
                return h < 0;
        c = CompareWeighed(
            {a, A->FCollSize, A->FPrefixSize, A->KeyIdentifier(), A->FIdentCodeOrder},
            {b, B->FCollSize, B->FPrefixSize, B->KeyIdentifier(), B->FIdentCodeOrder});
        if (c == 0)
            c = JOVDLListCollatorCompare(A->Key(), B->Key());
    } else if (A->FCollKind == CollationKind::Places && B->FCollKind == CollationKind::Places) {
        // Different first-level places decide as the collation would (the first 32 are the
        // heads, equal here); equal ones leave it to the collation (accents, case).
        c = CompareBytes(a, A->FCollSize, b, B->FCollSize, 32);
        if (c == 0 && A->Key() != B->Key())
            c = JOVDLListCollatorCompare(A->Key(), B->Key());
    } else {
        c = JOVDLListCompare(A->Key(), B->Key());
    }
    if (c == 0)
        c = A->Key().compare(B->Key());
    if (c != 0)
        return c < 0;
    return std::less<const TJOVDLDataListItem *>()(A->FItemLink, B->FItemLink);
}

// ---- Index ---------------------------------------------------------------------------------

namespace {

// Keying many entries reads, for each, the entry, the item's sort values, its title and the old
// key, scattered over the heap: waiting for each of them in turn costs more than building the
// key. So the memory of the entries a few steps ahead is asked for early, one link of the chain
// per step, each link read only once the step before brought it in.
void WarmAhead(const std::vector<TJOVDLDataListSortIndicesItem *> &AEntries, size_t AAt,
               TJOVDLDataListSortIndexName AName)
{
    const size_t count = AEntries.size();
    if (AAt + 16 < count)
        __builtin_prefetch(AEntries[AAt + 16]);
    if (AAt + 8 < count) {
        const TJOVDLDataListSortIndicesItem *entry = AEntries[AAt + 8];
        __builtin_prefetch(entry->Values());
        __builtin_prefetch(entry->Key().utf16());
        if (const auto *title = CurrentTitleEntry(entry, AName))
            __builtin_prefetch(title->Key().utf16());
        else if (entry->KeyIdentifier().isNull())
            __builtin_prefetch(entry->ItemLink()->Identifier().constData());
    }
    if (AAt + 4 < count && !CurrentTitleEntry(AEntries[AAt + 4], AName))
        __builtin_prefetch(AEntries[AAt + 4]->Values()->Titel().constData());
}

} // namespace

namespace {
// Up to this many re-keyed entries, or one in 64 of the index, are moved one by one (a search and
// a block move each); more are sorted together and merged in one pass over the index.
constexpr size_t kMoveOneByOne = 32;
} // namespace

void TJOVDLDataListSortIndices::Index::Mark(Entry *AEntry)
{
    if (AEntry->Pending)
        return;
    AEntry->Pending = true;
    FMarked.push_back(AEntry);
}

QStringView TJOVDLDataListSortIndices::Index::BuildEntryKey(const Entry *AEntry,
                                                            TJOVDLDataListSortIndexName AName,
                                                            Scratch &AScratch, Entry::Head &AHead,
                                                            bool &AHasHead)
{
    const TJOVDLSortValues *values = AEntry->Values();
    char16_t prefix[7 * 13];
    const int prefixSize = KeyPrefix(values, AName, prefix);
    const Entry *titleEntry = CurrentTitleEntry(AEntry, AName);
    const QString *title = nullptr;
    QStringView ident;
    qsizetype size = prefixSize;
    if (titleEntry) {
        size += titleEntry->Key().size();
    } else {
        title = &values->Titel();
        // A key already written ends in the identifier: reading it there spares a visit to the
        // item's own text.
        ident = AEntry->KeyIdentifier();
        if (ident.isNull())
            ident = AEntry->ItemLink()->Identifier();
        size += title->size() + 1 + ident.size();
    }
    std::vector<char16_t> &text = AScratch.Text;
    std::vector<std::uint8_t> &places = AScratch.Places;
    if (text.size() < size_t(size))
        text.resize(size_t(size) + 64);
    if (places.size() < size_t(size) + 32)
        places.resize(size_t(size) + 96);
    // The text and the places of its characters are written in one pass.
    const TPrimaryTable &table = PrimaryTable();
    char16_t *out = text.data();
    std::uint8_t *place = places.data();
    bool missing = !table.Usable;
    auto put = [&](char16_t c) {
        *out++ = c;
        const std::uint8_t rank = c < 256 ? table.Rank[c] : 0;
        *place++ = rank;
        missing |= rank == 0;
    };
    for (int i = 0; i < prefixSize; ++i)
        put(prefix[i]);
    if (titleEntry) {
        const QStringView key = titleEntry->Key();
        const Entry::Collation titleColl = titleEntry->KeyCollation();
        if (titleColl.Kind == Entry::CollationKind::Places && titleColl.Size == key.size()) {
            // The places of the title key are kept beside it.
            out = std::copy_n(key.utf16(), key.size(), out);
            place = std::copy_n(titleColl.Bytes, key.size(), place);
        } else {
            for (const QChar ch : key)
                put(ch.unicode());
        }
    } else {
        for (const QChar ch : *title) {
            const char16_t c = ch.unicode();
            put(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
        }
        put(u'-');
        for (const QChar ch : ident)
            put(ch.unicode());
    }
    std::fill_n(place, 32, std::uint8_t(0));
    AScratch.PrefixSize = prefixSize;
    AHead = PackHead(places.data());
    AHasHead = !missing && size > 0;
    return QStringView(text.data(), size);
}

TJOVDLDataListSortIndicesItem::Collation
TJOVDLDataListSortIndices::Index::CollationOf(const Entry *AEntry,
                                              TJOVDLDataListSortIndexName AName, QStringView AKey,
                                              bool AHasHead, Scratch &AScratch)
{
    const auto prefixSize = std::uint8_t(AScratch.PrefixSize);
    if (!FSortKeys && !AHasHead && TitleWeights().Usable())
        UseSortKeys(AScratch);
    if (FSortKeys) {
        // The date and filter keys take the title's weights from the title key, while it is
        // current and has them.
        const Entry *titleEntry = CurrentTitleEntry(AEntry, AName);
        const Entry::Collation title = titleEntry ? titleEntry->KeyCollation() : Entry::Collation{};
        const std::int32_t size =
            title.Kind == Entry::CollationKind::SortKey && title.PrefixSize == 0
                ? TTitleWeights::Join(AKey.left(prefixSize), title.Bytes, title.Size,
                                      AScratch.SortKey)
                : TitleWeights().Make(AKey, prefixSize, AEntry->IdentSize(), AScratch.SortKey);
        return {AScratch.SortKey.data(), size, Entry::CollationKind::SortKey, prefixSize};
    }
    if (AHasHead)
        return {AScratch.Places.data(), std::int32_t(AKey.size()), Entry::CollationKind::Places,
                prefixSize};
    return {nullptr, 0, Entry::CollationKind::None, prefixSize};
}

void TJOVDLDataListSortIndices::Index::UseSortKeys(Scratch &AScratch)
{
    FSortKeys = true;
    // Every key already written gets its bytes: those filed (or standing in the index while a
    // run is filed) and those of the run.
    std::vector<std::uint8_t> bytes;
    auto convert = [&](Entry *e) {
        const Entry::Collation coll = e->KeyCollation();
        if (coll.Kind == Entry::CollationKind::SortKey || e->Key().isEmpty())
            return;
        const std::int32_t size =
            TitleWeights().Make(e->Key(), coll.PrefixSize, e->IdentSize(), bytes);
        e->SetCollation(FStore,
                        {bytes.data(), size, Entry::CollationKind::SortKey, coll.PrefixSize});
    };
    FEntries.ForEach(convert);
    for (Entry *e : AScratch.Run)
        convert(e);
}

void TJOVDLDataListSortIndices::Index::Flush(TJOVDLDataListSortIndexName AName, Scratch &AScratch)
{
    if (FMarked.empty())
        return;
    Entry::Head head;
    bool hasHead = false;
    if (FMarked.size() <= kMoveOneByOne || FMarked.size() * 64 <= size_t(FEntries.Count())) {
        // Few: each changed entry leaves its place under the old key and is filed under the new.
        AScratch.Run.clear();
        for (Entry *entry : FMarked) {
            entry->Pending = false;
            const QStringView key = BuildEntryKey(entry, AName, AScratch, head, hasHead);
            if (entry->Filed && key == entry->Key())
                continue;
            if (entry->Filed)
                Remove(entry);
            entry->SetKey(FStore, key, head, hasHead,
                          CollationOf(entry, AName, key, hasHead, AScratch));
            Insert(entry);
        }
        FMarked.clear();
        if (FStore.Wasteful())
            Compact();
        return;
    }
    // Many: the changed entries take their new keys in place (the rest of the index is told
    // apart by being filed, not by its keys) and are merged in as one sorted run.
    std::vector<Entry *> &run = AScratch.Run;
    run.clear();
    size_t refiled = 0;
    const size_t count = FMarked.size();
    for (size_t i = 0; i < count; ++i) {
        WarmAhead(FMarked, i, AName);
        Entry *entry = FMarked[i];
        entry->Pending = false;
        const QStringView key = BuildEntryKey(entry, AName, AScratch, head, hasHead);
        if (entry->Filed && key == entry->Key())
            continue;
        refiled += entry->Filed ? 1 : 0;
        entry->Filed = false;
        entry->SetKey(FStore, key, head, hasHead,
                      CollationOf(entry, AName, key, hasHead, AScratch));
        run.push_back(entry);
    }
    FMarked.clear();
    if (!run.empty())
        Merge(AScratch, refiled);
    if (FStore.Wasteful())
        Compact();
}

void TJOVDLDataListSortIndices::Index::Compact()
{
    // A key written anew keeps its place, its head and its collation bytes: it is the same text.
    std::vector<char16_t> text;
    std::vector<std::uint8_t> bytes;
    FEntries.ForEach([&](Entry *e) {
        const QStringView key = e->Key();
        text.assign(key.utf16(), key.utf16() + key.size());
        Entry::Collation coll = e->KeyCollation();
        bytes.assign(coll.Bytes, coll.Bytes + coll.Size);
        coll.Bytes = bytes.data();
        e->SetKey(FStore, QStringView(text.data(), qsizetype(text.size())), e->KeyHead(),
                  e->HasHead(), coll);
    });
}

void TJOVDLDataListSortIndices::Index::Merge(Scratch &AScratch, size_t ARefiled)
{
    std::vector<Entry *> &run = AScratch.Run;
    // The rest: what stays filed, in its order (the entries of the run left their old places).
    // When every filed entry is in the run (a new title for every item), there is none, and the
    // entries need not be visited to find that out.
    std::vector<Entry *> &merged = AScratch.Merged;
    merged.clear();
    if (size_t(FEntries.Count()) > ARefiled)
        FEntries.ForEach([&](Entry *e) {
            if (e->Filed)
                merged.push_back(e);
        });
    std::vector<Scratch::Sorted> &sorting = AScratch.Sorting;
    sorting.clear();
    for (Entry *entry : run) {
        entry->Filed = true;
        const Entry::Collation coll = entry->KeyCollation();
        const bool weighed = coll.Kind == Entry::CollationKind::SortKey;
        sorting.push_back({entry->KeyHead(), entry, weighed ? coll.Size : 0,
                           weighed ? coll.PrefixSize : std::uint8_t(0), entry->HasHead(), weighed,
                           entry->IdentCodeOrder()});
    }
    std::sort(sorting.begin(), sorting.end(),
              [](const Scratch::Sorted &a, const Scratch::Sorted &b) {
                  if (a.HasHead && b.HasHead) {
                      if (const int h = CompareHeads(a.Head, b.Head))
                          return h < 0;
                  } else if (a.Weighed && b.Weighed && a.PrefixSize == b.PrefixSize) {
                      if (const int h = CompareWeighedHeads(a.Head, a.Size, b.Head, b.Size,
                                                            a.IdentCodeOrder && b.IdentCodeOrder))
                          return h < 0;
                  }
                  return Entry::Less(a.E, b.E);
              });
    for (size_t i = 0; i < sorting.size(); ++i)
        run[i] = sorting[i].E;
    if (merged.empty()) {
        FEntries.Assign(run);
        return;
    }
    const size_t rest = merged.size();
    merged.insert(merged.end(), run.begin(), run.end());
    std::inplace_merge(merged.begin(), merged.begin() + std::ptrdiff_t(rest), merged.end(),
                       &Entry::Less);
    FEntries.Assign(merged);
}

void TJOVDLDataListSortIndices::Index::Insert(Entry *AEntry)
{
    // Lists mostly arrive in title order: a key then mostly goes at the end.
    int at = FEntries.Count();
    if (at > 0 && !Entry::Less(FEntries.Back(), AEntry))
        at = FEntries.LowerBound([&](const Entry *e) { return Entry::Less(e, AEntry); });
    FEntries.Insert(at, AEntry);
    AEntry->Filed = true;
}

void TJOVDLDataListSortIndices::Index::Forget(Entry *AEntry)
{
    Remove(AEntry);
    AEntry->DropKey(FStore);
    AEntry->Pending = false;
    if (FStore.Wasteful())
        Compact();
}

void TJOVDLDataListSortIndices::Index::Remove(Entry *AEntry)
{
    const int pos = Position(AEntry);
    if (pos >= 0)
        FEntries.Take(pos);
    AEntry->Filed = false;
}

int TJOVDLDataListSortIndices::Index::Position(const Entry *AEntry) const
{
    if (!AEntry->Filed)
        return -1;
    const int at = FEntries.LowerBound([&](const Entry *e) { return Entry::Less(e, AEntry); });
    if (at == FEntries.Count() || FEntries.At(at) != AEntry)
        return -1;
    return at;
}

// ---- TJOVDLDataListSortIndices ---------------------------------------------------------------

TJOVDLDataListSortIndices::TJOVDLDataListSortIndices()
{
    PrimaryTableReady();
}

TJOVDLDataListSortIndices::~TJOVDLDataListSortIndices()
{
    Clear();
}

QString TJOVDLDataListSortIndices::BuildKey(const TJOVDLDataListItem *AItem,
                                            TJOVDLDataListSortIndexName AIndexName)
{
    QString key;
    BuildKey(AItem, AIndexName, key);
    return key;
}

void TJOVDLDataListSortIndices::BuildKey(const TJOVDLDataListItem *AItem,
                                         TJOVDLDataListSortIndexName AIndexName, QString &AKey)
{
    const TJOVDLSortValues *values = AItem->SortValues();
    const QString &title = values->Titel();
    const QString &ident = AItem->Identifier();
    char16_t prefix[7 * 13];
    const int prefixSize = KeyPrefix(values, AIndexName, prefix);
    // Written in place: the buffer of AKey is reused when it is large enough (a flush builds
    // thousands of keys in one buffer).
    const qsizetype size = prefixSize + title.size() + 1 + ident.size();
    if (!AKey.isDetached() || AKey.capacity() < size) {
        AKey = QString();
        AKey.reserve(size + 16);
    }
    AKey.resize(size);
    char16_t *out = reinterpret_cast<char16_t *>(AKey.data());
    out = std::copy_n(prefix, prefixSize, out);
    for (const QChar ch : title) {
        const char16_t c = ch.unicode();
        *out++ = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    }
    *out++ = u'-';
    std::copy_n(reinterpret_cast<const char16_t *>(ident.constData()), ident.size(), out);
}

TJOVDLDataListSortIndices::Record *TJOVDLDataListSortIndices::AddIndices(TJOVDLDataListItem *AItem)
{
    if (!AItem)
        return nullptr;
    // One search of the table for both: whether the item is known, and the place for it if not.
    Record *&slot = FRecords[AItem];
    if (Record *known = slot) {
        ChangeSortValue(known, sinTitel);
        return known;
    }
    Record *record = TakeRecord(AItem);
    slot = record;
    for (int i = 0; i < 3; ++i)
        FIndex[size_t(i)].Mark(&record->E[i]);
    return record;
}

TJOVDLDataListSortIndices::Record *TJOVDLDataListSortIndices::TakeRecord(TJOVDLDataListItem *AItem)
{
    if (FFree.empty()) {
        constexpr size_t kChunk = 256;
        FChunks.push_back(std::make_unique<Record[]>(kChunk));
        Record *chunk = FChunks.back().get();
        for (size_t i = kChunk; i > 0; --i)
            FFree.push_back(&chunk[i - 1]);
    }
    Record *record = FFree.back();
    FFree.pop_back();
    for (Entry &entry : record->E) {
        entry.SetItemLink(AItem);
        entry.Filed = false;
        entry.Pending = false;
    }
    return record;
}

bool TJOVDLDataListSortIndices::ChangeSortValue(TJOVDLDataListItem *AItem,
                                                TJOVDLDataListSortIndexName ASortIndexName)
{
    Record *record = FRecords.value(AItem);
    if (!record)
        return false;
    ChangeSortValue(record, ASortIndexName);
    return true;
}

void TJOVDLDataListSortIndices::ChangeSortValue(Record *ARecord,
                                                TJOVDLDataListSortIndexName ASortIndexName)
{
    for (int i = 0; i < 3; ++i)
        if (ASortIndexName == sinTitel || ASortIndexName == i)
            FIndex[size_t(i)].Mark(&ARecord->E[i]);
}

void TJOVDLDataListSortIndices::Flush() const
{
    for (int i = 0; i < 3; ++i)
        FIndex[size_t(i)].Flush(TJOVDLDataListSortIndexName(i), FScratch);
}

void TJOVDLDataListSortIndices::Delete(const TJOVDLDataListItem *AItem)
{
    Record *record = FRecords.value(AItem);
    if (!record)
        return;
    Flush();
    for (int i = 0; i < 3; ++i)
        FIndex[size_t(i)].Forget(&record->E[i]);
    FRecords.remove(AItem);
    FFree.push_back(record);
}

void TJOVDLDataListSortIndices::Clear()
{
    for (Index &index : FIndex)
        index.Clear();
    FRecords.clear();
    FFree.clear();
    FChunks.clear();
    FScratch = Scratch();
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
    const int name = IndexOfName(ASortOrder);
    FIndex[size_t(name)].Flush(TJOVDLDataListSortIndexName(name), FScratch);
    const int at = Descending(ASortOrder) ? count - 1 - AIndex : AIndex;
    return FIndex[size_t(name)].At(at)->ItemLink();
}

int TJOVDLDataListSortIndices::IndexOf(const TJOVDLDataListItem *AItem,
                                       TJOVDLDataListSortOrder ASortOrder) const
{
    const Record *record = FRecords.value(AItem);
    if (!record)
        return -1;
    const int name = IndexOfName(ASortOrder);
    FIndex[size_t(name)].Flush(TJOVDLDataListSortIndexName(name), FScratch);
    const int pos = FIndex[size_t(name)].Position(&record->E[name]);
    if (pos < 0)
        return -1;
    return Descending(ASortOrder) ? Count() - 1 - pos : pos;
}
