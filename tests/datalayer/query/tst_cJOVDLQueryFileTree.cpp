// The folder tree on Linux: the user's own folder, the mounted volumes with their kinds and
// captions, the mounted network file systems, and the sub-folders of a node.

#include "cJOVDLQueryFile.h"

#include "cJOVDLDataTreeItem.h"
#include "cJOVDLOptionen.h"
#include "rawnames.h"
#include "testenv.h"
#include "uFiles.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <memory>

#include <gtest/gtest.h>

namespace {

bool Write(const QString &name, const QByteArray &text)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// A mount table, a sysfs with removable flags and a label folder of the test's own.
TJOVDLMountSources FakeSystem()
{
    const QString root = testenv::TempFolder() + "system/";
    QDir().mkpath(root + "sys/dev/block");
    QDir().mkpath(root + "sys/devices/sda/sda1");
    QDir().mkpath(root + "sys/devices/sdb/sdb1");
    QDir().mkpath(root + "sys/devices/sdc");
    QDir().mkpath(root + "by-label");
    Write(root + "sys/devices/sda/removable", "0\n");
    Write(root + "sys/devices/sda/sda1/partition", "1\n");
    Write(root + "sys/devices/sdb/removable", "1\n");
    Write(root + "sys/devices/sdb/sdb1/partition", "1\n");
    Write(root + "sys/devices/sdc/removable", "1\n");
    QFile::link(root + "sys/devices/sda/sda1", root + "sys/dev/block/8:1");
    QFile::link(root + "sys/devices/sdb/sdb1", root + "sys/dev/block/8:17");
    QFile::link(root + "sys/devices/sdc", root + "sys/dev/block/8:32");
    Write(root + "sdc", "");
    QFile::link(root + "sdc", root + "by-label/Meine\\x20Karte");
    const QByteArray sdc = QFile::encodeName(root + "sdc");
    const QByteArray table = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                             "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
                             "24 22 0:30 / /tmp rw shared:2 - tmpfs tmpfs rw\n"
                             "25 22 11:0 / /media/cd ro - iso9660 /dev/sr0 ro\n"
                             "26 22 0:40 / /mnt/nas rw - nfs4 server:/export/fotos rw\n"
                             "27 22 8:17 / /media/usb\\040stick rw - vfat /dev/sdb1 rw\n"
                             "28 22 0:50 / /run/user/1000 rw - tmpfs tmpfs rw\n"
                             "29 22 8:32 / /run/media/ich/KARTE rw shared:9 master:1 - exfat " +
                             sdc +
                             " rw\n"
                             "30 22 0:51 / /mnt/share rw - cifs //nas/bilder rw\n"
                             "31 22 0:52 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
                             "kaputte zeile\n";
    Write(root + "mountinfo", table);
    TJOVDLMountSources s;
    s.MountInfoFile = root + "mountinfo";
    s.SysRoot = root + "sys";
    s.LabelFolder = root + "by-label";
    return s;
}

} // namespace

TEST(FolderTree, VolumesOfTheMountTable)
{
    struct Expected
    {
        const char *point;
        TJOVDLDataTreeItemTyp kind;
        const char *caption;
    };
    const Expected expected[] = {
        // A volume without a label shows its folder's name alone (the root: "/").
        {"/", tIFileFixed, "/"},
        {"/tmp/", tIFileRAM, "tmp"},
        {"/media/cd/", tIFileCDROM, "cd"},
        {"/mnt/nas/", tIFileNetwork, "nas"},
        {"/media/usb stick/", tIFileFloppy, "usb stick"},
        {"/run/media/ich/KARTE/", tIFileFloppy, "KARTE [Meine Karte]"},
        {"/mnt/share/", tIFileNetwork, "share"},
    };
    const auto volumes = TJOVDLTreeLoadFile::ReadVolumes(FakeSystem());
    ASSERT_EQ(volumes.size(), std::size(expected));
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        EXPECT_EQ(volumes[i].MountPoint, expected[i].point);
        EXPECT_EQ(volumes[i].Kind, expected[i].kind) << expected[i].point;
        EXPECT_EQ(volumes[i].Caption, expected[i].caption);
    }
    // The real table of this machine reads without trouble and holds the root.
    bool root = false;
    for (const auto &v : TJOVDLTreeLoadFile::ReadVolumes(TJOVDLMountSources()))
        root = root || v.MountPoint == "/";
    EXPECT_TRUE(root);
}

TEST(FolderTree, FixedNodesSubFoldersAndRefreshOfTheVirtualNodes)
{
    const QString home = testenv::TempFolder() + "home/";
    for (const char *d : {"Bilder/2023", "Bilder/2024", "Urlaub 2024", ".versteckt"})
        ASSERT_TRUE(QDir().mkpath(home + d));
    ASSERT_TRUE(Write(home + "foto.jpg", "x"));
    ASSERT_TRUE(QFile::link(home + "Bilder", home + "Verknuepfung"));
    qputenv("HOME", QFile::encodeName(ExcludeTrailingPathDelimiter(home)));

    TJOVDLOptionen options;
    options.SetLangEigeneDateien("Eigene Dateien");
    options.SetLangArbeitsplatz("Arbeitsplatz");
    options.SetLangNetzwerkumgebnung("Netzwerk");
    TJOVDLQueryFile query(&options, true);
    query.TreeLoader()->SetMountSources(FakeSystem());
    TJOVDLDataTreeItem *root = query.DataTree()->RootNode();

    TJOVDLQueryParamsTreeFile init;
    init.SetNode(root);
    init.SetInit(true);
    ASSERT_EQ(query.DoImageTreeQuery(&init), 0);
    ASSERT_EQ(root->Childs()->Count(), 3);
    auto *own = static_cast<TJOVDLDataTreeItemFile *>(root->Childs()->Get(0));
    auto *work = static_cast<TJOVDLDataTreeItemFile *>(root->Childs()->Get(1));
    auto *net = static_cast<TJOVDLDataTreeItemFile *>(root->Childs()->Get(2));
    EXPECT_EQ(own->ItemTyp(), tIFileRootOwn);
    EXPECT_EQ(own->Caption(), "Eigene Dateien");
    EXPECT_EQ(own->ItemPath(), home);
    EXPECT_EQ(work->Caption(), "Arbeitsplatz");
    EXPECT_TRUE(work->ItemPath().isEmpty());
    EXPECT_EQ(net->ItemTyp(), tIFileRootNet);

    QStringList captions;
    for (int i = 0; i < own->Childs()->Count(); ++i)
        captions << own->Childs()->Get(i)->Caption();
    captions.sort();
    EXPECT_EQ(captions, (QStringList{".versteckt", "Bilder", "Urlaub 2024", "Verknuepfung"}));
    EXPECT_EQ(work->Childs()->Count(), 7);
    ASSERT_EQ(net->Childs()->Count(), 2);
    auto *share = static_cast<TJOVDLDataTreeItemFile *>(net->Childs()->Get(0));
    EXPECT_EQ(share->ItemTyp(), tIFileDir);
    EXPECT_EQ(share->Caption(), "bilder");
    EXPECT_EQ(share->ItemPath(), "/mnt/share/");
    EXPECT_EQ(share->ItemNetRemoteName(), "//nas/bilder");

    // A sub-folder's level, loaded anew each time.
    TJOVDLDataTreeItem *bilder = own->FindChild(tIFileDir, "Bilder");
    ASSERT_NE(bilder, nullptr);
    TJOVDLQueryParamsTreeFile expand;
    expand.SetNode(bilder);
    ASSERT_EQ(query.DoImageTreeQuery(&expand), 0);
    ASSERT_EQ(bilder->Childs()->Count(), 2);
    EXPECT_EQ(static_cast<TJOVDLDataTreeItemFile *>(bilder->Childs()->Get(1))->ItemPath(),
              home + "Bilder/2024/");
    ASSERT_TRUE(QDir().mkpath(home + "Bilder/2025"));
    ASSERT_EQ(query.DoImageTreeQuery(&expand), 0);
    EXPECT_EQ(bilder->Childs()->Count(), 3);

    // The root volume's folders lie directly under "/": "/tmp/", never "//tmp/".
    auto *rootVolume = static_cast<TJOVDLDataTreeItemFile *>(work->Childs()->Get(0));
    ASSERT_EQ(rootVolume->ItemPath(), "/");
    TJOVDLQueryParamsTreeFile top;
    top.SetNode(rootVolume);
    ASSERT_EQ(query.DoImageTreeQuery(&top), 0);
    ASSERT_NE(rootVolume->FindChild(tIFileDir, "tmp"), nullptr);
    for (int i = 0; i < rootVolume->Childs()->Count(); ++i) {
        const auto *folder = static_cast<TJOVDLDataTreeItemFile *>(rootVolume->Childs()->Get(i));
        EXPECT_EQ(folder->ItemPath(), "/" + folder->Caption() + "/");
    }

    // The workstation node expanded again keeps its volumes.
    TJOVDLQueryParamsTreeFile again;
    again.SetNode(work);
    ASSERT_EQ(query.DoImageTreeQuery(&again), 0);
    EXPECT_EQ(work->Childs()->Count(), 7);

    // The node's image list request names the folder.
    auto params = static_cast<TJOVDLDataTreeItemFile *>(bilder)->BuildQueryImageListParams(200);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(static_cast<TJOVDLQueryParamsImageListFile *>(params.get())->Path(),
              home + "Bilder/");
}

// A folder whose name is Latin-1, beside the folder whose real name is what a lossy reading of that
// name gives: two rows that read alike, each kept under its own bytes, so that its level, its
// sub-folders and its list request reach that folder and never the other.
TEST(FolderTree, AFolderWhoseNameIsNotUtf8IsKeptUnderItsOwnBytes)
{
    const QString home = testenv::TempFolder() + "home8/";
    ASSERT_TRUE(QDir().mkpath(home));
    const QByteArray base = QFile::encodeName(home);
    for (const QByteArray &name : {rawnames::Latin1Folder(), rawnames::DecoyFolder()}) {
        ASSERT_TRUE(rawnames::MakeFolder(base, name));
        ASSERT_TRUE(rawnames::MakeFolder(rawnames::Path(base, name), "innen"));
    }
    ASSERT_TRUE(rawnames::MakeFolder(rawnames::Path(base, rawnames::Latin1Folder()), "nur_hier"));
    qputenv("HOME", QFile::encodeName(ExcludeTrailingPathDelimiter(home)));

    TJOVDLOptionen options;
    TJOVDLQueryFile query(&options, true);
    query.TreeLoader()->SetMountSources(FakeSystem());
    TJOVDLDataTreeItem *root = query.DataTree()->RootNode();
    TJOVDLQueryParamsTreeFile init;
    init.SetNode(root);
    init.SetInit(true);
    ASSERT_EQ(query.DoImageTreeQuery(&init), 0);
    TJOVDLDataTreeItem *own = root->Childs()->Get(0);
    ASSERT_EQ(own->Childs()->Count(), 2);

    const struct
    {
        QByteArray Name;
        int Children;
    } cases[] = {{rawnames::Latin1Folder(), 2}, {rawnames::DecoyFolder(), 1}};
    QSet<QString> paths;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        TJOVDLDataTreeItemFile *node = nullptr;
        for (int i = 0; i < own->Childs()->Count(); ++i) {
            auto *child = static_cast<TJOVDLDataTreeItemFile *>(own->Childs()->Get(i));
            if (FileNameBytes(child->ItemPath()) == rawnames::Path(base, c.Name) + "/")
                node = child;
        }
        ASSERT_NE(node, nullptr) << "no row leads to the folder's own bytes";
        // Shown as the list shows such names.
        EXPECT_EQ(node->Caption(), QStringLiteral(u"Fotos_\uFFFDlt"));
        paths << node->ItemPath();

        TJOVDLQueryParamsTreeFile expand;
        expand.SetNode(node);
        ASSERT_EQ(query.DoImageTreeQuery(&expand), 0);
        ASSERT_EQ(node->Childs()->Count(), c.Children);
        const auto *inner =
            static_cast<TJOVDLDataTreeItemFile *>(node->FindChild(tIFileDir, "innen"));
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(FileNameBytes(inner->ItemPath()), rawnames::Path(base, c.Name) + "/innen/");

        auto params = node->BuildQueryImageListParams(200);
        ASSERT_NE(params, nullptr);
        EXPECT_EQ(static_cast<TJOVDLQueryParamsImageListFile *>(params.get())->Path(),
                  node->ItemPath());
    }
    EXPECT_EQ(paths.size(), 2);
}

TEST(FolderTree, TreeRequestChecks)
{
    TJOVDLOptionen options;
    TJOVDLQueryFile query(&options, true);
    int before = 0;
    query.OnBeforeImageTreeQuery = [&](TObject *) { ++before; };
    EXPECT_EQ(query.DoImageTreeQuery(nullptr), kQueryWrongParams);
    TJOVDLQueryParamsTreeFile bad;
    bad.SetNode(query.DataTree()->RootNode());
    bad.SetInit(true);
    bad.SetPath("/tmp/");
    EXPECT_EQ(query.DoImageTreeQuery(&bad), kQueryParamsTreeListInvalid);
    TJOVDLQueryParamsTreeFile none; // no node: nothing to do
    EXPECT_EQ(query.DoImageTreeQuery(&none), 0);
    EXPECT_EQ(before, 3);
    EXPECT_EQ(query.DataTree()->RootNode()->Childs()->Count(), 0);
}

namespace {

// A folder query on the test's own home and mount table, its three top nodes built.
struct TTreeFixture
{
    explicit TTreeFixture(const char *AHome, bool ASuspended = true)
        : Home(testenv::TempFolder() + AHome + "/"), Query(&Options, ASuspended)
    {
        QDir().mkpath(Home + "Bilder/2023");
        QDir().mkpath(Home + "Bilder/2024");
        qputenv("HOME", QFile::encodeName(ExcludeTrailingPathDelimiter(Home)));
        Options.SetLangEigeneDateien("Eigene Dateien");
        Options.SetLangArbeitsplatz("Arbeitsplatz");
        Options.SetLangNetzwerkumgebnung("Netzwerk");
        Query.TreeLoader()->SetMountSources(FakeSystem());
        if (ASuspended)
            Query.TreeLoader()->SetLooksStepped();
        Query.AddLateLevelListener([this](TJOVDLDataTreeItem *ANode) {
            Late << ANode->Caption();
            return true;
        });
    }
    int Init()
    {
        TJOVDLQueryParamsTreeFile init;
        init.SetNode(Query.DataTree()->RootNode());
        init.SetInit(true);
        return Query.DoImageTreeQuery(&init);
    }
    int Level(TJOVDLDataTreeItem *ANode)
    {
        TJOVDLQueryParamsTreeFile level;
        level.SetNode(ANode);
        return Query.DoImageTreeQuery(&level);
    }
    TJOVDLDataTreeItem *Top(int AIndex) const
    {
        return Query.DataTree()->RootNode()->Childs()->Get(AIndex);
    }

    QString Home;
    TJOVDLOptionen Options;
    TJOVDLQueryFile Query;
    QStringList Late; // captions of the nodes whose level came late, in order
};

} // namespace

// A level that does not come within its bound no longer holds whoever waits for the tree: the
// node is marked as not answering, and once the level comes it is filed and told, once.
TEST(FolderTreeLooks, ALevelThatComesLateIsFiledAndTold)
{
    TTreeFixture f("late");
    f.Query.TreeLoader()->SetAnswerBoundMs(0);
    bool waited = false;
    ASSERT_EQ(f.Init(), 0);
    f.Query.AfterImageTreeQuery([&] { waited = true; });
    EXPECT_TRUE(waited) << "the levels that did not answer still held the tree";
    EXPECT_FALSE(f.Query.ImageTreeQueryPending());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(f.Query.ImageTreeLevelNotAnswering(f.Top(i)));
        EXPECT_EQ(f.Top(i)->Childs()->Count(), 0);
    }
    // The own files' folder asked for again while its look hangs: no second look.
    ASSERT_EQ(f.Level(f.Top(0)), 0);
    EXPECT_EQ(f.Query.TreeLoader()->RunCycle(), 3);
    EXPECT_EQ(f.Late, (QStringList{"Eigene Dateien", "Arbeitsplatz", "Netzwerk"}));
    EXPECT_EQ(f.Top(0)->Childs()->Count(), 1);
    EXPECT_EQ(f.Top(1)->Childs()->Count(), 7);
    EXPECT_EQ(f.Top(2)->Childs()->Count(), 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(f.Query.ImageTreeLevelNotAnswering(f.Top(i)));
    EXPECT_EQ(f.Query.TreeLoader()->LooksRunning(), 0);
}

// A level in time is not told as late; a node asked for again takes only the newest answer, and a
// level whose node went meanwhile goes nowhere.
TEST(FolderTreeLooks, OnlyTheNewestAnswerOfALiveNodeIsFiled)
{
    TTreeFixture f("stale");
    ASSERT_EQ(f.Init(), 0);
    f.Query.TreeLoader()->RunCycle();
    EXPECT_TRUE(f.Late.isEmpty());
    TJOVDLDataTreeItem *bilder = f.Top(0)->FindChild(tIFileDir, "Bilder");
    ASSERT_NE(bilder, nullptr);
    ASSERT_EQ(f.Level(bilder), 0);
    ASSERT_EQ(f.Level(bilder), 0);
    // The older look reads a folder that is gone by the time the newer one reads.
    ASSERT_TRUE(QDir().mkpath(f.Home + "Bilder/alt"));
    EXPECT_EQ(f.Query.TreeLoader()->RunCycle(1), 1);
    EXPECT_EQ(bilder->Childs()->Count(), 0) << "the older answer was filed";
    EXPECT_TRUE(f.Query.ImageTreeQueryPending());
    ASSERT_TRUE(QDir(f.Home + "Bilder/alt").removeRecursively());
    EXPECT_EQ(f.Query.TreeLoader()->RunCycle(1), 1);
    EXPECT_EQ(bilder->Childs()->Count(), 2);
    EXPECT_FALSE(f.Query.ImageTreeQueryPending());

    // The tree read anew while a level is on its way: the old node is gone, its answer with it.
    ASSERT_EQ(f.Level(bilder), 0);
    ASSERT_EQ(f.Init(), 0);
    EXPECT_EQ(f.Query.TreeLoader()->RunCycle(), 4);
    EXPECT_EQ(f.Top(0)->Childs()->Count(), 1);
    EXPECT_FALSE(f.Query.ImageTreeQueryPending());
    EXPECT_TRUE(f.Late.isEmpty());
}

// The looks on threads of their own: the levels come through the main thread's queue, and the
// query goes while looks are still on their way without waiting for them.
TEST(FolderTreeLooks, LevelsComeFromThreads)
{
    for (const bool goEarly : {false, true}) {
        SCOPED_TRACE(goEarly);
        auto f = std::make_unique<TTreeFixture>(goEarly ? "threads2" : "threads", false);
        ASSERT_EQ(f->Init(), 0);
        if (goEarly) {
            f.reset();
            continue;
        }
        bool done = false;
        f->Query.AfterImageTreeQuery([&] { done = true; });
        ASSERT_TRUE(testenv::WaitUntil([&] { return done; }, 20000));
        EXPECT_EQ(f->Top(0)->Childs()->Count(), 1);
        EXPECT_EQ(f->Top(1)->Childs()->Count(), 7);
    }
}
