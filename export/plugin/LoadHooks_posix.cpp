// The library's load and unload hooks. Unloading (dlclose) runs the library's destructor hook
// before its static objects are destroyed, so the unit sequence is stopped there. At process exit
// with the library still loaded, the static objects are destroyed first and the destructor hook
// runs last; the exit handler registered at load runs before that, writes out the invoice files
// still open and leaves the rest to the system.

#include "export/plugin/LibraryUnits.h"
#include "export/unit/Ledrix.h"

#include <cstdlib>

namespace {

void OnProcessExit() {
    Ledrix::LibraryProcessExit();
}

__attribute__((constructor)) void OnLoad() {
    Ledrix::LibraryLoaded(LibraryUnits());
    // A handler registered from a library is bound to it: dlclose runs it after the destructor
    // hook, when it finds nothing left to do.
    std::atexit(OnProcessExit);
}

__attribute__((destructor)) void OnUnload() {
    Ledrix::LibraryUnloading(LibraryUnits());
}

} // namespace
