#include "cJOVDLDataListCollation.h"

#include <unicode/ucol.h>

#include <QCollator>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <future>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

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
    // Without a branch per character: every identifier of a list is read once it is filed.
    bool hex = true;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        hex &= (char16_t(u - u'0') <= 9) | (char16_t(u - u'A') <= 5);
    }
    return hex;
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
TJOVDLListPrimaryTable BuildPrimaryTable()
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
    TJOVDLListPrimaryTable table;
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
const std::shared_future<TJOVDLListPrimaryTable> &PrimaryTableReady()
{
    static const std::shared_future<TJOVDLListPrimaryTable> ready =
        // The first key to wait for it builds it when the system makes no further thread.
        std::async(std::launch::async | std::launch::deferred, BuildPrimaryTable).share();
    return ready;
}

// The collation's first-level weights of titles, made by the library the collation itself runs
// on, opened for the same locale with the same settings (normalised input, punctuation counts,
// digits one by one). Whether comparing keys by them (JOVDLCompareWeighed) gives the collation's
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

    // The bytes of the key (see TJOVDLWeighedKey) into AOut; returns their number. The title is
    // what lies between the start and the identifier, with the dash before the identifier.
    std::int32_t Make(QStringView AKey, int APrefixSize, std::int32_t AIdentSize,
                      std::vector<std::uint8_t> &AOut) const
    {
        const QStringView title =
            AKey.mid(APrefixSize, std::max<qsizetype>(0, AKey.size() - APrefixSize - AIdentSize));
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
                const QString a{QChar(signs[i])};
                const QString b{QChar(signs[j])};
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
            TJOVDLWeighedKey Weighed;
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
                const int c = JOVDLCompareWeighed(a.Weighed, b.Weighed);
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

} // namespace

void JOVDLListPrimaryTableStart()
{
    PrimaryTableReady();
}

const TJOVDLListPrimaryTable &JOVDLListPrimaryTable()
{
    thread_local const TJOVDLListPrimaryTable *table = &PrimaryTableReady().get();
    return *table;
}

bool JOVDLTitleWeightsUsable()
{
    return TitleWeights().Usable();
}

std::int32_t JOVDLTitleWeights(QStringView AKey, int APrefixSize, std::int32_t AIdentSize,
                               std::vector<std::uint8_t> &AOut)
{
    return TitleWeights().Make(AKey, APrefixSize, AIdentSize, AOut);
}

std::int32_t JOVDLJoinTitleWeights(QStringView APrefix, const std::uint8_t *AWeights,
                                   std::int32_t ASize, std::vector<std::uint8_t> &AOut)
{
    return TTitleWeights::Join(APrefix, AWeights, ASize, AOut);
}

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

bool JOVDLListHexIsCodeOrder()
{
    return HexOrderIsCodeOrder();
}

int JOVDLListCollatorCompare(QStringView A, QStringView B)
{
    return ListCollator().compare(A, B);
}

bool JOVDLListPrimaryRanks(const QString &A, std::string &ARanks)
{
    ARanks.clear();
    const TJOVDLListPrimaryTable &table = JOVDLListPrimaryTable();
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
