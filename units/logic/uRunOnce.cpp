#include "uRunOnce.h"

#include "uFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

int TRunOnce::Retries = 10;
int TRunOnce::PauseMs = 1000;
int TRunOnce::ReceiveTimeoutMs = 5000;
int TRunOnce::AnswerTimeoutMs = 60000;

namespace {

constexpr char kMagic[4] = {'J', 'O', 'V', 'R'};
constexpr int kHeaderSize = 12;

// The user's runtime folder when it is a real folder of this user that nobody else may write,
// else the private temp folder.
QString RuntimeFolder()
{
    const QByteArray env = qgetenv("XDG_RUNTIME_DIR");
    struct stat st
    {
    };
    if (!env.isEmpty() && env.startsWith('/') && ::lstat(env.constData(), &st) == 0 &&
        S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
        QString folder = QString::fromLocal8Bit(env);
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        return folder;
    }
    return GetPrivateTempFolder();
}

bool PeerIsSameUser(QLocalSocket *socket)
{
    struct ucred cred
    {
    };
    socklen_t len = sizeof(cred);
    const int fd = int(socket->socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

std::unique_ptr<TRunOnce> gRunOnce;

} // namespace

TRunOnce::TRunOnce(const QString &instanceName) : FFolder(RuntimeFolder())
{
    // The name becomes part of a file name: keep letters, digits and a few harmless characters.
    for (const QChar c : instanceName)
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            FBaseName += c.toLower();
    FBaseName = QStringLiteral("jovsystem-") + FBaseName.left(64);
}

TRunOnce::~TRunOnce()
{
    if (FServer) {
        FServer->close();
        FServer.reset();
    }
    if (FLockFd >= 0) {
        QFile::remove(SocketPath());
        ::close(FLockFd);
    }
}

bool TRunOnce::AlreadyRunning()
{
    if (FFolder.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(LockPath());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        FLockFd = fd;
        return false;
    }
    const bool taken = errno == EWOULDBLOCK;
    ::close(fd);
    return taken;
}

bool TRunOnce::Listen(TParameterCallback onParameter)
{
    if (FLockFd < 0)
        return false;
    FOnParameter = std::move(onParameter);
    // Holding the lock, a socket file left by a crashed first process is ours to remove.
    QLocalServer::removeServer(SocketPath());
    FServer = std::make_unique<QLocalServer>();
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(FServer.get(), &QLocalServer::newConnection, FServer.get(),
                     [this] { Accept(); });
    return FServer->listen(SocketPath());
}

void TRunOnce::Accept()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsSameUser(socket)) {
            socket->abort();
            continue;
        }
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->abort(); });
        timer->start(ReceiveTimeoutMs);
        QObject::connect(socket, &QLocalSocket::readyRead, socket,
                         [this, socket] { Serve(socket); });
        if (socket->bytesAvailable() > 0)
            Serve(socket);
    }
}

void TRunOnce::Serve(QLocalSocket *socket)
{
    if (socket->property("jovDone").toBool())
        return;
    if (socket->bytesAvailable() < kHeaderSize)
        return;
    const QByteArray header = socket->peek(kHeaderSize);
    const quint32 count = qFromLittleEndian<quint32>(header.constData() + 4);
    const quint32 bytes = qFromLittleEndian<quint32>(header.constData() + 8);
    auto refuse = [socket] {
        socket->setProperty("jovDone", true);
        socket->write("\0", 1);
        socket->flush();
        socket->disconnectFromServer();
    };
    if (memcmp(header.constData(), kMagic, 4) != 0 || bytes % 2 != 0 || bytes > MaxTextBytes ||
        count == 0 || count > MaxArguments) {
        refuse();
        return;
    }
    if (socket->bytesAvailable() < qint64(kHeaderSize + bytes))
        return;
    socket->setProperty("jovDone", true);
    // The whole record is here: the time limit of its receiving is over.
    for (QTimer *timer : socket->findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
        timer->stop();
    socket->read(kHeaderSize);
    const QByteArray raw = socket->read(bytes);
    QString text(int(bytes / 2), Qt::Uninitialized);
    for (int i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(raw.constData() + 2 * i));
    // Extra bytes after the record make it a record this program never sends.
    const bool whole = socket->bytesAvailable() == 0;
    // The arguments are handled from the event loop, not inside the socket's own delivery: opening
    // one may show an error box, whose nested event loop must not run while the socket is in the
    // middle of reading (the peer may go, and the socket with it).
    QPointer<QLocalSocket> alive(socket);
    QTimer::singleShot(0, FServer.get(), [this, alive, count, text, whole] {
        const bool ok =
            whole && FOnParameter && HandleReceivedParameters(count, text, FOnParameter);
        if (!alive)
            return;
        const char answer = ok ? 1 : 0;
        alive->write(&answer, 1);
        alive->flush();
        alive->disconnectFromServer();
    });
}

void TRunOnce::StopListening()
{
    FOnParameter = nullptr;
    if (FServer) {
        FServer->close();
        FServer.reset();
    }
}

QByteArray TRunOnce::BuildRecord(const QStringList &args)
{
    if (args.isEmpty())
        return {};
    QString text;
    if (args.size() == 1)
        text = args.front();
    else
        for (const QString &a : args)
            text += a + QStringLiteral("\r\n");
    QByteArray record(kMagic, 4);
    char num[4];
    qToLittleEndian<quint32>(quint32(args.size()), num);
    record.append(num, 4);
    qToLittleEndian<quint32>(quint32(text.size() * 2), num);
    record.append(num, 4);
    for (const QChar c : text) {
        qToLittleEndian<quint16>(c.unicode(), num);
        record.append(num, 2);
    }
    return record;
}

bool TRunOnce::SendArguments(const QStringList &args)
{
    const QByteArray record = BuildRecord(args);
    if (record.isEmpty())
        return false;
    int failures = 0;
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(SocketPath());
        if (socket.waitForConnected(1000)) {
            socket.write(record);
            if (!socket.waitForBytesWritten(AnswerTimeoutMs))
                return false;
            QDeadlineTimer deadline(AnswerTimeoutMs);
            while (socket.bytesAvailable() < 1 && !deadline.hasExpired() &&
                   socket.state() == QLocalSocket::ConnectedState)
                socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            char answer = 0;
            return socket.read(&answer, 1) == 1 && answer == 1;
        }
        // The first process may still be starting and not listen yet.
        if (++failures > Retries)
            return false;
        QThread::msleep(PauseMs);
    }
}

bool SplitReceivedParameters(quint32 count, const QString &text, QStringList &args)
{
    args.clear();
    if (count == 0 || count > TRunOnce::MaxArguments)
        return false;
    if (!QStringView(text).isValidUtf16())
        return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20 && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return false;
    QStringList parts;
    if (count == 1) {
        if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
            return false;
        parts << text;
    } else {
        // Every argument is followed by a line break; CR LF, CR and LF all end a line.
        QString line;
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                parts << line;
                line.clear();
                if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                    text[i + 1] == QLatin1Char('\n'))
                    ++i;
            } else {
                line += c;
            }
        }
        if (!line.isEmpty() || parts.size() != int(count))
            return false;
    }
    for (const QString &p : parts)
        if (p.size() > TRunOnce::MaxArgumentLength)
            return false;
    args = parts;
    return true;
}

bool HandleReceivedParameters(quint32 count, const QString &text, const TParameterCallback &cb)
{
    if (!cb)
        throw std::logic_error("OnParameter cannot be nil");
    QStringList args;
    if (!SplitReceivedParameters(count, text, args))
        return false;
    for (const QString &a : args)
        cb(a);
    return true;
}

void HandleCommandLineParameters(const QStringList &args, const TParameterCallback &cb)
{
    if (!cb)
        throw std::logic_error("OnParameter cannot be nil");
    for (const QString &a : args)
        cb(a);
}

bool AlreadyRunning(const QString &instanceName, const QStringList &args, bool sendArgs)
{
    if (gRunOnce)
        throw std::logic_error("Do not call AlreadyRunning more than once!");
    gRunOnce = std::make_unique<TRunOnce>(instanceName);
    if (!gRunOnce->AlreadyRunning())
        return false;
    if (sendArgs && !args.isEmpty())
        gRunOnce->SendArguments(args);
    return true;
}

TRunOnce *GlobalRunOnce()
{
    return gRunOnce.get();
}

void FreeGlobalRunOnce()
{
    gRunOnce.reset();
}
