// Lists, tokens, numbers, prices, base64 and card numbers typed or pasted by users: every text
// gives a result or the documented failure, and the round trips hold.
#include <cstdlib>

#include "FuzzInput.h"
#include "framework/util/StringCL.h"
#include "platform/rtl/CodePage.h"

namespace {

void CheckLists(const std::string& text) {
    // Explode and Implode must round trip only when every part is at most 255 bytes and survives
    // conversion to the code page and back; any other text skips the check.
    const ShortStringArray parts = TString::Explode(text, U',');
    // Short texts of the code page survive the round trip.
    bool shortParts = true;
    for (const std::string& part : parts)
        shortParts = shortParts && Length(part) <= 255 && AnsiToUtf8(Utf8ToAnsi(part)) == part;
    if (shortParts && TString::Implode(parts, U',') != text)
        std::abort();
    TString::ValidNumberCSV(text, U',');
    std::string rest = text;
    // Caps the loop at size+1 calls, so a ResolveNextToken that stops consuming cannot hang the
    // run, and any leftover text aborts.
    size_t guard = text.size() + 1;
    while (!rest.empty() && guard-- > 0)
        TString::ResolveNextToken(rest, U';');
    if (!rest.empty())
        std::abort();
    TString::PosCSV("1", text, 0, ",");
    TString::PosToken("x", text, 0, 0, Variant("("), Variant(")"), false);
}

void CheckMime(const std::string& text) {
    // Encodes the raw bytes and decodes them; the stream minus discard trailing bytes must equal
    // the input.
    const std::string code =
        TString::MIMEEncode(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
    int discard = 0;
    const auto stream = TString::MIMEDeCode(code, discard);
    // Checks the size first, so the subtraction cannot wrap below zero.
    if (stream->Size() < static_cast<size_t>(discard) ||
        std::string(reinterpret_cast<const char*>(stream->Memory()),
                    stream->Size() - static_cast<size_t>(discard)) != text)
        std::abort();
    // Decoding arbitrary text may raise EMimeError, the accepted failure; other exceptions escape.
    try {
        TString::MIMEDeCode(text, discard);
    } catch (const EMimeError&) {
    }
}

void CheckNumbers(const std::string& text) {
    // These results go unchecked: each call must only return or fail without crashing.
    TString::ToCurrDef(text, Currency());
    Currency value;
    std::string code;
    TString::ExtractCurrencyNumberAndCurrencyCode(text, value, code);
    TryStrToCurr(text, value);
    double number = 0;
    TryStrToFloat(text, number);
    int32_t integer = 0;
    TryStrToInt(text, integer);
    std::string message;
    TString::ValidCreditCard(text, message);
    TString::ValidEmailAddress(text);
    std::string ean = text;
    TString::ValidateEAN(ean, 13, false);
    try {
        // The text serves as a format string for three mixed arguments, and a mismatch raises
        // EConvertError.
        Format(text, {Variant(1), Variant("a"), Variant(1.5)});
    } catch (const EConvertError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = FuzzText(data, size);
    CheckLists(text);
    CheckMime(text);
    CheckNumbers(text);
    return 0;
}
