#include "platform/rtl/Threads.h"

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
        FFinished = true;
    });
}

void TThread::WaitFor() {
    if (FThread.joinable())
        FThread.join();
}
