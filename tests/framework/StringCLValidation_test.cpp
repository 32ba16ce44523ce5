/*
 * Table-driven checks of the string validators: each case passes one input to a routine and
 * compares the boolean result, plus the out-parameter message or the altered argument where the
 * routine has one. The card cases pin which message goes with which failure. The e-mail cases pin
 * the accepted address grammar, and the EAN cases pin how a prefix is dropped. The last test
 * covers file names, digit-only strings, character sets and key filtering.
 */
#include <gtest/gtest.h>

#include "framework/util/StringCL.h"

namespace {

// Every failure message starts with this header and the cases append the specific reason, so
// changing the header changes every expected failure.
const std::string Wrong = "Wrong creditcard number:\r\r";

TEST(ValidCreditCard, DecidesByTheLastMatchingPrefixAndItsLengthRules) {
    // Spaces and hyphens act as separators: the same digits give the same outcome with or without
    // them, and a text of separators only counts as valid with an empty message. A letter or a
    // full-width digit is rejected as an invalid character before any length or type rule applies.
    const struct {
        const char* Number;
        bool Valid;
        std::string Message;
    } cases[] = {
        {"4571 0000 0000 0001", true, "VISA"},
        {"4571 0000 0000 0002", false, Wrong + "Bad checksum!"},
        {"4111-1111-1111-1111", true, "VISA"},
        {"4222222222222", true, "VISA"},
        {"378282246310005", true, "American Express"},
        {"3747 0000 0000 003", true, "American Express"},
        {"30569309025904", true, "Diners Club/Carte Blanche"},
        {"5105105105105100", true, "Mastercard"},
        {"5100000000000008", true, "Mastercard"}, // row 18 "5100" never decides: "51" comes later
        {"5500000000000004", true, "Mastercard"},
        {"6011111111111117", true, "Discover"},
        {"5019 7170 1010 3742", true, "Dankort"},
        {"2014 0000 0000 009", false, Wrong + "Length is incorrect!"},
        {"2149000000000000", false, Wrong + "Length is incorrect!"},
        {"41111111111", false, Wrong + "Length is incorrect!"},
        {"411111111111111", false, Wrong + "Length is incorrect!"},
        {"41111111111111111111111111111", false, Wrong + "Length is too long!"},
        {"9111111111111111", false, Wrong + "Unknown Card Type!"},
        {"4111 1111 1111 111x", false, Wrong + "Invalid characters in cardnumber!"},
        {"４１１１", false, Wrong + "Invalid characters in cardnumber!"},
        {"", true, ""},
        {" - - ", true, ""},
    };
    for (const auto& c : cases) {
        // The message starts as "stale" so every call must overwrite it; the empty and
        // separator-only rows expect "", not the old content.
        std::string message = "stale";
        // Streaming the number into the assertion names the failing row in the test output.
        EXPECT_EQ(TString::ValidCreditCard(c.Number, message), c.Valid) << c.Number;
        EXPECT_EQ(message, c.Message) << c.Number;
    }
}

TEST(ValidEmailAddress, FollowsTheAddressGrammar) {
    // Quoted local parts may hold a space or a backslash-escaped quote, but not a carriage return,
    // and the quote must be closed. The domain needs at least one dot and no trailing dot. No
    // label may start or end with a hyphen or contain an underscore, yet a double hyphen inside a
    // label and a non-ASCII letter in the local part pass.
    const struct {
        const char* Address;
        bool Valid;
    } cases[] = {
        {"john.smith@example.com", true},
        {"a@b.c", true},
        {"\"john smith\"@example.com", true},
        {"\"a\\\"b\"@example.com", true},
        {"x-y@mail.ex-ample.dk", true},
        {"a@b--c.dk", true},
        {"åse@example.dk", true},
        {"john@localhost", false},
        {"john@example.com.", false},
        {".john@example.com", false},
        {"john..smith@example.com", false},
        {"john@-example.com", false},
        {"john@example-.com", false},
        {"john@@example.com", false},
        {"jo hn@example.com", false},
        {"\"john\r\"@example.com", false},
        {"\"unterminated@example.com", false},
        {"john@exa_mple.com", false},
        {"", false},
        {"@example.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TString::ValidEmailAddress(c.Address), c.Valid) << c.Address;
}

TEST(ValidateEAN, DropsAZeroPrefixOrAnyPrefixWhenForced) {
    // Length is the wanted digit count. A longer value loses a leading zero, or with Force any
    // leading digit. Example: "0012345678905" at 12 drops one zero and at 11 drops both, while
    // "1212345678905" at 11 keeps its text and fails unless forced. A value shorter than the
    // length fails unchanged.
    const struct {
        const char* Value;
        int Length;
        bool Force;
        bool Valid;
        const char* After;
    } cases[] = {
        {"0012345678905", 12, false, true, "012345678905"},
        {"0012345678905", 11, false, true, "12345678905"},
        {"1212345678905", 11, false, false, "1212345678905"},
        {"1212345678905", 11, true, true, "12345678905"},
        {"12345", 8, false, false, "12345"},
        {"12-34-56", 8, false, true, "12-34-56"},
        {"0-1234567", 7, false, true, "1234567"},
        {"", 0, false, true, ""},
    };
    for (const auto& c : cases) {
        // ValidateEAN takes the value by reference, so each case copies it into a local and then
        // checks what remains.
        std::string value = c.Value;
        EXPECT_EQ(TString::ValidateEAN(value, c.Length, c.Force), c.Valid) << c.Value;
        EXPECT_EQ(value, c.After) << c.Value;
    }
    // ValidEANNumber only checks its argument: the 13-digit value passes, one digit short fails,
    // and a letter among the digits fails.
    EXPECT_TRUE(TString::ValidEANNumber("5701234567899", 13));
    EXPECT_FALSE(TString::ValidEANNumber("570123456789", 13));
    EXPECT_FALSE(TString::ValidEANNumber("57012345678X9", 13));
}

TEST(Validation, FileNamesNumbersAndCharacterSets) {
    // ValidFileName accepts spaces and an empty name and rejects each of the nine characters in
    // the list below.
    EXPECT_TRUE(TString::ValidFileName("my report.txt"));
    EXPECT_TRUE(TString::ValidFileName(""));
    for (const char* bad : {"a\"b", "a*b", "a/b", "a:b", "a<b", "a>b", "a?b", "a\\b", "a|b"})
        EXPECT_FALSE(TString::ValidFileName(bad)) << bad;
    // IsNumeric accepts the empty string and leading zeros but no sign, point, space or exponent.
    EXPECT_TRUE(TString::IsNumeric(""));
    EXPECT_TRUE(TString::IsNumeric("0123"));
    for (const char* bad : {"-1", "1.5", " 1", "1e3"})
        EXPECT_FALSE(TString::IsNumeric(bad)) << bad;
    EXPECT_TRUE(TString::ValidateString("æbc", CharSetOf("abcæ")));
    // The expectations require that a string with € fails even when € is listed in the set, while
    // æ in both passes.
    EXPECT_FALSE(TString::ValidateString("ab€", CharSetOf("ab€")));
    // NumKeyCommaOnly edits the key in place: a digit is kept, a point is replaced by 0, and the
    // control code 8 passes through unchanged.
    char32_t key = U'7';
    TString::NumKeyCommaOnly(key);
    EXPECT_EQ(key, U'7');
    key = U'.';
    TString::NumKeyCommaOnly(key);
    EXPECT_EQ(key, 0u);
    key = 8;
    TString::NumKeyCommaOnly(key);
    EXPECT_EQ(key, 8u);
}

} // namespace
