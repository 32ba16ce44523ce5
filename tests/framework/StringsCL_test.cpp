/*
 * Tests the TTStrings list helpers on string lists built by ListOf and read back by ItemsOf, so
 * every expectation compares plain vectors. The areas are trimming each item, joining into a
 * wrapped CSV text, case-sensitive substring search, and expanding number lists with ranges. That
 * last area includes the MaxNumbers cap on how many numbers one text may yield.
 */
#include <gtest/gtest.h>

#include "framework/util/StringsCL.h"

namespace {

// Adds items in vector order, so list index i holds AItems[i].
TStringList ListOf(const std::vector<std::string>& AItems) {
    TStringList list;
    for (const std::string& item : AItems)
        list.Add(item);
    return list;
}

// Reads back by index up to Count, so it works for any TStrings, not only TStringList.
std::vector<std::string> ItemsOf(const TStrings& AList) {
    std::vector<std::string> items;
    for (int i = 0; i < AList.Count(); ++i)
        items.push_back(AList[i]);
    return items;
}

TEST(TTStrings, TrimsEveryItem) {
    TStringList list = ListOf({"  a ", "b", " \tc\t "});
    // TrimLeft strips only leading blanks and tabs, TrimRight only trailing ones, and Trim both,
    // each on every item in place.
    TTStrings::TrimLeft(list);
    EXPECT_EQ(ItemsOf(list), (std::vector<std::string>{"a ", "b", "c\t "}));
    TTStrings::TrimRight(list);
    EXPECT_EQ(ItemsOf(list), (std::vector<std::string>{"a", "b", "c"}));
    list = ListOf({" x ", " y"});
    TTStrings::Trim(list);
    EXPECT_EQ(ItemsOf(list), (std::vector<std::string>{"x", "y"}));
}

TEST(TTStrings, ToCSVWrapsTheJoinedItems) {
    EXPECT_EQ(TTStrings::ToCSV(ListOf({"a", "b", "c"}), ", ", "(", ")"), "(a, b, c)");
    EXPECT_EQ(TTStrings::ToCSV(ListOf({"a"}), ",", "[", "]"), "[a]");
    // An empty list gives an empty text, without the wrapping brackets.
    EXPECT_EQ(TTStrings::ToCSV(ListOf({}), ",", "(", ")"), "");
}

// The search is case-sensitive and stops at the first NUL of either string. Text after a NUL in
// the searched string is not seen, and a needle is cut at its NUL, so "el\0zz" matches "Hello". An
// empty needle matches nothing.
TEST(TTStrings, StrInStrIsCaseSensitiveAndEndsAtTheFirstNul) {
    const struct {
        std::string Str, Comp;
        bool Found;
    } cases[] = {
        {"lo", "Hello", true},
        {"LO", "Hello", false},
        {"Hello", "Hello", true},
        {"", "Hello", false},
        {"lo", std::string("Hel\0lo", 6), false},
        {std::string("el\0zz", 5), "Hello", true},
        {"ø", "Søren", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTStrings::StrInStr(c.Str, c.Comp), c.Found) << c.Str << " in " << c.Comp;
    EXPECT_TRUE(TTStrings::StrInStringList("ar", ListOf({"foo", "bar"})));
    EXPECT_FALSE(TTStrings::StrInStringList("AR", ListOf({"foo", "bar"})));
}

// Any unknown separator or a descending range empties the whole result, and an empty item ends
// parsing, so "1,,2" gives "1". An open range end is dropped ("3-,9" gives "9", "1-2-" gives
// "1,2"). "3-5-7" reads as 3 to 5 and then 7. A single number above the int range is kept, but a
// range up to it exceeds the cap and gives "".
TEST(TTStrings, GetNumbersExpandsRanges) {
    const struct {
        const char* Text;
        const char* Numbers;
    } cases[] = {
        {"1,3-5,8", "1,3,4,5,8"},
        {"5-3", ""},
        {"1;2", ""},
        {"1,,2", "1"},
        {"", ""},
        {"7", "7"},
        {"3-5-7", "3,4,5,7"},
        {"4-4", "4"},
        {"3-,9", "9"},
        {"-2", ""},
        {"1-2-", "1,2"},
        {"99999999999", "99999999999"},
        {"1-99999999999", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTStrings::GetNumbers(c.Text, U',', U'-'), c.Numbers) << c.Text;
    EXPECT_EQ(TTStrings::GetNumbers("1;3:4", U';', U':'), "1,3,4");
    // Separators may be non-ASCII characters such as ¤, and the output still joins with commas.
    EXPECT_EQ(TTStrings::GetNumbers("1¤3", U'¤', U'-'), "1,3");
}

TEST(TTStrings, GetNumbersStringListGivesAnEmptyListForOtherCharacters) {
    // For a letter, the list form returns an empty list, not null; null is kept for texts over the
    // cap.
    const std::unique_ptr<TStringList> list = TTStrings::GetNumbersStringList("1,a", U',', U'-');
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 0);
}

TEST(TTStrings, GetNumbersStringListRefusesMoreThanItsLimit) {
    // The range 1 to MaxNumbers lies exactly at the cap and is accepted, so its last item is the
    // text of MaxNumbers.
    const std::string full = "1-" + std::to_string(TTStrings::MaxNumbers);
    const std::unique_ptr<TStringList> list = TTStrings::GetNumbersStringList(full, U',', U'-');
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(static_cast<size_t>(list->Count()), TTStrings::MaxNumbers);
    EXPECT_EQ(list->Strings(list->Count() - 1), std::to_string(TTStrings::MaxNumbers));

    // Every text here is expected to go over the cap: a huge range, a zero start, one more number
    // before or after the full range, an extended range end, or two ranges repeated. Both forms
    // then give nothing: null from the list form and "" from the text form.
    const std::vector<std::string> tooMany = {"1-2000000000", "0-" + std::to_string(TTStrings::MaxNumbers),
                                              full + ",1",    "1," + full,
                                              full + "-5",    "1-60000,1-60000"};
    for (const std::string& text : tooMany) {
        EXPECT_EQ(TTStrings::GetNumbersStringList(text, U',', U'-'), nullptr) << text;
        EXPECT_EQ(TTStrings::GetNumbers(text, U',', U'-'), "") << text;
    }
}

} // namespace
