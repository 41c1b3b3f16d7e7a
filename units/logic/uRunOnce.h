#pragma once

// One running JOVSystem per user. The first process takes an exclusive lock on a file in a private
// folder (rights 0700) inside the user's runtime folder and listens on a local socket beside it; a
// later process finds the lock taken, connects, hands over its command-line arguments and ends.
// Holding the lock, the first process takes over a socket file that a crashed one left behind.
//
// Record on the socket (all numbers little-endian):
//   "JOVR"          4 bytes
//   count           uint32, the sender's number of arguments (at least 1)
//   bytes           uint32, the size of the text that follows
//   text            UTF-16LE without a terminator: the one argument, or with several every
//                   argument followed by CR LF
// The first process answers one byte, 1 when it handled the record and 0 when it refused it,
// after it handled every argument, so the sender ends only after that.
//
// The receiver trusts nothing: only a peer of the same user is served, the record is read up to a
// fixed size and within a time limit, and the count, the size and the text are checked before any
// argument reaches the callback.
//
// Thread contract: main thread only (the receiver lives in the main thread's event loop).

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;
class TLocalServer;
class TLocalSocket;
class TRunOnceConnection;

using TParameterCallback = std::function<void(const QString &param)>;

class TRunOnce
{
public:
    // Largest accepted record: argument count, one argument's length, the whole text (characters).
    static constexpr quint32 MaxArguments = 64;
    static constexpr int MaxArgumentLength = 4096;
    static constexpr quint32 MaxTextBytes = 2 * (MaxArguments * (MaxArgumentLength + 2));
    // Attempts of a sender to find the first process: failures allowed and the pause after each.
    static int Retries;
    static int PauseMs;
    // How long the receiver waits for a whole record, the sender for the answer.
    static int ReceiveTimeoutMs;
    static int AnswerTimeoutMs;

    explicit TRunOnce(const QString &instanceName);
    ~TRunOnce();
    TRunOnce(const TRunOnce &) = delete;
    TRunOnce &operator=(const TRunOnce &) = delete;

    // Takes the lock. True when another process holds it (then this one must not run); false when
    // this process is the first one. A lock file that cannot be made counts as not running, so
    // that a broken runtime folder never keeps the program from starting.
    bool AlreadyRunning();
    // The first process: serves hand-overs, one callback per argument, in order. The callbacks
    // run from the event loop after the record has arrived (never inside the socket's delivery),
    // so a callback may show a modal window.
    bool Listen(TParameterCallback onParameter);
    // Ends the serving (the program is ending): a hand-over not yet handled is dropped.
    void StopListening();
    // A later process: hands the arguments over; true when the first process answered that it
    // handled them. Gives up after Retries failed attempts.
    bool SendArguments(const QStringList &args);

    QString LockPath() const { return FFolder + FBaseName + QStringLiteral(".lock"); }
    QString SocketPath() const { return FFolder + FBaseName + QStringLiteral(".sock"); }
    bool IsFirst() const { return FLockFd >= 0; }

    // The record for the arguments (empty for none).
    static QByteArray BuildRecord(const QStringList &args);

private:
    void Accept(std::unique_ptr<TLocalSocket> socket);
    void Serve(TRunOnceConnection *connection);
    void Handle(TRunOnceConnection *connection);

    QString FFolder; // ends with "/"; empty when no private folder could be had
    QString FBaseName;
    int FLockFd = -1;
    std::unique_ptr<TLocalServer> FServer;
    // Parent of the connections being served; they go with it.
    std::unique_ptr<QObject> FConnections;
    // Shared with the hand-overs waiting for the event loop; emptied when listening stops.
    std::shared_ptr<TParameterCallback> FOnParameter;
};

// Checks a received record's count and text and splits the text into its arguments. False, with
// nothing in args, for a record that breaks any rule: a count of 0 or above MaxArguments, text
// with NUL or other control characters than line breaks, broken UTF-16, an argument longer than
// MaxArgumentLength, a single argument holding a line break, or a line count other than count.
bool SplitReceivedParameters(quint32 count, const QString &text, QStringList &args);

// Runs the callback once per argument of a checked record; false for a refused one.
bool HandleReceivedParameters(quint32 count, const QString &text, const TParameterCallback &cb);
// Runs the callback once per own argument (without the program itself), in order.
void HandleCommandLineParameters(const QStringList &args, const TParameterCallback &cb);

// The program's guard: a second call in one process is a programming error (it throws). When
// another instance runs and sendArgs is true, the arguments (without the program) are handed over.
bool AlreadyRunning(const QString &instanceName, const QStringList &args, bool sendArgs);
// The guard made by AlreadyRunning (nullptr before); the main routine listens on it.
TRunOnce *GlobalRunOnce();
// Releases the guard at exit: the lock and the socket name are free again.
void FreeGlobalRunOnce();
