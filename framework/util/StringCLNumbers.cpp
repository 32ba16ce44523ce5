/*
 * Parses amounts out of free text and formats reference, guest and padded numbers. ToCurr and
 * ExtractCurrencyNumberAndCurrencyCode both hand their parsing to ToCurrDef. The reference, guest
 * and complete formats build on FormatNumber, which pads through LeftPadStr.
 */
#include "framework/util/CurrencyKL.h"
#include "framework/util/StringCL.h"

Currency TString::ToCurrDef(const std::string& AString, Currency ADefault) {
    if (Trim(AString).empty())
        return ADefault;
    const TFormatSettings& settings = FormatSettings();
    std::string kept;
    for (char ch : AString) {
        // Only minus signs, digits and the current decimal separator are kept, so thousands
        // separators, blanks and symbols vanish: with a decimal comma, "1.234,50 kr" becomes
        // "1234,50".
        if (ch == '-' || (ch >= '0' && ch <= '9') || ch == settings.DecimalSeparator)
            kept += ch;
    }
    Currency value;
    // When the current settings cannot read the text, the da-DK profile gets a second try; if both
    // fail, ADefault is returned.
    if (TryStrToCurr(kept, value, settings) || TryStrToCurr(kept, value, LoadFormatSettingsProfile("da-DK")))
        return value;
    return ADefault;
}

Currency TString::ToCurr(const std::string& AString) {
    return ToCurrDef(AString, Currency());
}

void TString::ExtractCurrencyNumberAndCurrencyCode(const std::string& AStr, Currency& ACurrencyValue,
                                                   std::string& ACurrencyCode) {
    // Blank input leaves both outputs as the caller passed them.
    if (Trim(AStr).empty())
        return;
    ACurrencyValue = Currency();
    ACurrencyCode.clear();
    const std::u32string chars = Utf8ToChars(AStr);
    std::string number;
    size_t i = 0;
    for (; i < chars.size(); ++i) {
        const char32_t ch = chars[i];
        if (ch == 0xA0)
            continue;
        // The number is the leading run of digits, ",", "-" and ".", with non-breaking spaces
        // inside it skipped. "1.234,50 DKK" gives the number "1.234,50" and the code "DKK"; "DKK
        // 100" gives no number and the code "DKK100".
        if (ch != U',' && ch != U'-' && ch != U'.' && !(ch >= U'0' && ch <= U'9'))
            break;
        number += static_cast<char>(ch);
    }
    ACurrencyCode = StringReplace(Trim(CharsToUtf8(chars.substr(i))), " ", "", rfReplaceAll);
    if (!Trim(number).empty())
        ACurrencyValue = ToCurr(number);
}

std::string TString::FormatPrice(uint8_t NumberOfDecimalsInPrices, Currency Value) {
    std::string format = PriceFormatNoDecimals;
    if (NumberOfDecimalsInPrices > 0)
        format += "." + std::string(NumberOfDecimalsInPrices, '0');
    return FormatCurr(format, Value);
}

std::string TString::FormatNumber(int ANumber, int ADigits) {
    const std::string text = IntToStr(ANumber);
    return Length(text) < ADigits ? LeftPadStr(text, U'0', ADigits) : text;
}

std::string TString::FormatReferenceNumber(int ANumber) {
    return FormatNumber(ANumber, 6);
}

std::string TString::FormatGuestNumber(int ANumber) {
    return FormatNumber(ANumber, 3);
}

std::string TString::FormatCompleteNumber(int AReferenceNumber, int AGuestNumber, bool AFullLength,
                                          char32_t AChar) {
    std::string result = FormatReferenceNumber(AReferenceNumber);
    if (AGuestNumber > 0)
        result += CharToUtf8(AChar) + FormatGuestNumber(AGuestNumber);
    else if (AFullLength)
        result += "    ";
    return result;
}

std::string TString::LeadingZeros(int NumDigit, int Value) {
    // The precision pads with zeros to at least NumDigit digits, so 3 and 7 give "007".
    return Format("%.*d", {NumDigit, Value});
}

std::string TString::LeftPadStr(const std::string& AStr, char32_t AChar, int ALength) {
    const int length = Length(AStr);
    if (length >= ALength)
        return Copy(AStr, 1, ALength);
    std::string padding;
    const std::string pad = CharToUtf8(AChar);
    for (int i = length; i < ALength; ++i)
        padding += pad;
    return padding + AStr;
}

std::string TString::ZOIntToStrNoZero(int I) {
    return I == 0 ? std::string() : IntToStr(I);
}

std::string TString::VarToStrDef(const Variant& AVariant, const std::string& ADefaultValue) {
    return AVariant.IsNull() ? ADefaultValue : VarToStr(AVariant);
}
