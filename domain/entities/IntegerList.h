#pragma once
// Comma-separated lists of numbers that callers pass as text and that enter a statement as the
// integers they hold.

#include <string>

// The elements of ACSV, each trimmed and converted to an integer, joined by ","; an element that is
// no integer raises EConvertError. An empty text gives an empty text.
std::string IntegerCSV(const std::string& ACSV);
