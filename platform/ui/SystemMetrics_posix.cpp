/*
 * Returns fixed pixel values for each metric because there is no display to ask; a value outside
 * the enumeration gives 0.
 */
#include "platform/ui/SystemMetrics.h"

int GetSystemMetrics(TSystemMetric AMetric) {
    switch (AMetric) {
    case TSystemMetric::smCxFrame:
    case TSystemMetric::smCyFrame:
        return 4;
    case TSystemMetric::smCyCaption:
        return 23;
    case TSystemMetric::smCxScreen:
        return 1920;
    case TSystemMetric::smCyScreen:
        return 1080;
    }
    return 0;
}
