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

constexpr bool IsSystemColor(TColor color) {
    return (static_cast<uint32_t>(color) & 0x80000000u) != 0;
}

// The bytes of a colour value as it is; a system colour is not resolved.
constexpr uint8_t GetRValue(TColor color) {
    return static_cast<uint8_t>(static_cast<uint32_t>(color) & 0xFFu);
}
constexpr uint8_t GetGValue(TColor color) {
    return static_cast<uint8_t>((static_cast<uint32_t>(color) >> 8) & 0xFFu);
}
constexpr uint8_t GetBValue(TColor color) {
    return static_cast<uint8_t>((static_cast<uint32_t>(color) >> 16) & 0xFFu);
}

// The current RGB value of a system colour (the system's own on Windows, the default scheme
// elsewhere; 0 for an index the system does not know); any other colour as it is.
TColor ColorToRGB(TColor color);

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clNavy = RGB(0, 0, 128);
constexpr TColor clGreen = RGB(0, 128, 0);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clYellow = RGB(255, 255, 0);
constexpr TColor clBlue = RGB(0, 0, 255);

// The title bar of the active window.
constexpr TColor clActiveCaption = SystemColor(2);
// The background of windows.
constexpr TColor clWindow = SystemColor(5);
// The light colour of three-dimensional display elements.
constexpr TColor cl3DLight = SystemColor(22);
