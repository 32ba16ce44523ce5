// The table query's typed access by column name, its relations through the schema and the client
// fields it creates from its definition, on a real SQLite database.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DbStateFixture.h"
#include "framework/data/CorvaneSchema.h"
#include "framework/data/DataComponents.h"
#include "platform/ui/Dialogs.h"

namespace {

// Adds a plain data column with empty relation strings. The key flag is passed in both positions
// that the fixture's key columns use.
void AddColumn(TTableDef& ADef, const std::string& AName, TFieldType AType, int ASize, bool AKey = false) {
    ADef.Add(AName, AType, ASize, AKey, true, AKey, 0, 0, "", "", "", "");
}

// A hidden relation column from ALocal of its table to AForeign of ATable.
void AddRelation(TTableDef& ADef, const std::string& AName, const std::string& ALocal,
                 const std::string& AForeign, const std::string& ATable) {
    // The tests expect this column to be no data field: FieldExist is false for it, and
    // CreateCustomFields skips it.
    ADef.Add(AName, ftInteger, 0, false, false, false, 0, 0, ALocal, AForeign, ATable, "");
}

// Customer holds 5 Alpha, 7 Beta and 9 Gamma, all with negative balances. Invoice 1 belongs to 5,
// invoices 2 and 3 to 7, and invoice 4 to 9. Both definitions are registered as the global schema,
// so FindSchemaTable and Relation can resolve table names.
class QueryFieldsTest : public DbStateTest {
protected:
    void SetUp() override {
        DbStateTest::SetUp();
        RunOnDatabase("CREATE TABLE Customer (CustomerNumber INTEGER, Name TEXT, Balance REAL);"
                      "INSERT INTO Customer VALUES (5, 'Alpha', -3), (7, 'Beta', -8), (9, 'Gamma', -1);"
                      "CREATE TABLE Invoice (InvoiceNumber INTEGER PRIMARY KEY, CustomerNumber INTEGER);"
                      "INSERT INTO Invoice VALUES (1, 5), (2, 7), (3, 7), (4, 9)");
        auto customer = std::make_unique<TTableDef>();
        customer->SetTableName("Customer");
        AddColumn(*customer, "CustomerNumber", ftInteger, 0, true);
        AddColumn(*customer, "Name", ftString, 40);
        AddColumn(*customer, "Balance", ftFloat, 0);
        AddRelation(*customer, "Invoices", "CustomerNumber", "CustomerNumber", "Invoice");
        auto invoice = std::make_unique<TTableDef>();
        invoice->SetTableName("Invoice");
        AddColumn(*invoice, "InvoiceNumber", ftInteger, 0, true);
        AddColumn(*invoice, "CustomerNumber", ftInteger, 0);
        // The schema takes ownership of both definitions; queries only point at them.
        FSchema.Append(std::move(customer));
        FSchema.Append(std::move(invoice));
        SetCorvaneSchema(&FSchema);
        FState = TXState::Get("Writer", nullptr, false, true);
    }
    void TearDown() override {
        // Unregisters the schema before the fixture and FSchema are destroyed.
        SetCorvaneSchema(nullptr);
        DbStateTest::TearDown();
    }

    // The query points at the shared schema definition, so any change through its TableDef, such
    // as DeleteAttributes, alters that definition for the rest of the test.
    std::unique_ptr<TExtQuery> NewQuery(const std::string& ATable = "Customer") {
        auto query = std::make_unique<TExtQuery>(nullptr, FState);
        query->SetTableDef(FindSchemaTable(ATable));
        return query;
    }

    // Starts from the first row and leaves the dataset at its end; each value is followed by ';'.
    static std::string Column(TDataSet& ADataSet, const std::string& AName) {
        std::string text;
        for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next())
            text += ADataSet.FieldByName(AName).AsString() + ";";
        return text;
    }

    TDatabaseDef FSchema;
    TXState* FState = nullptr;
};

TEST_F(QueryFieldsTest, AClosedWriteBecomesTheConditionAndAnOpenOneTheRowsField) {
    auto query = NewQuery();
    // On a closed query the write becomes a selection condition and marks the SQL as changed.
    query->SetAsInteger("CustomerNumber", 7);
    EXPECT_EQ(query->AsInteger("CustomerNumber"), 7);
    EXPECT_TRUE(query->SqlIsChanged());
    query->Client()->Open();
    EXPECT_EQ(Column(*query->Client(), "Name"), "Beta;");
    query->Client()->First();
    query->Client()->Edit();
    // On an open query the same call writes the current row's field.
    query->SetAsString("Name", "Bravo");
    query->Client()->Post();
    EXPECT_EQ(query->AsString("Name"), "Bravo");
    EXPECT_EQ(query->Values("Name").AsString(), "Bravo");
    // The condition from the closed write went into the definition, but the open write of Name did
    // not.
    EXPECT_EQ(query->TableDef()->Values("Name").IsNull(), true) << "the definition is left alone";
}

TEST_F(QueryFieldsTest, ClosedReadsOfAColumnWithoutValueGiveTheNeutralValue) {
    auto query = NewQuery();
    // A closed query with no condition on a column reads back neutral values: "", 0, false, 0.0,
    // an empty Currency and a null blob.
    EXPECT_EQ(query->AsString("Name"), "");
    EXPECT_EQ(query->AsCSV("Name"), "");
    EXPECT_EQ(query->AsInteger("CustomerNumber"), 0);
    EXPECT_FALSE(query->AsBoolean("CustomerNumber"));
    EXPECT_EQ(query->AsFloat("Balance"), 0.0);
    EXPECT_EQ(query->AsCurrency("Balance"), Currency());
    EXPECT_EQ(query->AsBlob("Name"), nullptr);
    EXPECT_TRUE(query->IsNull("Name"));
    // The null value cannot be converted to a date and raises EVariantError instead.
    EXPECT_THROW(query->AsDateTime("Name"), EVariantError);
    query->SetAsString("Name", "Beta");
    EXPECT_FALSE(query->IsNull("Name"));
    EXPECT_THROW(query->AsString("Nonexistent"), Exception);
}

TEST_F(QueryFieldsTest, TextAndListWritesSetTheirComparison) {
    auto query = NewQuery();
    // Setting LIKE first shows that a later string write resets the comparison to equality.
    query->SetOperation("Name", {oiwLIKE});
    query->SetAsString("Name", "Beta");
    EXPECT_EQ(query->Operation("Name"), TOperatorInWhereSet{oiwEquals});
    // Sets Name back to null so it adds no condition, leaving only the CustomerNumber list.
    query->SetValues("Name", Variant::MakeNull());
    // A comma list switches the comparison to IN, so 5 and 9 select Alpha and Gamma.
    query->SetAsCSV("CustomerNumber", "5,9");
    EXPECT_EQ(query->Operation("CustomerNumber"), TOperatorInWhereSet{oiwIN});
    query->SetAsNULL("Balance", niwOR);
    EXPECT_EQ(query->AsNULL("Balance"), niwOR);
    // Removes the OR-null condition again before opening.
    query->SetAsNULL("Balance", niwNone);
    query->Client()->Open();
    EXPECT_EQ(Column(*query->Client(), "Name"), "Alpha;Gamma;");
    // While open, the query reports equality and no null condition whatever was set while closed.
    EXPECT_EQ(query->Operation("Name"), TOperatorInWhereSet{oiwEquals}) << "open";
    EXPECT_EQ(query->AsNULL("Name"), niwNone) << "open";
}

TEST_F(QueryFieldsTest, ConditionWritesOnAnOpenQueryAndUnknownColumnsRaise) {
    auto query = NewQuery();
    try {
        query->SetAsInteger("Nonexistent", 3);
        FAIL();
    } catch (const Exception& E) {
        // A closed write to an unknown column names the column and the value in its message.
        EXPECT_EQ(E.Message(), "TExtQuery.SetValues: Attribute 'Nonexistent' doesn't exist! (Value = 3)");
    }
    query->Open();
    try {
        // Once open, null and operator conditions are refused with these messages, although Name
        // is a defined column.
        query->SetAsNULL("Name", niwAND);
        FAIL();
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "TExtQuery.SetAsNULL (Customer table, Name field does not exist.");
    }
    try {
        query->SetOperation("Name", {oiwIN});
        FAIL();
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "TExtQuery.SetOperator (Customer table, Name field does not exist.");
    }
}

TEST_F(QueryFieldsTest, WithoutADefinitionClosedWritesChangeNothing) {
    TExtQuery query(nullptr, FState);
    // With no definition these writes are dropped without raising.
    query.SetAsInteger("CustomerNumber", 7);
    query.SetAsNULL("CustomerNumber", niwAND);
    EXPECT_EQ(query.AsInteger("CustomerNumber"), 0);
    // Values gives an empty variant here, not a null one.
    EXPECT_TRUE(query.Values("CustomerNumber").IsEmpty());
    EXPECT_TRUE(query.Operation("CustomerNumber").Empty());
    EXPECT_EQ(query.AsNULL("CustomerNumber"), niwNone);
}

TEST_F(QueryFieldsTest, APreparedQueryTakesNewValuesOfItsParametersAndRebuildsForOthers) {
    auto query = NewQuery();
    query->SetAsInteger("CustomerNumber", 7);
    query->Open();
    EXPECT_EQ(query->AsString("Name"), "Beta");
    query->Close();
    // Only the value of an existing condition changes, so reopening selects 9, Gamma.
    query->SetAsInteger("CustomerNumber", 9);
    query->Open();
    EXPECT_EQ(query->AsString("Name"), "Gamma");
    query->Close();
    // A second condition is added and the SQL holds both, CustomerNumber 9 and Name Alpha, which
    // no row meets.
    query->SetAsString("Name", "Alpha");
    query->Open();
    EXPECT_TRUE(query->IsEmpty()) << "both conditions hold: " << query->SQL().Text();
}

TEST_F(QueryFieldsTest, MaxIntVisitsEveryRowAndKeepsThePosition) {
    auto query = NewQuery();
    // A closed query gives -1.
    EXPECT_EQ(query->MaxInt("CustomerNumber"), -1);
    query->Client()->Open();
    query->Client()->First();
    query->Client()->Next();
    // First then Next puts the client on customer 7; MaxInt scans all rows for 9.
    EXPECT_EQ(query->MaxInt("CustomerNumber"), 9);
    // Balances of -3, -8 and -1 give 0, not -1, so the result does not go below 0 once rows are
    // read.
    EXPECT_EQ(query->MaxInt("Balance"), 0) << "only negative values";
    // The row the client was on before MaxInt is still current.
    EXPECT_EQ(query->AsInteger("CustomerNumber"), 7);
}

TEST_F(QueryFieldsTest, GetDSFieldCSVAppendsTheColumnOfAnOpenDataset) {
    auto query = NewQuery();
    std::string csv = "x";
    // On a closed query nothing is appended and false is returned.
    EXPECT_FALSE(query->GetDSFieldCSV("CustomerNumber", csv));
    EXPECT_EQ(csv, "x");
    query->Open();
    EXPECT_TRUE(query->GetDSFieldCSV("CustomerNumber", csv));
    // The values go in parentheses, directly after the text already in csv.
    EXPECT_EQ(csv, "x(5,7,9)");
    EXPECT_TRUE(query->Eof());
    // The lookup ignores case, and the relation column is not a field of the dataset.
    EXPECT_TRUE(query->FieldExist("customernumber"));
    EXPECT_FALSE(query->FieldExist("Invoices"));
}

TEST_F(QueryFieldsTest, DeleteAttributesKeepsTheNamedAndTheKeyColumns) {
    auto query = NewQuery();
    // The list names the columns to keep; matching ignores case, and the key column stays as well.
    // Balance and the Invoices relation are removed from the shared schema definition.
    query->DeleteAttributes("Name;balance");
    ASSERT_EQ(query->TableDef()->Count(), 2);
    EXPECT_EQ(query->TableDef()->Items(0).FieldName, "CustomerNumber");
    EXPECT_EQ(query->TableDef()->Items(1).FieldName, "Name");
}

TEST_F(QueryFieldsTest, ARelationFollowsTheClientsRow) {
    auto query = NewQuery();
    query->Client()->Open();
    query->Client()->First();
    // The related query is created on first use, owned by the source query and on the same state,
    // with the Invoice definition from the schema.
    TExtQuery* invoices = query->Relation("Invoices");
    ASSERT_NE(invoices, nullptr);
    EXPECT_EQ(invoices->Owner(), query.get());
    EXPECT_EQ(invoices->State(), FState);
    ASSERT_NE(invoices->TableDef(), nullptr);
    EXPECT_EQ(invoices->TableDef()->TableName(), "Invoice");
    // Found by table name regardless of case; the source's own table is not a related dataset.
    EXPECT_EQ(query->LookupDataset("INVOICE"), invoices);
    EXPECT_EQ(query->LookupDataset("Customer"), nullptr);
    invoices->Client()->Open();
    // The client is on customer 5, which has only invoice 1.
    EXPECT_EQ(Column(*invoices->Client(), "InvoiceNumber"), "1;");
    query->Client()->Next();
    // Moving the source client reselects the related rows for customer 7.
    EXPECT_EQ(Column(*invoices->Client(), "InvoiceNumber"), "2;3;");
    query->Client()->Next();
    query->Client()->Next();
    // Past customer 9 the source is at its end, and the related client is closed rather than
    // showing every invoice.
    EXPECT_FALSE(invoices->Client()->Active()) << "past the last customer";
    query->Client()->First();
    EXPECT_EQ(Column(*invoices->Client(), "InvoiceNumber"), "1;") << "reopened";
}

TEST_F(QueryFieldsTest, TheRelationsFollowAScrollBeforeTheAfterScrollHandlerRuns) {
    auto query = NewQuery();
    // With AutoSync the related query follows scrolls of the query itself, with no client
    // involved.
    query->SetAutoSync(true);
    query->Open();
    TExtQuery* invoices = query->Relation("Invoices");
    invoices->Open();
    std::vector<std::string> seen;
    query->AfterScroll = [&](TDataSet*) { seen.push_back(Column(*invoices, "InvoiceNumber")); };
    query->Next();
    query->Next();
    // The handler already sees the invoices of the new row: customer 7 gives 2 and 3, customer 9
    // gives 4.
    EXPECT_EQ(seen, (std::vector<std::string>{"2;3;", "4;"}));
    EXPECT_EQ(query->Trace(), nullptr) << "the query makes no process diagnostics";
}

TEST_F(QueryFieldsTest, ANullLocalKeyOpensTheRelatedQueryEmpty) {
    RunOnDatabase("INSERT INTO Customer VALUES (NULL, 'Delta', 0)");
    auto query = NewQuery();
    // The condition leaves only the row whose CustomerNumber is null.
    query->SetAsString("Name", "Delta");
    query->Client()->Open();
    query->Client()->First();
    ASSERT_TRUE(query->IsNull("CustomerNumber"));
    TExtQuery* invoices = query->Relation("Invoices");
    invoices->Open();
    EXPECT_TRUE(invoices->IsEmpty());
    // A null local key produces a condition that matches nothing, instead of no condition at all.
    EXPECT_NE(invoices->SQL().Text().find("WHERE 1=2"), std::string::npos);
}

TEST_F(QueryFieldsTest, AClosedQueryRelatesThroughItsValuesPairingTheKeysInOrder) {
    TTableDef def;
    def.SetTableName("Customer");
    AddColumn(def, "A", ftInteger, 0, true);
    AddColumn(def, "BBBB", ftInteger, 0);
    // Local "A;BBBB" pairs by position with foreign "CCCCC;D" in table Other.
    AddRelation(def, "Rel", "A;BBBB", "CCCCC;D", "Other");
    TTableDef other;
    other.SetTableName("Other");
    AddColumn(other, "CCCCC", ftInteger, 0);
    AddColumn(other, "D", ftInteger, 0);
    TExtQuery query(nullptr, FState);
    query.SetTableDef(&def);
    // Made with the query as owner and no state of its own; Relation gives it the source's state.
    auto* related = new TExtQuery(&query);
    related->SetTableDef(&other);
    query.SetAsInteger("A", 1);
    query.SetAsInteger("BBBB", 2);
    // A related query passed in is used and returned as is.
    EXPECT_EQ(query.Relation("Rel", related), related);
    EXPECT_EQ(related->State(), FState);
    // On a closed query the keys come from the query's condition values: A=1 goes to CCCCC and
    // BBBB=2 to D.
    EXPECT_EQ(related->TableDef()->Values("CCCCC").AsInteger(), 1);
    EXPECT_EQ(related->TableDef()->Values("D").AsInteger(), 2);
    EXPECT_TRUE(query.TableDef()->Item("Rel").Syncronized) << "without AutoSync";
}

TEST_F(QueryFieldsTest, ARelationThatCannotBindItsKeysRaisesInsteadOfSelectingEveryRow) {
    struct TCase {
        const char* Local;
        const char* Foreign;
        const char* Fault;
    };
    // An unknown foreign column, two local keys against one foreign key, and empty key lists each
    // raise the same prefix followed by their own fault.
    const TCase cases[] = {
        {"CustomerNumber", "CustomerGroupID", "Invoice has no column CustomerGroupID"},
        {"CustomerNumber;Name", "CustomerNumber",
         "its keys \"CustomerNumber;Name\" and \"CustomerNumber\" do not pair"},
        {"", "", "its keys \"\" and \"\" do not pair"},
    };
    for (const TCase& c : cases) {
        auto query = NewQuery();
        AddRelation(*query->TableDef(), "Group", c.Local, c.Foreign, "Invoice");
        query->Client()->Open();
        EXPECT_EQ(MessageOf([&] { query->Relation("Group"); }),
                  std::string("Exception: TExtQuery.Syncronize: Field definition not defined correctly!\r\r"
                              "Relation Group: ") +
                      c.Fault);
    }
}

TEST_F(QueryFieldsTest, ARelatedQueryFreedElsewhereLeavesItsColumn) {
    auto query = NewQuery();
    auto related = NewQuery("Invoice");
    // A related query passed in from outside is found by its table name.
    EXPECT_EQ(query->Relation("Invoices", related.get()), related.get());
    EXPECT_EQ(query->LookupDataset("Invoice"), related.get());
    // Freeing it elsewhere removes it from the source, so the lookup no longer returns a dangling
    // pointer.
    related.reset();
    EXPECT_EQ(query->LookupDataset("Invoice"), nullptr);
    query->SyncronizeAll(true);
    // After SyncronizeAll, asking again creates a new related query owned by the source.
    TExtQuery* created = query->Relation("Invoices");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Owner(), query.get());
}

TEST_F(QueryFieldsTest, AllRelatedSelectsTheRowsOfEverySourceRow) {
    auto query = NewQuery();
    TSelectModeSet mode = query->SelectMode();
    mode.Include(TSelectMode::smAllRelated);
    query->SetSelectMode(mode);
    // Customers 5 and 9 are selected; with smAllRelated the invoices of both rows are read, not
    // only those of the current row.
    query->SetAsCSV("CustomerNumber", "5,9");
    query->Client()->Open();
    query->Client()->First();
    TExtQuery* invoices = query->Relation("Invoices");
    invoices->Client()->Open();
    EXPECT_EQ(Column(*invoices->Client(), "InvoiceNumber"), "1;4;");
}

TEST_F(QueryFieldsTest, ARelationWithoutADefinitionIsReported) {
    std::vector<std::string> shown;
    const TShowMessageHandler previous =
        SetShowMessageHandler([&shown](const std::string& AText) { shown.push_back(AText); });
    TExtQuery query(nullptr, FState);
    EXPECT_EQ(query.Relation("Invoices"), nullptr);
    // Both forms return nullptr, but only one message is shown in all.
    EXPECT_EQ(query.Relation("Invoices", nullptr), nullptr);
    SetShowMessageHandler(previous);
    EXPECT_EQ(shown, std::vector<std::string>{"Relation: TableDef not assigned!"});
}

// Records every message its client announces.
class TListeningQuery : public TExtQuery {
public:
    using TExtQuery::TExtQuery;
    // Unlike the client test's listener, this one does not check the data argument.
    void ClientUpdate(TzoObserver*, int Msg, TObject*) override { Messages.push_back(Msg); }
    std::vector<int> Messages;
};

TEST_F(QueryFieldsTest, CustomFieldsAreTheDefinitionsDataColumnsOnTheClient) {
    TTableDef def;
    def.SetTableName("Items");
    AddColumn(def, "Id", ftAutoInc, 4, true);
    AddColumn(def, "Name", ftString, 40);
    AddColumn(def, "Flag", ftBoolean, 1);
    AddRelation(def, "Rel", "Id", "Id", "Other");
    TListeningQuery query(nullptr, FState);
    query.SetTableDef(&def);
    query.SetSelectMode({TSelectMode::smParam, TSelectMode::smAuto});
    // Builds the client's field definitions from the definition's data columns; the Rel column
    // gives none.
    query.CreateCustomFields(false);
    ASSERT_TRUE(query.HasClient());
    const std::vector<TFieldDef>& defs = query.Client()->FieldDefs();
    ASSERT_EQ(defs.size(), 3u);
    EXPECT_EQ(defs[0].Name, "Id");
    // A 4-byte auto-increment becomes a plain integer field of size 0; the string keeps its size
    // 40 and the boolean gets 0.
    EXPECT_EQ(defs[0].DataType, ftInteger);
    EXPECT_EQ(defs[0].Size, 0);
    EXPECT_EQ(defs[1].Size, 40);
    EXPECT_EQ(defs[2].Size, 0);
    EXPECT_EQ(query.Messages, std::vector<int>{ClientMessages::FieldsCreated});
    query.Client()->CreateDataSet();
    query.Client()->Append();
    // After CreateDataSet an appended row gets a temporary key of -1, as the client test's appends
    // do.
    EXPECT_EQ(query.Client()->FieldByName("Id").AsInteger(), -1);
}

TEST_F(QueryFieldsTest, TheClientsFieldDefsComeFromTheQuerysStatement) {
    TListeningQuery query(nullptr, FState);
    query.SetTableDef(FindSchemaTable("Customer"));
    // The three data columns of the query's SELECT become field definitions without opening the
    // client; the relation column adds none.
    query.Client()->CreateFieldDefs(true);
    const std::vector<TFieldDef>& defs = query.Client()->FieldDefs();
    ASSERT_EQ(defs.size(), 3u);
    EXPECT_EQ(defs[0].Name, "CustomerNumber");
    EXPECT_EQ(defs[2].Name, "Balance");
    EXPECT_FALSE(query.Client()->Active());
    EXPECT_EQ(query.Messages, std::vector<int>{ClientMessages::FieldsCreated});
}

TEST_F(QueryFieldsTest, CustomFieldsRefuseTypesWithoutAField) {
    struct TCase {
        TFieldType Type;
        int Size;
        std::string Message;
    };
    const std::vector<TCase> cases = {
        {ftAutoInc, 8, "DataComponents.CreateField: ftAutoInc. Unknown size (8!"},
        {ftCursor, 0, "DataComponents.CreateField: Unknown DataType (" + std::to_string(int{ftCursor}) + "!"},
    };
    for (const TCase& c : cases) {
        TTableDef def;
        def.SetTableName("Items");
        AddColumn(def, "Odd", c.Type, c.Size);
        TExtQuery query(nullptr, FState);
        query.SetTableDef(&def);
        query.SetSelectMode({TSelectMode::smAuto});
        try {
            query.CreateCustomFields(true);
            // ADD_FAILURE lets the loop go on to the next case where FAIL would stop the test.
            ADD_FAILURE() << c.Message;
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), c.Message);
        }
    }
}

// A typed accessor as the generated ones are.
class TCustomerAccess : public TTableAccess {
public:
    using TTableAccess::TTableAccess;
    // Reads the current row of an open query, or the condition value of a closed one.
    int CustomerNumber() { return FExtQuery->AsInteger("CustomerNumber"); }
    void SetCustomerNumber(int AValue) { FExtQuery->SetAsInteger("CustomerNumber", AValue); }
};

TEST_F(QueryFieldsTest, ATableAccessReadsAndWritesItsQuerysColumns) {
    auto query = NewQuery();
    TCustomerAccess access(query.get());
    // Written while closed, so it becomes the selection condition for the Open below.
    access.SetCustomerNumber(9);
    query->Open();
    EXPECT_EQ(access.CustomerNumber(), 9);
    EXPECT_EQ(query->AsString("Name"), "Gamma");
}

} // namespace

namespace {

TEST_F(QueryFieldsTest, CustomFieldsCarryLookupsRequiredColumnsAndCurrency) {
    TTableDef def;
    def.SetTableName("Invoice");
    AddColumn(def, "InvoiceNumber", ftInteger, 0, true);
    // Marked required, unlike AddColumn's non-key columns; it becomes defs[1] with Required set.
    def.Add("CustomerNumber", ftInteger, 0, true, true, false, 0, 0, "", "", "", "");
    // This overload carries a currency flag and precision 2, which defs[2] reports.
    def.Add("Amount", true, 2, ftFloat, 0, false, true, false, 0, 0, "", "", "", "");
    // A visible lookup: CustomerNumber here to CustomerNumber in Customer, showing Name.
    def.Add("CustomerName", ftString, 40, false, true, false, 0, 0, "CustomerNumber", "CustomerNumber",
            "Customer", "Name");
    // The same lookup with the visibility flag false, so no field is created for it.
    def.Add("HiddenName", ftString, 40, false, false, false, 0, 0, "CustomerNumber", "CustomerNumber",
            "Customer", "Name");
    // Adds the Amount column to the table so the query's SELECT of the definition's columns can
    // run.
    RunOnDatabase("ALTER TABLE Invoice ADD COLUMN Amount REAL");
    TExtQuery query(nullptr, FState);
    query.SetTableDef(&def);
    query.SetSelectMode({TSelectMode::smParam, TSelectMode::smAuto});
    query.CreateCustomFields(false);
    const std::vector<TFieldDef>& defs = query.Client()->FieldDefs();
    ASSERT_EQ(defs.size(), 4u) << "a hidden lookup column takes no field";
    EXPECT_TRUE(defs[1].Required);
    EXPECT_TRUE(defs[2].Currency_);
    EXPECT_EQ(defs[2].Precision, 2);
    EXPECT_EQ(defs[3].FieldKind, TFieldKind::fkLookup);
    // The lookup column's BasicTab holds a Customer query created for it and owned by this query;
    // its client serves as the lookup dataset.
    auto* customers = dynamic_cast<TExtQuery*>(query.TableDef()->Item("CustomerName").BasicTab);
    ASSERT_NE(customers, nullptr) << "a query of the column's table, made for the lookup";
    EXPECT_EQ(customers->Owner(), &query);
    EXPECT_EQ(defs[3].LookupDataSet, customers->Client());

    // The lookup client is opened first so the lookup field has rows to read from.
    customers->Client()->Open();
    query.Client()->Open();
    EXPECT_EQ(Column(*query.Client(), "CustomerName"), "Alpha;Beta;Beta;Gamma;");
    EXPECT_TRUE(query.Client()->FieldByName("Amount").Currency_);
    query.Client()->Append();
    query.Client()->FieldByName("InvoiceNumber").SetAsInteger(5);
    // Posting without the required CustomerNumber raises and leaves the row in insert mode.
    EXPECT_EQ(MessageOf([&] { query.Client()->Post(); }),
              "EDatabaseError: Field 'CustomerNumber' must have a value");
    query.Client()->FieldByName("CustomerNumber").SetAsInteger(9);
    query.Client()->Post();
    // The lookup is resolved for the new row once it is posted: customer 9 is Gamma.
    EXPECT_EQ(query.Client()->FieldByName("CustomerName").AsString(), "Gamma");
}

TEST_F(QueryFieldsTest, AnEditStringFieldIsWrittenWhileItMayBeEdited) {
    auto query = NewQuery();
    TBasicClient& client = *query->Client();
    // The field must be added before Open; it becomes an internal calculated field, so its value
    // lives in the client row.
    client.FieldDefs().push_back(TEditStringField::Def("Remark", 20));
    client.Open();
    auto& remark = dynamic_cast<TEditStringField&>(client.FieldByName("Remark"));
    EXPECT_EQ(remark.FieldKind(), TFieldKind::fkInternalCalc);
    client.Edit();
    remark.SetAsString("checked");
    // With CanEdit off the field refuses writes even though the row is still in edit mode.
    remark.CanEdit = false;
    EXPECT_FALSE(remark.CanModify());
    EXPECT_EQ(MessageOf([&] { remark.SetAsString("again"); }),
              "EDatabaseError: Field 'Remark' cannot be modified");
    client.Post();
    // Moving away and back shows the value stored with the row, not just left in the field.
    client.Next();
    client.First();
    EXPECT_EQ(remark.AsString(), "checked") << "kept with its row";
    EXPECT_EQ(client.ApplyUpdates(0), 0) << "never sent to the table";
}

} // namespace
