#include "cJOVDLDataTree.h"
#include "uJOVDLHilf.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <vector>

namespace {

// The query as the tree sees it: records every image-list request.
class RecordingOwner : public TJOVDLQueryOwner
{
public:
    struct Request
    {
        // Stays false for a null request and for a class other than the two list requests, so
        // tests can tell an empty request from a filled one.
        bool hasParams = false;
        TJOVDLDataTreeItemTyp typ = tIFileNone;
        int id = 0;
        QString path;
        int size = 0;
    };
    int DoImageQuery(TJOVDLQueryParams *) override { return 0; }
    int DoImageListQuery(TJOVDLQueryParams *AFilter) override
    {
        Request r;
        if (auto *db = dynamic_cast<TJOVDLQueryParamsImageListDB *>(AFilter)) {
            // The values are copied out because the request belongs to the caller, and the record
            // has to outlast the call.
            r = {true, db->Typ(), db->ID(), QString(), db->PreviewSize()};
        } else if (auto *file = dynamic_cast<TJOVDLQueryParamsImageListFile *>(AFilter)) {
            r = {true, tIFileNone, 0, file->Path(), file->PreviewSize()};
        }
        requests.push_back(r);
        // Answers null with the same 1000 that the query's own request check gives.
        return AFilter ? 0 : 1000;
    }
    TJOVDLOptionen *Optionen() const override { return nullptr; }

    std::vector<Request> requests;
};

template <typename T = TJOVDLDataTreeItemDB>
T *AddNode(TJOVDLDataTreeItem *parent, TJOVDLDataTreeItemTyp typ, const QString &caption,
           int id = -1, bool sorted = true)
{
    // The sorted flag governs the order of the new node's own children, not its place among its
    // siblings; that is up to the parent's list.
    auto node = std::make_unique<T>(parent, sorted);
    node->SetItemTyp(typ);
    node->SetCaption(caption);
    // Folder items carry no ID, so this call is compiled for catalogue items alone and the id
    // argument is ignored otherwise.
    if constexpr (std::is_same_v<T, TJOVDLDataTreeItemDB>)
        node->SetItemID(id);
    // The raw pointer has to be taken before the move, which hands ownership to the parent's list
    // and empties node.
    T *raw = node.get();
    // Kind and caption must be set by now: a sorted list picks the position from them as the node
    // goes in.
    parent->Childs()->Add(std::move(node));
    return raw;
}

QStringList Captions(const TJOVDLDataTreeItem *node)
{
    QStringList result;
    // Direct children in list order; deeper levels are left out.
    for (int i = 0; i < node->Childs()->Count(); ++i)
        result << node->Childs()->Get(i)->Caption();
    return result;
}

// A catalogue tree as the tree loader builds it: the five fixed nodes under the root, some years,
// albums and a keyword category with sub-category and keywords.
class CatalogueTreeTest : public ::testing::Test
{
protected:
    CatalogueTreeTest() : tree(&owner, true)
    {
        TJOVDLDataTreeItem *root = tree.RootNode();
        // The fixed nodes get unsorted child lists, so years and albums stand in the order they
        // are added: 2023 at index 0, 2024 at index 1.
        datum = AddNode(root, tIDBDatumRoot, "Aufnahmedatum", -1, false);
        AddNode(root, tIDBNoAlbum, "Ohne Album", -1, false);
        albums = AddNode(root, tIDBAlbumRoot, "Fotoalben", -1, false);
        AddNode(root, tIDBNoKeywordKat, "Ohne Kategorie", -1, false);
        kats = AddNode(root, tIDBKeywordKatRoot, "Schlagworte", -1, false);
        year2023 = AddNode(datum, tIDBDatumJahr, "2023", 11);
        year2024 = AddNode(datum, tIDBDatumJahr, "2024", 12);
        march = AddNode(year2024, tIDBDatumMonat, "März", 21);
        day = AddNode(march, tIDBDatumTag, "17", 31);
        urlaub = AddNode(albums, tIDBAlbumItem, "Urlaub", 41);
        AddNode(urlaub, tIDBAlbumItem, "Italien", 42);
        natur = AddNode(kats, tIDBKeywordKatItem, "Natur", 51);
        // The keyword is added before the sub-category, yet ends up behind it, because natur sorts
        // its children and categories go first.
        AddNode(natur, tIDBKeywordItem, "Baum", 61);
        AddNode(natur, tIDBKeywordKatItem, "Wasser", 52);
    }

    // Declared before the tree, which receives its address: members are destroyed in reverse
    // order, so the owner outlives the tree.
    RecordingOwner owner;
    TJOVDLDataTree tree;
    TJOVDLDataTreeItemDB *datum, *albums, *kats, *year2023, *year2024, *march, *day, *urlaub,
        *natur;
};

TEST(TJOVDLDataTreeList, SortedListOrdersByLocaleCaseSensitiveCaption)
{
    TJOVDLDataTreeItemDB parent(nullptr, true);
    for (const char *c : {"b", "A", "a"})
        AddNode(&parent, tIDBAlbumItem, c);
    // Letter order decides first and case second, with lower case in front: a and A stay together
    // before b, where plain character codes would put A first.
    EXPECT_EQ(Captions(&parent), (QStringList{"a", "A", "b"}));
    // Umlauts sort beside their vowel, not after z.
    AddNode(&parent, tIDBAlbumItem, "Äpfel");
    AddNode(&parent, tIDBAlbumItem, "z");
    EXPECT_EQ(Captions(&parent), (QStringList{"a", "A", "Äpfel", "b", "z"}));
}

TEST(TJOVDLDataTreeList, KeywordCategoriesComeBeforeKeywords)
{
    TJOVDLDataTreeItemDB parent(nullptr, true);
    AddNode(&parent, tIDBKeywordItem, "A");
    AddNode(&parent, tIDBKeywordKatItem, "Z");
    AddNode(&parent, tIDBKeywordItem, "B");
    AddNode(&parent, tIDBKeywordKatItem, "C");
    // The kind outranks the caption: both categories come first although Z sorts after A and B,
    // and captions order the nodes within each kind.
    EXPECT_EQ(Captions(&parent), (QStringList{"C", "Z", "A", "B"}));
}

TEST(TJOVDLDataTreeList, EqualCaptionGoesBeforeItsEqualAndUnsortedAppends)
{
    TJOVDLDataTreeItemDB parent(nullptr, true);
    auto *first = AddNode(&parent, tIDBAlbumItem, "Gleich", 1);
    auto *second = AddNode(&parent, tIDBAlbumItem, "Gleich", 2);
    // The later node goes in front of its equal, so nodes with the same caption end up in reverse
    // order of adding.
    EXPECT_EQ(parent.Childs()->Get(0), second);
    EXPECT_EQ(parent.Childs()->Get(1), first);
    EXPECT_EQ(second->Parent(), &parent);

    TJOVDLDataTreeItemDB unsorted(nullptr, false);
    for (const char *c : {"b", "A", "a"})
        AddNode(&unsorted, tIDBAlbumItem, c);
    EXPECT_EQ(Captions(&unsorted), (QStringList{"b", "A", "a"}));
    EXPECT_EQ(unsorted.Childs()->Add(nullptr), -1);
    // The 7 is a marker: Find with null returns false and must leave the index argument as it was.
    int index = 7;
    EXPECT_FALSE(unsorted.Childs()->Find(nullptr, index));
    EXPECT_EQ(index, 7);
    // With three children the valid indexes are 0 to 2; reading past the end gives null instead of
    // failing.
    EXPECT_EQ(unsorted.Childs()->Get(3), nullptr);
    unsorted.Childs()->Delete(3); // outside: nothing
    EXPECT_EQ(unsorted.Childs()->Count(), 3);
}

TEST_F(CatalogueTreeTest, FindChildBySectionKindOrCaptionIgnoringCase)
{
    TJOVDLDataTreeItem *root = tree.RootNode();
    // For the section kinds the caption is not compared, so a section is found whatever text is
    // passed. The year, month, day and album kinds below need a matching caption as well.
    EXPECT_EQ(root->FindChild(tIDBAlbumRoot, "whatever"), albums);
    EXPECT_EQ(root->FindChild(tIDBDatumRoot, ""), datum);
    EXPECT_EQ(root->FindChild(tIDBKeywordKatRoot, "x"), kats);
    EXPECT_EQ(datum->FindChild(tIDBDatumJahr, "2024"), year2024);
    EXPECT_EQ(datum->FindChild(tIDBDatumJahr, "2025"), nullptr);
    // Case is ignored for umlauts too, in contrast to IsEqual, which compares captions exactly.
    EXPECT_EQ(year2024->FindChild(tIDBDatumMonat, "MÄRZ"), march);
    EXPECT_EQ(year2024->FindChild(tIDBDatumTag, "März"), nullptr); // another kind
    EXPECT_EQ(albums->FindChild(tIDBAlbumItem, "urlaub"), urlaub);
}

TEST_F(CatalogueTreeTest, DBFindItemSearchesChildrenFirstThenSubtrees)
{
    // The cast is needed because RootNode returns the base type; it is valid because this tree was
    // built as a catalogue tree.
    EXPECT_EQ(static_cast<TJOVDLDataTreeItemDB *>(tree.RootNode())->DBFindItem(31), day);
    EXPECT_EQ(datum->DBFindItem(12), year2024);
    EXPECT_EQ(datum->DBFindItem(99), nullptr);
    // A direct child wins over a deeper node with the same id.
    AddNode(march, tIDBDatumTag, "18", 12);
    EXPECT_EQ(datum->DBFindItem(12), year2024);
}

TEST_F(CatalogueTreeTest, DeleteItemFreesSubtreeAndClearsActiveNodeInside)
{
    tree.SetAktItem(day);
    ASSERT_EQ(tree.AktItem(), day);
    // Called on the root, the deletion finds a node two levels down and frees it with its month
    // and day. The pointers year2024, march and day must not be used afterwards.
    EXPECT_TRUE(tree.RootNode()->DeleteItem(year2024));
    EXPECT_EQ(tree.AktItem(), nullptr) << "active node freed with its year";
    EXPECT_EQ(Captions(datum), QStringList{"2023"});
    EXPECT_EQ(datum->DBFindItem(31), nullptr);
}

TEST_F(CatalogueTreeTest, DeletingElsewhereKeepsActiveNode)
{
    tree.SetAktItem(day);
    EXPECT_TRUE(tree.RootNode()->DeleteItem(urlaub));
    EXPECT_EQ(tree.AktItem(), day);
    EXPECT_EQ(Captions(albums), QStringList{});
}

TEST_F(CatalogueTreeTest, ReloadingALevelClearsActiveNodeInside)
{
    tree.SetAktItem(natur->Childs()->Get(0)); // the sub-category "Wasser" sorts first
    // Emptying a list directly bypasses DeleteItem, yet the active node must be cleared here as
    // well, or the tree would keep a pointer to freed memory.
    natur->Childs()->ClearList();
    EXPECT_EQ(tree.AktItem(), nullptr);
    tree.SetAktItem(march);
    // Index 1 is the year 2024, so the active month goes with its parent and not by being named
    // itself.
    datum->Childs()->Delete(1);
    EXPECT_EQ(tree.AktItem(), nullptr);
}

TEST_F(CatalogueTreeTest, DeleteItemOfUnknownNodeFreesNothing)
{
    TJOVDLDataTreeItemDB stranger(nullptr, true);
    // The stranger lives on the stack, so a deletion that freed the node without finding it in the
    // tree first would crash here.
    EXPECT_FALSE(tree.RootNode()->DeleteItem(&stranger));
    EXPECT_FALSE(tree.RootNode()->DeleteItem(nullptr));
    EXPECT_EQ(tree.RootNode()->Childs()->Count(), 5);
    EXPECT_EQ(Captions(datum), (QStringList{"2023", "2024"}));
}

TEST_F(CatalogueTreeTest, ActiveNodeAsksForItsImageList)
{
    tree.SetAktItem(nullptr);
    EXPECT_TRUE(owner.requests.empty());
    EXPECT_EQ(tree.AktItem(), nullptr);

    tree.SetAktItem(urlaub);
    ASSERT_EQ(owner.requests.size(), 1u);
    EXPECT_TRUE(owner.requests[0].hasParams);
    EXPECT_EQ(owner.requests[0].typ, tIDBAlbumItem);
    EXPECT_EQ(owner.requests[0].id, 41);
    // The recording owner has no options to offer, so the 200 comes from the tree's side of the
    // request.
    EXPECT_EQ(owner.requests[0].size, 200);

    tree.SetAktItem(nullptr); // ignored: the active node stays
    EXPECT_EQ(tree.AktItem(), urlaub);
    // With the switch off the active node still moves; only the request is held back, so the count
    // stays at 1.
    tree.SetQueryImageListOnActiveChange(false);
    tree.SetAktItem(day);
    EXPECT_EQ(tree.AktItem(), day);
    EXPECT_EQ(owner.requests.size(), 1u);
}

TEST_F(CatalogueTreeTest, NodeWithFailedCheckSendsEmptyRequest)
{
    // A node kind that lists no images fails the parameter check: the query still hears of it.
    tree.SetAktItem(tree.RootNode());
    // The owner is called once with null parameters, and the node becomes active in spite of the
    // failed check.
    ASSERT_EQ(owner.requests.size(), 1u);
    EXPECT_FALSE(owner.requests[0].hasParams);
    EXPECT_EQ(tree.AktItem(), tree.RootNode());
}

TEST(TJOVDLDataTreeItemDB, CopyItemWritesIntoTheArgument)
{
    TJOVDLDataTreeItemDB source(nullptr, true);
    source.SetItemTyp(tIDBAlbumItem);
    source.SetCaption("Urlaub");
    source.SetItemID(41);
    TJOVDLDataTreeItemDB target(nullptr, false);
    // The copy runs from the object into the argument, the opposite direction to CopyFrom on the
    // data objects.
    source.CopyItem(&target);
    EXPECT_EQ(target.ItemTyp(), tIDBAlbumItem);
    EXPECT_EQ(target.Caption(), "Urlaub");
    EXPECT_EQ(target.ItemID(), 41);
    EXPECT_EQ(source.Caption(), "Urlaub");
    EXPECT_TRUE(source.IsEqual(&target));
    target.SetItemID(40);
    EXPECT_FALSE(source.IsEqual(&target));
    // Through a base reference only kind and caption count.
    const TJOVDLDataTreeItem &base = source;
    // The target's ID is 40 and the source's 41, yet they count as equal: the static type picks
    // the overload, and the base version knows nothing of IDs.
    EXPECT_TRUE(base.IsEqual(static_cast<TJOVDLDataTreeItem *>(&target)));
    TJOVDLDataTreeItemDB other(nullptr, false);
    base.CopyItem(static_cast<TJOVDLDataTreeItem *>(&other));
    EXPECT_EQ(other.Caption(), "Urlaub");
    // The ID keeps its starting value of -1, because the base copy carries kind and caption alone.
    EXPECT_EQ(other.ItemID(), -1);
    // The cast on the null pointer selects the catalogue overload. Copying into null does nothing,
    // and comparing with null gives false.
    source.CopyItem(static_cast<TJOVDLDataTreeItemDB *>(nullptr));
    EXPECT_FALSE(source.IsEqual(static_cast<TJOVDLDataTreeItemDB *>(nullptr)));
    // Captions compare exactly.
    target.SetItemID(41);
    target.SetCaption("urlaub");
    EXPECT_FALSE(source.IsEqual(&target));
}

TEST(TJOVDLDataTreeItem, ItemTypNames)
{
    const std::vector<std::pair<TJOVDLDataTreeItemTyp, const char *>> cases = {
        {tIFileNone, "FileNone"},
        {tIFileRootOwn, "FileRootOwn"},
        {tIFileRAM, "FileRAM"},
        {tIDBDatumRoot, "DBDatumRoot"},
        {tIDBAlbumItem, "DBAlbumItem"},
        {tIDBKeywordKatItem, "DBKeywordKatItem"},
        {tIDBNoKeywordKat, "DBNoKeywordKat"}};
    for (const auto &[typ, name] : cases) {
        TJOVDLDataTreeItemDB item(nullptr, false);
        item.SetItemTyp(typ);
        // In the cases listed, the name is the enumerator without its leading "tI".
        EXPECT_EQ(item.ItemTypToString(), name);
    }
}

// ---- folder tree ---------------------------------------------------------------------------

class FolderTreeTest : public ::testing::Test
{
protected:
    FolderTreeTest() : tree(&owner, false)
    {
        own = AddNode<TJOVDLDataTreeItemFile>(tree.RootNode(), tIFileRootOwn, "Eigene Dateien", -1,
                                              true);
        own->SetItemPath(folder.path() + "/");
        // Only this folder is created on disk. The 2024 folder below it gets a node but no
        // directory, which gives the tests a folder that is gone.
        QDir(folder.path()).mkdir("Bilder");
        bilder = AddNode<TJOVDLDataTreeItemFile>(own, tIFileDir, "Bilder");
        bilder->SetItemPath(folder.path() + "/Bilder/");
        sub = AddNode<TJOVDLDataTreeItemFile>(bilder, tIFileDir, "2024");
        sub->SetItemPath(folder.path() + "/Bilder/2024/");
    }

    // Declared first and so destroyed last: the directory on disk stays until the tree is gone.
    QTemporaryDir folder;
    RecordingOwner owner;
    TJOVDLDataTree tree;
    TJOVDLDataTreeItemFile *own, *bilder, *sub;
};

TEST_F(FolderTreeTest, RootIsAFolderItem)
{
    EXPECT_NE(dynamic_cast<TJOVDLDataTreeItemFile *>(tree.RootNode()), nullptr);
    EXPECT_EQ(tree.RootNode()->Parent(), nullptr);
    EXPECT_EQ(tree.RootNode()->ItemTyp(), tIFileNone);
    EXPECT_TRUE(tree.RootNode()->Caption().isEmpty());
    // The root keeps its children in the order they are added.
    EXPECT_FALSE(tree.RootNode()->Childs()->SortList());
    TJOVDLDataTree catalogue(nullptr, true);
    EXPECT_NE(dynamic_cast<TJOVDLDataTreeItemDB *>(catalogue.RootNode()), nullptr);
}

TEST_F(FolderTreeTest, DeleteItemWorksOnTheFolderTree)
{
    tree.SetAktItem(sub);
    // Deleting the parent takes the active sub-folder with it, so the active node is cleared
    // although it was not the node passed in.
    EXPECT_TRUE(tree.RootNode()->DeleteItem(bilder));
    EXPECT_EQ(own->Childs()->Count(), 0);
    EXPECT_EQ(tree.AktItem(), nullptr);
}

TEST_F(FolderTreeTest, ActiveFolderAsksForItsListAlsoWhenItHasGone)
{
    tree.SetAktItem(bilder);
    ASSERT_EQ(owner.requests.size(), 1u);
    EXPECT_TRUE(owner.requests[0].hasParams);
    EXPECT_EQ(owner.requests[0].path, bilder->ItemPath());
    EXPECT_EQ(owner.requests[0].size, 200);
    // A folder that is not there (any more) is asked for all the same: the query shows it as
    // gone, never the list of the folder marked before.
    tree.SetAktItem(sub);
    ASSERT_EQ(owner.requests.size(), 2u);
    EXPECT_TRUE(owner.requests[1].hasParams);
    EXPECT_EQ(owner.requests[1].path, sub->ItemPath());
    // A node that stands for no folder asks for none.
    auto *work = AddNode<TJOVDLDataTreeItemFile>(tree.RootNode(), tIFileRootWorkspace,
                                                 "Arbeitsplatz", -1, true);
    tree.SetAktItem(work);
    ASSERT_EQ(owner.requests.size(), 3u);
    EXPECT_FALSE(owner.requests[2].hasParams);
}

TEST_F(FolderTreeTest, CopyAndCompareIncludePathAndNetworkFields)
{
    TJOVDLDataTreeItemFile source(nullptr, false);
    source.SetItemTyp(tIFileDir);
    source.SetCaption("share");
    source.SetItemPath("//server/share/");
    source.SetItemNetScope(2);
    source.SetItemNetType(1);
    source.SetItemNetDisplayType(3);
    source.SetItemNetUsage(1);
    source.SetItemNetLocalName("");
    source.SetItemNetRemoteName("//server/share");
    source.SetItemNetComment("Fotos");
    source.SetItemNetProvider("SMB");
    TJOVDLDataTreeItemFile copy(nullptr, false);
    source.CopyItem(&copy);
    EXPECT_TRUE(source.IsEqual(&copy));
    EXPECT_EQ(copy.ItemNetComment(), "Fotos");
    copy.SetItemNetProvider("NFS");
    EXPECT_FALSE(source.IsEqual(&copy));
    // Put back to the copied value, so that the path is the one remaining difference in the last
    // comparison.
    copy.SetItemNetProvider("SMB");
    copy.SetItemPath("//server/other/");
    EXPECT_FALSE(source.IsEqual(&copy));
}

TEST(TJOVDLDataTree, DetachedSubtreeJoinsTheTreeWhenAdded)
{
    RecordingOwner owner;
    auto tree = std::make_unique<TJOVDLDataTree>(&owner, true);
    auto year = std::make_unique<TJOVDLDataTreeItemDB>(nullptr, true);
    year->SetItemTyp(tIDBDatumJahr);
    // The month hangs below a year that has no tree itself, so it reports none either.
    auto *month = AddNode(year.get(), tIDBDatumMonat, "Mai", 7);
    EXPECT_EQ(month->Tree(), nullptr);
    // Joining must reach the whole subtree and not just the node added. The month pointer stays
    // valid, since the move passes on ownership of the year and relocates no node.
    tree->RootNode()->Childs()->Add(std::move(year));
    EXPECT_EQ(month->Tree(), tree.get());
    tree->SetAktItem(month);
    tree.reset(); // freeing the tree with an active node inside is clean
}

} // namespace
