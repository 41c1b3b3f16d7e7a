// The leak check of the sanitizer build at the end of a program whose threads still hold
// thread-local blocks of a library loaded at run time: the check must run to its end and find
// nothing. The runtime's watch of __tls_get_addr mistook a block that starts 16 bytes into a page
// for one with an old C library's header and recorded a made-up range, which the leak checker's
// tracer then read and died ("Tracer caught signal 11"), failing a window test at random.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <dlfcn.h>
#include <thread>
#include <unistd.h>

namespace {

using TTouch = void *(*)();

// Starts threads, each of which takes its block, until one block starts 16 bytes into a page; that
// thread stays alive (and its block with it) until the program ends, the others end at once.
bool KeepAThreadWithABlockAtPageOffset16(TTouch ATouch, int ATries)
{
    for (int i = 0; i < ATries; ++i) {
        std::atomic<std::uintptr_t> address{0};
        std::thread thread([&address, ATouch] {
            const auto at = reinterpret_cast<std::uintptr_t>(ATouch());
            address = at;
            if (at % 4096 == 16)
                for (;;)
                    pause();
        });
        // The thread stores its address as its first step; it neither waits nor fails before.
        while (address == 0)
            std::this_thread::yield();
        if (address % 4096 == 16) {
            thread.detach();
            return true;
        }
        thread.join();
    }
    return false;
}

TEST(LeakCheckThreadLocal, BlocksOfALoadedLibraryInLiveThreadsLeaveTheCheckWhole)
{
    void *module = dlopen(JOV_TLS_MODULE, RTLD_NOW);
    ASSERT_NE(module, nullptr) << dlerror();
    auto touch = reinterpret_cast<TTouch>(dlsym(module, "JovTlsTouch"));
    ASSERT_NE(touch, nullptr);
    // The main thread's block and its heap block too.
    ASSERT_NE(touch(), nullptr);
    // About one block in 64 lands there; the bound makes a miss most unlikely.
    ASSERT_TRUE(KeepAThreadWithABlockAtPageOffset16(touch, 4000));
    // The leak check follows at the program's end: it fails the test when its tracer dies, or
    // when it misses the heap blocks that only the thread-local blocks hold.
}

} // namespace
