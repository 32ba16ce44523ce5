/*
 * String helpers for names, cleaning, comparing and encoding. Most methods decode UTF-8 into code
 * points with Utf8ToChars, work one character at a time and encode the result again with
 * CharToUtf8 or CharsToUtf8. A few work on raw bytes instead, which is enough because the
 * characters they look for are ASCII. The unnamed-namespace helpers supply set membership, bulk
 * replacement and the pattern slicing that FormatFullName needs. The methods keep no state between
 * calls; the only shared data are constant tables and resource strings.
 */
#include "framework/util/StringCL.h"

#include <algorithm>
#include <array>

#include "platform/rtl/ResourceStrings.h"

namespace {

// Returned by Empty when the trimmed input is blank.
const TResourceString SEmpty{"SEmpty", "(Empty)"};

// The set ends at its first 0 character, so a 0 character can never be matched.
bool IsOneOf(char32_t ch, const char32_t* set) {
    for (; *set; ++set) {
        if (*set == ch)
            return true;
    }
    return false;
}

// Each character of `set` in Value replaced by the whole replacement text.
std::string ReplaceEach(const std::string& Value, const char32_t* set, const std::string& replacement) {
    // The replacement text is inserted whole; an empty one deletes the character, as
    // StripInvalidSQLChars uses it.
    std::string out;
    for (char32_t ch : Utf8ToChars(Value))
        out += IsOneOf(ch, set) ? replacement : CharToUtf8(ch);
    return out;
}

// One placeholder letter from the pattern, the caller's name argument it stands for (valid only
// during the call) and its 0-based position in the upper-cased pattern.
struct TNameSlot {
    char32_t Letter;
    const std::string* Name;
    size_t Position;
};

// The 0-based position of the first `letter` in `pattern`.
size_t FirstOf(const std::u32string& pattern, char32_t letter) {
    // A missing letter also gives 0, the same as a letter at the start. With a repeated letter
    // such as "F F" the same position comes back twice, so Between yields an empty separator.
    const size_t found = pattern.find(letter);
    return found == std::u32string::npos ? 0 : found;
}

// Only the characters strictly between the two positions; e.g. from 0 to 3 in "L, F" gives ", ".
// The result is empty when the positions are adjacent or reversed.
std::u32string Between(const std::u32string& text, size_t from, size_t to) {
    return to > from + 1 ? text.substr(from + 1, to - from - 1) : std::u32string();
}

// Used when there is no pattern. The middle name appears only when all three parts are set;
// otherwise the order is first then last, or last alone when first is empty. Trim drops the blank
// that an empty last name leaves behind.
std::string FullNameWithoutPattern(const std::string& first, const std::string& last,
                                   const std::string& middle) {
    if (!first.empty() && !middle.empty() && !last.empty())
        return Trim(first + " " + middle + " " + last);
    if (!first.empty())
        return Trim(first + " " + last);
    return Trim(last);
}

// The GSM 7-bit default alphabet, by code; 27 is the escape to the extension table.
const std::array<char32_t, 128> Gsm7Alphabet{
    U'@', U'£', U'$', U'¥', U'è', U'é', U'ù', U'ì',  U'ò', U'Ç', U'\n', U'Ø', U'ø', U'\r', U'Å', U'å',
    U'Δ', U'_', U'Φ', U'Γ', U'Λ', U'Ω', U'Π', U'Ψ',  U'Σ', U'Θ', U'Ξ',  0,    U'Æ', U'æ',  U'ß', U'É',
    U' ', U'!', U'"', U'#', U'¤', U'%', U'&', U'\'', U'(', U')', U'*',  U'+', U',', U'-',  U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7',  U'8', U'9', U':',  U';', U'<', U'=',  U'>', U'?',
    U'¡', U'A', U'B', U'C', U'D', U'E', U'F', U'G',  U'H', U'I', U'J',  U'K', U'L', U'M',  U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W',  U'X', U'Y', U'Z',  U'Ä', U'Ö', U'Ñ',  U'Ü', U'§',
    U'¿', U'a', U'b', U'c', U'd', U'e', U'f', U'g',  U'h', U'i', U'j',  U'k', U'l', U'm',  U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w',  U'x', U'y', U'z',  U'ä', U'ö', U'ñ',  U'ü', U'à',
};

} // namespace

// ---- names and case ----

std::string TString::FormatFullName(const std::string& AFormat, const std::string& AFirstName,
                                    const std::string& ALastName, const std::string& AMiddleName) {
    if (AFormat.empty())
        return FullNameWithoutPattern(AFirstName, ALastName, AMiddleName);
    // Upper-casing lets "f", "m" and "l" act as placeholders. It also upper-cases the literal
    // text, so "f de l" puts " DE " between the names.
    std::u32string pattern = Utf8ToChars(AnsiUpperCase(AFormat));
    std::vector<TNameSlot> slots;
    // Only the first three F, M or L letters become slots, in pattern order. Any other character
    // is separator text.
    for (size_t i = 0; i < pattern.size() && slots.size() < 3; ++i) {
        const char32_t ch = pattern[i];
        if (ch == U'F')
            slots.push_back({ch, &AFirstName, i});
        else if (ch == U'M')
            slots.push_back({ch, &AMiddleName, i});
        else if (ch == U'L')
            slots.push_back({ch, &ALastName, i});
    }
    if (slots.empty())
        return FullNameWithoutPattern(AFirstName, ALastName, AMiddleName);
    // The text before the first slot and after the last slot is kept as it is. The pattern is cut
    // to the span between them, so FirstOf searches only inside that span.
    const size_t start = slots.front().Position;
    const std::u32string prefix = pattern.substr(0, start);
    const std::u32string suffix = pattern.substr(slots.back().Position + 1);
    pattern = pattern.substr(start, slots.back().Position - start + 1);
    std::string result = CharsToUtf8(prefix);
    // E.g. "l, f" with Ann and Lee gives slots L at 0 and F at 3, so the result is "Lee" + ", " +
    // "Ann". An empty name drops only itself; the separator before the next name stays, so an
    // empty last name gives ", Ann".
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].Name->empty())
            continue;
        if (i > 0)
            result += CharsToUtf8(
                Between(pattern, FirstOf(pattern, slots[i - 1].Letter), FirstOf(pattern, slots[i].Letter)));
        result += *slots[i].Name;
    }
    return Trim(result + CharsToUtf8(suffix));
}

std::string TString::UpcaseFirstChar(const std::string& AString) {
    // The whole text is lowered first. Only ASCII a to z at the start or after a space are raised,
    // so "JOHN o'neil" becomes "John O'neil", while a leading accented letter, or a word after a
    // hyphen or tab, stays lower case.
    std::u32string chars = Utf8ToChars(AnsiLowerCase(AString));
    for (size_t i = 0; i < chars.size(); ++i) {
        if ((i == 0 || chars[i - 1] == U' ') && chars[i] >= U'a' && chars[i] <= U'z')
            chars[i] = chars[i] - U'a' + U'A';
    }
    return CharsToUtf8(chars);
}

// ---- cleaning ----

std::string TString::StripBrackets(const std::string& AString) {
    std::string out;
    // A byte-wise scan is enough here: bracket bytes never occur inside a multi-byte UTF-8
    // sequence.
    for (char ch : AString) {
        if (ch != '[' && ch != ']')
            out += ch;
    }
    return out;
}

std::string TString::StripInvalidFileChars(const std::string& Value, const std::string& AReplaceChar) {
    // The space is replaced too, along with the characters not allowed in file names.
    return ReplaceEach(Value, U" \"*/:<>?\\|", AReplaceChar);
}

std::string TString::StripInvalidComponentNameChars(const std::string& Value,
                                                    const std::string& AReplaceChar) {
    // Adds "-" and "." to the set used for file names.
    return ReplaceEach(Value, U" \"*-./:<>?\\|", AReplaceChar);
}

std::string TString::StripInvalidChars(const std::string& AString, const std::string& AValidChars,
                                       const std::string& AReplaceChar) {
    const std::u32string valid = Utf8ToChars(AValidChars);
    // Only the first part of AReplaceChar that Copy returns is used; an empty AReplaceChar deletes
    // invalid characters.
    const std::string replacement = Copy(AReplaceChar, 1, 1);
    std::string out;
    for (char32_t ch : Utf8ToChars(AString))
        out += valid.find(ch) != std::u32string::npos ? CharToUtf8(ch) : replacement;
    return out;
}

std::string TString::StripInvalidChars(const std::string& AString, const std::string& AValidChars,
                                       bool AOnlyLeading, char32_t ALeadingChar,
                                       const std::string& AReplaceChar) {
    // With AOnlyLeading, the leading run of ALeadingChar is dropped and the next character is kept
    // without a check. The rest is checked, and the whole AReplaceChar replaces each invalid
    // character. E.g. "00A1B" with digits valid, "0" leading and "_" gives "A1_".
    if (!AOnlyLeading)
        return StripInvalidChars(AString, AValidChars, AReplaceChar);
    const std::u32string valid = Utf8ToChars(AValidChars);
    const std::u32string chars = Utf8ToChars(AString);
    size_t i = 0;
    while (i < chars.size() && chars[i] == ALeadingChar)
        ++i;
    std::string out;
    if (i < chars.size())
        out += CharToUtf8(chars[i++]);
    for (; i < chars.size(); ++i)
        out += valid.find(chars[i]) != std::u32string::npos ? CharToUtf8(chars[i]) : AReplaceChar;
    return out;
}

std::string TString::StripInvalidSQLChars(const std::string& Value) {
    // Deletes double and single quotes.
    return ReplaceEach(Value, U"\"'", "");
}

std::string TString::StripHTMLTags(const std::string& AHTML) {
    // Line breaks are dropped everywhere, and text from "<" to ">" is dropped. A tab or space is
    // dropped when the next raw byte is a blank, a line break or "<", so "a \t b" becomes "a b".
    std::string text;
    bool inTag = false;
    for (size_t i = 0; i < AHTML.size(); ++i) {
        const char ch = AHTML[i];
        if (ch == '\r' || ch == '\n')
            continue;
        if (ch == '<') {
            inTag = true;
        } else if (ch == '>') {
            inTag = false;
        } else if (!inTag) {
            const char next = i + 1 < AHTML.size() ? AHTML[i + 1] : '\0';
            const bool blank = ch == '\t' || ch == ' ';
            if (!(blank && (next == '\t' || next == '\n' || next == '\r' || next == ' ' || next == '<')))
                text += ch;
        }
    }
    // "&amp;" is decoded last, so "&amp;lt;" ends as "&lt;" and not "<".
    for (const auto& [entity, value] :
         {std::pair{"&quot;", "\""}, std::pair{"&apos;", "'"}, std::pair{"&gt;", ">"}, std::pair{"&lt;", "<"},
          std::pair{"&amp;", "&"}})
        text = StringReplace(text, entity, value, rfReplaceAll);
    return text;
}

std::string TString::StripRTFTags(const std::string& ARTF) {
    // "\\", "\{" and "\}" give the literal character. Any other backslash skips up to and
    // including the next ";", and the rest of the text is dropped when no ";" follows. Bare braces
    // stay, so "{\rtf1;Hi}" becomes "{Hi}".
    std::string out;
    for (size_t i = 0; i < ARTF.size(); ++i) {
        if (ARTF[i] != '\\') {
            out += ARTF[i];
            continue;
        }
        const char next = i + 1 < ARTF.size() ? ARTF[i + 1] : '\0';
        if (next == '\\' || next == '{' || next == '}') {
            out += next;
            ++i;
            continue;
        }
        const size_t end = ARTF.find(';', i);
        if (end == std::string::npos)
            break;
        i = end;
    }
    return out;
}

std::string TString::TrimTrailingLineFeed(const std::string& AString) {
    // Only one trailing CR LF pair is removed; a lone LF or CR stays.
    if (AString.size() >= 2 && AString.compare(AString.size() - 2, 2, "\r\n") == 0)
        return AString.substr(0, AString.size() - 2);
    return AString;
}

std::string TString::RightTrimChars(const std::string& S, const std::string& Chars) {
    // Compares by code point, so Chars may hold non-ASCII characters.
    const std::u32string set = Utf8ToChars(Chars);
    std::u32string chars = Utf8ToChars(S);
    while (!chars.empty() && set.find(chars.back()) != std::u32string::npos)
        chars.pop_back();
    return CharsToUtf8(chars);
}

std::string TString::FastKeepChars(const std::string& AText, const TSysCharSet& AChars) {
    std::string out;
    for (char32_t ch : Utf8ToChars(AText)) {
        if (CharInSet(ch, AChars))
            out += CharToUtf8(ch);
    }
    return out;
}

std::string TString::ExtractNumbers(const std::string& AStr) {
    // ASCII digits only, so "+47 (22) 12" gives "472212".
    std::string out;
    for (char ch : AStr) {
        if (ch >= '0' && ch <= '9')
            out += ch;
    }
    return out;
}

std::string TString::QualifyString(const std::string& AStr) {
    // Built on the first call only. Spaces and every punctuation mark except "*", "+", "-" and "/"
    // are dropped.
    static const TSysCharSet qualified =
        CharSetOf("*+-/0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzÅÆÖØåæöø");
    return FastKeepChars(AStr, qualified);
}

std::string TString::RemoveCountryCodeFromPhoneMask(const std::string& APhoneMask) {
    // The text after the first "_", so "47_### ##" gives "### ##"; the whole mask is returned when
    // there is no "_".
    const size_t found = APhoneMask.find('_');
    return found == std::string::npos ? APhoneMask : APhoneMask.substr(found + 1);
}

std::string TString::Empty(const std::string& AStr) {
    const std::string trimmed = Trim(AStr);
    return trimmed.empty() ? LoadResString(SEmpty) : trimmed;
}

// ---- comparing and searching ----

int TString::CompareStr(std::string& Str, const std::string& AStr,
                        const TCompareOptionSet& CompareOptionSet) {
    // Str is changed by the call: with coCaseInsensitive it is upper-cased in place, whatever the
    // result.
    std::string other = AStr;
    if (CompareOptionSet.Contains(coCaseInsensitive)) {
        Str = AnsiUpperCase(Str);
        other = AnsiUpperCase(AStr);
    }
    int result = AnsiCompareStr(Str, other);
    // With coByChar and two unequal, non-empty texts, the result is replaced by the number of Str
    // characters that occur nowhere in the other text, or 0 when all occur, so the sign of the
    // order is lost. E.g. "AB1" against "ABC" gives 1. With coRemoveInvalidChars those characters
    // are also removed from Str.
    if (result != 0 && CompareOptionSet.Contains(coByChar) && !Str.empty() && !other.empty()) {
        const std::u32string allowed = Utf8ToChars(other);
        const std::u32string chars = Utf8ToChars(Str);
        std::u32string filtered;
        for (char32_t ch : chars) {
            if (allowed.find(ch) != std::u32string::npos)
                filtered += ch;
        }
        if (filtered != chars) {
            result = static_cast<int>(chars.size() - filtered.size());
            if (CompareOptionSet.Contains(coRemoveInvalidChars))
                Str = CharsToUtf8(filtered);
        } else {
            result = 0;
        }
    }
    return result;
}

int TString::CharacterCount(char32_t ACharValue, const std::string& AString) {
    int count = 0;
    for (char32_t ch : Utf8ToChars(AString)) {
        if (ch == ACharValue)
            ++count;
    }
    return count;
}

bool TString::Unique(const std::string& AString) {
    // The empty text counts as unique; each character is searched for in the rest of the text.
    const std::u32string chars = Utf8ToChars(AString);
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars.find(chars[i], i + 1) != std::u32string::npos)
            return false;
    }
    return true;
}

int TString::CountPos(const std::string& SubStr, const std::string& S) {
    // Counts matches that do not overlap, byte-wise, so "aa" occurs once in "aaa".
    if (SubStr.empty() || S.empty())
        return 0;
    int count = 0;
    for (size_t pos = S.find(SubStr); pos != std::string::npos; pos = S.find(SubStr, pos + SubStr.size()))
        ++count;
    return count;
}

int TString::LastPos(const std::string& SubStr, const std::string& S) {
    // A 1-based position in code points, so "b" in "abcb" gives 4; 0 when SubStr is empty or not
    // found.
    if (SubStr.empty())
        return 0;
    const std::u32string text = Utf8ToChars(S);
    const size_t found = text.rfind(Utf8ToChars(SubStr));
    return found == std::u32string::npos ? 0 : static_cast<int>(found) + 1;
}

bool TString::TextInString(const std::vector<std::string>& Texts, const std::string& AString) {
    // True only when every text occurs, ignoring case; an empty list gives true.
    const std::string text = AnsiUpperCase(AString);
    for (const std::string& t : Texts) {
        if (Pos(AnsiUpperCase(t), text) == 0)
            return false;
    }
    return true;
}

bool TString::IndexOf(const std::string& Value, const std::vector<std::string>& Array) {
    // True when any element equals Value, ignoring case.
    for (const std::string& element : Array) {
        if (AnsiSameText(element, Value))
            return true;
    }
    return false;
}

int TString::StringArrayElementMaxLength(const std::vector<std::string>& AStringArray) {
    // 0 for an empty array.
    int longest = 0;
    for (const std::string& element : AStringArray)
        longest = std::max(longest, Length(element));
    return longest;
}

// ---- conversions ----

std::string TString::ConvertParam(const std::string& AParam) {
    std::string out;
    // A space becomes "+", and code points in the listed ranges become "%" with two hex digits, so
    // "a b&c" gives "a+b%26c". In ASCII only digits, letters, "=", "?", "@", "_" and "`" pass
    // unchanged; code points above 255 pass as UTF-8.
    for (char32_t ch : Utf8ToChars(AParam)) {
        const bool encoded = ch <= 31 || (ch >= 33 && ch <= 47) || (ch >= 58 && ch <= 60) || ch == 62 ||
                             (ch >= 91 && ch <= 94) || (ch >= 123 && ch <= 255);
        if (ch == U' ')
            out += '+';
        else if (encoded)
            out += "%" + IntToHex(static_cast<int32_t>(ch), 2);
        else
            out += CharToUtf8(ch);
    }
    return out;
}

std::string TString::ConvertTo7Bit(const std::string& AText) {
    std::string out;
    // Each character becomes its index in the table, so "@" gives 0 and "é" gives 5. Index 27 is
    // skipped so that no character maps to the escape code. A character not in the table keeps
    // only its low byte.
    for (char32_t ch : Utf8ToChars(AText)) {
        size_t code = 0;
        while (code < Gsm7Alphabet.size() && (Gsm7Alphabet[code] != ch || code == 27))
            ++code;
        out += static_cast<char>(code < Gsm7Alphabet.size() ? code : (ch & 0xFF));
    }
    return out;
}

std::string TString::EscapeString(const std::string& AStr) {
    // Single quotes are doubled, and "%", "-", "[", "]" and "_" are wrapped in brackets, so
    // "50%_off" gives "50[%][_]off".
    std::string out;
    for (char ch : AStr) {
        if (ch == '\'')
            out += "''";
        else if (ch == '%' || ch == '-' || ch == '[' || ch == ']' || ch == '_')
            out += std::string("[") + ch + "]";
        else
            out += ch;
    }
    return out;
}

std::string TString::SmokerToStr(TSmokerStatus ASmoker) {
    // Each value gives the text that StrToSmoker maps back to it; anything other than the two
    // known values gives "Unknown".
    switch (ASmoker) {
    case ssNotSmoker:
        return "No";
    case ssSmoker:
        return "Yes";
    default:
        return "Unknown";
    }
}

TSmokerStatus TString::StrToSmoker(const std::string& AString) {
    // Matching ignores case; any text other than "No" or "Yes" gives ssUnknown.
    if (SameText(AString, "No"))
        return ssNotSmoker;
    if (SameText(AString, "Yes"))
        return ssSmoker;
    return ssUnknown;
}
