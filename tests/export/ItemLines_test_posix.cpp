// The invoice's item lines, from the Transactions of a real SQLite database on the host's state
// or on the library's default state.

#include "ExportFixture.h"
#include "support/Reconnects.h"
#include "support/SqliteFile.h"

#include "domain/entities/TerminalFX.h"
#include "export/unit/ItemLines.h"
#include "export/unit/Ledrix.h"
#include "export/unit/LedrixLog.h"
#include "framework/data/DbAdaptDBX.h"
#include "framework/data/HostReferences.h"
#include "framework/util/CorvaneBroadcaster.h"
#include "platform/db/DbFaultInjector.h"
#include "platform/db/SqlConnection.h"
#include "platform/rtl/Exception.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfenv>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

namespace Off = HostOffset;

// The database of the library's default state: a folder with UserId.Sys, named by CORVANE_HOME.
class TDefaultDatabase : public ::testing::Environment {
public:
    // Runs once before any test: UserId.Sys in a temporary folder names Default.db, which gets an
    // empty Transactions table.
    void SetUp() override {
        Temp = std::make_unique<TTempDir>("ledrix-default-");
        Dir = Temp->Path();
        std::ofstream settings(Dir / "UserId.Sys", std::ios::binary);
        settings << "[Database]\r\nDriver=sqlite\r\nServerName=(local)\r\nDatabaseName=" << File() << "\r\n";
        settings.close();
        CreateDatabaseFile(File());
        TSQLConnection connection;
        connection.SetDriverName("sqlite");
        connection.Params().Add("Database=" + File());
        connection.ExecuteDirect(kTransactionsTable);
        // Overwrites any value from outside so the default state opens this database.
        setenv("CORVANE_HOME", Dir.c_str(), 1);
    }
    void TearDown() override { Temp.reset(); }

    std::string File() const { return (Dir / "Default.db").string(); }

    std::unique_ptr<TTempDir> Temp;
    std::filesystem::path Dir;
};

// gtest owns and deletes the environment; the pointer is kept to reach File().
TDefaultDatabase* const DefaultDatabase =
    static_cast<TDefaultDatabase*>(::testing::AddGlobalTestEnvironment(new TDefaultDatabase));

// Fields in aggregate order Text, Price, Account, ShowOnBill, MovedDeleted, Payment, Bill; the
// defaults make a shown, unmoved, non-payment row of bill 4242, the BillNo SetUp sets.
struct TRow {
    std::optional<std::string> Text;
    double Price = 0;
    std::optional<int> Account = 1010;
    std::optional<int> ShowOnBill = 1;
    std::optional<int> MovedDeleted = 0;
    std::optional<int> Payment = 0;
    int Bill = 4242;
};

std::string SqlValue(const std::optional<std::string>& Text) {
    // nullopt becomes NULL so rows can test how the query treats missing values.
    return Text ? "'" + *Text + "'" : "NULL";
}

std::string SqlValue(const std::optional<int>& Value) {
    return Value ? std::to_string(*Value) : "NULL";
}

void Insert(TSQLConnection& Connection, const TRow& Row) {
    char price[64];
    // %.17g writes enough digits for the double to read back unchanged, so 2.675 reaches the
    // database as the same double.
    std::snprintf(price, sizeof price, "%.17g", Row.Price);
    Connection.ExecuteDirect(
        "INSERT INTO Transactions (InvoiceBillNumber, ShowOnBillFlag, MovedDeleted, Payment, "
        "TextOverwrite, PriceOverwrite, AccountNumber) VALUES (" +
        std::to_string(Row.Bill) + ", " + SqlValue(Row.ShowOnBill) + ", " + SqlValue(Row.MovedDeleted) +
        ", " + SqlValue(Row.Payment) + ", " + SqlValue(Row.Text) + ", " + price + ", " +
        SqlValue(Row.Account) + ")");
}

class ItemLines : public TExportTest {
protected:
    void SetUp() override {
        TExportTest::SetUp();
        FState = std::make_unique<TPSQLConnection>(nullptr);
        TStringList params;
        params.Add("DriverName=sqlite");
        params.Add("HostName=(local)");
        CreateDatabaseFile(HostDatabase());
        params.Add("Database=" + HostDatabase());
        FState->SetupConnection("Host", params, false, 2000);
        FState->SetConnected(true);
        FState->Execute(kTransactionsTable);
        FHandle = THostReferences::Instance().Register<TXState>(*FState);

        FRecord.ShortString(Off::ExportDir, Dir() + "\\Export");
        FRecord.Double(Off::ExportDate, EncodeDate(2026, 12, 16));
        FRecord.UInt32(Off::State, FHandle);
        FRecord.Int32(Off::BillNo, 4242);
        FRecord.Int32(Off::HeadNumber, 42);
        FRecord.ShortString(Off::HeadCode, "DKK");
        FRecord.Double(Off::InvoiceDate, EncodeDate(2026, 12, 15));
        FRecord.Int32(Off::DueDays, 14);
        // A nil head account, so the customer line takes 10017 from the fallback.
        FRecord.UInt32(Off::HeadAccount, 0);
        FRecord.ShortString(Off::HeadAccountFallback, "10017");
        FRecord.ShortString(Off::NumberText, "10017");
        // Empty texts leave blanks in the customer line, which the whole-file test below relies
        // on.
        for (const std::size_t offset : {Off::Name1, Off::Name2, Off::NameExtra, Off::Address1, Off::Address2,
                                         Off::PostalCode, Off::City, Off::MarkedValue}) {
            FRecord.ShortString(offset, "");
        }
    }

    void TearDown() override {
        THostReferences::Instance().Unregister(FHandle);
        FState.reset();
        TExportTest::TearDown();
    }

    std::string HostDatabase() const { return NativePath(Dir()) + "/Host.db"; }

    void AddRows(std::initializer_list<TRow> Rows) {
        for (const TRow& row : Rows) {
            Insert(*FState->GetSQLConnection(), row);
        }
    }

    // The host's road for one invoice: the result of WriteInvoiceLine.
    bool ExportOne() {
        void* address = FRecord.Data();
        EXPECT_TRUE(Ledrix::SetInvoiceVars(&address, 0));
        EXPECT_TRUE(Ledrix::OpenInvoiceFile(FRecord.Data()));
        // Only the write's result is returned; open and close are expected to succeed in every
        // test that uses it.
        const bool written = Ledrix::WriteInvoiceLine(FRecord.Data());
        EXPECT_TRUE(Ledrix::CloseInvoiceFile(FRecord.Data()));
        return written;
    }

    static std::string InvoiceFile() {
        return AnsiToUtf8(ReadFile("Export/20261216 Invoice export from Corvane to Ledrix.TXT"));
    }

    // The "03" lines of the file, without their head and line end.
    static std::vector<std::string> ItemTails() {
        std::vector<std::string> tails;
        const std::string file = InvoiceFile();
        // Starts after the customer line and drops the 41-byte head of each further line. On an
        // empty file npos + 2 wraps to 1, past the end, so the result is empty.
        for (std::size_t at = file.find("\r\n") + 2; at < file.size(); at = file.find("\r\n", at) + 2) {
            tails.push_back(file.substr(at + 41, file.find("\r\n", at) - at - 41));
        }
        return tails;
    }

    TRecordBytes FRecord;
    std::unique_ptr<TPSQLConnection> FState;
    std::uint32_t FHandle = 0;
};

TEST_F(ItemLines, TheWholeInvoiceFileByteForByte) {
    AddRows({{"Overnatning, dobbeltværelse", 1295.0, 1010},
             {"Rabat 10 %", -129.5, 1011},
             {std::nullopt, 2.675, std::nullopt},
             {"Velkomstdrink", 0, 1040}});
    EXPECT_TRUE(ExportOne());
    const auto headOf = [](const char* type) {
        // The 41-byte head every line shares; only the type 01 or 03 differs.
        return std::string("ZEVO000042") + type + "0042000DKK2026" + "0000010017" + "00000";
    };
    // Traced: 1295.0 gives 0000129500+, -129.5 gives 0000012950-, the row with NULL text and
    // account gives 53 blanks and account 0000000000, 2.675 rounds to 268, and 15 Dec plus 14 due
    // days is 20261229.
    const std::string expected =
        headOf("01") + "  " + "     10017" + std::string(11, ' ') + std::string(32 * 4 + 4 + 32 + 11, ' ') +
        "20261215" + std::string(8, ' ') + "20261229" + std::string(156 + 2 + 10 + 3 + 30 + 50, ' ') +
        "\r\n" + headOf("03") + "00001    Overnatning, dobbeltværelse" + std::string(26, ' ') +
        "0000129500+0000001010\r\n" + headOf("03") + "00002    Rabat 10 %" + std::string(43, ' ') +
        "0000012950-0000001011\r\n" + headOf("03") + "00003    " + std::string(53, ' ') +
        "0000000268+0000000000\r\n" + headOf("03") + "00004    Velkomstdrink" + std::string(40, ' ') +
        "0000000000+0000001040\r\n";
    EXPECT_EQ(InvoiceFile(), expected);
    // Every dataset the query opened has been released.
    EXPECT_EQ(FState->GetSQLConnection()->DataSetCount(), 0);
}

TEST_F(ItemLines, OnlyShownUnmovedNonPaymentRowsOfTheBillGiveLines) {
    AddRows({{"shown"},
             {"hidden", 0, 1, 0},
             {"show null", 0, 1, std::nullopt},
             {"moved", 0, 1, 1, 1},
             {"moved null", 0, 1, 1, std::nullopt},
             {"payment 1", 0, 1, 1, 0, 1},
             {"payment 2", 0, 1, 1, 0, 2},
             {"payment null", 0, 1, 1, 0, std::nullopt},
             {"payment 3", 0, 1, 1, 0, 3},
             {"payment 9", 0, 1, 1, 0, 9},
             {"other bill", 0, 1, 1, 0, 0, 4243}});
    EXPECT_TRUE(ExportOne());
    std::vector<std::string> texts;
    for (const std::string& tail : ItemTails()) {
        // The text sits at columns 10 to 62 of a tail; trailing blanks are cut.
        texts.push_back(tail.substr(9, tail.find_last_not_of(' ', 61) - 8));
    }
    // Kept rows have ShowOnBill 1, MovedDeleted 0, a Payment that is neither 1, 2 nor NULL, and
    // bill 4242; NULL in any of the three drops the row.
    EXPECT_EQ(texts, (std::vector<std::string>{"shown", "payment 3", "payment 9"}));
}

TEST_F(ItemLines, ABillWithoutTransactionsWritesOnlyItsCustomerLine) {
    // A row of bill 4243 only, so bill 4242 has none.
    AddRows({{"other bill", 1, 1, 1, 0, 0, 4243}});
    EXPECT_TRUE(ExportOne());
    EXPECT_TRUE(ItemTails().empty());
}

TEST_F(ItemLines, WithoutAStateTheQueryRunsOnTheDefaultState) {
    TSQLConnection defaultDb;
    defaultDb.SetDriverName("sqlite");
    defaultDb.Params().Add("Database=" + DefaultDatabase->File());
    // Price 1, account 7 and bill 5151; the row is only in the default database.
    Insert(defaultDb, {"from the default database", 1, 7, 1, 0, 0, 5151});
    FRecord.Int32(Off::BillNo, 5151);
    // A nil cell and a cell holding a value never registered here; both run the query on the
    // default state.
    for (const std::uint32_t cell : {0u, 0xCCCCCCCCu}) {
        FRecord.UInt32(Off::State, cell);
        EXPECT_TRUE(ExportOne());
        const std::vector<std::string> tails = ItemTails();
        ASSERT_EQ(tails.size(), 1u) << cell;
        EXPECT_EQ(tails[0].substr(9, 25), "from the default database");
    }
}

TEST_F(ItemLines, AnOpenThatRecoveryCannotSaveIsLoggedAndFails) {
    const auto allow = AnswerReconnects();
    AddRows({{"Morgenmad", 145}});
    TDbFaultInjector::Install(*FState->GetSQLConnection()).KillConnection();
    // The database is moved away and an empty one made under its name, so the reconnect finds no
    // Transactions table and the query still fails.
    std::filesystem::rename(HostDatabase(), NativePath(Dir()) + "/Moved.db");
    CreateDatabaseFile(HostDatabase());
    EXPECT_FALSE(ExportOne());
    EXPECT_TRUE(ItemTails().empty());
    const std::string log = TodaysLog();
    // RewriteLogMessage gives the message in the form it takes in the log.
    const std::string logged =
        Ledrix::RewriteLogMessage("Error : Cannot write Ledrix Invoice Itemized Line. - TExtQuery.SetActive: "
                                  "(After recovery attempt)\rParams: "
                                  "\rOriginal SQL Error (code=1200): ");
    EXPECT_NE(log.find(logged), std::string::npos) << log;
    EXPECT_EQ(FState->GetSQLConnection()->DataSetCount(), 0);
}

TEST_F(ItemLines, ALostConnectionIsRecoveredUnlessANightAuditRuns) {
    // The plug-in's start-up starts the terminal unit, whose observer answers reconnects.
    struct TTerminalUnit {
        // The destructor runs Finalization even when an ASSERT leaves the test early.
        TTerminalUnit() { TTerminalFXUnit::Initialization(); }
        ~TTerminalUnit() { TTerminalFXUnit::Finalization(); }
    } unit;
    AddRows({{"Morgenmad", 145}});
    TSQLConnection hotel;
    hotel.SetDriverName("sqlite");
    hotel.Params().Add("Database=" + DefaultDatabase->File());
    // The night-audit flag is read from the default database.
    hotel.ExecuteDirect("CREATE TABLE Terminals (TerminalNumber INTEGER PRIMARY KEY, Name TEXT, "
                        "NightAuditRunning INTEGER)");
    hotel.ExecuteDirect("INSERT INTO Terminals (Name, NightAuditRunning) VALUES ('Front', 0)");
    TDbFaultInjector& faults = TDbFaultInjector::Install(*FState->GetSQLConnection());
    faults.KillConnection();
    // With no night audit running, the killed connection is recovered and the line written.
    EXPECT_TRUE(ExportOne()) << TodaysLog();
    EXPECT_EQ(ItemTails().size(), 1u);
    hotel.ExecuteDirect("UPDATE Terminals SET NightAuditRunning = 1");
    // The flag must be seen before the second kill.
    ASSERT_TRUE(TTerminalFX::IsNightAuditRunning(nullptr));
    faults.KillConnection();
    EXPECT_FALSE(ExportOne());
    EXPECT_NE(TodaysLog().find("Reconnect not allowed while NightAudit"), std::string::npos) << TodaysLog();
    // Dropped so later tests on the shared default database start without it.
    hotel.ExecuteDirect("DROP TABLE Terminals");
}

TEST_F(ItemLines, AnAmountTooLargeForItsFieldFailsTheLineAndTheExport) {
    // A hundred million is past the ten digits of cents.
    AddRows({{"Bryllup", 5}, {"Hele hotellet", 100000000}, {"Blomster", 7}});
    EXPECT_FALSE(ExportOne());
    const std::vector<std::string> tails = ItemTails();
    // Bryllup's line stays, the failing row writes nothing, and Blomster after it is not written:
    // the export stops at that row.
    ASSERT_EQ(tails.size(), 1u);
    EXPECT_EQ(tails[0].substr(0, 16), "00001    Bryllup");
    EXPECT_NE(TodaysLog().find(
                  Ledrix::RewriteLogMessage("Error : Cannot write Ledrix Invoice Itemized Line. - The "
                                            "amount 100000000 does not fit the item line's ten digits")),
              std::string::npos)
        << TodaysLog();
    EXPECT_EQ(FState->GetSQLConnection()->DataSetCount(), 0);
}

TEST_F(ItemLines, AFailedLineHeadWritesNothingOfTheLineAndTheResultIsFalse) {
    AddRows({{"Morgenmad", 145}, {"Minibar", 62.25}});
    void* address = FRecord.Data();
    ASSERT_TRUE(Ledrix::SetInvoiceVars(&address, 0));
    ASSERT_TRUE(Ledrix::OpenInvoiceFile(FRecord.Data()));
    // A date the line head cannot write.
    FRecord.Double(Off::InvoiceDate, 1e12);
    // Calls the item-line step directly on the record's bytes; the line head fails before any row
    // is written.
    EXPECT_FALSE(Ledrix::WriteInvoiceItemLines(Ledrix::TExportVars(static_cast<std::byte*>(FRecord.Data()))));
    EXPECT_TRUE(Ledrix::CloseInvoiceFile(FRecord.Data()));
    // Even the customer line is absent, as WriteInvoiceLine was never called.
    EXPECT_EQ(InvoiceFile(), "");
    EXPECT_NE(TodaysLog().find(Ledrix::RewriteLogMessage("Error : Cannot write Ledrix common Data. - ")),
              std::string::npos)
        << TodaysLog();
}

} // namespace

namespace {

// The host's floating-point exceptions unmasked for the length of a test.
class TUnmaskedExceptions {
public:
    // feenableexcept unmasks traps for these three; the destructor masks them again so later tests
    // run with the default.
    static constexpr int kExceptions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
    TUnmaskedExceptions() { feenableexcept(kExceptions); }
    ~TUnmaskedExceptions() { fedisableexcept(kExceptions); }
    TUnmaskedExceptions(const TUnmaskedExceptions&) = delete;
    TUnmaskedExceptions& operator=(const TUnmaskedExceptions&) = delete;
};

TEST_F(ItemLines, UnmaskedFloatingPointExceptionsOfTheHostGiveFalseAndALogLine) {
    // A price that cannot be turned into ten digits of cents.
    AddRows({{"Suite", 1e305}});
    void* address = FRecord.Data();
    ASSERT_TRUE(Ledrix::SetInvoiceVars(&address, 0));
    // Unmasked after SetInvoiceVars and before the open, so the plug-in's calls run with the traps
    // on.
    const TUnmaskedExceptions unmasked;
    ASSERT_TRUE(Ledrix::OpenInvoiceFile(FRecord.Data()));
    EXPECT_FALSE(Ledrix::WriteInvoiceLine(FRecord.Data()));
    // A NaN invoice date makes the line head fail, logged as an invalid date.
    FRecord.Double(Off::InvoiceDate, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(Ledrix::WriteInvoiceLine(FRecord.Data()));
    EXPECT_TRUE(Ledrix::CloseInvoiceFile(FRecord.Data()));
    // The calls leave the host's unmasked set as they found it.
    EXPECT_EQ(fegetexcept(), TUnmaskedExceptions::kExceptions);
    const std::string log = TodaysLog();
    EXPECT_NE(log.find("Itemized Line"), std::string::npos) << log;
    EXPECT_NE(log.find("common Data. - Invalid date"), std::string::npos) << log;
}

// Texts of the database and the record that no code page holds, or that hold line ends.
TEST_F(ItemLines, ControlCharactersBecomeBlanksAndEveryLineKeepsItsWidth) {
    AddRows({{"Two\r\nlines\tand a tab", 1}, {"Smile \xF0\x9F\x98\x80 e\xCC\x81 \x7F end", 2}});
    FRecord.ShortString(Off::Name1, "Line\r\nbreak");
    FRecord.ShortString(Off::City, "Tab\there");
    FRecord.ShortString(Off::HeadCode, "A\tB");
    EXPECT_TRUE(ExportOne());
    const std::string file = InvoiceFile();
    std::vector<std::size_t> widths;
    for (std::size_t at = 0; at < file.size(); at = file.find("\r\n", at) + 2) {
        // Widths count code points of the UTF-8 form, so each code-page byte counts one.
        widths.push_back(Utf8ToUtf32(file.substr(at, file.find("\r\n", at) - at)).size());
    }
    EXPECT_EQ(widths, (std::vector<std::size_t>{514, 124, 124}));
    // Offset 19 is head code columns 20 to 22 and offset 64 the name's column 65; each control
    // character becomes one blank, so \r\n gives two.
    EXPECT_EQ(file.substr(19, 3), "A B");
    EXPECT_EQ(file.substr(64, 11), "Line  break");
    const std::vector<std::string> tails = ItemTails();
    ASSERT_EQ(tails.size(), 2u);
    EXPECT_EQ(tails[0].substr(9, 20), "Two  lines and a tab");
    // The emoji and the combining accent each become ?, and DEL a blank.
    EXPECT_EQ(tails[1].substr(9, 16), "Smile ? e?   end");
}

} // namespace

namespace {

// Connecting to a database that another writer holds waits the state's lock time-out of 2 s.
TEST_F(ItemLines, ADatabaseLockedByAnotherWriterWaitsTheLockTimeOut) {
    TPSQLConnection state(nullptr);
    TStringList params;
    params.Add("DriverName=sqlite");
    params.Add("HostName=(local)");
    params.Add("Database=" + HostDatabase());
    // A second state on the host database with the 2000 ms lock time-out.
    state.SetupConnection("Locked", params, false, 2000);
    const std::uint32_t handle = THostReferences::Instance().Register<TXState>(state);
    FRecord.UInt32(Off::State, handle);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(HostDatabase().c_str(), &other), SQLITE_OK);
    // Another connection holds the lock until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ExportOne());
    // The export gives up within 4.5 s rather than waiting for the lock to be freed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4500));
    EXPECT_NE(TodaysLog().find("Lock request time out period exceeded."), std::string::npos) << TodaysLog();
    // Released before TearDown uses the database again.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    THostReferences::Instance().Unregister(handle);
}

} // namespace

namespace {

// A database the process may read but not write (the file 0444 in a folder 0555, run as another
// user than its owner): the read-only state opens it and the invoices are exported.
TEST_F(ItemLines, ADatabaseThatCanOnlyBeReadIsExportedFromOnAReadOnlyState) {
    AddRows({{"Morgenmad", 145}});
    // The fixture's connection is closed before the file is moved.
    FState.reset();
    const std::filesystem::path folder = std::filesystem::path(NativePath(Dir())) / "ReadOnly";
    std::filesystem::create_directory(folder);
    std::filesystem::rename(HostDatabase(), folder / "Host.db");
    // Neither the file nor the folder keeps a write bit, so no file there can be written or made.
    std::filesystem::permissions(folder / "Host.db", std::filesystem::perms(0444));
    std::filesystem::permissions(folder, std::filesystem::perms(0555));
    for (const char* writable : {"Export", "Logs"}) {
        std::filesystem::create_directory(writable);
        // Export and Logs stay writable for every user, since the child may run as another user.
        std::filesystem::permissions(writable, std::filesystem::perms::all);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As root the permissions would not bind, so the child takes user and group 65534 first,
        // exiting 2 if it cannot.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(2);
        }
        TPSQLConnection state(nullptr);
        TStringList params;
        params.Add("DriverName=sqlite");
        params.Add("HostName=(local)");
        params.Add("Database=" + (folder / "Host.db").string());
        // true selects the read-only state.
        state.SetupConnection("ReadOnly", params, true, 2000);
        FRecord.UInt32(Off::State, THostReferences::Instance().Register<TXState>(state));
        void* address = FRecord.Data();
        const bool exported =
            Ledrix::SetInvoiceVars(&address, 0) && Ledrix::OpenInvoiceFile(FRecord.Data()) &&
            Ledrix::WriteInvoiceLine(FRecord.Data()) && Ledrix::CloseInvoiceFile(FRecord.Data());
        // _exit ends the child without the test framework's exit handlers or static destructors
        // running in it.
        _exit(exported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Write access is given back so the temporary folder can be removed.
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << TodaysLog();
    EXPECT_EQ(ItemTails().size(), 1u);
    // No other file was made beside the database.
    EXPECT_EQ(std::vector<std::string>{"Host.db"}, [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }()) << "nothing beside the database";
}

} // namespace
