// The library's load and unload hooks. At process exit (Reserved not nil) the other threads are
// gone and the libraries the units would release may be unloaded already: only the invoice files
// still open are written out and closed. An unload while the process goes on stops the units.

#include "export/plugin/LibraryUnits.h"
#include "export/unit/Ledrix.h"

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE /*Instance*/, DWORD Reason, LPVOID Reserved) {
    if (Reason == DLL_PROCESS_ATTACH) {
        Ledrix::LibraryLoaded(LibraryUnits());
    } else if (Reason == DLL_PROCESS_DETACH) {
        if (Reserved != nullptr) {
            Ledrix::LibraryProcessExit();
        } else {
            Ledrix::LibraryUnloading(LibraryUnits());
        }
    }
    return TRUE;
}
