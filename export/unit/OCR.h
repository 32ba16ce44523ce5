#pragma once
// The payment-reference line layouts a customer can choose; the export does not read them.

#include <array>
#include <string_view>

namespace Ledrix {

extern const std::array<std::string_view, 19> OcrLayoutNames;

} // namespace Ledrix
