/*
 * Tests the SQL parameter parser and the parameter classes. ParseSQLParams replaces each :Name
 * outside quotes, brackets and comments with ? and lists the names in order. TParam's typed
 * setters set both type and value, and TParams finds names without regard to case and throws
 * EDatabaseError for an unknown one.
 */
#include <gtest/gtest.h>

#include "platform/db/Params.h"
#include "platform/rtl/Exception.h"

namespace {

// One parser case: the input SQL, the text expected after replacement, and the expected names with
// duplicates kept.
struct TParseCase {
    const char* Sql;
    const char* Text;
    std::vector<std::string> Names;
};

class ParseSQLParamsTest : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ParseSQLParamsTest, ReplacesParametersOutsideQuotesAndComments) {
    const TParseCase& c = GetParam();
    const TParsedSQL parsed = ParseSQLParams(c.Sql);
    EXPECT_EQ(parsed.Text, c.Text);
    EXPECT_EQ(parsed.ParamNames, c.Names);
}

// A doubled colon becomes one literal colon and is no parameter, so a::b gives a:b. A colon with
// no name after it is left as it is. A name used twice is listed twice.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseSQLParamsTest,
    ::testing::Values(TParseCase{"SELECT * FROM T WHERE A = :A AND B=:Bee_2",
                                 "SELECT * FROM T WHERE A = ? AND B=?",
                                 {"A", "Bee_2"}},
                      TParseCase{"SELECT ':NotParam', \":NotEither\", [:Nor] FROM T WHERE X = :X",
                                 "SELECT ':NotParam', \":NotEither\", [:Nor] FROM T WHERE X = ?",
                                 {"X"}},
                      TParseCase{"SELECT 'it''s :no' -- :comment\r\nFROM T /* :block */ WHERE Y IN (:P1,:P2)",
                                 "SELECT 'it''s :no' -- :comment\r\nFROM T /* :block */ WHERE Y IN (?,?)",
                                 {"P1", "P2"}},
                      TParseCase{"SELECT a::b, :x, :x", "SELECT a:b, ?, ?", {"x", "x"}},
                      TParseCase{"SELECT 1 WHERE : = 1", "SELECT 1 WHERE : = 1", {}}));

TEST(TParamTest, TypedSettersSetTypeAndValue) {
    TParam p("P");
    p.SetAsInteger(42);
    EXPECT_EQ(p.DataType(), ftInteger);
    EXPECT_EQ(p.AsInteger(), 42);
    p.SetAsCurrency(Currency::FromString("12.3456"));
    EXPECT_EQ(p.DataType(), ftCurrency);
    EXPECT_EQ(p.AsCurrency(), Currency::FromString("12.3456"));
    p.SetAsDateTime(EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 0, 0));
    EXPECT_EQ(p.DataType(), ftDateTime);
    p.SetAsString("abc");
    EXPECT_EQ(p.DataType(), ftString);
    EXPECT_FALSE(p.IsNull());
    // Clear makes the value null but leaves the parameter bound and keeps its last type, here
    // ftString.
    p.Clear();
    EXPECT_TRUE(p.IsNull());
    EXPECT_TRUE(p.Bound());
    EXPECT_EQ(p.DataType(), ftString);
}

TEST(TParamsTest, ParamByNameIsCaseInsensitiveAndReportsUnknownNames) {
    TParams params;
    params.CreateParam(ftInteger, "CustomerNumber", ptInput);
    // Comparing addresses shows that the lookup returns the stored parameter itself.
    EXPECT_EQ(&params.ParamByName("customernumber"), &params[0]);
    try {
        params.ParamByName("Missing");
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Parameter 'Missing' not found");
    }
}

} // namespace
