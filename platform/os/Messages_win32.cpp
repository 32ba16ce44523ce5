/*
 * Translates and dispatches each waiting message of the calling thread, then returns.
 */
#include "platform/os/Messages.h"

#include <windows.h>

void ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
