// An invoice export with every file step failed in turn (once, and from that step on as a full
// disk does), with every step of its daily log failed in the same way, with each invoice's item
// query failed in turn by each kind of server failure, and with each step of reopening a lost
// connection failed. Whatever fails, each call either
// reported True with all its lines whole in the file or False with a line in the log (unless the
// log itself failed in that call), no line is ever partly written, the earlier run's file of the
// day and the day's earlier log lines are never lost, and after a file step failed
// CloseInvoiceFile is False.

#include "ExportFixture.h"
#include "SqliteFile.h"

#include "export/unit/Ledrix.h"
#include "framework/data/DbAdaptDBX.h"
#include "framework/data/HostReferences.h"
#include "framework/util/CorvaneBroadcaster.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbFaultInjector.h"
#include "platform/db/SqlConnection.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <set>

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

    // BeforeCall is given 0 before the open, the bill before each line and kBills + 1 before the
    // close.
    TRun Export(const std::function<void(int Call)>& BeforeCall = [](int) {}) {
        TRun run;
        void* address = FRecord.Data();
        EXPECT_TRUE(Ledrix::SetInvoiceVars(&address, 0));
        BeforeCall(0);
        run.Opened = Ledrix::OpenInvoiceFile(FRecord.Data());
        for (int bill = 1; bill <= kBills; ++bill) {
            FRecord.Int32(Off::BillNo, bill);
            FRecord.Int32(Off::HeadNumber, bill);
            BeforeCall(bill);
            run.Written.push_back(Ledrix::WriteInvoiceLine(FRecord.Data()));
        }
        BeforeCall(kBills + 1);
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
        EXPECT_GE(LoggedLines(Case), static_cast<std::size_t>(failures)) << Case << "\n" << TodaysLog();
    }

    // The lines of the day's log, in its file and in the damaged day files kept beside it; fails
    // on any line that is not whole.
    static std::size_t LoggedLines(const std::string& Case) {
        std::size_t lines = 0;
        if (!std::filesystem::exists("Logs")) {
            return lines;
        }
        for (const auto& entry : std::filesystem::directory_iterator("Logs")) {
            if (!entry.is_regular_file() || !entry.path().filename().string().starts_with("20261215.")) {
                continue;
            }
            const std::string log = ReadFile(entry.path());
            for (std::size_t at = 0; at < log.size();) {
                const std::size_t end = log.find("\r\n", at);
                if (end == std::string::npos || log.compare(at, 11, "- 14:03:07,") != 0) {
                    ADD_FAILURE() << Case << ": a part of a log line in " << entry.path() << " at " << at;
                    break;
                }
                ++lines;
                at = end + 2;
            }
        }
        return lines;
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

struct TLogEntry {
    std::filesystem::path Name;
    bool Folder = false;
    bool Purged = false;
};

// The log folder before the export: a folder at the day's log name (a day file that cannot be
// appended to), day files old enough to be purged, a kept damaged file of an old day and a day
// file too young for the purge.
std::vector<TLogEntry> LogFolderFixture() {
    const std::string base = "." + Ledrix::LogBaseName(ExeFileName());
    const auto day = [&](int DaysBack) {
        return "Logs/" + FormatDateTime("yyyymmdd", EncodeDate(2026, 12, 15) - DaysBack) + base;
    };
    return {{day(0) + ".Txt", true, false},
            {day(361) + ".Txt", false, true},
            {day(500) + ".Debug", false, true},
            {day(720) + ".Txt.damaged-101010", false, true},
            {day(360) + ".Txt", false, false}};
}

TEST_F(ExportSweep, EveryLogStepFailedOnceAndFromThenOn) {
    TDbFaultInjector& faults = TDbFaultInjector::Install(*FState->GetSQLConnection());
    const auto resetLogs = [] {
        Reset();
        std::filesystem::create_directory("Logs");
        for (const TLogEntry& entry : LogFolderFixture()) {
            if (entry.Folder) {
                std::filesystem::create_directory(entry.Name);
            } else {
                std::ofstream(entry.Name, std::ios::binary) << "- 10:10:10,0\tOld\r\n";
            }
        }
    };
    // Bills 1 and 3 fail their item query and log it. A call in which a log step failed may end
    // with its False alone; before each log step the lines logged so far must all be there still.
    std::set<int> faultedCalls;
    std::size_t mostLines = 0;
    std::vector<std::size_t> linesBefore;
    int call = 0;
    const auto exportWithLogFaults = [&](int First, bool Once, const std::string& Case) {
        faultedCalls.clear();
        linesBefore.clear();
        mostLines = 0;
        FSteps = 0;
        SetFileStepHook([&, First, Once, Case](TFileStep, const std::string& Path) {
            if (Path.find("Logs") == std::string::npos || Path.find("Invoice export") != std::string::npos) {
                return 0;
            }
            ++FSteps;
            const std::size_t lines = LoggedLines(Case);
            EXPECT_GE(lines, mostLines) << Case << ": log lines lost before step " << FSteps;
            mostLines = std::max(mostLines, lines);
            const bool fail = FSteps == First || (!Once && FSteps > First);
            if (fail) {
                faultedCalls.insert(call);
            }
            return fail ? 112 : 0;
        });
        TRun run = Export([&](int Call) {
            call = Call;
            linesBefore.push_back(LoggedLines(Case));
            if (Call == 1 || Call == 3) {
                faults.FailNextStatement("Invalid column name 'Payment'.", 207, "Transactions");
            }
        });
        SetFileStepHook({});
        linesBefore.push_back(LoggedLines(Case));
        return run;
    };

    resetLogs();
    const TRun clean = exportWithLogFaults(0, true, "clean");
    const int steps = FSteps;
    ASSERT_EQ(clean.Written, (std::vector<bool>{false, true, false}));
    ASSERT_EQ(linesBefore.back(), 2u) << TodaysLog();
    for (const TLogEntry& entry : LogFolderFixture()) {
        EXPECT_EQ(std::filesystem::exists(entry.Name), !entry.Purged) << entry.Name;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(LogFolderFixture().front().Name));
    ASSERT_GE(steps, 9);
    for (const bool once : {true, false}) {
        for (int first = 1; first <= steps; ++first) {
            const std::string name = (once ? "log step once at " : "log steps from ") + std::to_string(first);
            resetLogs();
            const TRun run = exportWithLogFaults(first, once, name);
            CheckEarlierRunKept(name);
            EXPECT_TRUE(run.Opened && run.Closed) << name;
            EXPECT_EQ(run.Written, (std::vector<bool>{false, true, false})) << name;
            const std::map<int, int> invoices = Invoices(ReadFile(kDayFile), name);
            EXPECT_TRUE(invoices.contains(2) && invoices.at(2) == kRowsPerBill) << name;
            for (const int failed : {1, 3}) {
                const auto at = static_cast<std::size_t>(failed);
                EXPECT_GE(linesBefore[at + 1], linesBefore[at] + (faultedCalls.contains(failed) ? 0u : 1u))
                    << name << ": bill " << failed << "\n"
                    << TodaysLog();
            }
            EXPECT_GE(linesBefore.back(), mostLines) << name << ": log lines lost\n" << TodaysLog();
        }
    }
}

struct TServerFault {
    std::string Name;
    std::function<void(TDbFaultInjector&)> Inject;
};

// Lets every lost connection be reopened while it lives.
std::unique_ptr<TzoObserver> AllowReconnect() {
    return GetCorvaneBroadcaster()->CreateAttached([](TzoObserver*, int Msg, TObject* Data) {
        if (auto* state = dynamic_cast<TDbState*>(Data); Msg == CorvaneMsgStateReconnected && state) {
            state->SetReconnectAllowed(true);
        }
    });
}

TEST_F(ExportSweep, EachInvoicesItemQueryFailedByEachKindOfServerFailure) {
    const auto allowReconnect = AllowReconnect();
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

// A connection lost under an invoice's item query, whose reopening then fails at each of its steps:
// the open and each of the connection defaults set after it. That invoice fails and is logged;
// the later ones reopen the connection.
TEST_F(ExportSweep, EachStepOfReconnectingAfterALostConnectionFailed) {
    const auto allowReconnect = AllowReconnect();
    TDbFaultInjector& faults = TDbFaultInjector::Install(*FState->GetSQLConnection());
    const std::vector<TServerFault> steps = {
        {"open",
         [](TDbFaultInjector& F) {
             F.RefuseNextOpen(DbServerErrors::LostConnection, DbServerErrors::LostConnectionCode);
         }},
        {"isolation level",
         [](TDbFaultInjector& F) {
             F.FailNextStatement(DbServerErrors::LockTimeOut, DbServerErrors::LockTimeOutCode,
                                 "SET TRANSACTION ISOLATION LEVEL");
         }},
        {"lock time-out",
         [](TDbFaultInjector& F) {
             F.FailNextStatement("Incorrect syntax near 'LOCK_TIMEOUT'.", 102, "SET LOCK_TIMEOUT");
         }},
    };
    for (const TServerFault& step : steps) {
        for (int failed = 1; failed <= kBills; ++failed) {
            Reset();
            const TRun run = Export([&](int Bill) {
                if (Bill == failed) {
                    faults.KillConnection();
                    step.Inject(faults);
                }
            });
            const std::string name = "reconnect's " + step.Name + " failed at bill " + std::to_string(failed);
            CheckInvariant(run, name, false);
            EXPECT_TRUE(run.Opened && run.Closed) << name;
            EXPECT_FALSE(run.Written[static_cast<std::size_t>(failed - 1)]) << name;
            for (int bill = failed + 1; bill <= kBills; ++bill) {
                EXPECT_TRUE(run.Written[static_cast<std::size_t>(bill - 1)]) << name << ": bill " << bill;
            }
        }
    }
}

} // namespace
