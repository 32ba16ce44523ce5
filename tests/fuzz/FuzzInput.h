#pragma once
// Splits a fuzz input into a locale profile and a text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/rtl/FormatSettings.h"

inline std::string FuzzText(const uint8_t* data, size_t size) {
    static const char* const profiles[] = {"da-DK", "en-GB", "en-US"};
    if (size == 0)
        return {};
    FormatSettings() = LoadFormatSettingsProfile(profiles[data[0] % 3]);
    return std::string(reinterpret_cast<const char*>(data + 1), size - 1);
}
