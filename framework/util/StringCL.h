#pragma once
// TString: the framework's text toolbox, class methods only. Texts are UTF-8 and counted in
// characters; a character set (TSysCharSet) holds only characters up to 255. Date, time and
// number conversions follow the process's current format settings and never change them.
// Every operation that reads user input answers bad input with its failure result (empty
// text, 0, -1, False or the given default); only the base64 decoder raises (EMimeError).

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "framework/util/BaseCL.h"
#include "framework/util/ReservationTL.h"
#include "framework/util/SystemTL.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variant.h"

CORVANE_DECLARE_EXCEPTION(EMimeError, Exception);

using ShortStringArray = std::vector<std::string>;

// A single value or a variant array, as PosToken takes its start and end texts.
using TTokenValues = std::variant<Variant, std::vector<Variant>>;

extern const std::string RandomStringAlphabet;

class TString : public TBaseCL {
public:
    std::string ClassName() const override { return "TString"; }

    // ---- names and case ----
    // Composes a name after a pattern of the letters F, M and L; the text between the letters
    // separates the parts that are present.
    static std::string FormatFullName(const std::string& AFormat, const std::string& AFirstName,
                                      const std::string& ALastName, const std::string& AMiddleName);
    // Lower case, then a to z at the start and after each blank raised.
    static std::string UpcaseFirstChar(const std::string& AString);

    // ---- cleaning ----
    static std::string StripBrackets(const std::string& AString);
    // Blank, double quote and * / : < > ? \ | each replaced by the whole AReplaceChar.
    static std::string StripInvalidFileChars(const std::string& Value, const std::string& AReplaceChar);
    // The same, with - and . as well.
    static std::string StripInvalidComponentNameChars(const std::string& Value,
                                                      const std::string& AReplaceChar);
    // Each character not in AValidChars replaced by the first character of AReplaceChar.
    static std::string StripInvalidChars(const std::string& AString, const std::string& AValidChars,
                                         const std::string& AReplaceChar);
    // With AOnlyLeading: leading ALeadingChar removed, the next character kept, each later one
    // not in AValidChars replaced by the whole AReplaceChar.
    static std::string StripInvalidChars(const std::string& AString, const std::string& AValidChars,
                                         bool AOnlyLeading, char32_t ALeadingChar,
                                         const std::string& AReplaceChar);
    static std::string StripInvalidSQLChars(const std::string& Value);
    // The visible text of an HTML fragment, entities resolved.
    static std::string StripHTMLTags(const std::string& AHTML);
    // An RTF fragment without its control words; escaped \ { } kept as characters.
    static std::string StripRTFTags(const std::string& ARTF);
    static std::string TrimTrailingLineFeed(const std::string& AString);
    static std::string RightTrimChars(const std::string& S, const std::string& Chars);
    static std::string FastKeepChars(const std::string& AText, const TSysCharSet& AChars);
    static std::string ExtractNumbers(const std::string& AStr);
    // Only * + - / digits, letters and Å Æ Ö Ø å æ ö ø.
    static std::string QualifyString(const std::string& AStr);
    static std::string RemoveCountryCodeFromPhoneMask(const std::string& APhoneMask);
    // Trimmed, or "(Empty)" (translatable) when nothing is left.
    static std::string Empty(const std::string& AStr);

    // ---- validation ----
    static bool ValidFileName(const std::string& AFileName);
    static bool ValidEmailAddress(const std::string& emailAddress);
    // True with the card name in MessageText, or False with the reason; the empty number passes.
    static bool ValidCreditCard(const std::string& CardNumber, std::string& MessageText);
    static bool ValidEANNumber(const std::string& EAN, int Len);
    // Brings a scanned article number to AValidLength digits by dropping a prefix of zeros (any
    // prefix with ForceStripPrefixChars).
    static bool ValidateEAN(std::string& AValue, int AValidLength, bool ForceStripPrefixChars);
    static bool ValidateString(const std::string& AStr, const TSysCharSet& AValidChars);
    static bool IsNumeric(const std::string& AStr);
    // Swallows (sets to 0) every key but backspace, "," and the digits.
    static void NumKeyCommaOnly(char32_t& Key);

    // ---- comparing and searching ----
    // Locale-aware comparison; see the options in TCompareOption.
    static int CompareStr(std::string& Str, const std::string& AStr,
                          const TCompareOptionSet& CompareOptionSet);
    static int CharacterCount(char32_t ACharValue, const std::string& AString);
    static bool Unique(const std::string& AString);
    static int CountPos(const std::string& SubStr, const std::string& S);
    static int LastPos(const std::string& SubStr, const std::string& S);
    static bool TextInString(const std::vector<std::string>& Texts, const std::string& AString);
    // True when one element equals Value, ignoring case.
    static bool IndexOf(const std::string& Value, const std::vector<std::string>& Array);
    static int StringArrayElementMaxLength(const std::vector<std::string>& AStringArray);

    // ---- conversions ----
    // Encoded for a URL query value.
    static std::string ConvertParam(const std::string& AParam);
    // One byte per character in the GSM 7-bit default alphabet.
    static std::string ConvertTo7Bit(const std::string& AText);
    // Safe inside a quoted SQL LIKE pattern.
    static std::string EscapeString(const std::string& AStr);
    static std::string SmokerToStr(TSmokerStatus ASmoker);
    static TSmokerStatus StrToSmoker(const std::string& AString);

    // ---- dates and times ----
    // ADate completed to a full date against the reference date and formatted (ResultFormat or
    // the short date format); the empty text when it gives no date.
    static std::string QualifyDate(TDateTime ASystemDate, const std::string& ADate,
                                   const std::string& ResultFormat);
    // ATime completed to hours and minutes; the empty text when it gives no time.
    static std::string QualifyTime(const std::string& ATime);
    static std::string QualifyYear(const std::string& AYear);
    static std::string QualifyDateTime(const std::string& ADateTime);
    // 0 when ADate gives no date.
    static TDateTime ToDateTime(const std::string& ADate);
    // -1 when ADate gives no time.
    static TDateTime ToTime(const std::string& ADate);

    // ---- amounts and numbers ----
    static Currency ToCurrDef(const std::string& AString, Currency ADefault);
    static Currency ToCurr(const std::string& AString);
    static void ExtractCurrencyNumberAndCurrencyCode(const std::string& AStr, Currency& ACurrencyValue,
                                                     std::string& ACurrencyCode);
    static std::string FormatPrice(uint8_t NumberOfDecimalsInPrices, Currency Value);
    static std::string FormatNumber(int ANumber, int ADigits);
    static std::string FormatReferenceNumber(int ANumber);
    static std::string FormatGuestNumber(int ANumber);
    static std::string FormatCompleteNumber(int AReferenceNumber, int AGuestNumber, bool AFullLength,
                                            char32_t AChar);
    static std::string LeadingZeros(int NumDigit, int Value);
    static std::string LeftPadStr(const std::string& AStr, char32_t AChar, int ALength);
    static std::string ZOIntToStrNoZero(int I);
    static std::string VarToStrDef(const Variant& AVariant, const std::string& ADefaultValue);

    // ---- lists, tokens and tags ----
    // Takes the text before the first Token off S.
    static std::string ResolveNextToken(std::string& S, char32_t Token);
    static int PosCSV(const std::string& SubStr, const std::string& Str, int EmptyValue,
                      const std::string& Sep);
    static int PosToken(const std::string& SubStr, const std::string& Str, int StartCount, int EndCount,
                        const TTokenValues& StartValues, const TTokenValues& EndValues,
                        bool BreakAfterFirstMatch);
    static std::string ArrayToCSV(const std::string& ASeparatorStr, const std::string& ABeginStr,
                                  const std::string& AEndStr, const std::vector<std::string>& AArray);
    // The elements are short strings in the ANSI code page: each is cut to 255 characters, and a
    // character the code page cannot hold becomes "?".
    static std::string Implode(const std::vector<std::string>& AList, char32_t ASeparator);
    static ShortStringArray Explode(const std::string& AStr, char32_t ASeparator);
    static std::string ValidNumberCSV(const std::string& Value, char32_t Separator);
    static std::string ConcatWithWildcard(const std::string& Target, const std::string& Source,
                                          const std::string& Wildcard);
    static std::string ReservationStatusToCSV(const TReservationStatusSet& AStatusSet);
    static std::string ReservationTypeToCSV(const TReservationTypeSet& ATypeSet);
    // The ordinals below 32 of the members of a set of one, two or four bytes, joined by ",".
    template <class E, std::size_t N> static std::string SetToCSV(const TEnumSet<E, N>& SetParam);
    static std::string TagAdd(const std::string& ATag, const std::string& AString);
    static bool TaggedToString(const std::string& ATag, const std::string& ATaggedValue,
                               std::string& AString);

    // ---- encodings and generated texts ----
    static std::string MIMEEncode(const uint8_t* P, int ASize);
    // The decoded bytes; the caller drops the last ADiscard bytes, which come from the padding.
    static std::unique_ptr<TMemoryStream> MIMEDeCode(const std::string& ACode, int& ADiscard);
    static std::string GetGlobalUniqueIdentifier();
    static std::string RandomString(int ALength);
    static std::string RandomNumbers(int ALength);
};

template <class E, std::size_t N> std::string TString::SetToCSV(const TEnumSet<E, N>& SetParam) {
    constexpr std::size_t bytes = (N + 7) / 8;
    std::string result;
    if constexpr (bytes == 1 || bytes == 2 || bytes == 4) {
        for (std::size_t i = 0; i < N && i < 32; ++i) {
            if (SetParam.Contains(static_cast<E>(i)))
                result += (result.empty() ? "" : ",") + std::to_string(i);
        }
    }
    return result;
}
