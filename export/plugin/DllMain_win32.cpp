// The library's unit start-up and shut-down, run when the host loads and unloads the plug-in.

#include "framework/util/UnitController.h"

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE /*Instance*/, DWORD Reason, LPVOID /*Reserved*/) {
    try {
        if (Reason == DLL_PROCESS_ATTACH) {
            UnitSequence().Startup();
        } else if (Reason == DLL_PROCESS_DETACH) {
            UnitSequence().Shutdown();
        }
    } catch (...) {
        // A unit that cannot start or stop must not stop the host.
    }
    return TRUE;
}
