#pragma once

// One running JOVSystem per user. The first process takes an exclusive lock on a file in a private
// folder (rights 0700) inside the user's data folder, "jov-run", and listens on a local socket
// beside it; a later process finds the lock taken, connects, hands over its command-line arguments
// and ends. Every start of the user finds that folder, with a runtime folder or without one (su,
// cron, ssh without a session), and no other account can take or enter it. Where another account
// made "jov-run" first (a data folder open to all), the user's private temporary folder holds it
// instead; where no place of the user's own can be had, the program is told why.
// Holding the lock, the first process takes over a socket file that a crashed one left behind.
//
// Record on the socket (all numbers little-endian):
//   "JOVR"          4 bytes
//   count           uint32, the sender's number of arguments (at least 1)
//   bytes           uint32, the size of the text that follows
//   text            UTF-16LE without a terminator: the one argument, or with several every
//                   argument followed by a NUL character
// An argument is a path as the command line gave it: it may hold line breaks and any other
// character but NUL, which no command-line argument can hold. The first process answers one byte,
// 1 when it took the record and 0 when it refused it, before it handles the arguments: the sender
// never waits for an error box of the first process.
//
// The receiver trusts nothing: only a peer of the same user is served, the record is read up to a
// fixed size and within a time limit, and the count, the size and the text are checked before any
// argument reaches the callback. The limits lie above anything a command line can carry, so that
// a start with many files (a file manager opening a whole folder) hands every one of them over.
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

// Receives the arguments of one start or one hand-over together, in order.
using TParameterCallback = std::function<void(const QStringList &params)>;

class TRunOnce
{
public:
    // Largest accepted record: argument count, one argument's length (characters), the whole text
    // (bytes). A command line holds at most a few megabytes, each argument at most a path.
    static constexpr quint32 MaxArguments = 1u << 18;
    static constexpr int MaxArgumentLength = 4096;
    static constexpr quint32 MaxTextBytes = 64u << 20;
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
    // The first process: serves hand-overs, one callback per record with its arguments in order.
    // Whether it listens is written into the lock file, so that a later start never waits for a
    // listener that cannot come; a failure is written to the error log.
    // The callback runs from the event loop after the record has arrived and was answered (never
    // inside the socket's delivery), so it may show a modal window.
    bool Listen(TParameterCallback onParameter);
    // Ends the serving (the program is ending): a hand-over not yet handled is dropped.
    void StopListening();
    // A later process: hands the arguments over; true when the first process answered that it
    // took them. Gives up after Retries failed attempts. notSent (when given) gets every argument
    // that did not reach the first process: all of them on failure, else those no record may
    // carry (beyond the limits above).
    bool SendArguments(const QStringList &args, QStringList *notSent = nullptr);

    QString LockPath() const { return FFolder + FBaseName + QStringLiteral(".lock"); }
    QString SocketPath() const { return FFolder + FBaseName + QStringLiteral(".sock"); }
    bool IsFirst() const { return FLockFd >= 0; }
    // Empty when later starts find this process; else, in German, that they cannot and why (no
    // place of the user's own for the lock and the socket could be had).
    QString HandOverProblem() const { return FHandOverProblem; }

    // The record for the arguments (empty for none). Arguments no record may carry are left out
    // and put into skipped (when given).
    static QByteArray BuildRecord(const QStringList &args, QStringList *skipped = nullptr);

private:
    void Accept(std::unique_ptr<TLocalSocket> socket);
    void Serve(TRunOnceConnection *connection);
    void Handle(TRunOnceConnection *connection);
    bool Send(const QByteArray &record);
    // A later process: the first one said that it could not listen (it serves no hand-over).
    bool NoListener() const;

    QString FFolder; // ends with "/"; empty when no private folder could be had
    QString FHandOverProblem;
    QString FBaseName;
    int FLockFd = -1;
    std::unique_ptr<TLocalServer> FServer;
    // Parent of the connections being served; they go with it.
    std::unique_ptr<QObject> FConnections;
    // Shared with the hand-overs waiting for the event loop; emptied when listening stops.
    std::shared_ptr<TParameterCallback> FOnParameter;
};

// Checks a received record's count and text and splits the text into its arguments. False, with
// nothing in args, for a record that breaks any rule: a count of 0 or above MaxArguments, broken
// UTF-16, an argument longer than MaxArgumentLength, a single argument holding a NUL, several
// whose text does not end with a NUL, or a number of arguments other than count.
bool SplitReceivedParameters(quint32 count, const QString &text, QStringList &args);

// Runs the callback once with the arguments of a checked record; false for a refused one.
bool HandleReceivedParameters(quint32 count, const QString &text, const TParameterCallback &cb);
// Runs the callback once with the own arguments (without the program itself), in order.
void HandleCommandLineParameters(const QStringList &args, const TParameterCallback &cb);

// The program's guard: a second call in one process is a programming error (it throws). When
// another instance runs and sendArgs is true, the arguments (without the program) are handed over;
// notHandedOver (when given) gets those that did not reach it.
bool AlreadyRunning(const QString &instanceName, const QStringList &args, bool sendArgs,
                    QStringList *notHandedOver = nullptr);
// The guard made by AlreadyRunning (nullptr before); the main routine listens on it.
TRunOnce *GlobalRunOnce();
// Releases the guard at exit: the lock and the socket name are free again.
void FreeGlobalRunOnce();
