#pragma once
// TThread: a worker thread that runs Execute once. It is created suspended (C++ cannot run a
// descendant's Execute from the base constructor) and starts with Start; its owner waits for it
// with WaitFor. A descendant waits in its own destructor, so that Execute never runs on a
// half-destroyed object. An exception that leaves Execute is kept as FatalException.

#include <atomic>
#include <exception>
#include <thread>

class TThread {
public:
    TThread() = default;
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Nothing when the thread was started before.
    void Start();
    // Returns when Execute has returned; at once when the thread never started.
    void WaitFor();
    bool Finished() const { return FFinished; }
    // Set once the thread has finished.
    std::exception_ptr FatalException() const { return FFinished ? FFatalException : nullptr; }

protected:
    virtual void Execute() = 0;

private:
    std::thread FThread;
    std::exception_ptr FFatalException;
    std::atomic<bool> FFinished{false};
    bool FStarted = false;
};
