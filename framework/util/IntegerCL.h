#pragma once
// TInteger: integer conversions, class methods only.

#include <cstdint>
#include <string>

#include "framework/util/BaseCL.h"
#include "platform/rtl/Variant.h"

class TInteger : public TBaseCL {
public:
    std::string ClassName() const override { return "TInteger"; }

    // ADefault for Null, for the empty text and for a value that does not convert to an Integer
    // (a text that is no number, a number out of range); otherwise the converted value.
    static int32_t VarToIntDef(const Variant& AValue, int32_t ADefault);
    // The value, or 0 when it is negative.
    static int32_t NegAsZero(int32_t AValue);
};
