#include "uFileWrite.h"

#include "uFilePath.h"
#include "uFileSave.h"
#include "uFolderTrust.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex gNoteLock;
TFileNotSavedHandler gHandler;
std::set<QString> gNoted;
// The gatherings that live, the newest last: a note goes to the newest.
std::vector<TFileNotSavedGathering *> gGatherings;

// Tests: the append's look at its file answers this error (0: the system answers).
std::atomic<int> gAppendStatFailure{0};

int FstatOf(int AFd, struct stat &AStat)
{
    if (const int failure = gAppendStatFailure.load()) {
        errno = failure;
        return -1;
    }
    return ::fstat(AFd, &AStat);
}

} // namespace

void SetAppendStatFailure(int AErrno)
{
    gAppendStatFailure.store(AErrno);
}

namespace {

// What stands under a name instead of a regular file, as the user calls it.
QString KindText(mode_t AMode)
{
    if (S_ISDIR(AMode))
        return QStringLiteral("ein Ordner");
    if (S_ISFIFO(AMode))
        return QStringLiteral("eine benannte Pipe (FIFO)");
    if (S_ISCHR(AMode) || S_ISBLK(AMode))
        return QStringLiteral("ein Gerät");
    if (S_ISSOCK(AMode))
        return QStringLiteral("ein Socket");
    if (S_ISLNK(AMode))
        return QStringLiteral("eine Verknüpfung");
    return QStringLiteral("keine gewöhnliche Datei");
}

QString NotRegularText(mode_t AMode)
{
    return QStringLiteral("An Stelle der Datei steht %1; sie wird weder gelesen noch beschrieben")
        .arg(KindText(AMode));
}

} // namespace

int OpenRegularFile(const QString &AFileName, int AFlags, int AMode, QString *AWhyNot,
                    const struct stat *AExpected)
{
    const QByteArray name = Native(AFileName);
    const auto refuse = [&](int AErrno, const QString &AWhy) {
        if (AWhyNot)
            *AWhyNot = AWhy;
        errno = AErrno;
        return -1;
    };
    // O_NONBLOCK: opening a named pipe for reading would wait for a writer (for writing: fail
    // with ENXIO when there is no reader), and a device may wait too; a regular file ignores it.
    const int fd = ::open(name.constData(), AFlags | O_NONBLOCK | O_CLOEXEC, mode_t(AMode));
    if (fd < 0) {
        const int err = errno;
        struct stat st
        {
        };
        const bool follow = (AFlags & O_NOFOLLOW) == 0;
        const int got = follow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st);
        if (err == ELOOP && !follow && got == 0 && S_ISLNK(st.st_mode))
            return refuse(err, QStringLiteral("An Stelle der Datei steht inzwischen eine "
                                              "Verknüpfung; ihr wird nicht gefolgt"));
        if ((err == ENXIO || err == EISDIR || err == EOPNOTSUPP) && got == 0 &&
            !S_ISREG(st.st_mode))
            return refuse(err, NotRegularText(st.st_mode));
        QString why = FileErrorText(err);
        if (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        return refuse(err, why);
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return refuse(err, FileErrorText(err).chopped(1));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, NotRegularText(st.st_mode));
    }
    if (AExpected && (st.st_dev != AExpected->st_dev || st.st_ino != AExpected->st_ino)) {
        ::close(fd);
        return refuse(ESTALE, QStringLiteral("An Stelle der Datei steht inzwischen eine andere "
                                             "Datei; sie wird nicht beschrieben"));
    }
    // From here on the file reads and writes as any other.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

QString NotRegularFileText(const QString &AFileName)
{
    struct stat st
    {
    };
    if (::stat(Native(AFileName).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return QString();
    return NotRegularText(st.st_mode);
}

namespace {

TFileWriteResult Failed(int AErrno)
{
    TFileWriteResult r;
    r.Ok = false;
    r.Errno = AErrno;
    // One wording for a cause everywhere; here it ends a clause, so without the full stop.
    r.Reason = FileErrorText(AErrno);
    if (r.Reason.endsWith(QLatin1Char('.')))
        r.Reason.chop(1);
    return r;
}

// Writes AData at the start of AFd and cuts the file there; 0 or the errno that failed.
int OverwriteAll(int AFd, const QByteArray &AData)
{
    if (::lseek(AFd, 0, SEEK_SET) != 0)
        return errno;
    int err = WriteAll(AFd, AData);
    while (!err && ::ftruncate(AFd, off_t(AData.size())) != 0)
        if (errno != EINTR)
            err = errno;
    return err ? err : SyncFd(AFd);
}

// A file of several names keeps its one inode: the new content is written into it. The room is
// taken before a byte changes, and a failure after that writes the old content back. AChecked is
// the file that was judged: only that one is read and written, never what stands in its place
// now (a link, a named pipe whose read would wait for ever, another file).
TFileWriteResult WriteInPlace(const QString &ATarget, const struct stat &AChecked,
                              const QByteArray &AData)
{
    QString whyNot;
    const int fd = OpenRegularFile(ATarget, O_RDWR | O_NOFOLLOW, 0, &whyNot, &AChecked);
    if (fd < 0) {
        const int err = errno;
        TFileWriteResult r = Failed(err);
        r.Reason = whyNot;
        // Something else stands under the name now (a link, a named pipe, another file): the
        // file that was there is no longer the one the name gives. Otherwise it was not touched.
        r.OldKept = err != ELOOP && err != EINVAL && err != EISDIR && err != ESTALE &&
                    err != ENXIO && err != ENOENT;
        return r;
    }
    QByteArray old;
    int err = 0;
    for (char buf[65536];;) {
        const ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            err = errno;
        if (n <= 0)
            break;
        old.append(buf, n);
    }
    if (!err && AData.size() > old.size()) {
        // A file system that cannot reserve room goes on without; the write-back covers it.
        int reserved = 0;
        do
            reserved = ::fallocate(fd, 0, 0, off_t(AData.size()));
        while (reserved != 0 && errno == EINTR);
        if (reserved != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
            err = errno;
            while (::ftruncate(fd, off_t(old.size())) != 0 && errno == EINTR) {
            }
        }
    }
    if (!err) {
        err = OverwriteAll(fd, AData);
        if (err)
            OverwriteAll(fd, old);
    }
    if (::close(fd) != 0 && !err)
        err = errno;
    if (!err)
        return {};
    TFileWriteResult r = Failed(err);
    r.OldKept = true;
    return r;
}

} // namespace

namespace {

// The folder part of a name as it stands: nothing is cleaned away, since ".." after a folder that
// is a link leads where the system leads, not to the folder the text names before it.
QString FolderText(const QString &AName)
{
    const qsizetype slash = AName.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : AName.left(slash);
}

// A link on the way to AFileName is not followed (AWhy, from FileBehindLinks): nothing changed.
TFileWriteResult Refused(const QString &AFileName, const QString &AWhy)
{
    TFileWriteResult r = Failed(EPERM);
    r.Reason = AWhy;
    r.OldKept = ::access(Native(AFileName).constData(), F_OK) == 0;
    return r;
}

} // namespace

QString FileBehindLinks(const QString &AFileName, QString *AWhyNot)
{
    return TrustedWay(AFileName, TWayRule::Links, AWhyNot);
}

QString NoFileThereText(const QString &AFileName)
{
    QString name = AFileName;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st
        {
        };
        if (::lstat(Native(name).constData(), &st) == 0) {
            if (S_ISLNK(st.st_mode) && ::stat(Native(name).constData(), &st) != 0 && errno == ELOOP)
                return QStringLiteral("Die Verknüpfungen führen im Kreis oder über mehr Stufen, "
                                      "als das System folgt; an ihrem Ende steht keine Datei");
            return QString();
        }
        // The highest folder on the way that is missing is the one to make.
        QString missing;
        QString danglingLink;
        for (QString folder = FolderText(name);
             folder != QLatin1String("/") && folder != QLatin1String(".");
             folder = FolderText(folder)) {
            if (::lstat(Native(folder).constData(), &st) != 0) {
                missing = folder;
                continue;
            }
            if (S_ISLNK(st.st_mode) && ::stat(Native(folder).constData(), &st) != 0) {
                danglingLink = folder;
            } else if (!missing.isEmpty()) {
                // Named as the system reaches it ("a/../b" after a linked folder is not "b").
                const QString real = CanonicalPath(folder);
                if (!real.isEmpty())
                    missing =
                        JoinedPath(real, missing.mid(missing.lastIndexOf(QLatin1Char('/')) + 1));
            }
            break;
        }
        if (danglingLink.isEmpty())
            return missing.isEmpty()
                       ? QString()
                       : QStringLiteral("Der Ordner \"%1\" ist nicht vorhanden").arg(missing);
        // A link to a folder that is not there: what is missing lies where it leads.
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(Native(danglingLink).constData(), buf, sizeof(buf));
        if (n <= 0 || size_t(n) >= sizeof(buf))
            return QString();
        const QString target = FileNameFromBytes(QByteArray(buf, int(n)));
        name =
            (QDir::isRelativePath(target) ? JoinedPath(FolderText(danglingLink), target) : target) +
            name.mid(danglingLink.size());
    }
    return QString();
}

bool TFileWriteResult::DiskFull() const
{
    return !Ok && (Errno == ENOSPC || Errno == EDQUOT || Errno == EFBIG);
}

TFileWriteResult WriteFileWhole(const QString &AFileName, const QByteArray &AData, int AMode)
{
    QString whyNot;
    const QString fileName = FileBehindLinks(AFileName, &whyNot);
    if (fileName.isEmpty())
        return Refused(AFileName, whyNot);
    const QByteArray target = Native(fileName);
    struct stat old
    {
    };
    const bool existed = ::lstat(target.constData(), &old) == 0;
    auto failed = [existed](int AErrno) {
        TFileWriteResult r = Failed(AErrno);
        r.OldKept = existed;
        return r;
    };
    // Still a link: a chain in a circle or longer than the system follows; there is no file.
    if (existed && S_ISLNK(old.st_mode)) {
        TFileWriteResult r = Failed(ELOOP);
        r.Reason = NoFileThereText(fileName);
        return r;
    }
    if (existed) {
        if (QString why = FileWriteProtectedText(fileName); !why.isEmpty()) {
            TFileWriteResult r = failed(EACCES);
            why.chop(1); // the reason ends a clause
            r.Reason = why;
            return r;
        }
        if (S_ISREG(old.st_mode) && old.st_nlink > 1)
            return WriteInPlace(fileName, old, AData);
    }
    // The real folder (FileBehindLinks resolved it): the partial file lies beside the file.
    const QString folder = FolderText(fileName);
    QString temp;
    const int fd = CreatePartFile(folder, temp, existed ? 0600 : AMode);
    if (fd < 0) {
        const int err = errno;
        if (err == EACCES || err == EPERM) {
            // The folder takes no new file (a shared configuration folder, a folder the user
            // protected), but the file itself may be written: it gets the content in place.
            if (existed && S_ISREG(old.st_mode))
                return WriteInPlace(fileName, old, AData);
            TFileWriteResult r = failed(err);
            r.Reason = QStringLiteral("Ihr Benutzer darf im Ordner \"%1\" keine Datei anlegen")
                           .arg(folder);
            return r;
        }
        TFileWriteResult r = failed(err);
        // A link into a folder that is not there: the folder is what is missing.
        if (QString why = err == ENOENT ? NoFileThereText(fileName) : QString(); !why.isEmpty())
            r.Reason = why;
        return r;
    }
    const QByteArray tempName = Native(temp);
    const mode_t mode = existed ? (old.st_mode & 07777) : mode_t(AMode);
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
    if (err) {
        ::unlink(tempName.constData());
        return failed(err);
    }
    if (::rename(tempName.constData(), target.constData()) != 0) {
        err = errno;
        ::unlink(tempName.constData());
        // The folder takes new files, but the system does not let this one be replaced: another
        // account's file in a folder open to all (its sticky bit lets only the owner replace
        // it), or a file mounted over its name. The user may write it: it gets the content in
        // place.
        if ((err == EPERM || err == EACCES || err == EBUSY) && existed && S_ISREG(old.st_mode))
            return WriteInPlace(fileName, old, AData);
        TFileWriteResult r = failed(err);
        // Another account's named pipe or device there: that is the cause, not the rights.
        if (existed && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode)) {
            r.Reason = NotRegularText(old.st_mode);
            r.OldKept = false;
        }
        return r;
    }
    // The rename itself lasts once the folder is on the disk; a failure here loses nothing.
    SyncFolder(folder);
    return {};
}

TFileWriteResult AppendFileWhole(const QString &AFileName, const QByteArray &AData, int AMode)
{
    QString whyNot;
    const QString fileName = FileBehindLinks(AFileName, &whyNot);
    if (fileName.isEmpty())
        return Refused(AFileName, whyNot);
    const QByteArray target = Native(fileName);
    // The name was found to be no link: one put there meanwhile is not followed, and only a
    // regular file is written (a named pipe put in its place would block the write).
    QString why;
    const int fd =
        OpenRegularFile(fileName, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, AMode, &why);
    if (fd < 0) {
        TFileWriteResult r = Failed(errno);
        r.Reason = why;
        return r;
    }
    // Two programs may append to the same log: the lock keeps the size read here the file's end
    // until the lines are written or cut off again.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat st
    {
    };
    // Without the file's size nothing is written: only a known end may be cut back to.
    const bool sized = FstatOf(fd, st) == 0;
    int err = sized ? 0 : errno;
    if (!err)
        err = WriteAll(fd, AData);
    if (!err)
        err = SyncFd(fd);
    if (err && sized) {
        // What reached the file of these lines goes again; what was there before stays.
        while (::ftruncate(fd, st.st_size) != 0 && errno == EINTR) {
        }
    }
    ::flock(fd, LOCK_UN);
    if (::close(fd) != 0 && !err)
        err = errno;
    if (!err)
        return {};
    TFileWriteResult r = Failed(err);
    r.OldKept = !sized || st.st_size > 0;
    return r;
}

QString FileNotSavedText(const QString &AFileName, const QString &AWork,
                         const TFileWriteResult &AResult, bool APlural)
{
    const QString work = AWork.isEmpty() ? QStringLiteral("Der Inhalt") : AWork;
    const QString verb = APlural ? QStringLiteral("wurden") : QStringLiteral("wurde");
    const QString kept = AResult.OldKept
                             ? QStringLiteral(" Die bisherige Fassung der Datei bleibt erhalten.")
                             : QString();
    // A file or folder in the user's home that another account holds (a run as root left it):
    // the refusal ends with the way to take it back.
    QString back;
    if (AResult.Errno == EACCES || AResult.Errno == EPERM)
        back = HandBackText(FileBehindLinks(AFileName));
    if (!back.isEmpty())
        back.prepend(QLatin1Char(' '));
    if (AResult.DiskFull() && AResult.Errno != EFBIG)
        return QStringLiteral("Der Datenträger ist voll: %1 %2 nicht gespeichert (Datei "
                              "\"%3\").%4 Bitte schaffen Sie Platz auf dem Datenträger.")
            .arg(work, verb, AFileName, kept);
    return QStringLiteral("%1 %2 nicht gespeichert (Datei \"%3\"): %4.%5")
        .arg(work, verb, AFileName, AResult.Reason, kept + back);
}

void SetFileNotSavedHandler(TFileNotSavedHandler AHandler)
{
    std::lock_guard<std::mutex> lock(gNoteLock);
    gHandler = std::move(AHandler);
}

QString NoteFileNotSaved(const QString &AFileName, const QString &AWork,
                         const TFileWriteResult &AResult, bool APlural)
{
    QString text = FileNotSavedText(AFileName, AWork, AResult, APlural);
    TFileNotSavedHandler handler;
    {
        std::lock_guard<std::mutex> lock(gNoteLock);
        if (!gNoted.insert(QFileInfo(AFileName).absoluteFilePath()).second)
            return text;
        if (!gGatherings.empty()) {
            gGatherings.back()->FTexts << text;
            return text;
        }
        handler = gHandler;
    }
    if (handler)
        handler(text);
    return text;
}

TFileNotSavedGathering::TFileNotSavedGathering(QString AHeading) : FHeading(std::move(AHeading))
{
    std::lock_guard<std::mutex> lock(gNoteLock);
    gGatherings.push_back(this);
}

TFileNotSavedGathering::~TFileNotSavedGathering()
{
    QStringList texts;
    TFileNotSavedHandler handler;
    {
        std::lock_guard<std::mutex> lock(gNoteLock);
        std::erase(gGatherings, this);
        texts.swap(FTexts);
        // Another gathering lives on: the notes are told with its own.
        if (!gGatherings.empty()) {
            gGatherings.back()->FTexts << texts;
            return;
        }
        handler = gHandler;
    }
    if (handler && !texts.isEmpty())
        handler(Joined(FHeading, texts));
}

QString TFileNotSavedGathering::TakeText()
{
    QStringList texts;
    {
        std::lock_guard<std::mutex> lock(gNoteLock);
        texts.swap(FTexts);
    }
    return texts.isEmpty() ? QString() : Joined(FHeading, texts);
}

QString TFileNotSavedGathering::Joined(const QString &AHeading, const QStringList &ATexts)
{
    if (ATexts.size() == 1)
        return ATexts.first();
    return AHeading + QStringLiteral("\n\n– ") + ATexts.join(QStringLiteral("\n\n– "));
}

void ResetFileNotSavedNotes()
{
    std::lock_guard<std::mutex> lock(gNoteLock);
    gNoted.clear();
}
