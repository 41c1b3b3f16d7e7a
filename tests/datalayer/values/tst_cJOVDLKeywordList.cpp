/*
 * Checks the keyword list: its binary form made of ids, its sort order, its lookups and its
 * comparison. Item makes entries on the heap that go straight into Add, and Blob makes the bytes
 * that LoadFromStream reads.
 */
#include "cJOVDLKeywordList.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

TJOVDLKeywordListItem *Item(const QString &text, int id = -1, int useCount = 1)
{
    auto *item = new TJOVDLKeywordListItem;
    item->SetKeyword(text);
    item->SetID(id);
    item->SetUseCount(useCount);
    return item;
}

// Writes each id as four bytes, lowest first: 300 becomes 2C 01 00 00. The cast to unsigned gives
// negative ids a defined bit pattern, so -2 becomes FE FF FF FF.
QByteArray Blob(std::initializer_list<std::int32_t> ids)
{
    QByteArray b;
    for (std::int32_t id : ids)
        for (int i = 0; i < 4; ++i)
            b.append(char(std::uint32_t(id) >> (8 * i)));
    return b;
}

QList<int> Ids(const TJOVDLKeywordList &list)
{
    QList<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids.append(list.Get(i)->ID());
    return ids;
}

} // namespace

TEST(TJOVDLKeywordList, BlobReadsWholeGroupsOnly)
{
    struct Case
    {
        // Nine bytes are two groups of four; the odd byte is dropped without an error.
        int bytes;
        int items;
    } cases[] = {{0, 0}, {3, 0}, {4, 1}, {9, 2}};
    for (const Case &c : cases) {
        TJOVDLKeywordList list;
        const QByteArray blob(c.bytes, '\x01');
        EXPECT_TRUE(list.LoadFromStream(&blob));
        EXPECT_EQ(list.Count(), c.items) << c.bytes;
    }
    TJOVDLKeywordList list;
    EXPECT_FALSE(list.LoadFromStream(nullptr));
}

TEST(TJOVDLKeywordList, LoadOrderMergeAndSave)
{
    TJOVDLKeywordList loaded;
    const QByteArray blob = Blob({1, 2, 3});
    loaded.LoadFromStream(&blob);
    EXPECT_EQ(Ids(loaded), (QList<int>{3, 2, 1})); // equal keys: the later one in front

    TJOVDLKeywordList fresh, merged;
    const QByteArray twice = Blob({7, 3, 7});
    fresh.LoadFromStream(&twice);
    merged.Merge(&fresh);
    ASSERT_EQ(merged.Count(), 2);
    // The id 7 occurs twice in the blob; Merge keeps one entry and adds up its uses.
    EXPECT_EQ(merged.Find(7)->UseCount(), 2);
    EXPECT_EQ(merged.Find(3)->UseCount(), 1);

    TJOVDLKeywordList saving;
    saving.Add(Item("b", 300));
    saving.Add(Item("a", 5));
    QByteArray out("alt");
    EXPECT_TRUE(saving.SaveToStream(&out));
    // Saved in list order, "a" with 5 before "b" with 300, and the old content is replaced. The
    // length is given because the data contains zero bytes.
    EXPECT_EQ(out, QByteArray("\x05\x00\x00\x00\x2C\x01\x00\x00", 8));
    EXPECT_FALSE(saving.SaveToStream(nullptr));

    TJOVDLKeywordList negative;
    const QByteArray minus = Blob({-2});
    negative.LoadFromStream(&minus);
    EXPECT_EQ(negative.Get(0)->ID(), -2);
}

TEST(TJOVDLKeywordList, FindRulesAndOrder)
{
    TJOVDLKeywordList list;
    for (const char *s : {"b", "A", "a"})
        list.Add(Item(s));
    EXPECT_EQ(list.Values(), "a A b");
    list.Add(Item("Baum", 4));
    list.Add(Item(QString::fromUtf8("äpfel"), 5));
    // Find ignores the case of a to z but not of umlauts, whereas FindIndex compares exactly.
    EXPECT_EQ(list.Find("BAUM")->ID(), 4);
    EXPECT_EQ(list.Find(QString::fromUtf8("ÄPFEL")), nullptr);
    EXPECT_EQ(list.FindIndex("baum"), -1);
    EXPECT_EQ(list.FindIndex("Baum"), list.Count() - 1);
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.Get(list.Count()), nullptr);
    list.Delete(99);
    EXPECT_EQ(list.Count(), 5);
}

TEST(TJOVDLKeywordList, EqualsAsTheCatalogueUsesIt)
{
    TJOVDLKeywordList ab, aa, empty1, empty2;
    ab.Add(Item("a"));
    ab.Add(Item("b"));
    aa.Add(Item("a"));
    aa.Add(Item("a"));
    // Not symmetric: both words of aa occur in ab, but b does not occur in aa.
    EXPECT_TRUE(ab.Equals(&aa));
    EXPECT_FALSE(aa.Equals(&ab));
    EXPECT_TRUE(empty1.Equals(&empty2));
    EXPECT_FALSE(ab.Equals(nullptr));

    TJOVDLKeywordList copy;
    copy.CopyFrom(&ab);
    EXPECT_EQ(copy.Values(), "a b");
    copy.CopyFrom(nullptr);
    EXPECT_EQ(copy.Count(), 0);
}
