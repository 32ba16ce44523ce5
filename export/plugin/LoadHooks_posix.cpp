// The export unit's start-up and shut-down, run when the host loads and unloads the plug-in.

#include "export/unit/Ledrix.h"

namespace {

__attribute__((constructor)) void OnLoad() {
    try {
        Ledrix::Initialization();
    } catch (...) {
        // A start-up log line that cannot be written must not stop the host.
    }
}

__attribute__((destructor)) void OnUnload() {
    try {
        Ledrix::Finalization();
    } catch (...) {
        // Nothing is left to report to.
    }
}

} // namespace
