// An invoice export with every file step failed in turn (once, and from that step on as a full
// disk does) and with each invoice's item query failed in turn by each kind of server failure.
// Whatever fails, each call either reported True with all its lines whole in the file or False
// with a line in the log, no line is ever partly written, the earlier run's file of the day is
// never lost, and after a file step failed CloseInvoiceFile is False.

#include "ExportFixture.h"
#include "support/Reconnects.h"
#include "support/SqliteFile.h"

#include "export/unit/Ledrix.h"
#include "framework/data/DbAdaptDBX.h"
#include "framework/data/HostReferences.h"
#include "framework/util/CorvaneBroadcaster.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbFaultInjector.h"
#include "platform/db/SqlConnection.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <map>
#include <memory>

namespace {

namespace Off = HostOffset;

constexpr int kBills = 3;
constexpr int kRowsPerBill = 2;
const std::string kEarlierRun = "the earlier run\r\n";
const std::filesystem::path kDayFile = "Export/20261216 Invoice export from Corvane to Ledrix.TXT";

struct TRun {
    bool Opened = false;
    std::vector<bool> Written;
    bool Closed = false;
};

class ExportSweep : public TExportTest {
protected:
    void SetUp() override {
        TExportTest::SetUp();
        CreateDatabaseFile(Database());
        FState = NewState();
        FState->Execute(kTransactionsTable);
        for (int bill = 1; bill <= kBills; ++bill) {
            for (int row = 1; row <= kRowsPerBill; ++row) {
                FState->Execute("INSERT INTO Transactions (InvoiceBillNumber, ShowOnBillFlag, MovedDeleted, "
                                "Payment, TextOverwrite, PriceOverwrite, AccountNumber) VALUES (" +
                                std::to_string(bill) + ", 1, 0, 0, 'Item', 9.95, 1010)");
            }
        }
        FHandle = THostReferences::Instance().Register<TXState>(*FState);
        FRecord.ShortString(Off::ExportDir, Dir() + "\\Export");
        FRecord.Double(Off::ExportDate, EncodeDate(2026, 12, 16));
        FRecord.UInt32(Off::State, FHandle);
        FRecord.Double(Off::InvoiceDate, EncodeDate(2026, 12, 15));
        FRecord.Int32(Off::DueDays, 14);
        FRecord.UInt32(Off::HeadAccount, 0);
    }

    void TearDown() override {
        SetFileStepHook({});
        THostReferences::Instance().Unregister(FHandle);
        FState.reset();
        TExportTest::TearDown();
    }

    std::string Database() const { return NativePath(Dir()) + "/Host.db"; }

    std::unique_ptr<TPSQLConnection> NewState() const {
        auto state = std::make_unique<TPSQLConnection>(nullptr);
        TStringList params;
        params.Add("DriverName=sqlite");
        params.Add("HostName=(local)");
        params.Add("Database=" + Database());
        state->SetupConnection("Host", params, false, 2000);
        state->SetConnected(true);
        return state;
    }

    // A fresh export folder with the earlier run's file of the day, and no log.
    static void Reset() {
        std::filesystem::remove_all("Export");
        std::filesystem::remove_all("Logs");
        std::filesystem::create_directory("Export");
        std::ofstream(kDayFile, std::ios::binary) << kEarlierRun;
    }

    TRun Export(const std::function<void(int Bill)>& BeforeLine = {}) {
        TRun run;
        void* address = FRecord.Data();
        EXPECT_TRUE(Ledrix::SetInvoiceVars(&address, 0));
        run.Opened = Ledrix::OpenInvoiceFile(FRecord.Data());
        for (int bill = 1; bill <= kBills; ++bill) {
            FRecord.Int32(Off::BillNo, bill);
            FRecord.Int32(Off::HeadNumber, bill);
            if (BeforeLine) {
                BeforeLine(bill);
            }
            run.Written.push_back(Ledrix::WriteInvoiceLine(FRecord.Data()));
        }
        run.Closed = Ledrix::CloseInvoiceFile(FRecord.Data());
        return run;
    }

    // Fails the invoice files' steps from the Nth on, or only the Nth; counts them all.
    void FailSteps(int First, bool Once) {
        FSteps = 0;
        SetFileStepHook([this, First, Once](TFileStep, const std::string& Path) {
            if (Path.find("Invoice export") == std::string::npos) {
                return 0;
            }
            ++FSteps;
            return FSteps == First || (!Once && FSteps > First) ? 112 : 0;
        });
    }

    // The item lines of each invoice of the day's file, by head number; fails on any line that is
    // not whole.
    static std::map<int, int> Invoices(const std::string& File, const std::string& Case) {
        std::map<int, int> invoices;
        int head = 0;
        for (std::size_t at = 0; at < File.size();) {
            const std::size_t end = File.find("\r\n", at);
            if (end == std::string::npos) {
                ADD_FAILURE() << Case << ": a part of a line at " << at;
                break;
            }
            const std::string line = File.substr(at, end - at);
            if (line.size() == 514 && line.substr(10, 2) == "01") {
                head = std::stoi(line.substr(4, 6));
                invoices[head] = 0;
            } else {
                EXPECT_TRUE(line.size() == 124 && line.substr(10, 2) == "03" && head != 0)
                    << Case << ": a line of " << line.size();
                ++invoices[head];
            }
            at = end + 2;
        }
        return invoices;
    }

    static void CheckEarlierRunKept(const std::string& Case) {
        std::size_t earlier = 0;
        for (const auto& entry : std::filesystem::directory_iterator("Export")) {
            earlier += ReadFile(entry.path()) == kEarlierRun ? 1u : 0u;
        }
        EXPECT_EQ(earlier, 1u) << Case << ": the earlier run's file";
    }

    void CheckInvariant(const TRun& Run, const std::string& Case, bool FileStepFailed) {
        CheckEarlierRunKept(Case);
        std::vector<int> reported;
        int failures = Run.Opened ? 0 : 1;
        for (int bill = 1; bill <= kBills; ++bill) {
            if (Run.Written[static_cast<std::size_t>(bill - 1)]) {
                reported.push_back(bill);
            } else {
                ++failures;
            }
        }
        const std::string file = ReadFile(kDayFile);
        if (Run.Opened) {
            const std::map<int, int> invoices = Invoices(file, Case);
            for (const int bill : reported) {
                EXPECT_TRUE(invoices.contains(bill) && invoices.at(bill) == kRowsPerBill)
                    << Case << ": bill " << bill;
            }
        }
        if (FileStepFailed && failures > 0) {
            EXPECT_FALSE(Run.Closed) << Case;
        }
        failures += Run.Closed ? 0 : 1;
        std::size_t logged = 0;
        const std::string log = TodaysLog();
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

TEST_F(ExportSweep, EveryFileStepFailedOnceAndFromThenOn) {
    Reset();
    FailSteps(0, true);
    const TRun clean = Export();
    const int steps = FSteps;
    ASSERT_TRUE(clean.Opened && clean.Closed);
    ASSERT_EQ(clean.Written, std::vector<bool>(kBills, true)) << TodaysLog();
    ASSERT_EQ(Invoices(ReadFile(kDayFile), "clean"), (std::map<int, int>{{1, 2}, {2, 2}, {3, 2}}));
    ASSERT_GE(steps, 6);
    for (const bool once : {true, false}) {
        for (int first = 1; first <= steps; ++first) {
            Reset();
            FailSteps(first, once);
            const TRun run = Export();
            SetFileStepHook({});
            CheckInvariant(run, (once ? "once at step " : "from step ") + std::to_string(first), true);
        }
    }
}

TEST_F(ExportSweep, AnExportKilledAtEachFileStepLeavesOnlyWholeLines) {
    Reset();
    FailSteps(0, true);
    Export();
    const int steps = FSteps;
    SetFileStepHook({});
    for (int step = 1; step <= steps; ++step) {
        Reset();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A connection of its own: none crosses the fork.
            const std::unique_ptr<TPSQLConnection> state = NewState();
            FRecord.UInt32(Off::State, THostReferences::Instance().Register<TXState>(*state));
            SetFileStepHook([step, count = 0](TFileStep, const std::string& Path) mutable {
                if (Path.find("Invoice export") != std::string::npos && ++count == step) {
                    raise(SIGKILL);
                }
                return 0;
            });
            Export();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string name = "killed at step " + std::to_string(step);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << name;
        CheckEarlierRunKept(name);
        const std::string file = ReadFile(kDayFile);
        if (file != kEarlierRun) {
            Invoices(file, name);
        }
    }
}

struct TServerFault {
    std::string Name;
    std::function<void(TDbFaultInjector&)> Inject;
};

TEST_F(ExportSweep, EachInvoicesItemQueryFailedByEachKindOfServerFailure) {
    const auto allowReconnect = AnswerReconnects();
    TDbFaultInjector& faults = TDbFaultInjector::Install(*FState->GetSQLConnection());
    const auto failQuery = [](const char* Message, int Code) {
        return [Message, Code](TDbFaultInjector& F) { F.FailNextStatement(Message, Code, "Transactions"); };
    };
    const std::vector<TServerFault> kinds = {
        {"lost connection", [](TDbFaultInjector& F) { F.KillConnection(); }},
        {"network error", failQuery(DbServerErrors::LostConnection, DbServerErrors::LostConnectionCode)},
        {"lock time-out", failQuery(DbServerErrors::LockTimeOut, DbServerErrors::LockTimeOutCode)},
        {"deadlock", failQuery(DbServerErrors::Deadlock, DbServerErrors::DeadlockCode)},
        {"server error", failQuery("Invalid column name 'Payment'.", 207)},
    };
    for (const TServerFault& kind : kinds) {
        for (int failed = 1; failed <= kBills; ++failed) {
            Reset();
            const TRun run = Export([&](int Bill) {
                if (Bill == failed) {
                    kind.Inject(faults);
                }
            });
            CheckInvariant(run, kind.Name + " at bill " + std::to_string(failed), false);
            EXPECT_TRUE(run.Closed) << kind.Name;
        }
    }
}

} // namespace
