/*
 * Checks TStringList as a sorted list, as name=value pairs and as comma text, each test on lists
 * of its own without files or shared state. Sorting, duplicates and lookups build on the same
 * comparison, which ignores case unless told otherwise, so a change there shows in several tests
 * at once.
 */
#include "claStringList.h"

#include "claException.h"

#include <gtest/gtest.h>

TEST(TStringList, SortedListOrdersByLocaleIgnoringCase)
{
    TStringList list;
    list.SetSorted(true);
    for (const char *s : {"zebra", "Äpfel", "apfel", "Birne", "banane"})
        list.Add(QString::fromUtf8(s));
    // Comparing by character code would put "Birne" first and "Äpfel" last; here the umlaut only
    // decides between otherwise equal words.
    EXPECT_EQ(list.ToQStringList(),
              (QStringList{"apfel", QString::fromUtf8("Äpfel"), "banane", "Birne", "zebra"}));
    int index = -1;
    EXPECT_TRUE(list.Find("BIRNE", index));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(list.Find("Kiwi", index));
    // After a miss the index is where the text would be inserted: "Kiwi" belongs between "Birne"
    // at 3 and "zebra" at 4.
    EXPECT_EQ(index, 4);
}

TEST(TStringList, DuplicatesRuleOnSortedLists)
{
    struct Case
    {
        TDuplicates rule;
        int expectedCount;
        bool throws;
    } cases[] = {{dupIgnore, 2, false}, {dupAccept, 3, false}, {dupError, 2, true}};
    // "A" equals "a" here, so it is dropped, added as a third entry or refused; the refused add
    // leaves the count at 2.
    for (const Case &c : cases) {
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(c.rule);
        list.Add("a");
        list.Add("b");
        if (c.throws)
            EXPECT_THROW(list.Add("A"), EListError);
        else
            list.Add("A");
        EXPECT_EQ(list.Count(), c.expectedCount) << c.rule;
    }
    TStringList unsorted;
    unsorted.SetDuplicates(dupError);
    unsorted.Add("a");
    unsorted.Add("a"); // the rule applies to sorted lists only
    EXPECT_EQ(unsorted.Count(), 2);
}

TEST(TStringList, CaseSensitiveListKeepsCasesApart)
{
    TStringList list;
    list.SetCaseSensitive(true);
    list.Add("Haus");
    EXPECT_EQ(list.IndexOf("haus"), -1);
    EXPECT_EQ(list.IndexOf("Haus"), 0);
    list.SetCaseSensitive(false);
    EXPECT_EQ(list.IndexOf("HAUS"), 0);
}

TEST(TStringList, NamesAndValues)
{
    TStringList list;
    list.SetText("Ordner=/home/a\r\nLeer=\nOhne\nOrdner=/zweiter\n");
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Values("ORDNER"), "/home/a");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.ValueFromIndex(1), "");
    list.SetValues("Neu", "1");
    EXPECT_EQ(list.Strings(4), "Neu=1");
    // An empty value removes the entry, so later ones move up by one. "Leer=" stays, since it came
    // in through SetText.
    list.SetValues("Ordner", "");
    EXPECT_EQ(list.IndexOfName("Ordner"), 2); // the second entry of that name is now the first
    EXPECT_EQ(list.Text(), "Leer=\nOhne\nOrdner=/zweiter\nNeu=1\n");
}

TEST(TStringList, CommaTextRoundTrips)
{
    struct Case
    {
        QStringList items;
        QString text;
    } cases[] = {
        {{"a", "b c", "d,e", "say \"hi\""}, R"(a,"b c","d,e","say ""hi""")"},
        {{""}, R"("")"},
        {{}, ""},
        {{"eins", ""}, "eins,"},
    };
    for (const Case &c : cases) {
        TStringList list;
        list.AddStrings(c.items);
        EXPECT_EQ(list.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(back.ToQStringList(), c.items) << c.text.toStdString();
    }
    TStringList spaced;
    spaced.SetCommaText("  a , b  ");
    EXPECT_EQ(spaced.ToQStringList(), (QStringList{"a", "b"}));
}

TEST(TStringList, RenamingInASortedListMovesTheEntryWithItsObject)
{
    // Declared before the list, so both objects outlive the pointers it holds.
    TObject first, second;
    TStringList list;
    list.SetSorted(true);
    list.AddObject("b", &first);
    list.AddObject("c", &second);
    // "b" becomes "z" and moves behind "c", so its object is now found at index 1.
    list.Put(0, "z");
    EXPECT_EQ(list.ToQStringList(), (QStringList{"c", "z"}));
    EXPECT_EQ(list.Objects(1), &first);
    // A caller's chosen position could break the order, so a sorted list refuses Insert.
    EXPECT_THROW(list.Insert(0, "x"), EListError);
    EXPECT_THROW(list.Strings(5), EListError);
}
