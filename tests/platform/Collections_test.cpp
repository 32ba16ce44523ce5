/*
 * Tests TCollection: items join through Add, Insert or their own constructor, keep their indexes
 * in order, die with the collection, leave it when freed or moved, and capacity tracks the count.
 */
#include "platform/rtl/Collections.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exception.h"

namespace {

class TNamedItem : public TCollectionItem {
public:
    TNamedItem(TCollection* ACollection, bool* ADestroyed = nullptr)
        : TCollectionItem(ACollection), FDestroyed(ADestroyed) {}
    ~TNamedItem() override {
        if (FDestroyed != nullptr)
            *FDestroyed = true;
    }
    std::string Name;

private:
    bool* FDestroyed;
};

TEST(TCollection, ItemsJoinInOrderAndAreFreedWithIt) {
    bool destroyed = false;
    {
        // The factory decides what Add and Insert create, here TNamedItem.
        TCollection collection([](TCollection* c) { return new TNamedItem(c); });
        auto* first = static_cast<TNamedItem*>(collection.Add());
        // Constructing an item with a collection appends it, so it gets index 1 before the insert.
        auto* second = new TNamedItem(&collection, &destroyed);
        // Inserting at 0 shifts first and second to indexes 1 and 2.
        auto* inserted = collection.Insert(0);

        ASSERT_EQ(collection.Count(), 3);
        EXPECT_EQ(collection.Items(0), inserted);
        EXPECT_EQ(first->Index(), 1);
        EXPECT_EQ(second->Index(), 2);
        EXPECT_EQ(collection.FindItemID(second->ID()), second);
        EXPECT_NE(dynamic_cast<TNamedItem*>(inserted), nullptr);
        EXPECT_THROW(collection.Items(3), EListError);
    }
    EXPECT_TRUE(destroyed);
}

TEST(TCollection, ItemsLeaveWhenFreedOrMoved) {
    TCollection a;
    TCollection b;
    TCollectionItem* item = a.Add();
    a.Add();
    // SetCollection moves the item: it leaves a and is appended to b.
    item->SetCollection(&b);
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(b.Items(0), item);
    // Deleting an item takes it out of its collection.
    delete item;
    EXPECT_EQ(b.Count(), 0);
    a.Delete(0);
    EXPECT_EQ(a.Count(), 0);
}

TEST(TCollection, CapacityIsAtLeastTheCount) {
    TCollection collection;
    collection.SetCapacity(2);
    EXPECT_EQ(collection.Capacity(), 2);
    collection.Add();
    collection.Add();
    collection.Add();
    // Adding past capacity grows it to the count; capacity below the count raises EListError.
    EXPECT_EQ(collection.Capacity(), 3);
    EXPECT_THROW(collection.SetCapacity(1), EListError);
}

} // namespace
