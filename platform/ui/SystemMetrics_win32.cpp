/*
 * Maps each TSystemMetric to its Win32 SM_ constant and returns the live value from the global
 * ::GetSystemMetrics; a value outside the enumeration falls through to 0.
 */
#include "platform/ui/SystemMetrics.h"

#include <windows.h>

int GetSystemMetrics(TSystemMetric AMetric) {
    switch (AMetric) {
    case TSystemMetric::smCxFrame:
        return ::GetSystemMetrics(SM_CXFRAME);
    case TSystemMetric::smCyFrame:
        return ::GetSystemMetrics(SM_CYFRAME);
    case TSystemMetric::smCyCaption:
        return ::GetSystemMetrics(SM_CYCAPTION);
    case TSystemMetric::smCxScreen:
        return ::GetSystemMetrics(SM_CXSCREEN);
    case TSystemMetric::smCyScreen:
        return ::GetSystemMetrics(SM_CYSCREEN);
    }
    return 0;
}
