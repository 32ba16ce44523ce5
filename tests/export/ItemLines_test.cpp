// The fields of an item line.

#include "export/unit/ItemLines.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TTailCase {
    int LineNumber;
    std::string Text;
    const char* Amount;
    int Account;
    std::string Expected;
};

TEST(ItemLineTail, LineNumberTextAmountSignAndAccount) {
    const std::string blanks53(53, ' ');
    const std::string longText = "Konferencepakke inkl. frokost, kaffe og kage for tolv personer";
    // A tail is a five-digit line number, four blanks, 53 columns of text, ten digits of cents, a
    // sign and a ten-character account: 83 bytes. Halves go to the even cent: 2.675 gives 268,
    // 2.665 gives 266, 0.005 gives 0; the sign stands apart, so -0.004 gives zeros with a minus.
    // Line numbers keep their last five digits: 123456 gives 23456. Tab, CR and LF become blanks.
    const TTailCase cases[] = {
        {1, "Morgenmad", "2.675", 4711,
         "00001    Morgenmad" + std::string(44, ' ') + "0000000268+0000004711"},
        {2, "", "2.665", 0, "00002    " + blanks53 + "0000000266+0000000000"},
        {3, "", "0.005", 0, "00003    " + blanks53 + "0000000000+0000000000"},
        {4, "", "-0.004", 0, "00004    " + blanks53 + "0000000000-0000000000"},
        {5, "", "0", 0, "00005    " + blanks53 + "0000000000+0000000000"},
        {6, "", "12.55", 0, "00006    " + blanks53 + "0000001255+0000000000"},
        {7, "", "-12.55", 0, "00007    " + blanks53 + "0000001255-0000000000"},
        {8, "", "99999999.99", 0, "00008    " + blanks53 + "9999999999+0000000000"},
        {9, "", "1", -5, "00009    " + blanks53 + "0000000100+00000000-5"},
        {10, std::string(50, 'a') + "æøåÆØÅ", "1", 1,
         "00010    " + std::string(50, 'a') + "\xE6\xF8\xE5" + "0000000100+0000000001"},
        {99999, "Øl", "1", 1, "99999    \xD8l" + std::string(51, ' ') + "0000000100+0000000001"},
        {11, "Te\tkst\r\n", "1", 1, "00011    Te kst  " + std::string(45, ' ') + "0000000100+0000000001"},
        {100000, "", "1", 1, "00000    " + blanks53 + "0000000100+0000000001"},
        {123456, longText, "1", 1, "23456    " + longText.substr(0, 53) + "0000000100+0000000001"},
    };
    for (const TTailCase& c : cases) {
        Ledrix::TCodePageLine tail;
        Ledrix::ItemLineTail(tail, c.LineNumber, c.Text, Currency::FromString(c.Amount), c.Account);
        EXPECT_EQ(tail.Bytes(), c.Expected) << c.Amount << " line " << c.LineNumber;
    }
}

TEST(ItemLineTail, AnAmountOfAHundredMillionOrMoreIsRefusedBeforeAnythingIsAdded) {
    for (const char* amount : {"100000000", "-100000000", "123456789.12"}) {
        Ledrix::TCodePageLine tail;
        // A hundred million is ten thousand million cents, one digit too many for the field; the
        // throw comes before any byte goes into tail.
        EXPECT_THROW(Ledrix::ItemLineTail(tail, 1, "", Currency::FromString(amount), 0), EIntOverflow)
            << amount;
        EXPECT_EQ(tail.Bytes(), "");
    }
}

} // namespace
