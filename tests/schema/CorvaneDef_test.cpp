/*
 * Compares the generated schema with a golden catalogue file: every table and field descriptor,
 * the per-table name lists, root accessors, case-insensitive lookup, name properties that differ
 * from stored field names, and rules every descriptor keeps. The fixture builds the schema once
 * with CorvaneDefFX::Initialization and frees it with Finalization. The last test, outside the
 * fixture, checks that life cycle itself and needs no schema alive when it starts. Dump renders
 * the schema as lines in golden-file order, so a mismatch reports its index.
 */
#include "schema/CorvaneDefFX.h"

#include <gtest/gtest.h>

#include "framework/data/CorvaneSchema.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

class CorvaneDefTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CorvaneDefFX::Initialization(); }
    static void TearDownTestSuite() { CorvaneDefFX::Finalization(); }

    // Dereferences the global pointer, which is set only between the suite's setup and teardown.
    static const TCorvaneDef& Schema() { return *CorvaneDef(); }
};

// The dump format of catalogue_golden.txt: per table "T|index|TableName|class|root property|keys",
// per descriptor "D|name|type|size|R|V|K|IsSpecial|IsCurrency|Precision|KeyNames|FKeyNames|FTableName|
// ResultField", then the table's "P|property|value" lines.
std::vector<std::string> Dump(const TCorvaneDef& ASchema) {
    std::vector<std::string> lines;
    for (int t = 0; t < ASchema.Count(); ++t) {
        const TTableDef& table = ASchema.Items(t);
        // T<root property>Def, TmistableDef included.
        const std::string className = table.ClassName();
        // Strips the leading 'T' and trailing "Def": "TCustomerDef" has 12 characters, so 8 are
        // taken from index 1, giving "Customer".
        const std::string root = className.substr(1, className.size() - 4);
        lines.push_back("T|" + std::to_string(t) + "|" + table.TableName() + "|" + className + "|" + root +
                        "|" + table.GetKeyFieldNames());
        for (int i = 0; i < table.Count(); ++i) {
            const TAttribute& a = table.Items(i);
            std::ostringstream line;
            // The fields follow the golden "D|" layout; bools stream as 0 or 1, and "ft" is
            // prepended to the type name.
            line << "D|" << a.FieldName << '|' << "ft" << FieldTypeName(a.DataType) << '|' << a.FieldSize
                 << '|' << a.Required << '|' << a.Visible << '|' << a.KeyField << '|' << a.IsSpecial << '|'
                 << a.IsCurrency << '|' << a.Precision << '|' << a.KeyNames << '|' << a.FKeyNames << '|'
                 << a.FTableName << '|' << a.ResultField;
            lines.push_back(line.str());
        }
    }
    return lines;
}

std::vector<std::string> GoldenLines() {
    // The folder comes from a compile-time define; a missing file yields no lines, and the size
    // assertion then fails.
    std::ifstream file(std::string(CORVANE_SCHEMA_TEST_DIR) + "/catalogue_golden.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool StartsWith(const std::string& AText, const char* APrefix) {
    // rfind starting at position 0 can only match at the start, so this is a prefix test.
    return AText.rfind(APrefix, 0) == 0;
}

// Case-sensitive; returns -1 when no table has exactly that name.
int IndexOfTable(const TCorvaneDef& ASchema, const std::string& AName) {
    for (int t = 0; t < ASchema.Count(); ++t) {
        if (ASchema.Items(t).TableName() == AName) {
            return t;
        }
    }
    return -1;
}

} // namespace

TEST_F(CorvaneDefTest, HoldsEveryTableAndDescriptorAsTheCatalogueGivesThem) {
    std::vector<std::string> golden;
    for (const std::string& line : GoldenLines()) {
        if (!StartsWith(line, "P|")) {
            golden.push_back(line);
        }
    }
    // 317 table lines plus 3242 descriptor lines; the P lines are dropped here.
    ASSERT_EQ(golden.size(), 317u + 3242u);

    const std::vector<std::string> dump = Dump(Schema());
    ASSERT_EQ(dump.size(), golden.size());
    for (std::size_t i = 0; i < dump.size(); ++i) {
        // ASSERT stops at the first differing line instead of flooding the output.
        ASSERT_EQ(dump[i], golden[i]) << "line " << i;
    }
}

// Each P line belongs to the most recent T line, so the counter starts at -1 and the first table
// becomes 0.
TEST_F(CorvaneDefTest, NameAccessorsHoldTheCatalogueValues) {
    // Golden P lines per table, compared as sorted value lists with the generated name tables.
    std::map<int, std::vector<std::string>> golden;
    int table = -1;
    for (const std::string& line : GoldenLines()) {
        if (StartsWith(line, "T|")) {
            ++table;
        } else if (StartsWith(line, "P|")) {
            // The text after the second '|' is the value, so "P|prop|value" gives "value".
            golden[table].push_back(line.substr(line.find('|', 2) + 1));
        }
    }
    std::size_t total = 0;
    for (int t = 0; t < Schema().Count(); ++t) {
        // Both lists are sorted, so only the sets of values are compared, not their order.
        const TCatalogueTable& entry = CatalogueTable(static_cast<std::size_t>(t));
        std::vector<std::string> values(entry.Names, entry.Names + entry.NameCount);
        std::sort(values.begin(), values.end());
        std::sort(golden[t].begin(), golden[t].end());
        EXPECT_EQ(values, golden[t]) << entry.TableName;
        total += entry.NameCount;
    }
    // The name tables hold 3245 entries, three more than the 3242 descriptors.
    EXPECT_EQ(total, 3245u);
}

TEST_F(CorvaneDefTest, RootAccessorsGiveTheListedDefinitions) {
    EXPECT_EQ(Schema().ClassName(), "TCorvaneDef");
    EXPECT_EQ(Schema().DatabaseName(), "");
    // Table 0 is AccountDaily and 316, the last of 317, is ZipCodes.
    EXPECT_EQ(&Schema().AccountDaily(), &Schema().Items(0));
    EXPECT_EQ(&Schema().ZipCodes(), &Schema().Items(316));
    EXPECT_EQ(Schema().Customer().ClassName(), "TCustomerDef");
    EXPECT_EQ(Schema().Customer().TableName(), "Customer");
    EXPECT_EQ(Schema().mistable().ClassName(), "TmistableDef");
    EXPECT_EQ(Schema().mistable().TableName(), "MisTable");
    // OTALog and OTARequestor stand before OTAAliases.
    const int otaLog = IndexOfTable(Schema(), "OTALog");
    ASSERT_GT(otaLog, 0);
    EXPECT_EQ(Schema().Items(otaLog).TableName(), "OTALog");
    EXPECT_EQ(Schema().Items(otaLog + 1).TableName(), "OTARequestor");
    EXPECT_EQ(Schema().Items(otaLog + 2).TableName(), "OTAAliases");
}

// Both lookups ignore case and return nullptr for an empty name or a table the schema lacks,
// including ones other fields reference.
TEST_F(CorvaneDefTest, GetTableByNameIgnoresCase) {
    const struct {
        const char* Name;
        const TTableDef* Expected;
    } cases[] = {
        {"departments", &Schema().Departments()},
        {"DEPARTMENTS", &Schema().Departments()},
        {"Departments", &Schema().Departments()},
        {"mistable", &Schema().mistable()},
        {"SubtypeGroup", nullptr},
        {"CUSTOMERDISCOUNTS", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Schema().GetTableByName(c.Name), c.Expected) << c.Name;
        EXPECT_EQ(FindSchemaTable(c.Name), c.Expected) << c.Name;
    }
}

// A name property can differ from its field name in case, or be empty.
TEST_F(CorvaneDefTest, NamePropertyDepartures) {
    const TCorvaneDef& s = Schema();
    const struct {
        std::string Value;
        const char* Expected;
    } cases[] = {
        {s.Customer().YieldNumber(), "YIELDNUMBER"},
        {s.Customer().CustomerGroupID(), "CustomerGroupID"},
        {s.Customer().CUSTOMERGROUP(), ""},
        {s.Invoices().CUSTOMER(), ""},
        {s.Invoices().PERSONEL(), ""},
        {s.Invoices().DebtorAccounting(), ""},
        {s.mistable().ActualPackage(), "ActualPackage"},
        {s.mistable().ReadOnly(), "ReadOnly"},
        {s.Products().CustomerFieldsPerHotel(), "CustomerFieldsPerHotel"},
        {s.NoteContents().PAGENUMBER(), "PAGENUMBER"},
        {s.System().NUMBER(), "NUMBER"},
        {s.UniversalLog().PRIMARYTYPE(), "PRIMARYTYPE"},
        {s.UniversalLog().SUBTYPE(), "SUBTYPE"},
        {s.ConferenceRoomTypes().DefaultTablebookingMinutes(), "DefaultTableBookingMinutes"},
        {s.CurrencyRate().Exchange_(), "Exchange_"},
        {s.Customer().CustomerNumber(), "CustomerNumber"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Value, c.Expected);
    }
}

TEST_F(CorvaneDefTest, DeparturesInTheDescriptors) {
    const TCorvaneDef& s = Schema();
    // YieldNumber() returns "YIELDNUMBER" while the descriptor holds "YieldNumber", so Item
    // matches names regardless of case.
    const TAttribute& yield = s.Customer().Item(s.Customer().YieldNumber());
    EXPECT_EQ(yield.FieldName, "YieldNumber");
    EXPECT_EQ(yield.DataType, ftString);
    EXPECT_EQ(yield.FieldSize, 4);
    EXPECT_EQ(yield.KeyNames, "YieldNumber");
    EXPECT_EQ(yield.FKeyNames, "YieldNumber");
    EXPECT_EQ(yield.FTableName, "");
    EXPECT_EQ(s.Customer().Count(), 121);
    // Exist returns -1 when no descriptor has the name, even though CustomerGroupID() has a value.
    EXPECT_EQ(s.Customer().Exist("CustomerGroupID"), -1);
    EXPECT_NE(s.Customer().Exist("zzzPayTvDiscount"), -1);

    EXPECT_EQ(s.mistable().Item("BookedAdult").DataType, ftByte);
    EXPECT_EQ(s.mistable().Item("DepartmentNumber").DataType, ftSmallint);
    EXPECT_EQ(s.mistable().Exist("ActualPackage"), -1);
    // mistable has no key fields.
    EXPECT_EQ(s.mistable().GetKeyFieldNames(), "");

    const TTableDef& fields = s.CustomerFieldsPerHotel();
    int products19 = 0;
    for (int i = 0; i < fields.Count(); ++i) {
        // The bool adds 0 or 1, counting descriptors named exactly PRODUCTS19.
        products19 += fields.Items(i).FieldName == "PRODUCTS19";
    }
    EXPECT_EQ(products19, 1);

    EXPECT_EQ(s.System().Item("NUMBER").FieldName, "Number");
    // This descriptor's type is ftUnknown.
    EXPECT_EQ(s.Invoices().Item("CUSTOMER").DataType, ftUnknown);
    EXPECT_EQ(s.ReportAutomationLog().Item("LOGCORVANE").KeyNames, "FK_ReportAutomationId");
}

// Rules for every descriptor: sort and group numbers are 0, Original is true and FieldValue is
// Null. Key fields are hidden. A field with a foreign table is not required, visible or key.
// IsSpecial equals IsCurrency. Currency fields have precision 10 and type ftCurrency, all others
// precision 0, and there are 149 of them.
TEST_F(CorvaneDefTest, ConventionsHoldForEveryDescriptor) {
    int currency = 0;
    for (int t = 0; t < Schema().Count(); ++t) {
        const TTableDef& table = Schema().Items(t);
        for (int i = 0; i < table.Count(); ++i) {
            const TAttribute& a = table.Items(i);
            const std::string where = table.TableName() + "." + a.FieldName;
            EXPECT_EQ(a.SortNumber, 0) << where;
            EXPECT_EQ(a.GroupNumber, 0) << where;
            EXPECT_TRUE(a.Original) << where;
            EXPECT_TRUE(VarIsNull(a.FieldValue)) << where;
            if (a.KeyField) {
                EXPECT_FALSE(a.Visible) << where;
            }
            if (!a.FTableName.empty()) {
                EXPECT_FALSE(a.Required || a.Visible || a.KeyField) << where;
            }
            EXPECT_EQ(a.IsSpecial, a.IsCurrency) << where;
            if (a.IsCurrency) {
                ++currency;
                EXPECT_EQ(a.Precision, 10) << where;
                EXPECT_EQ(a.DataType, ftCurrency) << where;
            } else {
                EXPECT_EQ(a.Precision, 0) << where;
            }
        }
    }
    EXPECT_EQ(currency, 149);
}

// Collects, in schema order, each foreign reference whose target table GetTableByName cannot find.
TEST_F(CorvaneDefTest, RelationsToTablesTheSchemaLacks) {
    std::vector<std::string> missing;
    for (int t = 0; t < Schema().Count(); ++t) {
        const TTableDef& table = Schema().Items(t);
        for (int i = 0; i < table.Count(); ++i) {
            const TAttribute& a = table.Items(i);
            if (!a.FTableName.empty() && Schema().GetTableByName(a.FTableName) == nullptr) {
                missing.push_back(table.TableName() + "." + a.FieldName + "->" + a.FTableName);
            }
        }
    }
    const std::vector<std::string> expected = {
        "ConferenceRoomTypes.TableBookingSeating->TableBookingSeating",
        "Countries.UserCountryTable->UserCountryTable",
        "Currency.CountryCurrencyXTab->CountryCurrencyXTab",
        "Customer.CUSTOMERDISCOUNTS->CUSTOMERDISCOUNTS",
        "LogCorvane.Country->Country",
        "OTARequestor.OTAConfiguration->OTAConfiguration",
        "Products.ProductMinimumAvailableRoomsXTab->ProductMinimumAvailableRoomsXTab",
        "RoomSubTypes.SUBTYPEGROUP->SubtypeGroup",
        "RoomSubTypes.ReservationRoomLineSubTypeXTab->ReservationRoomLineSubTypeXTab",
        "Ware.WareDaily->WareDaily",
    };
    EXPECT_EQ(missing, expected);
}

// Expects no schema at the start, the same instance after a second Initialization, and nullptr
// from every accessor once Finalization runs.
TEST(CorvaneDefFX, LivesFromInitializationToFinalization) {
    ASSERT_EQ(CorvaneDef(), nullptr);
    ASSERT_EQ(CorvaneSchema(), nullptr);
    CorvaneDefFX::Initialization();
    const TCorvaneDef* first = CorvaneDef();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CorvaneSchema(), first);
    CorvaneDefFX::Initialization();
    EXPECT_EQ(CorvaneDef(), first);
    CorvaneDefFX::Finalization();
    EXPECT_EQ(CorvaneDef(), nullptr);
    EXPECT_EQ(CorvaneSchema(), nullptr);
    EXPECT_EQ(FindSchemaTable("Customer"), nullptr);
}
