// Every file step of an invoice export failed in turn: once, and from that step on as a full disk
// does. Whatever fails, each call either reported True with all its lines whole in the file or
// False with a line in the log, no line is ever partly written, CloseInvoiceFile is False when
// anything was lost, and the earlier run's file of the day is never lost.

#include "ExportFixture.h"
#include "SqliteFile.h"

#include "export/unit/Ledrix.h"
#include "framework/data/DbAdaptDBX.h"
#include "framework/data/HostReferences.h"
#include "platform/db/SqlConnection.h"

#include <memory>

namespace {

namespace Off = HostOffset;

// Three bills of two item lines each; WholeInvoices counts exactly kRowsPerBill item lines after
// each customer line.
constexpr int kBills = 3;
constexpr int kRowsPerBill = 2;
// CheckInvariant finds this file by its whole contents, so it may sit under any name in the export
// folder.
const std::string kEarlierRun = "the earlier run\r\n";
// The name carries SetUp's ExportDate, 16 Dec 2026, as yyyymmdd, so every export meets an earlier
// file of the day under this name.
const std::filesystem::path kDayFile = "Export/20261216 Invoice export from Corvane to Ledrix.TXT";

// Written holds WriteInvoiceLine's result for bills 1 to kBills, in that order.
struct TRun {
    bool Opened = false;
    std::vector<bool> Written;
    bool Closed = false;
};

class FileSweep : public TExportTest {
protected:
    void SetUp() override {
        TExportTest::SetUp();
        const std::string database = NativePath(Dir()) + "/Host.db";
        CreateDatabaseFile(database);
        FState = std::make_unique<TPSQLConnection>(nullptr);
        TStringList params;
        params.Add("DriverName=sqlite");
        params.Add("HostName=(local)");
        params.Add("Database=" + database);
        FState->SetupConnection("Host", params, false, 2000);
        FState->SetConnected(true);
        FState->Execute(kTransactionsTable);
        for (int bill = 1; bill <= kBills; ++bill) {
            for (int row = 1; row <= kRowsPerBill; ++row) {
                FState->Execute("INSERT INTO Transactions (InvoiceBillNumber, ShowOnBillFlag, MovedDeleted, "
                                "Payment, TextOverwrite, PriceOverwrite, AccountNumber) VALUES (" +
                                std::to_string(bill) + ", 1, 0, 0, 'Item', 9.95, 1010)");
            }
        }
        // The record reaches the state through this handle in its State cell; TearDown unregisters
        // it before the connection is destroyed.
        FHandle = THostReferences::Instance().Register<TXState>(*FState);
        // A backslash path that names the folder the relative Export paths of Reset and ReadFile
        // reach.
        FRecord.ShortString(Off::ExportDir, Dir() + "\\Export");
        FRecord.Double(Off::ExportDate, EncodeDate(2026, 12, 16));
        FRecord.UInt32(Off::State, FHandle);
        FRecord.Double(Off::InvoiceDate, EncodeDate(2026, 12, 15));
        FRecord.Int32(Off::DueDays, 14);
        // A nil head account, so the customer line takes its fallback.
        FRecord.UInt32(Off::HeadAccount, 0);
    }

    void TearDown() override {
        // Cleared first so no later test's file steps reach this fixture's lambda, which captures
        // this.
        SetFileStepHook({});
        THostReferences::Instance().Unregister(FHandle);
        FState.reset();
        TExportTest::TearDown();
    }

    // A fresh export folder with the earlier run's file of the day, and no log.
    static void Reset() {
        std::filesystem::remove_all("Export");
        std::filesystem::remove_all("Logs");
        std::filesystem::create_directory("Export");
        // Binary mode keeps the \r\n as is, so the whole-content comparison in CheckInvariant
        // matches.
        std::ofstream(kDayFile, std::ios::binary) << kEarlierRun;
    }

    TRun Export() {
        TRun run;
        void* address = FRecord.Data();
        EXPECT_TRUE(Ledrix::SetInvoiceVars(&address, 0));
        run.Opened = Ledrix::OpenInvoiceFile(FRecord.Data());
        for (int bill = 1; bill <= kBills; ++bill) {
            // BillNo picks the bill's Transactions rows and HeadNumber lands in columns 5 to 10 of
            // the customer line, which WholeInvoices reads back; giving both the bill lets
            // CheckInvariant match each reported bill to an invoice in the file.
            FRecord.Int32(Off::BillNo, bill);
            FRecord.Int32(Off::HeadNumber, bill);
            run.Written.push_back(Ledrix::WriteInvoiceLine(FRecord.Data()));
        }
        run.Closed = Ledrix::CloseInvoiceFile(FRecord.Data());
        return run;
    }

    // Fails the invoice files' steps from the Nth on, or only the Nth; counts them all.
    void FailSteps(int First, bool Once) {
        // Steps are numbered from 1, so FailSteps(0, true) fails none and only counts them.
        FSteps = 0;
        SetFileStepHook([this, First, Once](TFileStep, const std::string& Path) {
            // Only invoice file paths are counted and failed; other files, such as the log, still
            // work.
            if (Path.find("Invoice export") == std::string::npos) {
                return 0;
            }
            ++FSteps;
            // Example: First 3 with Once false passes steps 1 and 2 and returns 112 for step 3 and
            // every later one; with Once true only step 3 gets 112.
            return FSteps == First || (!Once && FSteps > First) ? 112 : 0;
        });
    }

    // The head numbers of the whole invoices of the day's file; fails on anything not whole.
    static std::vector<int> WholeInvoices(const std::string& File, const std::string& Case) {
        std::vector<int> invoices;
        int items = kRowsPerBill;
        // items starts full so the first customer line passes; each customer line checks the item
        // lines counted since the one before it.
        for (std::size_t at = 0; at < File.size();) {
            const std::size_t end = File.find("\r\n", at);
            if (end == std::string::npos) {
                ADD_FAILURE() << Case << ": a part of a line at " << at;
                break;
            }
            const std::string line = File.substr(at, end - at);
            // A customer line is 514 characters with 01 at columns 11 and 12.
            if (line.size() == 514 && line.substr(10, 2) == "01") {
                EXPECT_EQ(items, kRowsPerBill) << Case << ": an invoice without all its item lines";
                invoices.push_back(std::stoi(line.substr(4, 6)));
                items = 0;
            } else {
                EXPECT_TRUE(line.size() == 124 && line.substr(10, 2) == "03")
                    << Case << ": a line of " << line.size();
                ++items;
            }
            at = end + 2;
        }
        return invoices;
    }

    void CheckInvariant(const TRun& Run, const std::string& Case) {
        std::size_t earlier = 0;
        // Exactly one file of the folder, under the day's name or another, must still hold the
        // earlier run's bytes.
        for (const auto& entry : std::filesystem::directory_iterator("Export")) {
            earlier += ReadFile(entry.path()) == kEarlierRun ? 1u : 0u;
        }
        EXPECT_EQ(earlier, 1u) << Case << ": the earlier run's file";
        std::vector<int> reported;
        // One failure for a failed open and one for each bill not reported written.
        int failures = Run.Opened ? 0 : 1;
        for (int bill = 1; bill <= kBills; ++bill) {
            if (Run.Written[static_cast<std::size_t>(bill - 1)]) {
                reported.push_back(bill);
            } else {
                ++failures;
            }
        }
        const std::string file = ReadFile(kDayFile);
        // After a failed open the day's file may still be the earlier run's, which holds no
        // invoice lines.
        if (Run.Opened) {
            const std::vector<int> whole = WholeInvoices(file, Case);
            for (const int bill : reported) {
                EXPECT_NE(std::find(whole.begin(), whole.end(), bill), whole.end())
                    << Case << ": bill " << bill;
            }
        }
        if (failures > 0) {
            EXPECT_FALSE(Run.Closed) << Case;
        }
        // A failed close adds one more. Example: bill 2 unwritten and the close False make two, so
        // the log needs at least two stamps.
        failures += Run.Closed ? 0 : 1;
        std::size_t logged = 0;
        const std::string log = TodaysLog();
        // Counts log entries by their time stamp; the tests' clock stands at 14:03:07, as the
        // .replaced-140307 names in the invoice file tests also expect.
        for (std::size_t at = log.find("- 14:03:07"); at != std::string::npos;
             at = log.find("- 14:03:07", at + 1)) {
            ++logged;
        }
        EXPECT_GE(logged, static_cast<std::size_t>(failures)) << Case << "\n" << log;
    }

    TRecordBytes FRecord;
    std::unique_ptr<TPSQLConnection> FState;
    std::uint32_t FHandle = 0;
    int FSteps = 0;
};

TEST_F(FileSweep, EveryFileStepFailedOnceAndFromThenOn) {
    Reset();
    FailSteps(0, true);
    const TRun clean = Export();
    // Saved because FailSteps resets FSteps for each case.
    const int steps = FSteps;
    ASSERT_TRUE(clean.Opened && clean.Closed);
    ASSERT_EQ(clean.Written, std::vector<bool>(kBills, true)) << TodaysLog();
    ASSERT_EQ(WholeInvoices(ReadFile(kDayFile), "clean").size(), static_cast<std::size_t>(kBills));
    // The sweep below fails each counted step in turn, so a run with few counted steps would test
    // little.
    ASSERT_GE(steps, 6);
    for (const bool once : {true, false}) {
        for (int first = 1; first <= steps; ++first) {
            Reset();
            FailSteps(first, once);
            const TRun run = Export();
            // Cleared before the checks read the files, so only the export run meets failing
            // steps.
            SetFileStepHook({});
            CheckInvariant(run, (once ? "once at step " : "from step ") + std::to_string(first));
        }
    }
}

} // namespace
