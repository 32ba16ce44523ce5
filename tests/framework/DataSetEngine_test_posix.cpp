// Finding, filtering, ordering and cloning the rows of a table query and of its client dataset on
// a real SQLite database.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DbStateFixture.h"
#include "framework/data/DataComponents.h"
#include "support/DataSetText.h"

namespace {

class DataSetEngineTest : public DbStateTest {
protected:
    // Five rooms on floors 1, 1, 2, 2 and 3. The query gets its columns from the table definition,
    // keyed on RoomNumber, rather than from SQL text.
    void SetUp() override {
        DbStateTest::SetUp();
        RunOnDatabase("CREATE TABLE Rooms (RoomNumber INTEGER PRIMARY KEY, Floor INTEGER, Name TEXT);"
                      "INSERT INTO Rooms VALUES (101, 1, 'Fjord'), (102, 1, 'Skov'), (103, 2, 'Hav'),"
                      " (104, 2, 'Eng'), (105, 3, 'Sø')");
        FRooms.SetTableName("Rooms");
        FRooms.Add("RoomNumber", ftInteger, 0, true, true, true, 1, 0, "", "", "", "");
        FRooms.Add("Floor", ftInteger, 0, false, true, false, 0, 0, "", "", "", "");
        FRooms.Add("Name", ftString, 40, false, true, false, 0, 0, "", "", "", "");
        FState = TXState::Get("Writer", nullptr, false, true);
        FQuery = std::make_unique<TExtQuery>(nullptr, FState);
        FQuery->SetTableDef(&FRooms);
    }

    void TearDown() override {
        FQuery.reset();
        DbStateTest::TearDown();
    }

    // Opens the query's client dataset and returns it, so edits can be kept in its change log
    // until ApplyUpdates.
    TBasicClient& OpenClient() {
        FQuery->Client()->Open();
        return *FQuery->Client();
    }

    // Walks from First to Eof and joins the RoomNumbers with a trailing semicolon. It leaves the
    // dataset at Eof, and only rows in the current view are listed.
    static std::string Numbers(TDataSet& ADataSet) {
        std::string text;
        for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next())
            text += ADataSet.FieldByName("RoomNumber").AsString() + ";";
        return text;
    }

    TTableDef FRooms;
    TXState* FState = nullptr;
    std::unique_ptr<TExtQuery> FQuery;
};

struct TLocateCase {
    std::string Fields;
    std::vector<Variant> Values;
    TLocateOptions Options;
    // A 1-based row number, as RecNo counts.
    int RecNo; // 0: not found
};

TEST_F(DataSetEngineTest, LocateFindsTheFirstMatchingRowOnTheQueryAndOnItsClient) {
    // A string "104" finds the integer 104. "hav" and "SØ" need loCaseInsensitive, which also
    // folds the non-ASCII letter. "Sk" needs loPartialKey. A space after the semicolon in a field
    // list is accepted. Null finds nothing.
    const std::vector<TLocateCase> cases = {
        {"RoomNumber", {103}, {}, 3},
        {"RoomNumber", {"104"}, {}, 4},
        {"Name", {"hav"}, {}, 0},
        {"Name", {"hav"}, {TLocateOption::loCaseInsensitive}, 3},
        {"Name", {"SØ"}, {TLocateOption::loCaseInsensitive}, 5},
        {"Name", {"Sk"}, {}, 0},
        {"Name", {"Sk"}, {TLocateOption::loPartialKey}, 2},
        {"Name", {"fj"}, {TLocateOption::loPartialKey, TLocateOption::loCaseInsensitive}, 1},
        {"Floor;Name", {2, "Eng"}, {}, 4},
        {"Floor; Name", {1, "Eng"}, {}, 0},
        {"Floor", {9}, {}, 0},
        {"Name", {Null()}, {}, 0},
    };
    TBasicClient& client = OpenClient();
    TExtQuery plain(nullptr, FState);
    plain.SetTableDef(&FRooms);
    plain.Open();
    // The same cases run on the plain query and on its client dataset.
    for (TDataSet* dataSet : {static_cast<TDataSet*>(&plain), static_cast<TDataSet*>(&client)}) {
        for (const TLocateCase& c : cases) {
            dataSet->First();
            // Every search starts on row 2, so a miss can be told from a move.
            dataSet->Next();
            int scrolls = 0;
            dataSet->AfterScroll = [&scrolls](TDataSet*) { ++scrolls; };
            const bool found = dataSet->Locate(c.Fields, c.Values, c.Options);
            dataSet->AfterScroll = nullptr;
            SCOPED_TRACE(dataSet->ClassName() + " " + c.Fields + " " + c.Values[0].AsString());
            EXPECT_EQ(found, c.RecNo > 0);
            EXPECT_EQ(dataSet->RecNo(), c.RecNo > 0 ? c.RecNo : 2) << "a failed search leaves the row";
            // A found row fires AfterScroll exactly once; a miss fires nothing.
            EXPECT_EQ(scrolls, c.RecNo > 0 ? 1 : 0);
        }
    }
    // An unknown field raises and leaves the client on row 2, where the last case, a miss, left
    // it.
    EXPECT_THROW(client.Locate("Nope", Variant(1)), EDatabaseError);
    EXPECT_EQ(client.RecNo(), 2);
}

TEST_F(DataSetEngineTest, LookupReadsAnotherRowWithoutMovingAndPostsAPendingEdit) {
    FQuery->Open();
    EXPECT_EQ(FQuery->Lookup("RoomNumber", Variant(104), "Name").AsString(), "Eng");
    // A missing key gives Null, and neither lookup moves the query off its first row.
    EXPECT_TRUE(FQuery->Lookup("RoomNumber", Variant(999), "Name").IsNull());
    EXPECT_EQ(FQuery->RecNo(), 1);
    TBasicClient& client = OpenClient();
    client.Edit();
    client.FieldByName("Name").SetAsString("Bjerg");
    // The pending edit is posted before the search, so the new name Bjerg is found on row 101. The
    // client is back in browse with one change logged.
    EXPECT_EQ(client.Lookup("Floor;Name", {1, "Bjerg"}, "RoomNumber").AsInteger(), 101);
    EXPECT_EQ(client.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(client.ChangeCount(), 1);
}

TEST_F(DataSetEngineTest, FilterTextsPassTheirRows) {
    RunOnDatabase("INSERT INTO Rooms VALUES (106, NULL, 'O''Brien')");
    // Keywords and field names ignore case. "and" binds tighter than "or": Fjord fails Name > 'G',
    // so the third case gives Skov and 105. A doubled quote stands for one, brackets may enclose a
    // name, and a decimal compares with integers. Row 106 has a Null floor, so even "<> 1" does
    // not pass it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "101;102;103;104;105;106;"},
        {"Floor = 2", "103;104;"},
        {"Floor=1 or Name = 'Sø'", "101;102;105;"},
        {"floor >= 2 AND Name <> 'Hav'", "104;105;"},
        {"Floor < 2 and Name > 'G' or RoomNumber = 105", "102;105;"},
        {"Name = 'O''Brien'", "106;"},
        {"[Floor] <> 1", "103;104;105;"},
        {"Floor <= -1", ""},
        {"RoomNumber > 103.5", "104;105;106;"},
    };
    TBasicClient& client = OpenClient();
    client.SetFiltered(true);
    for (const auto& [filter, rows] : cases) {
        client.SetFilter(filter);
        EXPECT_EQ(Numbers(client), rows) << filter;
    }
    for (const std::string bad :
         {"Floor = ", "Floor ~ 2", "Floor = 2 nor Floor = 3", "Name = 'Hav", "Nope = 1"}) {
        // A bad text raises on assignment and keeps the previous filter text.
        EXPECT_THROW(client.SetFilter(bad), EDatabaseError) << bad;
        EXPECT_EQ(client.Filter(), "RoomNumber > 103.5") << "a bad text leaves the filter";
    }
    client.SetFiltered(false);
    // While filtering is off the text is stored unchecked; switching it on checks the field,
    // raises, and leaves filtering off.
    client.SetFilter("Nope = 1");
    EXPECT_EQ(MessageOf([&] { client.SetFiltered(true); }), "EDatabaseError: Field 'Nope' not found");
    EXPECT_FALSE(client.Filtered());
}

TEST_F(DataSetEngineTest, AFilteredClientShowsCountsAndFindsOnlyThePassingRows) {
    TBasicClient& client = OpenClient();
    client.Locate("RoomNumber", Variant(104));
    client.SetFilter("Floor = 2");
    client.SetFiltered(true);
    // RoomNumber 104 was row 4 unfiltered and is row 2 of the two rooms on floor 2.
    EXPECT_EQ(client.FieldByName("RoomNumber").AsInteger(), 104) << "the current row passes and stays";
    EXPECT_EQ(client.RecNo(), 2);
    EXPECT_EQ(client.RecordCount(), 2);
    // A row outside the filter cannot be located.
    EXPECT_FALSE(client.Locate("RoomNumber", Variant(105)));
    client.OnFilterRecord = [](TDataSet* ADataSet, bool& Accept) {
        Accept = ADataSet->FieldByName("Name").AsString() != "Eng";
    };
    client.SetFilter("Floor >= 2");
    // Floor 2 or above passes 103, 104 and 105, and the handler then drops Eng, which is 104.
    EXPECT_EQ(Numbers(client), "103;105;") << "the filter text and the handler both decide";
    client.Last();
    client.Edit();
    client.FieldByName("Floor").SetAsInteger(1);
    // Room 105 is moved to floor 1 and no longer passes, so it leaves the view on post.
    client.Post();
    EXPECT_EQ(Numbers(client), "103;") << "a posted row that no longer passes leaves the view";
    client.SetFiltered(false);
    EXPECT_EQ(Numbers(client), "101;102;103;104;105;");
    EXPECT_EQ(client.ChangeCount(), 1);
}

TEST_F(DataSetEngineTest, IndexesOrderTheRowsAndAUniqueOneRefusesDuplicates) {
    TBasicClient& client = OpenClient();
    // By name without case: Eng, Fjord, Hav, Skov, Sø.
    client.AddIndex("byName", "Name", {TIndexOption::ixCaseInsensitive});
    client.SetIndexName("byName");
    EXPECT_EQ(Numbers(client), "104;101;103;102;105;");
    // Setting field names clears the index name. Floor then Name gives Fjord and Skov on floor 1,
    // then Eng and Hav on floor 2.
    client.SetIndexFieldNames("Floor;Name");
    EXPECT_EQ(client.IndexName(), "");
    EXPECT_EQ(Numbers(client), "101;102;104;103;105;");
    EXPECT_EQ(MessageOf([&] { client.SetIndexName("byFloor"); }),
              "EDatabaseError: Index 'byFloor' not found");
    EXPECT_EQ(client.IndexFieldNames(), "Floor;Name") << "a failed switch keeps the order";

    client.Locate("RoomNumber", Variant(102));
    client.Edit();
    client.FieldByName("Name").SetAsString("hav");
    client.Post();
    // Room 102 is now "hav" beside "Hav", which a case-sensitive unique index accepts.
    EXPECT_EQ(MessageOf([&] { client.AddIndex("byNameStrict", "Name", {TIndexOption::ixUnique}); }),
              "no exception")
        << "only letter case tells Hav and hav apart";
    // Adding a case-insensitive unique index over data that already breaks it raises a key
    // violation.
    EXPECT_EQ(MessageOf([&] {
                  client.AddIndex("byNameUnique", "Name",
                                  {TIndexOption::ixUnique, TIndexOption::ixCaseInsensitive});
              }),
              "EDatabaseError: Key violation.");
    client.Edit();
    client.FieldByName("Name").SetAsString("Skov");
    client.Post();
    client.AddIndex("byNameUnique", "Name", {TIndexOption::ixUnique, TIndexOption::ixCaseInsensitive});
    // The failed add left no definition, and field names create none, so there are three: byName,
    // byNameStrict and byNameUnique.
    EXPECT_EQ(client.IndexDefs().size(), 3u);

    client.Locate("RoomNumber", Variant(101));
    client.Edit();
    client.FieldByName("Name").SetAsString("HAV");
    // A post that breaks the unique index raises and keeps the row in edit.
    EXPECT_EQ(MessageOf([&] { client.Post(); }), "EDatabaseError: Key violation.");
    EXPECT_EQ(client.State(), TDataSetState::dsEdit) << "the row stays in edit";
    client.Cancel();
    client.Append();
    client.FieldByName("RoomNumber").SetAsInteger(106);
    client.FieldByName("Name").SetAsString("skov");
    EXPECT_THROW(client.Post(), EDatabaseError);
    client.FieldByName("Name").SetAsString("Tårn");
    client.Post();
    // The order is still Floor then Name, and the appended room has no floor, so it comes first.
    EXPECT_EQ(Numbers(client), "106;101;102;104;103;105;") << "Null sorts first";
}

TEST_F(DataSetEngineTest, IndexesVanishWithTheDataWhenTheClientCloses) {
    // A standalone client dataset is built from its field definitions.
    TClientDataSet client;
    client.FieldDefs() = {{"Id", ftInteger, 0}};
    client.CreateDataSet();
    client.AddIndex("byId", "Id", {});
    client.SetIndexName("byId");
    client.Close();
    // Indexes added to a created dataset go when it closes. Reopening with the old index name set
    // raises, and clearing the name lets it open with no index definitions.
    EXPECT_EQ(MessageOf([&] { client.CreateDataSet(); }), "EDatabaseError: Index 'byId' not found");
    client.SetIndexName("");
    client.CreateDataSet();
    EXPECT_TRUE(client.IndexDefs().empty());
}

TEST_F(DataSetEngineTest, AClonedCursorSharesTheRowsAndTheirChangesWithItsSource) {
    TBasicClient& client = OpenClient();
    client.Locate("RoomNumber", Variant(102));
    TClientDataSet clone;
    clone.CloneCursor(client);
    // The clone starts on its first row while the source stays on 102, and it filters on its own.
    EXPECT_EQ(clone.RecNo(), 1) << "a cursor of its own";
    clone.SetFilter("Floor = 2");
    clone.SetFiltered(true);
    EXPECT_EQ(clone.RecordCount(), 2);
    EXPECT_EQ(client.RecordCount(), 5);
    for (clone.First(); !clone.Eof(); clone.Next()) {
        clone.Edit();
        clone.FieldByName("Name").SetAsString(clone.FieldByName("Name").AsString() + "+");
    }
    EXPECT_EQ(client.FieldByName("Name").AsString(), "Skov") << "the source stays on its row";
    // Edits made through the clone land in the shared change log: two changes, and the source
    // keeps its row.
    EXPECT_EQ(client.ChangeCount(), 2);
    client.Locate("RoomNumber", Variant(105));
    client.Delete();
    // Deleting 105, which was outside the clone's filter, leaves the clone's count at 2.
    EXPECT_EQ(clone.RecordCount(), 2);
    clone.First();
    clone.Edit();
    clone.FieldByName("Floor").SetAsInteger(3);
    clone.Post();
    // Room 103 moved to floor 3 drops out of the clone's view, leaving 104.
    EXPECT_EQ(Numbers(clone), "104;");
    // ApplyUpdates returns 0 here. The table then shows the delete of 105 and both renamed rooms,
    // with 103 now on floor 3.
    EXPECT_EQ(client.ApplyUpdates(0), 0);
    TExtQuery check(nullptr, FState);
    check.SQL().SetText("SELECT RoomNumber, Floor, Name FROM Rooms ORDER BY 1");
    check.Open();
    EXPECT_EQ(RowsText(check), "101/1/Fjord;102/1/Skov;103/3/Hav+;104/2/Eng+;");
    // Cloning from a closed dataset raises.
    EXPECT_EQ(MessageOf([&] {
                  TClientDataSet closed;
                  clone.CloneCursor(closed);
              }),
              "EDatabaseError: Cannot perform this operation on a closed dataset");
}

TEST_F(DataSetEngineTest, CalculatedAndLookupFieldsFollowEveryRowAndNeverReachTheTable) {
    RunOnDatabase("CREATE TABLE Floors (FloorNumber INTEGER PRIMARY KEY, Caption TEXT);"
                  "INSERT INTO Floors VALUES (1, 'Stuen'), (2, '1. sal')");
    TExtQuery floors(nullptr, FState);
    floors.SQL().SetText("SELECT FloorNumber, Caption FROM Floors");
    floors.Client()->Open();
    TBasicClient& client = *FQuery->Client();
    // FloorCaption looks each room's Floor up in the floors client by FloorNumber and shows its
    // Caption.
    TFieldDef lookup{"FloorCaption", ftString, 20};
    lookup.FieldKind = TFieldKind::fkLookup;
    lookup.KeyFields = "Floor";
    lookup.LookupDataSet = floors.Client();
    lookup.LookupKeyFields = "FloorNumber";
    lookup.LookupResultField = "Caption";
    TFieldDef label{"Label", ftString, 60};
    label.FieldKind = TFieldKind::fkCalculated;
    TFieldDef note{"Note", ftString, 20};
    note.FieldKind = TFieldKind::fkInternalCalc;
    // This definition matches the table's Name column, so it adds the Required rule rather than a
    // field. The count is therefore the three columns plus three non-stored fields, 6.
    TFieldDef name{"Name", ftString, 40};
    name.Required = true;
    client.FieldDefs() = {lookup, label, note, name};
    int calculations = 0;
    // Note is set only while it is Null, so it keeps the first name calculated for the row. Label
    // joins the name and the looked-up caption.
    client.OnCalcFields = [&calculations](TDataSet* ADataSet) {
        ++calculations;
        TField& rememberedName = ADataSet->FieldByName("Note");
        if (rememberedName.IsNull())
            rememberedName.SetAsString(ADataSet->FieldByName("Name").AsString());
        ADataSet->FieldByName("Label").SetAsString(ADataSet->FieldByName("Name").AsString() + "/" +
                                                   ADataSet->FieldByName("FloorCaption").AsString());
    };
    client.Open();
    EXPECT_EQ(client.FieldCount(), 6);
    // Opening calculates only the current row, the first one.
    EXPECT_EQ(calculations, 1) << "the first row on open";
    std::string labels;
    for (client.First(); !client.Eof(); client.Next())
        labels += client.FieldByName("Label").AsString() + ";";
    // Floor 3 has no caption in floors, so Sø gets an empty one.
    EXPECT_EQ(labels, "Fjord/Stuen;Skov/Stuen;Hav/1. sal;Eng/1. sal;Sø/;");
    // A lookup field can be searched like a stored one.
    EXPECT_TRUE(client.Locate("FloorCaption", Variant("1. sal")));
    EXPECT_EQ(client.FieldByName("RoomNumber").AsInteger(), 103);

    // A calculated field refuses to be set from outside the handler, and the internal one below
    // refuses too.
    EXPECT_EQ(MessageOf([&] { client.FieldByName("Label").SetAsString("x"); }),
              "EDatabaseError: Field 'Label' cannot be modified");
    client.Edit();
    client.FieldByName("Floor").SetAsInteger(1);
    // Changing Floor during the edit recalculates the lookup and the label at once.
    EXPECT_EQ(client.FieldByName("Label").AsString(), "Hav/Stuen") << "recalculated after a change";
    EXPECT_THROW(client.FieldByName("Note").SetAsString("kept"), EDatabaseError);
    client.FieldByName("Name").Clear();
    EXPECT_EQ(MessageOf([&] { client.Post(); }), "EDatabaseError: Field 'Name' must have a value");
    client.FieldByName("Name").SetAsString("Havet");
    client.Post();
    // Note still holds Hav, the name it got before the rename to Havet.
    EXPECT_EQ(client.FieldByName("Note").AsString(), "Hav") << "kept with the row";
    EXPECT_EQ(client.ApplyUpdates(0), 0);
    TExtQuery check(nullptr, FState);
    check.SQL().SetText("SELECT Floor, Name FROM Rooms WHERE RoomNumber = 103");
    check.Open();
    // Only the stored columns reach the table; the calculated and lookup values stay in the
    // client.
    EXPECT_EQ(RowsText(check), "1/Havet;");
}

TEST_F(DataSetEngineTest, ANestedDetailShowsTheRowsOfItsMastersCurrentRow) {
    TExtQuery master(nullptr, FState);
    TFieldDef lines{"Lines", ftDataSet, 0};
    lines.ChildDefs = {{"LineNumber", ftInteger, 0}, {"Text", ftString, 20}};
    TBasicClient& folios = *master.Client();
    // The master's rows have a number and a nested dataset field, Lines.
    folios.FieldDefs() = {{"FolioNumber", ftInteger, 0}, lines};
    folios.CreateDataSet();
    TExtQuery detail(nullptr, FState);
    TBasicClient& nested = *detail.Client();
    nested.SetMasterFX(&master);
    // The detail finds its field in the master by its own component name. An empty name fails, as
    // does the name of a field that is not a dataset field; Lines succeeds.
    detail.SetName("");
    EXPECT_EQ(MessageOf([&] { nested.Open(); }),
              "Exception: TDataSetFieldClient..SetActive: Client.Query doesn't have a component name.");
    detail.SetName("FolioNumber");
    EXPECT_EQ(MessageOf([&] { nested.Open(); }),
              "Exception: TDataSetFieldClient..SetActive: Master Client doesn't have a TDataSetField.");
    detail.SetName("Lines");
    nested.Open();
    // Before the master has a row, there is nowhere to keep nested rows.
    EXPECT_THROW(nested.Append(), EDatabaseError) << "no master row to hold the rows";

    const auto addLine = [&nested](int ANumber, const std::string& AText) {
        nested.Append();
        nested.FieldByName("LineNumber").SetAsInteger(ANumber);
        nested.FieldByName("Text").SetAsString(AText);
        nested.Post();
    };
    for (int folio : {1, 2}) {
        folios.Append();
        folios.FieldByName("FolioNumber").SetAsInteger(folio);
        folios.Post();
        EXPECT_TRUE(nested.IsEmpty()) << "a new row has no rows of its own";
        addLine(folio * 10 + 1, "Kaffe");
        if (folio == 1)
            addLine(12, "Te");
    }
    EXPECT_EQ(nested.DataSetField(), folios.FindField("Lines"));
    folios.First();
    EXPECT_EQ(RowsText(nested), "11/Kaffe;12/Te;");
    folios.Next();
    EXPECT_EQ(RowsText(nested), "21/Kaffe;");
    // Deleting folio 2 moves the master to folio 1, and its rows show again.
    folios.Delete();
    EXPECT_EQ(RowsText(nested), "11/Kaffe;12/Te;") << "the rows go with their row";
    folios.Close();
    // Closing the master closes the nested dataset as well.
    EXPECT_FALSE(nested.Active()) << "closed with its master";
}

TEST_F(DataSetEngineTest, ADatasetFieldMakesItsOwnNestedDatasetWhenNoneIsAttached) {
    TExtQuery master(nullptr, FState);
    TFieldDef lines{"Lines", ftDataSet, 0};
    lines.ChildDefs = {{"Text", ftString, 20}};
    TBasicClient& folios = *master.Client();
    folios.FieldDefs() = {{"FolioNumber", ftInteger, 0}, lines};
    folios.CreateDataSet();
    for (int folio : {1, 2}) {
        folios.Append();
        folios.FieldByName("FolioNumber").SetAsInteger(folio);
        folios.Post();
    }
    auto& field = dynamic_cast<TDataSetField&>(folios.FieldByName("Lines"));
    // With no dataset attached, the field makes a TDataSetFieldClient on first request and returns
    // the same one afterwards, already open.
    TClientDataSet* nested = field.NestedDataSet();
    EXPECT_EQ(nested->ClassName(), "TDataSetFieldClient");
    EXPECT_EQ(field.NestedDataSet(), nested) << "made once";
    ASSERT_TRUE(nested->Active());
    nested->Append();
    nested->FieldByName("Text").SetAsString("Vin");
    nested->Post();
    folios.First();
    // The row added while folio 2 was current belongs to folio 2, so folio 1 shows none.
    EXPECT_TRUE(nested->IsEmpty());
    folios.Last();
    EXPECT_EQ(RowsText(*nested), "Vin;");
}

TEST_F(DataSetEngineTest, ControlsStayDisabledUntilEveryDisableIsEnabled) {
    TBasicClient& client = OpenClient();
    EXPECT_FALSE(client.ControlsDisabled());
    // Each disable must be matched by an enable: two disables and one enable keep the controls
    // disabled.
    client.DisableControls();
    client.DisableControls();
    client.EnableControls();
    EXPECT_TRUE(client.ControlsDisabled());
    client.EnableControls();
    // The surplus enable does not build credit, so a single disable afterwards takes effect.
    client.EnableControls();
    EXPECT_FALSE(client.ControlsDisabled());
    client.DisableControls();
    EXPECT_TRUE(client.ControlsDisabled()) << "an extra enable does not count ahead";
}

} // namespace
