#include "uFiles.h"

#include "uAccounts.h"
#include "uFilePath.h"
#include "uFileSave.h"
#include "uFileWrite.h"
#include "uFolderTrust.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::mutex gOverrideLock;
QString gProgramFolder;
QString gProgramName;

QString ExecutablePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? QFile::decodeName(QByteArray(buf, int(n))) : QString();
}

bool IsPrivateFolder(const QByteArray &path)
{
    return PrivateFolderWhyNot(QFile::decodeName(path)).isEmpty();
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

namespace {

// Why the folder could not be made, after its mkdir answered AErrno, with the way out: the nearest
// path on the way that is there but is no folder (a file, a link to nothing or in a circle); a
// folder on the way that this user may not enter or not write into, with its owner (a run as root
// with the user's HOME leaves such folders behind); or else the system's answer.
QString WhyNoFolder(const QString &AFolder, int AErrno)
{
    for (QString path = AFolder;;) {
        struct stat st
        {
        };
        if (::lstat(Native(path).constData(), &st) == 0) {
            if (::stat(Native(path).constData(), &st) != 0) {
                if (errno == ELOOP)
                    return QStringLiteral("\"%1\" ist eine Verknüpfung, die im Kreis führt "
                                          "oder über mehr Verknüpfungen, als das System folgt; "
                                          "an ihrem Ende steht kein Ordner. Bitte richten Sie "
                                          "sie auf einen Ordner oder entfernen Sie sie (rm "
                                          "\"%1\").")
                        .arg(path);
                return QStringLiteral("\"%1\" ist eine Verknüpfung, die ins Leere zeigt "
                                      "(\"%2\"). Bitte legen Sie den Ordner \"%2\" an (oder "
                                      "binden Sie den Datenträger ein, auf dem er liegt), richten "
                                      "Sie die Verknüpfung auf einen vorhandenen Ordner oder "
                                      "entfernen Sie sie (rm \"%1\").")
                    .arg(path, QFile::symLinkTarget(path));
            }
            if (!S_ISDIR(st.st_mode))
                return QStringLiteral("\"%1\" ist eine Datei, kein Ordner. Bitte benennen Sie "
                                      "sie um oder legen Sie sie an einen anderen Ort, damit "
                                      "der Ordner angelegt werden kann.")
                    .arg(path);
            if ((AErrno == EACCES || AErrno == EPERM) && path != AFolder) {
                const QByteArray native = Native(path);
                const bool enter = ::faccessat(AT_FDCWD, native.constData(), X_OK, AT_EACCESS) == 0;
                if (!enter || ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0)
                    return NoAccessText(path, !enter);
            }
            break;
        }
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    return AErrno ? FileErrorText(AErrno) : QStringLiteral("Der Ordner fehlt.");
}

} // namespace

bool ForceDirectories(const QString &folder, QString *whyNot)
{
    const QString clean = QDir::cleanPath(folder);
    if (clean.isEmpty()) {
        if (whyNot)
            *whyNot = QStringLiteral("Es ist kein Ordner angegeben.");
        return false;
    }
    QStringList missing;
    QString path = clean;
    while (!QFileInfo(path).exists()) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    int err = 0;
    for (const QString &dir : std::as_const(missing))
        if (::mkdir(Native(dir).constData(), 0700) != 0 && errno != EEXIST) {
            err = errno;
            break;
        }
    if (err == 0 && QFileInfo(clean).isDir())
        return true;
    if (whyNot)
        *whyNot = WhyNoFolder(clean, err);
    return false;
}

QString ForceUserDataFolder(const QString &name, QString *whyNot)
{
    const QString root = GetUserDataRoot();
    if (root.isEmpty()) {
        if (whyNot)
            *whyNot = QStringLiteral("Der Ordner des Benutzers ist unbekannt: HOME ist nicht "
                                     "gesetzt, und die Benutzerverwaltung nennt keinen.");
        return QString();
    }
    const QString folder = root + name;
    // The way first: nothing is made where another account could lead it.
    if (const QString way = DataFolderWayWhyNot(folder); !way.isEmpty()) {
        if (whyNot)
            *whyNot = way;
        return QString();
    }
    if (!ForceDirectories(folder, whyNot))
        return QString();
    const QString notOwn = DataFolderWhyNot(folder);
    if (notOwn.isEmpty())
        return IncludeTrailingPathDelimiter(folder);
    if (whyNot)
        *whyNot = notOwn;
    return QString();
}

QString UserDataFolderFailureText(const QString &name, const QString &whyNot)
{
    const QString root = GetUserDataRoot();
    const QString folder =
        root.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(root + name + QLatin1Char('/'));
    // A folder that is there was refused for what it is, not for want of making it.
    const bool there = !root.isEmpty() && QFileInfo(root + name).isDir();
    return QStringLiteral("Der Datenordner%1 %2: %3 Ohne ihn kann das Programm seine "
                          "Einstellungen nicht lesen und nicht starten.")
        .arg(folder,
             there ? QStringLiteral("kann nicht verwendet werden")
                   : QStringLiteral("kann nicht angelegt werden"),
             whyNot);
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

QString PrivateFolderWhyNot(const QString &AFolder)
{
    const QByteArray path = Native(AFolder);
    struct stat st
    {
    };
    if (::lstat(path.constData(), &st) != 0)
        return QStringLiteral("Der Ordner „%1“ kann nicht geprüft werden: %2")
            .arg(AFolder, FileErrorText(errno));
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("„%1“ ist eine Verknüpfung, kein eigener Ordner.").arg(AFolder);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("„%1“ ist kein Ordner.").arg(AFolder);
    if (st.st_uid != ::geteuid())
        return QStringLiteral("Der Ordner „%1“ gehört dem Benutzer „%2“.")
            .arg(AFolder, AccountName(st.st_uid));
    if ((st.st_mode & 0077) != 0)
        return QStringLiteral("Auf den Ordner „%1“ haben auch andere Benutzer Rechte.")
            .arg(AFolder);
    return QString();
}

namespace {

std::mutex gTempNoteLock;
QString gTempNote;         // for the log, until it is taken
QStringList gTempNotedFor; // the folders told of in this run

// What another account may change on the way to the temporary folder, as the end of a clause.
QString WayCauseText(const TTrustVerdict &AVerdict)
{
    using F = TTrustVerdict::TFault;
    if (AVerdict.Fault == F::FolderOfOther)
        return QStringLiteral("der Ordner \"%1\" gehört dem Benutzer \"%2\"")
            .arg(AVerdict.Folder, AVerdict.FolderOwnerName);
    if (AVerdict.Fault == F::LinkOfOther)
        return QStringLiteral("die Verknüpfung \"%1\" gehört dem Benutzer \"%2\"")
            .arg(AVerdict.Part, AVerdict.PartOwnerName);
    QString cause = AVerdict.Writers.Text();
    if (cause.endsWith(QLatin1Char('.')))
        cause.chop(1);
    return cause.isEmpty() ? cause : cause.front().toLower() + cause.mid(1);
}

// The user's own temporary folder in ABase ("jov-<uid>/", made when missing), empty when it
// cannot be had. The way to it is judged before anything is made or tidied there: one that
// another account may change (AWay is then that verdict) is not used, since that account could
// rename it and put a link in its place between two looks. AOthers is set when the folder is
// there but is not the user's private one (another account's, a link, open to others).
QString OwnTempFolderIn(const QString &ABase, TTrustVerdict &AWay, bool &AOthers)
{
    AOthers = false;
    const QString folder =
        IncludeTrailingPathDelimiter(ABase) + QStringLiteral("jov-%1").arg(::geteuid());
    AWay = FolderWayVerdict(folder);
    if (!AWay.Trusted())
        return QString();
    {
        static std::mutex lock;
        static QStringList tidied;
        const std::lock_guard<std::mutex> guard(lock);
        if (!tidied.contains(ABase)) {
            tidied << ABase;
            RemoveLeftTempFolders(ABase);
        }
    }
    const QByteArray native = Native(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    if (!IsPrivateFolder(native)) {
        AOthers = true;
        return QString();
    }
    return IncludeTrailingPathDelimiter(folder);
}

// This user's own data folder holds the temporary folder where the usual places cannot be used,
// the same one for every process of the user (their programs share what lies there, the database
// engine's locks among it).
QString DataTempFolder()
{
    const QString own = ForceUserDataFolder(QStringLiteral("jov-tmp"));
    return !own.isEmpty() && IsPrivateFolder(Native(own.chopped(1))) ? own : QString();
}

} // namespace

QString GetPrivateTempFolder()
{
    QString base = qEnvironmentVariable("TMPDIR");
    const bool named = !base.isEmpty() && QDir::isAbsolutePath(base);
    if (!named)
        base = QStringLiteral("/tmp");
    TTrustVerdict way;
    bool others = false;
    if (QString folder = OwnTempFolderIn(base, way, others); !folder.isEmpty())
        return folder;
    // Someone else's folder, a link, or open to others: never used.
    if (others)
        return DataTempFolder();
    if (way.Trusted())
        return QString();
    // A way another account may change: the next place the user's session names, the runtime
    // folder when it is the user's own, else the data folder; the log says why.
    QString instead;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    TTrustVerdict runtimeWay;
    if (QDir::isAbsolutePath(runtime) && PrivateFolderWhyNot(runtime).isEmpty())
        instead = OwnTempFolderIn(runtime, runtimeWay, others);
    if (instead.isEmpty())
        instead = DataTempFolder();
    const std::lock_guard<std::mutex> lock(gTempNoteLock);
    if (!gTempNotedFor.contains(base)) {
        gTempNotedFor << base;
        gTempNote =
            QStringLiteral("Der temporäre Ordner \"%1\"%2 wird nicht verwendet: Auf dem "
                           "Weg zu \"%3\" kann ein anderer Benutzer \"%4\" umbenennen "
                           "und ersetzen (%5). %6")
                .arg(base, named ? QStringLiteral(" (TMPDIR)") : QString(), way.Way, way.Part,
                     WayCauseText(way),
                     instead.isEmpty() ? QStringLiteral("Es gibt keinen anderen.")
                                       : QStringLiteral("Statt seiner dient \"%1\".").arg(instead));
    }
    return instead;
}

QString TakePrivateTempFolderNote()
{
    const std::lock_guard<std::mutex> lock(gTempNoteLock);
    return std::exchange(gTempNote, QString());
}

namespace {

// A file's reason as the end of a clause.
QString ClauseOf(int AErrno)
{
    QString why = FileErrorText(AErrno);
    if (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return why;
}

// Told of a file that holds more than the size it had when it was opened.
QString GrewText()
{
    return QStringLiteral("Die Datei wird länger, während sie gelesen wird; sie wird nicht "
                          "gelesen");
}

// Told of a file that ends before the size it had when it was opened.
QString ShrankText()
{
    return QStringLiteral("Die Datei wird kürzer, während sie gelesen wird; sie wird nicht "
                          "gelesen");
}

// Reads up to ALength bytes of AFd into ABuffer (interrupted calls are repeated): the count read,
// less only at the file's end, or -1 with errno set.
qint64 ReadUpTo(int AFd, char *ABuffer, qint64 ALength)
{
    qint64 done = 0;
    while (done < ALength) {
        const ssize_t n = ::read(AFd, ABuffer + done, size_t(ALength - done));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        done += n;
    }
    return done;
}

// Once the size the file had when opened is read: 0 when AFd is at its end, EFBIG when more
// follows (the file grew), or the errno of the read.
int CheckAtEnd(int AFd)
{
    char probe = 0;
    const qint64 n = ReadUpTo(AFd, &probe, 1);
    if (n < 0)
        return errno;
    return n == 0 ? 0 : EFBIG;
}

// Opens a file to be read whole: the descriptor and what fstat told of it (its size among it), or
// -1 with the errno and the reason.
int OpenToRead(const QString &AFileName, struct stat &AStat, int &AErrno, QString &AWhy)
{
    const int fd = OpenRegularFile(AFileName, O_RDONLY, 0, &AWhy);
    if (fd < 0) {
        AErrno = errno;
        return -1;
    }
    if (::fstat(fd, &AStat) != 0) {
        AErrno = errno;
        AWhy = ClauseOf(AErrno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// What became of a source while it was copied.
enum class TSourceChange { None, Shrank, Grew, Written, Replaced };

TCopySeam gCopySeam;

// Copies the ALength bytes of AIn to AOut and checks that nothing follows them: 0 when all is
// written, otherwise the errno of the read or write that failed. A source that ends before
// ALength bytes (it shrank) or goes on after them (it grew) sets AChange: what was copied is
// then no whole copy of anything.
int CopyDescriptor(int AIn, int AOut, qint64 ALength, const QString &ASource,
                   TSourceChange &AChange)
{
    char buf[1 << 16];
    qint64 left = ALength;
    bool first = true;
    while (left > 0) {
        const qint64 n = ReadUpTo(AIn, buf, std::min<qint64>(left, qint64(sizeof(buf))));
        if (n < 0)
            return errno;
        if (n == 0) {
            AChange = TSourceChange::Shrank;
            return 0;
        }
        if (const int err = WriteAll(AOut, QByteArray::fromRawData(buf, qsizetype(n))))
            return err;
        left -= n;
        if (first && gCopySeam.FirstBlockCopied)
            gCopySeam.FirstBlockCopied(ASource);
        first = false;
    }
    const int end = CheckAtEnd(AIn);
    if (end != EFBIG)
        return end;
    AChange = TSourceChange::Grew;
    return 0;
}

bool SameTime(const struct timespec &A, const struct timespec &B)
{
    return A.tv_sec == B.tv_sec && A.tv_nsec == B.tv_nsec;
}

// Whether the name still leads to the file that was opened and copied, with the size and the
// times it had when it was opened. Another program that wrote it meanwhile (in place, or by
// putting a new file under its name) changed one of them.
TSourceChange SourceChange(const QString &ASource, const struct stat &AOpened)
{
    struct stat now
    {
    };
    if (::stat(Native(ASource).constData(), &now) != 0 || now.st_dev != AOpened.st_dev ||
        now.st_ino != AOpened.st_ino)
        return TSourceChange::Replaced;
    if (now.st_size < AOpened.st_size)
        return TSourceChange::Shrank;
    if (now.st_size > AOpened.st_size)
        return TSourceChange::Grew;
    if (!SameTime(now.st_mtim, AOpened.st_mtim) || !SameTime(now.st_ctim, AOpened.st_ctim))
        return TSourceChange::Written;
    return TSourceChange::None;
}

// Told of a copy whose source another program changed while it was read: the copy is no copy of
// anything and was dropped.
QString ChangedText(TSourceChange AChange)
{
    QString what;
    switch (AChange) {
    case TSourceChange::Shrank:
        what = QStringLiteral("Die Datei wurde kürzer");
        break;
    case TSourceChange::Grew:
        what = QStringLiteral("Die Datei wurde länger");
        break;
    case TSourceChange::Written:
        what = QStringLiteral("Die Datei wurde geändert");
        break;
    case TSourceChange::Replaced:
    case TSourceChange::None:
        what = QStringLiteral("Die Datei wurde ersetzt, umbenannt oder gelöscht");
        break;
    }
    return what + QStringLiteral(", während sie kopiert wurde: Ein anderes Programm arbeitet mit "
                                 "ihr. Die Kopie wurde verworfen, an ihrem Platz wurde nichts "
                                 "gelöscht. Bitte versuchen Sie es noch einmal, wenn das andere "
                                 "Programm fertig ist.");
}

// CopyFileKeepTime; ACopied receives what fstat told of the source when it was opened (a move
// deletes that very file next, and only that).
bool CopyWhole(const QString &source, const QString &target, bool failIfExists, QString *errorText,
               struct stat &ACopied)
{
    auto fail = [&](int err) {
        if (errorText)
            *errorText = FileErrorText(err);
        return false;
    };
    // Only a regular file is copied; a named pipe or device under the source's name never hangs
    // the copy.
    int openErr = 0;
    QString why;
    const int in = OpenToRead(source, ACopied, openErr, why);
    if (in < 0) {
        if (errorText)
            *errorText = why + QLatin1Char('.');
        return false;
    }
    // Written under a short partial name beside the target and given the target's name only when
    // whole: a failed copy never leaves a partial target, "fail if exists" is decided atomically,
    // and a target name of any allowed length can be copied.
    QString part;
    const int out = CreatePartFile(ExtractFilePath(target), part, int(ACopied.st_mode & 0777));
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return fail(err);
    }
    TSourceChange change = TSourceChange::None;
    int err = CopyDescriptor(in, out, qint64(ACopied.st_size), source, change);
    if (err == 0 && change == TSourceChange::None) {
        const struct timespec times[2] = {ACopied.st_atim, ACopied.st_mtim};
        ::futimens(out, times);
        // A move deletes the source next: the copy must be on the disk first.
        err = SyncFd(out);
    }
    if (::close(out) != 0 && err == 0)
        err = errno;
    // Judged after the wait for the disk: a change made while the copy was written out counts
    // too.
    if (err == 0 && change == TSourceChange::None)
        change = SourceChange(source, ACopied);
    ::close(in);
    if (err == 0 && change == TSourceChange::None) {
        if (failIfExists)
            err = RenameNoReplace(part, target);
        else if (::rename(Native(part).constData(), Native(target).constData()) != 0)
            err = errno;
    }
    if (err == 0 && change == TSourceChange::None)
        return true;
    ::unlink(Native(part).constData());
    if (err != 0)
        return fail(err);
    if (errorText)
        *errorText = ChangedText(change);
    return false;
}

} // namespace

void SetCopySeam(TCopySeam ASeam)
{
    gCopySeam = std::move(ASeam);
}

bool CopyFileKeepTime(const QString &source, const QString &target, bool failIfExists,
                      QString *errorText)
{
    struct stat copied
    {
    };
    return CopyWhole(source, target, failIfExists, errorText, copied);
}

namespace {

// The folder of a path as the kernel reaches it (links resolved), for relative link texts.
QString RealFolderOf(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QString real = CanonicalPath(folder);
    return real.isEmpty() ? folder : real;
}

// Moves a symbolic link: the link at the target shows what the old one showed. A relative link
// text is rewritten for the target's folder; an absolute one stays as it is.
bool MoveLinkNoReplace(const QString &source, const QString &target, QString *errorText)
{
    auto fail = [&](int err) {
        if (errorText)
            *errorText = FileErrorText(err);
        return false;
    };
    const QByteArray src = Native(source);
    const QByteArray dst = Native(target);
    QByteArray text(4096, '\0');
    const ssize_t n = ::readlink(src.constData(), text.data(), size_t(text.size()));
    if (n < 0)
        return fail(errno);
    text.truncate(int(n));
    QByteArray newText = text;
    if (!text.startsWith('/')) {
        const QString targetFolder = RealFolderOf(target);
        const QString aim =
            QDir::cleanPath(RealFolderOf(source) + QLatin1Char('/') + FileNameFromBytes(text));
        newText = Native(QDir(targetFolder).relativeFilePath(aim));
        // The folder names the link text passes may be links themselves, after which ".." means
        // something else: when the new text would not reach the same file, aim at the file.
        struct stat was
        {
        };
        struct stat now
        {
        };
        if (::stat(src.constData(), &was) == 0 &&
            (::stat(
                 Native(targetFolder + QLatin1Char('/') + FileNameFromBytes(newText)).constData(),
                 &now) != 0 ||
             now.st_dev != was.st_dev || now.st_ino != was.st_ino))
            newText = Native(QDir(targetFolder).relativeFilePath(CanonicalPath(source)));
    }
    if (::symlink(newText.constData(), dst.constData()) != 0)
        return fail(errno);
    if (::unlink(src.constData()) != 0) {
        const int err = errno;
        ::unlink(dst.constData());
        return fail(err);
    }
    return true;
}

} // namespace

bool MoveFileNoReplace(const QString &source, const QString &target, QString *errorText)
{
    const QByteArray src = Native(source);
    const QByteArray dst = Native(target);
    auto fail = [&](int err) {
        if (errorText)
            *errorText = FileErrorText(err);
        return false;
    };
    struct stat st
    {
    };
    if (::lstat(src.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        return MoveLinkNoReplace(source, target, errorText);
    const int err = RenameNoReplace(source, target);
    if (err == 0)
        return true;
    if (err != EXDEV && err != EOPNOTSUPP)
        return fail(err);
    // Another file system: copy (never replacing), then delete the source: only the very file
    // that was copied, as it was copied. One that another program wrote or put in its place
    // meanwhile stays, and the copy goes.
    struct stat copied
    {
    };
    if (!CopyWhole(source, target, true, errorText, copied))
        return false;
    if (const TSourceChange change = SourceChange(source, copied); change != TSourceChange::None) {
        ::unlink(dst.constData());
        if (errorText)
            *errorText = ChangedText(change);
        return false;
    }
    if (::unlink(src.constData()) != 0) {
        const int err2 = errno;
        ::unlink(dst.constData());
        return fail(err2);
    }
    return true;
}

bool GetFileAge(const QString &fileName, QDateTime &age)
{
    qint64 size = 0;
    return GetFileSizeAndAge(fileName, size, age);
}

bool GetFileSizeAndAge(const QString &fileName, qint64 &size, QDateTime &age)
{
    struct stat st
    {
    };
    if (fileName.isEmpty() || ::stat(Native(fileName).constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    size = qint64(st.st_size);
    age = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 +
                                         st.st_mtim.tv_nsec / 1000000);
    return true;
}

TPathKind PathKind(const QString &path)
{
    struct stat st
    {
    };
    if (path.isEmpty() || ::stat(Native(path).constData(), &st) != 0)
        return TPathKind::None;
    if (S_ISREG(st.st_mode))
        return TPathKind::File;
    return S_ISDIR(st.st_mode) ? TPathKind::Folder : TPathKind::Other;
}

bool PathTaken(const QString &path)
{
    struct stat st
    {
    };
    return !path.isEmpty() && ::lstat(Native(path).constData(), &st) == 0;
}

bool FileExists(const QString &fileName)
{
    return PathKind(fileName) == TPathKind::File;
}

bool DirectoryExists(const QString &folder)
{
    return PathKind(folder) == TPathKind::Folder;
}

QString FileSizeText(qint64 ABytes)
{
    constexpr qint64 kMB = qint64(1) << 20;
    if (ABytes < 1024 * kMB)
        return QStringLiteral("%1 MB").arg((ABytes + kMB - 1) / kMB);
    return QStringLiteral("%1 GB").arg(QString::number(double(ABytes) / double(1024 * kMB), 'f', 1)
                                           .replace(QLatin1Char('.'), QLatin1Char(',')));
}

QString PhotoFileTooLargeText(qint64 ASize, qint64 AMaxSize)
{
    return QStringLiteral("Die Datei ist %1 groß; das Programm liest Fotodateien bis %2, größere "
                          "schreibt keine Kamera")
        .arg(FileSizeText(ASize), FileSizeText(AMaxSize));
}

namespace {

// The first block a file is read in when its content may end before the file does: every camera
// photo is read whole in one block, as large as the file and no larger.
constexpr qint64 kFirstBlock = qint64(16) << 20;

// Reads the block [AData.size(), AUpTo) of AFd behind what AData holds: 0, or the errno and the
// reason of a failed read or of a file that ends before AUpTo.
int ReadBlock(int AFd, QByteArray &AData, qint64 AUpTo, QString &AWhy)
{
    const qint64 have = AData.size();
    try {
        AData.resize(qsizetype(AUpTo));
    } catch (const std::bad_alloc &) {
        AWhy = ClauseOf(ENOMEM);
        return ENOMEM;
    }
    const qint64 got = ReadUpTo(AFd, AData.data() + have, AUpTo - have);
    if (got < 0) {
        const int err = errno;
        AWhy = ClauseOf(err);
        return err;
    }
    // Another program writes it: what is there is part of no whole file.
    if (got < AUpTo - have) {
        AWhy = ShrankText();
        return ENODATA;
    }
    return 0;
}

} // namespace

int ReadFileContent(const QString &fileName, QByteArray &data, qint64 AMaxSize,
                    const TContentEnd &AContentEnd, QString *AWhyNot, struct stat *AOpened)
{
    data.clear();
    QString why;
    const auto fail = [&](int AErrno) {
        data.clear();
        if (AWhyNot)
            *AWhyNot = why;
        return AErrno;
    };
    struct stat st
    {
    };
    int err = 0;
    const int fd = OpenToRead(fileName, st, err, why);
    if (fd < 0)
        return fail(err);
    if (AOpened)
        *AOpened = st;
    const qint64 size = qint64(st.st_size);
    if (!AContentEnd && size > AMaxSize) {
        ::close(fd);
        why = PhotoFileTooLargeText(size, AMaxSize);
        return fail(EFBIG);
    }
    // Never more than the file had when it was opened, and never more than the bound.
    const qint64 last = std::min(size, AMaxSize);
    qint64 block = AContentEnd ? std::min(last, kFirstBlock) : size;
    for (;;) {
        if ((err = ReadBlock(fd, data, block, why)) != 0)
            break;
        if (block == size) {
            err = CheckAtEnd(fd);
            why = err == EFBIG ? GrewText() : ClauseOf(err);
            break;
        }
        // Where the content ends within what is read; the rest of the file is never read.
        if (const qint64 end = AContentEnd(data); end >= 0) {
            data.truncate(qsizetype(std::min(end, block)));
            // The block may have been far larger than the content (a photo made huge).
            if (data.capacity() > 2 * data.size())
                data.squeeze();
            break;
        }
        if (block == last) {
            err = EFBIG;
            why = PhotoFileTooLargeText(size, AMaxSize);
            break;
        }
        block = std::min(last, 2 * block);
    }
    ::close(fd);
    return err == 0 ? 0 : fail(err);
}

int ReadWholeFile(const QString &fileName, QByteArray &data, qint64 AMaxSize, QString *AWhyNot)
{
    return ReadFileContent(fileName, data, AMaxSize, TContentEnd(), AWhyNot);
}

EFileReadError::EFileReadError(const QString &AFileName, int AErrno, const QString &AReason)
    : EInOutError(
          QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
              .arg(FileNameShown(AFileName), AReason.isEmpty() ? ClauseOf(AErrno) : AReason)),
      FErrno(AErrno), FReason((AReason.isEmpty() ? ClauseOf(AErrno) : AReason) + QLatin1Char('.'))
{}

QString FilePathNotTextText(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (FilePathIsText(parts[i]))
            continue;
        // The file's own name, unless the path names a folder.
        if (i == parts.size() - 1 && PathKind(path) != TPathKind::Folder)
            return FileNameUnusableText(path);
        return QStringLiteral("Der Name des Ordners „%1“ ist kein gültiger UTF-8-Text (er stammt "
                              "wohl von einem anderen System). Das Programm zeigt den Ordner und "
                              "die Fotos darin, kann ihn aber unter diesem Namen nicht an andere "
                              "Programme, spätere Programmstarts oder die Einstellungen "
                              "weitergeben. Bitte benennen Sie den Ordner außerhalb des Programms "
                              "um.")
            .arg(FileNameShown(parts[i]));
    }
    return QString();
}

QString NewGUIDString()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}
