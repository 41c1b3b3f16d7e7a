#pragma once

// Local stream sockets between processes of one user (AF_UNIX), on plain POSIX calls and the
// event loop's socket notifier: what a single-instance hand-over needs and no more, so that a
// program that only talks to itself on one machine does not load a network library for it.
//
// The socket file lives in a private folder (PrivateSocketFolder: this user's, rights 0700, not a
// link): nobody else can reach the file's name. Each end can still ask for the other's user
// (PeerUid, from the kernel), since a descriptor can be handed on. A path of any length serves: one
// too long for a socket address is reached through a descriptor of its folder.
//
// Thread contract: a TLocalServer lives on the thread whose event loop serves it (the main
// thread); a TLocalSocket is used by one thread at a time. Nothing here raises a signal: writes
// to a peer that has gone fail with false instead of SIGPIPE.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <memory>

class QSocketNotifier;

// Makes AFolder (mode 0700) when it is missing; true when it then is a real folder of this user
// that nobody else may enter (not a link, no rights for group or others).
bool PrivateSocketFolder(const QString &AFolder);
// The same; empty when the folder is private, else why it is not, in German (another account's,
// open to others, a link, no folder, or why it could not be made).
QString PrivateSocketFolderWhyNot(const QString &AFolder);

// One connected end of a local stream socket; owns its descriptor.
class TLocalSocket
{
public:
    explicit TLocalSocket(int ADescriptor);
    ~TLocalSocket();
    TLocalSocket(const TLocalSocket &) = delete;
    TLocalSocket &operator=(const TLocalSocket &) = delete;

    // Connects to the server at APath within ATimeoutMs; nullptr when nobody listens there.
    static std::unique_ptr<TLocalSocket> Connect(const QString &APath, int ATimeoutMs);

    int Descriptor() const { return FDescriptor; }
    // The user the kernel recorded for the other end when it connected; false when unknown.
    bool PeerUid(uid_t &AUid) const;
    // Writes all of ABytes before the deadline; false when the peer went or time ran out.
    bool WriteAll(const QByteArray &ABytes, QDeadlineTimer ADeadline);
    // Appends what has arrived, without waiting, up to AMax bytes in ABuffer. False when the peer
    // has closed its end (after the last of its bytes was read) or the socket failed.
    bool ReadAvailable(QByteArray &ABuffer, qsizetype AMax);
    // Waits until something can be read (or the peer closed); false at the deadline.
    bool WaitReadable(QDeadlineTimer ADeadline);

private:
    int FDescriptor;
};

// A listening local socket served from the event loop: each accepted connection is handed to
// OnConnection, whose new owner it then is.
class TLocalServer
{
public:
    TLocalServer();
    ~TLocalServer();
    TLocalServer(const TLocalServer &) = delete;
    TLocalServer &operator=(const TLocalServer &) = delete;

    std::function<void(std::unique_ptr<TLocalSocket>)> OnConnection;

    // Listens at APath (rights 0600). A file of that name is removed first: the caller makes sure
    // that no live server uses it (it holds the lock that guards the name), so a socket left by a
    // crashed process is taken over.
    bool Listen(const QString &APath);
    // Stops listening and removes the socket file.
    void Close();
    bool IsListening() const { return FDescriptor >= 0; }
    // The errno of the last Listen that failed.
    int Error() const { return FError; }

private:
    void Accept();

    int FDescriptor = -1;
    int FError = 0;
    QByteArray FPath;
    std::unique_ptr<QSocketNotifier> FNotifier;
};
