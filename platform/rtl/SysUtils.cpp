/*
 * Converts between UTF-8 text, code points, numbers and formatted strings. DecodeAt underlies
 * every character-counting function, and Length, Copy and Pos translate between byte offsets and
 * 1-based character positions by rescanning from the start. Integer text goes through one
 * range-checked ParseInteger. Float and currency text is first rewritten by CanonicalNumber into a
 * '.'-separated form for strtod or Currency::TryFromString. Format runs a TFormatter that walks
 * the format once and takes arguments in order through a shared index, and overloads without
 * settings read FormatSettings() at each call.
 */
#include "platform/rtl/SysUtils.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtilsFloat.h"
#include "platform/rtl/SysUtilsLocale.h"

// ---- UTF-8 ----

namespace {

// An invalid byte b (here always 0x80 to 0xFF, since smaller bytes decode as ASCII) becomes 0xDC00
// + b, a low surrogate from U+DC80 to U+DCFF. Valid decoding never yields a surrogate, so
// CharToUtf8 can write such a value back as the single raw byte.
constexpr char32_t RawByteBase = 0xDC00;

// Decodes the character at pos; returns its length in bytes (at least 1).
size_t DecodeAt(const std::string& s, size_t pos, char32_t& ch) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ch = b0;
        return 1;
    }
    size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // Lead bytes 0xC0, 0xC1 and 0xF5 and above match no branch and leave length 0, so they decode
    // as raw bytes; stray continuation bytes 0x80 to 0xBF do too.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, value = b0 & 0x1Fu, minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, value = b0 & 0x0Fu, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, value = b0 & 0x07u, minimum = 0x10000;
    }
    // A truncated sequence consumes only its lead byte; the continuation bytes after it are then
    // decoded one at a time, and each becomes a raw byte as well.
    if (length == 0 || pos + length > s.size()) {
        ch = RawByteBase + b0;
        return 1;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ch = RawByteBase + b0;
            return 1;
        }
        // Each continuation byte adds six bits: for "é" (C3 A9) the value goes 0x03, then (0x03 <<
        // 6) | 0x29 = 0xE9.
        value = (value << 6) | (b & 0x3Fu);
    }
    // Rejects overlong forms (E0 80 80 gives 0, below the minimum 0x800), values past U+10FFFF (F4
    // 90 80 80 gives 0x110000) and encoded surrogates. Each of these falls back to the lead byte
    // alone.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ch = RawByteBase + b0;
        return 1;
    }
    ch = value;
    return length;
}

// Byte offset of the character `count` characters after pos (or the end).
size_t Advance(const std::string& s, size_t pos, long count) {
    // Each call scans forward from pos, so character indexing costs time linear in the bytes
    // walked. A count of zero or less returns pos unchanged, and running out of text stops at
    // s.size().
    char32_t ch = 0;
    while (count > 0 && pos < s.size()) {
        pos += DecodeAt(s, pos, ch);
        --count;
    }
    return pos;
}

// Counts the characters whose first byte lies before bytePos, so an offset inside a multi-byte
// character still counts that character; PosEx adds one to make this a 1-based position.
long CharsBefore(const std::string& s, size_t bytePos) {
    long count = 0;
    char32_t ch = 0;
    for (size_t pos = 0; pos < bytePos && pos < s.size(); ++count)
        pos += DecodeAt(s, pos, ch);
    return count;
}

} // namespace

std::u32string Utf8ToChars(const std::string& s) {
    std::u32string out;
    // Each character takes at least one byte, so the byte count is an upper bound on the number of
    // code points.
    out.reserve(s.size());
    char32_t ch = 0;
    for (size_t pos = 0; pos < s.size();) {
        pos += DecodeAt(s, pos, ch);
        out += ch;
    }
    return out;
}

std::string CharToUtf8(char32_t ch) {
    std::string out;
    // This check comes before the surrogate case, so a raw-byte value U+DC80 to U+DCFF goes out as
    // its single original byte instead of U+FFFD; U+DC00 to U+DC7F are not raw bytes and get
    // replaced.
    if (ch >= RawByteBase + 0x80 && ch <= RawByteBase + 0xFF) {
        out += static_cast<char>(ch - RawByteBase);
    } else if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        // A surrogate that is not a raw byte has no UTF-8 form, so it is written as U+FFFD.
        if (ch >= 0xD800 && ch <= 0xDFFF)
            ch = 0xFFFD;
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        // Code points above U+10FFFF are written as the three bytes of U+FFFD.
        out += "\xEF\xBF\xBD";
    }
    return out;
}

std::string CharsToUtf8(const std::u32string& chars) {
    std::string out;
    out.reserve(chars.size());
    for (char32_t ch : chars)
        out += CharToUtf8(ch);
    return out;
}

TSysCharSet CharSetOf(const std::string& chars) {
    TSysCharSet set;
    // Only code points below 256 enter the set: "é" given as C3 A9 decodes to 0xE9 and is added,
    // while a lone byte E9 decodes to 0xDCE9 and is dropped.
    for (char32_t ch : Utf8ToChars(chars)) {
        if (ch < 256)
            set.set(ch);
    }
    return set;
}

int Length(const std::string& s) {
    return static_cast<int>(CharsBefore(s, s.size()));
}

std::string Copy(const std::string& s, int index, int count) {
    if (count <= 0)
        return {};
    // Example: Copy("häus", 2, 2) skips one character to byte 1, then two characters ('ä' of two
    // bytes, then 'u') to byte 4, giving substr(1, 3) = "äu". An index past the end stops at
    // s.size() and yields the empty text.
    const size_t start = Advance(s, 0, static_cast<long>(index < 1 ? 0 : index - 1));
    const size_t end = Advance(s, start, count);
    return s.substr(start, end - start);
}

int PosEx(const std::string& sub, const std::string& s, int offset) {
    if (sub.empty() || offset < 1)
        return 0;
    // The search itself is bytewise, starting at the byte offset of character offset. An offset
    // past the end starts at s.size(), where a non-empty sub is never found.
    const size_t start = Advance(s, 0, offset - 1);
    const size_t found = s.find(sub, start);
    if (found == std::string::npos)
        return 0;
    // Example: Pos("b", "äb") finds byte 2; one character lies before it, so the result is 2.
    return static_cast<int>(CharsBefore(s, found)) + 1;
}

int Pos(const std::string& sub, const std::string& s) {
    return PosEx(sub, s, 1);
}

// ---- integers ----

std::string IntToStr(int32_t value) {
    return std::to_string(value);
}

std::string IntToStr(int64_t value) {
    return std::to_string(value);
}

namespace {

std::string Hex(uint64_t value, int digits) {
    static const char alphabet[] = "0123456789ABCDEF";
    std::string out;
    // The do-while emits one digit even for zero, so Hex(0, 0) is "0". digits only pads and never
    // truncates: Hex(255, 4) builds "FF", then "00FF".
    do {
        out.insert(out.begin(), alphabet[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    while (static_cast<int>(out.size()) < digits)
        out.insert(out.begin(), '0');
    return out;
}

// Reads an optionally signed decimal or "$"/"0x" hexadecimal number within [minimum, maximum].
bool ParseInteger(const std::string& text, int64_t minimum, int64_t maximum, int64_t& value) {
    size_t pos = 0;
    // Only spaces are skipped, and only in front; a trailing blank fails the digit test below.
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    bool negative = false;
    // The sign comes before any "$" or "0x" prefix, so "-$10" reads as -16.
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    unsigned base = 10;
    if (pos < text.size() && text[pos] == '$') {
        base = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    // A text that ends after the blanks, sign or prefix (such as "", "-" or "$") has no digits and
    // fails.
    if (pos >= text.size())
        return false;
    uint64_t magnitude = 0;
    // The largest magnitude allowed for this sign. For a negative number it is the magnitude of
    // minimum, computed as -(minimum + 1) + 1 so the negation cannot overflow; for int32 that is
    // 2147483647 + 1 = 2147483648.
    const uint64_t limit =
        negative ? static_cast<uint64_t>(-(minimum + 1)) + 1 : static_cast<uint64_t>(maximum);
    for (; pos < text.size(); ++pos) {
        const char ch = text[pos];
        unsigned digit = 0;
        if (ch >= '0' && ch <= '9')
            digit = static_cast<unsigned>(ch - '0');
        else if (base == 16 && ch >= 'a' && ch <= 'f')
            digit = static_cast<unsigned>(ch - 'a' + 10);
        else if (base == 16 && ch >= 'A' && ch <= 'F')
            digit = static_cast<unsigned>(ch - 'A' + 10);
        else
            return false;
        // Checks, before multiplying, that magnitude * base + digit stays within limit. Example:
        // "2147483648" for int32 reaches magnitude 214748364 with digit 8, and (2147483647 - 8) /
        // 10 = 214748363 is smaller, so it fails. Hexadecimal gets no wrap-around: "$FFFFFFFF"
        // exceeds the int32 maximum.
        if (magnitude > (limit - digit) / base)
            return false;
        magnitude = magnitude * base + digit;
    }
    // Negating in unsigned arithmetic lets the magnitude 2^63 of the int64 minimum come out
    // without signed overflow.
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

[[noreturn]] void InvalidInteger(const std::string& text) {
    throw EConvertError("'" + text + "' is not a valid integer value");
}

[[noreturn]] void InvalidFloat(const std::string& text) {
    throw EConvertError("'" + text + "' is not a valid floating point value");
}

} // namespace

std::string IntToHex(int32_t value, int digits) {
    // Casting to uint32_t shows a negative Integer as its 32-bit pattern: IntToHex(-1, 2) gives
    // "FFFFFFFF".
    return Hex(static_cast<uint32_t>(value), digits);
}

std::string IntToHex(int64_t value, int digits) {
    return Hex(static_cast<uint64_t>(value), digits);
}

bool TryStrToInt(const std::string& text, int32_t& value) {
    int64_t wide = 0;
    if (!ParseInteger(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), wide))
        return false;
    // ParseInteger has already kept wide within the int32 range, so the cast keeps the value.
    value = static_cast<int32_t>(wide);
    return true;
}

int32_t StrToInt(const std::string& text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        InvalidInteger(text);
    return value;
}

int32_t StrToIntDef(const std::string& text, int32_t defaultValue) {
    int32_t value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

bool TryStrToInt64(const std::string& text, int64_t& value) {
    return ParseInteger(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                        value);
}

int64_t StrToInt64(const std::string& text) {
    int64_t value = 0;
    if (!TryStrToInt64(text, value))
        InvalidInteger(text);
    return value;
}

int64_t StrToInt64Def(const std::string& text, int64_t defaultValue) {
    int64_t value = 0;
    return TryStrToInt64(text, value) ? value : defaultValue;
}

// ---- floating point and currency ----

std::string FloatToStr(double value) {
    return FloatToStr(value, FormatSettings());
}

std::string FloatToStr(double value, const TFormatSettings& settings) {
    return FloatDigitsToText(TFloatDigits::FromDouble(value), TFloatFormat::ffGeneral, 15, 0, settings);
}

namespace {

// The number in C form ("-12.5e3") when text is one in the settings' form, blanks around allowed.
bool CanonicalNumber(const std::string& text, char decimalSeparator, bool allowExponent, std::string& out) {
    // Leading and trailing characters with codes up to 32 are removed first. Only the settings'
    // separator is read and no thousands separator is accepted, so with ',' the text " -12,5e3 "
    // becomes "-12.5e3", while "1.234,5" fails.
    const std::string t = Trim(text);
    size_t pos = 0;
    out.clear();
    if (pos < t.size() && (t[pos] == '-' || t[pos] == '+'))
        out += t[pos++];
    bool digits = false;
    while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
        out += t[pos++];
        digits = true;
    }
    if (pos < t.size() && t[pos] == decimalSeparator) {
        out += '.';
        ++pos;
        while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
            out += t[pos++];
            digits = true;
        }
    }
    // At least one digit must appear on either side of the separator: ".5" and "5." are accepted,
    // "." and "-" are not.
    if (!digits)
        return false;
    if (allowExponent && pos < t.size() && (t[pos] == 'e' || t[pos] == 'E')) {
        out += 'e';
        ++pos;
        if (pos < t.size() && (t[pos] == '-' || t[pos] == '+'))
            out += t[pos++];
        bool expDigits = false;
        while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
            out += t[pos++];
            expDigits = true;
        }
        // An "e" with no exponent digits, as in "1e" or "1e+", fails. With allowExponent false the
        // 'e' stays unread, and the end check below fails instead.
        if (!expDigits)
            return false;
    }
    // Anything left over after the number rejects the whole text.
    return pos == t.size();
}

} // namespace

bool TryStrToFloat(const std::string& text, double& value) {
    return TryStrToFloat(text, value, FormatSettings());
}

bool TryStrToFloat(const std::string& text, double& value, const TFormatSettings& settings) {
    std::string canonical;
    if (!CanonicalNumber(text, settings.DecimalSeparator, true, canonical))
        return false;
    // The canonical form uses ".", so the C locale's strtod reads it; only the C locale is in use.
    errno = 0;
    const double result = std::strtod(canonical.c_str(), nullptr);
    // Only overflow to infinity fails, as with "1e400"; an underflow that also sets ERANGE still
    // returns the small value strtod gave.
    if (errno == ERANGE && std::isinf(result))
        return false;
    value = result;
    return true;
}

double StrToFloat(const std::string& text) {
    return StrToFloat(text, FormatSettings());
}

double StrToFloat(const std::string& text, const TFormatSettings& settings) {
    double value = 0;
    if (!TryStrToFloat(text, value, settings))
        InvalidFloat(text);
    return value;
}

std::string FormatFloat(const std::string& format, double value) {
    return FormatFloat(format, value, FormatSettings());
}

std::string FormatFloat(const std::string& format, double value, const TFormatSettings& settings) {
    return FloatDigitsToPicture(format, TFloatDigits::FromDouble(value), settings);
}

std::string FormatCurr(const std::string& format, Currency value) {
    return FormatCurr(format, value, FormatSettings());
}

std::string FormatCurr(const std::string& format, Currency value, const TFormatSettings& settings) {
    return FloatDigitsToPicture(format, TFloatDigits::FromCurrency(value), settings);
}

std::string CurrToStr(Currency value) {
    return CurrToStr(value, FormatSettings());
}

std::string CurrToStr(Currency value, const TFormatSettings& settings) {
    return value.ToString(settings.DecimalSeparator);
}

bool TryStrToCurr(const std::string& text, Currency& value) {
    return TryStrToCurr(text, value, FormatSettings());
}

bool TryStrToCurr(const std::string& text, Currency& value, const TFormatSettings& settings) {
    std::string canonical;
    if (!CanonicalNumber(text, settings.DecimalSeparator, false, canonical))
        return false;
    // The canonical form always uses '.', whatever the settings' separator is.
    return Currency::TryFromString(canonical, value, '.');
}

Currency StrToCurr(const std::string& text) {
    return StrToCurr(text, FormatSettings());
}

Currency StrToCurr(const std::string& text, const TFormatSettings& settings) {
    Currency value;
    if (!TryStrToCurr(text, value, settings))
        InvalidFloat(text);
    return value;
}

// ---- trimming, case, comparison ----

namespace {
bool IsTrimmed(char ch) {
    // The unsigned cast keeps bytes 0x80 and above, including those of UTF-8 sequences, from being
    // trimmed; every control character and the blank are trimmed.
    return static_cast<unsigned char>(ch) <= ' ';
}
} // namespace

std::string Trim(const std::string& s) {
    // A text made only of blanks and control characters becomes empty.
    return TrimLeft(TrimRight(s));
}

std::string TrimLeft(const std::string& s) {
    size_t start = 0;
    while (start < s.size() && IsTrimmed(s[start]))
        ++start;
    return s.substr(start);
}

std::string TrimRight(const std::string& s) {
    size_t end = s.size();
    while (end > 0 && IsTrimmed(s[end - 1]))
        --end;
    return s.substr(0, end);
}

std::string UpperCase(const std::string& s) {
    std::string out = s;
    for (char& ch : out) {
        // Bytes of multi-byte UTF-8 sequences lie at 0x80 and above, so they pass through
        // unchanged.
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    }
    return out;
}

std::string LowerCase(const std::string& s) {
    std::string out = s;
    for (char& ch : out) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return out;
}

int CompareText(const std::string& a, const std::string& b) {
    const std::string ua = UpperCase(a);
    const std::string ub = UpperCase(b);
    // The upper-cased bytes are compared, so '_' (0x5F) sorts after every letter, since letters
    // end at 'Z' (0x5A). The result is cut down to -1, 0 or 1.
    const int result = ua.compare(ub);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool SameText(const std::string& a, const std::string& b) {
    return CompareText(a, b) == 0;
}

std::string AnsiUpperCase(const std::string& s) {
    // The locale name is read from FormatSettings() at every call, so a change to the process
    // settings affects the next call.
    return sysutils_locale::UpperText(s, FormatSettings().LocaleName);
}

std::string AnsiLowerCase(const std::string& s) {
    return sysutils_locale::LowerText(s, FormatSettings().LocaleName);
}

int AnsiCompareStr(const std::string& a, const std::string& b) {
    return sysutils_locale::CompareText(a, b, false, FormatSettings().LocaleName);
}

int AnsiCompareText(const std::string& a, const std::string& b) {
    return sysutils_locale::CompareText(a, b, true, FormatSettings().LocaleName);
}

bool AnsiSameText(const std::string& a, const std::string& b) {
    return AnsiCompareText(a, b) == 0;
}

bool AnsiSameStr(const std::string& a, const std::string& b) {
    return AnsiCompareStr(a, b) == 0;
}

// ---- replacing and quoting ----

std::string StringReplace(const std::string& s, const std::string& oldPattern, const std::string& newPattern,
                          TReplaceFlags flags) {
    // An empty pattern would match at every position, so the text is returned as it is.
    if (oldPattern.empty())
        return s;
    const bool all = (flags & rfReplaceAll) != 0;
    if ((flags & rfIgnoreCase) == 0) {
        std::string out;
        size_t pos = 0;
        while (true) {
            const size_t found = s.find(oldPattern, pos);
            if (found == std::string::npos)
                break;
            out.append(s, pos, found - pos);
            out += newPattern;
            // The search resumes after the replaced text, so new text is never scanned again:
            // replacing "a" with "aa" in "aa" with rfReplaceAll gives "aaaa".
            pos = found + oldPattern.size();
            if (!all)
                break;
        }
        out.append(s, pos, std::string::npos);
        return out;
    }
    // Character by character, so that case forms of different byte lengths line up.
    std::u32string text = Utf8ToChars(s);
    std::u32string pattern = Utf8ToChars(oldPattern);
    // The folded copy serves only for matching. UpperChar maps each code point to one code point,
    // so an index in folded is the same index in text, and the original characters are copied out
    // of text.
    std::u32string folded = text;
    for (char32_t& ch : folded)
        ch = sysutils_locale::UpperChar(ch);
    for (char32_t& ch : pattern)
        ch = sysutils_locale::UpperChar(ch);
    const std::u32string replacement = Utf8ToChars(newPattern);
    std::u32string out;
    size_t pos = 0;
    while (true) {
        const size_t found = folded.find(pattern, pos);
        if (found == std::u32string::npos)
            break;
        out.append(text, pos, found - pos);
        out += replacement;
        pos = found + pattern.size();
        if (!all)
            break;
    }
    out.append(text, pos, std::u32string::npos);
    // CharsToUtf8 writes raw-byte values back as their bytes, so invalid bytes outside the matches
    // keep their original bytes.
    return CharsToUtf8(out);
}

std::string QuotedStr(const std::string& s) {
    std::string out = "'";
    // Example: it's becomes 'it''s'.
    for (char ch : s) {
        out += ch;
        if (ch == '\'')
            out += '\'';
    }
    return out + "'";
}

// ---- Format ----

namespace {

// Holds references to the format, arguments and settings, so it must not outlive them; Format
// builds one as a temporary and runs it at once. FNext is shared by "*", index specifiers and
// conversions, in the order they are read.
class TFormatter {
public:
    TFormatter(const std::string& fmt, const std::vector<Variant>& args, const TFormatSettings& settings)
        : FFmt(fmt), FArgs(args), FSettings(settings) {}

    // Copies the text between percent signs as it is and turns "%%" into "%". Every other percent
    // sign goes to Spec, with pos just past it, and Spec moves pos past the whole specifier.
    std::string Run() {
        std::string out;
        size_t pos = 0;
        while (pos < FFmt.size()) {
            const size_t percent = FFmt.find('%', pos);
            if (percent == std::string::npos) {
                out.append(FFmt, pos, std::string::npos);
                break;
            }
            out.append(FFmt, pos, percent - pos);
            pos = percent + 1;
            if (pos < FFmt.size() && FFmt[pos] == '%') {
                out += '%';
                ++pos;
                continue;
            }
            out += Spec(pos);
        }
        return out;
    }

private:
    [[noreturn]] void Invalid() const {
        throw EConvertError("Format '" + FFmt + "' invalid or incompatible with argument");
    }

    // Every conversion and every "*" consumes one argument; running past the list raises
    // EConvertError instead of reading beyond the vector.
    const Variant& NextArg() {
        if (FNext >= FArgs.size())
            throw EConvertError("No argument for format '" + FFmt + "'");
        return FArgs[FNext++];
    }

    // A number of digits or "*" (taken from the arguments); -1 when neither is there.
    long Number(size_t& pos) {
        if (pos < FFmt.size() && FFmt[pos] == '*') {
            ++pos;
            const Variant& arg = NextArg();
            // A "*" needs an Integer argument, and its value is returned as it is, without the
            // 100000 cap that digit strings get.
            if (arg.VarType() != TVarType::varInteger)
                Invalid();
            return arg.AsInteger();
        }
        long value = -1;
        while (pos < FFmt.size() && FFmt[pos] >= '0' && FFmt[pos] <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (FFmt[pos] - '0');
            // The cap stops a long digit run before the long overflows; "%100001d" raises the
            // format error.
            if (value > 100000)
                Invalid();
            ++pos;
        }
        return value;
    }

    std::string Spec(size_t& pos) {
        long width = Number(pos);
        // An index specifier: "%1:s" moves FNext to 1, so this conversion and every later one
        // without an index continue from there, and "%:s" means index 0. The width is then parsed
        // afresh.
        if (pos < FFmt.size() && FFmt[pos] == ':') {
            if (width < 0)
                width = 0;
            FNext = static_cast<size_t>(width);
            ++pos;
            width = -1;
        }
        bool left = false;
        // The '-' is looked for only when no number has been read yet: in "%-5d" the first Number
        // returns -1, the '-' is taken, and 5 is read as the width.
        if (width < 0 && pos < FFmt.size() && FFmt[pos] == '-') {
            left = true;
            ++pos;
        }
        if (width < 0)
            width = Number(pos);
        long precision = -1;
        if (pos < FFmt.size() && FFmt[pos] == '.') {
            ++pos;
            precision = Number(pos);
            // A '.' with no digits after it means precision 0.
            if (precision < 0)
                precision = 0;
        }
        // A format that ends inside a specifier, such as a lone trailing "%", raises the format
        // error.
        if (pos >= FFmt.size())
            Invalid();
        const char type = FFmt[pos++];
        std::string text = Convert(type, precision);
        // Width counts characters, not bytes, and only pads: a text longer than the width is kept
        // whole.
        const long length = Length(text);
        if (width > length) {
            const std::string padding(static_cast<size_t>(width - length), ' ');
            text = left ? text + padding : padding + text;
        }
        return text;
    }

    std::string Convert(char type, long precision) {
        switch (type) {
        case 'd':
        case 'D':
        case 'u':
        case 'U':
        case 'x':
        case 'X':
            // OR-ing 0x20 turns an ASCII capital into its lower-case letter, so "D" acts as "d".
            // "x" and "X" both give upper-case hexadecimal because Hex uses capitals.
            return IntegerText(static_cast<char>(type | 0x20), precision);
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'n':
        case 'N':
        case 'm':
        case 'M':
            return FloatText(static_cast<char>(type | 0x20), precision);
        case 's':
        case 'S': {
            const Variant& arg = NextArg();
            if (arg.VarType() != TVarType::varString)
                Invalid();
            std::string text = arg.AsString();
            // Precision cuts the text to that many characters through Copy.
            return precision >= 0 ? Copy(text, 1, static_cast<int>(precision)) : text;
        }
        default:
            Invalid();
        }
    }

    std::string IntegerText(char type, long precision) {
        const Variant& arg = NextArg();
        uint64_t magnitude = 0;
        bool negative = false;
        if (arg.VarType() == TVarType::varInteger) {
            const int32_t v = arg.AsInteger();
            if (type == 'd') {
                negative = v < 0;
                magnitude =
                    negative ? 0 - static_cast<uint64_t>(static_cast<int64_t>(v)) : static_cast<uint64_t>(v);
            } else {
                // For u and x an Integer is read as its 32-bit unsigned pattern, so Format("%x",
                // {-1}) gives "FFFFFFFF"; an Int64 gives all 64 bits.
                magnitude = static_cast<uint32_t>(v);
            }
        } else if (arg.VarType() == TVarType::varInt64) {
            const int64_t v = arg.AsInt64();
            if (type == 'd') {
                negative = v < 0;
                // Negating in unsigned arithmetic gives 2^63 for the int64 minimum without
                // overflow.
                magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            } else {
                magnitude = static_cast<uint64_t>(v);
            }
        } else {
            Invalid();
        }
        std::string digits = type == 'x' ? Hex(magnitude, 0) : std::to_string(magnitude);
        // Zeros go between the sign and the digits: -5 with "%.4d" gives "-0005".
        if (precision > static_cast<long>(digits.size()))
            digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
        return negative ? "-" + digits : digits;
    }

    std::string FloatText(char type, long precision) {
        const Variant& arg = NextArg();
        TFloatDigits value;
        switch (arg.VarType()) {
        case TVarType::varDouble:
        case TVarType::varDate:
            value = TFloatDigits::FromDouble(arg.AsFloat());
            break;
        case TVarType::varCurrency:
            value = TFloatDigits::FromCurrency(arg.AsCurrency());
            break;
        default:
            Invalid();
        }
        // -1 keeps each type's default below, and any explicit precision is capped at 18.
        const int p = precision < 0 ? -1 : static_cast<int>(precision > 18 ? 18 : precision);
        switch (type) {
        case 'e':
            return FloatDigitsToText(value, TFloatFormat::ffExponent, p < 0 ? 15 : p, 3, FSettings);
        case 'g':
            return FloatDigitsToText(value, TFloatFormat::ffGeneral, p < 0 ? 15 : p, 0, FSettings);
        case 'f':
            return FloatDigitsToText(value, TFloatFormat::ffFixed, 18, p < 0 ? 2 : p, FSettings);
        case 'n':
            return FloatDigitsToText(value, TFloatFormat::ffNumber, 18, p < 0 ? 2 : p, FSettings);
        // Only 'm' reaches here, since Convert passes just e, f, g, n and m.
        default:
            return FloatDigitsToText(value, TFloatFormat::ffCurrency, 18,
                                     p < 0 ? FSettings.CurrencyDecimals : p, FSettings);
        }
    }

    const std::string& FFmt;
    const std::vector<Variant>& FArgs;
    const TFormatSettings& FSettings;
    // Starts at 0 for each Format call, since each call builds a new formatter.
    size_t FNext = 0;
};

} // namespace

std::string Format(const std::string& fmt, const std::vector<Variant>& args) {
    return Format(fmt, args, FormatSettings());
}

std::string Format(const std::string& fmt, const std::vector<Variant>& args,
                   const TFormatSettings& settings) {
    return TFormatter(fmt, args, settings).Run();
}
