/*
 * Converts UTF-8 to SQLWCHAR strings and back through std::u16string, with one code unit per
 * SQLWCHAR as the assertion requires.
 */
#include "platform/db/OdbcText.h"

#include "platform/rtl/CodePage.h"

namespace odbc {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC's wide texts are UTF-16");

WString ToWide(std::string_view text) {
    const std::u16string wide = Utf8ToUtf16(text);
    return WString(wide.begin(), wide.end());
}

std::string ToUtf8(const SQLWCHAR* text, size_t length) {
    return Utf16ToUtf8(std::u16string(text, text + length));
}

} // namespace odbc
