/*
 * Tests the daily log unit together with the text, date and folder helpers that share its header.
 * Log messages are rewritten before they are written: a tab is added near the first colon and
 * control characters are shown as bracketed numbers. Each message goes into a day file named after
 * the date and a base name taken from the executable. Old day files, and any damaged ones that
 * were set aside, are purged only when a day file had to be set aside. The fixtures fix the clock
 * at 2026-12-15 14:03:07 so that file names and line stamps can be predicted.
 */
#include "export/unit/LedrixLog.h"

#include "ExportFixture.h"
#include "platform/rtl/Exception.h"

#include <array>

using namespace Ledrix;

namespace {

// Cases print as their names.
template <class TCase>
requires requires(const TCase& C) {
    // Any case type with a Name field matches, so gtest labels each parameter with its name
    // instead of dumping its bytes.
    C.Name;
}
void PrintTo(const TCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

struct TRewriteCase {
    std::string Name;
    std::string Msg;
    std::string Logged;
};

class LogRewrite : public ::testing::TestWithParam<TRewriteCase> {};

TEST_P(LogRewrite, TabAtFirstColonAndVisibleControlCharacters) {
    EXPECT_EQ(RewriteLogMessage(GetParam().Msg), GetParam().Logged);
}

// The text keeps everything before the character that precedes the first colon, then a tab, then
// that character onward. So "a:b" gives "a", a tab, then "a:b". Control characters become their
// decimal code in two digits. A tab stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Messages, LogRewrite,
    ::testing::Values(TRewriteCase{"NoColon", "no colon here", "no colon here"},
                      TRewriteCase{"ThreeCharacters", "a:b", "a\ta:b"},
                      TRewriteCase{"ErrorText", "Error : Cannot x. - y: z", "Error \t : Cannot x. - y: z"},
                      TRewriteCase{"LineEndAndTab", "one\r\ntwo\tthree", "one[13][10]two\tthree"},
                      TRewriteCase{"Bell", "bell\x07", "bell[07]"},
                      TRewriteCase{"LowBitsOfAWideCharacter", "\xC4\x8A", "[10]"}, // U+010A
                      TRewriteCase{"NonAsciiBeforeColon", "Kjær:Søren", "Kjær\tr:Søren"}),
    [](const auto& Info) { return Info.param.Name; });

class DailyLog : public TExportTest {};

// Each line is "- ", the time, a tab, the rewritten message and CRLF. The file is named
// yyyymmdd.Base.Txt for the current day.
TEST_F(DailyLog, WritesOneLinePerMessageIntoTheDaysFile) {
    WriteLogFile(Dir() + "\\Logs", "Office", "first", 360);
    WriteLogFile(Dir() + "\\Logs", "Office", "Error : second", 360);
    EXPECT_EQ(ReadFile("Logs/20261215.Office.Txt"), LogLine("first") + LogLine("Error \t : second"));

    // Crossing midnight opens a new day file and leaves yesterday's file as it was. A zero
    // fraction prints as ",0" without padding.
    SetTime(2026, 12, 16, 0, 0, 1, 0);
    WriteLogFile(Dir() + "\\Logs", "Office", "next day", 360);
    EXPECT_EQ(ReadFile("Logs/20261216.Office.Txt"), "- 00:00:01,0\tnext day\r\n");
    EXPECT_EQ(ReadFile("Logs/20261215.Office.Txt"), LogLine("first") + LogLine("Error \t : second"));
}

TEST_F(DailyLog, WritesTheCodePage) {
    // The UTF-8 message is stored in the Windows-1252 code page: Æ is 0xC6, ø is 0xF8 and € is
    // 0x80.
    WriteLogFile(Dir() + "\\Logs", "Office", "Ærø €", 360);
    EXPECT_EQ(ReadFile("Logs/20261215.Office.Txt"), "- 14:03:07,45\t\xC6r\xF8 \x80\r\n");
}

TEST_F(DailyLog, AFolderWithoutBackslashMeansLogsUnderTheCurrentDirectory) {
    WriteLogFile("elsewhere", "Office", "msg", 360);
    EXPECT_EQ(ReadFile("Logs/20261215.Office.Txt"), LogLine("msg"));
    EXPECT_FALSE(std::filesystem::exists("elsewhere"));
}

// The test host's file name has no point, so ExeBaseName is empty and the log base falls back to
// the whole name.
TEST_F(DailyLog, WriteLogUsesTheExecutablesWholeNameWhenItHasNoPoint) {
    WriteLog("Info : started");
    EXPECT_EQ(TodaysLog(), LogLine("Info \t : started"));
}

TEST_F(DailyLog, RaisesWhenTheLogCannotBeWritten) {
    // A plain file named Logs stands where the folder must be created, so the write has to fail
    // with EInOutError.
    std::ofstream("Logs") << "a file where the folder belongs";
    EXPECT_THROW(WriteLogFile(Dir() + "\\Logs", "Office", "msg", 360), EInOutError);
}

struct TBaseNameCase {
    std::string Name;
    std::string Path;
    std::string ExeBase;
    std::string LogBase;
};

class BaseNames : public ::testing::TestWithParam<TBaseNameCase> {};

// Only the file name is searched for a point, so "Apps.d" in the folder is ignored. Without a
// point, ExeBaseName gives "" while LogBaseName gives the whole name.
TEST_P(BaseNames, CutAtTheFirstPointOfTheFileName) {
    EXPECT_EQ(ExeBaseName(GetParam().Path), GetParam().ExeBase);
    EXPECT_EQ(LogBaseName(GetParam().Path), GetParam().LogBase);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BaseNames,
    ::testing::Values(TBaseNameCase{"Windows", "C:\\Apps\\Office.exe", "Office", "Office"},
                      TBaseNameCase{"TwoPoints", "C:\\Apps.d\\Hotel.Office.exe", "Hotel", "Hotel"},
                      TBaseNameCase{"NoPoint", "\\usr\\bin\\testhost", "", "testhost"},
                      TBaseNameCase{"NoFolder", "Office.exe", "Office", "Office"}),
    [](const auto& Info) { return Info.param.Name; });

// Day files of 360, 361, 720 and 721 days before 2026-12-15 with every suffix.
class LogPurge : public TExportTest {
protected:
    static constexpr std::array<const char*, 12> kSuffixes = {
        "",     ".Txt",     ".RS232", ".RS232.Txt", ".Service", ".Service.Txt",
        ".TCP", ".TCP.Txt", ".Debug", ".Debug.Txt", ".WakeUp",  ".WakeUp.Txt"};
    static constexpr std::array<int, 4> kAges = {360, 361, 720, 721};

    // Creates 48 Office files, one for each age and suffix, plus one Other file that must survive
    // every purge.
    void SetUp() override {
        TExportTest::SetUp();
        std::filesystem::create_directory("Logs");
        for (const int age : kAges) {
            for (const char* suffix : kSuffixes) {
                std::ofstream(DayFile(age, "Office", suffix)) << "old";
            }
        }
        std::ofstream(DayFile(361, "Other", ".Txt")) << "old";
    }

    // Age is subtracted in whole days from the fixture's Now, so DayFile(361, ...) names the date
    // 361 days before 2026-12-15.
    static std::string DayFile(int Age, const std::string& Base, const char* Suffix) {
        return "Logs/" + FormatDateTime("yyyymmdd", Now() - Age) + "." + Base + Suffix;
    }

    // True only if the files for all twelve suffixes exist, so one missing suffix fails the check.
    static bool Kept(int Age) {
        for (const char* suffix : kSuffixes) {
            if (!std::filesystem::exists(DayFile(Age, "Office", suffix))) {
                return false;
            }
        }
        return true;
    }

    static bool Gone(int Age) {
        for (const char* suffix : kSuffixes) {
            if (std::filesystem::exists(DayFile(Age, "Office", suffix))) {
                return false;
            }
        }
        return true;
    }
};

// With 360 days to keep, the purge covers ages 361 to 720 inclusive. Age 721 lies past that range
// and survives, as do files with another base name.
TEST_F(LogPurge, DeletesDays361To720OfTheBaseName) {
    PurgeOldLogs(Dir() + "\\Logs", "Office", 360);
    EXPECT_TRUE(Kept(360));
    EXPECT_TRUE(Gone(361));
    EXPECT_TRUE(Gone(720));
    EXPECT_TRUE(Kept(721));
    EXPECT_TRUE(std::filesystem::exists(DayFile(361, "Other", ".Txt")));
}

TEST_F(LogPurge, DoesNothingWithoutDaysToKeepOrPastTheHorizon) {
    // A keep count of zero or less does nothing. With 720 the range 721..720 is empty, while 719
    // reaches only age 720.
    for (const int keepDays : {0, -5, 720}) {
        PurgeOldLogs(Dir() + "\\Logs", "Office", keepDays);
        EXPECT_TRUE(Kept(360) && Kept(361) && Kept(720) && Kept(721)) << keepDays;
    }
    PurgeOldLogs(Dir() + "\\Logs", "Office", 719);
    EXPECT_TRUE(Kept(361));
    EXPECT_TRUE(Gone(720));
}

// A write that appends normally never purges.
TEST_F(LogPurge, AppendsWithoutPurging) {
    WriteLogFile(Dir() + "\\Logs", "Office", "msg", 360);
    EXPECT_TRUE(Kept(361));
}

TEST_F(LogPurge, ADayFileThatCannotBeAppendedToIsKeptAsideAndOldFilesArePurged) {
    // A folder in place of today's file makes the append fail. It is renamed with ".damaged-" and
    // the time 140307, a fresh file is written and the purge runs.
    std::filesystem::create_directory("Logs/20261215.Office.Txt");
    std::ofstream("Logs/20261215.Office.Txt/earlier lines") << "kept";

    WriteLogFile(Dir() + "\\Logs", "Office", "msg", 360);

    EXPECT_EQ(ReadFile("Logs/20261215.Office.Txt"), LogLine("msg"));
    EXPECT_EQ(ReadFile("Logs/20261215.Office.Txt.damaged-140307/earlier lines"), "kept");
    EXPECT_TRUE(Gone(361));
    EXPECT_TRUE(Kept(360));
}

TEST_F(LogPurge, ADayFileDamagedAgainWithinTheSecondIsKeptUnderTheNextNumber) {
    std::filesystem::create_directory("Logs/20261215.Office.Txt");
    WriteLogFile(Dir() + "\\Logs", "Office", "first", 360);
    // The hook makes only the OpenAppend step return 5 instead of 0, so the file written just
    // before counts as damaged too. As the name stamped 140307 is taken, "-1" is added.
    SetFileStepHook([](TFileStep Step, const std::string&) { return Step == TFileStep::OpenAppend ? 5 : 0; });
    WriteLogFile(Dir() + "\\Logs", "Office", "second", 360);
    SetFileStepHook({});

    EXPECT_EQ(ReadFile("Logs/20261215.Office.Txt.damaged-140307-1"), LogLine("first"));
    EXPECT_EQ(ReadFile("Logs/20261215.Office.Txt"), LogLine("second"));
}

TEST_F(LogPurge, ADayFileThatCannotBeKeptAsideKeepsItsLinesAndTheWriteFails) {
    std::ofstream("Logs/20261215.Office.Txt", std::ios::binary) << LogLine("earlier");
    std::filesystem::create_directory("Logs/20261215.Office.Txt.damaged-140307");
    // Taking the plain name and numbers 1 to 99 leaves no name to set the file aside under. The
    // write throws and the existing lines stay in place.
    for (int number = 1; number < 100; ++number) {
        std::filesystem::create_directory("Logs/20261215.Office.Txt.damaged-140307-" +
                                          std::to_string(number));
    }
    SetFileStepHook([](TFileStep Step, const std::string&) { return Step == TFileStep::OpenAppend ? 5 : 0; });
    EXPECT_THROW(WriteLogFile(Dir() + "\\Logs", "Office", "msg", 360), EInOutError);
    SetFileStepHook({});

    EXPECT_EQ(ReadFile("Logs/20261215.Office.Txt"), LogLine("earlier"));
}

TEST(LogDelay, EndsWhenTheTimeHasPassedOrAfterItsPasses) {
    int reads = 0;
    TDateTime now = EncodeDate(2026, 12, 15);
    SetClock([&] {
        ++reads;
        // 50 divided by MSecsPerDay is 50 ms expressed as a fraction of a TDateTime day.
        now += 50 / MSecsPerDay;
        return now;
    });
    Delay(125);
    EXPECT_EQ(reads, 4); // the start, then 50, 100, 150 ms later

    reads = 0;
    SetClock([&] {
        ++reads;
        return now;
    });
    Delay(125);
    EXPECT_EQ(reads, 13); // the start and twelve passes
    // Puts back the real clock so later tests are not run on the fake one.
    ResetClock();
}

// From and To are 1-based inclusive character positions, not byte offsets. A range running past
// the end is cut, and a reversed range gives "".
struct TCopyCase {
    std::string Name;
    std::string S;
    int From;
    int To;
    std::string Result;
};

class CopyRanges : public ::testing::TestWithParam<TCopyCase> {};

TEST_P(CopyRanges, CountCharacters) {
    EXPECT_EQ(CopyRange(GetParam().S, GetParam().From, GetParam().To), GetParam().Result);
}

INSTANTIATE_TEST_SUITE_P(Texts, CopyRanges,
                         ::testing::Values(TCopyCase{"Reversed", "abcdef", 3, 2, ""},
                                           TCopyCase{"PastTheEnd", "abc", 2, 10, "bc"},
                                           TCopyCase{"NonAscii", "æøåÆØÅ", 2, 4, "øåÆ"},
                                           TCopyCase{"Empty", "", 1, 5, ""},
                                           TCopyCase{"Malformed", "a\xFFxy", 2, 3, "\xEF\xBF\xBDx"},
                                           TCopyCase{"Replacement", "x\xEF\xBF\xBDy", 2, 2, "\xEF\xBF\xBD"}),
                         [](const auto& Info) { return Info.param.Name; });

TEST(TextRoutines, CutAndFillByCharacters) {
    EXPECT_EQ(RightChars("0000000000123", 10), "0000000123");
    EXPECT_EQ(RightChars("xæøå", 2), "øå");
    EXPECT_EQ(LeftChars("æøåabc", 4), "æøåa");
    EXPECT_EQ(LeftChars("ab", 5), "ab");
    EXPECT_EQ(LeftAligned("æø", 4), "æø  ");
    EXPECT_EQ(LeftAligned("abcdef", 3), "abc");
    // Padding counts characters, so the U+FFFD that replaces 0xFF takes up one of the three
    // places.
    EXPECT_EQ(LeftAligned("a\xFF", 3), "a\xEF\xBF\xBD ");
    EXPECT_EQ(FillString(' ', 3), "   ");
    // FillString gives at most 255 characters and an empty string for negative counts. The byte
    // 0xE6 is read as a code-page character and comes out as UTF-8 æ.
    EXPECT_EQ(FillString('0', 300), std::string(255, '0'));
    EXPECT_EQ(FillString('x', -1), "");
    EXPECT_EQ(FillString('\xE6', 2), "ææ");
}

TEST(TextRoutines, SelectAndRemoveCharacters) {
    EXPECT_EQ(DigitsOnly("K-12 3/4a+5"), "12345");
    EXPECT_EQ(RemoveChar("21 00 ", " "), "2100");
    EXPECT_EQ(RemoveChar("bøørn", "ø"), "brn");
    // Only a single character is removed, so a two-character pattern leaves the text unchanged.
    EXPECT_EQ(RemoveChar("abc", "ab"), "abc");
}

TEST(TextRoutines, AddDaysAndVariants) {
    // Whole days are added to the date serial, so the result rolls over month and year ends, and
    // negative counts go back.
    EXPECT_EQ(AddDaysToDate(30, EncodeDate(2026, 12, 15)), EncodeDate(2027, 1, 14));
    EXPECT_EQ(AddDaysToDate(-1, EncodeDate(2026, 3, 1)), EncodeDate(2026, 2, 28));
    EXPECT_EQ(VarToStrOrEmpty(Variant::MakeNull()), "");
    EXPECT_EQ(VarToStrOrEmpty(Variant(42)), "42");
}

TEST_F(DailyLog, MakeDirsCreatesEveryMissingParent) {
    MakeDirs(Dir() + "\\a\\b\\c");
    EXPECT_TRUE(DirExists(Dir() + "\\a\\b\\c"));
    // Only the requested chain of folders is created, and no sibling folders.
    EXPECT_FALSE(DirExists(Dir() + "\\a\\x"));
}

} // namespace

namespace {

// Damaged copies are dated by the same prefix as day files, so they fall in the same 361 to 720
// day range and only for the Office base name.
TEST_F(LogPurge, KeptDamagedDayFilesGoAtTheAgeOfTheDayFiles) {
    for (const int age : kAges) {
        std::ofstream(DayFile(age, "Office", ".Txt.damaged-101010")) << "old";
    }
    std::ofstream(DayFile(361, "Other", ".Txt.damaged-101010")) << "old";
    PurgeOldLogs(Dir() + "\\Logs", "Office", 360);
    EXPECT_TRUE(std::filesystem::exists(DayFile(360, "Office", ".Txt.damaged-101010")));
    EXPECT_FALSE(std::filesystem::exists(DayFile(361, "Office", ".Txt.damaged-101010")));
    EXPECT_FALSE(std::filesystem::exists(DayFile(720, "Office", ".Txt.damaged-101010")));
    EXPECT_TRUE(std::filesystem::exists(DayFile(721, "Office", ".Txt.damaged-101010")));
    EXPECT_TRUE(std::filesystem::exists(DayFile(361, "Other", ".Txt.damaged-101010")));
}

TEST_F(DailyLog, NeverALogFolderInARootFolder) {
    // An empty folder, "\\Logs" and "C:\\Logs" would all place the log folder in a root, and each
    // must raise EInOutError.
    for (const char* dir : {"", "\\Logs", "C:\\Logs"}) {
        EXPECT_THROW(WriteLogFile(dir, "Office", "msg", 360), EInOutError) << dir;
    }
}

} // namespace
