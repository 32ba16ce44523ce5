/*
 * Copies UTF-16 code units between std::u16string and std::wstring, which are both 16-bit on
 * Windows, around the shared UTF-8 conversions.
 */
#include "platform/os/Win32Text.h"

#include "platform/rtl/CodePage.h"

std::wstring ToWide(std::string_view utf8) {
    const std::u16string wide = Utf8ToUtf16(utf8);
    return {wide.begin(), wide.end()};
}

std::string FromWide(std::wstring_view wide) {
    return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}
