#pragma once
// Small ASCII text helpers shared by the data layer's units.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace dbtext {

inline char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

inline bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

inline std::string UpperCase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), Upper);
    return result;
}

inline bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Position of `needle` in `text` from `from`, compared case-insensitively; npos when absent.
inline size_t FindNoCase(std::string_view text, std::string_view needle, size_t from = 0) {
    if (needle.empty())
        return from <= text.size() ? from : std::string_view::npos;
    for (size_t i = from; i + needle.size() <= text.size(); ++i) {
        if (SameText(text.substr(i, needle.size()), needle))
            return i;
    }
    return std::string_view::npos;
}

} // namespace dbtext
