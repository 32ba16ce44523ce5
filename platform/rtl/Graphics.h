#pragma once
// Colour values: red in the lowest byte, then green, then blue. A value with the high bit set
// names a system colour by its index in the low byte.

#include <cstdint>

using TColor = int32_t;

constexpr TColor RGB(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<TColor>(static_cast<uint32_t>(red) | (static_cast<uint32_t>(green) << 8) |
                               (static_cast<uint32_t>(blue) << 16));
}

constexpr TColor SystemColor(uint8_t index) {
    return static_cast<TColor>(0x80000000u | index);
}

// The light colour of three-dimensional display elements.
constexpr TColor cl3DLight = SystemColor(22);
