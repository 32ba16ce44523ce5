#pragma once
// Texts at the ODBC boundary: the UTF-8 inside as the driver's UTF-16 SQLWCHAR texts and back,
// through the code-page unit's codec.

#if defined(_WIN32)
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <string>
#include <string_view>

namespace odbc {

using WString = std::basic_string<SQLWCHAR>;

WString ToWide(std::string_view text);
std::string ToUtf8(const SQLWCHAR* text, size_t length);

} // namespace odbc
