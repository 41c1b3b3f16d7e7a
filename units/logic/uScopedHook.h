#pragma once

// Handlers hooked to event members (a std::function an object calls) for as long as their owner
// lives. A hook empties its event again when it goes, so a handler never runs after the object it
// calls into is gone, and no owner has to cut its handlers one by one.
//
// A hook refers to the event member it set: the object holding the event must outlive the hook.
// Declare the hooks after whatever holds the events, so that the hooks go first.
//
// Thread contract: the thread that fires the event; for the windows, the main thread.

#include <functional>
#include <utility>
#include <vector>

// One hooked handler.
class TScopedHook
{
public:
    TScopedHook() = default;
    template <class TEvent, class THandler>
    TScopedHook(TEvent &AEvent, THandler &&AHandler) : FUnhook([&AEvent] { AEvent = nullptr; })
    {
        AEvent = std::forward<THandler>(AHandler);
    }
    ~TScopedHook() { Unhook(); }
    TScopedHook(TScopedHook &&AOther) noexcept : FUnhook(std::exchange(AOther.FUnhook, nullptr)) {}
    TScopedHook &operator=(TScopedHook &&AOther) noexcept
    {
        if (this != &AOther) {
            Unhook();
            FUnhook = std::exchange(AOther.FUnhook, nullptr);
        }
        return *this;
    }
    TScopedHook(const TScopedHook &) = delete;
    TScopedHook &operator=(const TScopedHook &) = delete;

    // Empties the event now; later calls do nothing.
    void Unhook()
    {
        if (auto unhook = std::exchange(FUnhook, nullptr))
            unhook();
    }
    bool Hooked() const { return bool(FUnhook); }

private:
    std::function<void()> FUnhook;
};

// The hooks of one owner; they are cut in the reverse order of hooking when the list goes.
class TScopedHooks
{
public:
    TScopedHooks() = default;
    ~TScopedHooks() { Clear(); }
    TScopedHooks(const TScopedHooks &) = delete;
    TScopedHooks &operator=(const TScopedHooks &) = delete;

    // Sets AEvent to AHandler until the list goes (or is cleared).
    template <class TEvent, class THandler> void Hook(TEvent &AEvent, THandler &&AHandler)
    {
        FHooks.emplace_back(AEvent, std::forward<THandler>(AHandler));
    }
    void Clear()
    {
        while (!FHooks.empty())
            FHooks.pop_back();
    }
    int Count() const { return int(FHooks.size()); }

private:
    std::vector<TScopedHook> FHooks;
};
