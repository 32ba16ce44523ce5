// Drives the plug-in's invoice export as the host program does: the invoices of the demo
// database, one record filled at the record's byte offsets for each, passed to the exports in
// the host's order. The demo database is built first when its folder holds none.
//
//   testhost [--out FOLDER] [--demo FOLDER] [--plugin FILE]
//
// Prints the invoice file's name and its number of lines; exits with 1 when an export failed or
// the file does not hold one customer line per invoice.

#include "HostRoad.h"
#include "PluginLibrary.h"

#include "platform/os/Environment.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"
#include "tools/demo/DemoDatabase.h"
#include "tools/demo/DemoInvoices.h"

#include <cstddef>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

struct TLineCount {
    std::size_t Lines = 0;
    std::size_t CustomerLines = 0;
};

TLineCount CountLines(const std::string& FileName) {
    std::ifstream file(FileName, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    TLineCount count;
    for (std::size_t start = 0, end = text.find("\r\n"); end != std::string::npos;
         start = end + 2, end = text.find("\r\n", start)) {
        ++count.Lines;
        if (text.compare(start + 10, 2, "01") == 0) {
            ++count.CustomerLines;
        }
    }
    return count;
}

std::string DefaultPlugin() {
    const std::string exe = ExeFileName();
    return exe.substr(0, exe.find_last_of('\\') + 1) + LEDRIX_PLUGIN_NAME;
}

int Usage() {
    std::cerr << "usage: testhost [--out FOLDER] [--demo FOLDER] [--plugin FILE]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string outDir = GetCurrentDir() + "\\Export";
    std::string demoDir = GetCurrentDir() + "\\Demo";
    std::string plugin = DefaultPlugin();
    if (argc % 2 == 0) {
        return Usage();
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = SystemPath(std::filesystem::absolute(argv[i + 1]).string());
        if (option == "--out") {
            outDir = value;
        } else if (option == "--demo") {
            demoDir = value;
        } else if (option == "--plugin") {
            plugin = value;
        } else {
            return Usage();
        }
    }

    std::vector<Demo::TDemoInvoice> invoices;
    try {
        const std::string demo = NativePath(demoDir);
        if (Demo::PrepareDemoFolder(demo)) {
            std::cout << "Built the demo database " << Demo::DemoDatabaseFile(demo) << "\n";
        }
        invoices = Demo::ReadDemoInvoices(Demo::DemoDatabaseFile(demo));
        // The plug-in's default connection state opens the database named by this UserId.Sys.
        SetEnvironmentValue("CORVANE_HOME", demoDir);
    } catch (const std::exception& E) {
        std::cerr << "Cannot prepare the demo database in " << NativePath(demoDir) << ": " << E.what()
                  << "\n";
        return 2;
    }

    const TPluginLibrary library(NativePath(plugin));
    if (!library.IsLoaded()) {
        std::cerr << "Cannot load " << plugin << ": " << library.Error() << "\n";
        return 2;
    }

    THostRecord record;
    const TDateTime exportDate = Date();
    if (!record.SetExportDir(outDir)) {
        std::cerr << "The export folder's name is longer than 255 characters: " << outDir << "\n";
        return 2;
    }
    record.SetExportDate(exportDate);

    bool ok = TInvoiceExport(library).Run(record, invoices);
    const std::string fileName = NativePath(InvoiceFileName(outDir, exportDate));
    const TLineCount count = CountLines(fileName);
    std::cout << "Invoice file: " << fileName << "\n" << count.Lines << " lines\n";
    if (count.CustomerLines != invoices.size()) {
        std::cerr << "Expected one customer line for each of the " << invoices.size() << " invoices\n";
        ok = false;
    }
    if (!ok) {
        std::cout << "See the daily log in " << NativePath(GetCurrentDir() + "\\Logs") << "\n";
    }
    return ok ? 0 : 1;
}
