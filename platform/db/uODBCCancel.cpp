// The cancel of a running statement of the ODBC driver: the session's own socket, shut down under
// the driver, and the server told to end the session's statement.

#include "uDBConnectionString.h"
#include "uODBCDriver_p.h"

#include <QDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace odbcdriver {

namespace {

// When the server started, in seconds since 1970, as the server tells it: a session id stands for
// the same session only on the same run of the server.
const QString kServerStartSql =
    QStringLiteral("UNIX_TIMESTAMP() - (SELECT CAST(VARIABLE_VALUE AS SIGNED) FROM "
                   "information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'UPTIME')");

// Tells MariaDB servers to end a session's statement (KILL QUERY), one request after the other on
// a thread of its own, each over a short-lived connection with short bounds, so that whoever asks
// never waits for a server that may not answer. A request for a server that was started again
// since (its session ids count anew) is dropped.
class TSessionKiller
{
public:
    static TSessionKiller &Instance()
    {
        static TSessionKiller killer;
        return killer;
    }
    void Kill(const TServerSession &session)
    {
        {
            std::lock_guard<std::mutex> lock(FLock);
            if (FStop)
                return;
            FQueue.push_back(session);
            if (!FThread.joinable()) {
                try {
                    FThread = std::thread([this] { Run(); });
                } catch (const std::system_error &) {
                    // No thread for it (this user's limit of processes and threads): the server
                    // is not told; the session's socket is still shut down under the driver.
                    FQueue.pop_back();
                    return;
                }
            }
        }
        FWake.notify_all();
    }

private:
    ~TSessionKiller()
    {
        {
            std::lock_guard<std::mutex> lock(FLock);
            FStop = true;
            FQueue.clear();
        }
        FWake.notify_all();
        if (FThread.joinable())
            FThread.join();
    }
    void Run()
    {
        std::unique_lock<std::mutex> lock(FLock);
        for (;;) {
            FWake.wait(lock, [this] { return FStop || !FQueue.empty(); });
            if (FStop)
                return;
            const TServerSession session = FQueue.front();
            FQueue.erase(FQueue.begin());
            lock.unlock();
            KillQuery(session);
            lock.lock();
        }
    }
    static void KillQuery(const TServerSession &session);

    std::mutex FLock;
    std::condition_variable FWake;
    std::vector<TServerSession> FQueue;
    bool FStop = false;
    std::thread FThread;
};

void TSessionKiller::KillQuery(const TServerSession &session)
{
    TDBConnectionString cs = TDBConnectionString::Parse(session.ConnectionString);
    for (const char *key : {"CONN_TIMEOUT", "READ_TIMEOUT", "WRITE_TIMEOUT"}) {
        cs.Items.erase(std::remove_if(cs.Items.begin(), cs.Items.end(),
                                      [key](const auto &item) {
                                          return item.first.compare(QLatin1String(key),
                                                                    Qt::CaseInsensitive) == 0;
                                      }),
                       cs.Items.end());
        cs.Items.emplace_back(QLatin1String(key), QStringLiteral("3"));
    }
    const QString text = cs.Build();
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, IntegerAttribute(3), 0);
    if (SQL_SUCCEEDED(SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR *>(W(text)), SQL_NTS,
                                        nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))) {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        qint64 start = 0;
        if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))) {
            const QString sql = QStringLiteral("SELECT ") + kServerStartSql;
            SQLLEN ind = 0;
            if (SQL_SUCCEEDED(SQLExecDirectW(stmt, const_cast<SQLWCHAR *>(W(sql)), SQL_NTS)) &&
                SQL_SUCCEEDED(SQLFetch(stmt)))
                SQLGetData(stmt, 1, SQL_C_SBIGINT, &start, 0, &ind);
            SQLFreeStmt(stmt, SQL_CLOSE);
            // Both starts are worked out from the clock and the uptime in whole seconds.
            if (start > 0 && qAbs(start - session.ServerStart) <= 2) {
                const QString kill = QStringLiteral("KILL QUERY %1").arg(session.Id);
                SQLExecDirectW(stmt, const_cast<SQLWCHAR *>(W(kill)), SQL_NTS);
            }
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        }
        SQLDisconnect(dbc);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

// The path of the socket file a local socket is connected to; empty for any other.
QByteArray PeerSocketFile(int fd)
{
    sockaddr_un peer{};
    socklen_t len = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &len) != 0 ||
        peer.sun_family != AF_UNIX || len <= socklen_t(offsetof(sockaddr_un, sun_path)) ||
        peer.sun_path[0] == '\0')
        return QByteArray();
    return QByteArray(peer.sun_path, qstrnlen(peer.sun_path, sizeof peer.sun_path));
}

// The client port of a TCP socket; -1 for any other.
int LocalPort(int fd)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        return -1;
    if (addr.ss_family == AF_INET)
        return int(ntohs(reinterpret_cast<sockaddr_in *>(&addr)->sin_port));
    if (addr.ss_family == AF_INET6)
        return int(ntohs(reinterpret_cast<sockaddr_in6 *>(&addr)->sin6_port));
    return -1;
}

// Asks the server for the session's client address (host), its socket file, its id and the
// server's start (session). False when no statement could be made.
bool AskSession(SQLHDBC dbc, QString &host, QByteArray &socketFile, TServerSession &session)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
        return false;
    const QString sql = QStringLiteral("SELECT HOST, @@socket, ID FROM "
                                       "information_schema.PROCESSLIST WHERE ID = "
                                       "CONNECTION_ID()");
    if (SQL_SUCCEEDED(SQLExecDirectW(stmt, const_cast<SQLWCHAR *>(W(sql)), SQL_NTS)) &&
        SQL_SUCCEEDED(SQLFetch(stmt))) {
        char got[4096] = {};
        SQLLEN ind = 0;
        if (SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_CHAR, got, sizeof got, &ind)) && ind > 0)
            host = QString::fromLatin1(got, qMin<qsizetype>(ind, sizeof got - 1));
        if (SQL_SUCCEEDED(SQLGetData(stmt, 2, SQL_C_CHAR, got, sizeof got, &ind)) && ind > 0)
            socketFile = QByteArray(got, qMin<qsizetype>(ind, sizeof got - 1));
        qint64 number = 0;
        if (SQL_SUCCEEDED(SQLGetData(stmt, 3, SQL_C_SBIGINT, &number, 0, &ind)) && ind >= 0)
            session.Id = number;
    }
    SQLFreeStmt(stmt, SQL_CLOSE);
    // A server that cannot tell its start (a MySQL server keeps it elsewhere) is never asked
    // to end a statement: its session ids could not be told from those of a later run.
    const QString start = QStringLiteral("SELECT ") + kServerStartSql;
    if (session.Id > 0 &&
        SQL_SUCCEEDED(SQLExecDirectW(stmt, const_cast<SQLWCHAR *>(W(start)), SQL_NTS)) &&
        SQL_SUCCEEDED(SQLFetch(stmt))) {
        qint64 number = 0;
        SQLLEN ind = 0;
        if (SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_SBIGINT, &number, 0, &ind)) && ind >= 0)
            session.ServerStart = number;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return true;
}

// A socket the process holds open: its descriptor and its inode.
struct TOpenSocket
{
    int Fd;
    ino_t Inode;
};

// Every socket the process holds open, as its descriptor table lists them now.
std::vector<TOpenSocket> OpenSockets()
{
    std::vector<TOpenSocket> sockets;
    const QStringList fds =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString &name : fds) {
        bool isNumber = false;
        const int fd = name.toInt(&isNumber);
        struct stat st;
        if (isNumber && ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode))
            sockets.push_back({fd, st.st_ino});
    }
    return sockets;
}

// Over TCP the session's socket is the one connected socket of the process with the client port
// the server reports for the session (host: "address:port").
int FindTcpSessionSocket(const QString &host)
{
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = colon < 0 ? 0 : host.mid(colon + 1).toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        return -1;
    int found = -1;
    int matches = 0;
    for (const TOpenSocket &socket : OpenSockets()) {
        const int fd = socket.Fd;
        if (LocalPort(fd) != port)
            continue;
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &len) != 0)
            continue;
        found = fd;
        ++matches;
    }
    if (matches != 1)
        return -1;
    const int dup = ::fcntl(found, F_DUPFD_CLOEXEC, 0);
    // The number may have changed hands between the look and the copy.
    if (dup >= 0 && LocalPort(dup) != port) {
        ::close(dup);
        return -1;
    }
    return dup;
}

// This session's socket is among the local sockets the connect added, and it is connected to
// the server's socket file. Another thread's connect to the same server at the same time adds
// a second such socket; then neither can be told apart and none is taken.
int FindLocalSessionSocket(const std::set<ino_t> &before, const QByteArray &socketFile)
{
    if (socketFile.isEmpty())
        return -1;
    int found = -1;
    ino_t inode = 0;
    int matches = 0;
    for (const TOpenSocket &socket : OpenSockets()) {
        const int fd = socket.Fd;
        if (before.count(socket.Inode) != 0 || PeerSocketFile(fd) != socketFile)
            continue;
        found = fd;
        inode = socket.Inode;
        ++matches;
    }
    if (matches != 1)
        return -1;
    const int dup = ::fcntl(found, F_DUPFD_CLOEXEC, 0);
    struct stat st;
    if (dup >= 0 && (::fstat(dup, &st) != 0 || st.st_ino != inode)) {
        ::close(dup);
        return -1;
    }
    return dup;
}

} // namespace

std::set<ino_t> LocalSocketInodes()
{
    std::set<ino_t> inodes;
    for (const TOpenSocket &socket : OpenSockets()) {
        const int fd = socket.Fd;
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0 &&
            addr.ss_family == AF_UNIX)
            inodes.insert(socket.Inode);
    }
    return inodes;
}

// Over TCP the socket is found by the client port the server reports for the session; over the
// server's socket file (the server reports "localhost" without a port) it is the one local socket
// to that file that the connect made, among the process's local sockets that were not there before
// it. -1 when it cannot be told for sure (an address translated on the way, another connect to the
// same server at the same moment), and then only the read and write bounds end a wait.
int FindSessionSocket(SQLHDBC dbc, const std::set<ino_t> &sockets, TServerSession &session)
{
    QString host;
    QByteArray socketFile;
    if (!AskSession(dbc, host, socketFile, session))
        return -1;
    if (host == QLatin1String("localhost"))
        return FindLocalSessionSocket(sockets, socketFile);
    return FindTcpSessionSocket(host);
}

void KillSessionQuery(const TServerSession &session)
{
    TSessionKiller::Instance().Kill(session);
}

// Shuts the session's socket down under the driver, over TCP or a local socket file alike: a
// read or write that waits for the server returns at once with "lost connection", also while
// the server does not answer at all. The socket is a duplicate of the driver's, kept open by
// this connection until Disconnect, so the number can never stand for another file here.
//
// The server is then told to end the session's statement (KILL QUERY over a connection of its
// own, on a thread of its own, so Abort never waits for it): a statement that waits for a lock
// or works on would hold its locks until it ends, as the server does not notice the closed
// socket meanwhile. A server that does not answer is not reached that way either; its session
// goes when it sees the socket closed.
void TODBCConnection::Abort()
{
    MarkLost();
    if (FAbortSocket >= 0)
        ::shutdown(FAbortSocket, SHUT_RDWR);
    if (FSession.Id > 0 && !FSession.ConnectionString.isEmpty())
        KillSessionQuery(FSession);
}

} // namespace odbcdriver
