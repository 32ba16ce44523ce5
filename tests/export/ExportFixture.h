#pragma once
// Export tests run in a temporary folder of their own as current directory, with a clock the
// test sets, and build host records byte by byte as the host program does.

#include "export/unit/LedrixLog.h"
#include "export/unit/OpenFiles.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// WriteInvoiceLine reads the invoice's item lines from table Transactions of the library's
// default database, which the test executable sets up with this table.
inline constexpr const char* kTransactionsTable =
    "CREATE TABLE Transactions (TransactionNumber INTEGER PRIMARY KEY AUTOINCREMENT, "
    "InvoiceBillNumber INTEGER, ShowOnBillFlag BIT, MovedDeleted BIT, Payment TINYINT, "
    "TextOverwrite VARCHAR(100), PriceOverwrite FLOAT, AccountNumber INTEGER)";

class TExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        FOldDir = std::filesystem::current_path();
        FTemp = std::make_unique<TTempDir>("ledrix-test-");
        FDir = FTemp->Path();
        std::filesystem::current_path(FDir);
        SetTime(2026, 12, 15, 14, 3, 7, 45);
    }

    void TearDown() override {
        // Windows removes no folder that holds an open file.
        Ledrix::TOpenFiles::Instance().CloseAll();
        ResetClock();
        std::filesystem::current_path(FOldDir);
        FTemp.reset();
    }

    void SetTime(int Year, int Month, int Day, int Hour, int Minute, int Second, int Msec) {
        const TDateTime now = EncodeDate(Year, Month, Day) + EncodeTime(Hour, Minute, Second, Msec);
        SetClock([now] { return now; });
    }

    // The test folder in the system's form.
    std::string Dir() const { return SystemPath(FDir.string()); }

    static std::string ReadFile(const std::filesystem::path& Path) {
        std::ifstream file(Path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // The daily log of the running test executable, as UTF-8.
    std::string TodaysLog() const {
        return AnsiToUtf8(
            ReadFile(FDir / "Logs" / ("20261215." + Ledrix::LogBaseName(ExeFileName()) + ".Txt")));
    }

    // The log line a message of the clock's time gives.
    static std::string LogLine(const std::string& Rewritten) {
        return "- 14:03:07,45\t" + Rewritten + "\r\n";
    }

private:
    std::filesystem::path FOldDir;
    std::unique_ptr<TTempDir> FTemp;
    std::filesystem::path FDir;
};

// The host's offsets of the record's fields.
namespace HostOffset {
constexpr std::size_t Separator = 14;
constexpr std::size_t ExportDir = 3855;
constexpr std::size_t ExportDate = 4488;
constexpr std::size_t State = 4788;
constexpr std::size_t InvoiceFlag = 4792;
constexpr std::size_t BillNo = 4816;
constexpr std::size_t HeadNumber = 4820;
constexpr std::size_t DueDays = 6408;
constexpr std::size_t InvoiceDate = 6432;
constexpr std::size_t Name1 = 7464;
constexpr std::size_t Name2 = 7720;
constexpr std::size_t Address1 = 7976;
constexpr std::size_t Address2 = 8232;
constexpr std::size_t PostalCode = 8744;
constexpr std::size_t City = 9000;
constexpr std::size_t HeadAccountFallback = 9768;
constexpr std::size_t NameExtra = 10024;
constexpr std::size_t MarkedValue = 11048;
constexpr std::size_t HeadAccount = 12364;
constexpr std::size_t NumberText = 12372;
constexpr std::size_t HeadCode = 13652;
constexpr std::size_t ExportFile = 14948;
constexpr std::size_t ExportFileSize = 730;
} // namespace HostOffset

// A host record filled at the host's byte offsets.
class TRecordBytes {
public:
    TRecordBytes() : FBytes(15678, std::byte{0xCC}) {}

    void* Data() { return FBytes.data(); }
    const std::vector<std::byte>& Bytes() const { return FBytes; }

    void ShortString(std::size_t Offset, const std::string& Utf8) {
        const std::string ansi = Utf8ToAnsi(Utf8);
        FBytes[Offset] = static_cast<std::byte>(ansi.size());
        std::memcpy(&FBytes[Offset + 1], ansi.data(), ansi.size());
    }

    void Int32(std::size_t Offset, std::int32_t Value) {
        std::memcpy(&FBytes[Offset], &Value, sizeof(Value));
    }
    void UInt32(std::size_t Offset, std::uint32_t Value) {
        std::memcpy(&FBytes[Offset], &Value, sizeof(Value));
    }
    void Double(std::size_t Offset, double Value) { std::memcpy(&FBytes[Offset], &Value, sizeof(Value)); }
    void Byte(std::size_t Offset, std::uint8_t Value) { FBytes[Offset] = std::byte{Value}; }

private:
    std::vector<std::byte> FBytes;
};
