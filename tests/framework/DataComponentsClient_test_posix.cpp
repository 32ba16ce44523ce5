// The table query's client dataset on a real SQLite database: fed by the query's provider,
// edited through the query, its events on the event subject, and its guarded write-back.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DbStateFixture.h"
#include "framework/data/DataComponents.h"
#include "framework/util/SystemTL.h"

namespace {

// Records every message its client announces.
class TListeningQuery : public TExtQuery {
public:
    using TExtQuery::TExtQuery;
    std::string ClassName() const override { return "TListeningQuery"; }
    // The read-only test expects this name in its message, as
    // "TListeningQuery(TBasicClient).ApplyUpdates", so the refusal names the query class and then
    // the client class.
    void ClientUpdate(TzoObserver*, int Msg, TObject* Data) override {
        // Appends in arrival order, so a test can compare the whole sequence that one action
        // produced.
        Messages.push_back(Msg);
        // Every announcement is expected to carry the query's own client as its data.
        EXPECT_EQ(Data, static_cast<TObject*>(Client()));
    }
    std::vector<int> Messages;
};

// Each test starts with five Rooms rows on three floors, loaded in key order 101 to 105. It also
// gets a Rooms and an Items definition and a writable "Writer" state.
class QueryClientTest : public DbStateTest {
protected:
    void SetUp() override {
        DbStateTest::SetUp();
        // The names are inserted out of alphabetical order, so the sorted Names() result
        // "Eng;Fjord;Hav;Skov;Sø;" differs from load order "Fjord,Skov,Hav,Eng,Sø".
        RunOnDatabase("CREATE TABLE Rooms (RoomNumber INTEGER PRIMARY KEY, Floor INTEGER, Name TEXT);"
                      "INSERT INTO Rooms VALUES (101, 1, 'Fjord'), (102, 1, 'Skov'), (103, 2, 'Hav'),"
                      " (104, 2, 'Eng'), (105, 3, 'Sø')");
        FRooms.SetTableName("Rooms");
        FRooms.Add("RoomNumber", ftInteger, 0, true, true, true, 0, 0, "", "", "", "");
        FRooms.Add("Floor", ftInteger, 0, false, true, false, 0, 0, "", "", "", "");
        FRooms.Add("Name", ftString, 40, false, true, false, 0, 0, "", "", "", "");
        FItems.SetTableName("Items");
        // An auto-increment key; the append test expects new client rows to get the temporary
        // values -1, -2, -3 here.
        FItems.Add("Id", ftAutoInc, 4, true, true, true, 0, 0, "", "", "", "");
        FItems.Add("Name", ftString, 40, false, true, false, 0, 0, "", "", "", "");
        // This state accepts ApplyUpdates; TXState::GetDefaultState() is the one the read-only
        // test expects to refuse.
        FState = TXState::Get("Writer", nullptr, false, true);
    }

    // Only the definition is set; the client is made on the first Client() call. The query keeps a
    // pointer to ADef, so the definition must outlive it. A null AState falls back to FState.
    std::unique_ptr<TListeningQuery> NewQuery(const TTableDef& ADef, TXState* AState = nullptr) {
        auto query = std::make_unique<TListeningQuery>(nullptr, AState != nullptr ? AState : FState);
        query->SetTableDef(&ADef);
        return query;
    }

    // Reads through a separate plain query with its own SQL, so it shows what reached the table,
    // not the client's cached rows. Each name is followed by ';', and an empty table gives "".
    std::string Names(const std::string& ATable) {
        TExtQuery query(nullptr, FState);
        query.SQL().SetText("SELECT Name FROM " + ATable + " ORDER BY 1");
        query.Open();
        std::string text;
        for (; !query.Eof(); query.Next())
            text += query.Fields()[0].AsString() + ";";
        return text;
    }

    TTableDef FRooms;
    TTableDef FItems;
    TXState* FState = nullptr;
};

// Before the first Client() call there is no client and the query itself is the active dataset.
// That call fires AfterClientCreated with the query and attaches a provider whose name starts with
// "Provider".
TEST_F(QueryClientTest, TheClientIsFedByTheQuerysOwnProvider) {
    auto query = NewQuery(FRooms);
    EXPECT_FALSE(query->HasClient());
    EXPECT_EQ(query->ActiveDataset(), query.get());
    TDataSet* created = nullptr;
    query->AfterClientCreated = [&](TDataSet* ADataSet) { created = ADataSet; };
    TBasicClient* client = query->Client();
    EXPECT_EQ(created, query.get());
    ASSERT_NE(query->Provider(), nullptr);
    // rfind(..., 0) == 0 is a prefix test.
    EXPECT_EQ(query->Provider()->Name().rfind("Provider", 0), 0u);
    EXPECT_EQ(query->Provider()->UpdateMode, TUpdateMode::upWhereKeyOnly);
    EXPECT_EQ(client->Query(), query.get());
    client->Open();
    EXPECT_TRUE(query->ActiveExt());
    // Once the client is open it, and not the query, becomes the active dataset.
    EXPECT_EQ(query->ActiveDataset(), client);
    EXPECT_EQ(client->GetValuesAsCSV("RoomNumber"), "101,102,103,104,105");
    // GetValuesAsCSV walks every row and leaves the client at its end rather than restoring the
    // position.
    EXPECT_TRUE(client->Eof());
    client->Close();
    EXPECT_FALSE(query->ActiveExt());
}

// The cases run in order on one query, so each starts from the state the previous one left:
// opened, moved, edited, appended, refreshed, deleted, closed. Messages are cleared before each
// action, so each list holds exactly what that action announced.
TEST_F(QueryClientTest, EveryEventOfTheClientIsAnnounced) {
    auto query = NewQuery(FRooms);
    struct TCase {
        std::function<void(TBasicClient&)> Action;
        std::vector<int> Messages;
    };
    const std::vector<TCase> cases = {
        {[](TBasicClient& c) { c.Open(); }, {15, 6}},
        {[](TBasicClient& c) { c.Next(); }, {18, 9}},
        {[](TBasicClient& c) {
             c.Edit();
             c.Post();
         },
         {13, 4, 16, 7}},
        {[](TBasicClient& c) {
             c.Append();
             c.Cancel();
         },
         {14, 18, 20, 5, 9, 10, 1}},
        {[](TBasicClient& c) { c.Refresh(); }, {17, 8}},
        {[](TBasicClient& c) { c.Delete(); }, {12, 18, 3, 9}},
        {[](TBasicClient& c) { c.Close(); }, {11, 2}},
    };
    for (const TCase& c : cases) {
        query->Messages.clear();
        c.Action(*query->Client());
        EXPECT_EQ(query->Messages, c.Messages);
    }
}

TEST_F(QueryClientTest, NewRowsGetTemporaryKeysAndReachTheTable) {
    auto query = NewQuery(FItems);
    int newRecords = 0;
    // Fires with the query, not the client, as its dataset, and before the appended row is
    // checked.
    query->OnNewRecord = [&](TDataSet* ADataSet) {
        EXPECT_EQ(ADataSet, query.get());
        ++newRecords;
    };
    query->Client()->Open();
    for (const char* name : {"Kaffe", "Te", "Kakao"}) {
        query->Append();
        // OnNewRecord has already counted this row, so the first append expects Id -1, then -2,
        // then -3.
        EXPECT_EQ(query->Client()->FieldByName("Id").AsInteger(), -newRecords);
        query->Client()->FieldByName("Name").SetAsString(name);
    }
    EXPECT_TRUE(query->Modified());
    int pending = 0;
    // pending receives the number of changes sent, here the three appended rows. Afterwards the
    // query no longer reports itself modified.
    EXPECT_TRUE(query->Client()->ExtApplyUpdates(pending));
    EXPECT_EQ(pending, 3);
    EXPECT_FALSE(query->Modified());
    // Sorted by name, so the order is not the append order.
    EXPECT_EQ(Names("Items"), "Kaffe;Kakao;Te;");
}

// Edit, Post, Delete and Insert called on the query act on the open client's current row. Row 101
// is renamed, the last row (105, Sø) is deleted and 201 Tag is inserted.
TEST_F(QueryClientTest, TheQuerysRowChangesGoToItsOpenClient) {
    auto query = NewQuery(FRooms);
    query->Client()->Open();
    query->Edit();
    query->Client()->FieldByName("Name").SetAsString("Skib");
    query->Post();
    query->Client()->Last();
    query->Delete();
    query->Insert();
    query->Client()->FieldByName("RoomNumber").SetAsInteger(201);
    query->Client()->FieldByName("Name").SetAsString("Tag");
    int identity = 0;
    // The insert has not been posted when GetIdentity runs, yet Tag reaches the table, so the
    // pending row is included in what it applies.
    query->GetIdentity(identity);
    EXPECT_FALSE(query->Modified()) << "GetIdentity applies the pending changes first";
    EXPECT_EQ(Names("Rooms"), "Eng;Hav;Skib;Skov;Tag;");
}

TEST_F(QueryClientTest, ReloadDatasetFindsTheRowOfItsKey) {
    auto query = NewQuery(FRooms);
    // With true the client is opened and positioned on the row whose key is 104.
    query->ReloadDataset(104, -1, true);
    ASSERT_TRUE(query->Client()->Active());
    EXPECT_EQ(query->Client()->FieldByName("Name").AsString(), "Eng");
    // Key 0 matches no row, and the client is left on its first record.
    query->ReloadDataset(0, -1, true);
    EXPECT_EQ(query->Client()->RecNo(), 1);

    auto plain = NewQuery(FRooms);
    // With false no client is made; the query itself is opened and positioned on key 103.
    plain->ReloadDataset(103, -1, false);
    EXPECT_FALSE(plain->HasClient());
    EXPECT_EQ(plain->FieldByName("Name").AsString(), "Hav");
}

TEST_F(QueryClientTest, TheReadOnlyStateIsRefusedAndTheLogKept) {
    // The default state takes no writes, so the edit is logged in the client but cannot be sent.
    auto query = NewQuery(FRooms, TXState::GetDefaultState());
    query->Client()->Open();
    query->Edit();
    query->Client()->FieldByName("Name").SetAsString("Skib");
    query->Post();
    EXPECT_EQ(MessageOf([&] { query->Client()->ApplyUpdates(0); }),
              "Exception: TListeningQuery(TBasicClient).ApplyUpdates on ReadOnly state not permited!");
    // The refused change stays in the log and the table keeps its original names.
    EXPECT_EQ(query->Client()->ChangeCount(), 1);
    EXPECT_EQ(Names("Rooms"), "Eng;Fjord;Hav;Skov;Sø;");
}

TEST_F(QueryClientTest, AKeyViolationIsReportedWithTheQuerysSql) {
    auto query = NewQuery(FRooms);
    query->Client()->Open();
    query->Append();
    // 101 already exists, so sending this row breaks the primary key.
    query->Client()->FieldByName("RoomNumber").SetAsInteger(101);
    const std::string message = MessageOf([&] { query->Client()->ApplyUpdates(0); });
    EXPECT_EQ(message.rfind("Exception: TBasicClient.ApplyUpdates: ", 0), 0u) << message;
    EXPECT_NE(message.find("\rLast SQL: "), std::string::npos);
    EXPECT_NE(message.find("\rTExtQuery.SQL (may be incorrect SQL): /*TListeningQuery.CreateSQL*/"),
              std::string::npos);
    // Besides raising, ApplyUpdates removes the failing row from the change log.
    EXPECT_EQ(query->Client()->ChangeCount(), 0) << "the failed row is cancelled";
}

TEST_F(QueryClientTest, ADeadConnectionIsReconnectedOnceOutsideATransaction) {
    auto query = NewQuery(FRooms);
    query->Client()->Open();
    query->Edit();
    query->Client()->FieldByName("Name").SetAsString("Skib");
    query->Post();
    // Kills the connection after the edit is posted and before anything is sent.
    TDbFaultInjector::Install(*FState->SQLConnection()).KillConnection();
    // Outside a transaction the connection is reopened and the update goes through.
    EXPECT_EQ(query->Client()->ApplyUpdates(0), 0);
    EXPECT_EQ(Names("Rooms"), "Eng;Hav;Skib;Skov;Sø;");
}

TEST_F(QueryClientTest, ADeadConnectionInsideATransactionIsABrokenConnection) {
    auto query = NewQuery(FRooms);
    query->Client()->Open();
    query->Edit();
    query->Client()->FieldByName("Name").SetAsString("Skib");
    query->Post();
    // With a transaction open, a dead connection is raised as EBrokenConnectionException instead
    // of being reconnected.
    FState->StartTransaction("Writer");
    TDbFaultInjector::Install(*FState->SQLConnection()).KillConnection();
    const std::string message = MessageOf([&] { query->Client()->ApplyUpdates(0); });
    EXPECT_EQ(message.rfind("EBrokenConnectionException: TBasicClient.ApplyUpdates: Broken connection "
                            "(Command failed)\rTBasicClient.ApplyUpdates: ",
                            0),
              0u)
        << message;
    // The state is still alive after the failure, and the rename never reached the table.
    EXPECT_TRUE(FState->IsAlive());
    EXPECT_EQ(Names("Rooms"), "Eng;Fjord;Hav;Skov;Sø;");
}

TEST_F(QueryClientTest, LocateByRecNoNamesTheMissingRecord) {
    auto query = NewQuery(FRooms);
    TBasicClient* client = query->Client();
    client->Open();
    // Record numbers count from 1 in load order, so 3 is room 103, Hav.
    EXPECT_TRUE(client->LocateByRecNo(3, "Load"));
    EXPECT_EQ(client->FieldByName("Name").AsString(), "Hav");
    // A missing number raises with the caller's tag "Load", the record count and the filter
    // settings.
    const std::string message = MessageOf([&] { client->LocateByRecNo(99, "Load"); });
    EXPECT_EQ(message.rfind("Exception: TBasicClient.LocateByRecNo: Load: Unable to find 99 RecId in "
                            "TListeningQuery dataset with 5 records.\r(Filtered: 0 Filter= \"\")\r\r",
                            0),
              0u)
        << message;
    // Floor 2 leaves Hav and Eng; record numbers then count only the visible rows.
    client->SetFilter("Floor = 2");
    client->SetFiltered(true);
    EXPECT_TRUE(client->LocateByRecNo(2, "Load"));
    EXPECT_EQ(client->FieldByName("Name").AsString(), "Eng") << "the record numbers of the filtered rows";
    EXPECT_NE(MessageOf([&] {
                  client->LocateByRecNo(3, "Load");
              }).find(" dataset with 2 records.\r(Filtered: 1 Filter= \"Floor = 2\")\r\r"),
              std::string::npos);
}

TEST_F(QueryClientTest, AnIndexInUseIsLetGoBeforeTheClientCloses) {
    auto query = NewQuery(FRooms);
    TBasicClient* client = query->Client();
    client->Open();
    // A case-insensitive index on Name, made current just before the client closes.
    client->AddIndex("byName", "Name", {TIndexOption::ixCaseInsensitive});
    client->SetIndexName("byName");
    client->Close();
    // Closing drops the current index name.
    EXPECT_EQ(client->IndexName(), "");
    client->Open();
    // After reopening, rows come back in load order, not sorted by name.
    EXPECT_EQ(client->GetValuesAsCSV("Name"), "Fjord,Skov,Hav,Eng,Sø");
}

TEST_F(QueryClientTest, CalculatingARowIsAnnounced) {
    auto query = NewQuery(FRooms);
    TBasicClient* client = query->Client();
    TFieldDef label{"Label", ftString, 20};
    label.FieldKind = TFieldKind::fkCalculated;
    // The calculated field must be in FieldDefs before Open for the client to create it.
    client->FieldDefs().push_back(label);
    client->Open();
    query->Messages.clear();
    client->Next();
    EXPECT_EQ(query->Messages, (std::vector<int>{ClientMessages::BeforeScroll, ClientMessages::CalcFields,
                                                 ClientMessages::AfterScroll}));
}

TEST_F(QueryClientTest, DeleteAllRunsWithTheControlsDisabled) {
    // Runs once with the controls enabled and once with the caller having disabled them.
    for (const bool disabledBefore : {false, true}) {
        auto query = NewQuery(FRooms);
        TBasicClient* client = query->Client();
        client->Open();
        if (disabledBefore)
            client->DisableControls();
        std::vector<bool> disabled;
        // Records whether controls are disabled as each of the five rows is deleted.
        client->BeforeDelete = [&](TDataSet* ADataSet) { disabled.push_back(ADataSet->ControlsDisabled()); };
        client->DeleteAll();
        EXPECT_EQ(disabled, std::vector<bool>(5, true));
        // DeleteAll restores exactly the level it found, so its own disable and enable are
        // balanced.
        EXPECT_EQ(client->ControlsDisabled(), disabledBefore);
        client->EnableControls();
        // One EnableControls call clears the state in both runs, so DeleteAll leaves no extra
        // disable level behind.
        EXPECT_FALSE(client->ControlsDisabled()) << "disabled once, by the caller alone";
    }
}

TEST_F(QueryClientTest, AssignCopiesRowsAndDeleteAllEmpties) {
    auto query = NewQuery(FRooms);
    query->Client()->Open();
    query->Client()->SetRecNo(2);
    auto copy = NewQuery(FRooms);
    // Copies the rows of another client into this query's client.
    copy->Client()->Assign(*query->Client());
    EXPECT_EQ(query->Client()->RecNo(), 2) << "the source's position is kept";
    EXPECT_EQ(copy->Client()->GetValuesAsCSV("Name"), "Fjord,Skov,Hav,Eng,Sø");
    query->Client()->DeleteAll();
    EXPECT_TRUE(query->Client()->IsEmpty());
    // Each deleted row stays in the change log, five in all, until updates are applied.
    EXPECT_EQ(query->Client()->ChangeCount(), 5);
}

TEST_F(QueryClientTest, TheProviderFollowsTheStatesWriteability) {
    auto query = NewQuery(FRooms);
    // Called only to create the client and its provider, so the state changes below have a
    // provider to update.
    query->Client();
    query->SetState(TXState::GetDefaultState());
    // A read-only state adds poReadOnly to the provider's options; the writable state removes it
    // again.
    EXPECT_TRUE(query->Provider()->Options.Contains(TProviderOption::poReadOnly));
    query->SetState(FState);
    EXPECT_FALSE(query->Provider()->Options.Contains(TProviderOption::poReadOnly));
}

} // namespace
