#pragma once
// Price display formats and the sources of a currency.

#include <array>
#include <string>

// Thousands grouping with two decimals, or none.
inline const std::string PriceFormat = "#,##0.00";
inline const std::string PriceFormatNoDecimals = "#,##0";

inline const std::array<std::string, 3> CurrencySourceNames{"HotelSetup", "Customer", "Product"};
