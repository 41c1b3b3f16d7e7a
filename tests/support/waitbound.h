#pragma once

// While it lives, a call that blocks longer than the bound is interrupted (EINTR) instead of
// waiting for ever: a test of a read that must not block fails instead of hanging.

#include <csignal>

#include <unistd.h>

class TWaitBound
{
public:
    TWaitBound()
    {
        struct sigaction act
        {
        };
        act.sa_handler = [](int) {};
        act.sa_flags = 0; // no restart: the blocked call returns
        ::sigaction(SIGALRM, &act, &FOld);
        ::alarm(20);
    }
    ~TWaitBound()
    {
        ::alarm(0);
        ::sigaction(SIGALRM, &FOld, nullptr);
    }
    TWaitBound(const TWaitBound &) = delete;
    TWaitBound &operator=(const TWaitBound &) = delete;

private:
    struct sigaction FOld
    {
    };
};
