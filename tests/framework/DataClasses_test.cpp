/*
 * Covers the definition classes. TAttribute describes one column and carries a WHERE condition
 * made of a value, a value list, an operator set and null handling. TTableDef keeps attributes in
 * order and finds them by name ignoring case, and TDatabaseDef keeps table definitions. Each Add
 * form either appends a new attribute or, when the name is already held, updates only part of the
 * existing one; the cases pin down which fields each form touches. Others cover clearing
 * conditions, prefixes, key names, the text of assigned values with hidden secrets, the operator
 * set and the published schema.
 */
#include "framework/data/DataClasses.h"

#include <gtest/gtest.h>

#include "framework/data/CorvaneSchema.h"
#include "platform/rtl/Exception.h"

namespace {

// A small definition in the shape the generated schema builds: two keys, a data column, a
// lookup and a relation.
class TableDefTest : public ::testing::Test {
protected:
    // Columns get the index they are added in: RoomNumber 0, HotelNumber 1, Text 2, ROOMTYPE 3 and
    // BOOKINGS 4. Later cases rely on these indexes and on the count of 5.
    void SetUp() override {
        Def.SetTableName("Rooms");
        Def.Add("RoomNumber", ftInteger, 4, true, false, true, 0, 0, "", "", "", "");
        Def.Add("HotelNumber", ftSmallint, 2, true, false, true, 0, 0, "", "", "", "");
        Def.Add("Text", ftString, 50, false, true, false, 0, 0, "", "", "", "");
        // A lookup column, whose last four arguments are the key name, the foreign key name, the
        // referenced table and the result field.
        Def.Add("ROOMTYPE", ftString, 30, false, false, false, 0, 0, "RoomType", "PK_RoomType", "ROOMTYPES",
                "Name");
        // A relation without a type, whose keys and foreign keys are semicolon lists.
        Def.Add("BOOKINGS", ftUnknown, 0, false, false, false, 0, 0, "RoomNumber;HotelNumber",
                "FK_Room;FK_Hotel", "Bookings", "");
    }

    TTableDef Def;
};

} // namespace

// A fresh attribute has an empty value and an empty operator set, unlike the Null value and
// equals-only set that Assign, Clear and the column form leave.
TEST(TAttribute, CreatedEmptyWithPrecisionMinusOne) {
    const TAttribute attribute;
    EXPECT_EQ(attribute.Precision, -1);
    EXPECT_FALSE(attribute.IsSpecial);
    EXPECT_FALSE(attribute.IsCurrency);
    EXPECT_FALSE(attribute.Original);
    EXPECT_TRUE(VarIsEmpty(attribute.FieldValue));
    EXPECT_TRUE(attribute.FieldOperator.Empty());
    EXPECT_EQ(attribute.FieldValues, nullptr);
    EXPECT_EQ(attribute.BasicTab, nullptr);
}

TEST(TAttribute, AssignCopiesTheDescriptionAndResetsTheCondition) {
    TComponent dataset;
    TAttribute source;
    source.Original = true;
    source.FieldName = "Price";
    source.DataType = ftCurrency;
    source.FieldSize = 4;
    source.Required = true;
    source.Visible = true;
    source.KeyField = true;
    source.SortNumber = -2;
    source.GroupNumber = 3;
    source.KeyNames = "A;B";
    source.FKeyNames = "C;D";
    source.FTableName = "Prices";
    source.ResultField = "Name";
    source.IsSpecial = true;
    source.IsCurrency = true;
    source.Precision = 10;
    source.FieldValue = 12;
    source.FieldValues = std::make_unique<TStringList>();
    source.FieldValues->Add("1");
    source.FieldNull = niwOR;
    source.FieldOperator = {oiwIN};
    source.FieldNamePrefix = "P";
    source.BasicTab = &dataset;
    source.Syncronized = true;

    TAttribute copy;
    copy.FieldNamePrefix = "kept";
    // Assign overwrites the whole description, but the target's prefix survives it.
    copy.Assign(source);

    EXPECT_TRUE(copy.Original);
    EXPECT_EQ(copy.FieldName, "Price");
    EXPECT_EQ(copy.DataType, ftCurrency);
    EXPECT_EQ(copy.FieldSize, 4);
    EXPECT_TRUE(copy.Required && copy.Visible && copy.KeyField);
    EXPECT_EQ(copy.SortNumber, -2);
    EXPECT_EQ(copy.GroupNumber, 3);
    EXPECT_EQ(copy.KeyNames, "A;B");
    EXPECT_EQ(copy.FKeyNames, "C;D");
    EXPECT_EQ(copy.FTableName, "Prices");
    EXPECT_EQ(copy.ResultField, "Name");
    EXPECT_TRUE(copy.IsSpecial && copy.IsCurrency);
    EXPECT_EQ(copy.Precision, 10);
    // The condition is reset; list, prefix and synchronisation are not copied.
    EXPECT_TRUE(VarIsNull(copy.FieldValue));
    EXPECT_EQ(copy.FieldNull, niwNone);
    EXPECT_EQ(copy.FieldOperator, TOperatorInWhereSet({oiwEquals}));
    EXPECT_EQ(copy.BasicTab, nullptr);
    EXPECT_EQ(copy.FieldValues, nullptr);
    EXPECT_EQ(copy.FieldNamePrefix, "kept");
    EXPECT_FALSE(copy.Syncronized);
}

TEST(TAttribute, ClearResetsTheConditionAndOnFullClearTheSortNumber) {
    // Both modes reset the condition the same way; only SortNumber depends on the flag.
    for (const bool fullClear : {false, true}) {
        TAttribute attribute;
        attribute.FieldValue = "x";
        attribute.FieldNull = niwAND;
        attribute.FieldOperator = {oiwLIKE, oiwNotEquals};
        attribute.SortNumber = 2;
        attribute.Clear(fullClear);
        EXPECT_TRUE(VarIsNull(attribute.FieldValue));
        EXPECT_EQ(attribute.FieldNull, niwNone);
        EXPECT_EQ(attribute.FieldOperator, TOperatorInWhereSet({oiwEquals}));
        EXPECT_EQ(attribute.SortNumber, fullClear ? 0 : 2) << "fullClear " << fullClear;
    }
}

TEST_F(TableDefTest, ColumnFormAppendsAnOriginalColumnWithAnEqualsCondition) {
    ASSERT_EQ(Def.Count(), 5);
    const TAttribute& lookup = Def.Items(3);
    EXPECT_TRUE(lookup.Original);
    EXPECT_EQ(lookup.FieldName, "ROOMTYPE");
    EXPECT_EQ(lookup.DataType, ftString);
    EXPECT_EQ(lookup.FieldSize, 30);
    EXPECT_EQ(lookup.KeyNames, "RoomType");
    EXPECT_EQ(lookup.FKeyNames, "PK_RoomType");
    EXPECT_EQ(lookup.FTableName, "ROOMTYPES");
    EXPECT_EQ(lookup.ResultField, "Name");
    EXPECT_TRUE(VarIsNull(lookup.FieldValue));
    EXPECT_EQ(lookup.FieldOperator, TOperatorInWhereSet({oiwEquals}));
    EXPECT_EQ(lookup.FieldNull, niwNone);
    // The column form sets Precision to 0, where a fresh attribute has -1.
    EXPECT_EQ(lookup.Precision, 0);
    EXPECT_FALSE(lookup.IsSpecial);
    EXPECT_EQ(lookup.FieldValues, nullptr);
}

TEST_F(TableDefTest, ColumnFormOnAHeldNameOnlyReplacesTypeAndKeys) {
    // ROOMTYPE is already held in another case, so index 3 comes back and nothing is appended.
    // Only the data type and both key lists are taken; the name's case, size, flags, sort number,
    // table and result stay as they were.
    const int index = Def.Add("roomtype", ftMemo, 16, true, true, true, 5, 6, "K", "FK", "Other", "Result");
    EXPECT_EQ(index, 3);
    ASSERT_EQ(Def.Count(), 5);
    const TAttribute& held = Def.Items(3);
    EXPECT_EQ(held.FieldName, "ROOMTYPE");
    EXPECT_EQ(held.DataType, ftMemo);
    EXPECT_EQ(held.KeyNames, "K");
    EXPECT_EQ(held.FKeyNames, "FK");
    EXPECT_EQ(held.FieldSize, 30);
    EXPECT_FALSE(held.Required || held.Visible || held.KeyField);
    EXPECT_EQ(held.SortNumber, 0);
    EXPECT_EQ(held.FTableName, "ROOMTYPES");
    EXPECT_EQ(held.ResultField, "Name");
}

TEST_F(TableDefTest, CurrencyFormMarksTheAttribute) {
    // The form with a bool and a precision before the type marks the attribute special and
    // currency and stores the precision; appended, it takes index 5.
    const int index = Def.Add("Price", true, 10, ftCurrency, 4, false, true, false, 0, 0, "", "", "", "");
    const TAttribute& price = Def.Items(index);
    EXPECT_EQ(index, 5);
    EXPECT_TRUE(price.IsSpecial);
    EXPECT_TRUE(price.IsCurrency);
    EXPECT_EQ(price.Precision, 10);
    EXPECT_EQ(price.DataType, ftCurrency);
    EXPECT_TRUE(price.Original);
}

TEST_F(TableDefTest, ValueFormSetsAHeldColumnOrAppendsASynchronisedOne) {
    // TEXT matches the held Text, so only its value is set; the equals operator stays, and the
    // attribute is not marked Syncronized.
    EXPECT_EQ(Def.Add("TEXT", Variant("Sea view")), 2);
    EXPECT_EQ(Def.Values("Text"), Variant("Sea view"));
    EXPECT_EQ(Def.Items(2).FieldOperator, TOperatorInWhereSet({oiwEquals}));
    EXPECT_FALSE(Def.Items(2).Syncronized);

    // An unknown name appends an original, synchronised attribute with type ftUnknown, an empty
    // operator set and Precision -1.
    const int index = Def.Add("Floor", Variant(3));
    ASSERT_EQ(index, 5);
    const TAttribute& added = Def.Items(index);
    EXPECT_TRUE(added.Original);
    EXPECT_TRUE(added.Syncronized);
    EXPECT_EQ(added.FieldValue, Variant(3));
    EXPECT_EQ(added.DataType, ftUnknown);
    EXPECT_TRUE(added.FieldOperator.Empty());
    EXPECT_EQ(added.Precision, -1);
}

TEST_F(TableDefTest, ListFormCopiesTheValueList) {
    TStringList values;
    values.Add("10");
    values.Add("20");
    // The list is copied, so adding 30 afterwards reaches the attribute only when Add is called
    // again.
    EXPECT_EQ(Def.Add("roomnumber", values), 0);
    values.Add("30");
    ASSERT_NE(Def.Items(0).FieldValues, nullptr);
    EXPECT_EQ(Def.Items(0).FieldValues->CommaText(), "10,20");
    EXPECT_EQ(Def.Add("RoomNumber", values), 0);
    EXPECT_EQ(Def.Items(0).FieldValues->CommaText(), "10,20,30");

    // An unknown name appends a synchronised attribute with its own copy of the three values.
    const int index = Def.Add("Wing", values);
    ASSERT_EQ(index, 5);
    EXPECT_TRUE(Def.Items(index).Original);
    EXPECT_TRUE(Def.Items(index).Syncronized);
    EXPECT_EQ(Def.Items(index).FieldValues->Count(), 3);
}

TEST_F(TableDefTest, AttributeFormAddsACopyUnderANewName) {
    TComponent dataset;
    Def.Items(0).FieldValue = 7;
    Def.Items(0).BasicTab = &dataset;
    // The copy takes the new name and the description, but not Original, the value or the dataset.
    const int index = Def.Add(Def.Items(0), "FK_Room");
    ASSERT_EQ(index, 5);
    const TAttribute& copy = Def.Items(index);
    EXPECT_EQ(copy.FieldName, "FK_Room");
    EXPECT_FALSE(copy.Original);
    EXPECT_TRUE(copy.KeyField);
    EXPECT_EQ(copy.DataType, ftInteger);
    EXPECT_TRUE(VarIsNull(copy.FieldValue));
    EXPECT_EQ(copy.BasicTab, nullptr);
}

TEST_F(TableDefTest, AttributeFormOnAHeldNameTakesTypeAndKeysAndDropsIsSpecial) {
    const int priceIndex =
        Def.Add("Price", true, 10, ftCurrency, 4, false, true, false, 0, 0, "", "", "", "");
    TAttribute other;
    other.FieldName = "PRICE";
    other.DataType = ftFMTBcd;
    other.FieldSize = 99;
    other.KeyNames = "K";
    other.FKeyNames = "F";
    // PRICE matches Price ignoring case, so the index is reused. The type and both key lists are
    // taken while FieldSize 99 is not; IsSpecial is cleared and IsCurrency stays.
    EXPECT_EQ(Def.Add(other), priceIndex);
    const TAttribute& held = Def.Items(priceIndex);
    EXPECT_EQ(held.FieldName, "Price");
    EXPECT_EQ(held.DataType, ftFMTBcd);
    EXPECT_EQ(held.KeyNames, "K");
    EXPECT_EQ(held.FKeyNames, "F");
    EXPECT_EQ(held.FieldSize, 4);
    EXPECT_FALSE(held.IsSpecial);
    EXPECT_TRUE(held.IsCurrency);
    EXPECT_TRUE(held.Original);
}

TEST_F(TableDefTest, LookupsByNameIgnoreCase) {
    // Exist gives the index of the name, or -1 when it is absent.
    EXPECT_EQ(Def.Exist("hotelnumber"), 1);
    EXPECT_EQ(Def.Exist("Missing"), -1);
    EXPECT_EQ(&Def.Item("BOOKINGS"), &Def.Items(4));
    Def.SetNullExt("text", niwNOR);
    Def.SetOperatorExt("TEXT", {oiwLIKE});
    EXPECT_EQ(Def.NullExt("Text"), niwNOR);
    EXPECT_EQ(Def.OperatorExt("Text"), TOperatorInWhereSet({oiwLIKE}));
    // SetValuesIdx addresses the attribute by position: 1 is HotelNumber.
    Def.SetValuesIdx(1, 4);
    EXPECT_EQ(Def.Values("HOTELNUMBER"), Variant(4));
}

TEST_F(TableDefTest, UnknownNamesAndBadIndexesRaise) {
    try {
        (void)Def.Item("x");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // The message names the method, the table and the missing name.
        EXPECT_EQ(e.Message(), "TTableDef.GetItem: TableDef 'Rooms' does not contain an item named 'x'!");
    }
    EXPECT_THROW(Def.SetValues("x", 1), Exception);
    EXPECT_THROW((void)Def.NullExt("x"), Exception);
    // Indexes outside 0..4, here 5 and -1, raise EListError on read and write alike.
    EXPECT_THROW((void)Def.ValuesIdx(5), EListError);
    EXPECT_THROW(Def.SetValuesIdx(-1, 1), EListError);
}

TEST_F(TableDefTest, ClearValuesEmptiesConditionsAndValueLists) {
    TStringList values;
    values.Add("1");
    Def.Add("RoomNumber", values);
    Def.SetValues("Text", "a");
    Def.Items(2).SortNumber = 1;
    // false empties the value lists and values but keeps sort numbers; true also resets them to 0.
    Def.ClearValues(false);
    EXPECT_EQ(Def.Items(0).FieldValues->Count(), 0);
    EXPECT_TRUE(VarIsNull(Def.Values("Text")));
    EXPECT_EQ(Def.Items(2).SortNumber, 1);
    Def.ClearValues(true);
    EXPECT_EQ(Def.Items(2).SortNumber, 0);
}

TEST_F(TableDefTest, PrefixesAreSetAndClearedOnEveryAttribute) {
    Def.PrefixAllAttr("R");
    for (int i = 0; i < Def.Count(); ++i) {
        EXPECT_EQ(Def.Items(i).FieldNamePrefix, "R");
    }
    Def.ClearPrefixes();
    for (int i = 0; i < Def.Count(); ++i) {
        EXPECT_EQ(Def.Items(i).FieldNamePrefix, "");
    }
}

TEST_F(TableDefTest, ConvertAndDeleteAttribute) {
    Def.Convert(Def.Item("Text"), ftMemo, 16);
    EXPECT_EQ(Def.Item("Text").DataType, ftMemo);
    EXPECT_EQ(Def.Item("Text").FieldSize, 16);

    // The index the attribute had is returned, or -1 once it is gone. Later attributes move up, so
    // ROOMTYPE goes from 3 to 2.
    EXPECT_EQ(Def.DeleteAttribute("text"), 2);
    EXPECT_EQ(Def.DeleteAttribute("Text"), -1);
    EXPECT_EQ(Def.Count(), 4);
    EXPECT_EQ(Def.Exist("ROOMTYPE"), 2);
}

TEST_F(TableDefTest, KeyFieldNamesInDefinitionOrder) {
    // Key names are joined by semicolons in definition order; with no key column the result is
    // empty.
    EXPECT_EQ(Def.GetKeyFieldNames(), "RoomNumber;HotelNumber");
    TTableDef noKeys;
    noKeys.Add("A", ftInteger, 4, false, true, false, 0, 0, "", "", "", "");
    EXPECT_EQ(noKeys.GetKeyFieldNames(), "");
}

TEST_F(TableDefTest, AssignedFieldValuesListValuesAndValueLists) {
    // With no values assigned, the text is only the table name and " params: ".
    EXPECT_EQ(Def.GetAssignedFieldValues(), "Rooms params: ");

    TStringList values;
    values.Add("1");
    values.Add("2");
    Def.Add("HotelNumber", values);
    Def.SetValues("RoomNumber", 101);
    Def.SetValues("Text", "Sea view");
    // Each attribute with a value or value list gives Name=value; plus CRLF, in definition order,
    // with list items comma-joined. Attributes without a value are left out.
    EXPECT_EQ(Def.GetAssignedFieldValues(),
              "Rooms params: RoomNumber=101;\r\nHotelNumber=1,2;\r\nText=Sea view;\r\n");
}

TEST(TTableDef, AssignedFieldValuesHidePasswordsAndCardData) {
    struct TCase {
        const char* Column;
        bool Hidden;
    };
    // The cases fix which column names get *** instead of the value. The match ignores case, as
    // "password" shows, and is not a plain substring search, as DateOfPassword and TokenID show.
    const TCase cases[] = {
        {"PASSWD", true},
        {"CustomerPassword", true},
        {"password", true},
        {"CREDITCARDNUMBER", true},
        {"CardNumber", true},
        {"CardNumberCustCopy", true},
        {"CardNumberHotCopy", true},
        {"CardTrackTwo", true},
        {"CardVerificationValue", true},
        {"Token", true},
        {"DateOfPassword", false},
        {"CardHolder", false},
        {"TokenID", false},
        {"UserIDCode", false},
    };
    for (const TCase& c : cases) {
        TTableDef def;
        def.SetTableName("T");
        def.Add(c.Column, Variant("4111111111111111"));
        EXPECT_EQ(def.GetAssignedFieldValues(), std::string("T params: ") + c.Column + "=" +
                                                    (c.Hidden ? "***" : "4111111111111111") + ";\r\n");
    }
}

TEST_F(TableDefTest, ClearAndAppendManageOwnedAttributes) {
    auto attribute = std::make_unique<TAttribute>();
    attribute->FieldName = "Extra";
    // Append takes ownership and returns the new index; the attribute keeps Original false.
    EXPECT_EQ(Def.Append(std::move(attribute)), 5);
    EXPECT_EQ(Def.Exist("extra"), 5);
    EXPECT_FALSE(Def.Items(5).Original);
    // Clear removes every attribute but keeps the table name.
    Def.Clear();
    EXPECT_EQ(Def.Count(), 0);
    EXPECT_EQ(Def.TableName(), "Rooms");
}

TEST(TOperatorInWhereSet, IncludeExcludeContains) {
    TOperatorInWhereSet set{oiwGreaterThan, oiwNotIN};
    EXPECT_TRUE(set.Contains(oiwGreaterThan));
    EXPECT_TRUE(set.Contains(oiwNotIN));
    EXPECT_FALSE(set.Contains(oiwEquals));
    // Include and Exclude change the set in place.
    set.Exclude(oiwGreaterThan);
    set.Include(oiwEquals);
    EXPECT_EQ(set, TOperatorInWhereSet({oiwEquals, oiwNotIN}));
    EXPECT_FALSE(set.Empty());
}

namespace {

std::unique_ptr<TTableDef> NamedTable(const std::string& AName) {
    auto table = std::make_unique<TTableDef>();
    table->SetTableName(AName);
    return table;
}

} // namespace

TEST(TDatabaseDef, GetTableByNameIgnoresCaseAndGivesNullptrForUnknownNames) {
    TDatabaseDef database;
    database.Append(NamedTable("Departments"));
    database.Append(NamedTable("Customer"));
    // Customer and CUSTOMER differ only in case; a lookup returns the first of them, at index 1.
    database.Append(NamedTable("CUSTOMER"));
    EXPECT_EQ(database.DatabaseName(), "");

    const struct {
        const char* Name;
        int Index; // -1: not found
    } cases[] = {{"Departments", 0}, {"departments", 0}, {"DEPARTMENTS", 0}, {"customer", 1},
                 {"Customers", -1},  {"", -1},           {"Department", -1}};
    for (const auto& c : cases) {
        const TTableDef* found = database.GetTableByName(c.Name);
        if (c.Index < 0) {
            EXPECT_EQ(found, nullptr) << c.Name;
        } else {
            EXPECT_EQ(found, &database.Items(c.Index)) << c.Name;
        }
    }
    // Only three tables are held, so index 3 raises.
    EXPECT_THROW((void)database.Items(3), EListError);
}

TEST(CorvaneSchema, FindsTablesOnlyWhileASchemaIsPublished) {
    TDatabaseDef database;
    database.Append(NamedTable("Folios"));
    ASSERT_EQ(CorvaneSchema(), nullptr);
    EXPECT_EQ(FindSchemaTable("Folios"), nullptr);

    // FindSchemaTable searches only the database published here, and returns nullptr while none is
    // published.
    SetCorvaneSchema(&database);
    EXPECT_EQ(FindSchemaTable("FOLIOS"), &database.Items(0));
    EXPECT_EQ(FindSchemaTable("Missing"), nullptr);

    // Unpublishing restores the empty state so that later cases start without a schema.
    SetCorvaneSchema(nullptr);
    EXPECT_EQ(FindSchemaTable("Folios"), nullptr);
}
