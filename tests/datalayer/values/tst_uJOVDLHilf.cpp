/*
 * Checks checksums, wildcard matching, MD5 digests with the identifiers made from them, and the
 * registry of live objects against fixed expectations. The helper tests are tables and single
 * comparisons that share no state. The registry tests create and destroy objects, then ask
 * IsObjectOfClass about live pointers, dead ones and addresses that a newer object may have taken
 * over; the generation read while an object lived tells these apart.
 */
#include "uJOVDLHilf.h"
#include "uMD5.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

TEST(uJOVDLHilf, CrcOfTheSystem)
{
    // These are the usual CRC-32 values without the final inversion: "abc" normally gives
    // 0x352441C2, whose complement is 0xCADBBE3D. Empty input is an exception, being 0 and not
    // 0xFFFFFFFF.
    EXPECT_EQ(CalcCRC32(QByteArray()), 0u);
    EXPECT_EQ(CalcCRC32(QByteArray(1, '\0')), 0x2DFD1072u);
    EXPECT_EQ(CalcCRC32(QByteArray("abc")), 0xCADBBE3Du);
}

TEST(uJOVDLHilf, WildcardMatch)
{
    // A star inside the pattern may stand for nothing ("ac" fits "a*c"), but one at the end needs
    // at least one character ("ab" does not fit "ab*"). A question mark right after a star is
    // matched literally, so "*?" takes "was?" and refuses "was".
    struct Case
    {
        const char *text, *pattern;
        bool caseSensitive, expected;
    } cases[] = {
        {"photo", "PH*O*", false, true},
        {"photo", "PH*O*", true, false},
        {"ac", "a*c", false, true},
        {"abbc", "a*c", false, true},
        {"abbc", "a**c", false, true},
        {"abx", "ab*", false, true},
        {"abxyz", "ab*", false, true},
        {"ab", "ab*", false, false},
        {"", "*", false, false},
        {"abc", "a?c", false, true},
        {"ac", "a?c", false, false},
        {"was?", "*?", false, true},
        {"was", "*?", false, false},
        {"\xc3\x84", "\xc3\xa4", false, false},
        {"Urlaub 2009.jpg", "*2009*", false, true},
        {"abcabd", "a*d", false, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            WildcardMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern), c.caseSensitive),
            c.expected)
            << c.text << " ~ " << c.pattern << " case " << c.caseSensitive;
}

TEST(uMD5, DigestsAndIdentifiers)
{
    struct Case
    {
        // 80 bytes need a second 64-byte block, and so do 56, since the padding byte and the
        // 8-byte length bring them to 65.
        QByteArray input;
        const char *hex;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
        {QByteArray(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MD5DigestToHex(CalcMD5(c.input)), c.hex) << c.input.size();
    EXPECT_EQ(CalcIdentifier(std::int64_t(42)), MD5DigestToHex(CalcMD5("42")));
    // Two Linux file names that differ only outside Latin-1 keep different identifiers.
    EXPECT_NE(CalcIdentifier(QString::fromUtf8("/b/\xe2\x82\xac.jpg")),
              CalcIdentifier(QString::fromUtf8("/b/\xe2\x80\xb0.jpg")));
}

namespace {
struct ItemA : TJOVDLLiveObject
{
};
struct ItemB : ItemA
{
};
} // namespace

TEST(uJOVDLHilf, LiveObjectsAreKnownByTheirOwnersRegistry)
{
    EXPECT_FALSE(IsObjectOfClass<ItemA>(nullptr));
    auto a = std::make_unique<ItemA>();
    auto b = std::make_unique<ItemB>();
    EXPECT_TRUE(IsObjectOfClass<ItemA>(a.get()));
    EXPECT_FALSE(IsObjectOfClass<ItemA>(b.get())); // exactly that class
    const TJOVDLLiveObject *remembered = a.get();
    const std::uint64_t generation = a->LiveGeneration();
    a.reset();
    EXPECT_FALSE(IsObjectOfClass<ItemA>(remembered));
    auto again = std::make_unique<ItemA>(); // may reuse the address
    EXPECT_FALSE(IsObjectOfClass<ItemA>(again.get(), generation));
    EXPECT_TRUE(IsObjectOfClass<ItemA>(again.get(), again->LiveGeneration()));
}

// Many objects die and new ones take their places: every generation stays with its own object,
// none is handed out twice, and a copy is an object of its own.
TEST(uJOVDLHilf, LiveObjectGenerationsOutliveTheirObjects)
{
    std::vector<std::unique_ptr<ItemA>> items;
    for (int i = 0; i < 1000; ++i)
        items.push_back(std::make_unique<ItemA>());
    std::vector<std::pair<const TJOVDLLiveObject *, std::uint64_t>> gone;
    for (size_t i = 0; i < items.size(); i += 2) {
        gone.emplace_back(items[i].get(), items[i]->LiveGeneration());
        items[i].reset();
    }
    // Refills the even slots with copies of their odd neighbours; i + 1 stays in range because
    // 1000 is even.
    for (size_t i = 0; i < items.size(); i += 2)
        items[i] = std::make_unique<ItemA>(*items[i + 1]);
    std::set<std::uint64_t> generations;
    for (const auto &item : items) {
        EXPECT_TRUE(IsObjectOfClass<ItemA>(item.get(), item->LiveGeneration()));
        EXPECT_TRUE(IsObjectOfClass<ItemA>(item.get()));
        generations.insert(item->LiveGeneration());
    }
    for (const auto &[object, generation] : gone) {
        EXPECT_FALSE(IsObjectOfClass<ItemA>(object, generation));
        EXPECT_EQ(generations.count(generation), 0u);
    }
    // 1000 different numbers mean that each of the 500 copies got its own instead of its source's.
    EXPECT_EQ(generations.size(), items.size());
}
