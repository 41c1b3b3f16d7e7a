// Local sockets: the private folder they live in, a server that takes over a socket file left by
// a crashed process, both ends learning the other's user, and the ends of a connection that a peer
// has left (no SIGPIPE, the last bytes still read).

#include "claLocalSocket.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

namespace {

// Serves the event loop until the server handed over a connection (bounded).
std::unique_ptr<TLocalSocket> AcceptOne(TLocalServer &server)
{
    // Null when no connection arrived within 10 s, so a caller has to check the result. The
    // connection is handed over while WaitUntil serves the event loop, on the calling thread.
    std::unique_ptr<TLocalSocket> accepted;
    server.OnConnection = [&](std::unique_ptr<TLocalSocket> s) { accepted = std::move(s); };
    testenv::WaitUntil([&] { return accepted != nullptr; }, 10000);
    return accepted;
}

// A socket file as a crashed server leaves it: bound, never removed.
void LeaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed first, since the name is copied without its terminator and the zero bytes behind it
    // end the string. The path has to fit into sun_path; this helper does not check it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    // Closing the descriptor does not remove the name that bind made in the file system, and that
    // leftover is what the test needs.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
}

// Each way a folder can fail to be private has its own German reason, and the plain yes or no must
// agree with it. A missing folder is made, but not the parents above it.
TEST(LocalSocket, PrivateFolderIsMadeOrRefused)
{
    const QString base = testenv::TempFolder();
    const QString shared = base + QStringLiteral("shared");
    // mkpath makes folders under the umask, so the mode is set explicitly afterwards; otherwise
    // the result would depend on who runs the test.
    QDir().mkpath(shared);
    ::chmod(QFile::encodeName(shared).constData(), 0755);
    const QString own = base + QStringLiteral("own");
    QDir().mkpath(own);
    ::chmod(QFile::encodeName(own).constData(), 0700);
    // The target is the folder that passes by itself, so a refusal can come only from the link.
    QFile::link(own, base + QStringLiteral("link"));
    QFile file(base + QStringLiteral("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Another account's folder (needs root to make).
    const QString foreign = base + QStringLiteral("foreign");
    QDir().mkpath(foreign);
    ::chmod(QFile::encodeName(foreign).constData(), 0700);
    // Without root the chown fails and the case is skipped below. The expected text needs the
    // system to call user 65534 nobody.
    const bool foreignMade = ::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0;

    struct Case
    {
        const char *Name;
        QString Folder;
        QString WhyNot; // empty: private
    } cases[] = {
        {"missing: made", base + QStringLiteral("new"), QString()},
        {"own, 0700", own, QString()},
        {"open to others", shared,
         QStringLiteral("Auf den Ordner „%1“ haben auch andere Benutzer Rechte.").arg(shared)},
        {"a link to a private folder", base + QStringLiteral("link"),
         QStringLiteral("„%1link“ ist eine Verknüpfung, kein eigener Ordner.").arg(base)},
        {"a file", base + QStringLiteral("file"),
         QStringLiteral("„%1file“ ist kein Ordner.").arg(base)},
        {"below a missing folder", base + QStringLiteral("no/such"),
         QStringLiteral("Der Ordner „%1no/such“ kann nicht angelegt werden: Die Datei oder der "
                        "Ordner ist nicht vorhanden.")
             .arg(base)},
        {"another account's", foreign,
         QStringLiteral("Der Ordner „%1“ gehört dem Benutzer „nobody“.").arg(foreign)},
        {"empty name", QString(), QStringLiteral("Es ist kein Ordner angegeben.")},
    };
    for (const Case &c : cases) {
        if (c.Folder == foreign && !foreignMade)
            continue;
        // The order matters for the missing folder: the first call makes it, and the second must
        // then accept what the first has made.
        EXPECT_EQ(PrivateSocketFolderWhyNot(c.Folder), c.WhyNot) << c.Name;
        EXPECT_EQ(PrivateSocketFolder(c.Folder), c.WhyNot.isEmpty()) << c.Name;
    }
    struct stat st
    {
    };
    // Looks at what the first case left on disk: a folder the code makes itself is open to its
    // owner alone.
    ASSERT_EQ(::stat(QFile::encodeName(base + QStringLiteral("new")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(LocalSocket, ServerTakesOverAStaleSocketAndBothEndsKnowTheUser)
{
    const QString path = testenv::TempFolder() + QStringLiteral("s.sock");
    LeaveStaleSocket(path);
    // The file exists but no process listens behind it, so Connect must return null and not a dead
    // socket. This also proves that the stale state was really set up.
    EXPECT_EQ(TLocalSocket::Connect(path, 200), nullptr) << "nobody listens on a stale socket";

    TLocalServer server;
    // A plain bind on an existing name fails with EADDRINUSE, so Listen has to clear the leftover
    // away first.
    ASSERT_TRUE(server.Listen(path));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Read and write for the owner only, so the socket file itself keeps other accounts out as
    // well as the folder does.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The kernel completes a local connect as soon as the server listens, before it is accepted.
    // That is why client and server can share one thread here, with AcceptOne called afterwards.
    std::unique_ptr<TLocalSocket> client = TLocalSocket::Connect(path, 1000);
    ASSERT_NE(client, nullptr);
    std::unique_ptr<TLocalSocket> accepted = AcceptOne(server);
    ASSERT_NE(accepted, nullptr);
    for (const TLocalSocket *end : {client.get(), accepted.get()}) {
        // A start value that PeerUid must overwrite. Both ends belong to this process, so both
        // must report its own user.
        uid_t uid = 12345;
        ASSERT_TRUE(end->PeerUid(uid));
        EXPECT_EQ(uid, ::getuid());
    }

    // Both ways, then the client leaves after its last bytes.
    ASSERT_TRUE(client->WriteAll("abc", QDeadlineTimer(1000)));
    QByteArray got;
    // A stream may deliver the three bytes in pieces, so the loop reads until they are all there;
    // it counts on ReadAvailable adding to the buffer.
    while (got.size() < 3 && accepted->WaitReadable(QDeadlineTimer(5000)))
        ASSERT_TRUE(accepted->ReadAvailable(got, 100));
    EXPECT_EQ(got, "abc");
    ASSERT_TRUE(accepted->WriteAll("xyz", QDeadlineTimer(1000)));
    QByteArray answer;
    ASSERT_TRUE(client->WaitReadable(QDeadlineTimer(5000)));
    // The limit of 2 leaves the z waiting in the client's socket, and true means that the
    // connection still stands.
    EXPECT_TRUE(client->ReadAvailable(answer, 2)) << "more is there than was asked for";
    EXPECT_EQ(answer, "xy");
    ASSERT_TRUE(client->WriteAll("end", QDeadlineTimer(1000)));
    // The client closes with the z still unread, which Linux may report to the other end as a
    // reset. The bytes sent before the close must arrive all the same.
    client.reset();
    got.clear();
    ASSERT_TRUE(accepted->WaitReadable(QDeadlineTimer(5000)));
    // False means that the peer has gone, not that nothing was read: a caller must still use the
    // bytes the same call put into the buffer.
    EXPECT_FALSE(accepted->ReadAvailable(got, 100)) << "the peer has gone";
    EXPECT_EQ(got, "end");
    // Writing to a peer that went fails instead of ending this process by SIGPIPE.
    EXPECT_FALSE(accepted->WriteAll(QByteArray(1 << 20, 'x'), QDeadlineTimer(1000)));

    // An orderly Close removes the socket file, unlike the crash imitated at the start.
    server.Close();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(TLocalSocket::Connect(path, 200), nullptr);
}

TEST(LocalSocket, NamesTooLongForASocketAddressAreRefused)
{
    // The file name alone has 120 characters, while sun_path holds 108 bytes on Linux. Both Listen
    // and Connect must refuse and not work with a shortened name.
    const QString path = testenv::TempFolder() + QString(120, QLatin1Char('n'));
    TLocalServer server;
    EXPECT_FALSE(server.Listen(path));
    EXPECT_FALSE(server.IsListening());
    EXPECT_EQ(TLocalSocket::Connect(path, 200), nullptr);
}

} // namespace
