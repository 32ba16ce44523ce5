/*
 * Tests TStringList name/value access, delimited text and sorted duplicate handling, and
 * TComponent ownership, where deleting an owner destroys what it owns and tells components
 * registered through FreeNotification.
 */
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exception.h"

TEST(TStrings, NamesAndValuesIgnoreCase) {
    TStringList list;
    // CRLF and a bare LF both end a line, so there are four entries; "plain" has no '=', so its
    // name is empty.
    list.SetText("Server=(local)\r\nDatabase=Hotel\nempty=\r\nplain");
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Values("SERVER"), "(local)");
    EXPECT_EQ(list.Names(3), "");
    EXPECT_EQ(list.IndexOfName("database"), 1);
    list.SetValues("Database", "Demo");
    EXPECT_EQ(list.Strings(1), "Database=Demo");
    // Setting a value to empty removes the whole name=value line, so the name is no longer found.
    list.SetValues("Database", "");
    EXPECT_EQ(list.IndexOfName("Database"), -1);
    EXPECT_THROW(list.Strings(10), EListError);
}

TEST(TStrings, DelimitedTextRoundTrips) {
    TStringList list;
    // Quotes group, doubled quotes become one, and ",," keeps an empty item; CommaText quotes only
    // the items that need it on the way back.
    list.SetCommaText("a, \"b c\",\"say \"\"hi\"\"\",,d");
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Strings(1), "b c");
    EXPECT_EQ(list.Strings(2), "say \"hi\"");
    EXPECT_EQ(list.Strings(3), "");
    EXPECT_EQ(list.CommaText(), "a,\"b c\",\"say \"\"hi\"\"\",,d");

    TStringList strict;
    strict.Delimiter = ';';
    // With StrictDelimiter a space no longer splits, so "one two" stays one item.
    strict.StrictDelimiter = true;
    strict.SetDelimitedText("one two;three");
    ASSERT_EQ(strict.Count(), 2);
    EXPECT_EQ(strict.Strings(0), "one two");
}

TEST(TStringList, SortedListsFindAndHandleDuplicates) {
    TStringList list;
    // Sorted comparison ignores case, so "apple" collides with "Apple" and, under the default
    // Duplicates setting, is silently dropped.
    list.SetSorted(true);
    for (const char* s : {"pear", "Apple", "fig", "apple"})
        list.Add(s);
    EXPECT_EQ(list.Count(), 3); // "apple" ignored as a duplicate of "Apple"
    EXPECT_EQ(list.Strings(0), "Apple");
    EXPECT_EQ(list.IndexOf("FIG"), 1);
    list.Duplicates = TDuplicates::dupError;
    EXPECT_THROW(list.Add("PEAR"), EListError);
    // Inserting at a chosen position raises on a sorted list, even for a string that is not a
    // duplicate.
    EXPECT_THROW(list.Insert(0, "x"), EListError);
}

namespace {
// Counts its own destruction through an optional counter and forgets Watched when told that
// component is being removed.
struct Probe : TComponent {
    explicit Probe(TComponent* owner, int* destroyed = nullptr) : TComponent(owner), Destroyed(destroyed) {}
    ~Probe() override {
        if (Destroyed)
            ++*Destroyed;
    }
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        if (op == TOperation::opRemove && c == Watched)
            Watched = nullptr;
    }
    int* Destroyed;
    TComponent* Watched = nullptr;
};
} // namespace

TEST(TComponent, OwnerFreesWhatItOwnsAndWatchersHearOfIt) {
    int destroyed = 0;
    Probe watcher(nullptr);
    {
        auto* owner = new TComponent();
        auto* child = new Probe(owner, &destroyed);
        new Probe(child, &destroyed);
        watcher.Watched = child;
        child->FreeNotification(&watcher);
        // Deleting owner frees child, which frees its own child, so both Probes count; watcher,
        // registered with FreeNotification, gets opRemove and clears Watched.
        delete owner;
    }
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(watcher.Watched, nullptr);
}
