/*
 * Keeps the one process-wide fault hook in a function-local static and answers each step with the
 * hook's code, or 0 when none is set.
 */
#include "platform/os/FileSystem.h"

#include <utility>

namespace {

TFileStepHook& StepHook() {
    static TFileStepHook hook;
    return hook;
}

} // namespace

void SetFileStepHook(TFileStepHook hook) {
    StepHook() = std::move(hook);
}

int FileStepFault(TFileStep step, const std::string& path) {
    const TFileStepHook& hook = StepHook();
    return hook ? hook(step, path) : 0;
}
