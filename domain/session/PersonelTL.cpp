/*
 * Builds the record, with a history-free Old copy when WithOld is set.
 */
#include "domain/session/PersonelTL.h"

TLoginInfoClass::TLoginInfoClass(bool WithOld) {
    if (WithOld)
        FOld = std::make_unique<TLoginInfoClass>(false);
}
