#pragma once
// Comparing field values as datasets do when they locate, look up, filter and sort rows.

#include "platform/rtl/EnumSet.h"
#include "platform/rtl/Variant.h"

enum class TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TEnumSet<TLocateOption, 2>;

// Null (and unassigned) comes before every value. Two numbers (Booleans, currency and dates
// count as numbers), or a number and a text that reads as one, compare as numbers; any other
// pair as texts, with ACaseInsensitive ignoring letter case (locale-aware).
int CompareValues(const Variant& A, const Variant& B, bool ACaseInsensitive);

// Whether a row's value matches a key of Locate: Null matches only Null; with loPartialKey a
// value matches when its text begins with the key's text.
bool MatchesKey(const Variant& AValue, const Variant& AKey, TLocateOptions AOptions);
