#include "uFileWrite.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex gNoteLock;
TFileNotSavedHandler gHandler;
std::set<QString> gNoted;

// A write past the file-size limit this user's processes have (ulimit -f; the programs ignore
// the signal it would raise): the reason names the limit.
QString FileSizeLimitReason()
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

TFileWriteResult Failed(int AErrno)
{
    TFileWriteResult r;
    r.Ok = false;
    r.Errno = AErrno;
    switch (AErrno) {
    case ENOSPC:
    case EDQUOT:
        r.Reason = QStringLiteral("Der Datenträger ist voll");
        break;
    case EFBIG:
        r.Reason = FileSizeLimitReason();
        break;
    case EACCES:
    case EPERM:
        r.Reason = QStringLiteral("Der Zugriff wurde verweigert");
        break;
    case EROFS:
        r.Reason = QStringLiteral("Der Datenträger ist schreibgeschützt");
        break;
    case EIO:
        r.Reason = QStringLiteral("Ein Ein-/Ausgabefehler ist aufgetreten");
        break;
    default:
        r.Reason = QString::fromLocal8Bit(std::strerror(AErrno));
        break;
    }
    return r;
}

// Writes all of AData; 0 or the errno of the call that failed (a short write that makes no
// progress counts as a full disk).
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

} // namespace

bool TFileWriteResult::DiskFull() const
{
    return !Ok && (Errno == ENOSPC || Errno == EDQUOT || Errno == EFBIG);
}

TFileWriteResult WriteFileWhole(const QString &AFileName, const QByteArray &AData, int AMode)
{
    const QByteArray target = QFile::encodeName(AFileName);
    struct stat old
    {
    };
    const bool existed = ::stat(target.constData(), &old) == 0;
    const mode_t mode = existed ? (old.st_mode & 07777) : mode_t(AMode);
    QByteArray temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return Failed(errno);
    int err = 0;
    if (::fchmod(fd, mode) != 0)
        err = errno;
    if (!err)
        err = WriteAll(fd, AData);
    // Only what has reached the disk may replace the old file: a delayed allocation can still
    // fail here.
    if (!err)
        err = SyncFd(fd);
    if (::close(fd) != 0 && !err)
        err = errno;
    if (!err && ::rename(temp.constData(), target.constData()) != 0)
        err = errno;
    if (err) {
        ::unlink(temp.constData());
        return Failed(err);
    }
    // The rename itself lasts once the folder is on the disk; a failure here loses nothing.
    const QByteArray folder = QFile::encodeName(QFileInfo(AFileName).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

TFileWriteResult AppendFileWhole(const QString &AFileName, const QByteArray &AData, int AMode)
{
    const QByteArray target = QFile::encodeName(AFileName);
    const int fd = ::open(target.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, AMode);
    if (fd < 0)
        return Failed(errno);
    // Two programs may append to the same log: the lock keeps the size read here the file's end
    // until the lines are written or cut off again.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat st
    {
    };
    int err = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (!err)
        err = WriteAll(fd, AData);
    if (!err)
        err = SyncFd(fd);
    if (err) {
        // What reached the file of these lines goes again; what was there before stays.
        if (st.st_size >= 0)
            while (::ftruncate(fd, st.st_size) != 0 && errno == EINTR) {
            }
    }
    ::flock(fd, LOCK_UN);
    if (::close(fd) != 0 && !err)
        err = errno;
    return err ? Failed(err) : TFileWriteResult{};
}

QString FileNotSavedText(const QString &AFileName, const QString &AWork,
                         const TFileWriteResult &AResult)
{
    const QString work = AWork.isEmpty() ? QStringLiteral("Der Inhalt") : AWork;
    if (AResult.DiskFull() && AResult.Errno != EFBIG)
        return QStringLiteral("Der Datenträger ist voll: %1 wurde nicht gespeichert (Datei "
                              "\"%2\"). Die bisherige Fassung der Datei bleibt erhalten. Bitte "
                              "schaffen Sie Platz auf dem Datenträger.")
            .arg(work, AFileName);
    return QStringLiteral("%1 wurde nicht gespeichert (Datei \"%2\"): %3. Die bisherige Fassung "
                          "der Datei bleibt erhalten.")
        .arg(work, AFileName, AResult.Reason);
}

void SetFileNotSavedHandler(TFileNotSavedHandler AHandler)
{
    std::lock_guard<std::mutex> lock(gNoteLock);
    gHandler = std::move(AHandler);
}

QString NoteFileNotSaved(const QString &AFileName, const QString &AWork,
                         const TFileWriteResult &AResult)
{
    const QString text = FileNotSavedText(AFileName, AWork, AResult);
    TFileNotSavedHandler handler;
    {
        std::lock_guard<std::mutex> lock(gNoteLock);
        if (!gNoted.insert(QFileInfo(AFileName).absoluteFilePath()).second)
            return text;
        handler = gHandler;
    }
    if (handler)
        handler(text);
    return text;
}

void ResetFileNotSavedNotes()
{
    std::lock_guard<std::mutex> lock(gNoteLock);
    gNoted.clear();
}
