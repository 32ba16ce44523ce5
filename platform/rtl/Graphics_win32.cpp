/*
 * Resolves a system colour by passing its low-byte index to GetSysColor.
 */
#include "platform/rtl/Graphics.h"

#include <windows.h>

TColor ColorToRGB(TColor color) {
    if (!IsSystemColor(color))
        return color;
    return static_cast<TColor>(GetSysColor(GetRValue(color)));
}
