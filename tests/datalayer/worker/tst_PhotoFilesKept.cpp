// The user's photo files through the write worker's file tasks and the photo index, as users meet
// them: a full disk, another file system, names of 241 to 255 bytes, links, write-protected files
// and folders, partial files of a run that was killed. Every case runs on real files; what was
// there stays byte for byte unless the task succeeded, and a failure reads its reason in German in
// the finished-task record (what the worker dialog and the status hint show).
//
// The full disk and the other file system are small tmpfs mounts in a mount namespace of their
// own, made for a child run of this program (root only); the cases that depend on file modes run
// in a child run as an ordinary account, for whom modes bind.

#include "cJOVDLOptionen.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVDLWorkerTaskFileCopyImage.h"
#include "cJOVDLWorkerTaskFileDelImage.h"
#include "cJOVDLWorkerTaskFileImageIndex.h"
#include "cJOVDLWorkerTaskFileMoveImage.h"
#include "claBitmap32.h"
#include "claJPEGImage.h"
#include "testenv.h"
#include "uFileSave.h"
#include "unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Creates missing parent folders and replaces what the file held. The path comes back so that
// calls can be nested in the making of a task; an empty string means that opening or writing
// failed.
QString Write(const QString &APath, const QByteArray &ABytes)
{
    QDir().mkpath(QFileInfo(APath).absolutePath());
    QFile file(APath);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size())
        return QString();
    return APath;
}

// A file that cannot be opened reads as a marker text, so a comparison tells it from an empty file
// and the failure message shows which it was.
QByteArray Read(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<fehlt>");
}

// A photo's bytes: 256 KB that no other file has.
const QByteArray &PhotoBytes()
{
    static const QByteArray bytes = [] {
        QByteArray b(qsizetype(256) * 1024, Qt::Uninitialized);
        // A fixed seed gives the same bytes in every run, also in the child runs. The unsigned
        // arithmetic wraps at 32 bits, and the top eight bits are taken because the low bits of
        // such a generator repeat after short periods.
        quint32 x = 20140517;
        for (char &c : b) {
            x = x * 1103515245U + 12345U;
            c = char(x >> 24);
        }
        return b;
    }();
    return bytes;
}

const QByteArray kOld = QByteArrayLiteral("das alte Foto, Byte für Byte");

QString Photo(const QString &APath)
{
    return Write(APath, PhotoBytes());
}

// A real small JPEG, for the photo index to decode.
QString SmallJPEG(const QString &APath, TColor32 AColor)
{
    TBitmap32 picture;
    picture.SetSize(120, 80);
    picture.Clear(AColor);
    TJPEGImage jpg;
    jpg.Assign(picture);
    return Write(APath, jpg.SaveToBytes());
}

// ASSERT_EQ returns from this helper only, so after a failed chmod the calling case still goes on,
// with the failure recorded.
void Chmod(const QString &APath, mode_t AMode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(APath).constData(), AMode), 0) << APath.toStdString();
}

// Writes into the folder until its file system refuses for want of room.
void FillUp(const QString &AFolder)
{
    const int fd = ::open(QFile::encodeName(AFolder + QStringLiteral("ballast")).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // A write that finds room for part of the chunk returns a smaller count, not an error; the
    // next one then fails with ENOSPC. The loop ends after about 400 MB, so a file system that is
    // not small fails the check below instead of being filled without end.
    const QByteArray chunk(4096, 'b');
    int err = 0;
    for (int i = 0; i < 100000 && err == 0; ++i)
        if (::write(fd, chunk.constData(), size_t(chunk.size())) < 0)
            err = errno;
    ::close(fd);
    ASSERT_EQ(err, ENOSPC);
}

// Every entry of the folder (hidden ones too), so that nothing left behind goes unseen.
QStringList Entries(const QString &AFolder)
{
    // The System flag also brings in links whose target is missing, and sorting by name lets the
    // checks compare the result with a literal list.
    return QDir(AFolder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Finds only the names that IsPartFileName accepts. Leftovers under other names show up where a
// case compares the whole of Entries.
QStringList PartFiles(const QString &AFolder)
{
    QStringList parts;
    for (const QString &name : Entries(AFolder))
        if (IsPartFileName(name))
            parts << name;
    return parts;
}

// Empties a folder that is the root of a mount (which itself cannot go).
void Empty(const QString &AFolder)
{
    for (const QString &name : Entries(AFolder)) {
        // The mode is opened up first, since a subfolder without write permission could not be
        // emptied by an ordinary account. A link to a folder counts as a folder for isDir, so the
        // link test below keeps the removal from running into the link's target.
        const QString path = AFolder + name;
        ::chmod(QFile::encodeName(path).constData(), 0700);
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

// The number of a process that has ended.
pid_t EndedPid()
{
    // The child leaves through _exit, so it neither runs the parent's exit handlers nor flushes
    // copied output buffers. Waiting for it matters too: until it is reaped, a zombie keeps the
    // number and would still look like an existing process.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

// A partial file of this run, made in a scratch folder (so that the folder it is put into is not
// looked at before the task does) and moved there; with AEnded it carries the number of a run
// that has ended instead, as a run killed mid-copy leaves it.
QString PartFileIn(const QString &AFolder, bool AEnded)
{
    const QString scratch = testenv::TempFolder() + QStringLiteral("scratch/");
    QDir().mkpath(scratch);
    QString path;
    const int fd = CreatePartFile(scratch, path);
    if (fd < 0)
        return QString();
    ::write(fd, "halb", 4);
    ::close(fd);
    // The process number stands between two hyphens in the name. If this run were 100 and the
    // ended child 105, "-100-" would become "-105-" and the rest of the name would stay as
    // created.
    QString name = QFileInfo(path).fileName();
    if (AEnded)
        name.replace(QStringLiteral("-%1-").arg(::getpid()),
                     QStringLiteral("-%1-").arg(EndedPid()));
    const QString placed = AFolder + name;
    return QFile::rename(path, placed) ? placed : QString();
}

// Each case names one need, and RunCases runs only the cases whose need equals the one it was
// given. A new value therefore also needs a test that calls RunCases with it.
enum class TNeeds {
    Nothing,     // the test's own disk is enough
    Mounts,      // a full small disk and another file system
    OrdinaryUser // modes that bind (not for root)
};

// The cases append names directly, so every path set here must end in a slash. Full and Other stay
// empty in runs without mounts.
struct TPlace
{
    // RunCases replaces this with a subfolder for each case, so cases never see each other's files
    // here.
    QString Here;  // a folder on the test's own disk
    QString Full;  // the root of a small file system (filled up by the case that needs it)
    QString Other; // the root of another file system
};

struct TOutcome
{
    // Stays at -1 when the task does not finish in time. No case expects that value, so a hanging
    // worker fails the comparison in RunCases.
    int Result = -1;
    QString Reason;
};

// Runs one task on a real worker and reads its finished-task record.
TOutcome RunTask(std::unique_ptr<TJOVDLWorkerTask> ATask)
{
    // Declared before the worker, which is given its address, so that it is destroyed after the
    // worker.
    TJOVDLOptionen options;
    options.SetFIWidth(1000);
    options.SetFIThumbWidth(150);
    options.SetFIThumbHeight(150);
    TJOVDLWorker worker(&options);
    worker.AddTask(std::move(ATask));
    if (!testenv::WaitUntil([&] { return worker.WorkerDoneCount() == 1; }, 60000))
        return {};
    // Both values go into the outcome before the worker is destroyed at the end of this function,
    // so the caller keeps no pointer into it.
    const TJOVDLWorkerTaskDone *done = worker.GetTaskDone(0);
    return {done->Return(), done->Reason()};
}

// T has to offer SetFileName and SetDestination, as the copy and move tasks do. In the cases below
// the destination is a folder with a trailing slash, and the photo keeps its name there.
template <class T>
std::unique_ptr<TJOVDLWorkerTask> FileTask(const QString &AFile, const QString &ADestination)
{
    auto task = std::make_unique<T>();
    task->SetFileName(AFile);
    task->SetDestination(ADestination);
    return task;
}

std::unique_ptr<TJOVDLWorkerTask> DeleteTask(const QString &AFile)
{
    auto task = std::make_unique<TJOVDLWorkerTaskFileDelImage>();
    task->SetFileName(AFile);
    return task;
}

// A photo index of two small pictures from the folder, saved as ATarget.
std::unique_ptr<TJOVDLWorkerTask> IndexTask(const QString &AFolder, const QString &ATarget)
{
    // The two pictures are written while the task is being built, so they exist before a worker
    // sees it. They lie in the source folder, which keeps them out of the listings of the target
    // folder.
    auto task = std::make_unique<TJOVDLWorkerTaskFileImageIndex>();
    task->AddItem(SmallJPEG(AFolder + QStringLiteral("rot.jpg"), 0xFFC00000), "rot.jpg");
    task->AddItem(SmallJPEG(AFolder + QStringLiteral("blau.jpg"), 0xFF0000C0), "blau.jpg");
    task->SetSaveFileName(ATarget);
    return task;
}

// One row of the table. RunCases calls Make to lay out the files and build the task, runs the
// task, compares Result and Reason, and calls Check last to look at the files. Both functions get
// the same place, so Check can rebuild the paths that Make used.
struct TCase
{
    const char *Name;
    TNeeds Needs;
    std::function<std::unique_ptr<TJOVDLWorkerTask>(const TPlace &)> Make;
    // 0 is success. Among the cases below, 1 is a refused delete or an index that was not written,
    // 2 a source that is gone or cannot be reached, 5 a name already taken, 6 a failed copy and 7
    // a failed move.
    int Result;
    const char *Reason; // exactly what the record says; "" for none
    std::function<void(const TPlace &)> Check;
};

// With the four bytes of ".jpg" these come to 250 and 255 bytes, one byte per letter. 255 is the
// usual limit for a name on Linux, so a partial file named by adding to the photo's own name could
// not be created beside it.
const QString kName250 = QString(246, QLatin1Char('a')) + QStringLiteral(".jpg");
const QString kName255 = QString(251, QLatin1Char('b')) + QStringLiteral(".jpg");

std::vector<TCase> Cases()
{
    return {
        {"a photo with a 255-byte name is copied", TNeeds::Nothing,
         [](const TPlace &p) {
             // RunCases creates only src/, so a case that needs an existing target folder makes it
             // itself.
             QDir().mkpath(p.Here + "dst/");
             return FileTask<TJOVDLWorkerTaskFileCopyImage>(Photo(p.Here + "src/" + kName255),
                                                            p.Here + "dst/");
         },
         0, "",
         [](const TPlace &p) {
             EXPECT_EQ(Read(p.Here + "dst/" + kName255), PhotoBytes());
             EXPECT_EQ(Read(p.Here + "src/" + kName255), PhotoBytes());
             // The single entry shows that the partial file is gone as well, hidden or not.
             EXPECT_EQ(Entries(p.Here + "dst/"), QStringList{kName255});
         }},
        {"a photo with a 250-byte name is moved on its file system", TNeeds::Nothing,
         [](const TPlace &p) {
             QDir().mkpath(p.Here + "dst/");
             return FileTask<TJOVDLWorkerTaskFileMoveImage>(Photo(p.Here + "src/" + kName250),
                                                            p.Here + "dst/");
         },
         0, "",
         [](const TPlace &p) {
             EXPECT_EQ(Read(p.Here + "dst/" + kName250), PhotoBytes());
             EXPECT_FALSE(QFileInfo::exists(p.Here + "src/" + kName250));
         }},
        {"a photo with a 255-byte name is moved to another file system", TNeeds::Mounts,
         [](const TPlace &p) {
             // A rename cannot cross from one mount to another, so this move has to copy the bytes
             // and then remove the source. The checks cover both halves.
             return FileTask<TJOVDLWorkerTaskFileMoveImage>(Photo(p.Here + "src/" + kName255),
                                                            p.Other);
         },
         0, "",
         [](const TPlace &p) {
             EXPECT_EQ(Read(p.Other + kName255), PhotoBytes());
             EXPECT_FALSE(QFileInfo::exists(p.Here + "src/" + kName255));
             EXPECT_EQ(Entries(p.Other), QStringList{kName255});
         }},
        {"a copy to a full disk", TNeeds::Mounts,
         [](const TPlace &p) {
             FillUp(p.Full);
             return FileTask<TJOVDLWorkerTaskFileCopyImage>(Photo(p.Here + "src/bild.jpg"), p.Full);
         },
         6, "Kopieren fehlgeschlagen: Der Datenträger ist voll.",
         [](const TPlace &p) {
             EXPECT_EQ(Read(p.Here + "src/bild.jpg"), PhotoBytes());
             // Only the filler may remain: a partial file left here would go on taking up room on
             // a disk that has none.
             EXPECT_EQ(Entries(p.Full), QStringList{"ballast"});
         }},
        {"a move to a full disk", TNeeds::Mounts,
         [](const TPlace &p) {
             FillUp(p.Full);
             return FileTask<TJOVDLWorkerTaskFileMoveImage>(Photo(p.Here + "src/bild.jpg"), p.Full);
         },
         7, "Verschieben fehlgeschlagen: Der Datenträger ist voll.",
         [](const TPlace &p) {
             // The source may go only once the copy is complete, so a move that fails half-way
             // must leave it whole.
             EXPECT_EQ(Read(p.Here + "src/bild.jpg"), PhotoBytes());
             EXPECT_EQ(Entries(p.Full), QStringList{"ballast"});
         }},
        {"a copy onto a name that is taken", TNeeds::Nothing,
         [](const TPlace &p) {
             Write(p.Here + "dst/bild.jpg", kOld);
             return FileTask<TJOVDLWorkerTaskFileCopyImage>(Photo(p.Here + "src/bild.jpg"),
                                                            p.Here + "dst/");
         },
         5, "Im Zielordner gibt es schon eine Datei dieses Namens.",
         [](const TPlace &p) { EXPECT_EQ(Read(p.Here + "dst/bild.jpg"), kOld); }},
        {"a move of a photo that is gone", TNeeds::Nothing,
         [](const TPlace &p) {
             // Neither the photo nor dst/ exists here, yet the reason has to name the photo, so
             // the source is what gets reported.
             return FileTask<TJOVDLWorkerTaskFileMoveImage>(p.Here + "src/weg.jpg",
                                                            p.Here + "dst/");
         },
         2, "Die Datei ist nicht mehr vorhanden.", [](const TPlace &) {}},
        {"a move of a photo behind a loop of links", TNeeds::Nothing,
         [](const TPlace &p) {
             ::symlink("schleife", QFile::encodeName(p.Here + "src/schleife").constData());
             // The link schleife points to itself, so resolving a path through it fails with
             // ELOOP. The result is the same 2 as for a missing photo, but the reason must not
             // claim that the file is gone.
             return FileTask<TJOVDLWorkerTaskFileMoveImage>(p.Here + "src/schleife/bild.jpg",
                                                            p.Here + "dst/");
         },
         2, "Die Datei kann nicht gelesen werden: Zu viele symbolische Verknüpfungen im Pfad.",
         [](const TPlace &) {}},
        {"a relative link moved to a folder at another depth", TNeeds::Nothing,
         [](const TPlace &p) {
             // From a/b/ the link text "../../real/r.jpg" leads to real/. From c/, one level less
             // deep, the same text would lead outside the case's folder, so the move has to
             // rewrite it to "../real/r.jpg" and leave the photo itself where it is.
             Photo(p.Here + "real/r.jpg");
             QDir().mkpath(p.Here + "a/b/");
             QDir().mkpath(p.Here + "c/");
             ::symlink("../../real/r.jpg", QFile::encodeName(p.Here + "a/b/l.jpg").constData());
             return FileTask<TJOVDLWorkerTaskFileMoveImage>(p.Here + "a/b/l.jpg", p.Here + "c/");
         },
         0, "",
         [](const TPlace &p) {
             const QFileInfo moved(p.Here + "c/l.jpg");
             EXPECT_TRUE(moved.isSymLink());
             // readlink adds no terminating zero. The cleared buffer and the limit of 255 leave
             // one in place for the string comparison.
             char text[256] = {};
             EXPECT_GT(::readlink(QFile::encodeName(p.Here + "c/l.jpg").constData(), text, 255), 0);
             EXPECT_STREQ(text, "../real/r.jpg"); // still relative
             EXPECT_EQ(Read(p.Here + "c/l.jpg"), PhotoBytes());
             EXPECT_EQ(Read(p.Here + "real/r.jpg"), PhotoBytes());
             EXPECT_FALSE(QFileInfo(p.Here + "a/b/l.jpg").isSymLink());
         }},
        {"a relative link moved to another file system", TNeeds::Mounts,
         [](const TPlace &p) {
             Photo(p.Here + "real/r.jpg");
             QDir().mkpath(p.Here + "a/");
             QDir().mkpath(p.Other + "x/y/");
             ::symlink("../real/r.jpg", QFile::encodeName(p.Here + "a/l.jpg").constData());
             // Left unchanged, "../real/r.jpg" would be looked up below x/ on the other file
             // system, where there is no such photo. The check reads through the moved link and
             // leaves the form of its text open.
             return FileTask<TJOVDLWorkerTaskFileMoveImage>(p.Here + "a/l.jpg", p.Other + "x/y/");
         },
         0, "",
         [](const TPlace &p) {
             EXPECT_TRUE(QFileInfo(p.Other + "x/y/l.jpg").isSymLink());
             EXPECT_EQ(Read(p.Other + "x/y/l.jpg"), PhotoBytes());
             EXPECT_EQ(Read(p.Here + "real/r.jpg"), PhotoBytes());
         }},
        {"a write-protected photo is not deleted", TNeeds::Nothing,
         [](const TPlace &p) {
             const QString photo = Photo(p.Here + "src/geschuetzt.jpg");
             // On Linux, deleting depends on the folder's permissions and not on the file's, so
             // the system itself would allow this. The refusal has to come from the task, which is
             // why the case also holds for root.
             Chmod(photo, 0444);
             return DeleteTask(photo);
         },
         1, "Die Datei ist schreibgeschützt und wurde nicht gelöscht.",
         [](const TPlace &p) { EXPECT_EQ(Read(p.Here + "src/geschuetzt.jpg"), PhotoBytes()); }},
        {"a photo index replaces an existing file whole", TNeeds::Nothing,
         [](const TPlace &p) {
             Photo(p.Here + "dst/alt.jpg");
             // 0640 differs from the 0644 that a new file commonly gets, so the check notices if
             // the replacement comes with its own mode instead of taking over the old one.
             Chmod(p.Here + "dst/alt.jpg", 0640);
             return IndexTask(p.Here + "src/", p.Here + "dst/alt.jpg");
         },
         0, "",
         [](const TPlace &p) {
             TJPEGImage sheet;
             sheet.LoadFromFile(p.Here + "dst/alt.jpg");
             // The width is the 1000 that RunTask sets in the options; other options there would
             // change the size expected here.
             EXPECT_EQ(sheet.Width(), 1000);
             EXPECT_EQ(sheet.Height(), 154);
             struct stat st
             {
             };
             ASSERT_EQ(::stat(QFile::encodeName(p.Here + "dst/alt.jpg").constData(), &st), 0);
             EXPECT_EQ(st.st_mode & 0777, 0640u); // the replaced file's permissions stay
             EXPECT_EQ(Entries(p.Here + "dst/"), QStringList{"alt.jpg"});
         }},
        {"a photo index over an existing photo on a full disk", TNeeds::Mounts,
         [](const TPlace &p) {
             // The old photo has to be written before the filler, as there would be no room for it
             // afterwards. Truncating it in order to write the new sheet would lose it, so its
             // unchanged bytes show that it was left alone until the new file was complete.
             Photo(p.Full + "alt.jpg");
             FillUp(p.Full);
             return IndexTask(p.Here + "src/", p.Full + "alt.jpg");
         },
         1, "Die Datei lässt sich nicht schreiben: Der Datenträger ist voll.",
         [](const TPlace &p) {
             EXPECT_EQ(Read(p.Full + "alt.jpg"), PhotoBytes());
             EXPECT_EQ(Entries(p.Full), (QStringList{"alt.jpg", "ballast"}));
         }},
        {"a photo index over a write-protected photo", TNeeds::Nothing,
         [](const TPlace &p) {
             Photo(p.Here + "dst/alt.jpg");
             // Putting a new file in place by rename would get past this mode, and root is not
             // bound by it at all. The write protection must therefore be looked at explicitly
             // before anything is replaced.
             Chmod(p.Here + "dst/alt.jpg", 0444);
             return IndexTask(p.Here + "src/", p.Here + "dst/alt.jpg");
         },
         1, "Die Datei lässt sich nicht schreiben: Die Datei ist schreibgeschützt.",
         [](const TPlace &p) {
             EXPECT_EQ(Read(p.Here + "dst/alt.jpg"), PhotoBytes());
             EXPECT_EQ(Entries(p.Here + "dst/"), QStringList{"alt.jpg"});
         }},
        {"partial files of an ended run go with the next task on their folder, the user's stay",
         TNeeds::Nothing,
         [](const TPlace &p) {
             QDir().mkpath(p.Here + "dst/");
             const QString photo = Photo(p.Here + "src/bild.jpg");
             // An empty path would mean that no partial file was planted, and the case would then
             // pass without having tested the clean-up. One goes into the source folder and one
             // into the target folder, since both are to be cleaned.
             EXPECT_FALSE(PartFileIn(p.Here + "src/", true).isEmpty());
             EXPECT_FALSE(PartFileIn(p.Here + "dst/", true).isEmpty());
             // Names a user may give; one of another machine; one of this run, still writing.
             for (const char *name : {"bild.jpg.part", ".bild.jpg.4242.part", ".jov-urlaub.part",
                                      ".jov-00000000-1-abcdef.part", "jov-00000000-1-abcdef.part"})
                 Write(p.Here + "dst/" + name, kOld);
             // Overwrites the planted file's short text, so that all six files that must stay can
             // be compared with the same bytes.
             Write(PartFileIn(p.Here + "dst/", false), kOld);
             return FileTask<TJOVDLWorkerTaskFileCopyImage>(photo, p.Here + "dst/");
         },
         0, "",
         [](const TPlace &p) {
             EXPECT_EQ(Entries(p.Here + "src/"), QStringList{"bild.jpg"});
             QStringList stayed = Entries(p.Here + "dst/");
             // Five written names, the partial file of this run and the copied photo make seven.
             // The partial file of the ended run must not be among them.
             EXPECT_EQ(stayed.size(), 7) << stayed.join(' ').toStdString();
             for (const QString &name : stayed)
                 if (name != "bild.jpg") {
                     EXPECT_EQ(Read(p.Here + "dst/" + name), kOld) << name.toStdString();
                 }
             EXPECT_EQ(Read(p.Here + "dst/bild.jpg"), PhotoBytes());
             // The partial file of this run stayed on purpose. RunCases looks for such files right
             // after this check and would report it, so the folder has to go first.
             QDir(p.Here + "dst/").removeRecursively();
         }},
        {"a copy into a write-protected folder", TNeeds::OrdinaryUser,
         [](const TPlace &p) {
             QDir().mkpath(p.Here + "dst/");
             // Without the write bit nothing can be created in the folder, while the read and
             // enter bits still let the check list it.
             Chmod(p.Here + "dst/", 0500);
             return FileTask<TJOVDLWorkerTaskFileCopyImage>(Photo(p.Here + "src/bild.jpg"),
                                                            p.Here + "dst/");
         },
         6, "Kopieren fehlgeschlagen: Der Zugriff wurde verweigert.",
         [](const TPlace &p) {
             EXPECT_EQ(Read(p.Here + "src/bild.jpg"), PhotoBytes());
             EXPECT_TRUE(Entries(p.Here + "dst/").isEmpty());
         }},
        {"a move out of a write-protected folder", TNeeds::OrdinaryUser,
         [](const TPlace &p) {
             QDir().mkpath(p.Here + "dst/");
             const QString photo = Photo(p.Here + "src/bild.jpg");
             // The photo must be in place before the folder is closed. Moving it away would change
             // src/, so the move fails although dst/ is writable, and no copy may be left there.
             Chmod(p.Here + "src/", 0500);
             return FileTask<TJOVDLWorkerTaskFileMoveImage>(photo, p.Here + "dst/");
         },
         7, "Verschieben fehlgeschlagen: Der Zugriff wurde verweigert.",
         [](const TPlace &p) {
             EXPECT_EQ(Read(p.Here + "src/bild.jpg"), PhotoBytes());
             EXPECT_TRUE(Entries(p.Here + "dst/").isEmpty());
         }},
        {"a copy of an unreadable photo", TNeeds::OrdinaryUser,
         [](const TPlace &p) {
             QDir().mkpath(p.Here + "dst/");
             const QString photo = Photo(p.Here + "src/bild.jpg");
             // The file can still be found, only not opened for reading, so this counts as a
             // failed copy (6) and not as an unreachable source (2), unlike the next case.
             Chmod(photo, 0200);
             return FileTask<TJOVDLWorkerTaskFileCopyImage>(photo, p.Here + "dst/");
         },
         6, "Kopieren fehlgeschlagen: Der Zugriff wurde verweigert.",
         [](const TPlace &p) { EXPECT_TRUE(Entries(p.Here + "dst/").isEmpty()); }},
        {"a copy out of a folder that may not be entered", TNeeds::OrdinaryUser,
         [](const TPlace &p) {
             QDir().mkpath(p.Here + "dst/");
             const QString photo = Photo(p.Here + "src/bild.jpg");
             Chmod(p.Here + "src/", 0);
             return FileTask<TJOVDLWorkerTaskFileCopyImage>(photo, p.Here + "dst/");
         },
         2, "Die Datei kann nicht gelesen werden: Der Zugriff wurde verweigert.",
         [](const TPlace &p) {
             // The folder has to be opened again before the photo can be read, since a folder with
             // mode 0 blocks its owner too.
             Chmod(p.Here + "src/", 0700);
             EXPECT_EQ(Read(p.Here + "src/bild.jpg"), PhotoBytes());
             EXPECT_TRUE(Entries(p.Here + "dst/").isEmpty());
         }},
        {"a delete in a write-protected folder", TNeeds::OrdinaryUser,
         [](const TPlace &p) {
             const QString photo = Photo(p.Here + "src/bild.jpg");
             // Here the photo itself is writable and the folder is not, so the system refuses the
             // delete. The reason therefore differs from the one for a write-protected photo.
             Chmod(p.Here + "src/", 0500);
             return DeleteTask(photo);
         },
         1, "Die Datei kann nicht gelöscht werden: Der Zugriff wurde verweigert.",
         [](const TPlace &p) { EXPECT_EQ(Read(p.Here + "src/bild.jpg"), PhotoBytes()); }},
    };
}

// Runs the cases of one need one after the other, each with a worker of its own. A wrong outcome
// is recorded and the next case still runs; only a missing task ends the loop.
void RunCases(TNeeds ANeeds, const TPlace &APlace)
{
    int index = 0;
    int ran = 0;
    for (const TCase &c : Cases()) {
        // Counts the skipped cases too, so a case has the same folder number whichever test runs
        // it: the copy onto a taken name is the sixth row and always works in fall6/.
        ++index;
        if (c.Needs != ANeeds)
            continue;
        SCOPED_TRACE(c.Name);
        ++ran;
        TPlace place = APlace;
        place.Here = APlace.Here + QStringLiteral("fall%1/").arg(index);
        QDir().mkpath(place.Here + "src/");
        // The two mounts are shared by all cases of the run. Without this, the filler of one
        // full-disk case would still be there for the next.
        if (!place.Full.isEmpty())
            Empty(place.Full);
        if (!place.Other.isEmpty())
            Empty(place.Other);
        std::unique_ptr<TJOVDLWorkerTask> task = c.Make(place);
        ASSERT_TRUE(task);
        const TOutcome outcome = RunTask(std::move(task));
        EXPECT_EQ(outcome.Result, c.Result);
        EXPECT_EQ(outcome.Reason.toStdString(), std::string(c.Reason));
        c.Check(place);
        // Whatever the outcome, no partial file of this run is left anywhere.
        for (const QString &folder :
             {place.Here + "src/", place.Here + "dst/", place.Full, place.Other})
            if (!folder.isEmpty()) {
                EXPECT_TRUE(PartFiles(folder).isEmpty()) << folder.toStdString();
            }
        // Modes are given back only after the checks, which depend on them, so that the folders
        // can be cleared away later. A dst/ that a case never made is simply passed over.
        for (const QString &folder : {place.Here + "src/", place.Here + "dst/"})
            ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    // If no row had the requested need, the loop would do nothing and the test would pass without
    // testing.
    EXPECT_GT(ran, 0);
}

TEST(PhotoFiles, OnTheTestsOwnDisk)
{
    RunCases(TNeeds::Nothing, {testenv::TempFolder(), QString(), QString()});
}

TEST(PhotoFiles, OnAFullDiskAndAnotherFileSystem)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting the small file systems needs root";
    // These folders are made before the child starts, because a mount needs an existing folder to
    // be placed on.
    const QString full = testenv::TempFolder() + QStringLiteral("voll");
    const QString other = testenv::TempFolder() + QStringLiteral("anderes");
    ASSERT_TRUE(QDir().mkpath(full));
    ASSERT_TRUE(QDir().mkpath(other));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JOV_TEST_FULL_DISK"), full);
    env.insert(QStringLiteral("JOV_TEST_OTHER_DISK"), other);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // In the shell, $0 is the full disk and $1 the other one; shift drops $1, so "$@" is this
    // program with its two options. Passing the paths as arguments keeps spaces in them harmless.
    // Through exec the program replaces the shell, and its exit code comes back. Private
    // propagation keeps the mounts inside the namespace, and they vanish with its last process, so
    // nothing has to be unmounted.
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                 QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount -t tmpfs -o size=2m tmpfs \"$0\" && "
                                "mount -t tmpfs -o size=8m tmpfs \"$1\" && shift && exec \"$@\""),
                 full, other, QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=PhotoFiles.DISABLED_OnMountedDisks"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool ended = child.waitForFinished(120000);
    // A child that hangs is killed and waited for first, so that its output up to then can be
    // shown with the failure.
    if (!ended) {
        child.kill();
        child.waitForFinished(10000);
    }
    const QString output = QString::fromUtf8(child.readAll());
    ASSERT_TRUE(ended) << output.toStdString();
    // Not enough alone: the exit code is also 0 when the child skips its test or the filter
    // matches none.
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Ran, and was not skipped.
    EXPECT_TRUE(output.contains(QStringLiteral("[       OK ] PhotoFiles.DISABLED_OnMountedDisks")))
        << output.toStdString();
}

// The DISABLED_ prefix keeps googletest from running this in an ordinary run; the parent test asks
// for it by filter and flag. The environment variables carry the mount points, and without them it
// skips even if called by hand.
TEST(PhotoFiles, DISABLED_OnMountedDisks)
{
    const QString full = qEnvironmentVariable("JOV_TEST_FULL_DISK");
    const QString other = qEnvironmentVariable("JOV_TEST_OTHER_DISK");
    if (full.isEmpty() || other.isEmpty())
        GTEST_SKIP() << "only as the child run of OnAFullDiskAndAnotherFileSystem";
    // The mount points were passed without a trailing slash, which the cases rely on.
    RunCases(TNeeds::Mounts,
             {testenv::TempFolder(), full + QLatin1Char('/'), other + QLatin1Char('/')});
}

TEST(PhotoFiles, AsAnOrdinaryUser)
{
    unpriv::TAccount account;
    QString why;
    if (!unpriv::Account(account, &why))
        GTEST_SKIP() << why.toStdString();
    // Has to live until the child run has ended, as the run is given this home.
    unpriv::THome home(account);
    ASSERT_TRUE(home.Valid());
    const unpriv::TRunResult run = unpriv::RunTestAsAccount(
        account, home, QStringLiteral("PhotoFiles.DISABLED_AsTheAccount"), {}, 120000);
    ASSERT_TRUE(run.Finished) << run.Output.toStdString();
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_TRUE(
        run.Output.contains(QStringLiteral("[       OK ] PhotoFiles.DISABLED_AsTheAccount")))
        << run.Output.toStdString();
}

TEST(PhotoFiles, DISABLED_AsTheAccount)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    // Root passes over file modes, so the operations that these cases expect to be refused would
    // succeed and the results would say nothing about the tasks.
    ASSERT_NE(::geteuid(), 0u);
    RunCases(TNeeds::OrdinaryUser, {testenv::TempFolder(), QString(), QString()});
}

} // namespace
