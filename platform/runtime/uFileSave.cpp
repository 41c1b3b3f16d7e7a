#include "uFileSave.h"

#include "uFilePath.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Folder(const QString &AFolder)
{
    const QString folder = AFolder.isEmpty() ? QStringLiteral(".") : AFolder;
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Eight hex digits naming this machine, so that a partial file of a run on another machine (a
// shared network folder) is never taken for one of a run that ended here.
const QString &HostTag()
{
    static const QString tag = [] {
        char name[256] = {};
        ::gethostname(name, sizeof(name) - 1);
        quint32 hash = 2166136261U;
        for (const char *p = name; *p; ++p)
            hash = (hash ^ quint8(*p)) * 16777619U;
        return QStringLiteral("%1").arg(hash, 8, 16, QLatin1Char('0'));
    }();
    return tag;
}

const QRegularExpression &PartPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.jov-([0-9a-f]{8})-([0-9]{1,10})-[A-Za-z0-9]{6}\\.part$"));
    return pattern;
}

QString RandomPart()
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof(kChars) - 1))]);
    return text;
}

// Whether the process of that number is gone; a process of another user counts as living.
bool RunEnded(qint64 APid)
{
    if (APid <= 0 || APid == ::getpid() || APid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(APid), 0) != 0 && errno == ESRCH;
}

std::mutex gCleanedLock;
std::set<QByteArray> gCleaned;

bool HasFileSizeLimit()
{
    rlimit lim{};
    return ::getrlimit(RLIMIT_FSIZE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY;
}

} // namespace

// A write past the file-size limit this user's processes have (ulimit -f; the programs ignore
// the signal it would raise): the reason names the limit.
QString FileSizeLimitText()
{
    rlimit lim{};
    if (::getrlimit(RLIMIT_FSIZE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY)
        return QStringLiteral("Die Datei wäre größer, als das System erlaubt");
    constexpr qulonglong kKB = 1024;
    constexpr qulonglong kMB = kKB * kKB;
    const qulonglong bytes = lim.rlim_cur;
    const QString size = bytes % kMB == 0 ? QStringLiteral("%1 MB").arg(bytes / kMB)
                                          : QStringLiteral("%1 KB").arg(bytes / kKB);
    return QStringLiteral("Die Datei wäre größer, als das System diesem Benutzer erlaubt "
                          "(Grenze der Dateigröße: %1, ulimit -f)")
        .arg(size);
}

QString FileErrorText(int AErrno)
{
    switch (AErrno) {
    case ENOSPC:
        return QStringLiteral("Der Datenträger ist voll.");
    case EDQUOT:
        return QStringLiteral("Der zugeteilte Speicherplatz (Quota) ist aufgebraucht.");
    case EFBIG:
        // With a file-size limit set (ulimit -f) that limit is the likely cause: name it.
        return HasFileSizeLimit() ? FileSizeLimitText() + QLatin1Char('.')
                                  : QStringLiteral("Die Datei ist zu groß für den Datenträger.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Der Zugriff wurde verweigert.");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Dateiname ist zu lang.");
    case ENOENT:
        return QStringLiteral("Die Datei oder der Ordner ist nicht vorhanden.");
    case ENOTDIR:
        return QStringLiteral("Der Zielordner ist kein Ordner.");
    case EISDIR:
        return QStringLiteral("Unter diesem Namen steht ein Ordner.");
    case EEXIST:
        return QStringLiteral("Eine Datei dieses Namens ist schon vorhanden.");
    case EIO:
        return QStringLiteral("Ein Ein-/Ausgabefehler ist aufgetreten.");
    case ELOOP:
        return QStringLiteral("Zu viele symbolische Verknüpfungen im Pfad.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Die Datei wird gerade benutzt.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Zu viele Dateien sind geöffnet.");
    case ENOMEM:
        return QStringLiteral("Der Speicher reicht nicht.");
    case EOPNOTSUPP:
    case ENOSYS:
        return QStringLiteral("Das Dateisystem kann das nicht.");
    case EILSEQ:
        return QStringLiteral("Der Datenträger erlaubt diesen Dateinamen nicht (FAT und exFAT "
                              "nehmen keines der Zeichen : ? * \" < > | \\ an).");
    default:
        break;
    }
    return QString::fromLocal8Bit(std::strerror(AErrno)) + QLatin1Char('.');
}

EFileWriteError::EFileWriteError(const QString &AFileName, int AErrno, const QString &AReason)
    : EInOutError(QStringLiteral("Die Datei \"%1\" lässt sich nicht schreiben: %2")
                      .arg(AFileName, AReason.isEmpty() ? FileErrorText(AErrno) : AReason)),
      FErrno(AErrno), FReason(AReason.isEmpty() ? FileErrorText(AErrno) : AReason)
{}

int WriteAll(int AFd, const QByteArray &AData)
{
    const char *p = AData.constData();
    qsizetype left = AData.size();
    while (left > 0) {
        const ssize_t n = ::write(AFd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        p += n;
        left -= n;
    }
    return 0;
}

int SyncFd(int AFd)
{
    while (::fsync(AFd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

void SyncFolder(const QString &AFolder)
{
    const int dir = ::open(Native(AFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

namespace {

bool SameFile(const struct stat &A, const struct stat &B)
{
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

// FAT and exFAT take no name with some characters (: ? * " < > | \\); their drivers say so as
// "no such file" (exfat-fuse) or "invalid argument" (vfat) although the folder is there. Such a
// failure is told as what it is (EILSEQ); any other stays as it came.
int NameRefusedOr(int AErrno, const QByteArray &ATo)
{
    if (AErrno != ENOENT && AErrno != EINVAL)
        return AErrno;
    const qsizetype slash = ATo.lastIndexOf('/');
    const QByteArray folder =
        slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : ATo.left(slash));
    struct stat st
    {
    };
    return ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) ? EILSEQ : AErrno;
}

// A file system that can neither rename without replacing nor give a file a second name (exFAT or
// FAT through FUSE, as desktops mount sticks): the name is taken first by an empty file of this
// run's own, made only where no name is (O_EXCL decides that atomically, on every file system),
// and the whole file is then renamed over that placeholder. Anything another program put under
// the name meanwhile is never replaced: the placeholder is checked to be ours just before, and
// only ours is removed when the rename fails.
// Tests: the steps of a rename over an own placeholder (guarded by gSeamLock).
std::mutex gSeamLock;
TPlaceholderSeam gSeam;

TPlaceholderSeam PlaceholderSeam()
{
    std::lock_guard<std::mutex> lock(gSeamLock);
    return gSeam;
}

int RenameOverOwnPlaceholder(const QByteArray &AFrom, const QByteArray &ATo)
{
    const TPlaceholderSeam seam = PlaceholderSeam();
    struct stat from
    {
    };
    if (::lstat(AFrom.constData(), &from) != 0)
        return errno;
    const int fd =
        ::open(ATo.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return NameRefusedOr(errno, ATo);
    struct stat mine
    {
    };
    const int statErr = ::fstat(fd, &mine) == 0 ? 0 : errno;
    ::close(fd);
    const auto stillMine = [&] {
        struct stat now
        {
        };
        return ::lstat(ATo.constData(), &now) == 0 && SameFile(now, mine) && now.st_size == 0;
    };
    if (statErr != 0) {
        ::unlink(ATo.constData());
        return statErr;
    }
    if (seam.PlaceholderMade)
        seam.PlaceholderMade(FileNameFromBytes(ATo));
    if (!stillMine())
        return EEXIST;
    const bool renamed = seam.RenameFails == 0 && ::rename(AFrom.constData(), ATo.constData()) == 0;
    if (renamed)
        return 0;
    const int err = seam.RenameFails != 0 ? seam.RenameFails : errno;
    if (seam.RenameFailed)
        seam.RenameFailed(FileNameFromBytes(ATo));
    if (stillMine())
        ::unlink(ATo.constData());
    return err;
}

} // namespace

int RenameNoReplace(const QString &AFrom, const QString &ATo)
{
    const QByteArray from = Native(AFrom);
    const QByteArray to = Native(ATo);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot rename without replacing: a second name is only ever made where
    // none is, then the first one goes.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    // EPERM: a file system without second names (or a folder, which never has them).
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK)
        return errno;
    return RenameOverOwnPlaceholder(from, to);
}

void SetPlaceholderSeam(TPlaceholderSeam ASeam)
{
    std::lock_guard<std::mutex> lock(gSeamLock);
    gSeam = std::move(ASeam);
}

void MakeOwnerOnly(const QString &AFileName)
{
    const QByteArray name = Native(AFileName);
    struct stat st
    {
    };
    if (::stat(name.constData(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::chmod(name.constData(), st.st_mode & 07700);
}

QString FileWriteProtectedText(const QString &AFileName)
{
    const QByteArray path = Native(AFileName);
    struct stat st
    {
    };
    if (::lstat(path.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return QString();
    if ((st.st_mode & 0222) == 0)
        return QStringLiteral("Die Datei ist schreibgeschützt.");
    if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM))
        return QStringLiteral("Ihr Benutzer hat kein Schreibrecht auf diese Datei.");
    return QString();
}

bool FileWriteProtected(const QString &AFileName)
{
    return !FileWriteProtectedText(AFileName).isEmpty();
}

bool IsPartFileName(const QString &AName)
{
    return PartPattern().match(AName).hasMatch();
}

int RemoveStalePartFiles(const QString &AFolder, bool ARescan)
{
    const QByteArray folder = Native(QFileInfo(Folder(AFolder)).absoluteFilePath());
    {
        std::lock_guard<std::mutex> lock(gCleanedLock);
        if (!gCleaned.insert(folder).second && !ARescan)
            return 0;
    }
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return 0;
    int removed = 0;
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = FileNameFromBytes(QByteArray(entry->d_name));
        const QRegularExpressionMatch match = PartPattern().match(name);
        if (!match.hasMatch() || match.captured(1) != HostTag() ||
            !RunEnded(match.captured(2).toLongLong()))
            continue;
        struct stat st
        {
        };
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlinkat(fd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

int CreatePartFile(const QString &AFolder, QString &APath, int AMode)
{
    const QString folder = Folder(AFolder);
    RemoveStalePartFiles(folder);
    const QString lead = QStringLiteral(".jov-%1-%2-").arg(HostTag()).arg(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = folder + lead + RandomPart() + QStringLiteral(".part");
        const int fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              mode_t(AMode));
        if (fd >= 0) {
            APath = path;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

int SaveFileWhole(const QString &AFileName, const QByteArray &AData, TSaveMode AMode,
                  QString *AReason)
{
    auto fail = [&](int AErrno, const QString &AWhy = QString()) {
        if (AReason)
            *AReason = AWhy.isEmpty() ? FileErrorText(AErrno) : AWhy;
        return AErrno;
    };
    const QByteArray target = Native(AFileName);
    struct stat old
    {
    };
    const bool existed = ::lstat(target.constData(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        return fail(EISDIR);
    if (existed && AMode == TSaveMode::smNoReplace)
        return fail(EEXIST);
    if (existed && S_ISREG(old.st_mode)) {
        if (const QString why = FileWriteProtectedText(AFileName); !why.isEmpty())
            return fail(EACCES, why);
    }
    const QString folder = QFileInfo(AFileName).absolutePath();
    QString part;
    const int fd = CreatePartFile(folder, part);
    if (fd < 0)
        return fail(errno);
    int err = 0;
    if (existed && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0)
        err = errno;
    if (!err)
        err = WriteAll(fd, AData);
    // Only what has reached the disk may take the name: a delayed allocation can still fail here.
    if (!err)
        err = SyncFd(fd);
    if (::close(fd) != 0 && !err)
        err = errno;
    if (!err) {
        if (AMode == TSaveMode::smReplace) {
            err = ::rename(Native(part).constData(), target.constData()) == 0 ? 0 : errno;
            // The partial file is there, so a missing name means one the disk does not take.
            if (err && ::access(Native(part).constData(), F_OK) == 0)
                err = NameRefusedOr(err, target);
        } else
            err = RenameNoReplace(part, AFileName);
    }
    if (err) {
        ::unlink(Native(part).constData());
        return fail(err);
    }
    SyncFolder(folder);
    return 0;
}
