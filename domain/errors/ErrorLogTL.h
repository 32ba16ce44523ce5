#pragma once
// The states of an ErrorLog row, stored as their ordinals in column State.

#include "platform/rtl/EnumSet.h"

enum TErrorLogState {
    eltNone,    // never written
    eltPending, // filed, waiting to be mailed
    eltSendt,   // mailed
};
using TErrorLogStateSet = TEnumSet<TErrorLogState, 3>;
