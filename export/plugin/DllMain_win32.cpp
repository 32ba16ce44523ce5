// The export unit's start-up and shut-down, run when the host loads and unloads the plug-in.

#include "export/unit/Ledrix.h"

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE /*Instance*/, DWORD Reason, LPVOID /*Reserved*/) {
    try {
        if (Reason == DLL_PROCESS_ATTACH) {
            Ledrix::Initialization();
        } else if (Reason == DLL_PROCESS_DETACH) {
            Ledrix::Finalization();
        }
    } catch (...) {
        // A log line that cannot be written must not stop the host.
    }
    return TRUE;
}
