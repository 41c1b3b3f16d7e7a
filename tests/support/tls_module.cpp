// A library with thread-local data of its own, loaded at run time by tst_LeakCheckThreadLocal (as
// the embedded Firebird engine loads its plugins): each thread that calls it gets a block of its
// own from the C library.
#include <cstdlib>

namespace {
struct TLocal
{
    void *Held; // owned: reachable only through this thread's block
    long Pad[4];
};
thread_local TLocal gLocal;
} // namespace

// The address of the calling thread's block, which then holds a heap block of its own.
extern "C" void *JovTlsTouch()
{
    if (!gLocal.Held)
        gLocal.Held = std::malloc(32);
    return &gLocal;
}
