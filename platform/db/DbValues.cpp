/*
 * Compares variants the way datasets order and match rows: Null or unassigned sorts first, a pair
 * with a number compares by value when both sides read as numbers, and everything else compares as
 * text. MatchesKey builds on CompareValues and adds the prefix match of a partial key.
 */
#include "platform/db/DbValues.h"

#include <optional>

#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsNullValue(const Variant& AValue) {
    return AValue.IsNull() || AValue.IsEmpty();
}

bool IsNumber(const Variant& AValue) {
    switch (AValue.VarType()) {
    case TVarType::varBoolean:
    case TVarType::varInteger:
    case TVarType::varInt64:
    case TVarType::varDouble:
    case TVarType::varCurrency:
    case TVarType::varDate:
        return true;
    default:
        return false;
    }
}

// A value that is not numeric is tried as a number; a text that fails to convert gives nullopt and
// the pair falls back to text. E.g. '12' against 9 compares 12 with 9 and gives 1, while 'abc'
// against 9 compares the texts 'abc' and '9'.
std::optional<double> AsNumber(const Variant& AValue) {
    if (IsNumber(AValue))
        return AValue.AsFloat();
    try {
        return AValue.AsFloat();
    } catch (const Exception&) {
        return std::nullopt;
    }
}

int Sign(double ADifference) {
    return ADifference < 0 ? -1 : (ADifference > 0 ? 1 : 0);
}

int CompareTexts(const std::string& A, const std::string& B, bool ACaseInsensitive) {
    if (ACaseInsensitive)
        return AnsiCompareText(A, B);
    const int result = A.compare(B);
    // Reduces std::string::compare's result to -1, 0 or 1, matching the other branches.
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

} // namespace

int CompareValues(const Variant& A, const Variant& B, bool ACaseInsensitive) {
    const bool nullA = IsNullValue(A);
    const bool nullB = IsNullValue(B);
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    if (IsNumber(A) || IsNumber(B)) {
        const std::optional<double> a = AsNumber(A);
        const std::optional<double> b = AsNumber(B);
        if (a && b) {
            // Two 64-bit integers compare exactly, because values above 2^53 can become equal once
            // converted to double.
            if (A.VarType() == TVarType::varInt64 && B.VarType() == TVarType::varInt64)
                return A.AsInt64() < B.AsInt64() ? -1 : (A.AsInt64() > B.AsInt64() ? 1 : 0);
            return Sign(*a - *b);
        }
    }
    return CompareTexts(A.AsString(), B.AsString(), ACaseInsensitive);
}

bool MatchesKey(const Variant& AValue, const Variant& AKey, TLocateOptions AOptions) {
    const bool caseInsensitive = AOptions.Contains(TLocateOption::loCaseInsensitive);
    if (IsNullValue(AValue) || IsNullValue(AKey))
        return IsNullValue(AValue) && IsNullValue(AKey);
    // A numeric key ignores loPartialKey and must match the whole value.
    if (AOptions.Contains(TLocateOption::loPartialKey) && !IsNumber(AKey)) {
        std::string value = AValue.AsString();
        std::string key = AKey.AsString();
        if (caseInsensitive) {
            value = AnsiUpperCase(value);
            key = AnsiUpperCase(key);
        }
        // A value shorter than the key never matches, since the compared part is shorter than the
        // key; 'Havel' matches the key 'Hav'.
        return value.compare(0, key.size(), key) == 0;
    }
    return CompareValues(AValue, AKey, caseInsensitive) == 0;
}
