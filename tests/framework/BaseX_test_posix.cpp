/*
 * Tests how TBaseQuery binds to a state and its connection against the database fixture. With no
 * state the query takes the read-only default state, while a given state is used as is and no
 * default is made. ReadOnly follows whatever is bound, whether a state or a connection set
 * directly, and setting a null state keeps the last connection. Rebinding to a state whose
 * connection was killed reconnects and keeps the prepared statement usable.
 */
#include <gtest/gtest.h>

#include "DbStateFixture.h"
#include "framework/data/DbAdaptDBX.h"

namespace {

class BaseQueryTest : public DbStateTest {};

TEST_F(BaseQueryTest, WithoutAStateTheQueryUsesTheDefaultState) {
    TBaseQuery query(nullptr);
    ASSERT_NE(query.State(), nullptr);
    EXPECT_EQ(query.State()->Title(), "ReadOnlyState");
    EXPECT_EQ(query.SQLConnection(), query.State()->SQLConnection());
    EXPECT_TRUE(query.ReadOnly());
    // GetMetadata is off with the default state and on with a given one.
    EXPECT_FALSE(query.GetMetadata);
    EXPECT_FALSE(query.ActiveExt());
}

TEST_F(BaseQueryTest, AGivenStateNeverTouchesTheDefaultState) {
    TXState* state = TXState::Get("Own", nullptr, false, true);
    TBaseQuery query(nullptr, state);
    EXPECT_EQ(query.State(), state);
    // A null FindDefaultState shows that binding a given state made no default state in the pool.
    EXPECT_EQ(GetStatePool()->FindDefaultState(), nullptr);
    EXPECT_FALSE(query.ReadOnly());
    EXPECT_TRUE(query.GetMetadata);
}

TEST_F(BaseQueryTest, ReadOnlyFollowsTheBoundState) {
    TXState* writer = TXState::Get("Writer", nullptr, false, true);
    TBaseQuery query(nullptr, TXState::GetDefaultState());
    EXPECT_TRUE(query.ReadOnly());
    // Switching states also switches the connection.
    query.SetState(writer);
    EXPECT_FALSE(query.ReadOnly());
    EXPECT_EQ(query.SQLConnection(), writer->SQLConnection());
    query.SetState(TXState::GetDefaultState());
    EXPECT_TRUE(query.ReadOnly());
}

TEST_F(BaseQueryTest, BindingAConnectionDirectly) {
    TXState* writer = TXState::Get("Writer", nullptr, false, true);
    TBaseQuery query(nullptr, writer);
    // Once the state is cleared, the connection given to SetSQLConnection alone decides ReadOnly.
    query.SetState(nullptr);
    query.SetSQLConnection(TXState::GetDefaultState()->SQLConnection());
    EXPECT_TRUE(query.ReadOnly()) << "the default state's connection is read-only";
    query.SetSQLConnection(writer->SQLConnection());
    EXPECT_FALSE(query.ReadOnly());
}

TEST_F(BaseQueryTest, NilStateKeepsTheConnection) {
    TXState* state = TXState::Get("Keep", nullptr, false, true);
    TBaseQuery query(nullptr, state);
    query.SetState(nullptr);
    EXPECT_EQ(query.State(), nullptr);
    EXPECT_EQ(query.SQLConnection(), state->SQLConnection());
    // The kept connection still runs queries; the Items table starts empty, so the count is 0.
    query.SQL().SetText("SELECT COUNT(*) FROM Items");
    query.Open();
    EXPECT_EQ(query.Fields()[0].AsInteger(), 0);
}

TEST_F(BaseQueryTest, RebindingAcrossADeadConnectionReconnects) {
    TXState* first = TXState::Get("First", nullptr, false, true);
    TXState* second = TXState::Get("Second", nullptr, false, true);
    RunOnDatabase("INSERT INTO Items (Name) VALUES ('a')");
    TBaseQuery query(nullptr, first);
    query.SQL().SetText("SELECT Name FROM Items WHERE Id = :Id");
    query.SetPrepared(true);
    // The second state's connection is killed before the rebind, so SetState has to reconnect it.
    TDbFaultInjector::Install(*second->SQLConnection()).KillConnection();

    // MessageOf yields "no exception" when the call throws nothing.
    EXPECT_EQ(MessageOf([&] { query.SetState(second); }), "no exception");
    EXPECT_EQ(query.State(), second);
    EXPECT_TRUE(second->IsAlive());
    EXPECT_TRUE(query.Prepared());
    query.Params().ParamByName("Id").SetAsInteger(1);
    query.Open();
    EXPECT_EQ(query.Fields()[0].AsString(), "a");
}

TEST_F(BaseQueryTest, AFreedStateIsForgotten) {
    auto* state = new TPSQLConnection(nullptr);
    TBaseQuery query(nullptr, state);
    delete state;
    EXPECT_EQ(query.State(), nullptr);
}

TEST_F(BaseQueryTest, IdentityAndRowCount) {
    TXState* state = TXState::Get("Identity", nullptr, false, true);
    TBaseQuery query(nullptr, state);
    int identity = -1;
    // Before any insert GetIdentity fails and sets identity to 0; after one insert it yields 1.
    EXPECT_FALSE(query.GetIdentity(identity));
    EXPECT_EQ(identity, 0);
    state->Execute("INSERT INTO Items (Name) VALUES ('x')");
    EXPECT_TRUE(query.GetIdentity(identity));
    EXPECT_EQ(identity, 1);
    int rows = -1;
    EXPECT_TRUE(query.GetRowCount(rows));
    // Only a non-negative row count is required here.
    EXPECT_GE(rows, 0);
}

} // namespace
