/*
 * Connects, listens and moves bytes over AF_UNIX stream sockets. The sockets opened or accepted
 * here are non-blocking, so a call that cannot go on either returns or polls in WaitFor until its
 * deadline. Connect and Listen both turn their path into an address through a TAddress, which must
 * outlive the connect or bind that uses it. On the server side the notifier wakes Accept, which
 * hands connections to OnConnection, and a negative FDescriptor marks the server as closed for
 * Close and Accept alike.
 */
#include "claLocalSocket.h"

#include "uFileSave.h"
#include "uFiles.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The socket address of a path. A path longer than an address holds (a deep runtime or home
// folder) is reached through a descriptor of its folder, "/proc/self/fd/N/name", which always
// fits; the descriptor stays open while the address is used (as long as this object lives).
class TAddress
{
public:
    TAddress() = default;
    ~TAddress()
    {
        if (FFolder >= 0)
            ::close(FFolder);
    }
    TAddress(const TAddress &) = delete;
    TAddress &operator=(const TAddress &) = delete;

    // False when the path is empty or even its short form does not fit.
    bool Make(const QByteArray &APath, sockaddr_un &AAddress)
    {
        // Zeroing the structure also supplies the terminating NUL, because the copy below takes
        // the path's bytes alone; the >= checks keep at least one zero byte free for it.
        AAddress = sockaddr_un{};
        AAddress.sun_family = AF_UNIX;
        if (APath.isEmpty())
            return false;
        QByteArray path = APath;
        if (size_t(path.size()) >= sizeof(AAddress.sun_path)) {
            const qsizetype slash = path.lastIndexOf('/');
            if (slash < 0)
                return false;
            // The cut keeps the slash with the name: descriptor 7 and ".../app.sock" give
            // "/proc/self/fd/7/app.sock". For a file directly under the root the part before the
            // slash would be empty, hence "/".
            const QByteArray folder = slash == 0 ? QByteArray("/") : path.left(slash);
            FFolder = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (FFolder < 0)
                return false;
            path = "/proc/self/fd/" + QByteArray::number(FFolder) + path.mid(slash);
            if (size_t(path.size()) >= sizeof(AAddress.sun_path))
                return false;
        }
        std::memcpy(AAddress.sun_path, path.constData(), size_t(path.size()));
        return true;
    }

private:
    int FFolder = -1;
};

int NewSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// Waits for AEvents on the descriptor until the deadline: true when one of them (or an error or
// hang-up, which the next call reports) came.
bool WaitFor(int ADescriptor, short AEvents, QDeadlineTimer ADeadline)
{
    for (;;) {
        pollfd p{ADescriptor, AEvents, 0};
        // Taken anew in each round, so an interrupted poll does not extend the deadline. A
        // deadline that never expires gives -1, which poll takes as no limit; an expired one gives
        // 0, a single check without waiting.
        const qint64 left = ADeadline.remainingTime();
        const int timeout = left < 0 ? -1 : int(qMin<qint64>(left, 1 << 30));
        const int n = ::poll(&p, 1, timeout);
        if (n > 0)
            return true;
        if (n == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

bool PrivateSocketFolder(const QString &AFolder)
{
    return PrivateSocketFolderWhyNot(AFolder).isEmpty();
}

QString PrivateSocketFolderWhyNot(const QString &AFolder)
{
    const QByteArray path = QFile::encodeName(AFolder);
    if (path.isEmpty())
        return QStringLiteral("Es ist kein Ordner angegeben.");
    // EEXIST is no failure here: whether the thing already there is acceptable is decided by the
    // check that follows.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden: %2")
            .arg(AFolder, FileErrorText(errno));
    return PrivateFolderWhyNot(AFolder);
}

TLocalSocket::TLocalSocket(int ADescriptor) : FDescriptor(ADescriptor) {}

TLocalSocket::~TLocalSocket()
{
    if (FDescriptor >= 0)
        ::close(FDescriptor);
}

std::unique_ptr<TLocalSocket> TLocalSocket::Connect(const QString &APath, int ATimeoutMs)
{
    sockaddr_un address;
    TAddress name;
    if (!name.Make(QFile::encodeName(APath), address))
        return nullptr;
    // Owned at once, so each early return below closes the descriptor.
    auto socket = std::make_unique<TLocalSocket>(NewSocket());
    if (socket->FDescriptor < 0)
        return nullptr;
    if (::connect(socket->FDescriptor, reinterpret_cast<const sockaddr *>(&address),
                  sizeof(address)) == 0)
        return socket;
    // A full queue of the server: the connection completes when it takes the next one.
    if (errno != EAGAIN && errno != EINPROGRESS && errno != EINTR)
        return nullptr;
    if (!WaitFor(socket->FDescriptor, POLLOUT, QDeadlineTimer(ATimeoutMs)))
        return nullptr;
    int error = 0;
    socklen_t length = sizeof(error);
    if (::getsockopt(socket->FDescriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error)
        return nullptr;
    return socket;
}

bool TLocalSocket::PeerUid(uid_t &AUid) const
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (FDescriptor < 0 ||
        ::getsockopt(FDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    AUid = credentials.uid;
    return true;
}

bool TLocalSocket::WriteAll(const QByteArray &ABytes, QDeadlineTimer ADeadline)
{
    // Counts the bytes the kernel has taken, since send may accept just a part. After false some
    // of the bytes may already be on their way.
    qsizetype done = 0;
    while (done < ABytes.size()) {
        const ssize_t n = ::send(FDescriptor, ABytes.constData() + done,
                                 size_t(ABytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The deadline matters only once the send buffer is full; as long as send makes progress
        // it is not looked at.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            WaitFor(FDescriptor, POLLOUT, ADeadline))
            continue;
        return false;
    }
    return true;
}

bool TLocalSocket::ReadAvailable(QByteArray &ABuffer, qsizetype AMax)
{
    char chunk[4096];
    // AMax limits the whole buffer, earlier content included: with 1000 bytes held and AMax 4096,
    // at most 3096 are read. A buffer already full gives true without touching the socket, so a
    // closed peer is not noticed then.
    while (ABuffer.size() < AMax) {
        const size_t want =
            size_t(qMin<qsizetype>(qsizetype(sizeof(chunk)), AMax - ABuffer.size()));
        const ssize_t n = ::recv(FDescriptor, chunk, want, MSG_DONTWAIT);
        if (n > 0) {
            ABuffer.append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Zero from recv is the end of the stream and gives false; bytes appended in earlier
        // rounds stay in ABuffer, so the caller should still use them.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

bool TLocalSocket::WaitReadable(QDeadlineTimer ADeadline)
{
    return WaitFor(FDescriptor, POLLIN, ADeadline);
}

TLocalServer::TLocalServer() = default;

TLocalServer::~TLocalServer()
{
    Close();
}

bool TLocalServer::Listen(const QString &APath)
{
    Close();
    const QByteArray path = QFile::encodeName(APath);
    sockaddr_un address;
    TAddress name;
    // Make can fail without a system call, which would leave an old errno behind; zero tells that
    // case apart.
    errno = 0;
    if (!name.Make(path, address)) {
        FError = errno ? errno : ENAMETOOLONG;
        return false;
    }
    const int descriptor = NewSocket();
    if (descriptor < 0) {
        FError = errno;
        return false;
    }
    ::unlink(path.constData());
    // The rights are narrowed before listen, so no client can connect while the file still has its
    // default mode.
    if (::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0 ||
        ::chmod(path.constData(), 0600) != 0 || ::listen(descriptor, 16) != 0) {
        // Kept before close, which may overwrite errno.
        FError = errno;
        ::close(descriptor);
        return false;
    }
    FError = 0;
    FDescriptor = descriptor;
    FPath = path;
    FNotifier = std::make_unique<QSocketNotifier>(qintptr(descriptor), QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, FNotifier.get(),
                     [this] { Accept(); });
    return true;
}

void TLocalServer::Close()
{
    // The notifier may be the one whose delivery is running (a handler closes the server): it
    // goes once that delivery is over.
    if (FNotifier) {
        // Switched off before the descriptor is closed, so the event loop does not go on watching
        // a number that may be reused.
        FNotifier->setEnabled(false);
        FNotifier.release()->deleteLater();
    }
    if (FDescriptor < 0)
        return;
    ::close(FDescriptor);
    FDescriptor = -1;
    ::unlink(FPath.constData());
    FPath.clear();
}

void TLocalServer::Accept()
{
    for (;;) {
        // On Linux an accepted socket does not inherit the listener's flags, so both are given
        // again.
        const int descriptor =
            ::accept4(FDescriptor, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        auto socket = std::make_unique<TLocalSocket>(descriptor);
        // Without a handler the connection is closed at the end of this round. The handler may
        // close the server but must not destroy it, as FDescriptor is read afterwards.
        if (OnConnection)
            OnConnection(std::move(socket));
        // The handler may have closed the server.
        if (FDescriptor < 0)
            return;
    }
}
