// Handlers hooked for as long as their owner lives: the event is empty again once the hook has
// gone, a moved hook cuts only once, and a list of hooks cuts every event it set.

#include "uScopedHook.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

struct TSource
{
    std::function<void(int)> OnValue;
    std::function<void()> OnDone;
};

TEST(ScopedHook, EventCallsTheHandlerWhileTheHookLivesAndIsEmptyAfterwards)
{
    TSource source;
    int seen = 0;
    {
        TScopedHook hook(source.OnValue, [&seen](int AValue) { seen = AValue; });
        ASSERT_TRUE(source.OnValue);
        source.OnValue(7);
        EXPECT_EQ(seen, 7);
    }
    EXPECT_FALSE(source.OnValue);
}

TEST(ScopedHook, MovesCutTheEventOnceFromTheirLastOwner)
{
    struct Case
    {
        const char *Name;
        bool MoveAssign; // else move-construct
    } cases[] = {{"move construct", false}, {"move assign", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TSource source;
        std::optional<TScopedHook> last;
        {
            TScopedHook first(source.OnDone, [] {});
            if (c.MoveAssign) {
                last.emplace();
                *last = std::move(first);
            } else {
                last.emplace(std::move(first));
            }
            EXPECT_FALSE(first.Hooked());
        }
        // The moved-from hook went without touching the event.
        EXPECT_TRUE(source.OnDone);
        last.reset();
        EXPECT_FALSE(source.OnDone);
    }
}

TEST(ScopedHook, AssigningAnotherHookCutsTheOneHeldBefore)
{
    TSource a, b;
    TScopedHook hook(a.OnDone, [] {});
    hook = TScopedHook(b.OnDone, [] {});
    EXPECT_FALSE(a.OnDone);
    EXPECT_TRUE(b.OnDone);
}

TEST(ScopedHooks, TheListCutsEveryEventItSetWhenItGoesOrIsCleared)
{
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "cleared" : "gone");
        TSource one, two;
        auto hooks = std::make_unique<TScopedHooks>();
        hooks->Hook(one.OnValue, [](int) {});
        hooks->Hook(one.OnDone, [] {});
        hooks->Hook(two.OnDone, [] {});
        EXPECT_EQ(hooks->Count(), 3);
        EXPECT_TRUE(one.OnValue && one.OnDone && two.OnDone);
        if (clear)
            hooks->Clear();
        else
            hooks.reset();
        EXPECT_FALSE(one.OnValue || one.OnDone || two.OnDone);
    }
}

} // namespace
