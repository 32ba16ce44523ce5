/*
 * Splits, joins and searches delimited texts and tagged values. ResolveNextToken, Implode, Explode
 * and ValidNumberCSV turn their separator character into UTF-8 and match it as a substring, so a
 * multi-byte separator behaves like a single byte. PosCSV and PosToken find an element by wrapping
 * the searched text in delimiters. They return the 1-based position from Pos, or 0 when it is
 * absent.
 */
#include "framework/util/StringCL.h"
#include "platform/rtl/CodePage.h"

namespace {

// The texts of a PosToken value: every element of an array up to count, else its single text.
std::vector<std::string> TokenTexts(const TTokenValues& values, int count) {
    // An array gives its first count elements, or fewer when it is shorter; a single value gives
    // its text whatever count says.
    if (const auto* array = std::get_if<std::vector<Variant>>(&values)) {
        std::vector<std::string> texts;
        for (int i = 0; i < count && static_cast<size_t>(i) < array->size(); ++i)
            texts.push_back(VarToStr((*array)[static_cast<size_t>(i)]));
        // A count of 0 or less gives the side one empty text, so the search runs with no delimiter
        // on that side. A positive count with an empty array gives no texts, and PosToken then
        // finds nothing.
        if (count <= 0)
            texts.emplace_back();
        return texts;
    }
    return {VarToStr(std::get<Variant>(values))};
}

} // namespace

std::string TString::ResolveNextToken(std::string& S, char32_t Token) {
    const std::string token = CharToUtf8(Token);
    const size_t found = S.find(token);
    std::string result;
    if (found == std::string::npos) {
        // With no token, the whole rest is the result and S is left empty, so a loop that runs
        // until S is empty stops.
        result.swap(S);
        return result;
    }
    result = S.substr(0, found);
    // The token itself is consumed: "a;b;c" with ";" gives "a" and leaves "b;c".
    S.erase(0, found + token.size());
    return result;
}

int TString::PosCSV(const std::string& SubStr, const std::string& Str, int EmptyValue,
                    const std::string& Sep) {
    if (Str.empty())
        return EmptyValue;
    // Both sides are upper-cased for a case-insensitive match. Str is not wrapped, so its first
    // and last elements are found only if it carries the separator at its ends: "B" in ",A,B,"
    // with "," is found at 3.
    return Pos(AnsiUpperCase(Sep + SubStr + Sep), AnsiUpperCase(Str));
}

int TString::PosToken(const std::string& SubStr, const std::string& Str, int StartCount, int EndCount,
                      const TTokenValues& StartValues, const TTokenValues& EndValues,
                      bool BreakAfterFirstMatch) {
    int best = 0;
    for (const std::string& start : TokenTexts(StartValues, StartCount)) {
        for (const std::string& end : TokenTexts(EndValues, EndCount)) {
            const int found = Pos(start + SubStr + end, Str);
            if (found == 0)
                continue;
            // With BreakAfterFirstMatch the first hit in loop order wins, start texts outermost;
            // otherwise the lowest position over all pairs wins.
            if (BreakAfterFirstMatch)
                return found;
            if (best == 0 || found < best)
                best = found;
        }
    }
    return best;
}

std::string TString::ArrayToCSV(const std::string& ASeparatorStr, const std::string& ABeginStr,
                                const std::string& AEndStr, const std::vector<std::string>& AArray) {
    std::string result;
    for (size_t i = 0; i < AArray.size(); ++i)
        result += (i > 0 ? ASeparatorStr : "") + ABeginStr + AArray[i] + AEndStr;
    return result;
}

std::string TString::Implode(const std::vector<std::string>& AList, char32_t ASeparator) {
    std::string result;
    const std::string separator = CharToUtf8(ASeparator);
    for (size_t i = 0; i < AList.size(); ++i)
        result += (i > 0 ? separator : "") + AnsiToUtf8(Utf8ToAnsi(AList[i]).substr(0, 255));
    return result;
}

ShortStringArray TString::Explode(const std::string& AStr, char32_t ASeparator) {
    ShortStringArray result;
    // The empty text gives no elements; otherwise n separators give n + 1 elements, empty ones
    // included, so "a,,b" gives "a", "", "b".
    if (AStr.empty())
        return result;
    const std::string separator = CharToUtf8(ASeparator);
    size_t start = 0;
    while (true) {
        const size_t found = AStr.find(separator, start);
        if (found == std::string::npos) {
            result.push_back(AStr.substr(start));
            return result;
        }
        result.push_back(AStr.substr(start, found - start));
        start = found + separator.size();
    }
}

std::string TString::ValidNumberCSV(const std::string& Value, char32_t Separator) {
    std::string result;
    const std::string separator = CharToUtf8(Separator);
    for (const std::string& element : Explode(Value, Separator)) {
        int number = 0;
        // Only non-negative integers survive, in their original spelling: "1,x,-2,3" gives "1,3".
        if (TryStrToInt(element, number) && number >= 0)
            result += (result.empty() ? "" : separator) + element;
    }
    return result;
}

std::string TString::ConcatWithWildcard(const std::string& Target, const std::string& Source,
                                        const std::string& Wildcard) {
    // An empty Target takes Source alone, so the result never starts with the wildcard.
    return Target.empty() ? Source : Target + Wildcard + Source;
}

std::string TString::ReservationStatusToCSV(const TReservationStatusSet& AStatusSet) {
    return SetToCSV(AStatusSet);
}

std::string TString::ReservationTypeToCSV(const TReservationTypeSet& ATypeSet) {
    return SetToCSV(ATypeSet);
}

std::string TString::TagAdd(const std::string& ATag, const std::string& AString) {
    const std::string tag = Trim(ATag);
    // Tag and value are both trimmed: " b " and " x " give "<b>x</b>".
    return "<" + tag + ">" + Trim(AString) + "</" + tag + ">";
}

bool TString::TaggedToString(const std::string& ATag, const std::string& ATaggedValue, std::string& AString) {
    const std::string tag = Trim(ATag);
    const std::string opening = "<" + tag + ">";
    const size_t open = ATaggedValue.find(opening);
    AString.clear();
    if (open == std::string::npos)
        return false;
    const size_t start = open + opening.size();
    const size_t close = ATaggedValue.find("</" + tag + ">");
    // The closing tag is searched from the start of the whole text. If it is missing or comes
    // before the opening tag, AString stays empty while the result is still True, which only says
    // that the opening tag was found.
    if (close != std::string::npos && close >= start)
        AString = ATaggedValue.substr(start, close - start);
    return true;
}
