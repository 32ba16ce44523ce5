#pragma once
// TThread: a worker thread that runs Execute once. It is created suspended (C++ cannot run a
// descendant's Execute from the base constructor) and starts with Start; its owner waits for it
// with WaitFor. A descendant waits in its own destructor, so that Execute never runs on a
// half-destroyed object. An exception that leaves Execute is kept as FatalException.
// Synchronize hands work to the main thread (the one that started the process), which runs it in
// CheckSynchronize or while it waits for a thread in WaitFor.

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

class TThread {
public:
    TThread() = default;
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Nothing when the thread was started before.
    void Start();
    // Returns when Execute has returned; at once when the thread never started. On the main
    // thread, work the thread synchronises runs meanwhile.
    void WaitFor();
    bool Finished() const { return FFinished; }
    // Set once the thread has finished.
    std::exception_ptr FatalException() const { return FFinished ? FFatalException : nullptr; }
    // Asks Execute to stop; Execute reads it through Terminated.
    void Terminate() { FTerminated = true; }

protected:
    virtual void Execute() = 0;
    bool Terminated() const { return FTerminated; }
    // Runs AMethod on the main thread and returns once it ran; an exception it raises is raised
    // here. Called on the main thread it runs at once.
    static void Synchronize(const std::function<void()>& AMethod);

private:
    std::thread FThread;
    std::exception_ptr FFatalException;
    std::atomic<bool> FFinished{false};
    std::atomic<bool> FTerminated{false};
    bool FStarted = false;
};

// Runs the work that threads have handed to the main thread; True when there was any. Call it on
// the main thread only.
bool CheckSynchronize();
