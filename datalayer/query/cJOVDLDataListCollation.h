#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The collation of the image list and its indices: the user's locale, case ignored (the order of
// the platform's case-insensitive string lists). Negative when A sorts first. Two identifiers
// (upper-case hexadecimal digits) are compared by their character codes where that gives the
// collation's order, which is checked once per thread.
int JOVDLListCompare(QStringView A, QStringView B);
// The same order, always through the collation.
int JOVDLListCollatorCompare(QStringView A, QStringView B);
// Whether the text is one whose order against every other such text is that of the character
// codes (an identifier, where this thread's collation agrees); JOVDLListCompare of two of them
// equals QString::compare.
bool JOVDLListIsCodeOrderKey(QStringView A);
// Whether upper-case hexadecimal digits compare by their character codes in this thread's
// collation: JOVDLListIsCodeOrderKey of a text made only of them.
bool JOVDLListHexIsCodeOrder();
// The places of the text's characters in the first level of the user's collation (the letter,
// ignoring accents and case), one byte each, for texts made only of characters that have one such
// place of their own: Latin-1 letters, digits and signs in most locales, checked once per process
// (on a thread of its own, started by the first sort index) against the collation by every text
// of one or two of them. Where the places of two such texts differ they decide the collation's
// order (the first differing place does); where they are equal, the collation must be asked.
// False, and ARanks empty, for any other text.
bool JOVDLListPrimaryRanks(const QString &A, std::string &ARanks);
// The first-level places of the characters up to U+00FF whose place the collation gives alone,
// numbered from 1 (0: not such a character). Left out beforehand: controls, the no-break space and
// the soft hyphen, the letters and signs the collation reads as two (sharp s, ash, thorn,
// fractions) and the middle dot, which some languages join with the letter before it. Whether
// the rest behave (one place each, no pair read as one letter, nothing ignored) is checked
// against the collation itself with every text of one or two of them; when that fails, no text
// takes the shortcut.
struct TJOVDLListPrimaryTable
{
    bool Usable = false;
    std::array<std::uint8_t, 256> Rank{};
};

// Starts working out the table on a thread of its own (the first sort index does, long before a
// key needs it).
void JOVDLListPrimaryTableStart();
// The table, waiting for it when it is not ready yet.
const TJOVDLListPrimaryTable &JOVDLListPrimaryTable();

// A key's bytes in an index of sort keys (see TJOVDLDataListSortIndices): the digits and dashes
// before the title as they are, then the collation's first-level weights of the title and the dash
// behind it (so that a title that begins another, as "Lodz 1" begins "Lodz 12", is told apart by
// its dash: the identifier behind it need not be read).
struct TJOVDLWeighedKey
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
// a dash and the identifier: the weights of the titles with their dashes decide where they
// differ within both; where they are equal the identifiers decide, in the order of their codes
// where both have it. Where one's weights begin the other's (a title that begins with another
// and a dash), what follows them decides: the collation.
inline int JOVDLCompareWeighed(const TJOVDLWeighedKey &A, const TJOVDLWeighedKey &B)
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

// Whether this thread makes the collation's first-level weights of titles: made by the library the
// collation itself runs on, with the same locale and settings, and checked against the collation
// (JOVDLCompareWeighed must give its order); false where that fails.
bool JOVDLTitleWeightsUsable();
// The bytes of a key (see TJOVDLWeighedKey) into AOut; returns their number. The title with its
// dash is what lies between the first APrefixSize characters and the identifier of AIdentSize
// characters. Only where JOVDLTitleWeightsUsable.
std::int32_t JOVDLTitleWeights(QStringView AKey, int APrefixSize, std::int32_t AIdentSize,
                               std::vector<std::uint8_t> &AOut);
// The same from the start and the weights of the title with its dash (as an earlier
// JOVDLTitleWeights wrote them).
std::int32_t JOVDLJoinTitleWeights(QStringView APrefix, const std::uint8_t *AWeights,
                                   std::int32_t ASize, std::vector<std::uint8_t> &AOut);
