/*
 * Checks TString's list, token, tag, base64 and random-text helpers against fixed inputs and
 * expected results. Many inputs hold multi-byte UTF-8 characters, with separators given as
 * char32_t. Expected positions and lengths are counted in characters, not bytes. The base64 cases
 * compare both directions and inspect the decoded stream's size, position and padding count.
 */
#include <gtest/gtest.h>

#include <set>

#include "framework/util/StringCL.h"

namespace {

// Each call removes the first token and its separator from s. Two adjacent commas give an empty
// token. Once s is empty, further calls return "".
TEST(ResolveNextToken, TakesTheFrontToken) {
    std::string s = "a,b,,c";
    EXPECT_EQ(TString::ResolveNextToken(s, U','), "a");
    EXPECT_EQ(s, "b,,c");
    EXPECT_EQ(TString::ResolveNextToken(s, U','), "b");
    EXPECT_EQ(TString::ResolveNextToken(s, U','), "");
    EXPECT_EQ(TString::ResolveNextToken(s, U','), "c");
    EXPECT_EQ(s, "");
    EXPECT_EQ(TString::ResolveNextToken(s, U','), "");
    // The separator is a multi-byte character, and the rest of s is still cut at the right byte.
    s = "æ¤ø";
    EXPECT_EQ(TString::ResolveNextToken(s, U'¤'), "æ");
    EXPECT_EQ(s, "ø");
}

// Explode of "" gives no parts, while "," gives two empty parts. This keeps the round trip exact,
// since Implode of no parts gives "".
TEST(ExplodeImplode, RoundTrip) {
    const struct {
        const char* Text;
        std::vector<std::string> Parts;
    } cases[] = {
        {"", {}}, {",", {"", ""}}, {"a,,b", {"a", "", "b"}}, {"a,", {"a", ""}}, {"æ,ø,å", {"æ", "ø", "å"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TString::Explode(c.Text, U','), c.Parts) << c.Text;
        EXPECT_EQ(TString::Implode(c.Parts, U','), c.Text) << c.Text;
    }
    // The parts and separator add up to 302 characters, yet the joined result is expected to be
    // 257 long.
    EXPECT_EQ(Length(TString::Implode({std::string(300, 'x'), "y"}, U';')), 257);
    // ŵ comes back as '?', while æ and € pass unchanged.
    EXPECT_EQ(TString::Implode({"æ€", "ŵ"}, U';'), "æ€;?");
}

TEST(Lists, NumbersPositionsAndJoins) {
    // Text, negative, empty and 11-digit entries are dropped; only 1 and 3 (then 4) remain.
    EXPECT_EQ(TString::ValidNumberCSV("1,x,-2,,3", U','), "1,3");
    EXPECT_EQ(TString::ValidNumberCSV("", U','), "");
    EXPECT_EQ(TString::ValidNumberCSV("99999999999,4", U','), "4");
    // The result is the 1-based character position of the ",item," match, e.g. 3 for ",2," in
    // ",1,2,3,". "ø" matches "Ø" regardless of case. The third argument comes back when nothing is
    // found, as the 0 and -1 cases show.
    EXPECT_EQ(TString::PosCSV("2", ",1,2,3,", 0, ","), 3);
    EXPECT_EQ(TString::PosCSV("ø", ",æ,Ø,", 0, ","), 3);
    EXPECT_EQ(TString::PosCSV("4", ",1,2,", 0, ","), 0);
    EXPECT_EQ(TString::PosCSV("4", "", -1, ","), -1);
    // Each item is wrapped in the two texts and the items are joined with the first. An empty
    // first part drops the wildcard as well.
    EXPECT_EQ(TString::ArrayToCSV(" ", "[", "]", {"a", "b"}), "[a] [b]");
    EXPECT_EQ(TString::ArrayToCSV(" ", "[", "]", {}), "");
    EXPECT_EQ(TString::ConcatWithWildcard("a", "b", "%"), "a%b");
    EXPECT_EQ(TString::ConcatWithWildcard("", "b", "%"), "b");
    // The enum values are written as their numbers, comma-joined; an empty set gives "".
    EXPECT_EQ(TString::ReservationStatusToCSV({rsConfirmed, rsGuaranteed, rsInhouse}), "0,2,5");
    EXPECT_EQ(TString::ReservationStatusToCSV({}), "");
    EXPECT_EQ(TString::ReservationTypeToCSV({rtNone, rtSingle}), "0,8");
}

TEST(PosToken, FindsTheSubstringBetweenStartAndEndTexts) {
    // With "(" and ")" only the x inside the parentheses counts, at position 6. Null start and end
    // texts make it a plain search that gives 0 when nothing matches.
    EXPECT_EQ(TString::PosToken("x", "a[x]b(x)", 0, 0, Variant("("), Variant(")"), false), 6);
    const std::vector<Variant> starts{"(", "["};
    const std::vector<Variant> ends{")", "]"};
    EXPECT_EQ(TString::PosToken("x", "a[x]b(x)", 2, 2, starts, ends, false), 2);
    EXPECT_EQ(TString::PosToken("x", "a[x]b(x)", 2, 2, starts, ends, true), 6);
    EXPECT_EQ(TString::PosToken("x", "a[x]b(x)", 5, 5, starts, ends, false), 2);
    EXPECT_EQ(TString::PosToken("x", "axb", 0, 0, Null(), Null(), false), 2);
    EXPECT_EQ(TString::PosToken("y", "axb", 0, 0, Null(), Null(), false), 0);
}

TEST(Tags, AddAndRead) {
    // Both name and value are trimmed.
    EXPECT_EQ(TString::TagAdd(" name ", " value "), "<name>value</name>");
    std::string value = "stale";
    // The value is filled with the text between the opening and closing tags. Without a closing
    // tag after the opening one the call still succeeds, with an empty value. A missing tag gives
    // false.
    EXPECT_TRUE(TString::TaggedToString("name", "x<name>value</name>y", value));
    EXPECT_EQ(value, "value");
    EXPECT_TRUE(TString::TaggedToString("name", "<name>value", value));
    EXPECT_EQ(value, "");
    EXPECT_TRUE(TString::TaggedToString("name", "</name><name>value", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(TString::TaggedToString("other", "<name>value</name>", value));
    EXPECT_EQ(value, "");
}

// Copies the first count bytes of the stream's memory; count must not exceed Size.
std::string Bytes(const TMemoryStream& stream, size_t count) {
    return std::string(reinterpret_cast<const char*>(stream.Memory()), count);
}

// Discard counts the padding bytes that decoding leaves at the end of the stream. For example,
// "YQ==" decodes to 3 bytes, of which 2 are padding, so Size is the plain length plus Discard. The
// stream comes back rewound to position 0.
TEST(Mime, EncodeAndDecodeRoundTrip) {
    const struct {
        std::string Plain;
        const char* Code;
        int Discard;
    } cases[] = {
        {"", "", 0},
        {"a", "YQ==", 2},
        {"ab", "YWI=", 1},
        {"abc", "YWJj", 0},
        {std::string("\0\xFF\x10", 3), "AP8Q", 0},
        {"Ærø og æbler", "w4Zyw7ggb2cgw6ZibGVy", 0},
    };
    for (const auto& c : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.Plain.data());
        EXPECT_EQ(TString::MIMEEncode(bytes, static_cast<int>(c.Plain.size())), c.Code);
        int discard = -1;
        const auto stream = TString::MIMEDeCode(c.Code, discard);
        EXPECT_EQ(discard, c.Discard) << c.Code;
        ASSERT_EQ(stream->Size(), c.Plain.size() + static_cast<size_t>(c.Discard)) << c.Code;
        EXPECT_EQ(stream->Position(), 0u);
        EXPECT_EQ(Bytes(*stream, c.Plain.size()), c.Plain);
    }
}

// Line breaks inside the code are skipped, and unpadded "YWJ" still decodes to "ab". "=" alone
// gives an empty stream with one padding byte. Data after a '=' throws EMimeError, as does
// encoding from a null pointer or with a negative length.
TEST(Mime, DecodeOfPaddingAndNoise) {
    int discard = 0;
    const auto padded = TString::MIMEDeCode("YWI=", discard);
    EXPECT_EQ(Bytes(*padded, padded->Size()), std::string("ab\0", 3));
    EXPECT_EQ(discard, 1);
    EXPECT_EQ(Bytes(*TString::MIMEDeCode("YW\r\nJj", discard), 3), "abc");
    EXPECT_EQ(TString::MIMEDeCode("=", discard)->Size(), 0u);
    EXPECT_EQ(discard, 1);
    EXPECT_EQ(TString::MIMEDeCode("!!!", discard)->Size(), 0u);
    EXPECT_EQ(Bytes(*TString::MIMEDeCode("YWJ", discard), 2), "ab");
    try {
        TString::MIMEDeCode("YW=I", discard);
        ADD_FAILURE();
    } catch (const EMimeError& e) {
        EXPECT_EQ(e.Message(), "Invalid Mime Code");
    }
    EXPECT_THROW(TString::MIMEEncode(nullptr, 3), EMimeError);
    EXPECT_THROW(TString::MIMEEncode(reinterpret_cast<const uint8_t*>("a"), -1), EMimeError);
}

// A zero or negative length gives "". Two hundred draws of 12 characters must all differ and use
// only RandomStringAlphabet. Identifiers are 16 uppercase hex digits and differ between calls.
TEST(RandomTexts, DrawFromTheirAlphabetsAndDoNotRepeat) {
    EXPECT_EQ(TString::RandomString(0), "");
    EXPECT_EQ(TString::RandomNumbers(-1), "");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string text = TString::RandomString(12);
        ASSERT_EQ(text.size(), 12u);
        EXPECT_EQ(text.find_first_not_of(RandomStringAlphabet), std::string::npos);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(TString::RandomNumbers(20).find_first_not_of("0123456789"), std::string::npos);
    const std::string guid = TString::GetGlobalUniqueIdentifier();
    EXPECT_EQ(guid.size(), 16u);
    EXPECT_EQ(guid.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_NE(guid, TString::GetGlobalUniqueIdentifier());
}

} // namespace
