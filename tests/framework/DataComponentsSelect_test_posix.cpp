// The table query's SELECT builder: generated texts, their parameters and what they find in a real
// SQLite database.

#include <gtest/gtest.h>

#include "DbStateFixture.h"
#include "framework/data/DataComponents.h"
#include "framework/util/SystemTL.h"

namespace {

// Three rows cover the cases the tests rely on: 1 Holm (hotel 1, balance 10.5), 2 Lund (NULL
// hotel, deleted), and 3 Dahl (hotel 2, balance -3.25).
class SelectBuilderTest : public DbStateTest {
protected:
    void SetUp() override {
        DbStateTest::SetUp();
        RunOnDatabase(
            "CREATE TABLE Customer (CustomerNumber INTEGER, LastName TEXT, HotelNumber INTEGER, "
            "Deleted INTEGER, Balance MONEY, Picture BLOB);"
            "INSERT INTO Customer VALUES (1, 'Holm', 1, 0, 10.5, NULL), (2, 'Lund', NULL, 1, 0, NULL), "
            "(3, 'Dahl', 2, 0, -3.25, NULL)");
        // The definition lists the columns in table order. The generated conditions and ORDER BY
        // follow this order, not the order in which values are set.
        FDef.SetTableName("Customer");
        FDef.Add("CustomerNumber", ftInteger, 0, true, true, true, 0, 0, "", "", "", "");
        FDef.Add("LastName", ftString, 40, false, true, false, 0, 0, "", "", "", "");
        FDef.Add("HotelNumber", ftInteger, 0, false, true, false, 0, 0, "", "", "", "");
        FDef.Add("Deleted", ftInteger, 0, false, true, false, 0, 0, "", "", "", "");
        FDef.Add("Balance", ftCurrency, 0, false, true, false, 0, 0, "", "", "", "");
        FDef.Add("Picture", ftBlob, 0, false, false, false, 0, 0, "", "", "", "");
        // The state has no transaction, so the query reads through its own connection.
        FState = TXState::Get("Builder", nullptr, false, true);
        FQuery = std::make_unique<TExtQuery>(nullptr, FState);
        FQuery->SetTableDef(&FDef);
    }
    void TearDown() override {
        FQuery.reset();
        DbStateTest::TearDown();
    }

    // Reaches the definition through the query; it is the same object as FDef.
    TTableDef& Def() { return *FQuery->TableDef(); }
    // Rebuilds the statement and returns the text the query would run.
    std::string Built() {
        FQuery->CreateSQL();
        return FQuery->SQL().Text();
    }
    // Collects CustomerNumber in the order the rows arrive. The query is closed afterwards so the
    // next build or open starts from a closed dataset.
    std::vector<int> OpenedNumbers() {
        FQuery->Open();
        std::vector<int> numbers;
        for (; !FQuery->Eof(); FQuery->Next())
            numbers.push_back(FQuery->FieldByName("CustomerNumber").AsInteger());
        FQuery->Close();
        return numbers;
    }

    // Every generated statement opens with this head: schema-qualified table, NOLOCK hint,
    // trailing space and CRLF.
    static constexpr const char* kHead =
        "/*TExtQuery.CreateSQL*/ SELECT * FROM dbo.Customer WITH (NOLOCK) \r\n";

    TTableDef FDef;
    TXState* FState = nullptr;
    std::unique_ptr<TExtQuery> FQuery;
};

// The value becomes a named parameter, bound to 3, on the schema- and table-qualified column.
// Building clears the changed flag.
TEST_F(SelectBuilderTest, AValueBecomesAParameterisedConditionOnTheQualifiedColumn) {
    Def().SetValues("CustomerNumber", Variant(3));
    EXPECT_EQ(Built(), std::string(kHead) + "WHERE dbo.Customer.CustomerNumber=:CustomerNumber\r\n");
    EXPECT_EQ(FQuery->Params().ParamByName("CustomerNumber").AsInteger(), 3);
    EXPECT_FALSE(FQuery->SqlIsChanged());
    EXPECT_EQ(OpenedNumbers(), std::vector<int>{3});
}

// SetPrepared builds the text itself; no CreateSQL call comes before it.
TEST_F(SelectBuilderTest, PreparingBuildsTheStatementFirst) {
    Def().SetValues("CustomerNumber", Variant(2));
    FQuery->SetPrepared(true);
    EXPECT_TRUE(FQuery->Prepared());
    EXPECT_EQ(FQuery->SQL().Text(),
              std::string(kHead) + "WHERE dbo.Customer.CustomerNumber=:CustomerNumber\r\n");
    EXPECT_EQ(OpenedNumbers(), std::vector<int>{2});
}

// CustomerNumber precedes Deleted in the text because it comes first in the definition.
// GreaterThan together with Equals makes ">=", and row 2 drops out as deleted.
TEST_F(SelectBuilderTest, ConditionsFollowTheDefinitionOrderAndTheirOperators) {
    Def().SetValues("Deleted", Variant(0));
    Def().SetValues("CustomerNumber", Variant(1));
    Def().SetOperatorExt("CustomerNumber", {oiwGreaterThan, oiwEquals});
    EXPECT_EQ(Built(), std::string(kHead) + "WHERE dbo.Customer.CustomerNumber>=:CustomerNumber\r\n"
                                            "AND dbo.Customer.Deleted=:Deleted\r\n");
    EXPECT_EQ(OpenedNumbers(), (std::vector<int>{1, 3}));

    struct TCase {
        TOperatorInWhereSet Operator;
        const char* Condition;
    };
    const TCase cases[] = {
        {{oiwNotEquals}, "WHERE dbo.Customer.LastName <> :LastName"},
        {{oiwLIKE}, "WHERE dbo.Customer.LastName LIKE :LastName"},
        {{oiwNotIN}, "WHERE dbo.Customer.LastName NOT IN (:LastName)"},
        {{oiwLessThan}, "WHERE dbo.Customer.LastName<:LastName"},
        {{oiwGreaterThan}, "WHERE dbo.Customer.LastName>:LastName"},
        {{oiwEquals}, "WHERE dbo.Customer.LastName=:LastName"},
    };
    // Each round clears the values and marks the SQL changed, so the next build starts afresh. The
    // expected texts show that "<>", LIKE and NOT IN get spaces and the other operators do not.
    for (const TCase& c : cases) {
        Def().ClearValues(false);
        Def().SetValues("LastName", Variant(std::string("Holm")));
        Def().SetOperatorExt("LastName", c.Operator);
        FQuery->SQLChanged();
        EXPECT_EQ(Built(), std::string(kHead) + c.Condition + "\r\n");
    }
}

// None, an empty set and NoLock all give NOLOCK. In the expected clauses the hints keep a fixed
// order whatever order the set is written in.
TEST_F(SelectBuilderTest, TableHintsFollowTheHintSet) {
    using H = TSQLTableHint;
    const std::pair<TSQLTableHintSet, const char*> cases[] = {
        {{H::sthNoLock}, " WITH (NOLOCK) "},
        {{H::sthNone}, " WITH (NOLOCK) "},
        {{}, " WITH (NOLOCK) "},
        {{H::sthRowLock}, " WITH (UPDLOCK,ROWLOCK) "},
        {{H::sthReadCommitted}, " WITH (READCOMMITTED) "},
        {{H::sthReadCommitted, H::sthReadPast}, " WITH (READPAST,READCOMMITTED) "},
        {{H::sthReadCommitted, H::sthNoLock, H::sthRowLock},
         " WITH (READPAST,READCOMMITTED,UPDLOCK,ROWLOCK) "},
    };
    for (const auto& [hints, clause] : cases) {
        FQuery->SetTableHintSet(hints);
        EXPECT_EQ(FQuery->GetTableHintSQL(), clause);
    }
}

// smNone overrides the value, the sort, the caller's WHERE line and OptionFast alike with "WHERE
// 1=2". The opened set is empty but still has its columns.
TEST_F(SelectBuilderTest, NoneSelectsNothingWhateverElseIsSet) {
    Def().SetValues("CustomerNumber", Variant(1));
    Def().Items(1).SortNumber = 1;
    FQuery->WhereSQL().Add("AND Deleted = 0");
    FQuery->OptionFast = 10;
    FQuery->SetSelectMode({TSelectMode::smNone});
    EXPECT_EQ(Built(), std::string(kHead) + "WHERE 1=2\r\n");
    FQuery->Open();
    EXPECT_TRUE(FQuery->Eof());
    EXPECT_NE(FQuery->FindField("LastName"), nullptr) << "the columns are there";
}

// The first line's leading "and", in any case, becomes WHERE, and the line is rewritten in
// WhereSQL itself. Only row 1 is not deleted and in hotel 1.
TEST_F(SelectBuilderTest, TheFirstWhereLineStartsTheClauseWithoutValues) {
    FQuery->WhereSQL().Add("and Deleted = 0");
    FQuery->WhereSQL().Add("AND HotelNumber = 1");
    EXPECT_EQ(Built(), std::string(kHead) + "WHERE Deleted = 0\r\nAND HotelNumber = 1\r\n");
    EXPECT_EQ(FQuery->WhereSQL()[0], "WHERE Deleted = 0") << "the change stays in WhereSQL";
    EXPECT_EQ(OpenedNumbers(), std::vector<int>{1});

    // A first line without AND gets WHERE prepended. Once a value adds its own condition, that
    // condition takes the WHERE and the caller's AND line follows it.
    FQuery->WhereSQL().SetText("Deleted = 1");
    EXPECT_EQ(Built(), std::string(kHead) + "WHERE Deleted = 1\r\n");
    Def().SetValues("Deleted", Variant(0));
    FQuery->WhereSQL().SetText("AND HotelNumber = 2");
    EXPECT_EQ(Built(), std::string(kHead) + "WHERE dbo.Customer.Deleted=:Deleted\r\nAND HotelNumber = 2\r\n");
}

// Leading spaces are kept, an AND in mid-line stays, and "ANDROID" is not taken for AND. The added
// ANDROID column defaults to 1, so its IS NULL test matches no row, and no row is named Holland.
TEST_F(SelectBuilderTest, OnlyALeadingAndOfTheFirstWhereLineBecomesWhere) {
    struct TCase {
        const char* Line;
        const char* Built;
        std::vector<int> Numbers;
    };
    const TCase cases[] = {
        {"LastName = 'Holland'", "WHERE LastName = 'Holland'", {}},
        {"  AND LastName = 'Lund'", "  WHERE LastName = 'Lund'", {2}},
        {"Deleted = 0 AND HotelNumber = 2", "WHERE Deleted = 0 AND HotelNumber = 2", {3}},
        {"ANDROID IS NULL", "WHERE ANDROID IS NULL", {}},
    };
    RunOnDatabase("ALTER TABLE Customer ADD COLUMN ANDROID INTEGER DEFAULT 1");
    for (const TCase& c : cases) {
        FQuery->WhereSQL().SetText(c.Line);
        EXPECT_EQ(Built(), std::string(kHead) + c.Built + "\r\n");
        EXPECT_EQ(OpenedNumbers(), c.Numbers) << c.Line;
    }
}

// A parameter whose name merely begins with the column's name does not count as the column's
// parameter, so the generated condition is still appended to the caller's head.
TEST_F(SelectBuilderTest, AParameterThatOnlyStartsWithTheColumnsNameLeavesItsConditionStanding) {
    FQuery->SelectSQL().Add("SELECT *, :CustomerNumberLimit AS Ceiling FROM dbo.Customer WITH (NOLOCK) ");
    Def().SetValues("CustomerNumber", Variant(3));
    EXPECT_EQ(Built(), "SELECT *, :CustomerNumberLimit AS Ceiling FROM dbo.Customer WITH (NOLOCK) \r\n"
                       "WHERE dbo.Customer.CustomerNumber=:CustomerNumber\r\n");
    FQuery->Params().ParamByName("CustomerNumberLimit").SetAsInteger(9);
    EXPECT_EQ(OpenedNumbers(), std::vector<int>{3});
}

// SortNumber -1 sorts that column descending. LastName descending gives Lund, Holm, Dahl, that is
// 2, 1, 3. A custom ORDER BY replaces the generated one, and OptionFast appends after it.
TEST_F(SelectBuilderTest, SortNumbersGiveTheOrderByUnlessACustomOrderIsSet) {
    Def().Item("LastName").SortNumber = -1;
    Def().Item("HotelNumber").SortNumber = 2;
    FQuery->SQLChanged();
    EXPECT_EQ(Built(),
              std::string(kHead) + "ORDER BY dbo.Customer.LastName DESC,dbo.Customer.HotelNumber\r\n");
    EXPECT_EQ(OpenedNumbers(), (std::vector<int>{2, 1, 3}));
    FQuery->SetOrderBySQL("ORDER BY CustomerNumber DESC");
    EXPECT_EQ(Built(), std::string(kHead) + "ORDER BY CustomerNumber DESC\r\n");
    FQuery->OptionFast = 5;
    FQuery->SQLChanged();
    EXPECT_EQ(Built(), std::string(kHead) + "ORDER BY CustomerNumber DESC\r\nOPTION (FAST 5)\r\n");
}

// When the caller's text already holds :HotelNumber, no condition is generated. The value only
// fills that parameter, and hotel 2 gives customer 3.
TEST_F(SelectBuilderTest, AValueOnlyFillsAParameterTheCallersTextHolds) {
    FQuery->SelectSQL().Add("SELECT * FROM Customer WHERE HotelNumber = :HotelNumber");
    Def().SetValues("HotelNumber", Variant(2));
    EXPECT_EQ(Built(), "SELECT * FROM Customer WHERE HotelNumber = :HotelNumber\r\n");
    EXPECT_EQ(OpenedNumbers(), std::vector<int>{3});
}

// A null test on a column without a value joins with OR, matching Holm and the NULL-hotel row 2.
TEST_F(SelectBuilderTest, NullTestsJoinTheConditions) {
    Def().SetValues("LastName", Variant(std::string("Holm")));
    Def().SetNullExt("HotelNumber", niwOR);
    EXPECT_EQ(Built(),
              std::string(kHead) +
                  "WHERE dbo.Customer.LastName=:LastName\r\n OR dbo.Customer.HotelNumber IS NULL\r\n");
    EXPECT_EQ(OpenedNumbers(), (std::vector<int>{1, 2}));

    // A null test on a column that has a value folds into IsNull, so hotel 2 or NULL matches rows
    // 2 and 3.
    Def().ClearValues(false);
    Def().SetValues("HotelNumber", Variant(2));
    Def().SetNullExt("HotelNumber", niwOR);
    FQuery->SQLChanged();
    EXPECT_EQ(Built(),
              std::string(kHead) + "WHERE IsNull(dbo.Customer.HotelNumber, :HotelNumber) = :HotelNumber\r\n");
    EXPECT_EQ(OpenedNumbers(), (std::vector<int>{2, 3})) << "the value or NULL";

    // niwNAND on its own yields NOT ... IS NULL, written with a double space, and drops row 2.
    Def().ClearValues(false);
    Def().SetNullExt("HotelNumber", niwNAND);
    FQuery->SQLChanged();
    EXPECT_EQ(Built(), std::string(kHead) + "WHERE  NOT dbo.Customer.HotelNumber IS NULL\r\n");
    EXPECT_EQ(OpenedNumbers(), (std::vector<int>{1, 3}));
}

// A value combined with niwAND on the same column fails to bind its parameter. The error leaves
// the changed flag cleared.
TEST_F(SelectBuilderTest, AValueWithoutALineCannotBeBound) {
    Def().SetValues("HotelNumber", Variant(2));
    Def().SetNullExt("HotelNumber", niwAND);
    EXPECT_EQ(MessageOf([&] { FQuery->CreateSQL(); }), "EDatabaseError: Parameter 'HotelNumber' not found");
    EXPECT_FALSE(FQuery->SqlIsChanged());
}

// A comma-separated string becomes one numbered parameter per item: _In1 and _In2 for "1, 3".
TEST_F(SelectBuilderTest, InListsAreParametersOrIntegers) {
    Def().SetValues("CustomerNumber", Variant(std::string("1, 3")));
    Def().SetOperatorExt("CustomerNumber", {oiwIN});
    EXPECT_EQ(Built(),
              std::string(kHead) +
                  "WHERE dbo.Customer.CustomerNumber in (:CustomerNumber_In1,:CustomerNumber_In2)\r\n");
    EXPECT_EQ(OpenedNumbers(), (std::vector<int>{1, 3}));

    // The whole string is bound as data, so the injected text matches nothing.
    Def().SetValues("CustomerNumber", Variant(std::string("2) OR (1=1")));
    FQuery->SQLChanged();
    EXPECT_EQ(OpenedNumbers(), std::vector<int>{}) << "a value is never pasted into the text";

    // A list whose entries carry integer objects is written as literals, here "(2,3)".
    Def().ClearValues(false);
    TStringList values;
    values.AddObject("CustomerNumber", IntegerToObject(2));
    values.AddObject("CustomerNumber", IntegerToObject(3));
    Def().Add("CustomerNumber", values);
    FQuery->SQLChanged();
    EXPECT_EQ(Built(), std::string(kHead) + "WHERE dbo.Customer.CustomerNumber in (2,3)\r\n");
    EXPECT_EQ(OpenedNumbers(), (std::vector<int>{2, 3}));
}

// Values are converted to the column's type: a double becomes Currency 10.5, and the integer 7
// becomes the string "7". An integer for the Blob column raises an error naming both types.
TEST_F(SelectBuilderTest, ValuesAreBoundByTheColumnType) {
    Def().SetValues("Balance", Variant(10.5));
    Def().SetValues("LastName", Variant(7));
    FQuery->CreateSQL();
    EXPECT_EQ(FQuery->Params().ParamByName("Balance").DataType(), ftCurrency);
    EXPECT_EQ(FQuery->Params().ParamByName("Balance").AsCurrency(), Currency::FromString("10.5"));
    EXPECT_EQ(FQuery->Params().ParamByName("LastName").DataType(), ftString);
    EXPECT_EQ(FQuery->Params().ParamByName("LastName").AsString(), "7");

    Def().ClearValues(false);
    Def().SetValues("Picture", Variant(1));
    FQuery->SQLChanged();
    EXPECT_EQ(
        MessageOf([&] { FQuery->CreateSQL(); }),
        "ECorvaneException: TExtQuery.CreateParamSQL: : Variant Field \"Picture\" Value of type \"Integer\" "
        "does not match the original Field DataType \"Blob\"");
}

// Count applies the current values (Deleted = 0 gives 2) and leaves a COUNT statement in SelectSQL
// without the dbo schema.
TEST_F(SelectBuilderTest, CountParamsAndMappingSelects) {
    Def().SetValues("Deleted", Variant(0));
    EXPECT_EQ(FQuery->Count(), 2);
    EXPECT_EQ(FQuery->SelectSQL().Text(),
              "/*TExtQuery.SelectCount*/ SELECT COUNT(*) FROM Customer WITH (NOLOCK) \r\n");

    TExtQuery params(nullptr, FState);
    // A "?" field yields an always-true test on its parameter, "-1 <> :Any".
    params.CreateParams("HotelNumber;?", "Hotel;Any");
    EXPECT_EQ(params.WhereSQL().Text(), "AND HotelNumber = :Hotel\r\nAND -1 <> :Any\r\n");

    // After Reset, the mapping select adds a 4095-space TABLE_MAPPING column, and opening the
    // query adds that column to the definition.
    FQuery->Reset();
    FQuery->AddMappingFieldStr();
    EXPECT_EQ(FQuery->SelectSQL().Text(), "/*TExtQuery.AddMappingFieldStr*/ SELECT *,SPACE(4095) AS "
                                          "TABLE_MAPPING FROM dbo.Customer WITH (NOLOCK) \r\n");
    FQuery->Open();
    EXPECT_EQ(FQuery->FieldByName("TABLE_MAPPING").AsString(), std::string(4095, ' '));
    EXPECT_NE(Def().Exist("TABLE_MAPPING"), -1);
}

} // namespace
