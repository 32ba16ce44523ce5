// The library's unit start-up and shut-down, run when the host loads and unloads the plug-in.

#include "framework/util/UnitController.h"

namespace {

__attribute__((constructor)) void OnLoad() {
    try {
        UnitSequence().Startup();
    } catch (...) {
        // A unit that cannot start must not stop the host; the exports report their own failures.
    }
}

__attribute__((destructor)) void OnUnload() {
    try {
        UnitSequence().Shutdown();
    } catch (...) {
        // Nothing is left to report to.
    }
}

} // namespace
