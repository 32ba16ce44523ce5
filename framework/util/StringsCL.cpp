/*
 * Implements TTStrings' class methods for string lists: trimming every item, joining items into
 * delimited text, substring search, and expanding number lists such as "1,3-5,8". GetNumbers wraps
 * GetNumbersStringList. That function first checks the characters, then splits the text on
 * ADelimiter. It expands each item through AddItem or AddRange, and both of these enforce
 * MaxNumbers.
 */
#include "framework/util/StringsCL.h"

#include <cstdint>
#include <exception>

#include "framework/util/StringCL.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Replaces each item in place with the result of AChange applied to it.
void ReplaceItems(TStrings& S, std::string (*AChange)(const std::string&)) {
    for (int i = 0; i < S.Count(); ++i)
        S.SetStrings(i, AChange(S[i]));
}

std::string UpToNul(const std::string& S) {
    // With no NUL, find gives npos and substr keeps the whole string.
    return S.substr(0, S.find('\0'));
}

bool OnlyNumberChars(const std::string& AStr, char32_t ADelimiter, char32_t AContDelimiter) {
    for (const char32_t ch : Utf8ToChars(AStr)) {
        if ((ch < U'0' || ch > U'9') && ch != ADelimiter && ch != AContDelimiter)
            return false;
    }
    return true;
}

// Each adds to AList; false when that would make the list longer than the limit.
bool AddItem(TStringList& AList, const std::string& AItem) {
    if (static_cast<size_t>(AList.Count()) >= TTStrings::MaxNumbers)
        return false;
    AList.Add(AItem);
    return true;
}

bool AddRange(TStringList& AList, int32_t AStart, int32_t AEnd) {
    if (AEnd < AStart)
        return true;
    // The count is computed in 64 bits so that, for example, -2147483648 to 2147483647 gives
    // 4294967296 instead of overflowing, and the limit check refuses it before anything is added.
    const int64_t count = int64_t{AEnd} - AStart + 1;
    if (static_cast<uint64_t>(AList.Count()) + static_cast<uint64_t>(count) > TTStrings::MaxNumbers)
        return false;
    // n is 64-bit so the loop still ends when AEnd is the largest 32-bit value.
    for (int64_t n = AStart; n <= AEnd; ++n)
        AList.Add(IntToStr(n));
    return true;
}

} // namespace

void TTStrings::Trim(TStrings& S) {
    ReplaceItems(S, ::Trim);
}

void TTStrings::TrimLeft(TStrings& S) {
    ReplaceItems(S, ::TrimLeft);
}

void TTStrings::TrimRight(TStrings& S) {
    ReplaceItems(S, ::TrimRight);
}

std::string TTStrings::ToCSV(const TStrings& AStrings, const std::string& ASeparator,
                             const std::string& APrefix, const std::string& ASuffix) {
    // An empty list yields the empty text, without prefix or suffix; otherwise a and b with
    // separator ";", prefix "(" and suffix ")" give "(a;b)".
    if (AStrings.Count() == 0)
        return {};
    std::string result = APrefix;
    for (int i = 0; i < AStrings.Count(); ++i) {
        if (i > 0)
            result += ASeparator;
        result += AStrings[i];
    }
    return result + ASuffix;
}

bool TTStrings::StrInStr(const std::string& AStr, const std::string& AStrComp) {
    const std::string needle = UpToNul(AStr);
    // The empty needle is refused outright, since find would report it in every text.
    return !needle.empty() && UpToNul(AStrComp).find(needle) != std::string::npos;
}

bool TTStrings::StrInStringList(const std::string& AStr, const TStrings& AStringList) {
    for (int i = 0; i < AStringList.Count(); ++i) {
        if (StrInStr(AStr, AStringList[i]))
            return true;
    }
    return false;
}

std::string TTStrings::GetNumbers(const std::string& AStr, char32_t ADelimiter, char32_t AContDelimiter) {
    const std::unique_ptr<TStringList> list = GetNumbersStringList(AStr, ADelimiter, AContDelimiter);
    // A nil list from a failed expansion becomes the empty text.
    return list ? list->CommaText() : std::string();
}

std::unique_ptr<TStringList> TTStrings::GetNumbersStringList(const std::string& AStr, char32_t ADelimiter,
                                                             char32_t AContDelimiter) {
    try {
        auto list = std::make_unique<TStringList>();
        // Text with a foreign character gives an empty list, not nil.
        if (!OnlyNumberChars(AStr, ADelimiter, AContDelimiter))
            return list;
        const std::string contMark = CharToUtf8(AContDelimiter);
        std::string rest = AStr;
        while (true) {
            std::string token = TString::ResolveNextToken(rest, ADelimiter);
            if (token.empty())
                break;
            // A token without the range mark is a single number and is added as it stands.
            if (token.find(contMark) == std::string::npos) {
                if (!AddItem(*list, token))
                    return nullptr;
                continue;
            }
            const std::string start = TString::ResolveNextToken(token, AContDelimiter);
            const std::string end = TString::ResolveNextToken(token, AContDelimiter);
            int32_t first = 0;
            int32_t last = 0;
            // A range side that is not an integer, such as the empty start of "-5", adds nothing;
            // only a range over the limit aborts with nil.
            if (TryStrToInt(start, first) && TryStrToInt(end, last) && !AddRange(*list, first, last))
                return nullptr;
            if (!token.empty() && !AddItem(*list, token))
                return nullptr;
        }
        return list;
    } catch (const std::exception&) {
        return nullptr;
    }
}
