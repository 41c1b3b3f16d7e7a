#pragma once

// The folder tree loader: builds the three fixed top nodes of the folder tree and loads the
// sub-folders of a node, on the main thread.
//
// On Linux the fixed nodes stand for: own files = the user's home folder; the workstation = the
// mounted volumes (from /proc/self/mountinfo: kind from the file-system type, captions
// "name [label]"); the network = the mounted network file systems. The system's own mounts
// (/proc, /sys, /dev, /run except /run/media) and the kernel's pseudo file systems are left out.
//
// Thread contract: main thread only; it also owns an idle SQLite connection like the loader
// threads.

#include "cJOVDLFileLoadHelpers.h"
#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QString>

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

class TJOVDLTreeLoadFile : public TObject
{
public:
    explicit TJOVDLTreeLoadFile(TJOVDLOptionen *AOptionen);
    ~TJOVDLTreeLoadFile() override;

    TJOVDLOptionen *Optionen() const { return FOptionen; }
    void SetOptionen(TJOVDLOptionen *v) { FOptionen = v; }

    // Frees the node's children, then builds the fixed nodes on it (Init) or loads its
    // sub-folders. 0; nothing without a node.
    int ExpandTree(TJOVDLQueryParamsTreeFile *aFilter);
    int SearchPfad(TJOVDLQueryParamsTreeFile *aFilter) { return 0; }

    bool ConnectDB(const QString &AConnectionString)
    {
        return FConnection.ConnectDB(AConnectionString);
    }
    void DisConnectDB() { FConnection.DisConnectDB(); }

    void SetMountSources(const TJOVDLMountSources &ASources) { FSources = ASources; }
    // The user's own folder (home) with trailing "/"; empty when unknown.
    static QString OwnFilesFolder();
    // The volumes of a mount table in its order, the system's own mounts left out.
    static std::vector<TJOVDLMountedVolume> ReadVolumes(const TJOVDLMountSources &ASources);
    // The kind of a volume by its file-system type (removable: the device's removable flag).
    static TJOVDLDataTreeItemTyp VolumeKind(const QString &AFSType, bool ARemovable);
    static bool IsNetworkFSType(const QString &AFSType);

private:
    void BuildFixedNodes(TJOVDLDataTreeItem *ANode);
    void LoadSubFolders(TJOVDLDataTreeItem *ANode, const QString &APath);
    void LoadVolumes(TJOVDLDataTreeItem *ANode);
    void LoadNetwork(TJOVDLDataTreeItem *ANode);

    TJOVDLOptionen *FOptionen; // not owned
    TJOVDLMountSources FSources;
    TJOVDLFileLoaderConnection FConnection;
};
