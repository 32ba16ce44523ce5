// Drives the plug-in's invoice export as the host program does: the invoices of the demo
// database, one record filled at the record's byte offsets for each, passed to the exports in
// the host's order.
//
//   testhost [--out FOLDER] [--demo FOLDER] [--plugin FILE] [--date YYYY-MM-DD]
//            [--odbc-driver NAME] [--compare FILE]
//
// The demo folder's Demo.db is built first when it is missing, where the build has SQLite; the
// Windows build takes one a Linux run built. The invoices are read, and the plug-in reaches the
// database, through SQLite's own driver, or through the named ODBC driver (on Windows always
// ODBC, by default "SQLite3"). The export date is today unless given. With --compare the invoice
// file must equal FILE byte for byte.
//
// Prints the invoice file's name and its number of lines; exits with 1 when an export failed,
// the file does not hold one customer line per invoice or differs from the one to compare with.

#include "HostRoad.h"
#include "PluginLibrary.h"

#include "platform/os/Environment.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"
#include "tools/demo/DemoConnection.h"
#include "tools/demo/DemoInvoices.h"
#ifdef CORVANE_DEMO_BUILDER
#include "tools/demo/DemoDatabase.h"
#endif

#include <cstddef>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

struct TOptions {
    std::string OutDir = GetCurrentDir() + "\\Export";
    std::string DemoDir = GetCurrentDir() + "\\Demo";
    std::string Plugin;
    TDateTime ExportDate = Date();
    std::string OdbcDriver;
    std::string CompareWith;
};

std::string DefaultPlugin() {
    const std::string exe = ExeFileName();
    return exe.substr(0, exe.find_last_of('\\') + 1) + LEDRIX_PLUGIN_NAME;
}

std::string SystemPathOf(const std::string& Argument) {
    return SystemPath(std::filesystem::absolute(Argument).string());
}

std::optional<TDateTime> ParseDate(const std::string& Text) {
    int year = 0, month = 0, day = 0;
    char end = 0;
    TDateTime date = 0;
    if (std::sscanf(Text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &end) != 3 ||
        !TryEncodeDate(year, month, day, date)) {
        return std::nullopt;
    }
    return date;
}

bool ParseOptions(int argc, char** argv, TOptions& Options) {
    Options.Plugin = DefaultPlugin();
    if (argc % 2 == 0) {
        return false;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--out") {
            Options.OutDir = SystemPathOf(value);
        } else if (option == "--demo") {
            Options.DemoDir = SystemPathOf(value);
        } else if (option == "--plugin") {
            Options.Plugin = SystemPathOf(value);
        } else if (option == "--compare") {
            Options.CompareWith = SystemPathOf(value);
        } else if (option == "--odbc-driver") {
            Options.OdbcDriver = value;
        } else if (option == "--date") {
            const std::optional<TDateTime> date = ParseDate(value);
            if (!date) {
                return false;
            }
            Options.ExportDate = *date;
        } else {
            return false;
        }
    }
    return true;
}

std::string ReadFile(const std::string& FileName) {
    std::ifstream file(FileName, std::ios::binary);
    if (!file) {
        throw std::runtime_error("Cannot read " + FileName);
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct TLineCount {
    std::size_t Lines = 0;
    std::size_t CustomerLines = 0;
};

TLineCount CountLines(const std::string& Text) {
    TLineCount count;
    for (std::size_t start = 0, end = Text.find("\r\n"); end != std::string::npos;
         start = end + 2, end = Text.find("\r\n", start)) {
        ++count.Lines;
        if (end - start >= 12 && Text.compare(start + 10, 2, "01") == 0) {
            ++count.CustomerLines;
        }
    }
    return count;
}

// The number of the first line where the two texts differ; 0 when they are equal.
std::size_t FirstDifferentLine(const std::string& Text, const std::string& Other) {
    if (Text == Other) {
        return 0;
    }
    std::size_t line = 1;
    for (std::size_t i = 0; i < Text.size() && i < Other.size() && Text[i] == Other[i]; ++i) {
        if (Text[i] == '\n') {
            ++line;
        }
    }
    return line;
}

// The invoices to export, read from the demo folder's database, whose connection the folder's
// settings then name for the plug-in.
std::vector<Demo::TDemoInvoice> PrepareDemo(const TOptions& Options) {
    const std::string folder = NativePath(Options.DemoDir);
    const std::string database = Demo::DemoDatabaseFile(folder);
#ifdef CORVANE_DEMO_BUILDER
    if (Demo::PrepareDemoFolder(folder)) {
        std::cout << "Built the demo database " << database << "\n";
    }
#else
    if (!std::filesystem::exists(database)) {
        throw std::runtime_error(
            "There is no " + database +
            "; this build cannot build one: copy the one a Linux run of the test host built");
    }
#endif
    const Demo::TDemoConnection connection = Demo::DemoConnection(database, Options.OdbcDriver);
    Demo::WriteConnectionSettings(folder, connection);
    // The plug-in's default connection state opens the database named by this UserId.Sys.
    SetEnvironmentValue("CORVANE_HOME", Options.DemoDir);
    return Demo::ReadDemoInvoices(connection);
}

} // namespace

int main(int argc, char** argv) {
    TOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: testhost [--out FOLDER] [--demo FOLDER] [--plugin FILE] [--date YYYY-MM-DD]\n"
                     "                [--odbc-driver NAME] [--compare FILE]\n";
        return 2;
    }

    std::vector<Demo::TDemoInvoice> invoices;
    try {
        invoices = PrepareDemo(options);
    } catch (const std::exception& E) {
        std::cerr << "Cannot prepare the demo database in " << NativePath(options.DemoDir) << ": " << E.what()
                  << "\n";
        return 2;
    }

    const TPluginLibrary library(NativePath(options.Plugin));
    if (!library.IsLoaded()) {
        std::cerr << "Cannot load " << options.Plugin << ": " << library.Error() << "\n";
        return 2;
    }

    THostRecord record;
    if (!record.SetExportDir(options.OutDir)) {
        std::cerr << "The export folder's name is longer than 255 characters: " << options.OutDir << "\n";
        return 2;
    }
    record.SetExportDate(options.ExportDate);

    bool ok = TInvoiceExport(library).Run(record, invoices);
    const std::string fileName = NativePath(InvoiceFileName(options.OutDir, options.ExportDate));
    try {
        const std::string text = ReadFile(fileName);
        const TLineCount count = CountLines(text);
        std::cout << "Invoice file: " << fileName << "\n" << count.Lines << " lines\n";
        if (count.CustomerLines != invoices.size()) {
            std::cerr << "Expected one customer line for each of the " << invoices.size() << " invoices\n";
            ok = false;
        }
        if (!options.CompareWith.empty()) {
            const std::string other = NativePath(options.CompareWith);
            if (const std::size_t line = FirstDifferentLine(text, ReadFile(other)); line != 0) {
                std::cerr << "The invoice file differs from " << other << " from line " << line << " on\n";
                ok = false;
            } else {
                std::cout << "Equal byte for byte to " << other << "\n";
            }
        }
    } catch (const std::exception& E) {
        std::cerr << E.what() << "\n";
        ok = false;
    }
    if (!ok) {
        std::cout << "See the daily log in " << NativePath(GetCurrentDir() + "\\Logs") << "\n";
    }
    return ok ? 0 : 1;
}
