#pragma once

// Giving up, from any thread, whatever one thread waits for: a database connect or statement, an
// HTTP request. While a TCancelScope of a TCancellation lives on a thread, every wait of that
// thread that can be cut short joins the cancellation through a TCancelLink; Cancel sets the
// cancellation's flag and then calls every joined link's abort, and a link that joins a
// cancellation already given up learns so at once. Both run under the cancellation's lock, so no
// cancel is lost between a wait's check and its start. Once the scope has ended, Cancel leaves
// the links alone.
//
// Thread contract: Cancel and Cancelled from any thread; a scope on the thread that waits; a link
// joins and leaves on that thread too, and its abort runs on the cancelling thread (it must not
// block, nor join or leave links).

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class TCancelLink;

class TCancellation
{
public:
    TCancellation() = default;
    ~TCancellation();
    TCancellation(const TCancellation &) = delete;
    TCancellation &operator=(const TCancellation &) = delete;

    void Cancel();
    bool Cancelled() const { return FCancelled.load(); }

    // The calling thread's innermost cancellation in scope; nullptr when none.
    static TCancellation *Current();

private:
    friend class TCancelLink;
    friend class TCancelScope;
    void Note(TCancelLink *ALink);
    void Forget(TCancelLink *ALink);
    void ForgetAll();

    // Set before the joined links are aborted, and read by a link after it has joined: so one of
    // the two always sees the other.
    std::atomic<bool> FCancelled{false};
    std::mutex FLock;
    std::vector<TCancelLink *> FLinks; // not owned; under FLock
};

// Puts the thread's waits under a cancellation for its lifetime (scopes nest: the innermost
// counts); at its end the cancellation forgets the links joined.
class TCancelScope
{
public:
    explicit TCancelScope(TCancellation &ACancel);
    ~TCancelScope();
    TCancelScope(const TCancelScope &) = delete;
    TCancelScope &operator=(const TCancelScope &) = delete;

private:
    TCancellation &FCancel;
    TCancellation *FOuter;
};

// One wait that a cancellation can cut short: its abort is called once the cancellation it joined
// is given up. It leaves its cancellation when it goes.
class TCancelLink
{
public:
    explicit TCancelLink(std::function<void()> AAbort) : FAbort(std::move(AAbort)) {}
    ~TCancelLink() { Leave(); }
    TCancelLink(const TCancelLink &) = delete;
    TCancelLink &operator=(const TCancelLink &) = delete;

    // Joins the calling thread's current cancellation (leaving one joined before); true when that
    // one is given up already: the wait must not start then. Without a current cancellation the
    // link stays as it is and the answer is false.
    bool Join();
    void Leave();

private:
    friend class TCancellation;
    std::function<void()> FAbort;
    std::atomic<TCancellation *> FCancellation{nullptr}; // written under its lock
};
