#pragma once
// Runs its action when the scope ends, on every way out: a test that changes a process-wide
// setting restores it even when an assertion ends the test early.

#include <functional>
#include <utility>

class TScopeGuard {
public:
    explicit TScopeGuard(std::function<void()> AAction) : FAction(std::move(AAction)) {}
    ~TScopeGuard() { FAction(); }
    TScopeGuard(const TScopeGuard&) = delete;
    TScopeGuard& operator=(const TScopeGuard&) = delete;

private:
    std::function<void()> FAction;
};
