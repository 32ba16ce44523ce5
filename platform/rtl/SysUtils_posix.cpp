/*
 * Implements the locale text functions on ICU, working on UTF-8 directly. Locale names are turned
 * into ICU's underscore form. Collators are opened once per locale and case mode and kept in a
 * process-wide cache guarded by a mutex, while each case mapping opens and closes its own
 * UCaseMap. Each ICU failure is raised as EConvertError.
 */
#include <map>
#include <memory>
#include <mutex>

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtilsLocale.h"

namespace sysutils_locale {
namespace {

// ICU writes "da_DK" where the locale names here use "da-DK".
std::string IcuLocale(const std::string& locale) {
    std::string name = locale;
    for (char& ch : name) {
        if (ch == '-')
            ch = '_';
    }
    return name;
}

struct CollatorClose {
    void operator()(UCollator* c) const { ucol_close(c); }
};
struct CaseMapClose {
    void operator()(UCaseMap* m) const { ucasemap_close(m); }
};

// One collator per locale and strength, opened on first use and shared: ICU collators are
// safe for concurrent comparisons.
const UCollator* Collator(const std::string& locale, bool ignoreCase) {
    static std::mutex lock;
    // Entries stay until the process ends; the lock covers lookup and opening, not the
    // comparisons.
    static std::map<std::pair<std::string, bool>, std::unique_ptr<UCollator, CollatorClose>> collators;
    const std::lock_guard<std::mutex> guard(lock);
    auto& slot = collators[{locale, ignoreCase}];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(ucol_open(IcuLocale(locale).c_str(), &status));
        if (U_FAILURE(status) || !slot)
            throw EConvertError("No collation for locale '" + locale + "'");
        // Secondary strength ignores case differences but still tells accents apart; tertiary also
        // tells case apart.
        ucol_setStrength(slot.get(), ignoreCase ? UCOL_SECONDARY : UCOL_TERTIARY);
    }
    return slot.get();
}

using CaseFunction = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

std::string MapCase(const std::string& s, const std::string& locale, CaseFunction map) {
    if (s.empty())
        return s;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, CaseMapClose> caseMap(ucasemap_open(IcuLocale(locale).c_str(), 0, &status));
    if (U_FAILURE(status))
        throw EConvertError("No case mapping for locale '" + locale + "'");
    // The first try uses a buffer a little larger than the input. When the mapped text is longer,
    // ICU reports the size needed and the mapping runs again into a buffer of that size.
    std::string out(s.size() + 16, '\0');
    const auto length = static_cast<int32_t>(s.size());
    int32_t needed =
        map(caseMap.get(), out.data(), static_cast<int32_t>(out.size()), s.data(), length, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.assign(static_cast<size_t>(needed), '\0');
        needed = map(caseMap.get(), out.data(), needed, s.data(), length, &status);
    }
    if (U_FAILURE(status))
        throw EConvertError("Case mapping failed");
    // needed is the mapped length, so this cuts off the unused padding.
    out.resize(static_cast<size_t>(needed));
    return out;
}

} // namespace

std::string UpperText(const std::string& s, const std::string& locale) {
    return MapCase(s, locale, ucasemap_utf8ToUpper);
}

std::string LowerText(const std::string& s, const std::string& locale) {
    return MapCase(s, locale, ucasemap_utf8ToLower);
}

int CompareText(const std::string& a, const std::string& b, bool ignoreCase, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        ucol_strcollUTF8(Collator(locale, ignoreCase), a.data(), static_cast<int32_t>(a.size()), b.data(),
                         static_cast<int32_t>(b.size()), &status);
    if (U_FAILURE(status))
        throw EConvertError("Text comparison failed");
    // ICU's three-way result becomes -1, 0 or 1.
    return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}

char32_t UpperChar(char32_t ch) {
    // u_toupper maps one code point to one, so upper-case forms longer than one character are not
    // produced.
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(ch)));
}

} // namespace sysutils_locale
