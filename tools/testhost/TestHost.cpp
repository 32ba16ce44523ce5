// Drives the plug-in's invoice export as the host program does: one record, filled at the
// record's byte offsets, passed to the exports in the host's order for each sample invoice.
//
//   testhost [--out FOLDER] [--plugin FILE]
//
// Prints the invoice file's name and its number of lines; exits with 1 when an export failed or
// the file does not hold one line per invoice.

#include "PluginLibrary.h"
#include "SampleInvoices.h"

#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

#if defined(__i386__)
#define HOST_CALL __attribute__((stdcall))
#else
#define HOST_CALL
#endif

using TSetVars = std::uint8_t(HOST_CALL*)(void*, std::int32_t);
using TRecordCall = std::uint8_t(HOST_CALL*)(void*);

// The host's record: its size and the offsets of the fields it fills.
constexpr std::size_t kRecordSize = 15678;
constexpr std::size_t kExportDir = 3855;
constexpr std::size_t kExportDate = 4488;
constexpr std::size_t kBillNo = 4816;
constexpr std::size_t kHeadNumber = 4820;
constexpr std::size_t kDueDays = 6408;
constexpr std::size_t kInvoiceDate = 6432;
constexpr std::size_t kName1 = 7464;
constexpr std::size_t kName2 = 7720;
constexpr std::size_t kAddress1 = 7976;
constexpr std::size_t kAddress2 = 8232;
constexpr std::size_t kPostalCode = 8744;
constexpr std::size_t kCity = 9000;
constexpr std::size_t kHeadAccountFallback = 9768;
constexpr std::size_t kNameExtra = 10024;
constexpr std::size_t kMarkedValue = 11048;
constexpr std::size_t kNumberText = 12372;
constexpr std::size_t kHeadCode = 13652;

class THostRecord {
public:
    THostRecord() : FBytes(kRecordSize) {}

    std::byte* Data() { return FBytes.data(); }

    // Stores code-page text behind its length byte; false when it does not fit.
    bool SetShortString(std::size_t Offset, const std::string& Utf8) {
        const std::string ansi = Utf8ToAnsi(Utf8);
        if (ansi.size() > 255) {
            return false;
        }
        FBytes[Offset] = static_cast<std::byte>(ansi.size());
        std::memcpy(&FBytes[Offset + 1], ansi.data(), ansi.size());
        return true;
    }

    template <class T> void Set(std::size_t Offset, T Value) {
        std::memcpy(&FBytes[Offset], &Value, sizeof(Value));
    }

private:
    std::vector<std::byte> FBytes;
};

void FillInvoice(THostRecord& Record, const TSampleInvoice& Invoice) {
    Record.Set<std::int32_t>(kHeadNumber, Invoice.HeadNumber);
    Record.Set<std::int32_t>(kBillNo, Invoice.BillNo);
    Record.Set<std::int32_t>(kDueDays, Invoice.DueDays);
    Record.Set<double>(kInvoiceDate, EncodeDate(Invoice.Year, Invoice.Month, Invoice.Day));
    Record.SetShortString(kHeadCode, Invoice.HeadCode);
    Record.SetShortString(kHeadAccountFallback, Invoice.HeadAccountFallback);
    Record.SetShortString(kNumberText, Invoice.NumberText);
    Record.SetShortString(kName1, Invoice.Name1);
    Record.SetShortString(kName2, Invoice.Name2);
    Record.SetShortString(kNameExtra, Invoice.NameExtra);
    Record.SetShortString(kAddress1, Invoice.Address1);
    Record.SetShortString(kAddress2, Invoice.Address2);
    Record.SetShortString(kPostalCode, Invoice.PostalCode);
    Record.SetShortString(kCity, Invoice.City);
    Record.SetShortString(kMarkedValue, Invoice.MarkedValue);
}

class TInvoiceExport {
public:
    explicit TInvoiceExport(const TPluginLibrary& Plugin) : FPlugin(Plugin) {}

    // Runs the host's road of one export; false when a function is missing or returned False.
    bool Run(THostRecord& Record) {
        void* recordAddress = Record.Data();
        bool ok = SetVars("SetInvoiceVars", &recordAddress);
        ok = Call("OpenInvoiceFile", Record) && ok;
        ok = Call("WriteInvoiceHeader", Record) && ok;
        for (const TSampleInvoice& invoice : SampleInvoices()) {
            FillInvoice(Record, invoice);
            ok = Call("WriteInvoiceLine", Record) && ok;
        }
        ok = Call("WriteInvoiceFooter", Record) && ok;
        ok = Call("CloseInvoiceFile", Record) && ok;
        return ok;
    }

private:
    bool Report(const char* Name, bool Found, std::uint8_t Result) {
        if (!Found) {
            std::cerr << "The plug-in has no export " << Name << "\n";
            return false;
        }
        if (Result != 1) {
            std::cerr << Name << " returned False\n";
            return false;
        }
        return true;
    }

    bool SetVars(const char* Name, void* RecordCell) {
        const auto function = reinterpret_cast<TSetVars>(FPlugin.Function(Name));
        return Report(Name, function != nullptr, function == nullptr ? 0 : function(RecordCell, 0));
    }

    bool Call(const char* Name, THostRecord& Record) {
        const auto function = reinterpret_cast<TRecordCall>(FPlugin.Function(Name));
        return Report(Name, function != nullptr, function == nullptr ? 0 : function(Record.Data()));
    }

    const TPluginLibrary& FPlugin;
};

std::size_t CountLines(const std::string& FileName) {
    std::ifstream file(FileName, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t lines = 0;
    for (std::size_t pos = text.find("\r\n"); pos != std::string::npos; pos = text.find("\r\n", pos + 2)) {
        ++lines;
    }
    return lines;
}

std::string DefaultPlugin() {
    const std::string exe = ExeFileName();
    return exe.substr(0, exe.find_last_of('\\') + 1) + LEDRIX_PLUGIN_NAME;
}

} // namespace

int main(int argc, char** argv) {
    std::string outDir = GetCurrentDir() + "\\Export";
    std::string plugin = DefaultPlugin();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = SystemPath(std::filesystem::absolute(argv[i + 1]).string());
        if (option == "--out") {
            outDir = value;
        } else if (option == "--plugin") {
            plugin = value;
        } else {
            std::cerr << "usage: testhost [--out FOLDER] [--plugin FILE]\n";
            return 2;
        }
    }
    if (argc % 2 == 0) {
        std::cerr << "usage: testhost [--out FOLDER] [--plugin FILE]\n";
        return 2;
    }

    const TPluginLibrary library(NativePath(plugin));
    if (!library.IsLoaded()) {
        std::cerr << "Cannot load " << plugin << ": " << library.Error() << "\n";
        return 2;
    }

    THostRecord record;
    const TDateTime exportDate = Date();
    if (!record.SetShortString(kExportDir, outDir)) {
        std::cerr << "The export folder's name is longer than 255 characters: " << outDir << "\n";
        return 2;
    }
    record.Set<double>(kExportDate, exportDate);

    bool ok = TInvoiceExport(library).Run(record);
    const std::string fileName =
        outDir + "\\" + FormatDateTime("yyyymmdd", exportDate) + " Invoice export from Corvane to Ledrix.TXT";
    const std::size_t lines = CountLines(NativePath(fileName));
    std::cout << "Invoice file: " << NativePath(fileName) << "\n" << lines << " lines\n";
    if (lines != SampleInvoices().size()) {
        std::cerr << "Expected one line for each of the " << SampleInvoices().size() << " invoices\n";
        ok = false;
    }
    if (!ok) {
        std::cout << "See the daily log in " << NativePath(GetCurrentDir() + "\\Logs") << "\n";
    }
    return ok ? 0 : 1;
}
