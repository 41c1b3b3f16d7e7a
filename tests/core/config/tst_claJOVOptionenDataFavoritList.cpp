/*
 * Covers the favourites from the single entry up to the program's start. An entry builds a key
 * from type, caption and identifier; the list sorts, finds and deletes by that key, and
 * TJOVFileOptionen turns the list into one ini section per identifier and back. The last test goes
 * through TJOVOptionen, where ReadConfig fills the list and WriteJOVConfig saves it to the user's
 * own file.
 */
#include "claJOVFileOptionen.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataFavoritList.h"
#include "configtest.h"

using namespace configtest;

namespace {

// Gives a unique_ptr because the list takes over the entries added to it.
std::unique_ptr<TJOVOptionenDataFavorit> Fav(const char *id, TJOVOptionenDataFavoritTyp typ,
                                             const char *caption, const char *treeItem)
{
    return std::make_unique<TJOVOptionenDataFavorit>(
        QString::fromUtf8(id), typ, QString::fromUtf8(caption), QString::fromUtf8(treeItem));
}

// The key is type, caption and identifier joined by hyphens, here "DB-Urlaub-{ID}". Only the exact
// word "DB" means a database entry; anything else, even "db" or an empty text, is read as a file
// entry. Clear empties the texts but leaves the type, so the key becomes "DB--".
TEST(FavoritTest, KeysTypesAndValidity)
{
    TJOVOptionenDataFavorit favorit(QStringLiteral("{ID}"), odfDB, QStringLiteral("Urlaub"),
                                    QStringLiteral("1;2"));
    EXPECT_EQ(favorit.GetIdentifier(), QStringLiteral("DB-Urlaub-{ID}"));
    EXPECT_EQ(favorit.GetTypAsString(), QStringLiteral("DB"));
    EXPECT_TRUE(favorit.IsValid());
    EXPECT_EQ(TJOVOptionenDataFavorit::GetTyp(QStringLiteral("DB")), odfDB);
    EXPECT_EQ(TJOVOptionenDataFavorit::GetTyp(QStringLiteral("db")), odfFile);
    EXPECT_EQ(TJOVOptionenDataFavorit::GetTyp(QString()), odfFile);
    favorit.Clear();
    EXPECT_EQ(favorit.Typ(), odfDB);
    EXPECT_FALSE(favorit.IsValid());
    EXPECT_EQ(favorit.GetIdentifier(), QStringLiteral("DB--"));
}

// The whole key decides the order, so the type comes first: "DB-Urlaub-a" stands before
// "FILE-Archiv-c" whatever the order of adding.
TEST(FavoritListTest, SortedByKeyWithoutDuplicatesOrCase)
{
    TJOVOptionenDataFavoritList list;
    EXPECT_TRUE(list.Add(Fav("b", odfFile, "Bilder", "/home/a/Bilder")));
    EXPECT_TRUE(list.Add(Fav("a", odfDB, "Urlaub", "1;5")));
    EXPECT_TRUE(list.Add(Fav("c", odfFile, "Archiv", "/home/a/Bilder")));
    EXPECT_FALSE(list.Add(nullptr));
    // Same type, caption and identifier (in another case): the first one stays.
    EXPECT_FALSE(list.Add(Fav("B", odfFile, "bilder", "/anders")));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(0)->GetIdentifier(), QStringLiteral("DB-Urlaub-a"));
    EXPECT_EQ(list.Get(1)->GetIdentifier(), QStringLiteral("FILE-Archiv-c"));
    EXPECT_EQ(list.Get(2)->TreeItem(), QStringLiteral("/home/a/Bilder"));
    // An index outside the list gives nullptr at either end.
    EXPECT_EQ(list.Get(3), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);

    EXPECT_EQ(list.Find(QStringLiteral("file-bilder-b")), list.Get(2));
    EXPECT_EQ(list.Find(QStringLiteral("FILE-Bilder-x")), nullptr);
    // Exact path, the favourite at the highest position; another case finds nothing.
    EXPECT_EQ(list.FindFileItem(QStringLiteral("/home/a/Bilder"))->Identifier(),
              QStringLiteral("b"));
    EXPECT_EQ(list.FindFileItem(QStringLiteral("/home/a/bilder")), nullptr);
    // The path exists, but on a database entry, and this search looks at file entries only.
    EXPECT_EQ(list.FindFileItem(QStringLiteral("1;5")), nullptr);
    EXPECT_EQ(list.FindDBItem(QStringLiteral("1;5"))->Caption(), QStringLiteral("Urlaub"));

    // Deleting the upper of two favourites with the same path brings the lower one to light. A key
    // that is not in the list changes nothing.
    list.Delete(QStringLiteral("FILE-Bilder-b"));
    list.Delete(QStringLiteral("FILE-nicht-da"));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.FindFileItem(QStringLiteral("/home/a/Bilder"))->Identifier(),
              QStringLiteral("c"));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

class FavoritFileTest : public ProgramFixture
{
protected:
    QString File() const { return testenv::TempFolder() + QStringLiteral("favorits.ini"); }
    TJOVFileOptionen FReader;
};

TEST_F(FavoritFileTest, RoundTripDropsInvalidAndRemovedSections)
{
    WriteFile(File(), "; eigene Notiz\n[{1}]\nTYP=FILE\nCAPTION=Bilder\nTREEITEM=/home/a/Bilder\n"
                      "[{2}]\nTYP=DB\nCAPTION=Urlaub\n" // no TREEITEM: dropped
                      "[{3}]\nTYP=DB\nCAPTION=Familie = alle\nTREEITEM=4;7;9\n"
                      "[{4}]\nTYP=XYZ\nCAPTION=Fremd\nTREEITEM=/x\n"); // unknown type: a folder
    TJOVOptionenDataFavoritList list;
    // Reading must replace the list's content, so this entry has to be gone afterwards.
    list.Add(Fav("alt", odfFile, "Wird geleert", "/alt"));
    ASSERT_TRUE(FReader.ReadFavorits(File(), &list));
    ASSERT_EQ(list.Count(), 3);
    // Only the first equals sign parts key and value, so the caption may contain another.
    EXPECT_EQ(list.Find(QStringLiteral("DB-Familie = alle-{3}"))->TreeItem(),
              QStringLiteral("4;7;9"));
    EXPECT_EQ(list.Find(QStringLiteral("FILE-Fremd-{4}"))->Typ(), odfFile);
    EXPECT_EQ(list.Find(QStringLiteral("FILE-Wird geleert-alt")), nullptr);

    list.Delete(QStringLiteral("FILE-Bilder-{1}"));
    list.Add(Fav("{5}", odfFile, "Neu", "/home/a/Neu"));
    ASSERT_TRUE(FReader.WriteFavorits(File(), &list));
    const QStringList sections = TIniFile(File()).ReadSections();
    // Compared as sets, because the order of the sections in the file does not matter. {1} was
    // deleted and {2} was never valid, so writing must remove both.
    EXPECT_EQ(QSet<QString>(sections.begin(), sections.end()),
              (QSet<QString>{QStringLiteral("{3}"), QStringLiteral("{4}"), QStringLiteral("{5}")}));
    // The unknown type was read as a file entry and is saved as one; "XYZ" is lost.
    EXPECT_EQ(TIniFile(File()).ReadString(QStringLiteral("{4}"), QStringLiteral("TYP"), QString()),
              QStringLiteral("FILE"));

    TJOVOptionenDataFavoritList again;
    ASSERT_TRUE(FReader.ReadFavorits(File(), &again));
    ASSERT_EQ(again.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(again.Get(i)->GetIdentifier(), list.Get(i)->GetIdentifier());
        EXPECT_EQ(again.Get(i)->TreeItem(), list.Get(i)->TreeItem());
    }

    // A missing file gives an empty list.
    ASSERT_TRUE(FReader.ReadFavorits(File() + QStringLiteral(".fehlt"), &again));
    // The list held three entries before, so the missing file has really emptied it.
    EXPECT_EQ(again.Count(), 0);
}

// Each block is one start of the program. Delivered favourites may only be offered while the user
// has no file; added to the user's list at every start, the deleted one would come back.
TEST_F(FavoritFileTest, ADeletedFavouriteStaysGoneAfterARestart)
{
    WriteFile(Program() + QStringLiteral("favorits.ini"),
              "[{D}]\nTYP=FILE\nCAPTION=Vorgabe\nTREEITEM=/media\n");
    {
        TJOVOptionen options;
        ASSERT_TRUE(options.ReadConfig());
        // No file of the user's own yet: the delivered favourites are offered.
        ASSERT_EQ(options.Favorits()->Count(), 1);
        options.Favorits()->Add(Fav("{U}", odfDB, "Meins", "1;2"));
        ASSERT_TRUE(options.WriteJOVConfig());
    }
    EXPECT_EQ(FileMode(Data() + QStringLiteral("favorits.ini")), 0600);
    {
        TJOVOptionen options;
        ASSERT_TRUE(options.ReadConfig());
        ASSERT_EQ(options.Favorits()->Count(), 2);
        options.Favorits()->Delete(QStringLiteral("FILE-Vorgabe-{D}"));
        ASSERT_TRUE(options.WriteJOVConfig());
    }
    TJOVOptionen options;
    ASSERT_TRUE(options.ReadConfig());
    ASSERT_EQ(options.Favorits()->Count(), 1); // the user's file wins over the delivered one
    EXPECT_EQ(options.Favorits()->Get(0)->Caption(), QStringLiteral("Meins"));
}

} // namespace
