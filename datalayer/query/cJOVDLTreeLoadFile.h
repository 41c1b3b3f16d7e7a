#pragma once

// The folder tree loader: builds the three fixed top nodes of the folder tree and loads the
// sub-folders of a node.
//
// On Linux the fixed nodes stand for: own files = the user's home folder; the workstation = the
// mounted volumes (from /proc/self/mountinfo: kind from the file-system type, captions
// "name [label]"); the network = the mounted network file systems. The system's own mounts
// (/proc, /sys, /dev, /run except /run/media) and the kernel's pseudo file systems are left out.
//
// Every level is read off the main thread, each a watched look (claFileLook.h): a mount that does
// not answer holds only the levels that lie on it. A level is filed into its node when its
// answer comes, unless the node has gone or was asked for again meanwhile (then only the newest
// answer counts). A level that has not come within the answer bound no longer counts as on its
// way (the tree goes on without it, its node is marked as not answering) and is filed when it
// comes after all. While one look at a folder hangs, no second one is started for it.
//
// Thread contract: main thread only; it also owns an idle SQLite connection like the loader
// threads.

#include "cJOVDLFileLoadHelpers.h"
#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TJOVDLDataTreeItem;
class TJOVDLOptionen;
class TJOVDLQueryParamsTreeFile;

// One mounted volume as the folder tree shows it.
struct TJOVDLMountedVolume
{
    QString MountPoint; // with trailing "/"
    QString Source;     // the device or remote name
    QString FSType;
    QString Caption; // "name [label]"
    TJOVDLDataTreeItemTyp Kind = tIFileFixed;
};

// Where the loader reads the system's mounts; tests point it at files of their own.
struct TJOVDLMountSources
{
    QString MountInfoFile = QStringLiteral("/proc/self/mountinfo");
    QString SysRoot = QStringLiteral("/sys"); // dev/block/<major>:<minor>/removable
    QString LabelFolder = QStringLiteral("/dev/disk/by-label"); // links named by volume labels
};

// One sub-folder (or volume, or share) of a level as a look reads it.
struct TJOVDLTreeEntry
{
    TJOVDLDataTreeItemTyp Kind = tIFileDir;
    QString Caption;
    QString Path; // with trailing "/"
    QString NetRemoteName;
    QString NetLocalName;
    QString NetProvider;
};
using TJOVDLTreeLevel = std::vector<TJOVDLTreeEntry>;

class QObject;
class TFileLooks;

class TJOVDLTreeLoadFile : public TObject
{
public:
    // How long a level counts as on its way before its node is taken as not answering.
    static constexpr int kAnswerBoundMs = 2000;

    // ASuspended: each look runs at once on the calling thread (its level is there when the
    // request returns), unless SetLooksStepped asks for stepping.
    explicit TJOVDLTreeLoadFile(TJOVDLOptionen *AOptionen, bool ASuspended = false);
    // The looks wait until RunCycle runs them (tests step them).
    void SetLooksStepped();
    ~TJOVDLTreeLoadFile() override;

    TJOVDLOptionen *Optionen() const { return FOptionen; }
    void SetOptionen(TJOVDLOptionen *v) { FOptionen = v; }

    // Init: frees the node's children and builds the fixed nodes on it, their levels asked for.
    // Otherwise asks for the node's level (its sub-folders; the volumes or shares of the two
    // virtual top nodes). 0; nothing without a node.
    int ExpandTree(TJOVDLQueryParamsTreeFile *aFilter);

    // Levels asked for that have neither come nor outlasted the answer bound.
    bool Pending() const;
    // Runs ADone once Pending is false (at once when it is).
    void AfterLevels(std::function<void()> ADone);
    // The node's level was asked for and has not come within the answer bound.
    bool NotAnswering(const TJOVDLDataTreeItem *ANode) const;
    // Raised on the main thread when a level that had outlasted the bound has been filed.
    std::function<void(TJOVDLDataTreeItem *ANode)> OnLateLevel;
    // A node of the tree is being freed: its level, when it comes, goes nowhere.
    void NodeFreed(const TJOVDLDataTreeItem *ANode);
    // The answer bound (tests shorten it); 0 or less takes every level as not answering at once
    // when it is not there.
    void SetAnswerBoundMs(int AMs) { FAnswerBoundMs = AMs; }
    // Stepped: runs the looks that wait (at most AMost, the oldest first; all for -1), with
    // their answers; how many ran.
    int RunCycle(int AMost = -1);
    // Looks started whose answer has not come (hanging ones included).
    int LooksRunning() const;

    // Reads one level off the main thread: the sub-folders of APath, or for the two virtual top
    // nodes (by AKind) the volumes or the shares.
    static TJOVDLTreeLevel ReadLevel(TJOVDLDataTreeItemTyp AKind, const QString &APath,
                                     const TJOVDLMountSources &ASources);
    // Frees the node's children and hangs the level's entries under it.
    static void FileLevel(TJOVDLDataTreeItem *ANode, const TJOVDLTreeLevel &ALevel);
    int SearchPfad(TJOVDLQueryParamsTreeFile *aFilter) { return 0; }

    bool ConnectDB(const QString &AConnectionString)
    {
        return FConnection.ConnectDB(AConnectionString);
    }
    void DisConnectDB() { FConnection.DisConnectDB(); }

    // The levels of the two virtual top nodes still on their way were read from the sources
    // before: a node asked for from now on waits for none of them.
    void SetMountSources(const TJOVDLMountSources &ASources);
    // The user's own folder (home) with trailing "/"; empty when unknown.
    static QString OwnFilesFolder();
    // The volumes of a mount table in its order, the system's own mounts left out.
    static std::vector<TJOVDLMountedVolume> ReadVolumes(const TJOVDLMountSources &ASources);
    // The kind of a volume by its file-system type (removable: the device's removable flag).
    static TJOVDLDataTreeItemTyp VolumeKind(const QString &AFSType, bool ARemovable);
    static bool IsNetworkFSType(const QString &AFSType);

private:
    // One look at a folder (or a virtual top node) and the nodes waiting for its answer.
    struct TLook
    {
        int Generation = 0;
        bool Overdue = false;                      // outlasted the bound: hangs, and is not doubled
        std::vector<TJOVDLDataTreeItem *> Targets; // not owned; dropped when freed
    };

    void BuildFixedNodes(TJOVDLDataTreeItem *ANode);
    void RequestLevel(TJOVDLDataTreeItem *ANode);
    void LookAnswered(const QString &AKey, int AGeneration, TJOVDLTreeLevel &ALevel);
    void LookOverdue(const QString &AKey, int AGeneration);
    void RunWaiters();
    static QString LevelKey(const TJOVDLDataTreeItem *ANode);
    static TJOVDLTreeLevel ReadSubFolders(const QString &APath);
    static TJOVDLTreeLevel ReadVolumeLevel(const TJOVDLMountSources &ASources);
    static TJOVDLTreeLevel ReadNetworkLevel(const TJOVDLMountSources &ASources);

    TJOVDLOptionen *FOptionen; // not owned
    TJOVDLMountSources FSources;
    TJOVDLFileLoaderConnection FConnection;
    int FAnswerBoundMs = kAnswerBoundMs;
    int FGeneration = 0;
    // The newest look of each folder (by LevelKey) whose answer has not come.
    std::map<QString, TLook> FLooks;
    std::vector<const TJOVDLDataTreeItem *> FNotAnswering; // not owned
    std::vector<std::function<void()>> FWaiters;
    bool FRunningWaiters = false;
    std::unique_ptr<QObject> FTimers; // the context of the bound's timers
    std::unique_ptr<TFileLooks> FLookThreads;
};
