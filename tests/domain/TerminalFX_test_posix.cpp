// Terminals, the reconnect check of the night audit and the personnel log rows on a real SQLite
// database.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DomainDbFixture.h"
#include "domain/entities/TerminalFX.h"
#include "framework/data/DBState.h"
#include "framework/data/DataComponentsClient.h"

namespace {

class TerminalFXTest : public DomainDbTest {
protected:
    void SetUp() override {
        DomainDbTest::SetUp();
        // Only the terminal unit's observer answers reconnects here.
        FAllowReconnect.reset();
        CreateTables({"Terminals", "PersonnelLogInfo"});
    }

    void AddTerminals() {
        // Neither terminal runs a night audit. Only Front must terminate once, and Bar's
        // TerminateAll is NULL.
        RunOnDatabase("INSERT INTO Terminals (Name, NightAuditRunning, TerminateOnce, TerminateAll) VALUES "
                      "('Front', 0, 1, 0), ('Bar', 0, 0, NULL)");
    }

    // The terminals as "name:audit/once;" by name.
    std::string Flags() {
        TExtQuery query(nullptr, Writer());
        // IFNULL turns a NULL flag into "-", so a row inserted without TerminateOnce shows as
        // "Lobby:0/-;". Ordering by name puts Bar first.
        query.SQL().SetText("SELECT Name, IFNULL(NightAuditRunning, '-'), IFNULL(TerminateOnce, '-') FROM "
                            "Terminals ORDER BY Name");
        query.Open();
        std::string rows;
        for (; !query.Eof(); query.Next())
            rows += query.Fields()[0].AsString() + ":" + query.Fields()[1].AsString() + "/" +
                    query.Fields()[2].AsString() + ";";
        return rows;
    }
};

TEST_F(TerminalFXTest, TerminalsAreFoundByNameInAnyCase) {
    AddTerminals();
    TTerminalFX terminals(nullptr);
    // FindName searches the client's rows, so before Open it finds nothing, even for an existing
    // name.
    EXPECT_FALSE(terminals.FindName("Front"));
    terminals.Client()->Open();
    // The match ignores case and moves the record to the found row, so Properties then reads the
    // stored "Front".
    EXPECT_TRUE(terminals.FindName("FRONT"));
    EXPECT_EQ(terminals.Properties->Name(), "Front");
    EXPECT_FALSE(terminals.FindName("Lobby"));
    // A TerminateAll of 0 and one of NULL both count as not set.
    EXPECT_FALSE(terminals.GotoTerminateAll());
    RunOnDatabase("UPDATE Terminals SET TerminateAll = 1 WHERE Name = 'Bar'");
    // The open rows do not see the update until the client is closed and reopened. GetTerminateAll
    // counts in the table itself.
    terminals.Client()->Close();
    terminals.Client()->Open();
    EXPECT_TRUE(terminals.GotoTerminateAll());
    EXPECT_EQ(terminals.Properties->Name(), "Bar");
    EXPECT_TRUE(TTerminalFX::GetTerminateAll(nullptr));
}

TEST_F(TerminalFXTest, ConnectPreparesANewRowOrClearsTerminateOnce) {
    AddTerminals();
    struct TCase {
        std::string Name;
        TExecSQLMode Mode;
        std::string Flags;
    };
    // The cases run in order on one database, so each expected string includes the rows written by
    // earlier cases. An unknown name prepares an insert with audit 0 and TerminateOnce NULL.
    // Front's TerminateOnce of 1 prepares an update to 0. Bar, already at 0, needs no write.
    const std::vector<TCase> cases = {
        {"Lobby", TExecSQLMode::esqlInsert, "Bar:0/0;Front:0/1;Lobby:0/-;"},
        {"Front", TExecSQLMode::esqlUpdate, "Bar:0/0;Front:0/0;Lobby:0/-;"},
        {"Bar", TExecSQLMode::esqlNone, "Bar:0/0;Front:0/0;Lobby:0/-;"},
    };
    for (const TCase& c : cases) {
        TTerminalFX terminal(nullptr, Writer());
        terminal.Connect(c.Name);
        EXPECT_EQ(terminal.ExecSQLMode(), c.Mode) << c.Name;
        // ExecSQL runs only when Connect has prepared a statement.
        if (c.Mode != TExecSQLMode::esqlNone)
            terminal.ExecSQL(false, true);
        EXPECT_EQ(Flags(), c.Flags) << c.Name;
    }
}

TEST_F(TerminalFXTest, TheNightAuditFlagIsSetForOneTerminalAndClearedForAll) {
    // With no terminal rows, the clear reports False.
    EXPECT_FALSE(TTerminalFX::SetNightAuditRunning(Writer(), "", false));
    AddTerminals();
    // Setting the flag also clears Front's TerminateOnce: 1 before the call, 0 after it.
    EXPECT_TRUE(TTerminalFX::SetNightAuditRunning(Writer(), "Front", true));
    EXPECT_EQ(Flags(), "Bar:0/0;Front:1/0;");
    EXPECT_TRUE(TTerminalFX::IsNightAuditRunning(nullptr));
    // An unknown name gets a new row with the flag set and TerminateOnce 0.
    EXPECT_TRUE(TTerminalFX::SetNightAuditRunning(Writer(), "Lobby", true));
    EXPECT_EQ(Flags(), "Bar:0/0;Front:1/0;Lobby:1/0;");
    // An empty name with False clears the flag of every terminal. Repeated on a cleared table it
    // still reports True, unlike the call on the empty table above.
    EXPECT_TRUE(TTerminalFX::SetNightAuditRunning(Writer(), "", false));
    EXPECT_EQ(Flags(), "Bar:0/0;Front:0/0;Lobby:0/0;");
    EXPECT_TRUE(TTerminalFX::SetNightAuditRunning(Writer(), "", false));
    EXPECT_FALSE(TTerminalFX::IsNightAuditRunning(Writer()));
    // The read-only state stores nothing, and says so.
    EXPECT_FALSE(TTerminalFX::SetNightAuditRunning(TXState::GetDefaultState(), "Bar", true));
    EXPECT_EQ(Flags(), "Bar:0/0;Front:0/0;Lobby:0/0;");
}

TEST_F(TerminalFXTest, AReconnectIsRefusedWhileANightAuditRuns) {
    AddTerminals();
    TXState* state = TXState::Get("Reconnecting", nullptr, false, true);
    // No terminal runs a night audit yet, so the reconnect goes through.
    EXPECT_EQ(MessageOf([&] { state->Reconnect(); }), "no exception");
    RunOnDatabase("UPDATE Terminals SET NightAuditRunning = 1 WHERE Name = 'Bar'");
    // One running terminal is enough for the refusal.
    EXPECT_NE(MessageOf([&] { state->Reconnect(); }).find("Reconnect not allowed while NightAudit"),
              std::string::npos);
    // A count that cannot be read lets the reconnect go.
    RunOnDatabase("DROP TABLE Terminals");
    EXPECT_EQ(MessageOf([&] { state->Reconnect(); }), "no exception");
}

TEST_F(TerminalFXTest, OnlyTheReconnectMessageIsChecked) {
    TXState* state = TXState::Get("Observed", nullptr, false, true);
    TStateObserver observer;
    // Connected and PoolDestroy leave a refused reconnect refused. Only Reconnected makes the
    // observer check, and with no audit running it allows the reconnect.
    for (int message : {CorvaneMsgStateConnected, CorvaneMsgStatePoolDestroy}) {
        state->SetReconnectAllowed(false);
        observer.Update(message, state);
        EXPECT_FALSE(state->ReconnectAllowed()) << message;
    }
    observer.Update(CorvaneMsgStateReconnected, state);
    EXPECT_TRUE(state->ReconnectAllowed());
}

TEST_F(TerminalFXTest, TheLogRowsAreDeletedOnAWritableStateOnly) {
    RunOnDatabase("INSERT INTO PersonnelLogInfo (TerminalName, spid) VALUES ('Front', 51), ('Bar', 52)");
    // The read-only default state throws instead of deleting, and both rows remain, as the count
    // below shows.
    EXPECT_NE(MessageOf([] { TPersonnelLogInfoFX::DeleteAll(TXState::GetDefaultState()); }), "no exception");
    TPersonnelLogInfoFX rows(nullptr, Writer());
    EXPECT_EQ(rows.Count(), 2);
    TPersonnelLogInfoFX::DeleteAll(Writer());
    // Count reads the table again, so the object built before the delete reports 0.
    EXPECT_EQ(rows.Count(), 0);
}

TEST_F(TerminalFXTest, TheCountsAndTheDeleteSendTheServersTexts) {
    AddTerminals();
    // Reads with a null state go through the default state, which is recorded here. The delete
    // goes through the writer's connection.
    TRecordingDriver& read = RecordDefaultState();
    TTerminalFX::IsNightAuditRunning(nullptr);
    TTerminalFX::GetTerminateAll(nullptr);
    TRecordingDriver& written = TRecordingDriver::Install(*Writer()->SQLConnection());
    TPersonnelLogInfoFX::DeleteAll(Writer());
    // The texts must match exactly, including the doubled spaces and the "COUNT (*)" spacing of
    // the second. Each is sent once.
    for (const char* text :
         {"/*TTerminalFX.GetNightAuditRunning*/ SELECT COUNT(*) FROM Terminals  WITH (NOLOCK) WHERE "
          "NightAuditRunning>0",
          "/*TTerminalFX.GetTerminateAll*/SELECT COUNT (*) FROM Terminals  WITH (NOLOCK) WHERE "
          "TerminateAll>0"})
        EXPECT_EQ(read.CountContaining(text), 1) << text;
    EXPECT_EQ(written.CountContaining("/*TPersonnelLogInfoFX.DeleteAll*/ DELETE PersonnelLogInfo"), 1);
}

} // namespace
