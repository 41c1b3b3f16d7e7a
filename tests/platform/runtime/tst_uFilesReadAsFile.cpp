// Photos are read and copied as files: whatever stands in a photo's place instead (a link to a
// device that never ends, a named pipe nobody writes into, a socket, a folder) is refused at once
// with its reason, and no more than the size the file had when it was opened is ever read, so that
// a file that grows while it is read is refused too instead of filling the memory. A call that
// waited would hang the reader; an alarm ends such a wait here, and a bound on the address space
// ends a read without end, so a fault fails the case instead of hanging the test or filling the
// machine's memory.

#include "uFiles.h"

#include "socketfile.h"
#include "testenv.h"
#include "waitbound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// While it lives, the process may take at most 1 GB more address space than it has: a read
// without end fails with std::bad_alloc instead of taking the machine's memory.
class TMemoryBound
{
public:
    TMemoryBound()
    {
        ::getrlimit(RLIMIT_AS, &FOld);
        QFile status(QStringLiteral("/proc/self/status"));
        qint64 sizeKB = -1;
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:"))
                    sizeKB = line.mid(7).trimmed().split(' ').first().toLongLong();
        if (sizeKB <= 0)
            return;
        rlimit bound = FOld;
        const rlim_t want = rlim_t(sizeKB) * 1024 + (rlim_t(1) << 30);
        if (FOld.rlim_max == RLIM_INFINITY || want < FOld.rlim_max)
            bound.rlim_cur = want;
        FSet = ::setrlimit(RLIMIT_AS, &bound) == 0;
    }
    ~TMemoryBound()
    {
        if (FSet)
            ::setrlimit(RLIMIT_AS, &FOld);
    }
    TMemoryBound(const TMemoryBound &) = delete;
    TMemoryBound &operator=(const TMemoryBound &) = delete;

private:
    rlimit FOld{};
    bool FSet = false;
};

QByteArray N(const QString &APath)
{
    return QFile::encodeName(APath);
}

QByteArray Pattern(int ASize)
{
    QByteArray bytes(ASize, '\0');
    for (int i = 0; i < ASize; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

void Write(const QString &AFileName, const QByteArray &AData)
{
    QFile file(AFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << AFileName.toStdString();
    ASSERT_EQ(file.write(AData), AData.size());
}

const char *const kGrew = "Die Datei wird länger, während sie gelesen wird; sie wird nicht gelesen";
// A copy tells the same of its source, and what became of the copy.
const char *const kCopyGrew =
    "Die Datei wurde länger, während sie kopiert wurde: Ein anderes Programm arbeitet mit ihr. Die "
    "Kopie wurde verworfen, an ihrem Platz wurde nichts gelöscht. Bitte versuchen Sie es noch "
    "einmal, wenn das andere Programm fertig ist.";

struct TKind
{
    const char *Name;
    std::function<void(const QString &AName)> Make;
    const char *Reason; // empty: read whole
};

const QByteArray &Photo()
{
    static const QByteArray bytes = Pattern(300000);
    return bytes;
}

std::vector<TKind> Kinds()
{
    return {
        {"a regular file", [](const QString &A) { Write(A, Photo()); }, ""},
        {"a link to a device that never ends (/dev/zero)",
         [](const QString &A) { ASSERT_EQ(::symlink("/dev/zero", N(A).constData()), 0); },
         "An Stelle der Datei steht ein Gerät; sie wird weder gelesen noch beschrieben"},
        {"a named pipe (FIFO) nobody writes into",
         [](const QString &A) { ASSERT_EQ(::mkfifo(N(A).constData(), 0666), 0); },
         "An Stelle der Datei steht eine benannte Pipe (FIFO); sie wird weder gelesen noch "
         "beschrieben"},
        {"a socket", [](const QString &A) { MakeSocketAt(N(A)); },
         "An Stelle der Datei steht ein Socket; sie wird weder gelesen noch beschrieben"},
        {"a folder", [](const QString &A) { ASSERT_TRUE(QDir().mkpath(A)); },
         "An Stelle der Datei steht ein Ordner; sie wird weder gelesen noch beschrieben"},
        // A regular file whose size says 0 while it gives more: what is read never outgrows the
        // size the file had when opened.
        {"a link to a file whose content outgrows its size (/proc/self/status)",
         [](const QString &A) { ASSERT_EQ(::symlink("/proc/self/status", N(A).constData()), 0); },
         kGrew},
    };
}

// The names in AFolder (hidden ones too).
QStringList Entries(const QString &AFolder)
{
    return QDir(AFolder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

TEST(PhotoReadAsFile, OnlyARegularFileIsReadWholeAndNothingWaits)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("lesen/");
    ASSERT_TRUE(QDir().mkpath(folder));
    int n = 0;
    for (const TKind &k : Kinds()) {
        SCOPED_TRACE(k.Name);
        const QString name = folder + QStringLiteral("foto%1.jpg").arg(++n);
        k.Make(name);
        const TWaitBound bound;
        const TMemoryBound memory;
        QByteArray data("left from before");
        QString why;
        const int err = ReadWholeFile(name, data, 1 << 20, &why);
        EXPECT_NE(err, EINTR) << "the read waited";
        EXPECT_EQ(why.toStdString(), k.Reason);
        if (*k.Reason == 0) {
            EXPECT_EQ(err, 0);
            EXPECT_TRUE(data == Photo()) << "read " << data.size() << " bytes";
        } else {
            EXPECT_NE(err, 0);
            EXPECT_TRUE(data.isEmpty()) << data.size() << " bytes kept";
        }
    }
}

TEST(PhotoReadAsFile, OnlyARegularFileIsCopiedAndNothingIsLeftOfARefusedCopy)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("quelle/");
    const QString target = testenv::TempFolder() + QStringLiteral("ziel/");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(target));
    int n = 0;
    for (const TKind &k : Kinds()) {
        SCOPED_TRACE(k.Name);
        const QString name = folder + QStringLiteral("foto%1.jpg").arg(++n);
        const QString copy = target + QStringLiteral("foto%1.jpg").arg(n);
        k.Make(name);
        const QStringList before = Entries(target);
        const TWaitBound bound;
        const TMemoryBound memory;
        QString why;
        const bool copied = CopyFileKeepTime(name, copy, true, &why);
        if (*k.Reason == 0) {
            EXPECT_TRUE(copied) << why.toStdString();
            QFile file(copy);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll() == Photo());
            EXPECT_EQ(QFileInfo(copy).lastModified(), QFileInfo(name).lastModified());
        } else {
            EXPECT_FALSE(copied);
            EXPECT_EQ(why.toStdString(),
                      k.Reason == kGrew ? kCopyGrew : std::string(k.Reason) + ".");
            // No target and no partial file beside it.
            EXPECT_EQ(Entries(target), before);
        }
    }
}

// Another process appends to a photo while it is read or copied: the read and the copy stop at
// the size the file had when opened and refuse the file, so that a file that never stops growing
// cannot fill the memory or the disk.
TEST(PhotoReadAsFile, AFileThatGrowsWhileReadIsRefused)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("waechst/");
    const QString target = testenv::TempFolder() + QStringLiteral("waechstziel/");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(target));
    const QString name = folder + QStringLiteral("foto.jpg");
    Write(name, Pattern(4 << 20));
    // Appends until told to stop, or until the file has grown by a bound (the disk stays small).
    std::atomic<bool> stop{false};
    std::thread appender([&] {
        const int fd = ::open(N(name).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0)
            return;
        const QByteArray chunk = Pattern(4096);
        for (int i = 0; i < (64 << 20) / 4096 && !stop.load(); ++i)
            if (::write(fd, chunk.constData(), size_t(chunk.size())) != chunk.size())
                break;
        ::close(fd);
    });
    // Each call below sees the file grow unless the appender is not running during it at all: a
    // few tries, bounded by their number.
    constexpr int kTries = 50;
    int readErr = 0;
    QString readWhy;
    QByteArray data;
    for (int i = 0; i < kTries && readErr == 0; ++i)
        readErr = ReadWholeFile(name, data, 64 << 20, &readWhy);
    bool copied = true;
    QString copyWhy;
    for (int i = 0; i < kTries && copied; ++i) {
        const QString copy = target + QStringLiteral("kopie%1.jpg").arg(i);
        copied = CopyFileKeepTime(name, copy, true, &copyWhy);
        if (copied)
            QFile::remove(copy);
    }
    stop = true;
    appender.join();
    EXPECT_EQ(readErr, EFBIG);
    EXPECT_EQ(readWhy.toStdString(), kGrew);
    EXPECT_TRUE(data.isEmpty()) << data.size() << " bytes kept";
    EXPECT_FALSE(copied);
    EXPECT_EQ(copyWhy.toStdString(), kCopyGrew);
    EXPECT_EQ(Entries(target), QStringList());
}
