#include "platform/rtl/FormatSettings.h"

const TFormatSettings& DefaultFormatSettings() {
    static const TFormatSettings defaults{};
    return defaults;
}

TFormatSettings& FormatSettings() {
    static TFormatSettings current = DefaultFormatSettings();
    return current;
}
