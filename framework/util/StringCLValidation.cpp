/*
 * Checks strings for validity: file names, e-mail addresses, credit card numbers, EAN numbers and
 * character sets. The e-mail check passes each decoded character through the NextMailState state
 * machine, which also counts the domain's labels. The card check first strips spaces and hyphens
 * and looks the number up in CreditCardPrefixes. It then checks the length allowed for the matched
 * prefix row and the Luhn checksum, and fills MessageText at the first failure. The helpers in the
 * anonymous namespace are shared by these checks.
 */
#include "framework/util/CreditCardKL.h"
#include "framework/util/StringCL.h"

namespace {

bool IsLabelChar(char32_t ch) {
    return (ch >= U'0' && ch <= U'9') || (ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z');
}

bool IsAtomChar(char32_t ch) {
    static const std::u32string specials = U"!#$%&'*+-=?^_`{|}~";
    // Atom characters are the label characters, every code from 128 to 255 and the listed
    // specials; the dot is not one, so NextMailState handles it separately.
    return IsLabelChar(ch) || (ch >= 128 && ch <= 255) || specials.find(ch) != std::u32string::npos;
}

// The states of the e-mail address check.
enum class TMailState {
    LocalStart,
    LocalWord,
    Quoted,
    QuotedEscape,
    AfterQuoted,
    AfterLocalDot,
    LabelStart,
    InLabel,
    AfterHyphen,
    Invalid
};

TMailState NextMailState(TMailState state, char32_t ch, int& labels) {
    switch (state) {
    case TMailState::LocalStart:
    case TMailState::AfterLocalDot:
        if (IsAtomChar(ch))
            return TMailState::LocalWord;
        return ch == U'"' ? TMailState::Quoted : TMailState::Invalid;
    case TMailState::LocalWord:
        if (ch == U'@')
            return TMailState::LabelStart;
        if (ch == U'.')
            return TMailState::AfterLocalDot;
        return IsAtomChar(ch) ? TMailState::LocalWord : TMailState::Invalid;
    case TMailState::Quoted:
        if (ch == U'"')
            return TMailState::AfterQuoted;
        if (ch == U'\\')
            return TMailState::QuotedEscape;
        return ch <= 255 && ch != U'\r' ? TMailState::Quoted : TMailState::Invalid;
    // Any character after a backslash is taken as it stands, the quote and characters above 255
    // included.
    case TMailState::QuotedEscape:
        return TMailState::Quoted;
    case TMailState::AfterQuoted:
        if (ch == U'@')
            return TMailState::LabelStart;
        return ch == U'.' ? TMailState::AfterLocalDot : TMailState::Invalid;
    case TMailState::LabelStart:
        return IsLabelChar(ch) ? TMailState::InLabel : TMailState::Invalid;
    case TMailState::InLabel:
        if (ch == U'.') {
            ++labels;
            return TMailState::LabelStart;
        }
        if (ch == U'-')
            return TMailState::AfterHyphen;
        return IsLabelChar(ch) ? TMailState::InLabel : TMailState::Invalid;
    // Runs of hyphens are allowed, but a label cannot end on one, because AfterHyphen only returns
    // to InLabel on a label character.
    case TMailState::AfterHyphen:
        if (ch == U'-')
            return TMailState::AfterHyphen;
        return IsLabelChar(ch) ? TMailState::InLabel : TMailState::Invalid;
    case TMailState::Invalid:
        break;
    }
    return TMailState::Invalid;
}

const char* const CardMessagePrefix = "Wrong creditcard number:\r\r";

// The lengths a card of the given prefix row may have; none for enRoute.
bool CardLengthAllowed(size_t row, size_t length) {
    // Rows 0 and 1 accept no length; the other rows fall into bands by index. For example, row 12
    // needs 15 digits, row 13 needs 14 and row 20 needs 16.
    if (row <= 1)
        return false;
    if (row == 8 || row == 11 || row == 12)
        return length == 15;
    if (row <= 13)
        return length == 14;
    if (row <= 17)
        return length == 13 || length == 16;
    if (row <= 25)
        return length == 16;
    return length == 16 || length == 19;
}

bool LuhnValid(const std::string& digits) {
    int sum = 0;
    bool doubled = false;
    // Walks from the rightmost digit and doubles every second one; a doubled digit above 9 loses
    // 9, which equals adding its two digits. Example "18": 8 adds 8, the doubled 1 adds 2, and the
    // sum 10 passes.
    for (size_t i = digits.size(); i > 0; --i) {
        int digit = digits[i - 1] - '0';
        if (doubled) {
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

bool AllDigits(const std::string& s) {
    for (char ch : s) {
        if (ch < '0' || ch > '9')
            return false;
    }
    return true;
}

} // namespace

// Rejects a name holding any of the nine listed characters; the empty name passes.
bool TString::ValidFileName(const std::string& AFileName) {
    return AFileName.find_first_of("\"*/:<>?\\|") == std::string::npos;
}

bool TString::ValidEmailAddress(const std::string& emailAddress) {
    TMailState state = TMailState::LocalStart;
    // labels starts at 1 for the first domain label, so labels >= 2 demands at least one dot after
    // the @.
    int labels = 1;
    for (char32_t ch : Utf8ToChars(emailAddress)) {
        state = NextMailState(state, ch, labels);
        if (state == TMailState::Invalid)
            return false;
    }
    // Ending anywhere but InLabel rejects an address with no @, an empty domain, or a domain
    // ending in a dot or hyphen.
    return state == TMailState::InLabel && labels >= 2;
}

bool TString::ValidCreditCard(const std::string& CardNumber, std::string& MessageText) {
    MessageText.clear();
    std::string number;
    for (char ch : CardNumber) {
        if (ch != ' ' && ch != '-')
            number += ch;
    }
    // An empty number, or one made only of spaces and hyphens, counts as valid with an empty
    // MessageText.
    if (number.empty())
        return true;
    if (!AllDigits(number)) {
        MessageText = std::string(CardMessagePrefix) + "Invalid characters in cardnumber!";
        return false;
    }
    size_t row = CreditCardPrefixes.size();
    // Every row is compared, and the last row whose prefix matches is the one kept.
    for (size_t i = 0; i < CreditCardPrefixes.size(); ++i) {
        if (number.compare(0, CreditCardPrefixes[i].Prefix.size(), CreditCardPrefixes[i].Prefix) == 0)
            row = i;
    }
    if (row == CreditCardPrefixes.size()) {
        MessageText = std::string(CardMessagePrefix) + "Unknown Card Type!";
        return false;
    }
    // Numbers over 28 digits get their own message before the per-row length check.
    if (number.size() > 28) {
        MessageText = std::string(CardMessagePrefix) + "Length is too long!";
        return false;
    }
    if (number.size() < 12 || !CardLengthAllowed(row, number.size())) {
        MessageText = std::string(CardMessagePrefix) + "Length is incorrect!";
        return false;
    }
    if (!LuhnValid(number)) {
        MessageText = std::string(CardMessagePrefix) + "Bad checksum!";
        return false;
    }
    // On success MessageText carries the name of the matched row instead of an error.
    MessageText = CreditCardPrefixes[row].Name;
    return true;
}

bool TString::ValidEANNumber(const std::string& EAN, int Len) {
    return Length(EAN) == Len && AllDigits(EAN);
}

// When AValue has more digits than AValidLength, the surplus leading digits must all be zero
// unless ForceStripPrefixChars is set, and AValue becomes the last AValidLength digits. Example,
// length 5: "0012345" becomes "12345", while "1012345" fails unless forced. With no surplus,
// AValue is left unchanged, non-digits included.
bool TString::ValidateEAN(std::string& AValue, int AValidLength, bool ForceStripPrefixChars) {
    if (Length(AValue) < AValidLength)
        return false;
    const std::string digits = ExtractNumbers(AValue);
    // A negative length is treated as zero, so every digit counts as surplus.
    const size_t valid = AValidLength < 0 ? 0 : static_cast<size_t>(AValidLength);
    if (digits.size() <= valid)
        return true;
    const std::string prefix = digits.substr(0, digits.size() - valid);
    if (!ForceStripPrefixChars && prefix.find_first_not_of('0') != std::string::npos)
        return false;
    AValue = digits.substr(digits.size() - valid);
    return true;
}

// The empty string passes; each character is decoded from UTF-8 before the set test.
bool TString::ValidateString(const std::string& AStr, const TSysCharSet& AValidChars) {
    for (char32_t ch : Utf8ToChars(AStr)) {
        if (!CharInSet(ch, AValidChars))
            return false;
    }
    return true;
}

bool TString::IsNumeric(const std::string& AStr) {
    return AllDigits(AStr);
}

// Keeps character 8, the comma and the digits 0 to 9; any other key is set to 0.
void TString::NumKeyCommaOnly(char32_t& Key) {
    if (Key != 8 && Key != U',' && !(Key >= U'0' && Key <= U'9'))
        Key = 0;
}
