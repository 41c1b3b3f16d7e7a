#include "uRunOnce.h"

#include "claLocalSocket.h"
#include "claTrace.h"
#include "uFiles.h"
#include "uFolderTrust.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

int TRunOnce::Retries = 10;
int TRunOnce::PauseMs = 1000;
int TRunOnce::ReceiveTimeoutMs = 5000;
int TRunOnce::AnswerTimeoutMs = 60000;

// One hand-over being received: the socket, the bytes so far, the notice that more arrived and the
// time limit of the whole record. Freed from the event loop once it is answered or dropped.
class TRunOnceConnection : public QObject
{
public:
    TRunOnceConnection(std::unique_ptr<TLocalSocket> ASocket, QObject *AParent)
        : QObject(AParent), Socket(std::move(ASocket)),
          Notifier(qintptr(Socket->Descriptor()), QSocketNotifier::Read, this)
    {
        Limit.setSingleShot(true);
    }

    // No more reading: the connection goes once the running delivery is over.
    void Finish()
    {
        Notifier.setEnabled(false);
        Limit.stop();
        deleteLater();
    }

    void Answer(char AAnswer)
    {
        Socket->WriteAll(QByteArray(1, AAnswer), QDeadlineTimer(1000));
        Finish();
    }

    std::unique_ptr<TLocalSocket> Socket;
    QSocketNotifier Notifier;
    QTimer Limit;
    QByteArray Buffer;
};

namespace {

constexpr char kMagic[4] = {'J', 'O', 'V', 'R'};
constexpr int kHeaderSize = 12;
// How long a later process waits for the first one to take its connection.
constexpr int kConnectTimeoutMs = 1000;

// The one place every start of this user finds, whatever its environment: a folder of its own in
// the user's data folder (not the runtime folder, which a start from su, cron or ssh lacks, nor
// the temporary folder, which TMPDIR may move). Nobody else can make or enter it (rights 0700,
// this user's, not a link).
// A data folder open to every account (rights 1777) lets another account make that folder first,
// and a way to the data folder that another account may change lets it lead the folder elsewhere.
// Then the user's private temporary folder holds it: every start of the user takes the same one
// (the owner checked, the same with or without a runtime folder); failing that the runtime
// folder when it is the user's own. Empty when no such place can be had: whyNot then tells why.
QString HandOverFolder(QString &whyNot)
{
    const QString name = QStringLiteral("jov-run");
    const QString root = GetUserDataRoot();
    if (root.isEmpty()) {
        whyNot = QStringLiteral("Der Datenordner des Benutzers ist unbekannt.");
    } else if (const QString way = DataFolderWayWhyNot(root + name); !way.isEmpty()) {
        // Nothing is made where another account could lead the way.
        whyNot = way;
    } else if (!ForceDirectories(root, &whyNot)) {
        whyNot = QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden: %2").arg(root, whyNot);
    } else {
        whyNot = PrivateSocketFolderWhyNot(root + name);
        if (whyNot.isEmpty())
            return root + name + QLatin1Char('/');
    }
    const QString temp = GetPrivateTempFolder();
    if (!temp.isEmpty() && PrivateSocketFolder(temp + name))
        return temp + name + QLatin1Char('/');
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir() &&
        PrivateSocketFolder(runtime)) {
        const QString folder = IncludeTrailingPathDelimiter(runtime) + name;
        if (PrivateSocketFolder(folder))
            return folder + QLatin1Char('/');
    }
    return QString();
}

// A home folder may be shared by several machines (a network home): each machine's starts have a
// lock and a socket of their own, as a process of one machine can serve no other.
QString MachineName()
{
    QString name;
    for (const QChar c : QSysInfo::machineHostName())
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ||
            c == QLatin1Char('.'))
            name += c;
    return name.isEmpty() ? QStringLiteral("host") : name.left(64);
}

// What the first process writes into its lock file once it knows whether it serves hand-overs: a
// later start that finds "none" does not wait for a listener that will never come.
const QByteArray kListening = QByteArrayLiteral("listening\n");
const QByteArray kNoListener = QByteArrayLiteral("none\n");

void WriteListenerState(int ALockFd, const QByteArray &AState)
{
    if (ALockFd < 0 || ::ftruncate(ALockFd, 0) != 0)
        return;
    const ssize_t written = ::pwrite(ALockFd, AState.constData(), size_t(AState.size()), 0);
    (void)written; // only a hint for later starts: they wait as before without it
}

bool PeerIsSameUser(const TLocalSocket &socket)
{
    uid_t uid = 0;
    return socket.PeerUid(uid) && uid == ::getuid();
}

std::unique_ptr<TRunOnce> gRunOnce;

} // namespace

TRunOnce::TRunOnce(const QString &instanceName)
{
    QString whyNot;
    FFolder = HandOverFolder(whyNot);
    if (FFolder.isEmpty())
        FHandOverProblem =
            QStringLiteral("Ein späterer Start des Programms findet dieses nicht: Statt ihm seine "
                           "Dateien und Ordner zu übergeben, öffnet er ein weiteres Fenster. "
                           "Der Grund: %1")
                .arg(whyNot);
    // The name becomes part of a file name: keep letters, digits and a few harmless characters.
    for (const QChar c : instanceName)
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            FBaseName += c.toLower();
    FBaseName =
        QStringLiteral("jovsystem-") + MachineName() + QLatin1Char('-') + FBaseName.left(64);
}

TRunOnce::~TRunOnce()
{
    StopListening();
    if (FLockFd >= 0)
        ::close(FLockFd);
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
    StopListening();
    FOnParameter = std::make_shared<TParameterCallback>(std::move(onParameter));
    FConnections = std::make_unique<QObject>();
    FServer = std::make_unique<TLocalServer>();
    FServer->OnConnection = [this](std::unique_ptr<TLocalSocket> socket) {
        Accept(std::move(socket));
    };
    // Holding the lock, a socket file left by a crashed first process is ours to replace.
    const bool listening = FServer->Listen(SocketPath());
    WriteListenerState(FLockFd, listening ? kListening : kNoListener);
    if (!listening)
        GlobalTrace()->ErrorWriteMessage(
            QStringLiteral("JOVSystem"), QStringLiteral("TRunOnce.Listen"),
            QStringLiteral("Später gestartete Programme können ihre Dateien und Ordner nicht an "
                           "dieses übergeben: Die Übergabestelle „%1“ kann nicht geöffnet werden "
                           "(%2).")
                .arg(SocketPath(), QString::fromLocal8Bit(std::strerror(FServer->Error()))));
    return listening;
}

bool TRunOnce::NoListener() const
{
    const int fd =
        ::open(QFile::encodeName(LockPath()).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    char state[16] = {};
    const ssize_t n = ::read(fd, state, sizeof state);
    ::close(fd);
    return n == kNoListener.size() && QByteArray(state, int(n)) == kNoListener;
}

void TRunOnce::Accept(std::unique_ptr<TLocalSocket> socket)
{
    // Any local user could otherwise send commands: only this user's processes are served.
    if (!PeerIsSameUser(*socket))
        return;
    auto *connection = new TRunOnceConnection(std::move(socket), FConnections.get());
    QObject::connect(&connection->Limit, &QTimer::timeout, connection,
                     [connection] { connection->Finish(); });
    QObject::connect(&connection->Notifier, &QSocketNotifier::activated, connection,
                     [this, connection] { Serve(connection); });
    connection->Limit.start(ReceiveTimeoutMs);
    Serve(connection);
}

void TRunOnce::Serve(TRunOnceConnection *connection)
{
    // One byte more than the largest record shows bytes after it.
    const bool open = connection->Socket->ReadAvailable(connection->Buffer,
                                                        kHeaderSize + qsizetype(MaxTextBytes) + 1);
    const QByteArray &buffer = connection->Buffer;
    if (buffer.size() >= kHeaderSize) {
        const quint32 count = qFromLittleEndian<quint32>(buffer.constData() + 4);
        const quint32 bytes = qFromLittleEndian<quint32>(buffer.constData() + 8);
        if (std::memcmp(buffer.constData(), kMagic, 4) != 0 || bytes % 2 != 0 ||
            bytes > MaxTextBytes || count == 0 || count > MaxArguments) {
            connection->Answer(0);
            return;
        }
        if (buffer.size() >= kHeaderSize + qsizetype(bytes)) {
            Handle(connection);
            return;
        }
    }
    // The peer went before its record was whole.
    if (!open)
        connection->Finish();
}

void TRunOnce::Handle(TRunOnceConnection *connection)
{
    // The whole record is here: its time limit is over, and nothing more is read.
    connection->Notifier.setEnabled(false);
    connection->Limit.stop();
    const QByteArray &buffer = connection->Buffer;
    const quint32 count = qFromLittleEndian<quint32>(buffer.constData() + 4);
    const quint32 bytes = qFromLittleEndian<quint32>(buffer.constData() + 8);
    QString text(int(bytes / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(buffer.constData() + kHeaderSize + 2 * i));
    // Extra bytes after the record make it a record this program never sends.
    const bool whole = buffer.size() == kHeaderSize + qsizetype(bytes);
    // The arguments are handled from the event loop, not inside the socket's own delivery: opening
    // one may show an error box, whose nested event loop must not run while the connection is in
    // the middle of reading. The program may stop listening meanwhile (the connection goes then).
    QPointer<TRunOnceConnection> alive(connection);
    QTimer::singleShot(0, connection, [target = FOnParameter, alive, count, text, whole] {
        // Copies: the program may stop listening while the callback runs, and the connection
        // that owns this call goes once it is answered.
        const TParameterCallback callback = *target;
        QStringList args;
        const bool ok = whole && callback && SplitReceivedParameters(count, text, args);
        // The sender learns at once that its arguments arrived: it never waits for a box that
        // opening them may show.
        if (alive)
            alive->Answer(ok ? 1 : 0);
        if (ok)
            callback(args);
    });
}

void TRunOnce::StopListening()
{
    // A hand-over whose arguments wait for the event loop finds no callback any more.
    if (FOnParameter)
        *FOnParameter = nullptr;
    FOnParameter.reset();
    if (FServer) {
        FServer->Close();
        FServer.reset();
    }
    // A hand-over not yet answered is dropped (its sender sees the connection end); the
    // connections go from the event loop, since one of them may be the one being delivered.
    if (FConnections) {
        // Its only children are the connections.
        for (QObject *child : FConnections->children())
            static_cast<TRunOnceConnection *>(child)->Finish();
        FConnections.release()->deleteLater();
    }
}

QByteArray TRunOnce::BuildRecord(const QStringList &args, QStringList *skipped)
{
    // Only what the receiver accepts goes into the record: a NUL cannot stand in an argument, and
    // the count, an argument's length and the text have their limits.
    QStringList sent;
    qint64 textBytes = 0;
    for (const QString &a : args) {
        const qint64 bytes = 2 * (qint64(a.size()) + 1);
        if (a.contains(QChar(0)) || a.size() > MaxArgumentLength ||
            !QStringView(a).isValidUtf16() || sent.size() >= qsizetype(MaxArguments) ||
            textBytes + bytes > qint64(MaxTextBytes)) {
            if (skipped)
                *skipped << a;
            continue;
        }
        sent << a;
        textBytes += bytes;
    }
    if (sent.isEmpty())
        return {};
    QString text;
    if (sent.size() == 1) {
        text = sent.front();
    } else {
        text.reserve(qsizetype(textBytes / 2));
        for (const QString &a : std::as_const(sent)) {
            text += a;
            text += QChar(0);
        }
    }
    QByteArray record(kMagic, 4);
    char num[4];
    qToLittleEndian<quint32>(quint32(sent.size()), num);
    record.append(num, 4);
    qToLittleEndian<quint32>(quint32(text.size() * 2), num);
    record.append(num, 4);
    record.reserve(record.size() + text.size() * 2);
    for (const QChar c : std::as_const(text)) {
        qToLittleEndian<quint16>(c.unicode(), num);
        record.append(num, 2);
    }
    return record;
}

bool TRunOnce::SendArguments(const QStringList &args, QStringList *notSent)
{
    QStringList skipped;
    const bool sent = Send(BuildRecord(args, &skipped));
    if (notSent)
        *notSent = sent ? skipped : args;
    return sent && skipped.isEmpty();
}

bool TRunOnce::Send(const QByteArray &record)
{
    if (record.isEmpty() || FFolder.isEmpty())
        return false;
    int failures = 0;
    for (;;) {
        if (const std::unique_ptr<TLocalSocket> socket =
                TLocalSocket::Connect(SocketPath(), kConnectTimeoutMs)) {
            // The arguments are paths of this user's: they go to a process of this user only.
            if (!PeerIsSameUser(*socket))
                return false;
            QDeadlineTimer deadline(AnswerTimeoutMs);
            if (!socket->WriteAll(record, deadline))
                return false;
            QByteArray answer;
            while (answer.isEmpty())
                if (!socket->WaitReadable(deadline) ||
                    (!socket->ReadAvailable(answer, 1) && answer.isEmpty()))
                    return false;
            return answer.at(0) == 1;
        }
        // The first process may still be starting and not listen yet; one that could not listen
        // has said so.
        if (NoListener() || ++failures > Retries)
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
    QStringList parts;
    if (count == 1) {
        if (text.contains(QChar(0)))
            return false;
        parts << text;
    } else {
        // Every argument is followed by a NUL.
        if (!text.endsWith(QChar(0)))
            return false;
        parts = text.chopped(1).split(QChar(0));
        if (parts.size() != qsizetype(count))
            return false;
    }
    for (const QString &p : std::as_const(parts))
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
    cb(args);
    return true;
}

void HandleCommandLineParameters(const QStringList &args, const TParameterCallback &cb)
{
    if (!cb)
        throw std::logic_error("OnParameter cannot be nil");
    cb(args);
}

bool AlreadyRunning(const QString &instanceName, const QStringList &args, bool sendArgs,
                    QStringList *notHandedOver)
{
    if (gRunOnce)
        throw std::logic_error("Do not call AlreadyRunning more than once!");
    gRunOnce = std::make_unique<TRunOnce>(instanceName);
    if (!gRunOnce->AlreadyRunning())
        return false;
    if (sendArgs && !args.isEmpty())
        gRunOnce->SendArguments(args, notHandedOver);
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
