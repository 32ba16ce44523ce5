/*
 * Checks how TBaseMX handles its state against the database fixture. TBaseMX::Create binds the
 * state through one call to the virtual SetState, and a state freed while bound reads back as
 * null. TStateMX has no datasets and only records SetState calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DbStateFixture.h"
#include "framework/data/BaseMX.h"
#include "framework/data/DbAdaptDBX.h"

namespace {

// A module that records the state it is given.
class TStateMX : public TBaseMX {
public:
    using TBaseMX::TBaseMX;
    std::string ClassName() const override { return "TStateMX"; }
    TClientDataSet* GetMasterDataset() override { return nullptr; }
    bool ApplyData() override { return true; }
    void DiscardData() override {}
    void SetState(TXState* Value) override {
        Calls.push_back("SetState");
        TBaseMX::SetState(Value);
    }

    std::vector<std::string> Calls;
};

class BaseMXStateTest : public DbStateTest {};

TEST_F(BaseMXStateTest, CreateSetsTheStateThroughTheOverride) {
    TXState* state = TXState::Get("Module", nullptr, false, true);
    // A single entry in Calls shows that Create went through the override rather than setting the
    // state directly.
    std::unique_ptr<TStateMX> module(TBaseMX::Create<TStateMX>(nullptr, state));
    EXPECT_EQ(module->State(), state);
    EXPECT_EQ(module->Calls, std::vector<std::string>{"SetState"});
}

TEST_F(BaseMXStateTest, AFreedStateIsForgotten) {
    // SetState takes a TXState pointer, so this connection is passed as a state.
    auto* state = new TPSQLConnection(nullptr);
    TStateMX module(nullptr);
    module.SetState(state);
    delete state;
    // The module is not told of the delete, yet State() reads null afterwards.
    EXPECT_EQ(module.State(), nullptr);
}

} // namespace
