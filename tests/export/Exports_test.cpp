/*
 * Tests for the Ledrix export entry points, which read and write a raw host record through the
 * `HostOffset` field offsets and report failures both in their return value and as one line in
 * today's log. The `Exports` fixture fills in a valid record, and each test passes
 * `FRecord.Data()` or a cell holding it to the library. The tests then compare the record bytes,
 * the files created in the current folder and the log text. The Set*Vars calls come first, then
 * Open, Write and Close for a file. Outside the `ExportFile` area the record keeps no file state.
 */
#include "export/unit/Ledrix.h"

#include "ExportFixture.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

namespace Off = HostOffset;

// Every test starts from a record dated 2026-12-16 for export and 2026-12-15 for the invoice, with
// 14 due days and head account 0.
class Exports : public TExportTest {
protected:
    void SetUp() override {
        TExportTest::SetUp();
        // Later tests look for the relative folder "Export", so this path must resolve to it
        // inside the current test folder.
        FRecord.ShortString(Off::ExportDir, Dir() + "\\Export");
        FRecord.Double(Off::ExportDate, EncodeDate(2026, 12, 16));
        FRecord.Double(Off::InvoiceDate, EncodeDate(2026, 12, 15));
        FRecord.Int32(Off::DueDays, 14);
        FRecord.UInt32(Off::HeadAccount, 0);
    }

    // The bytes outside ExportFile, which no invoice export may change but for the fields it writes.
    static std::vector<std::byte> OutsideExportFile(const TRecordBytes& Record) {
        // The copy drops the half-open range [ExportFile, ExportFile + ExportFileSize), so a
        // comparison ignores only the file state the invoice calls keep there.
        std::vector<std::byte> bytes = Record.Bytes();
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(Off::ExportFile),
                    bytes.begin() + static_cast<std::ptrdiff_t>(Off::ExportFile + Off::ExportFileSize));
        return bytes;
    }

    // The library reads and writes this buffer in place through `Data()`, so a test changes its
    // fields before a call and inspects them afterwards.
    TRecordBytes FRecord;
};

TEST_F(Exports, SetVarsStoreTheSeparatorAndClearTheInvoiceFlag) {
    FRecord.ShortString(Off::Separator, ";;;");
    FRecord.Byte(Off::InvoiceFlag, 1);
    TRecordBytes expected = FRecord;
    expected.ShortString(Off::Separator, ",");
    // The Set*Vars calls take the address of a cell that holds the record pointer. A null cell and
    // a null record inside the cell are logged as two different failures.
    void* address = FRecord.Data();

    // SetBookKeepingVars must replace the separator ";;;" with "," and leave the invoice flag at
    // 1. The integer argument changes nothing visible.
    EXPECT_TRUE(Ledrix::SetBookKeepingVars(&address, 12345));
    EXPECT_EQ(FRecord.Bytes(), expected.Bytes());

    expected.Byte(Off::InvoiceFlag, 0);
    // SetInvoiceVars clears only the invoice flag and keeps the "," written just before, whatever
    // its integer argument.
    EXPECT_TRUE(Ledrix::SetInvoiceVars(&address, -1));
    EXPECT_EQ(FRecord.Bytes(), expected.Bytes());
}

TEST_F(Exports, AnInvoiceRunChangesNothingOutsideTheExportFileArea) {
    void* address = FRecord.Data();
    // SetInvoiceVars runs before the snapshot, so its own write to the flag is not counted against
    // the file calls.
    ASSERT_TRUE(Ledrix::SetInvoiceVars(&address, 0));
    const std::vector<std::byte> before = OutsideExportFile(FRecord);
    ASSERT_TRUE(Ledrix::OpenInvoiceFile(FRecord.Data()));
    ASSERT_TRUE(Ledrix::WriteInvoiceLine(FRecord.Data()));
    ASSERT_TRUE(Ledrix::CloseInvoiceFile(FRecord.Data()));
    EXPECT_EQ(OutsideExportFile(FRecord), before);
}

TEST_F(Exports, TheEmptyExportsSucceedWithoutTouchingAnything) {
    using TExport = bool (*)(void*) noexcept;
    // Each of these exports returns true and does nothing, both for a real record and for nullptr.
    for (const TExport call :
         {&Ledrix::WriteBookKeepingHeader, &Ledrix::WriteBookKeepingLine, &Ledrix::WriteBookKeepingFooter,
          &Ledrix::CloseBookKeepingFile, &Ledrix::WriteInvoiceHeader, &Ledrix::WriteInvoiceFooter,
          &Ledrix::OpenCustomerFile, &Ledrix::WriteCustomerHeader, &Ledrix::WriteCustomerLine,
          &Ledrix::WriteCustomerFooter, &Ledrix::CloseCustomerFile}) {
        const TRecordBytes before = FRecord;
        EXPECT_TRUE(call(FRecord.Data()));
        EXPECT_TRUE(call(nullptr));
        EXPECT_EQ(FRecord.Bytes(), before.Bytes());
    }
    // No export file and no log may appear, so even the nullptr calls write no log line.
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(Exports, OpenBookKeepingFileCreatesOnlyTheFolder) {
    // Opening the bookkeeping file only makes sure the folder exists, and it writes no file into
    // it.
    ASSERT_TRUE(Ledrix::OpenBookKeepingFile(FRecord.Data()));
    EXPECT_TRUE(std::filesystem::is_directory("Export"));
    EXPECT_TRUE(std::filesystem::is_empty("Export"));

    FRecord.ShortString(Off::ExportDir, "  ");
    // The folder from the first call is removed so that `is_empty(".")` can show the blank
    // directory made nothing.
    std::filesystem::remove("Export");
    ASSERT_TRUE(Ledrix::OpenBookKeepingFile(FRecord.Data()));
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

// A ',' gives '.', and every other character, NUL included, gives ','.
TEST(DecimalSeparator, IsThePointForACommaAndTheCommaOtherwise) {
    EXPECT_EQ(Ledrix::GetDecSep(u','), u'.');
    EXPECT_EQ(Ledrix::GetDecSep(u'.'), u',');
    EXPECT_EQ(Ledrix::GetDecSep(u'x'), u',');
    EXPECT_EQ(Ledrix::GetDecSep(u'\0'), u',');
}

// `Name` labels the generated test, and `Call` runs on the fixture's record after SetUp. `Result`
// is the expected return and `Logged` the text of the single line expected in today's log.
struct TFailureCase {
    std::string Name;
    std::function<bool(TRecordBytes&)> Call;
    bool Result;
    std::string Logged;
};

// This lets gtest print a case by its `Name` instead of dumping the struct's bytes.
template <class TCase>
requires requires(const TCase& C) {
    C.Name;
}
void PrintTo(const TCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// The parameterized fixture inherits `Exports`, so every case starts from the same valid record.
class ExportFailures : public Exports, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(ExportFailures, AreLoggedAndReported) {
    EXPECT_EQ(GetParam().Call(FRecord), GetParam().Result);
    // The log must hold exactly this one line, so each failure is logged once and nothing else is
    // logged.
    EXPECT_EQ(TodaysLog(), LogLine(GetParam().Logged));
}

// A null record pointer stored in a cell, as opposed to a null cell.
void* const kNil = nullptr;

void AFileWhereTheExportFolderBelongs(TRecordBytes& Record) {
    // With a regular file named "Blocked", no folder can be created below it, and the export
    // folder path points there.
    std::ofstream("Blocked") << "a file";
    Record.ShortString(Off::ExportDir,
                       SystemPath(std::filesystem::absolute("Blocked").string()) + "\\Export");
}

// OpenBookKeepingFileNilRecord is the one case that expects true while still logging an error.
INSTANTIATE_TEST_SUITE_P(
    Calls, ExportFailures,
    ::testing::Values(
        TFailureCase{
            "SetBookKeepingVarsNilCell", [](TRecordBytes&) { return Ledrix::SetBookKeepingVars(nullptr, 0); },
            false,
            "Error \t : Cannot set BookKeepingVars for Ledrix. - The cell of the export record is nil"},
        TFailureCase{"SetBookKeepingVarsNilRecord",
                     [](TRecordBytes&) {
                         // The cell exists but holds nullptr.
                         void* cell = kNil;
                         return Ledrix::SetBookKeepingVars(&cell, 0);
                     },
                     false, "Error \t : Cannot set BookKeepingVars for Ledrix. - The export record is nil"},
        TFailureCase{"SetInvoiceVarsNilCell",
                     [](TRecordBytes&) { return Ledrix::SetInvoiceVars(nullptr, 0); }, false,
                     "Error \t : Cannot set InvoiceVars for Ledrix. - The cell of the export record is nil"},
        TFailureCase{"SetInvoiceVarsNilRecord",
                     [](TRecordBytes&) {
                         void* cell = kNil;
                         return Ledrix::SetInvoiceVars(&cell, 0);
                     },
                     false, "Error \t : Cannot set InvoiceVars for Ledrix. - The export record is nil"},
        TFailureCase{
            "OpenBookKeepingFileNilRecord",
            [](TRecordBytes&) { return Ledrix::OpenBookKeepingFile(nullptr); }, true,
            "Error \t : Cannot create Bookkeeping Export File for Ledrix. - The export record is nil"},
        TFailureCase{"OpenInvoiceFileNilRecord",
                     [](TRecordBytes&) { return Ledrix::OpenInvoiceFile(nullptr); }, false,
                     "Error \t : Cannot create Invoice Export File for Ledrix. - The export record is nil"},
        TFailureCase{"OpenInvoiceFileUnwritableFolder",
                     [](TRecordBytes& R) {
                         AFileWhereTheExportFolderBelongs(R);
                         return Ledrix::OpenInvoiceFile(R.Data());
                     },
                     false, "Error \t : Cannot create Invoice Export File for Ledrix. - Invalid filename"},
        TFailureCase{"OpenInvoiceFileInvalidExportDate",
                     [](TRecordBytes& R) {
                         // The file name begins with the export date, as in "20261216 …", so a NaN
                         // date fails the open before any file is made.
                         R.Double(Off::ExportDate, std::numeric_limits<double>::quiet_NaN());
                         return Ledrix::OpenInvoiceFile(R.Data());
                     },
                     false, "Error \t : Cannot create Invoice Export File for Ledrix. - Invalid date"},
        TFailureCase{"WriteInvoiceLineNilRecord",
                     [](TRecordBytes&) { return Ledrix::WriteInvoiceLine(nullptr); }, false,
                     "Error \t : Cannot write Ledrix Invoice Line. - The export record is nil"},
        TFailureCase{"WriteInvoiceLineWithoutOpen",
                     [](TRecordBytes& R) { return Ledrix::WriteInvoiceLine(R.Data()); }, false,
                     "Error \t : Cannot write Ledrix common Data. - I/O error 103"},
        TFailureCase{"WriteInvoiceLineAfterAFailedOpen",
                     [](TRecordBytes& R) {
                         AFileWhereTheExportFolderBelongs(R);
                         Ledrix::OpenInvoiceFile(R.Data());
                         // Removing "Logs" drops the failed open's log line, so only the write's
                         // line is compared.
                         std::filesystem::remove_all("Logs");
                         return Ledrix::WriteInvoiceLine(R.Data());
                     },
                     false, "Error \t : Cannot write Ledrix common Data. - I/O error 103"},
        TFailureCase{"WriteInvoiceLineAfterClose",
                     [](TRecordBytes& R) {
                         Ledrix::OpenInvoiceFile(R.Data());
                         Ledrix::CloseInvoiceFile(R.Data());
                         return Ledrix::WriteInvoiceLine(R.Data());
                     },
                     false, "Error \t : Cannot write Ledrix common Data. - I/O error 103"},
        TFailureCase{"WriteInvoiceLineInvalidInvoiceDate",
                     [](TRecordBytes& R) {
                         Ledrix::OpenInvoiceFile(R.Data());
                         // The invoice date is checked in the common part of the line, so an
                         // out-of-range value is logged as "common Data".
                         R.Double(Off::InvoiceDate, 1e300);
                         return Ledrix::WriteInvoiceLine(R.Data());
                     },
                     false, "Error \t : Cannot write Ledrix common Data. - Invalid date"},
        TFailureCase{"WriteInvoiceLineInvalidDueDate",
                     [](TRecordBytes& R) {
                         Ledrix::OpenInvoiceFile(R.Data());
                         // 9999-12-01 plus 31 due days falls past 9999-12-31. The invoice date
                         // alone is valid, so the failure comes from the due date in the
                         // invoice-line part.
                         R.Double(Off::InvoiceDate, EncodeDate(9999, 12, 1));
                         R.Int32(Off::DueDays, 31);
                         return Ledrix::WriteInvoiceLine(R.Data());
                     },
                     false, "Error \t : Cannot write Ledrix Invoice Line. - Invalid date"},
        TFailureCase{"CloseInvoiceFileNilRecord",
                     [](TRecordBytes&) { return Ledrix::CloseInvoiceFile(nullptr); }, false,
                     "Error \t : Cannot close Ledrix Invoice Export File. - The export record is nil"},
        TFailureCase{"CloseInvoiceFileWithoutOpen",
                     [](TRecordBytes& R) { return Ledrix::CloseInvoiceFile(R.Data()); }, false,
                     "Error \t : Cannot close Ledrix Invoice Export File. - I/O error 103"},
        TFailureCase{"CloseInvoiceFileTwice",
                     [](TRecordBytes& R) {
                         // After a close, the second close fails the same way as a close with no
                         // open.
                         Ledrix::OpenInvoiceFile(R.Data());
                         Ledrix::CloseInvoiceFile(R.Data());
                         return Ledrix::CloseInvoiceFile(R.Data());
                     },
                     false, "Error \t : Cannot close Ledrix Invoice Export File. - I/O error 103"}),
    [](const auto& Info) { return Info.param.Name; });

TEST_F(Exports, AGarbageExportFileAreaIsAFileThatIsNotOpen) {
    // Every byte of the area is set to (i·37 + 11) mod 256. The library must take such bytes as a
    // file that is not open, for both the write and the close, and log both.
    for (std::size_t i = 0; i < Off::ExportFileSize; ++i) {
        FRecord.Byte(Off::ExportFile + i, static_cast<std::uint8_t>(i * 37 + 11));
    }
    EXPECT_FALSE(Ledrix::WriteInvoiceLine(FRecord.Data()));
    EXPECT_FALSE(Ledrix::CloseInvoiceFile(FRecord.Data()));
    EXPECT_EQ(TodaysLog(),
              LogLine("Error \t : Cannot write Ledrix common Data. - I/O error 103") +
                  LogLine("Error \t : Cannot close Ledrix Invoice Export File. - I/O error 103"));
}

TEST_F(Exports, AFailureWhoseLogCannotBeWrittenIsStillReported) {
    // A regular file at "Logs" stops the log folder from being created. The return values must
    // still match those in the failure table.
    std::ofstream("Logs") << "a file where the log folder belongs";
    EXPECT_FALSE(Ledrix::OpenInvoiceFile(nullptr));
    EXPECT_TRUE(Ledrix::OpenBookKeepingFile(nullptr));
    EXPECT_FALSE(Ledrix::SetInvoiceVars(nullptr, 0));
}

// This fixture sets no record fields. `TearDown` resets the global `InfoLogging` so it cannot leak
// into later tests.
class ExportUnit : public TExportTest {
protected:
    void TearDown() override {
        Ledrix::InfoLogging = false;
        TExportTest::TearDown();
    }
};

TEST_F(ExportUnit, StartUpAndShutDownLogOnlyWithInfoLogging) {
    Ledrix::Initialization();
    Ledrix::Finalization();
    // With InfoLogging off, start-up and shut-down create not even the log folder.
    EXPECT_FALSE(std::filesystem::exists("Logs"));

    Ledrix::InfoLogging = true;
    Ledrix::Initialization();
    Ledrix::Finalization();
    EXPECT_EQ(TodaysLog(), LogLine("Info \t : Ledrix Economy Export module Initalization code executed.") +
                               LogLine("Info \t : Ledrix Economy Export module Finalization code executed."));
}

TEST_F(ExportUnit, ShutDownWritesOutAFileLeftOpen) {
    TRecordBytes record;
    // The export folder is the test folder itself, so the invoice file is created in the current
    // folder.
    record.ShortString(Off::ExportDir, Dir());
    record.Double(Off::ExportDate, EncodeDate(2026, 12, 16));
    record.Double(Off::InvoiceDate, EncodeDate(2026, 12, 15));
    record.Int32(Off::DueDays, 14);
    record.UInt32(Off::HeadAccount, 0);
    ASSERT_TRUE(Ledrix::OpenInvoiceFile(record.Data()));
    ASSERT_TRUE(Ledrix::WriteInvoiceLine(record.Data()));
    // Finalization must close the file still open and write out its one invoice line, 516 bytes,
    // the same per-line size the thread test multiplies.
    Ledrix::Finalization();
    EXPECT_EQ(ReadFile("20261216 Invoice export from Corvane to Ledrix.TXT").size(), 516u);
    // After Finalization the record's file counts as not open, so the later close fails.
    EXPECT_FALSE(Ledrix::CloseInvoiceFile(record.Data()));
}

} // namespace

namespace {

TEST_F(Exports, HostThreadsCallingAtOnceEachGetTheirWholeFile) {
    constexpr std::size_t kThreads = 8;
    constexpr int kInvoices = 25;
    // Each thread gets its own copy of the set-up record and, below, its own folder Export0 to
    // Export7. The vector is never resized, so the captured references stay valid.
    std::vector<TRecordBytes> records(kThreads, FRecord);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (std::size_t t = 0; t < kThreads; ++t) {
        records[t].ShortString(Off::ExportDir, Dir() + "\\Export" + std::to_string(t));
        threads.emplace_back([&record = records[t], &failures] {
            void* address = record.Data();
            bool ok = Ledrix::SetInvoiceVars(&address, 0) && Ledrix::OpenInvoiceFile(record.Data());
            for (int i = 0; i < kInvoices; ++i) {
                // The write comes first in the `&&`, so every one of the 25 lines is attempted
                // even after an earlier failure.
                ok = Ledrix::WriteInvoiceLine(record.Data()) && ok;
            }
            ok = Ledrix::CloseInvoiceFile(record.Data()) && ok;
            // One atomic counter collects the threads' failures without a lock.
            failures += ok ? 0 : 1;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    for (std::size_t t = 0; t < kThreads; ++t) {
        // 25 lines of 516 bytes give 12900 bytes per file, and any lost or interleaved line
        // changes that size.
        EXPECT_EQ(
            ReadFile("Export" + std::to_string(t) + "/20261216 Invoice export from Corvane to Ledrix.TXT")
                .size(),
            kInvoices * 516u);
    }
}

} // namespace
