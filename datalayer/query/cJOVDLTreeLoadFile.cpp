#include "cJOVDLTreeLoadFile.h"

#include "cJOVDLDataTreeItem.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryParams.h"
#include "claFileLook.h"
#include "claTrace.h"
#include "uFiles.h"
#include "uThreadLimit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace {

const char *const kModul = "Varnok.bpl";

// Mount-table fields escape blanks, tabs, new lines and backslashes as octal "\ooo".
QString Unescape(const QByteArray &AField)
{
    QByteArray out;
    out.reserve(AField.size());
    for (int i = 0; i < AField.size(); ++i) {
        if (AField[i] == '\\' && i + 3 < AField.size()) {
            bool ok = false;
            const int value = AField.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(AField[i]);
    }
    return FileNameFromBytes(out);
}

// Label links name a blank and other special characters as "\xHH".
QString UnescapeLabel(const QString &AName)
{
    QByteArray raw = QFile::encodeName(AName);
    QByteArray out;
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'x') {
            bool ok = false;
            const int value = raw.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(raw[i]);
    }
    return QString::fromUtf8(out);
}

// The kernel's own file systems: nothing for a photo browser.
bool IsPseudoFSType(const QString &AType)
{
    static const QSet<QString> pseudo = {
        "proc",   "sysfs",      "cgroup",    "cgroup2",        "devpts",          "devtmpfs",
        "mqueue", "debugfs",    "tracefs",   "securityfs",     "pstore",          "bpf",
        "autofs", "configfs",   "fusectl",   "hugetlbfs",      "binfmt_misc",     "efivarfs",
        "nsfs",   "rpc_pipefs", "selinuxfs", "ramfs-internal", "fuse.gvfsd-fuse", "fuse.portal",
        "nfsd"};
    return pseudo.contains(AType);
}

bool IsSystemMountPoint(const QString &APoint)
{
    for (const char *prefix : {"/proc/", "/sys/", "/dev/", "/run/"}) {
        const QString p = QString::fromLatin1(prefix);
        if (APoint.startsWith(p) || APoint + QLatin1Char('/') == p)
            return !APoint.startsWith(QStringLiteral("/run/media/"));
    }
    return false;
}

QString ReadFirstLine(const QString &AFile)
{
    QFile f(AFile);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readLine()).trimmed();
}

// The device's removable flag; for a partition its disk's.
bool IsRemovable(const QString &ASysRoot, const QString &AMajorMinor)
{
    const QString dev = ASysRoot + QStringLiteral("/dev/block/") + AMajorMinor;
    QString flag = ReadFirstLine(dev + QStringLiteral("/removable"));
    if (flag.isEmpty() && QFileInfo::exists(dev + QStringLiteral("/partition")))
        flag = ReadFirstLine(dev + QStringLiteral("/../removable"));
    return flag == QLatin1String("1");
}

// The label of a device: the name of the link in the label folder that leads to it.
QString VolumeLabel(const QString &ALabelFolder, const QString &ASource)
{
    if (!ASource.startsWith(QLatin1Char('/')))
        return QString();
    const QString device = QFileInfo(ASource).canonicalFilePath();
    if (device.isEmpty())
        return QString();
    QDirIterator it(ALabelFolder, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (QFileInfo(it.filePath()).canonicalFilePath() == device)
            return UnescapeLabel(it.fileName());
    }
    return QString();
}

QString MountName(const QString &APoint)
{
    const QString bare = ExcludeTrailingPathDelimiter(APoint);
    if (bare.isEmpty() || bare == QLatin1String("/"))
        return QStringLiteral("/");
    return FileNameShown(ExtractFileName(bare));
}

std::unique_ptr<TJOVDLDataTreeItemFile> NewNode(TJOVDLDataTreeItem *AParent,
                                                TJOVDLDataTreeItemTyp AKind,
                                                const QString &ACaption, const QString &APath)
{
    auto node = std::make_unique<TJOVDLDataTreeItemFile>(AParent, true);
    node->SetItemTyp(AKind);
    node->SetCaption(ACaption);
    node->SetItemPath(APath);
    return node;
}

} // namespace

TJOVDLTreeLoadFile::TJOVDLTreeLoadFile(TJOVDLOptionen *AOptionen, bool ASuspended)
    : FOptionen(AOptionen), FTimers(std::make_unique<QObject>()),
      FLookThreads(std::make_unique<TFileLooks>(ASuspended ? TFileLooks::TMode::Inline
                                                           : TFileLooks::TMode::Threads))
{}

void TJOVDLTreeLoadFile::SetLooksStepped()
{
    FLookThreads->SetMode(TFileLooks::TMode::Stepped);
}

// The looks still on their way are dropped with FLookThreads; nobody waits for one that hangs.
TJOVDLTreeLoadFile::~TJOVDLTreeLoadFile() = default;

void TJOVDLTreeLoadFile::SetMountSources(const TJOVDLMountSources &ASources)
{
    FSources = ASources;
    // Their answers, when they come, find no look to file into; the nodes that wait for them are
    // asked for anew.
    std::vector<TJOVDLDataTreeItem *> waiting;
    for (auto it = FLooks.begin(); it != FLooks.end();) {
        if (it->first.startsWith(QLatin1Char('#'))) {
            for (TJOVDLDataTreeItem *node : it->second.Targets) {
                std::erase(FNotAnswering, node);
                waiting.push_back(node);
            }
            it = FLooks.erase(it);
        } else {
            ++it;
        }
    }
    for (TJOVDLDataTreeItem *node : waiting)
        RequestLevel(node);
    RunWaiters();
}

QString TJOVDLTreeLoadFile::OwnFilesFolder()
{
    const QString home = GetUserHomeFolder();
    return home.isEmpty() ? QString() : IncludeTrailingPathDelimiter(home);
}

bool TJOVDLTreeLoadFile::IsNetworkFSType(const QString &AFSType)
{
    static const QSet<QString> network = {
        "nfs", "nfs4", "cifs",      "smb3",           "smbfs", "sshfs",       "fuse.sshfs", "9p",
        "afs", "ceph", "glusterfs", "fuse.glusterfs", "davfs", "fuse.davfs2", "fuse.rclone"};
    return network.contains(AFSType);
}

TJOVDLDataTreeItemTyp TJOVDLTreeLoadFile::VolumeKind(const QString &AFSType, bool ARemovable)
{
    if (AFSType == QLatin1String("tmpfs") || AFSType == QLatin1String("ramfs"))
        return tIFileRAM;
    if (AFSType == QLatin1String("iso9660") || AFSType == QLatin1String("udf"))
        return tIFileCDROM;
    if (IsNetworkFSType(AFSType))
        return tIFileNetwork;
    if (ARemovable)
        return tIFileFloppy;
    return tIFileFixed;
}

std::vector<TJOVDLMountedVolume> TJOVDLTreeLoadFile::ReadVolumes(const TJOVDLMountSources &ASources)
{
    std::vector<TJOVDLMountedVolume> volumes;
    QFile file(ASources.MountInfoFile);
    if (!file.open(QIODevice::ReadOnly))
        return volumes;
    // Fields: id parent major:minor root mount-point options [optional...] - type source super-opts
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split(' ');
        const int dash = f.indexOf(QByteArray("-"));
        if (f.size() < 7 || dash < 6 || dash + 2 >= f.size())
            continue;
        TJOVDLMountedVolume v;
        const QString point = Unescape(f[4]);
        v.FSType = QString::fromUtf8(f[dash + 1]);
        v.Source = Unescape(f[dash + 2]);
        if (IsPseudoFSType(v.FSType) || IsSystemMountPoint(point))
            continue;
        v.MountPoint = IncludeTrailingPathDelimiter(point);
        const bool removable = IsRemovable(ASources.SysRoot, QString::fromLatin1(f[2]));
        v.Kind = VolumeKind(v.FSType, removable);
        // The folder's name, and the volume's label in brackets when it has one.
        const QString label = VolumeLabel(ASources.LabelFolder, v.Source);
        v.Caption = MountName(point);
        if (!label.isEmpty())
            v.Caption += QStringLiteral(" [") + label + QLatin1Char(']');
        volumes.push_back(v);
    }
    return volumes;
}

int TJOVDLTreeLoadFile::ExpandTree(TJOVDLQueryParamsTreeFile *aFilter)
{
    TTraceScope trace(kModul, "TJOVDLTreeLoadFile.ExpandTree", QStringLiteral("-"));
    trace.Guard([&] {
        if (!aFilter || !aFilter->Node())
            return;
        TJOVDLDataTreeItem *node = aFilter->Node();
        if (aFilter->Init()) {
            node->Childs()->ClearList();
            BuildFixedNodes(node);
            return;
        }
        RequestLevel(node);
    });
    trace.SetResult(QStringLiteral("0"));
    return 0;
}

void TJOVDLTreeLoadFile::BuildFixedNodes(TJOVDLDataTreeItem *ANode)
{
    auto text = [&](QString (TJOVDLOptionen::*getter)() const) {
        return FOptionen ? (FOptionen->*getter)() : QString();
    };
    const std::pair<TJOVDLDataTreeItemTyp, QString> fixed[] = {
        {tIFileRootOwn, text(&TJOVDLOptionen::LangEigeneDateien)},
        {tIFileRootWorkspace, text(&TJOVDLOptionen::LangArbeitsplatz)},
        {tIFileRootNet, text(&TJOVDLOptionen::LangNetzwerkumgebnung)}};
    std::vector<TJOVDLDataTreeItem *> nodes;
    for (const auto &[kind, caption] : fixed) {
        auto node =
            NewNode(ANode, kind, caption, kind == tIFileRootOwn ? OwnFilesFolder() : QString());
        nodes.push_back(node.get());
        ANode->Childs()->Add(std::move(node));
    }
    for (TJOVDLDataTreeItem *node : nodes)
        RequestLevel(node);
}

QString TJOVDLTreeLoadFile::LevelKey(const TJOVDLDataTreeItem *ANode)
{
    // The two virtual top nodes have no path: they are read by their kind.
    if (ANode->ItemTyp() == tIFileRootWorkspace || ANode->ItemTyp() == tIFileRootNet)
        return QLatin1Char('#') + QString::number(int(ANode->ItemTyp()));
    const auto *file = dynamic_cast<const TJOVDLDataTreeItemFile *>(ANode);
    return file ? file->ItemPath() : QString();
}

void TJOVDLTreeLoadFile::RequestLevel(TJOVDLDataTreeItem *ANode)
{
    const QString key = LevelKey(ANode);
    const TJOVDLDataTreeItemTyp kind = ANode->ItemTyp();
    const bool virtualNode = kind == tIFileRootWorkspace || kind == tIFileRootNet;
    if (!virtualNode && (key.isEmpty() || key == QLatin1String("NET"))) {
        // Nothing to read: the node has no sub-folders.
        ANode->Childs()->ClearList();
        return;
    }
    auto found = FLooks.find(key);
    if (found != FLooks.end()) {
        TLook &look = found->second;
        const bool again =
            std::find(look.Targets.begin(), look.Targets.end(), ANode) != look.Targets.end();
        if (!again)
            look.Targets.push_back(ANode);
        if (look.Overdue) {
            // The folder hangs: a second look would hang beside the first. The node waits for
            // the first one's answer.
            if (std::find(FNotAnswering.begin(), FNotAnswering.end(), ANode) == FNotAnswering.end())
                FNotAnswering.push_back(ANode);
            return;
        }
        // Another node of the same folder takes the answer on its way; the same node asked
        // again wants the folder as it is now: a new look, whose answer alone counts.
        if (!again)
            return;
    }
    TLook &look = FLooks[key];
    if (look.Targets.empty())
        look.Targets.push_back(ANode);
    const int generation = ++FGeneration;
    look.Generation = generation;
    look.Overdue = false;
    const QString path = dynamic_cast<const TJOVDLDataTreeItemFile *>(ANode)
                             ? static_cast<const TJOVDLDataTreeItemFile *>(ANode)->ItemPath()
                             : QString();
    const TJOVDLMountSources sources = FSources;
    // The tree goes on without a level that has not come within its own bound; other looks at
    // the folder count it as hanging from the service's bound on. A level that comes late is
    // filed.
    TLookOptions options;
    options.QuickWaitMs = 0;
    options.ToldAfterMs = std::max(0, FAnswerBoundMs);
    options.LateAnswer = true;
    FLookThreads->Look<TJOVDLTreeLevel>(
        key, [kind, path, sources](TLookAt &) { return ReadLevel(kind, path, sources); },
        [this, key, generation](TJOVDLTreeLevel &ALevel) { LookAnswered(key, generation, ALevel); },
        [this, key, generation](const TLookFailure &AFailure) {
            if (AFailure.NoThread())
                TellThreadLimit();
            LookOverdue(key, generation);
        },
        options);
}

void TJOVDLTreeLoadFile::LookAnswered(const QString &AKey, int AGeneration, TJOVDLTreeLevel &ALevel)
{
    auto found = FLooks.find(AKey);
    // A level asked for again meanwhile: only the newest answer is filed.
    if (found == FLooks.end() || found->second.Generation != AGeneration)
        return;
    const TLook look = found->second;
    FLooks.erase(found);
    TraceGuard(kModul, QStringLiteral("TJOVDLTreeLoadFile.FileLevel"), [&] {
        for (TJOVDLDataTreeItem *node : look.Targets) {
            std::erase(FNotAnswering, node);
            FileLevel(node, ALevel);
        }
    });
    // The nodes of one folder never lie below each other: filing one frees none of the others.
    if (look.Overdue && OnLateLevel)
        for (TJOVDLDataTreeItem *node : look.Targets)
            TraceGuard(kModul, QStringLiteral("TJOVDLTreeLoadFile.OnLateLevel"),
                       [&] { OnLateLevel(node); });
    RunWaiters();
}

void TJOVDLTreeLoadFile::LookOverdue(const QString &AKey, int AGeneration)
{
    auto found = FLooks.find(AKey);
    if (found == FLooks.end() || found->second.Generation != AGeneration || found->second.Overdue)
        return;
    found->second.Overdue = true;
    for (TJOVDLDataTreeItem *node : found->second.Targets)
        if (std::find(FNotAnswering.begin(), FNotAnswering.end(), node) == FNotAnswering.end())
            FNotAnswering.push_back(node);
    RunWaiters();
}

bool TJOVDLTreeLoadFile::Pending() const
{
    return std::any_of(FLooks.begin(), FLooks.end(), [](const auto &AEntry) {
        return !AEntry.second.Overdue && !AEntry.second.Targets.empty();
    });
}

void TJOVDLTreeLoadFile::AfterLevels(std::function<void()> ADone)
{
    if (!ADone)
        return;
    FWaiters.push_back(std::move(ADone));
    RunWaiters();
}

void TJOVDLTreeLoadFile::RunWaiters()
{
    if (FRunningWaiters)
        return;
    FRunningWaiters = true;
    while (!FWaiters.empty() && !Pending()) {
        std::vector<std::function<void()>> waiters;
        waiters.swap(FWaiters);
        for (std::function<void()> &w : waiters)
            TraceGuard(kModul, QStringLiteral("TJOVDLTreeLoadFile.AfterLevels"), w);
    }
    FRunningWaiters = false;
}

bool TJOVDLTreeLoadFile::NotAnswering(const TJOVDLDataTreeItem *ANode) const
{
    return std::find(FNotAnswering.begin(), FNotAnswering.end(), ANode) != FNotAnswering.end();
}

void TJOVDLTreeLoadFile::NodeFreed(const TJOVDLDataTreeItem *ANode)
{
    std::erase(FNotAnswering, ANode);
    bool dropped = false;
    for (auto &[key, look] : FLooks)
        dropped = std::erase(look.Targets, ANode) > 0 || dropped;
    // Whoever waits for the levels no longer waits for this one; told once the freeing is over.
    if (dropped && !FWaiters.empty())
        QTimer::singleShot(0, FTimers.get(), [this] { RunWaiters(); });
}

int TJOVDLTreeLoadFile::RunCycle(int AMost)
{
    return FLookThreads->RunCycle(AMost);
}

int TJOVDLTreeLoadFile::LooksRunning() const
{
    return int(FLooks.size());
}

TJOVDLTreeLevel TJOVDLTreeLoadFile::ReadLevel(TJOVDLDataTreeItemTyp AKind, const QString &APath,
                                              const TJOVDLMountSources &ASources)
{
    if (AKind == tIFileRootWorkspace)
        return ReadVolumeLevel(ASources);
    if (AKind == tIFileRootNet)
        return ReadNetworkLevel(ASources);
    return ReadSubFolders(APath);
}

void TJOVDLTreeLoadFile::FileLevel(TJOVDLDataTreeItem *ANode, const TJOVDLTreeLevel &ALevel)
{
    if (!ANode)
        return;
    ANode->Childs()->ClearList();
    for (const TJOVDLTreeEntry &e : ALevel) {
        auto node = NewNode(ANode, e.Kind, e.Caption, e.Path);
        node->SetItemNetRemoteName(e.NetRemoteName);
        node->SetItemNetLocalName(e.NetLocalName);
        node->SetItemNetProvider(e.NetProvider);
        ANode->Childs()->Add(std::move(node));
    }
}

TJOVDLTreeLevel TJOVDLTreeLoadFile::ReadVolumeLevel(const TJOVDLMountSources &ASources)
{
    TJOVDLTreeLevel level;
    for (const TJOVDLMountedVolume &v : ReadVolumes(ASources))
        level.push_back({v.Kind, v.Caption, v.MountPoint, {}, {}, {}});
    return level;
}

TJOVDLTreeLevel TJOVDLTreeLoadFile::ReadNetworkLevel(const TJOVDLMountSources &ASources)
{
    TJOVDLTreeLevel level;
    for (const TJOVDLMountedVolume &v : ReadVolumes(ASources)) {
        if (!IsNetworkFSType(v.FSType))
            continue;
        // The remote name after its last separator, as a share's caption.
        QString remote = v.Source;
        while (remote.endsWith(QLatin1Char('/')))
            remote.chop(1);
        const int cut =
            std::max(remote.lastIndexOf(QLatin1Char('/')), remote.lastIndexOf(QLatin1Char(':')));
        const QString caption = cut >= 0 && cut + 1 < remote.size() ? remote.mid(cut + 1) : remote;
        level.push_back({tIFileDir, caption, v.MountPoint, v.Source,
                         ExcludeTrailingPathDelimiter(v.MountPoint), v.FSType});
    }
    return level;
}

TJOVDLTreeLevel TJOVDLTreeLoadFile::ReadSubFolders(const QString &APath)
{
    TJOVDLTreeLevel level;
    const QString base = ExcludeTrailingPathDelimiter(APath);
    // A folder whose name is not UTF-8 is read and kept under its own bytes, as the file list
    // keeps such names: its path leads to it and to no folder whose name merely reads alike.
    const QByteArray folder = FileNameBytes(base.isEmpty() ? QStringLiteral("/") : base);
    DIR *dir = opendir(folder.constData());
    if (!dir)
        return level;
    const int fd = dirfd(dir);
    while (const dirent *entry = readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        struct stat st;
        if (entry->d_type != DT_DIR &&
            (fstatat(fd, entry->d_name, &st, 0) != 0 || !S_ISDIR(st.st_mode)))
            continue;
        const QString name = FileNameFromBytes(raw);
        // IncludeTrailingPathDelimiter keeps the root's single "/" ("/name/", never "//name/").
        // The caption shows the name as the list shows such names.
        level.push_back({tIFileDir,
                         FileNameShown(name),
                         IncludeTrailingPathDelimiter(base) + name + QLatin1Char('/'),
                         {},
                         {},
                         {}});
    }
    closedir(dir);
    return level;
}
