/*
 * Tests the shared notification list: subscribers are added with a set of notification types, and
 * DoNotify delivers a type to them newest first. Delivery stops at the first subscriber that sets
 * Handled, and a subscriber that throws is passed over without ending the delivery. The list is
 * created on first use and finalized when TestUnits shuts down. Each test starts and shuts down
 * the units, so it begins with an empty list.
 */
#include <gtest/gtest.h>

#include "domain/session/NotificationSMX.h"
#include "framework/util/UnitController.h"
#include "support/TestUnits.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Logs its name on every Notify. Raises makes it throw before Handled is set, and Handles decides
// what it reports back.
class TSubscriber : public TObject, public INotificationSubscriber {
public:
    TSubscriber(std::vector<std::string>& ALog, std::string AName) : FLog(ALog), FName(std::move(AName)) {}

    TNotificationSet GetNotifications() override { return FNotifications; }
    void SetNotifications(TNotificationSet Value) override { FNotifications = Value; }
    void Notify(TObject*, TNotificationType, bool& Handled, void*) override {
        FLog.push_back(FName);
        if (Raises)
            throw std::runtime_error("subscriber failed");
        Handled = Handles;
    }

    bool Handles = false;
    bool Raises = false;

private:
    std::vector<std::string>& FLog;
    std::string FName;
    TNotificationSet FNotifications;
};

// Log is declared before A and B because both hold a reference to it. Members are built in
// declaration order.
class NotificationSMXTest : public ::testing::Test {
protected:
    void SetUp() override { TestUnits().Startup(); }
    void TearDown() override { TestUnits().Shutdown(); }

    std::vector<std::string> Log;
    TSubscriber A{Log, "A"};
    TSubscriber B{Log, "B"};
};

// Add returns the position of the new entry. B was added last, so it hears first. Once B sets
// Handled, A gets nothing.
TEST_F(NotificationSMXTest, TheNewestHearsFirstAndCanStopTheDelivery) {
    TNotificationSMX& list = *GetNotificationSMX();
    EXPECT_EQ(list.Add(&A, {ntLogin}), 0);
    EXPECT_EQ(list.Add(&B, {ntLogin, ntLogout}), 1);
    list.DoNotify(nullptr, ntLogin, nullptr);
    EXPECT_EQ(Log, (std::vector<std::string>{"B", "A"}));
    Log.clear();
    B.Handles = true;
    list.DoNotify(nullptr, ntLogin, nullptr);
    EXPECT_EQ(Log, std::vector<std::string>{"B"});
}

TEST_F(NotificationSMXTest, OnlyTheSubscribedEventsArrive) {
    GetNotificationSMX()->Add(&A, {ntLogout});
    GetNotificationSMX()->DoNotify(nullptr, ntLogin, nullptr);
    EXPECT_TRUE(Log.empty());
}

// B's exception does not leave DoNotify, and A is still called after it.
TEST_F(NotificationSMXTest, ARaisingSubscriberIsSkipped) {
    GetNotificationSMX()->Add(&A, {ntLogin});
    GetNotificationSMX()->Add(&B, {ntLogin});
    B.Raises = true;
    EXPECT_NO_THROW(GetNotificationSMX()->DoNotify(nullptr, ntLogin, nullptr));
    EXPECT_EQ(Log, (std::vector<std::string>{"B", "A"}));
}

// Adding A again moves it to the newest place, at index 1, instead of making a second entry. A
// plain TObject is not a subscriber: it is refused with -1 and the count stays 2. Remove returns
// the index B had, which is now 0, and -1 once B is gone.
TEST_F(NotificationSMXTest, SubscribingAgainMakesTheNewestAndOthersAreRefused) {
    TNotificationSMX& list = *GetNotificationSMX();
    list.Add(&A, {ntLogin});
    list.Add(&B, {ntLogin});
    EXPECT_EQ(list.Add(&A, {ntLogin}), 1);
    list.DoNotify(nullptr, ntLogin, nullptr);
    EXPECT_EQ(Log, (std::vector<std::string>{"A", "B"}));
    TObject plain;
    EXPECT_EQ(list.Add(&plain, {ntLogin}), -1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Remove(&B), 0);
    EXPECT_EQ(list.Remove(&B), -1);
}

// Shutting the units down finalizes the list. The next startup gives a new, empty list.
TEST_F(NotificationSMXTest, TheListLivesFromFirstUseToUnload) {
    EXPECT_FALSE(NotificationSMXFinalized());
    EXPECT_EQ(GetNotificationSMX(), GetNotificationSMX());
    TestUnits().Shutdown();
    EXPECT_TRUE(NotificationSMXFinalized());
    TestUnits().Startup();
    EXPECT_EQ(GetNotificationSMX()->Count(), 0);
}

} // namespace
