/*
 * Tests the component pool, which keeps queries and modules under an instance name together with
 * their state. A pooled component is found again only when class name, instance name and state's
 * connection all match. Plain components and components without a state are refused, freeing a
 * component removes its entry, and the pool frees what it holds at unit shutdown. The capacity
 * check applies only to lookups that find nothing, never to Put. TPooledQuery and TPooledMX give
 * concrete class names for the pool's lookup to match.
 */
#include <gtest/gtest.h>

#include <string>

#include "DbStateFixture.h"
#include "framework/data/PoolableComponent.h"

namespace {

// The pool compares ClassName literally, so asking for "TBaseQuery" does not find this class.
class TPooledQuery : public TBaseQuery {
public:
    using TBaseQuery::TBaseQuery;
    std::string ClassName() const override { return "TPooledQuery"; }
};

class TPooledMX : public TBaseMX {
public:
    using TBaseMX::TBaseMX;
    std::string ClassName() const override { return "TPooledMX"; }
    // Minimal overrides, so that a TPooledMX can be created and pooled.
    TClientDataSet* GetMasterDataset() override { return nullptr; }
    bool ApplyData() override { return true; }
    void DiscardData() override {}
};

class PoolableComponentTest : public DbStateTest {
protected:
    TComponentCollection& Pool() { return *GetComponentPool(); }

    // A query on AState owned by the pool, put under AName.
    TPooledQuery* PutQuery(const std::string& AName, TXState* AState, bool AShared) {
        // Owned by GetPool() and then registered with Put. Deleting the query removes it from the
        // pool again.
        auto* query = new TPooledQuery(GetPool(), AState);
        Pool().Put(AName, query, AShared);
        return query;
    }
};

TEST_F(PoolableComponentTest, APutQueryIsFoundAgainByNameClassAndState) {
    TXState* state = TXState::GetDefaultState();
    TPooledQuery* query = PutQuery("Shared", state, true);
    EXPECT_EQ(Pool().Get<TPooledQuery>("TPooledQuery", "Shared", state), query);
    EXPECT_EQ(Pool().Get<TPooledQuery>("TPooledQuery", "Shared", state), query) << "never left in use";
    EXPECT_EQ(Pool().Get<TPooledQuery>("TPooledQuery", "Other", state), nullptr);
    // The class name must equal the object's own ClassName; a base class name finds nothing.
    EXPECT_EQ(Pool().Get<TPooledQuery>("TBaseQuery", "Shared", state), nullptr);
    EXPECT_EQ(Pool().Count(), 1);
}

TEST_F(PoolableComponentTest, AModuleIsPooledOnItsState) {
    TXState* state = TXState::Get("Module", nullptr, false, true);
    auto* module = TBaseMX::Create<TPooledMX>(GetPool(), state);
    // Put with shared false, yet the test expects both Gets below to return the same module.
    Pool().Put("Setup", module, false);
    EXPECT_EQ(Pool().Get<TPooledMX>("TPooledMX", "Setup", state), module);
    EXPECT_EQ(Pool().Get<TPooledMX>("TPooledMX", "Setup", state), module);
}

TEST_F(PoolableComponentTest, AnotherServerProcessFindsNothing) {
    TXState* first = TXState::Get("First", nullptr, false, true);
    TXState* second = TXState::Get("Second", nullptr, false, true);
    // Lookups also match the state's connection id, so the test first makes sure the two states
    // really differ in it.
    ASSERT_NE(first->SPID(), second->SPID());
    PutQuery("Query", first, false);
    EXPECT_EQ(Pool().Get<TPooledQuery>("TPooledQuery", "Query", second), nullptr);
}

TEST_F(PoolableComponentTest, TheDescriptionNamesInstanceClassServerAndConnection) {
    TXState* state = TXState::Get("Own", nullptr, false, true);
    // The description's parameters are four CRLF-terminated lines, taking the server name and
    // connection id from the state.
    const auto meta = Pool().BuildComponentMeta("Name", "TPooledQuery", state, false);
    EXPECT_EQ(meta->InstanceName(), "Name");
    EXPECT_FALSE(meta->Shared());
    EXPECT_EQ(meta->Params().Text(),
              "InstanceName=Name\r\nClassName=TPooledQuery\r\nHostName=" + state->GetServerName() +
                  "\r\nConnectionId=" + std::to_string(state->SPID()) + "\r\n");
}

TEST_F(PoolableComponentTest, OnlyQueriesAndModulesArePooled) {
    TXState* state = TXState::GetDefaultState();
    // Both Get and Put refuse a plain TComponent, and nothing is added.
    TComponent plain(nullptr);
    EXPECT_EQ(MessageOf([&] { Pool().Get<TComponent>("TComponent", "Plain", state); }),
              "ECorvaneException: TComponentCollection.Get: Currently only TBaseMX and TBaseQuery or any "
              "derived classes supported!");
    EXPECT_EQ(MessageOf([&] { Pool().Put("Plain", &plain, true); }),
              "ECorvaneException: TComponentCollection.Put: Currently only TBaseMX and TBaseQuery or any "
              "derived classes supported!");
    EXPECT_EQ(Pool().Count(), 0);
}

TEST_F(PoolableComponentTest, AFreedComponentLeavesThePool) {
    TXState* state = TXState::GetDefaultState();
    TPooledQuery* query = PutQuery("Gone", state, true);
    delete query;
    EXPECT_EQ(Pool().Count(), 0);
    EXPECT_EQ(Pool().Get<TPooledQuery>("TPooledQuery", "Gone", state), nullptr);
}

// Put keeps adding past kCapacity, which the expected message shows as 50. Get of an existing name
// still succeeds, while Get of a missing name raises the overflow.
TEST_F(PoolableComponentTest, TheCapacityLimitsOnlyUnmatchedRequests) {
    TXState* state = TXState::GetDefaultState();
    for (int i = 0; i < TComponentCollection::kCapacity; ++i)
        PutQuery("Q" + std::to_string(i), state, true);
    PutQuery("Extra", state, true);
    EXPECT_EQ(Pool().Count(), TComponentCollection::kCapacity + 1) << "Put is not limited";
    EXPECT_NE(Pool().Get<TPooledQuery>("TPooledQuery", "Q7", state), nullptr);
    EXPECT_NE(MessageOf([&] {
                  Pool().Get<TPooledQuery>("TPooledQuery", "Missing", state);
              }).find("Capacity range overflow: Capacity = 50."),
              std::string::npos);
}

TEST_F(PoolableComponentTest, AComponentWithoutAStateIsRefused) {
    // A module without a state cannot be described, so Put is refused before anything is added.
    TPooledMX module(nullptr);
    EXPECT_EQ(MessageOf([&] { Pool().Put("NoState", &module, false); }),
              "ECorvaneException: TComponentCollection.BuildComponentMeta: No state for instance 'NoState'.");
}

TEST_F(PoolableComponentTest, ThePoolFreesItsComponentsAtShutdown) {
    TXState* state = TXState::GetDefaultState();
    bool freed = false;
    // The destructor sets a flag held by the test, which proves that Shutdown deleted the pooled
    // object.
    struct TWatched : TPooledQuery {
        TWatched(TComponent* AOwner, TXState* AState, bool& AFreed)
            : TPooledQuery(AOwner, AState), Freed(AFreed) {}
        ~TWatched() override { Freed = true; }
        bool& Freed;
    };
    Pool().Put("Watched", new TWatched(GetPool(), state, freed), true);
    TestUnits().Shutdown();
    EXPECT_TRUE(freed);
}

} // namespace
