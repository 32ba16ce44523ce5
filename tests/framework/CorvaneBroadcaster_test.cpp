/*
 * Covers the broadcaster that a utility unit creates at start-up and destroys at shutdown, and the
 * observers attached to it. The fixture starts the test units before each case and shuts them down
 * after it, so the broadcaster exists only between those calls. Observers created while it exists
 * get it as their subject and receive each Notify in the order they were created. When the unit
 * shuts down, the observers lose their subject.
 */
#include "framework/util/CorvaneBroadcaster.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/util/UnitController.h"
#include "support/TestUnits.h"

namespace {

class BroadcasterTest : public ::testing::Test {
protected:
    void SetUp() override { TestUnits().Startup(); }
    void TearDown() override { TestUnits().Shutdown(); }
};

TEST_F(BroadcasterTest, DeliversConnectionStateMessagesToItsObservers) {
    TCorvaneObserver first;
    TCorvaneObserver second;
    std::vector<std::pair<int, TObject*>> heard;
    // The first observer records the message and the data; the second records the negated message,
    // so the order of entries in heard shows the delivery order.
    first.OnUpdate = [&](TzoObserver*, int msg, TObject* data) { heard.emplace_back(msg, data); };
    second.OnUpdate = [&](TzoObserver*, int msg, TObject*) { heard.emplace_back(-msg, nullptr); };
    TObject state;
    TObject pool;

    ASSERT_TRUE(CorvaneBroadcasterAvailable());
    TCorvaneBroadcaster* broadcaster = GetCorvaneBroadcaster();
    EXPECT_EQ(first.Subject(), broadcaster);
    broadcaster->Notify(CorvaneMsgStateReconnected, &state);
    broadcaster->Notify(CorvaneMsgStateConnected, &state);
    broadcaster->Notify(CorvaneMsgStatePoolDestroy, &pool);

    // Each message reaches first and then second before the next message is delivered.
    const std::vector<std::pair<int, TObject*>> expected = {{40, &state},   {-40, nullptr}, {41, &state},
                                                            {-41, nullptr}, {42, &pool},    {-42, nullptr}};
    EXPECT_EQ(heard, expected);
}

TEST_F(BroadcasterTest, IsGoneAfterItsUnitShutsDown) {
    TCorvaneObserver observer;
    // Shut down mid-case; the Startup at the end brings the unit back so that TearDown's Shutdown
    // has something to stop.
    TestUnits().Shutdown();

    // An observer that existed at shutdown loses its subject, and one created afterwards gets
    // none.
    EXPECT_EQ(observer.Subject(), nullptr);
    EXPECT_EQ(GetCorvaneBroadcaster(), nullptr);
    EXPECT_FALSE(CorvaneBroadcasterAvailable());
    TCorvaneObserver afterwards;
    EXPECT_EQ(afterwards.Subject(), nullptr);

    TestUnits().Startup();
    EXPECT_NE(GetCorvaneBroadcaster(), nullptr);
}

} // namespace
