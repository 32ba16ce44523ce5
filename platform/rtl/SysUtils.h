#pragma once
// The run-time's string and number functions. Texts are UTF-8; where a function counts or
// indexes characters (Length, Copy, Pos, Format widths) it counts code points, not bytes. A byte
// that is not part of a valid UTF-8 sequence counts as one character and is kept as it is.
// Conversions take the process's current format settings unless a set is passed.

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Currency.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Variant.h"

// Formats like the run-time's Format: %[index:][-][width][.precision]type with the types
//   d u x   integer (precision: minimum digits; x upper-case hexadecimal, u and x take an
//           Integer as 32 bits unsigned),
//   f n     fixed point, n with thousands separators (precision: decimals, default 2),
//   e       scientific "d.dddE+ddd" (precision: significant digits, default 15),
//   g       the shorter of fixed and scientific (precision: significant digits, default 15),
//   m       money with the settings' currency string and formats (precision default CurrencyDecimals),
//   s       text (precision: maximum characters),
// "*" for width or precision takes the next argument, and "%%" is a percent sign. Integer and
// Int64 arguments suit d u x; Double, Date and Currency suit f n e g m; String suits s. A
// mismatch raises EConvertError "Format '<fmt>' invalid or incompatible with argument", a
// missing argument "No argument for format '<fmt>'".
std::string Format(const std::string& fmt, const std::vector<Variant>& args);
std::string Format(const std::string& fmt, const std::vector<Variant>& args, const TFormatSettings& settings);

std::string IntToStr(int32_t value);
std::string IntToStr(int64_t value);
// Upper-case hexadecimal with at least `digits` digits; a negative Integer shows its 32 bits.
std::string IntToHex(int32_t value, int digits);
std::string IntToHex(int64_t value, int digits);

// Decimal (optionally signed, leading blanks allowed) or hexadecimal with "$" or "0x".
// StrToInt raises EConvertError "'<text>' is not a valid integer value".
bool TryStrToInt(const std::string& text, int32_t& value);
int32_t StrToInt(const std::string& text);
int32_t StrToIntDef(const std::string& text, int32_t defaultValue);
bool TryStrToInt64(const std::string& text, int64_t& value);
int64_t StrToInt64(const std::string& text);
int64_t StrToInt64Def(const std::string& text, int64_t defaultValue);

// Shortest text of up to 15 significant digits; scientific ("1E20", "1,5E-7") only when the
// fixed form would not fit.
std::string FloatToStr(double value);
std::string FloatToStr(double value, const TFormatSettings& settings);
// Blanks around, sign, digits, the settings' decimal separator, exponent. StrToFloat raises
// EConvertError "'<text>' is not a valid floating point value".
bool TryStrToFloat(const std::string& text, double& value);
bool TryStrToFloat(const std::string& text, double& value, const TFormatSettings& settings);
double StrToFloat(const std::string& text);
double StrToFloat(const std::string& text, const TFormatSettings& settings);

// Formats with a picture: "0" digit or zero, "#" digit or nothing, "." decimal point, ","
// thousands grouping, "E+"/"E-" exponent, quoted literals, ";" sections for positive,
// negative and zero values. Rounding is half away from zero on the decimal value.
std::string FormatFloat(const std::string& format, double value);
std::string FormatFloat(const std::string& format, double value, const TFormatSettings& settings);
std::string FormatCurr(const std::string& format, Currency value);
std::string FormatCurr(const std::string& format, Currency value, const TFormatSettings& settings);

// Shortest text with the settings' decimal separator ("1234,5").
std::string CurrToStr(Currency value);
std::string CurrToStr(Currency value, const TFormatSettings& settings);
// Reads only the settings' decimal separator; StrToCurr raises EConvertError
// "'<text>' is not a valid floating point value".
bool TryStrToCurr(const std::string& text, Currency& value);
bool TryStrToCurr(const std::string& text, Currency& value, const TFormatSettings& settings);
Currency StrToCurr(const std::string& text);
Currency StrToCurr(const std::string& text, const TFormatSettings& settings);

// Remove the characters with codes up to 32 at either or both ends.
std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);

// Only a to z and A to Z change.
std::string UpperCase(const std::string& s);
std::string LowerCase(const std::string& s);
int CompareText(const std::string& a, const std::string& b);
bool SameText(const std::string& a, const std::string& b);

// By the rules of the current settings' locale (LocaleName): every letter folds, texts sort as
// the language sorts them (Danish: ... x y z æ ø å). The Compare functions answer <0, 0 or >0.
std::string AnsiUpperCase(const std::string& s);
std::string AnsiLowerCase(const std::string& s);
int AnsiCompareStr(const std::string& a, const std::string& b);
int AnsiCompareText(const std::string& a, const std::string& b);
bool AnsiSameText(const std::string& a, const std::string& b);
bool AnsiSameStr(const std::string& a, const std::string& b);

// Characters (code points) of a UTF-8 text.
int Length(const std::string& s);
// Count characters from the 1-based character `index`; an index below 1 counts as 1, one past
// the end gives the empty text.
std::string Copy(const std::string& s, int index, int count);
// The 1-based character position of the first `sub` in `s`; 0 when there is none or `sub` is empty.
int Pos(const std::string& sub, const std::string& s);
// The same, searching from the character `offset` on.
int PosEx(const std::string& sub, const std::string& s, int offset);

enum TReplaceFlags : unsigned { rfNone = 0, rfReplaceAll = 1, rfIgnoreCase = 2 };
constexpr TReplaceFlags operator|(TReplaceFlags a, TReplaceFlags b) {
    return static_cast<TReplaceFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
// rfIgnoreCase compares by the locale's case folding.
std::string StringReplace(const std::string& s, const std::string& oldPattern, const std::string& newPattern,
                          TReplaceFlags flags);

// s in single quotes, each single quote inside doubled.
std::string QuotedStr(const std::string& s);

// Code points of a UTF-8 text and back. An invalid byte b becomes U+DC00 + b and is written back
// as that byte, so that decoding and encoding keep any text unchanged.
std::u32string Utf8ToChars(const std::string& s);
std::string CharsToUtf8(const std::u32string& chars);
std::string CharToUtf8(char32_t ch);

// A set of single-byte characters; members are the characters 0 to 255 by their code.
using TSysCharSet = std::bitset<256>;
// The characters of a UTF-8 text that are up to 255.
TSysCharSet CharSetOf(const std::string& chars);
inline bool CharInSet(char32_t ch, const TSysCharSet& set) {
    return ch < 256 && set.test(ch);
}
