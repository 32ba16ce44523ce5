/*
 * Tests TBaseMX through TTestMX, a module over in-memory client datasets that records every hook
 * call in Calls and whose reload and apply return what each test sets. The cases cover apply-mode
 * changes that depend on a successful apply, Modified over open master and detail datasets, the
 * event order around ReloadData, and the validation dataset made on first use. A second group
 * drives TValidateDataSet directly through a fixture holding one instance without an owner. It
 * checks that ErrorAdd keeps one row per dataset name, record number and code, that lookups move
 * the current row, and that every column is required.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/data/BaseMX.h"

namespace {

// A module over two in-memory datasets whose apply answers as told.
class TTestMX : public TBaseMX {
public:
    // With AWithDetail false, FDetail stays null so Modified can be tested with a master only.
    // Both datasets are given the module as owner in MakeDataSet.
    explicit TTestMX(TComponent* AOwner, bool AWithDetail = true) : TBaseMX(AOwner) {
        FMaster = MakeDataSet();
        if (AWithDetail)
            FDetail = MakeDataSet();
    }
    std::string ClassName() const override { return "TTestMX"; }

    TClientDataSet* GetMasterDataset() override { return FMaster; }
    TClientDataSet* GetDetailDataset() override { return FDetail; }
    bool DoReloadData() override {
        Calls.push_back("DoReloadData");
        return ReloadAnswer;
    }
    bool ApplyData() override {
        Calls.push_back("ApplyData");
        return ApplyAnswer;
    }
    void DiscardData() override { Calls.push_back("DiscardData"); }
    // Records the call before passing the state on to the base, so tests can count how often the
    // base sets a state.
    void SetState(TXState* Value) override {
        Calls.push_back("SetState");
        TBaseMX::SetState(Value);
    }

    bool ApplyAnswer = true;
    bool ReloadAnswer = true;
    std::vector<std::string> Calls;

private:
    // Each dataset gets one string field of size 20 and is left closed; tests call CreateDataSet
    // to open it.
    TClientDataSet* MakeDataSet() {
        auto* dataSet = new TClientDataSet(this);
        dataSet->FieldDefs() = {{"Name", ftString, 20}};
        return dataSet;
    }

    TClientDataSet* FMaster = nullptr;
    TClientDataSet* FDetail = nullptr;
};

// Appends and fills field 0 but does not post, so the row stays in insert state until something
// posts it, as Modified does in the test below.
void AddRow(TClientDataSet& ADataSet, const std::string& AName) {
    ADataSet.Append();
    ADataSet.Fields()[0].SetAsString(AName);
}

TEST(BaseMXTest, ApplyModeChangesOnlyAcrossASuccessfulApply) {
    struct TCase {
        TApplyMode Value;
        bool ApplyAnswer;
        TApplyMode Expected;
        size_t ApplyCalls;
    };
    // Setting the current mode again calls no apply and changes nothing. A new mode with a failing
    // apply keeps amInsert, and with a succeeding apply the new mode is taken.
    const TCase cases[] = {
        {TApplyMode::amInsert, true, TApplyMode::amInsert, 0},
        {TApplyMode::amDelete, false, TApplyMode::amInsert, 1},
        {TApplyMode::amDelete, true, TApplyMode::amDelete, 1},
    };
    for (const TCase& c : cases) {
        TTestMX module(nullptr);
        module.ApplyAnswer = c.ApplyAnswer;
        module.SetApplyMode(c.Value);
        EXPECT_EQ(module.ApplyMode(), c.Expected);
        // Calls holds every recorded hook, so the count also shows that setting an unchanged mode
        // calls none of them.
        EXPECT_EQ(module.Calls.size(), c.ApplyCalls);
    }
}

TEST(BaseMXTest, ModifiedLooksAtOpenDatasetsAfterPostingPendingEdits) {
    TTestMX module(nullptr);
    EXPECT_FALSE(module.Modified()) << "closed datasets";
    module.GetMasterDataset()->CreateDataSet();
    module.GetDetailDataset()->CreateDataSet();
    // Open but with no rows added, both datasets still count as unmodified.
    EXPECT_FALSE(module.Modified());

    AddRow(*module.GetDetailDataset(), "pending");
    EXPECT_TRUE(module.Modified());
    EXPECT_EQ(module.GetDetailDataset()->State(), TDataSetState::dsBrowse) << "the insert was posted";

    // MergeChangeLog clears the detail's pending change, so the next check depends on the master
    // alone.
    module.GetDetailDataset()->MergeChangeLog();
    AddRow(*module.GetMasterDataset(), "master");
    EXPECT_TRUE(module.Modified());
    // Closing the master removes its change from the check: only open datasets are looked at.
    module.GetMasterDataset()->Close();
    EXPECT_FALSE(module.Modified());
}

TEST(BaseMXTest, ModifiedWithoutADetailDataset) {
    TTestMX module(nullptr, false);
    module.GetMasterDataset()->CreateDataSet();
    AddRow(*module.GetMasterDataset(), "row");
    EXPECT_TRUE(module.Modified());
}

TEST(BaseMXTest, ReloadDataRunsBetweenTheTwoEvents) {
    for (const bool answer : {true, false}) {
        TTestMX module(nullptr);
        module.ReloadAnswer = answer;
        module.BeforeRefreshData = [&](TObject* Sender) {
            EXPECT_EQ(Sender, &module);
            module.Calls.push_back("Before");
        };
        module.AfterRefreshData = [&](TObject*) { module.Calls.push_back("After"); };
        // ReloadData returns whatever DoReloadData returns and fires AfterRefreshData even when
        // that is false.
        EXPECT_EQ(module.ReloadData(), answer);
        EXPECT_EQ(module.Calls, (std::vector<std::string>{"Before", "DoReloadData", "After"}));
    }
}

TEST(BaseMXTest, ValidateDataSetIsMadeOnceAndOwnedByTheModule) {
    TComponent owner;
    auto* module = new TTestMX(&owner);
    TValidateDataSet* errors = module->ValidateDataSet();
    EXPECT_EQ(module->ValidateDataSet(), errors);
    // The validation dataset's owner is the module, not the module's owner.
    EXPECT_EQ(errors->Owner(), module);
    // It is already active when first returned; the next two checks show the module's defaults of
    // no generic exception and amInsert.
    EXPECT_TRUE(errors->Active());
    EXPECT_EQ(module->GenericException(), nullptr);
    EXPECT_EQ(module->ApplyMode(), TApplyMode::amInsert);
}

class ValidateDataSetTest : public ::testing::Test {
protected:
    TValidateDataSet FErrors{nullptr};
};

TEST_F(ValidateDataSetTest, ErrorAddKeepsOneRowPerNameRecordAndCode) {
    // Adding the same name, record and code again keeps one row even with a different Fields text.
    // A change in any one of the three makes a new row.
    FErrors.ErrorAdd("Master", 3, 10, "Name");
    FErrors.ErrorAdd("Master", 3, 10, "Other");
    EXPECT_EQ(FErrors.RecordCount(), 1);
    FErrors.ErrorAdd("Master", 3, 11, "Code");
    FErrors.ErrorAdd("Master", 4, 10, "Name");
    FErrors.ErrorAdd("Detail", 3, 10, "Name");
    EXPECT_EQ(FErrors.RecordCount(), 4);

    // ErrorDeleteAll returns how many rows it removed for that name and record across all codes,
    // and 0 once none match.
    EXPECT_EQ(FErrors.ErrorDeleteAll("Master", 3), 2);
    EXPECT_EQ(FErrors.RecordCount(), 2);
    EXPECT_FALSE(FErrors.ErrorsExist("Master", 3));
    EXPECT_TRUE(FErrors.ErrorsExist("Master", 4));
    EXPECT_TRUE(FErrors.ErrorsExist("Detail", 3));
    EXPECT_EQ(FErrors.ErrorDeleteAll("Master", 3), 0);
}

TEST_F(ValidateDataSetTest, EveryColumnIsRequired) {
    // For each column the row is filled in full and then that one column is cleared, so the failed
    // Post is due to that column alone. Cancel drops the row, which leaves the dataset empty at
    // the end.
    for (const char* column : {"DataSetName", "RecNo", "ErrorCode", "Fields"}) {
        FErrors.Append();
        FErrors.FieldByName("DataSetName").SetAsString("Master");
        FErrors.FieldByName("RecNo").SetAsInteger(1);
        FErrors.FieldByName("ErrorCode").SetAsInteger(10);
        FErrors.FieldByName("Fields").SetAsString("Name");
        FErrors.FieldByName(column).Clear();
        EXPECT_THROW(FErrors.Post(), EDatabaseError) << column;
        FErrors.Cancel();
    }
    EXPECT_EQ(FErrors.RecordCount(), 0);
}

TEST_F(ValidateDataSetTest, AFoundErrorBecomesTheCurrentRow) {
    FErrors.ErrorAdd("Master", 1, 10, "Name");
    FErrors.ErrorAdd("Master", 2, 20, "Code;Name");
    FErrors.ErrorAdd("Master", 3, 30, "Price");

    // A hit moves to the matching row, so the accessors below read that row's values.
    ASSERT_TRUE(FErrors.ErrorExist("Master", 2, 20));
    EXPECT_EQ(FErrors.DataSetName(), "Master");
    EXPECT_EQ(FErrors.RecordNo(), 2);
    EXPECT_EQ(FErrors.ErrorCode(), 20);
    EXPECT_EQ(FErrors.Fields_(), "Code;Name");

    // ErrorExist also needs the code to match. ErrorsExist matches name and record only and also
    // positions on the row it finds.
    EXPECT_FALSE(FErrors.ErrorExist("Master", 2, 30));
    EXPECT_EQ(FErrors.RecordNo(), 2) << "a miss leaves the current row";
    ASSERT_TRUE(FErrors.ErrorsExist("Master", 3));
    EXPECT_EQ(FErrors.Fields_(), "Price");
}

TEST_F(ValidateDataSetTest, NamesAreComparedAsValuesNotAsFilterText) {
    // The first name contains quotes and an OR clause and must be matched as plain text, so
    // deleting Master removes only the second row.
    FErrors.ErrorAdd("Master' OR '1'='1", 1, 10, "Name");
    FErrors.ErrorAdd("Master", 1, 10, "Name");
    EXPECT_EQ(FErrors.ErrorDeleteAll("Master", 1), 1);
    EXPECT_TRUE(FErrors.ErrorsExist("Master' OR '1'='1", 1));
}

TEST_F(ValidateDataSetTest, DeletingEveryRow) {
    for (int code = 1; code <= 3; ++code)
        FErrors.ErrorAdd("Master", 7, code, "");
    EXPECT_EQ(FErrors.ErrorDeleteAll("Master", 7), 3);
    EXPECT_TRUE(FErrors.IsEmpty());
}

} // namespace
