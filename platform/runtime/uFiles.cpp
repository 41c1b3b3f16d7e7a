#include "uFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::mutex gOverrideLock;
QString gProgramFolder;
QString gProgramName;

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

QString ErrnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QString ExecutablePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? QFile::decodeName(QByteArray(buf, int(n))) : QString();
}

// Is the folder a real directory of ours that nobody else can enter?
bool IsPrivateFolder(const QByteArray &path)
{
    struct stat st
    {
    };
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0;
}

} // namespace

QString GetProgramFolder()
{
    {
        std::lock_guard<std::mutex> lock(gOverrideLock);
        if (!gProgramFolder.isEmpty())
            return gProgramFolder;
    }
    const QString env = qEnvironmentVariable("JOV_PROGRAM_FOLDER");
    if (!env.isEmpty())
        return IncludeTrailingPathDelimiter(env);
    return ExtractFilePath(ExecutablePath());
}

void SetProgramFolder(const QString &folder)
{
    std::lock_guard<std::mutex> lock(gOverrideLock);
    gProgramFolder = folder.isEmpty() ? QString() : IncludeTrailingPathDelimiter(folder);
}

QString GetProgramName()
{
    {
        std::lock_guard<std::mutex> lock(gOverrideLock);
        if (!gProgramName.isEmpty())
            return gProgramName;
    }
    return QFileInfo(ExecutablePath()).completeBaseName();
}

void SetProgramName(const QString &name)
{
    std::lock_guard<std::mutex> lock(gOverrideLock);
    gProgramName = name;
}

QString GetUserDataRoot()
{
    QString root = qEnvironmentVariable("XDG_DATA_HOME");
    if (root.isEmpty() || !QDir::isAbsolutePath(root))
        root = QDir::homePath() + QStringLiteral("/.local/share");
    return IncludeTrailingPathDelimiter(root);
}

bool ForceDirectories(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (clean.isEmpty())
        return false;
    QStringList missing;
    QString path = clean;
    while (!QFileInfo(path).exists()) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    for (const QString &dir : std::as_const(missing))
        if (::mkdir(Native(dir).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    return QFileInfo(clean).isDir();
}

QString ForceUserDataFolder(const QString &name)
{
    const QString folder = GetUserDataRoot() + name;
    if (!ForceDirectories(folder))
        return QString();
    ::chmod(Native(folder).constData(), 0700);
    return IncludeTrailingPathDelimiter(folder);
}

namespace {

// Whether a live process of this user has a file open inside AFolder or works in it.
bool FolderInUse(const QByteArray &AFolder)
{
    const QByteArray inside = AFolder + '/';
    const auto within = [&](const QByteArray &ALink) {
        char target[4096];
        const ssize_t n = ::readlink(ALink.constData(), target, sizeof target - 1);
        if (n <= 0)
            return false;
        const QByteArray path(target, int(n));
        return path == AFolder || path.startsWith(inside);
    };
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid.isEmpty() || !pid.front().isDigit())
            continue;
        const QByteArray root = "/proc/" + pid.toLatin1();
        struct stat st
        {
        };
        if (::stat(root.constData(), &st) != 0 || st.st_uid != ::geteuid())
            continue;
        if (within(root + "/cwd"))
            return true;
        const QDir fds(QString::fromLatin1(root + "/fd"));
        for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (within(root + "/fd/" + fd.toLatin1()))
                return true;
    }
    return false;
}

// Removes the temporary folders that earlier runs made for themselves alone (named
// "jov-<uid>-XXXXXX") once no live process uses them: what a killed or crashed run left behind.
void RemoveLeftTempFolders(const QString &ABase)
{
    const QString prefix = QStringLiteral("jov-%1-").arg(::geteuid());
    const QDir base(ABase);
    for (const QString &name :
         base.entryList({prefix + QStringLiteral("??????")}, QDir::Dirs | QDir::Hidden)) {
        const QByteArray native = Native(base.filePath(name));
        if (IsPrivateFolder(native) && !FolderInUse(native))
            QDir(base.filePath(name)).removeRecursively();
    }
}

} // namespace

QString GetPrivateTempFolder()
{
    QString base = qEnvironmentVariable("TMPDIR");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QStringLiteral("/tmp");
    {
        static std::mutex lock;
        static QStringList tidied;
        const std::lock_guard<std::mutex> guard(lock);
        if (!tidied.contains(base)) {
            tidied << base;
            RemoveLeftTempFolders(base);
        }
    }
    const QString folder =
        IncludeTrailingPathDelimiter(base) + QStringLiteral("jov-%1").arg(::geteuid());
    const QByteArray native = Native(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    if (!IsPrivateFolder(native)) {
        // Someone else's folder, a link, or open to others: never used. This user's own data
        // folder holds the temporary folder instead, the same one for every process of the user
        // (their programs share what lies there, the database engine's locks among it).
        const QString own = ForceUserDataFolder(QStringLiteral("jov-tmp"));
        return !own.isEmpty() && IsPrivateFolder(Native(own.chopped(1))) ? own : QString();
    }
    return IncludeTrailingPathDelimiter(folder);
}

namespace {

// Copies everything readable from AIn to AOut: 0 when all is written, otherwise the errno of the
// read or write that failed (interrupted calls are repeated).
int CopyDescriptor(int AIn, int AOut)
{
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(AIn, buf, sizeof(buf));
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(AOut, buf + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += w;
        }
    }
}

} // namespace

bool CopyFileKeepTime(const QString &source, const QString &target, bool failIfExists,
                      QString *errorText)
{
    auto fail = [&](const QString &why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    const int in = ::open(Native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(ErrnoText(errno));
    struct stat st
    {
    };
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return fail(QStringLiteral("keine reguläre Datei"));
    }
    // Write into a temporary name beside the target and link it into place at the end, so a failed
    // copy never leaves a partial target and "fail if exists" is decided atomically.
    const QString tmpName = ExtractFilePath(target) + QStringLiteral(".") +
                            ExtractFileName(target) + QStringLiteral(".%1.part").arg(::getpid());
    const QByteArray tmp = Native(tmpName);
    const int out =
        ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return fail(ErrnoText(err));
    }
    int err = CopyDescriptor(in, out);
    bool ok = err == 0;
    ::close(in);
    if (ok) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
    }
    if (::close(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok) {
        const QByteArray dst = Native(target);
        if (failIfExists) {
            if (::link(tmp.constData(), dst.constData()) != 0) {
                ok = false;
                err = errno;
            }
        } else if (::rename(tmp.constData(), dst.constData()) != 0) {
            ok = false;
            err = errno;
        }
    }
    ::unlink(tmp.constData());
    return ok ? true : fail(ErrnoText(err));
}

bool MoveFileNoReplace(const QString &source, const QString &target, QString *errorText)
{
    const QByteArray src = Native(source);
    const QByteArray dst = Native(target);
#ifdef SYS_renameat2
    if (::syscall(SYS_renameat2, AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(),
                  1 /* RENAME_NOREPLACE */) == 0)
        return true;
    const int err = errno;
    if (err != EXDEV && err != EINVAL && err != ENOSYS) {
        if (errorText)
            *errorText = ErrnoText(err);
        return false;
    }
    if (err != EXDEV) {
        // The file system cannot rename without replacing: link + unlink keeps the no-replace rule.
        if (::link(src.constData(), dst.constData()) == 0) {
            ::unlink(src.constData());
            return true;
        }
        if (errno != EXDEV && errno != EPERM) {
            if (errorText)
                *errorText = ErrnoText(errno);
            return false;
        }
    }
#endif
    // Another file system: copy (never replacing), then delete the source.
    if (!CopyFileKeepTime(source, target, true, errorText))
        return false;
    if (::unlink(src.constData()) != 0) {
        if (errorText)
            *errorText = ErrnoText(errno);
        ::unlink(dst.constData());
        return false;
    }
    return true;
}

bool GetFileAge(const QString &fileName, QDateTime &age)
{
    const QFileInfo info(fileName);
    if (!info.exists() || info.isDir())
        return false;
    age = info.lastModified();
    return true;
}

bool FileExists(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.exists() && info.isFile();
}

bool DirectoryExists(const QString &folder)
{
    return QFileInfo(folder).isDir();
}

QString GetLoginUserName()
{
    struct passwd pwd
    {
    };
    struct passwd *result = nullptr;
    char buf[4096];
    if (::getpwuid_r(::geteuid(), &pwd, buf, sizeof(buf), &result) == 0 && result)
        return QString::fromLocal8Bit(result->pw_name);
    return qEnvironmentVariable("USER");
}

QString NewGUIDString()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString IncludeTrailingPathDelimiter(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString ExcludeTrailingPathDelimiter(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

QString ExtractFileName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ExtractFilePath(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? path.left(slash + 1) : QString();
}

QString ExtractFileExt(const QString &path)
{
    const QString name = ExtractFileName(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.mid(dot) : QString();
}

QString ChangeFileExt(const QString &path, const QString &ext)
{
    const QString name = ExtractFileName(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot >= 0 ? path.left(path.size() - name.size() + dot) : path;
    return base + ext;
}
