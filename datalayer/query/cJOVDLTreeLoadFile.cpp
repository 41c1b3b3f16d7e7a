#include "cJOVDLTreeLoadFile.h"

#include "cJOVDLDataTreeItem.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryParams.h"
#include "claTrace.h"
#include "uFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <dirent.h>
#include <sys/stat.h>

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

TJOVDLTreeLoadFile::TJOVDLTreeLoadFile(TJOVDLOptionen *AOptionen) : FOptionen(AOptionen) {}

TJOVDLTreeLoadFile::~TJOVDLTreeLoadFile() = default;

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
        node->Childs()->ClearList();
        if (aFilter->Init()) {
            BuildFixedNodes(node);
            return;
        }
        // The two virtual top nodes have no path: they are filled again by their kind.
        if (node->ItemTyp() == tIFileRootWorkspace)
            LoadVolumes(node);
        else if (node->ItemTyp() == tIFileRootNet)
            LoadNetwork(node);
        else if (auto *fileNode = dynamic_cast<TJOVDLDataTreeItemFile *>(node))
            LoadSubFolders(node, fileNode->ItemPath());
    });
    trace.SetResult(QStringLiteral("0"));
    return 0;
}

void TJOVDLTreeLoadFile::BuildFixedNodes(TJOVDLDataTreeItem *ANode)
{
    auto text = [&](QString (TJOVDLOptionen::*getter)() const) {
        return FOptionen ? (FOptionen->*getter)() : QString();
    };
    auto own =
        NewNode(ANode, tIFileRootOwn, text(&TJOVDLOptionen::LangEigeneDateien), OwnFilesFolder());
    TJOVDLDataTreeItem *ownNode = own.get();
    ANode->Childs()->Add(std::move(own));
    LoadSubFolders(ownNode, OwnFilesFolder());

    auto work =
        NewNode(ANode, tIFileRootWorkspace, text(&TJOVDLOptionen::LangArbeitsplatz), QString());
    TJOVDLDataTreeItem *workNode = work.get();
    ANode->Childs()->Add(std::move(work));
    LoadVolumes(workNode);

    auto net =
        NewNode(ANode, tIFileRootNet, text(&TJOVDLOptionen::LangNetzwerkumgebnung), QString());
    TJOVDLDataTreeItem *netNode = net.get();
    ANode->Childs()->Add(std::move(net));
    LoadNetwork(netNode);
}

void TJOVDLTreeLoadFile::LoadVolumes(TJOVDLDataTreeItem *ANode)
{
    for (const TJOVDLMountedVolume &v : ReadVolumes(FSources))
        ANode->Childs()->Add(NewNode(ANode, v.Kind, v.Caption, v.MountPoint));
}

void TJOVDLTreeLoadFile::LoadNetwork(TJOVDLDataTreeItem *ANode)
{
    for (const TJOVDLMountedVolume &v : ReadVolumes(FSources)) {
        if (!IsNetworkFSType(v.FSType))
            continue;
        // The remote name after its last separator, as a share's caption.
        QString remote = v.Source;
        while (remote.endsWith(QLatin1Char('/')))
            remote.chop(1);
        const int cut =
            std::max(remote.lastIndexOf(QLatin1Char('/')), remote.lastIndexOf(QLatin1Char(':')));
        const QString caption = cut >= 0 && cut + 1 < remote.size() ? remote.mid(cut + 1) : remote;
        auto node = NewNode(ANode, tIFileDir, caption, v.MountPoint);
        node->SetItemNetRemoteName(v.Source);
        node->SetItemNetLocalName(ExcludeTrailingPathDelimiter(v.MountPoint));
        node->SetItemNetProvider(v.FSType);
        ANode->Childs()->Add(std::move(node));
    }
}

void TJOVDLTreeLoadFile::LoadSubFolders(TJOVDLDataTreeItem *ANode, const QString &APath)
{
    if (APath.isEmpty() || APath == QLatin1String("NET"))
        return;
    const QString base = ExcludeTrailingPathDelimiter(APath);
    // A folder whose name is not UTF-8 is read and kept under its own bytes, as the file list
    // keeps such names: its path leads to it and to no folder whose name merely reads alike.
    const QByteArray folder = FileNameBytes(base.isEmpty() ? QStringLiteral("/") : base);
    DIR *dir = opendir(folder.constData());
    if (!dir)
        return;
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
        ANode->Childs()->Add(NewNode(ANode, tIFileDir, FileNameShown(name),
                                     IncludeTrailingPathDelimiter(base) + name + QLatin1Char('/')));
    }
    closedir(dir);
}
