/*
 * Tests TzoSubject and TzoObserver, where Notify calls each listed observer's OnUpdate and then
 * its OnCall in list order. An update counter per observer suppresses only OnUpdate, and a
 * disabled subject tells nobody. An OnUpdate exception is raised again with its class kept and a
 * message naming the subject and index. Observers may join, leave or be freed during a round. The
 * fixture owns every observer in Owned and logs their callbacks; the last tests cover one subject
 * per observer and unlinking on destruction.
 */
#include "framework/util/zoObserver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"

namespace {

// Observers that record what they hear in a shared log as "<name>:<msg>" (Update) and
// "<name>:call<msg>" (Call).
class ObserverTest : public ::testing::Test {
protected:
    // Returns a raw pointer while Owned keeps ownership, so erasing from Owned frees an observer
    // as a test step.
    TzoObserver* Make(const std::string& name) {
        auto observer = std::make_unique<TzoObserver>();
        observer->OnUpdate = [this, name](TzoObserver*, int msg, TObject*) {
            Log.push_back(name + ":" + std::to_string(msg));
        };
        observer->OnCall = [this, name](TzoObserver*, int msg, TObject*, const TConstArray&) {
            Log.push_back(name + ":call" + std::to_string(msg));
        };
        Owned.push_back(std::move(observer));
        return Owned.back().get();
    }
    // Drops entries with the ":call" marker, leaving only the OnUpdate order.
    std::vector<std::string> Updates() const {
        std::vector<std::string> result;
        for (const std::string& line : Log)
            if (line.find(":call") == std::string::npos)
                result.push_back(line);
        return result;
    }

    std::vector<std::string> Log;
    std::vector<std::unique_ptr<TzoObserver>> Owned;
    TzoSubject Subject; // declared last: destroyed first, so observers outlive it as in real use
};

TEST_F(ObserverTest, NotifiesInListOrderUpdateThenCall) {
    TObject data;
    TObject* received = nullptr;
    TzoObserver* a = Make("a");
    TzoObserver* b = Make("b");
    // The untyped Notify passes the data object to OnCall as the single array value, with a null
    // caller.
    b->OnCall = [&](TzoObserver*, int msg, TObject* caller, const TConstArray& values) {
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(caller, nullptr);
        received = values[0].VObject();
        Log.push_back("b:call" + std::to_string(msg));
    };
    Subject.Attach(a);
    Subject.Attach(b);
    Subject.Attach(a); // listed once

    Subject.Notify(40, &data);

    // Attaching a twice keeps one entry, so a is told once.
    EXPECT_EQ(Subject.Count(), 2);
    EXPECT_EQ(Log, (std::vector<std::string>{"a:40", "a:call40", "b:40", "b:call40"}));
    EXPECT_EQ(received, &data);
}

TEST_F(ObserverTest, UpdatingSuppressesOnUpdateButNotOnCall) {
    TzoObserver* a = Make("a");
    Subject.Attach(a);
    a->EndUpdate(); // without BeginUpdate: stays at 0
    EXPECT_FALSE(a->IsUpdating());

    // BeginUpdate nests: two calls need two EndUpdate calls before OnUpdate runs again, so only
    // message 3 reaches it while OnCall sees all three.
    a->BeginUpdate();
    a->BeginUpdate();
    Subject.Notify(1, nullptr);
    a->EndUpdate();
    Subject.Notify(2, nullptr);
    a->EndUpdate();
    Subject.Notify(3, nullptr);

    EXPECT_EQ(Log, (std::vector<std::string>{"a:call1", "a:call2", "a:3", "a:call3"}));
}

TEST_F(ObserverTest, DisabledSubjectTellsNobody) {
    Subject.Attach(Make("a"));
    Subject.SetEnabled(false);
    Subject.Notify(1, nullptr);
    // Both the plain and the argument-array Notify are silenced.
    Subject.Notify(1, nullptr, TConstArray{TVarRec(7)});
    EXPECT_TRUE(Log.empty());
}

TEST_F(ObserverTest, ObserverExceptionNamesSubjectAndIndexAndStopsDelivery) {
    for (const char* name : {"o0", "o1", "o2", "o3", "o4"})
        Subject.Attach(Make(name));
    // Observer 2 throws. The exception keeps its class, but its message becomes
    // "TzoSubject.Notify: 2", and observers 3 and 4 are never told.
    Subject.Observers(2)->OnUpdate = [](TzoObserver*, int, TObject*) { throw EConvertError("bad value"); };

    try {
        Subject.Notify(5, nullptr);
        FAIL() << "Notify did not raise";
    } catch (const EConvertError& e) { // the exception keeps its class
        EXPECT_EQ(e.Message(), "TzoSubject.Notify: 2");
    }
    EXPECT_EQ(Updates(), (std::vector<std::string>{"o0:5", "o1:5"}));
}

TEST_F(ObserverTest, TypedNotifyPassesExceptionsUnchanged) {
    TzoObserver* a = Make("a");
    a->OnCall = [](TzoObserver*, int, TObject*, const TConstArray&) { throw Exception("as raised"); };
    Subject.Attach(a);
    try {
        // With an argument array, an exception from OnCall reaches the caller with its message
        // unchanged.
        Subject.Notify(1, nullptr, TConstArray{});
        FAIL() << "Notify did not raise";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "as raised");
    }
}

// Observers that join or leave during a notification: everyone listed at the start and still
// listed at its turn is told once; those that join wait for the next round.
TEST_F(ObserverTest, ChangesDuringNotifyNeitherSkipNorRepeatNorOverrun) {
    TzoObserver* a = Make("a");
    TzoObserver* b = Make("b");
    TzoObserver* c = Make("c");
    TzoObserver* d = Make("d");
    TzoObserver* late = Make("late");
    for (TzoObserver* o : {a, b, c, d})
        Subject.Attach(o);
    a->OnUpdate = [&](TzoObserver* self, int msg, TObject*) {
        Log.push_back("a:" + std::to_string(msg));
        Subject.Detach(self); // leaves while being told
        Subject.Attach(late); // joins during the round
    };
    b->OnUpdate = [&](TzoObserver*, int msg, TObject*) {
        Log.push_back("b:" + std::to_string(msg));
        if (msg == 1)
            Owned.erase(Owned.begin() + 2); // frees c, which leaves the subject
    };

    // In round 1, a leaves and adds late, b frees c, so c is skipped, d still gets its turn, and
    // late waits. In round 2, b, d and late are told, and a is gone.
    Subject.Notify(1, nullptr);
    EXPECT_EQ(Updates(), (std::vector<std::string>{"a:1", "b:1", "d:1"}));

    Log.clear();
    Subject.Notify(2, nullptr);
    EXPECT_EQ(Updates(), (std::vector<std::string>{"b:2", "d:2", "late:2"}));
}

TEST_F(ObserverTest, DetachOfAnUnlistedObserverKeepsItsRealSubject) {
    TzoSubject other;
    TzoObserver* a = Make("a");
    a->SetSubject(&other);
    // Detach on a subject that does not list the observer leaves its link to the other subject
    // intact.
    Subject.Detach(a);
    EXPECT_EQ(a->Subject(), &other);
    EXPECT_TRUE(other.HasObserver(a));
}

TEST_F(ObserverTest, AnObserverBelongsToOneSubjectAtATime) {
    TzoSubject other;
    TzoObserver* a = Make("a");
    Subject.Attach(a);
    // Attaching to a second subject removes the observer from the first, and SetSubject moves it
    // back the same way.
    other.Attach(a);
    EXPECT_FALSE(Subject.HasObserver(a));
    EXPECT_EQ(a->Subject(), &other);

    a->SetSubject(&Subject);
    EXPECT_FALSE(other.HasObserver(a));
    EXPECT_EQ(Subject.Observers(0), a);
}

TEST_F(ObserverTest, LifetimesUnlinkBothWays) {
    TzoObserver* a = Make("a");
    {
        TzoSubject shortLived;
        shortLived.Attach(a);
        // CreateAttached returns an owning pointer to a new attached observer; resetting it
        // detaches that observer, taking Count from 2 to 1.
        auto created = shortLived.CreateAttached(nullptr);
        EXPECT_EQ(shortLived.Count(), 2);
        EXPECT_EQ(created->Subject(), &shortLived);
        created.reset();
        EXPECT_EQ(shortLived.Count(), 1);
    }
    // When the subject went out of scope it cleared each observer's link, so a now points to no
    // subject.
    EXPECT_EQ(a->Subject(), nullptr);
}

} // namespace
