// The plug-in in a host process of its own, run by hostprobe: a host that exits with the plug-in
// loaded, one that unloads and loads it again between calls, and one whose files hit their size
// limit in the middle of an export.

#include "ExportFixture.h"

#include "platform/db/SqlConnection.h"

#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <sstream>

namespace {

// Three item lines for each of the bills 1 to 40.
constexpr int kBills = 40;
constexpr int kRowsPerBill = 3;
constexpr std::size_t kInvoiceBytes = 516 + kRowsPerBill * 126;

class HostProbes : public TExportTest {
protected:
    void SetUp() override {
        TExportTest::SetUp();
        // The probe gets Home as its fourth argument; UserId.Sys there points the default database
        // at Default.db in it.
        std::filesystem::create_directory("Home");
        const std::string database = (std::filesystem::current_path() / "Home" / "Default.db").string();
        std::ofstream(std::filesystem::path("Home") / "UserId.Sys", std::ios::binary)
            << "[Database]\r\nDriver=sqlite\r\nServerName=(local)\r\nDatabaseName=" << database << "\r\n";
        // Makes the empty file the connection below opens.
        std::ofstream(database, std::ios::binary).close();
        TSQLConnection connection;
        connection.SetDriverName("sqlite");
        connection.Params().Add("Database=" + database);
        connection.ExecuteDirect(kTransactionsTable);
        for (int bill = 1; bill <= kBills; ++bill) {
            for (int row = 1; row <= kRowsPerBill; ++row) {
                connection.ExecuteDirect(
                    "INSERT INTO Transactions (InvoiceBillNumber, ShowOnBillFlag, "
                    "MovedDeleted, Payment, TextOverwrite, PriceOverwrite, AccountNumber) "
                    "VALUES (" +
                    std::to_string(bill) + ", 1, 0, 0, 'Item " + std::to_string(row) + "', 12.5, 1010)");
            }
        }
    }

    struct TRun {
        int Status = -1;
        // "<export> <bill>" to the result printed.
        std::map<std::string, bool> Results;
        std::vector<std::string> Order;
    };

    static TRun Probe(const std::string& Arguments) {
        const std::string folder = std::filesystem::current_path().string();
        // Each fixed argument is single-quoted for the shell; Arguments is appended bare so it
        // splits into separate words.
        const std::string command = std::string("'") + LEDRIX_HOST_PROBE + "' '" + LEDRIX_PLUGIN_FILE +
                                    "' '" + folder + "' '" + folder + "/Home' " + Arguments;
        TRun run;
        FILE* output = popen(command.c_str(), "r");
        char line[256];
        // Each printed line is a call name, a bill number and a result, 1 for True; a repeated
        // name and bill overwrites the earlier result in Results.
        while (output != nullptr && std::fgets(line, sizeof line, output) != nullptr) {
            std::istringstream fields(line);
            std::string name;
            std::string bill;
            int result = 0;
            fields >> name >> bill >> result;
            run.Results[name + " " + bill] = result == 1;
            run.Order.push_back(name + " " + bill);
        }
        const int status = output == nullptr ? -1 : pclose(output);
        // A probe killed by a signal becomes 128 plus the signal's number, as shells report it.
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return run;
    }

    // The probe's daily log, of the day it ran.
    static std::string ProbeLog() {
        std::string log;
        // Joins every file in Logs rather than picking one by name.
        for (const auto& entry : std::filesystem::directory_iterator("Logs")) {
            log += ReadFile(entry.path());
        }
        return log;
    }

    static std::string InvoiceFile(const std::string& Folder = "Export") {
        return ReadFile(std::filesystem::path(Folder) / "20261216 Invoice export from Corvane to Ledrix.TXT");
    }

    // The line head's number of each whole invoice in the file, in order; fails on any line that
    // is not whole.
    static std::vector<int> WholeInvoices(const std::string& File) {
        std::vector<int> invoices;
        int items = kRowsPerBill;
        for (std::size_t at = 0; at < File.size();) {
            const std::size_t end = File.find("\r\n", at);
            EXPECT_NE(end, std::string::npos) << "a line without its end at " << at;
            if (end == std::string::npos) {
                break;
            }
            const std::string line = File.substr(at, end - at);
            // The type sits at columns 11 and 12 and the head number at columns 5 to 10.
            if (line.substr(10, 2) == "01") {
                EXPECT_EQ(line.size(), 514u);
                EXPECT_EQ(items, kRowsPerBill) << "an invoice without all its item lines";
                invoices.push_back(std::stoi(line.substr(4, 6)));
                items = 0;
            } else {
                EXPECT_EQ(line.size(), 124u);
                ++items;
            }
            at = end + 2;
        }
        EXPECT_EQ(items, kRowsPerBill) << "the last invoice lacks item lines";
        return invoices;
    }
};

TEST_F(HostProbes, AHostThatExitsWithThePluginLoadedKeepsItsStatusAndTheOpenFilesLines) {
    const TRun run = Probe("exit-loaded");
    // The probe's host exits with 7; the plug-in left loaded must not change it.
    EXPECT_EQ(run.Status, 7);
    EXPECT_TRUE(run.Results.at("WriteInvoiceLine 1"));
    // Though never closed, the file holds bill 1's invoice whole: one customer line and three item
    // lines.
    EXPECT_EQ(InvoiceFile().size(), kInvoiceBytes);
}

TEST_F(HostProbes, AFileMarkerFromBeforeAReloadIsAFileThatIsNotOpen) {
    const TRun run = Probe("reload");
    ASSERT_EQ(run.Status, 0);
    EXPECT_TRUE(run.Results.at("OpenInvoiceFile 0"));
    // Bill 1 is written with the file marker taken before the reload, which the reloaded plug-in
    // treats as no open file.
    EXPECT_FALSE(run.Results.at("WriteInvoiceLine 1"));
    EXPECT_TRUE(run.Results.at("WriteInvoiceLine 2"));
    EXPECT_TRUE(run.Results.at("CloseInvoiceFile 0"));
    // The first load's file gets nothing, and bill 2 is the only invoice in the second load's
    // folder.
    EXPECT_EQ(InvoiceFile("First/Export"), "");
    EXPECT_EQ(WholeInvoices(InvoiceFile("Second/Export")), std::vector<int>{2}) << ProbeLog();
}

TEST_F(HostProbes, AFileSizeLimitFailsEveryCallFromTheFirstLostLineAndTheClose) {
    // Room for eleven whole invoices and part of the twelfth.
    const TRun run =
        Probe("file-limit " + std::to_string(11 * kInvoiceBytes + 300) + " " + std::to_string(kBills));
    ASSERT_EQ(run.Status, 0);
    std::vector<int> reported;
    for (int bill = 1; bill <= kBills; ++bill) {
        if (run.Results.at("WriteInvoiceLine " + std::to_string(bill))) {
            reported.push_back(bill);
        }
    }
    // The reported bills must be exactly the whole invoices in the file, in order; a partly
    // written line fails WholeInvoices.
    EXPECT_EQ(reported, WholeInvoices(InvoiceFile()));
    // 11 * 894 + 300 = 10134 bytes: eleven invoices fit, and 300 bytes are fewer than the
    // twelfth's 516-byte customer line.
    EXPECT_EQ(reported.size(), 11u);
    EXPECT_FALSE(run.Results.at("CloseInvoiceFile 0"));
    const std::string log = ProbeLog();
    std::size_t failures = 0;
    for (std::size_t at = log.find("Error"); at != std::string::npos; at = log.find("Error", at + 1)) {
        ++failures;
    }
    // One Error per failed write and one for the close: 40 - 11 + 1 = 30.
    EXPECT_EQ(failures, kBills - reported.size() + 1) << log;
}

} // namespace
