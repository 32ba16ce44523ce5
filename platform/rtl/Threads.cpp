/*
 * Runs TThread bodies on std::thread and lets workers hand work to the main thread through one
 * queue of request pointers, guarded by SyncLock and signalled through SyncSignal. A worker in
 * Synchronize queues a request and sleeps until the main thread, in CheckSynchronize or WaitFor,
 * has run it and set Done. A finishing worker sets FFinished under the same lock before it
 * signals, so a main-thread WaitFor cannot miss the wake-up.
 */
#include "platform/rtl/Threads.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// Static initialisation runs on the thread that starts the process.
const std::thread::id MainThreadID = std::this_thread::get_id();

// Lives on the requester's stack; the queue holds its address only while the requester waits.
struct TSyncRequest {
    const std::function<void()>* Method = nullptr;
    std::exception_ptr Error;
    bool Done = false;
};

// The requests waiting for the main thread; the signal wakes it for a request or a finished
// thread, and the requesters when their request ran.
std::mutex SyncLock;
std::condition_variable SyncSignal;
std::deque<TSyncRequest*> SyncQueue;

} // namespace

TThread::~TThread() {
    WaitFor();
}

void TThread::Start() {
    if (FStarted)
        return;
    FStarted = true;
    FThread = std::thread([this] {
        try {
            Execute();
        } catch (...) {
            FFatalException = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(SyncLock);
            FFinished = true;
        }
        SyncSignal.notify_all();
    });
}

void TThread::WaitFor() {
    if (!FThread.joinable())
        return;
    if (std::this_thread::get_id() == MainThreadID) {
        // The main thread keeps running queued work while it waits, because the worker may be
        // blocked in Synchronize and a bare join would deadlock.
        while (true) {
            CheckSynchronize();
            std::unique_lock<std::mutex> lock(SyncLock);
            SyncSignal.wait(lock, [this] { return FFinished || !SyncQueue.empty(); });
            if (FFinished)
                break;
        }
    }
    FThread.join();
}

void TThread::Synchronize(const std::function<void()>& AMethod) {
    // Queueing from the main thread would make it wait for itself forever.
    if (std::this_thread::get_id() == MainThreadID) {
        AMethod();
        return;
    }
    TSyncRequest request;
    request.Method = &AMethod;
    std::unique_lock<std::mutex> lock(SyncLock);
    SyncQueue.push_back(&request);
    SyncSignal.notify_all();
    SyncSignal.wait(lock, [&request] { return request.Done; });
    if (request.Error)
        std::rethrow_exception(request.Error);
}

bool CheckSynchronize() {
    std::deque<TSyncRequest*> pending;
    {
        std::lock_guard<std::mutex> lock(SyncLock);
        // The queue is taken out so the work runs without SyncLock held, since work that waits for
        // a thread takes that lock itself.
        pending.swap(SyncQueue);
    }
    for (TSyncRequest* request : pending) {
        std::exception_ptr error;
        try {
            (*request->Method)();
        } catch (...) {
            error = std::current_exception();
        }
        // Done is set under the lock, so the requester cannot return and free the request before
        // this loop is done with it.
        std::lock_guard<std::mutex> lock(SyncLock);
        request->Error = error;
        request->Done = true;
    }
    if (!pending.empty())
        SyncSignal.notify_all();
    return !pending.empty();
}
