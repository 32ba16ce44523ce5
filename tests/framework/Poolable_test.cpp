/*
 * Tests the generic pool layer. TPoolMetaFactory validates descriptions, and TPool is a unit-owned
 * singleton that routes returns to the collection holding an item. TPoolableCollection hands out
 * items by description: a shared singleton is one item for everyone, a reserved singleton serves
 * one holder until returned, and a range gives the most recently returned idle item.
 * TRecyclableThread calls Recycle on the caller's thread once every 300 one-second sleeps. Acquire
 * follows the callers' pattern: look the description up, and make a new item from it only when
 * nothing is found.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/data/Poolable.h"
#include "framework/util/SystemTL.h"
#include "framework/util/UnitController.h"
#include "support/Messages.h"
#include "support/TestUnits.h"

namespace {

// Adds a host and an optional password to the description, so the tests can check that passwords
// are masked in messages.
std::unique_ptr<TPoolMeta> Singleton(const std::string& AName, bool AShared,
                                     const std::string& APassword = "") {
    auto meta = TPoolMetaFactory::Singleton(AName, AShared);
    meta->Params().Add("HostName=srv");
    if (!APassword.empty())
        meta->Params().Add("Password=" + APassword);
    return meta;
}

std::unique_ptr<TPoolMeta> Range(const std::string& AName) {
    // MaxCount 0, not recyclable and no periods, a combination the factory accepts.
    auto meta = TPoolMetaFactory::Range(AName, 0, false, 0, 0);
    meta->Params().Add("HostName=srv");
    return meta;
}

// Gets the pooled item for the description, or makes one with it.
TPoolableItem* Acquire(TPoolableCollection& AList, std::unique_ptr<TPoolMeta> AMeta) {
    // Get takes the description by reference. When it finds nothing it leaves the description with
    // the caller, who then moves it into the new item. The constructor adds the item to AList.
    if (TPoolableItem* found = AList.Get("TPoolableItem", AMeta))
        return found;
    return new TPoolableItem(&AList, std::move(AMeta));
}

TEST(PoolMetaFactory, RangeAndSingletonRules) {
    struct Case {
        int MaxCount;
        bool Recyclable;
        int MinKeep;
        int MaxExpire;
        const char* Expected;
    };
    // MaxCount must be 0 or above 1. Periods need Recyclable, and MaxExpire must exceed MinKeep:
    // 30/60 is accepted, while 60/60 is refused.
    const Case cases[] = {
        {0, false, 0, 0, "no exception"},
        {2, false, 0, 0, "no exception"},
        {0, true, 30, 60, "no exception"},
        {1, false, 0, 0,
         "ECorvaneException: TPoolMetaFactory.Range: Range can be 0 or >1. For one instance use Singleton."},
        {-1, false, 0, 0,
         "ECorvaneException: TPoolMetaFactory.Range: Range can be 0 or >1. For one instance use Singleton."},
        {0, false, 30, 0,
         "ECorvaneException: TPoolMetaFactory.Range: Periods can only be used with Recyclable."},
        {0, true, 60, 60,
         "ECorvaneException: TPoolMetaFactory.Range: Expired items can not be defined with value less then "
         "minimum "
         "period to keep value."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf([&] {
                      TPoolMetaFactory::Range("R", c.MaxCount, c.Recyclable, c.MinKeep, c.MaxExpire);
                  }),
                  c.Expected)
            << c.MaxCount << " " << c.MinKeep << " " << c.MaxExpire;
    EXPECT_EQ(
        MessageOf([] { TPoolMetaFactory::Singleton("", true); }),
        "ECorvaneException: TPoolMetaFactory.Singleton: Singleton items have to be marked with a unique "
        "identifier name.");
}

TEST(Pool, IsASingletonThatEndsWithItsUnit) {
    TestUnits().Startup();
    TPool* pool = GetPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(GetPool(), pool);
    // A second TPool cannot be constructed while the first exists.
    EXPECT_EQ(MessageOf([] { TPool second; }),
              "Exception: TPool implementation is singleton. Only one instance permited.");
    // Shutdown ends the pool, and a later Startup makes a new one.
    TestUnits().Shutdown();
    EXPECT_EQ(GetPool(), nullptr);
    TestUnits().Startup();
    EXPECT_NE(GetPool(), nullptr);
    TestUnits().Shutdown();
}

TEST(PoolableCollection, SharedSingletonIsOneItemForEveryone) {
    TPoolableCollection list(5);
    TPoolableItem* first = Acquire(list, Singleton("Shared", true));
    // Returning a shared singleton leaves it in use, and the next request gets the same item.
    list.Return(first);
    EXPECT_TRUE(first->PoolMeta()->InUse());
    EXPECT_EQ(Acquire(list, Singleton("Shared", true)), first);
    EXPECT_EQ(list.Count(), 1);
}

TEST(PoolableCollection, ReservedSingletonServesOneCallerAtATime) {
    TPoolableCollection list(5);
    TPoolableItem* reserved = Acquire(list, Singleton("Mine", false, "s3cret"));
    // The second request for a held reserved item raises. Both descriptions are printed with
    // Password=***, and the real value never appears.
    const std::string message = MessageOf([&] { Acquire(list, Singleton("Mine", false, "s3cret")); });
    EXPECT_EQ(message,
              "ERangeError: TPoolableCollection.Get: TPoolMetaSingleton.IndexOf Reserved item in use: "
              "PoolItemMetaClass = TPoolMetaSingleton\rNew Item: InstanceName=Mine; InUse=1; "
              "Params:\rHostName=srv\r\nPassword=***\r\n\rPool Item: InstanceName=Mine; InUse=1; "
              "Params:\rHostName=srv\r\nPassword=***\r\n");
    EXPECT_EQ(message.find("s3cret"), std::string::npos);
    list.Return(reserved);
    EXPECT_FALSE(reserved->PoolMeta()->InUse());
}

TEST(PoolableCollection, ReturnedReservedItemIsHandedOutAgain) {
    TPoolableCollection list(5);
    TPoolableItem* reserved = Acquire(list, Singleton("Mine", false));
    list.Return(reserved);
    EXPECT_EQ(Acquire(list, Singleton("Mine", false)), reserved);
    EXPECT_TRUE(reserved->PoolMeta()->InUse());
}

TEST(PoolableCollection, RangeGivesTheNewestIdleItem) {
    TPoolableCollection list(5);
    TPoolableItem* a = Acquire(list, Range("Work"));
    // Both items stay in use, so a third request finds nothing. Returning a and then b makes b,
    // the last returned, come out first.
    TPoolableItem* b = Acquire(list, Range("Work"));
    ASSERT_NE(a, b);
    std::unique_ptr<TPoolMeta> request = Range("Work");
    EXPECT_EQ(list.Get("TPoolableItem", request), nullptr);
    EXPECT_NE(request, nullptr) << "the caller keeps the description to make the new item";
    list.Return(a);
    list.Return(b);
    EXPECT_EQ(Acquire(list, Range("Work")), b);
    EXPECT_EQ(Acquire(list, Range("Work")), a);
}

TEST(PoolableCollection, CapacityOverflowListsTheItems) {
    // With capacity 2 a third item raises, the message lists the held names, and the count stays
    // 2.
    TPoolableCollection list(2);
    Acquire(list, Singleton("One", false));
    Acquire(list, Singleton("Two", false));
    EXPECT_EQ(
        MessageOf([&] { Acquire(list, Singleton("Three", false)); }),
        "ERangeError: TPoolableCollection.Get: TPoolableCollection.Get: Capacity range overflow: Capacity = "
        "2. "
        "by PoolMetaClass = 'TPoolMetaSingleton' and item 'Three'.\rItems in pool collection: One, Two.");
    EXPECT_EQ(list.Count(), 2);
}

TEST(PoolableCollection, ClashingDescriptionMakesNoItem) {
    TPoolableCollection list(5);
    Acquire(list, Singleton("Name", false));
    // A range with the name of a held reserved singleton is refused by the item's constructor and
    // not added.
    auto range = TPoolMetaFactory::Range("Name", 0, false, 0, 0);
    EXPECT_EQ(MessageOf([&] { TPoolableItem item(&list, std::move(range)); }),
              "ERangeError: TPoolableItem.Get.BeforeCreateCheck Reserved item in use: PoolItemMetaClass = "
              "'TPoolMetaRange'");
    EXPECT_EQ(list.Count(), 1);
}

TEST(PoolableCollection, InvalidDescriptionIsRefused) {
    TPoolableCollection list(5);
    // Built directly rather than through the factory, so the empty name reaches Get. Get refuses
    // it and clears the caller's pointer.
    std::unique_ptr<TPoolMeta> unnamed = std::make_unique<TPoolMetaSingleton>("", false);
    EXPECT_EQ(MessageOf([&] { list.Get("TPoolableItem", unnamed); }),
              "ECorvaneException: TPoolableCollection.Get: TPoolableCollection.Get: Invalid Pool Meta Data! "
              "Validation failed");
    EXPECT_EQ(unnamed, nullptr);
}

// A collection that counts its recycling steps and notes the thread they ran on.
class TCountingCollection : public TPoolableCollection {
public:
    TCountingCollection() : TPoolableCollection(5) {}
    void Recycle() override {
        ++Recycled;
        RecycleThread = std::this_thread::get_id();
        if (OnRecycle)
            OnRecycle();
    }
    int Recycled = 0;
    std::thread::id RecycleThread;
    std::function<void()> OnRecycle;
};

class TOtherCollection : public TPoolableCollection {
public:
    TOtherCollection() : TPoolableCollection(5) {}
    // A second collection type, so the pool holds two collections that both contain an item named
    // Mine.
    std::string ClassName() const override { return "TOtherCollection"; }
};

TEST(Pool, ReturnReachesTheCollectionThatHoldsTheItem) {
    TestUnits().Startup();
    TPool* pool = GetPool();
    auto* counting = pool->GetCollection<TCountingCollection>();
    auto* other = pool->GetCollection<TOtherCollection>();
    // The pool lists its collections in the order they were first requested.
    ASSERT_EQ(pool->List().size(), 2u);
    EXPECT_EQ(pool->List()[1].get(), other);
    TPoolableItem* item = Acquire(*other, Singleton("Mine", false));
    TPoolableItem* untouched = Acquire(*counting, Singleton("Mine", false));
    // Only the item in the collection that holds it is returned; the same name in the other
    // collection is left as it was.
    pool->Return(item);
    EXPECT_FALSE(item->PoolMeta()->InUse());
    EXPECT_TRUE(untouched->PoolMeta()->InUse()) << "an item of the same name elsewhere stays in use";
    TestUnits().Shutdown();
}

TEST(PoolableCollection, PutIsLeftToDescendants) {
    TPoolableCollection list(5);
    // The base collection's Put raises EAbstractError and adds nothing.
    EXPECT_EQ(MessageOf([&] { list.Put(Singleton("Mine", false)); }), "EAbstractError: Abstract Error");
    EXPECT_EQ(list.Count(), 0);
}

TEST(PoolMetaRange, KeepsItsThreeEventsAndCallsTheKeepEventWhenReturned) {
    // Marking a recyclable range as not in use calls only the keep event. The other two are stored
    // and can be called directly.
    auto range = TPoolMetaFactory::Range("Work", 0, true, 30, 60);
    std::vector<std::string> calls;
    range->OnRangeMaxCountEvent = [&](TObject*) { calls.push_back("max count"); };
    range->OnRangeMaxPeriodExpireEvent = [&](TObject*) { calls.push_back("expire"); };
    range->OnRangeMinPeriodKeepEvent = [&](TObject*) { calls.push_back("keep"); };
    range->SetInUse(false, "");
    EXPECT_EQ(calls, std::vector<std::string>{"keep"});
    range->OnRangeMaxCountEvent(range.get());
    range->OnRangeMaxPeriodExpireEvent(range.get());
    EXPECT_EQ(calls, (std::vector<std::string>{"keep", "max count", "expire"}));
}

TEST(RecyclableThread, RecyclesOnTheMainThreadEveryThreeHundredSeconds) {
    TCountingCollection list;
    std::atomic<int> slept{0};
    std::vector<int> sleptAtRecycle;
    TThread* running = nullptr;
    // The thread waits in Synchronize while the recycling runs, so the count is exact.
    list.OnRecycle = [&] {
        // Notes how many sleeps had run when each recycle happened, and ends the thread after the
        // second one.
        sleptAtRecycle.push_back(slept);
        if (sleptAtRecycle.size() == 2)
            running->Terminate();
    };
    {
        // The lambda replaces the real sleep. Each call must ask for 1000 ms and increases the
        // count.
        TRecyclableThread thread(&list, [&](int AMilliseconds) {
            EXPECT_EQ(AMilliseconds, 1000);
            ++slept;
        });
        running = &thread;
        EXPECT_EQ(slept, 0) << "created suspended";
        thread.Start();
        thread.WaitFor();
    }
    // Recycling happened after 300 and after 600 sleeps.
    EXPECT_EQ(sleptAtRecycle, (std::vector<int>{300, 600}));
    // Recycle ran on the test's own thread, not on the recycling thread.
    EXPECT_EQ(list.RecycleThread, std::this_thread::get_id());
}

TEST(RecyclableThread, StopsBetweenSleepsWhenTerminated) {
    TCountingCollection list;
    int slept = 0;
    TThread* running = nullptr;
    // Terminating after the fifth sleep stops the loop. Five sleeps is far below 300, so Recycle
    // never runs.
    TRecyclableThread thread(&list, [&](int) {
        if (++slept == 5)
            running->Terminate();
    });
    running = &thread;
    thread.Start();
    thread.WaitFor();
    EXPECT_EQ(slept, 5);
    EXPECT_EQ(list.Recycled, 0);
}

} // namespace
