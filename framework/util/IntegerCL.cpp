/*
 * Integer helpers: VarToIntDef gives ADefault for Null, for empty text or when AsInteger raises
 * Exception, and NegAsZero turns negatives into 0.
 */
#include "framework/util/IntegerCL.h"

#include "platform/rtl/Exception.h"

int32_t TInteger::VarToIntDef(const Variant& AValue, int32_t ADefault) {
    if (AValue.IsNull() || (AValue.VarType() == TVarType::varString && AValue.AsString().empty()))
        return ADefault;
    try {
        return AValue.AsInteger();
    } catch (const Exception&) {
        return ADefault;
    }
}

int32_t TInteger::NegAsZero(int32_t AValue) {
    return AValue < 0 ? 0 : AValue;
}
