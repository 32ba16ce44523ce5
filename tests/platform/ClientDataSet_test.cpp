// The in-memory client dataset: editing, its change log and its events, without a provider.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/db/ClientDataSet.h"
#include "support/DataSetText.h"

namespace {

// Each test starts with three committed rows, 1/Fjord, 2/Skov and 3/Hav, in append order.
class ClientDataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        FClient.FieldDefs() = {{"Id", ftInteger, 0}, {"Name", ftString, 20}};
        FClient.CreateDataSet();
        for (const auto& [id, name] :
             std::vector<std::pair<int, std::string>>{{1, "Fjord"}, {2, "Skov"}, {3, "Hav"}})
            AppendRow(id, name);
        // Commits the setup rows, so ChangeCount starts at zero and CancelUpdates cannot undo
        // them.
        FClient.MergeChangeLog();
    }

    // The appended row stays current after Post, which later steps rely on.
    void AppendRow(int AId, const std::string& AName) {
        FClient.Append();
        FClient.FieldByName("Id").SetAsInteger(AId);
        FClient.FieldByName("Name").SetAsString(AName);
        FClient.Post();
    }

    std::string Rows() { return RowsText(FClient); }

    TClientDataSet FClient;
};

TEST_F(ClientDataSetTest, TheLogKeepsEditsInsertsAndDeletesUntilCancelled) {
    FClient.First();
    FClient.Next();
    FClient.Edit();
    FClient.FieldByName("Name").SetAsString("Eng");
    FClient.Post();
    EXPECT_EQ(FClient.UpdateStatus(), TUpdateStatus::usModified);
    // Index 1 is the Name field; OldValue gives the committed value, not the posted one.
    EXPECT_EQ(FClient.OldValue(1).AsString(), "Skov");
    FClient.Edit();
    FClient.FieldByName("Name").SetAsString("Mark");
    FClient.Post();
    EXPECT_EQ(FClient.OldValue(1).AsString(), "Skov") << "the value before the first edit";
    FClient.First();
    FClient.Delete();
    AppendRow(4, "Sø");
    EXPECT_EQ(FClient.UpdateStatus(), TUpdateStatus::usInserted);
    // Three logged changes: row 2 modified (two edits count once), row 1 deleted and row 4
    // inserted.
    EXPECT_EQ(FClient.ChangeCount(), 3);
    EXPECT_EQ(Rows(), "2/Mark;3/Hav;4/Sø;");

    FClient.CancelUpdates();
    EXPECT_EQ(FClient.ChangeCount(), 0);
    // CancelUpdates undoes the edit and the insert and brings the deleted row 1 back at the end,
    // not at its old place.
    EXPECT_EQ(Rows(), "2/Skov;3/Hav;1/Fjord;");
}

TEST_F(ClientDataSetTest, CancelUndoesTheEditOrTheInsertInProgress) {
    FClient.First();
    FClient.Edit();
    FClient.FieldByName("Name").SetAsString("Eng");
    // Cancel drops the unposted edit, so nothing reaches the log.
    FClient.Cancel();
    FClient.Next();
    FClient.Insert();
    EXPECT_EQ(FClient.RecNo(), 2) << "inserted before the current row";
    // Cancelling the insert removes the blank row, leaving order and log unchanged.
    FClient.Cancel();
    EXPECT_EQ(FClient.ChangeCount(), 0);
    EXPECT_EQ(Rows(), "1/Fjord;2/Skov;3/Hav;");
}

TEST_F(ClientDataSetTest, AnInsertedRowThatIsDeletedLeavesNoTrace) {
    AppendRow(4, "Sø");
    // Deleting a row inserted since the last merge cancels its insert entry instead of logging a
    // delete.
    FClient.Delete();
    EXPECT_EQ(FClient.ChangeCount(), 0);
    EXPECT_EQ(FClient.RecordCount(), 3);
}

TEST_F(ClientDataSetTest, FieldsAreWrittenOnlyInEditOrInsertAndScrollingPosts) {
    FClient.First();
    // In browse state a field write raises EDatabaseError.
    EXPECT_THROW(FClient.FieldByName("Name").SetAsString("Eng"), EDatabaseError);
    FClient.Edit();
    FClient.FieldByName("Name").SetAsString("Eng");
    // Scrolling away from an edited row posts it, so the state returns to browse and one change is
    // logged; a Post with nothing pending then raises.
    FClient.Next();
    EXPECT_EQ(FClient.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(FClient.ChangeCount(), 1);
    EXPECT_THROW(FClient.Post(), EDatabaseError);
}

TEST_F(ClientDataSetTest, EditOnAnEmptyDatasetInserts) {
    FClient.First();
    while (!FClient.IsEmpty())
        FClient.Delete();
    FClient.Edit();
    EXPECT_EQ(FClient.State(), TDataSetState::dsInsert);
}

TEST_F(ClientDataSetTest, RecordNumbersAndTheMissingProvider) {
    // RecNo counts from 1, so 3 is the last row and both 0 and 4 raise.
    FClient.SetRecNo(3);
    EXPECT_EQ(FClient.FieldByName("Name").AsString(), "Hav");
    EXPECT_THROW(FClient.SetRecNo(4), EDatabaseError);
    EXPECT_THROW(FClient.SetRecNo(0), EDatabaseError);
    FClient.Close();
    // After Close, Open needs a provider or a data packet and raises with this exact text without
    // one.
    try {
        FClient.Open();
        FAIL() << "opened without a provider";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Missing data provider or data packet");
    }
}

TEST_F(ClientDataSetTest, EventsComeInTheDatasetsOrder) {
    std::vector<std::string> events;
    // Builds a handler that appends its name; events is captured by reference and outlives every
    // handler.
    const auto record = [&](const std::string& AName) {
        return [&events, AName](TDataSet*) { events.push_back(AName); };
    };
    FClient.BeforeInsert = record("BeforeInsert");
    FClient.OnNewRecord = record("NewRecord");
    FClient.AfterInsert = record("AfterInsert");
    FClient.BeforePost = record("BeforePost");
    FClient.AfterPost = record("AfterPost");
    FClient.BeforeEdit = record("BeforeEdit");
    FClient.AfterEdit = record("AfterEdit");
    FClient.BeforeCancel = record("BeforeCancel");
    FClient.AfterCancel = record("AfterCancel");
    FClient.BeforeDelete = record("BeforeDelete");
    FClient.AfterDelete = record("AfterDelete");
    FClient.BeforeScroll = record("BeforeScroll");
    FClient.AfterScroll = record("AfterScroll");

    struct TCase {
        std::function<void()> Action;
        std::vector<std::string> Events;
    };
    // The cases run in turn on the same dataset: Append leaves an insert pending, which First
    // posts before scrolling, and Delete removes the row First moved to.
    const std::vector<TCase> cases = {
        {[&] { FClient.Append(); },
         {"BeforeInsert", "BeforeScroll", "NewRecord", "AfterInsert", "AfterScroll"}},
        {[&] { FClient.First(); }, {"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
        {[&] {
             FClient.Edit();
             FClient.Cancel();
         },
         {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}},
        {[&] { FClient.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
    };
    // Clearing first means each comparison sees only the events of its own action.
    for (const TCase& c : cases) {
        events.clear();
        c.Action();
        EXPECT_EQ(events, c.Events);
    }
}

} // namespace
