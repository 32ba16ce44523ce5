/*
 * Checks TFileLogger's message building without writing any output. TRecordingLogger keeps each
 * posted message in memory, and tests cast it back to the type they expect. Further tests cover
 * the method context stack, the texts LogValueCopy makes of pointers and objects, and the
 * formatting tables.
 */
#include "framework/log/FileLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/rtl/Exception.h"

namespace {

// A logger that keeps what it is posted.
class TRecordingLogger : public TFileLogger {
public:
    // One posted message, with the entry type and number it was posted under. The message itself
    // is owned here.
    struct Posted {
        TLogEntryType EntryType;
        int MsgNumber;
        std::unique_ptr<TLogMessage> Message;
    };
    std::vector<Posted> Messages;

    // at throws for an index past the end, and a dynamic_cast on a reference throws std::bad_cast
    // for another message type, so a wrong post fails the test.
    template <class T> const T& MessageAt(size_t index) const {
        return dynamic_cast<const T&>(*Messages.at(index).Message);
    }

protected:
    // Takes ownership of each message instead of passing it on.
    void PostLogMessage(TLogEntryType AEntryType, int AMsgNumber,
                        std::unique_ptr<TLogMessage> AMessage) override {
        Messages.push_back(Posted{AEntryType, AMsgNumber, std::move(AMessage)});
    }
};

TEST(FileLog, NoLoggerIsSetByTheLibrary) {
    // No instance exists until a program sets one.
    EXPECT_EQ(FileLoggerInstance(), nullptr);
}

TEST(FileLog, TextIsPostedAsItsLines) {
    TRecordingLogger logger;
    // The text is split at "\r\n" into two lines and posted as one TStringListLog under number
    // 0x400.
    logger.AddText(letDebug, "TPool.Get", "first\r\nsecond");

    ASSERT_EQ(logger.Messages.size(), 1u);
    EXPECT_EQ(logger.Messages[0].EntryType, letDebug);
    EXPECT_EQ(logger.Messages[0].MsgNumber, 0x400);
    const auto& lines = logger.MessageAt<TStringListLog>(0);
    EXPECT_EQ(lines.EntryType, letDebug);
    ASSERT_EQ(lines.StringList.Count(), 2);
    EXPECT_EQ(lines.StringList[1], "second");
    EXPECT_EQ(logger.CurrentMethod(), "N/A"); // the method was left again
}

TEST(FileLog, ParametersArePostedWithTheirNames) {
    struct Case {
        const char* Names;
        std::vector<std::string> Expected;
    };
    // Names split at ";" or ",", a trailing separator adds no name, and an empty string gives
    // none. Each case passes as many values as it expects names.
    const Case cases[] = {
        {"Server;Database", {"Server", "Database"}},
        {"Server,Database", {"Server", "Database"}},
        {"Server;", {"Server"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        TRecordingLogger logger;
        TConstArray values;
        for (size_t i = 0; i < c.Expected.size(); ++i)
            values.emplace_back(static_cast<int32_t>(i));
        logger.Add(letInfo, "Connect", c.Names, values, ppsBasic2);

        ASSERT_EQ(logger.Messages.size(), 1u) << c.Names;
        EXPECT_EQ(logger.Messages[0].MsgNumber, 0x401);
        const auto& posted = logger.MessageAt<TParameterList>(0);
        EXPECT_EQ(posted.ParamNameArray, c.Expected) << c.Names;
        EXPECT_EQ(posted.Text, "Connect");
        EXPECT_EQ(posted.Style, ppsBasic2);
        EXPECT_EQ(posted.ConstArray.size(), c.Expected.size());
    }
}

TEST(FileLog, CountMismatchRaisesAndPostsNothing) {
    TRecordingLogger logger;
    try {
        // Two names but only one value, so the call raises before posting anything.
        logger.Add(letError, "TDbState.Connect", "Open", "Server;Database", TConstArray{TVarRec(1)},
                   ppsBasic);
        FAIL() << "Add did not raise";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TFileLogger.Add: Number of elements mismatch in TDbState.Connect.Open! "
                               "(Names=2,Params=1)");
    }
    EXPECT_TRUE(logger.Messages.empty());
    // The context ends up empty, so the raise did not leave a method entered.
    EXPECT_EQ(logger.MethodContext(), "");
}

TEST(FileLog, PointersAndObjectsArePostedAsTexts) {
    TComponent component;
    component.SetName("Pool");
    TStringList list;
    list.Add("a");
    TObject plain;
    const struct {
        TVarRec Value;
        std::string Expected;
    } cases[] = {
        {TVarRec(static_cast<const void*>(nullptr)), "$_H_Pointer =  ^(NIL)"},
        {TVarRec(static_cast<TObject*>(nullptr)), "$_H_TObject =  ^(NIL)"},
        {TVarRec(&plain), "$_H_TObject = TObject"},
        {TVarRec(&component), "$_H_TObject = TComponent (Pool)"},
        {TVarRec(&list), "$_H_TObject = TStringList (capacity=1, count=1)"},
    };
    for (const auto& c : cases) {
        // Pointers and objects become vtString texts: a null shows "^(NIL)", a component adds its
        // name, and a string list adds its capacity and count.
        const TVarRec copy = LogValueCopy(c.Value);
        EXPECT_EQ(copy.VType(), vtString);
        EXPECT_EQ(copy.VString(), c.Expected);
    }
    const TVarRec pointer = LogValueCopy(TVarRec(static_cast<const void*>(&plain)));
    // A non-null pointer's text depends on the address, so only its start is checked.
    EXPECT_EQ(pointer.VString().rfind("$_H_Pointer =  ^(", 0), 0u);
    // A floating value keeps its kind and value.
    EXPECT_EQ(LogValueCopy(TVarRec(3.5)).VExtended(), 3.5);
}

TEST(FileLog, MethodContextNestsAndUnwinds) {
    TRecordingLogger logger;
    logger.EnterMethod("A");
    logger.EnterMethod("B");
    logger.EnterMethod("B");
    // Entered methods are listed quoted and joined by ";", oldest first, and entering "B" twice
    // keeps both. Each ExitMethod drops the newest entry, until "N/A" remains.
    EXPECT_EQ(logger.MethodContext(), "\"A\";\"B\";\"B\"");
    EXPECT_EQ(logger.CurrentMethod(), "B");
    logger.ExitMethod();
    EXPECT_EQ(logger.MethodContext(), "\"A\";\"B\"");
    logger.ExitMethod();
    EXPECT_EQ(logger.CurrentMethod(), "A");
    logger.ExitMethod();
    EXPECT_EQ(logger.CurrentMethod(), "N/A");
}

TEST(FileLog, UserNumberGoesToTheWriter) {
    TRecordingLogger logger;
    logger.SetUserNumber(42);
    // The number set on the logger is read back from its writer.
    EXPECT_EQ(logger.Writer().UserNumber(), 42);
}

TEST(FileLog, FormattingTables) {
    EXPECT_STREQ(LogEntryPrefixes[letWarning], "Warn.:");
    EXPECT_STREQ(LogEntryPrefixes[letError], "Error: ");
    EXPECT_STREQ(LogVarRecKindNames[vtUnicodeString], "vtUnicodeString");
    EXPECT_STREQ(LogBooleanNames[1], "True");
}

} // namespace
