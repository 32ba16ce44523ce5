// The error log's selections on a real SQLite database, and the SQL Server texts they send.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DomainDbFixture.h"
#include "domain/errors/ErrorLogFX.h"

namespace {

// Each test starts from an empty ErrorLog table.
class ErrorLogFXTest : public DomainDbTest {
protected:
    void SetUp() override {
        DomainDbTest::SetUp();
        CreateTables({"ErrorLog"});
    }

    // Rows (note, date, state); the note names the row.
    void AddLogs(const std::vector<std::tuple<std::string, std::string, int>>& ARows) {
        // Each row gets empty blobs for LogFile and ScreenDump. The note and date are written into
        // the SQL text as quoted literals.
        for (const auto& [note, date, state] : ARows)
            RunOnDatabase("INSERT INTO ErrorLog (Note, Date, State, LogFile, ScreenDump) VALUES ('" + note +
                          "', '" + date + "', " + std::to_string(state) + ", x'', x'')");
    }

    // Opens the log and walks every row, ending each note with ';', so an empty selection gives
    // "".
    static std::string Notes(TErrorLogFX& ALog) {
        std::string notes;
        for (ALog.Open(); !ALog.Eof(); ALog.Next())
            notes += ALog.Properties->Note() + ";";
        return notes;
    }
};

TEST_F(ErrorLogFXTest, NotMailedLogsAreThePendingOnesOldestFirstUpToTheCount) {
    // An empty table counts zero.
    EXPECT_EQ(TErrorLogFX(nullptr).GetNotMailedErrorLogCount(), 0);
    AddLogs({{"c", "2026-03-03 10:00:00", 1},
             {"a", "2026-03-01 10:00:00", 1},
             {"sent", "2026-02-01 10:00:00", 2},
             {"b", "2026-03-02 10:00:00", 1},
             {"none", "2026-01-01 10:00:00", 0}});
    struct TCase {
        int MaxCount;
        std::string Notes;
    };
    // Only state 1 rows are returned, oldest date first. A count of 0 or -1 sets no limit, 2 keeps
    // the two oldest, and 5 is more than there are.
    for (const TCase& c : std::vector<TCase>{{0, "a;b;c;"}, {-1, "a;b;c;"}, {2, "a;b;"}, {5, "a;b;c;"}}) {
        TErrorLogFX log(nullptr);
        log.SelectNotMailedErrorLogs(c.MaxCount);
        EXPECT_EQ(Notes(log), c.Notes) << c.MaxCount;
    }
}

TEST_F(ErrorLogFXTest, TheCountAfterASelectionOfRowsSendsNoOrder) {
    AddLogs({{"a", "2026-03-01 10:00:00", 1}, {"b", "2026-03-02 10:00:00", 1}, {"sent", "2026-03-02", 2}});
    TRecordingDriver& sent = RecordDefaultState();
    TErrorLogFX log(nullptr);
    log.SelectNotMailedErrorLogs(1);
    EXPECT_EQ(Notes(log), "a;");
    // The count still includes both pending rows after the TOP 1 selection, and its text has
    // neither TOP nor ORDER BY. Exactly these two texts are sent.
    EXPECT_EQ(log.GetNotMailedErrorLogCount(), 2);
    ASSERT_EQ(sent.Texts.size(), 2u);
    EXPECT_EQ(sent.Texts[0], "/*TErrorLogFX.SetupNotMailedErrorLogSQL*/SELECT TOP 1 ErrorLog.* FROM ErrorLog "
                             "WITH (NOLOCK) \r\nWHERE State = 1\r\nORDER BY Date\r\n");
    EXPECT_EQ(sent.Texts[1], "/*TErrorLogFX.SetupNotMailedErrorLogSQL*/SELECT Count(*) AS LogCount FROM "
                             "ErrorLog WITH (NOLOCK) \r\nWHERE State = 1\r\n");
}

TEST_F(ErrorLogFXTest, SelectedStatesAreTheRowsInTheSet) {
    AddLogs({{"none", "2026-03-01", 0}, {"pending", "2026-03-02", 1}, {"sent", "2026-03-03", 2}});
    struct TCase {
        TErrorLogStateSet States;
        std::string Condition;
        std::string Notes;
    };
    // The states appear in ascending order in the IN list, and an empty set sends WHERE 1 = 0,
    // which returns no rows.
    const std::vector<TCase> cases = {
        {{eltPending, eltSendt}, "WHERE State IN(1,2)", "pending;sent;"},
        {{eltNone, eltPending, eltSendt}, "WHERE State IN(0,1,2)", "none;pending;sent;"},
        {{eltPending}, "WHERE State IN(1)", "pending;"},
        {{}, "WHERE 1 = 0", ""},
    };
    for (const TCase& c : cases) {
        // Recording is installed for each case, and the last text sent is that case's selection.
        TRecordingDriver& sent = RecordDefaultState();
        TErrorLogFX log(nullptr);
        log.SelectErrorLogs(c.States);
        EXPECT_EQ(Notes(log), c.Notes) << c.Condition;
        ASSERT_FALSE(sent.Texts.empty());
        EXPECT_EQ(sent.Texts.back(),
                  "/*TErrorLogFX.SelectErrorLogs*/SELECT ErrorLogNumber, Date, Note, State "
                  "\r\nFROM ErrorLog  WITH (NOLOCK) \r\n" +
                      c.Condition + "\r\n");
    }
}

} // namespace
