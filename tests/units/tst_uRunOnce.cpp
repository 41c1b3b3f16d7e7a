// The single-instance guard: a real second process hands its arguments to the first one; records
// that this program never sends are refused without reaching the callback.

#include "uRunOnce.h"

#include "claTrace.h"
#include "envscope.h"
#include "uFiles.h"
#include "uStartup.h"
#include "unprivileged.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace {

const QString kName = QStringLiteral("{6A1F0C52-1D7E-4C1B-9D0B-3E1B2A7C9F10}");

QString SenderProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/runonce_send");
}

// Runs the sender as its own process while this one serves; bounded.
int RunSender(const QStringList &args)
{
    QProcess p;
    p.start(SenderProgram(), QStringList{kName} + args);
    if (!p.waitForStarted(10000))
        return -1;
    QDeadlineTimer deadline(30000);
    while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        p.waitForFinished(10);
    }
    return p.state() == QProcess::NotRunning ? p.exitCode() : -2;
}

TEST(RunOnce, SecondProcessHandsOverItsArguments)
{
    TRunOnce first(kName);
    ASSERT_FALSE(first.AlreadyRunning());
    QStringList received;
    int records = 0;
    ASSERT_TRUE(first.Listen([&](const QStringList &a) {
        ++records;
        received << a;
    }));
    EXPECT_EQ(QFileInfo(first.SocketPath()).permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
    // Nobody else can reach the socket's name: its folder is the user's alone.
    struct stat folder
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(QFileInfo(first.SocketPath()).path()).constData(), &folder),
              0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    // A file manager opening a whole folder starts the program with many files; a file name may
    // hold line breaks and other control characters.
    QStringList many;
    for (int i = 0; i < 1000; ++i)
        many
            << QStringLiteral("/data/Fotos/Urlaub 2026/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
    struct Case
    {
        const char *Name;
        QStringList Args;
    } cases[] = {
        {"one folder", {QStringLiteral("/data/Fotos/Urlaub 2026/")}},
        {"a switch among photos",
         {QStringLiteral("/data/a.jpg"), QStringLiteral("-TRACE"),
          QStringLiteral("/data/Grüße/it's 100% :NAME: \\.JPG")}},
        {"a thousand photos", many},
        {"line breaks in names",
         {QStringLiteral("/data/Neue\nZeile.jpg"), QStringLiteral("/data/a\r\nb.jpg"),
          QStringLiteral("/data/\r"), QStringLiteral("/data/tab\tund\x1b.jpg")}},
        {"one name with a line break", {QStringLiteral("/data/Neue\nZeile.jpg")}},
    };
    for (const Case &c : cases) {
        received.clear();
        records = 0;
        EXPECT_EQ(RunSender(c.Args), 0) << c.Name;
        EXPECT_EQ(received, c.Args) << c.Name;
        EXPECT_EQ(records, 1) << c.Name;
    }
}

// An argument no record may carry (longer than any path) does not reach the first process: the
// others do, and the sender names it as not handed over.
TEST(RunOnce, AnArgumentThatCannotBeHandedOverIsNamed)
{
    TRunOnce first(kName);
    ASSERT_FALSE(first.AlreadyRunning());
    QStringList received;
    ASSERT_TRUE(first.Listen([&](const QStringList &a) { received << a; }));
    const QString tooLong =
        QStringLiteral("/") + QString(TRunOnce::MaxArgumentLength, QLatin1Char('x'));
    TRunOnce later(kName);
    ASSERT_TRUE(later.AlreadyRunning());
    QStringList notSent;
    bool sent = false;
    bool done = false;
    // The sender blocks while it waits for the answer: it runs on a thread of its own while this
    // thread's event loop serves.
    std::thread sender([&] {
        sent = later.SendArguments({QStringLiteral("/a.jpg"), tooLong, QStringLiteral("/b.jpg")},
                                   &notSent);
        done = true;
    });
    QDeadlineTimer deadline(30000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    sender.join();
    EXPECT_FALSE(sent);
    EXPECT_EQ(notSent, QStringList{tooLong});
    EXPECT_EQ(received, QStringList({QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")}));
}

TEST(RunOnce, OnlyOneFirstInstanceAndTheNameIsFreeAfterIt)
{
    {
        TRunOnce first(kName);
        ASSERT_FALSE(first.AlreadyRunning());
        TRunOnce racer(kName);
        EXPECT_TRUE(racer.AlreadyRunning());
        // The sender process sees the same.
        TRunOnce::Retries = 1;
        TRunOnce::PauseMs = 10;
        // Nobody listens yet: the hand-over gives up after its attempts instead of hanging.
        EXPECT_FALSE(racer.SendArguments({QStringLiteral("/x/")}));
        TRunOnce::Retries = 10;
        TRunOnce::PauseMs = 1000;
    }
    TRunOnce again(kName);
    EXPECT_FALSE(again.AlreadyRunning());
    EXPECT_EQ(RunSender({QStringLiteral("/x/")}), 1) << "no listener: not answered";
}

// A first process that crashed left its socket file behind (the kernel freed its lock): the next
// first process takes the name over and serves hand-overs.
TEST(RunOnce, ASocketLeftByACrashedFirstProcessIsTakenOver)
{
    const QString path = TRunOnce(kName).SocketPath();
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        ASSERT_LT(size_t(native.size()), sizeof(address.sun_path));
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    TRunOnce first(kName);
    ASSERT_FALSE(first.AlreadyRunning());
    QStringList received;
    ASSERT_TRUE(first.Listen([&](const QStringList &a) { received << a; }));
    EXPECT_EQ(RunSender({QStringLiteral("/nach/dem/Absturz/")}), 0);
    EXPECT_EQ(received, QStringList{QStringLiteral("/nach/dem/Absturz/")});
}

QByteArray Record(quint32 count, const QString &text, int extraBytes = 0, quint32 claimed = 0)
{
    QByteArray r("JOVR");
    char num[4];
    qToLittleEndian<quint32>(count, num);
    r.append(num, 4);
    qToLittleEndian<quint32>(claimed ? claimed : quint32(text.size() * 2), num);
    r.append(num, 4);
    for (const QChar c : text) {
        qToLittleEndian<quint16>(c.unicode(), num);
        r.append(num, 2);
    }
    return r + QByteArray(extraBytes, 'x');
}

// Sends raw bytes and waits (bounded) for the answer byte or the end of the connection.
int SendRaw(const QString &path, const QByteArray &bytes)
{
    QLocalSocket s;
    s.connectToServer(path);
    QDeadlineTimer deadline(10000);
    while (s.state() != QLocalSocket::ConnectedState && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    s.write(bytes);
    while (s.bytesAvailable() < 1 && s.state() == QLocalSocket::ConnectedState &&
           !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    char answer = -1;
    if (s.read(&answer, 1) != 1)
        return -1;
    return answer;
}

TEST(RunOnce, RefusesRecordsItNeverSends)
{
    TRunOnce first(kName);
    ASSERT_FALSE(first.AlreadyRunning());
    QStringList received;
    ASSERT_TRUE(first.Listen([&](const QStringList &a) { received << a; }));
    TRunOnce::ReceiveTimeoutMs = 500;

    struct Case
    {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"wrong magic", QByteArray("XXXX") + Record(1, QStringLiteral("/a/")).mid(4)},
        {"count 0", Record(0, QStringLiteral("/a/"))},
        {"count above the limit",
         Record(TRunOnce::MaxArguments + 1, QStringLiteral("/a/") + QChar(0))},
        {"count above the arguments",
         Record(3, QStringLiteral("/a/") + QChar(0) + QStringLiteral("/b/") + QChar(0))},
        {"count below the arguments",
         Record(2, QStringLiteral("/a/") + QChar(0) + QStringLiteral("/b/") + QChar(0) +
                       QStringLiteral("/c/") + QChar(0))},
        {"the last argument without its NUL",
         Record(2, QStringLiteral("/a/") + QChar(0) + QStringLiteral("/b/"))},
        {"one argument holding a NUL",
         Record(1, QStringLiteral("/a/") + QChar(0) + QStringLiteral("b"))},
        {"lone surrogate", Record(1, QString(QChar(0xD800)))},
        {"odd size", Record(1, QStringLiteral("/a/"), 0, 7)},
        {"size beyond the limit", Record(1, QStringLiteral("/a/"), 0, 0x7fffffff)},
        {"bytes after the record", Record(1, QStringLiteral("/a/"), 2)},
        {"argument too long",
         Record(1, QString(TRunOnce::MaxArgumentLength + 1, QLatin1Char('a')))},
    };
    for (const Case &c : cases) {
        received.clear();
        EXPECT_EQ(SendRaw(first.SocketPath(), c.Bytes), 0) << c.Name;
        EXPECT_TRUE(received.isEmpty()) << c.Name;
    }
    // A record that never completes is dropped after the time limit.
    received.clear();
    EXPECT_EQ(SendRaw(first.SocketPath(), Record(1, QStringLiteral("/abc/")).left(14)), -1);
    EXPECT_TRUE(received.isEmpty());
    // The server still serves a good record afterwards.
    EXPECT_EQ(SendRaw(first.SocketPath(), Record(2, QStringLiteral("/a/\n") + QChar(0) +
                                                        QStringLiteral("/b/") + QChar(0))),
              1);
    EXPECT_EQ(received, QStringList({QStringLiteral("/a/\n"), QStringLiteral("/b/")}));
    TRunOnce::ReceiveTimeoutMs = 5000;
}

// Opening a handed-over argument may show an error box: a nested event loop that the user ends
// whenever he likes, here after the record's own time limit has long passed. The box runs from
// the event loop, not inside the socket's delivery; the sender has its answer before the box, so
// it never waits for the user.
TEST(RunOnce, AModalWindowOfTheCallbackRunsOutsideTheSocketsDelivery)
{
    TRunOnce first(kName);
    ASSERT_FALSE(first.AlreadyRunning());
    TRunOnce::ReceiveTimeoutMs = 50;
    QStringList received;
    ASSERT_TRUE(first.Listen([&](const QStringList &a) {
        received << a;
        QEventLoop box;
        QTimer::singleShot(6 * TRunOnce::ReceiveTimeoutMs, &box, &QEventLoop::quit);
        box.exec();
    }));
    const QStringList args{QStringLiteral("/no/such/file.jpg"), QStringLiteral("/data/Fotos")};
    EXPECT_EQ(RunSender(args), 0);
    EXPECT_EQ(received, args);
    TRunOnce::ReceiveTimeoutMs = 5000;
}

TEST(RunOnce, RecordLayout)
{
    const QByteArray one = TRunOnce::BuildRecord({QStringLiteral("/a")});
    EXPECT_EQ(one, Record(1, QStringLiteral("/a")));
    const QByteArray three =
        TRunOnce::BuildRecord({QStringLiteral("x"), QStringLiteral("-TRACE"), QStringLiteral("y")});
    EXPECT_EQ(three, Record(3, QStringLiteral("x") + QChar(0) + QStringLiteral("-TRACE") +
                                   QChar(0) + QStringLiteral("y") + QChar(0)));
    EXPECT_TRUE(TRunOnce::BuildRecord({}).isEmpty());
}

// The folders of users' machines: no runtime folder (su, cron, ssh without a session) while
// another account made the usual temporary folder first, a runtime folder or a data folder too
// deep for a socket's address. The first process serves, and a later start (a process of its own)
// finds it and hands over.
TEST(RunOnce, EveryStartFindsTheFirstWithoutARuntimeFolderOrWithLongFolders)
{
    const QString temp = qEnvironmentVariable("TMPDIR");
    const QByteArray taken = QFile::encodeName(temp + QStringLiteral("/jov-%1").arg(::geteuid()));
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    const QString deep = temp + QStringLiteral("/tief/") + QString(120, QLatin1Char('x'));
    struct Case
    {
        const char *Name;
        QByteArray Runtime;
        QByteArray Data;
    } cases[] = {
        {"no runtime folder, the temporary folder taken", QByteArray(), data},
        {"a runtime folder of 150 characters", QFile::encodeName(deep), data},
        {"a data folder of 150 characters", QByteArray(), QFile::encodeName(deep)},
    };
    // Taken: another account's folder; without root, which alone can make one, a folder open to
    // every account, which is refused the same way.
    ::mkdir(taken.constData(), 0700);
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(taken.constData(), 65534, 65534), 0) << "another account's";
    else
        ASSERT_EQ(::chmod(taken.constData(), 0777), 0) << "open to every account";
    ASSERT_TRUE(QDir().mkpath(deep));
    ::chmod(QFile::encodeName(deep).constData(), 0700);
    for (const Case &c : cases) {
        const TEnvScope runtime("XDG_RUNTIME_DIR", c.Runtime);
        const TEnvScope home("XDG_DATA_HOME", c.Data);
        TRunOnce first(kName);
        ASSERT_FALSE(first.AlreadyRunning()) << c.Name;
        QStringList received;
        ASSERT_TRUE(first.Listen([&](const QStringList &a) { received << a; })) << c.Name;
        EXPECT_EQ(RunSender({QStringLiteral("/Fotos/Urlaub/")}), 0) << c.Name;
        EXPECT_EQ(received, QStringList{QStringLiteral("/Fotos/Urlaub/")}) << c.Name;
        // Nothing of the user's lies in the other account's folder, and no start made a folder
        // for itself alone.
        EXPECT_FALSE(first.SocketPath().startsWith(QFile::decodeName(taken))) << c.Name;
        EXPECT_EQ(QDir(temp).entryList({QStringLiteral("jov-*-*")}, QDir::Dirs), QStringList())
            << c.Name;
        if (c.Data != data) {
            EXPECT_GE(QFile::encodeName(first.SocketPath()).size(), 108) << c.Name;
        }
    }
    ::chown(taken.constData(), ::geteuid(), ::getegid());
}

// One user's starts in different environments: a window opened from the desktop (with a runtime
// folder) and a start from a terminal of su or ssh (without one), in either order. The later
// start finds the first and hands over.
TEST(RunOnce, StartsWithAndWithoutARuntimeFolderFindEachOther)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct Case
    {
        const char *Name;
        QByteArray First;
        QByteArray Later;
    } cases[] = {
        {"first with a runtime folder, the later without", runtime, QByteArray()},
        {"first without a runtime folder, the later with", QByteArray(), runtime},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TRunOnce> first;
        {
            const TEnvScope env("XDG_RUNTIME_DIR", c.First);
            first = std::make_unique<TRunOnce>(kName);
        }
        ASSERT_FALSE(first->AlreadyRunning()) << c.Name;
        QStringList received;
        ASSERT_TRUE(first->Listen([&](const QStringList &a) { received << a; })) << c.Name;
        const TEnvScope env("XDG_RUNTIME_DIR", c.Later);
        EXPECT_EQ(RunSender({QStringLiteral("/Fotos/Urlaub/")}), 0) << c.Name;
        EXPECT_EQ(received, QStringList{QStringLiteral("/Fotos/Urlaub/")}) << c.Name;
    }
}

// A data folder open to every account (rights 1777) in which another account made "jov-run"
// first: the user's starts meet in a place of the user's own instead, with or without a runtime
// folder. Where no such place is left, the start is told why later ones cannot find it, and it
// still starts.
TEST(RunOnce, AHandOverFolderMadeByAnotherAccountIsNotUsedAndStartsStillMeet)
{
    const QString temp = qEnvironmentVariable("TMPDIR");
    const QString shared = temp + QStringLiteral("/gemeinsam");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString squat = shared + QStringLiteral("/jov-run");
    ASSERT_EQ(::mkdir(QFile::encodeName(squat).constData(), 0700), 0);
    if (::chown(QFile::encodeName(squat).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "another account's folder needs root to make";
    // The private temporary folder and its stand-in in the data folder, when taken as well.
    const QByteArray usualTemp =
        QFile::encodeName(temp + QStringLiteral("/jov-%1").arg(::geteuid()));
    const QByteArray dataTemp = QFile::encodeName(shared + QStringLiteral("/jov-tmp"));
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct Case
    {
        const char *Name;
        QByteArray Runtime;
        bool TempTaken;
        bool Found;
    } cases[] = {
        {"with a runtime folder", runtime, false, true},
        {"without a runtime folder", QByteArray(), false, true},
        {"the temporary folder taken too, with a runtime folder", runtime, true, true},
        {"the temporary folder taken too, without a runtime folder", QByteArray(), true, false},
    };
    const TEnvScope data("XDG_DATA_HOME", QFile::encodeName(shared));
    for (const Case &c : cases) {
        const uid_t tempOwner = c.TempTaken ? 65534 : ::geteuid();
        for (const QByteArray &folder : {usualTemp, dataTemp}) {
            ::mkdir(folder.constData(), 0700);
            ASSERT_EQ(::chown(folder.constData(), tempOwner, tempOwner), 0) << c.Name;
        }
        const TEnvScope env("XDG_RUNTIME_DIR", c.Runtime);
        TRunOnce first(kName);
        EXPECT_FALSE(first.AlreadyRunning()) << c.Name << ": the start is never held back";
        if (!c.Found) {
            EXPECT_TRUE(first.HandOverProblem().contains(
                QStringLiteral("Der Ordner „%1“ gehört dem Benutzer „nobody“.").arg(squat)))
                << c.Name << ": " << first.HandOverProblem().toStdString();
            continue;
        }
        EXPECT_EQ(first.HandOverProblem(), QString()) << c.Name;
        EXPECT_FALSE(first.SocketPath().startsWith(shared)) << c.Name;
        QStringList received;
        ASSERT_TRUE(first.Listen([&](const QStringList &a) { received << a; })) << c.Name;
        EXPECT_EQ(RunSender({QStringLiteral("/Fotos/Urlaub/")}), 0) << c.Name;
        EXPECT_EQ(received, QStringList{QStringLiteral("/Fotos/Urlaub/")}) << c.Name;
    }
    for (const QByteArray &folder : {usualTemp, dataTemp})
        ::chown(folder.constData(), ::geteuid(), ::getegid());
    // The other account's folder is as it was: nothing of the user's went into it.
    EXPECT_EQ(QDir(squat).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

// Another account on the same machine: its start neither reaches this user's first process (not
// even when it names this user's data folder) nor is kept from starting by it.
TEST(RunOnce, AnotherAccountNeitherHandsOverNorIsHeldBack)
{
    unpriv::TAccount account;
    QString error;
    ASSERT_TRUE(unpriv::Account(account, &error)) << error.toStdString();
    if (!account.Dropped)
        GTEST_SKIP() << "another account needs root to run as";
    TRunOnce first(kName);
    ASSERT_FALSE(first.AlreadyRunning());
    ASSERT_TRUE(first.Listen([](const QStringList &) {}));
    // This user's data folder and the test's folder above it are open to others (as a home often
    // is), so that only the guard's own folder keeps the other account out.
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    for (const QString &folder : {data, QFileInfo(data).path()})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    struct Case
    {
        const char *Name;
        bool OwnData;
    } cases[] = {
        {"in its own folders", true},
        {"naming this user's data folder", false},
    };
    for (const Case &c : cases) {
        const unpriv::THome home(account);
        ASSERT_TRUE(home.Valid());
        QProcessEnvironment extra;
        if (!c.OwnData)
            extra.insert(QStringLiteral("XDG_DATA_HOME"), data);
        const unpriv::TRunResult run = unpriv::RunAsAccount(
            account, home, SenderProgram(), {kName, QStringLiteral("/x/")}, extra, 30000);
        // 2: it found no first process it could hand over to, and would start itself.
        EXPECT_TRUE(run.Finished) << c.Name << run.Output.toStdString();
        EXPECT_EQ(run.ExitCode, 2) << c.Name << run.Output.toStdString();
    }
}

// A first process that cannot listen says so in its error log and in its lock file: a later
// start does not wait for a listener that will never come (the sender here would wait ten
// minutes between its attempts).
TEST(RunOnce, AFirstProcessThatCannotListenIsNotWaitedFor)
{
    const QString log = qEnvironmentVariable("TMPDIR") + QStringLiteral("/joverror.log");
    GlobalTrace()->ErrorInitialize(log);
    {
        TRunOnce first(kName);
        ASSERT_FALSE(first.AlreadyRunning());
        // Something that is no socket holds the name: binding there fails.
        ASSERT_TRUE(QDir().mkpath(first.SocketPath() + QStringLiteral("/belegt")));
        EXPECT_FALSE(first.Listen([](const QStringList &) {}));
        const TEnvScope pause("JOV_RUNONCE_PAUSE_MS", "600000");
        EXPECT_EQ(RunSender({QStringLiteral("/Fotos/")}), 1) << "not answered, at once";
        QDir(first.SocketPath()).removeRecursively();
    }
    GlobalTrace()->ErrorFree();
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("Übergabestelle")));
}

// What a later start tells about paths the running program did not take: a folder is a folder.
TEST(RunOnce, WhatWasNotHandedOverIsNamedFileOrFolder)
{
    const QString folder = qEnvironmentVariable("TMPDIR");
    struct Case
    {
        QStringList Paths;
        QString Start;
    } cases[] = {
        {{QStringLiteral("/Fotos/a.jpg")},
         QStringLiteral("diese Datei nicht übernommen, sie wurde")},
        {{QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")},
         QStringLiteral("diese Dateien nicht übernommen, sie wurden")},
        {{folder}, QStringLiteral("diesen Ordner nicht übernommen, er wurde")},
        {{QStringLiteral("/Fotos/Urlaub/"), folder},
         QStringLiteral("diese Ordner nicht übernommen, sie wurden")},
        {{QStringLiteral("/a.jpg"), QStringLiteral("/Fotos/Urlaub/")},
         QStringLiteral("diese Dateien und Ordner nicht übernommen, sie wurden")},
    };
    for (const Case &c : cases) {
        const QString text = NotHandedOverText(c.Paths);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Das bereits laufende Programm hat ") + c.Start +
                                    QStringLiteral(" nicht geöffnet:")))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(c.Paths.join(QLatin1Char('\n')))) << text.toStdString();
    }
}

// A name whose bytes are not UTF-8 cannot travel as text: it stays with the later start, which
// names it as the user reads it and says why the running program did not open it.
TEST(RunOnce, ANameThatIsNotUtf8IsNotHandedOverAndTheLaterStartSaysWhy)
{
    const QString bad = FileNameFromBytes(QByteArray("/Fotos/M\xfc"
                                                     "nchen.jpg"));
    const QString good = QStringLiteral("/Fotos/a.jpg");
    QStringList skipped;
    EXPECT_FALSE(TRunOnce::BuildRecord({good, bad}, &skipped).isEmpty());
    EXPECT_EQ(skipped, QStringList{bad});
    const QString text = NotHandedOverText(skipped);
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "Das bereits laufende Programm hat diese Datei nicht übernommen, sie wurde")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n/Fotos/M\uFFFDnchen.jpg\nDer Name der Datei "
                                             "„M\uFFFDnchen.jpg“ ist kein gültiger UTF-8-Text")))
        << text.toStdString();
}

TEST(RunOnce, ProgramGuardOnlyOncePerProcess)
{
    EXPECT_FALSE(AlreadyRunning(kName, {}, true));
    EXPECT_THROW(AlreadyRunning(kName, {}, true), std::logic_error);
    FreeGlobalRunOnce();
    EXPECT_THROW(HandleCommandLineParameters({}, nullptr), std::logic_error);
}

} // namespace
