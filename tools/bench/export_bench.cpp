// The export benchmark: the plug-in's invoice export of the demo database against two exporters
// written directly on SQLite's C API (export_bench_minimal.h). Each export runs as a process of
// its own, started afresh for every run, so that every run meets a cold connection and pays its
// own start-up, as a host's export run does. The sides alternate, so that all meet the same load
// of the machine. After every run each side's file must equal the minimal exporter's byte for
// byte.
//
//   export_bench [--invoices N[,N...]] [--per-invoice N] [--runs N] [--dir FOLDER]
//                [--odbc-driver NAME]
//
// For each number of invoices (default 1000,10000) it builds a demo database with N customers
// and per-invoice (default 10) transactions an invoice, and prints each side's best wall-clock
// and processor time of the runs (default 5), the time per invoice, and the ratios of the
// plug-in's time to the others' (best against best, and the range over the runs, run against
// run). With --odbc-driver the plug-in reaches the database through that ODBC driver.
//
// Exits with 1 when the files differ or an export failed.
//
// One side alone, as the benchmark runs it:
//   export_bench --side plugin|minimal|single --database FILE --out FOLDER --date DAYS

#include "HostRoad.h"
#include "PluginLibrary.h"
#include "export_bench_minimal.h"

#include "platform/os/Environment.h"
#include "platform/os/FileSystem.h"
#include "tools/demo/DemoDatabase.h"
#include "tools/demo/DemoInvoices.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class TSide { Plugin, Minimal, Single };
constexpr std::array kSides{TSide::Plugin, TSide::Minimal, TSide::Single};

const char* SideName(TSide Side) {
    switch (Side) {
    case TSide::Plugin:
        return "plugin";
    case TSide::Minimal:
        return "minimal";
    case TSide::Single:
        return "single";
    }
    return "";
}

struct TOptions {
    std::vector<int> Invoices{1000, 10000};
    int PerInvoice = 10;
    int Runs = 5;
    fs::path Dir = fs::current_path() / "bench-run";
    std::string OdbcDriver;
    // One side alone.
    std::string Side;
    std::string Database;
    std::string Out;
    int ExportDay = 0;
};

std::vector<int> ParseCounts(const std::string& Text) {
    std::vector<int> counts;
    std::stringstream items(Text);
    for (std::string item; std::getline(items, item, ',');) {
        counts.push_back(std::stoi(item));
    }
    if (counts.empty()) {
        throw std::invalid_argument(Text);
    }
    return counts;
}

bool ParseOptions(int argc, char** argv, TOptions& Options) {
    if (argc % 2 == 0) {
        return false;
    }
    const std::map<std::string, std::function<void(const std::string&)>> setters{
        {"--invoices", [&](const std::string& V) { Options.Invoices = ParseCounts(V); }},
        {"--per-invoice", [&](const std::string& V) { Options.PerInvoice = std::stoi(V); }},
        {"--runs", [&](const std::string& V) { Options.Runs = std::max(1, std::stoi(V)); }},
        {"--dir", [&](const std::string& V) { Options.Dir = fs::absolute(V); }},
        {"--odbc-driver", [&](const std::string& V) { Options.OdbcDriver = V; }},
        {"--side", [&](const std::string& V) { Options.Side = V; }},
        {"--database", [&](const std::string& V) { Options.Database = V; }},
        {"--out", [&](const std::string& V) { Options.Out = V; }},
        {"--date", [&](const std::string& V) { Options.ExportDay = std::stoi(V); }},
    };
    for (int i = 1; i + 1 < argc; i += 2) {
        const auto setter = setters.find(argv[i]);
        if (setter == setters.end()) {
            return false;
        }
        try {
            setter->second(argv[i + 1]);
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

// The invoice file a side writes into its folder.
fs::path ExportFile(const fs::path& Folder, TDateTime ExportDate) {
    return NativePath(InvoiceFileName(SystemPath(Folder.string()), ExportDate));
}

// ---- one side, in its own process

double SecondsSince(std::chrono::steady_clock::time_point Start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// Runs the side's export; prints the seconds its export took (for the plug-in: its export calls,
// from SetInvoiceVars to CloseInvoiceFile, without loading and unloading it).
int RunSide(const TOptions& Options) {
    const TDateTime exportDate = Options.ExportDay;
    const fs::path file = ExportFile(Options.Out, exportDate);
    const Demo::TDemoConnection connection = Demo::DemoConnection(Options.Database);
    double seconds = 0;
    if (Options.Side == SideName(TSide::Plugin)) {
        const TPluginLibrary plugin(LEDRIX_PLUGIN_PATH);
        if (!plugin.IsLoaded()) {
            std::cerr << "Cannot load " << LEDRIX_PLUGIN_PATH << ": " << plugin.Error() << "\n";
            return 2;
        }
        THostRecord record;
        record.SetExportDir(SystemPath(Options.Out));
        record.SetExportDate(exportDate);
        const std::vector<Demo::TDemoInvoice> invoices = Demo::ReadDemoInvoices(connection);
        const auto start = std::chrono::steady_clock::now();
        if (!TInvoiceExport(plugin).Run(record, invoices)) {
            std::cerr << "An export returned False; see the daily log in " << fs::current_path() / "Logs"
                      << "\n";
            return 1;
        }
        seconds = SecondsSince(start);
    } else {
        const std::vector<Demo::TDemoInvoice> invoices = Demo::ReadDemoInvoices(connection);
        const auto start = std::chrono::steady_clock::now();
        if (Options.Side == SideName(TSide::Minimal)) {
            Bench::MinimalExport(Options.Database, invoices, file.string());
        } else {
            Bench::SingleQueryExport(Options.Database, invoices, file.string());
        }
        seconds = SecondsSince(start);
    }
    std::printf("%.9f\n", seconds);
    return 0;
}

// ---- the benchmark

struct TTimes {
    // The export alone, as the side measured it.
    double Export = 0;
    // The whole process.
    double Wall = 0;
    double Cpu = 0;
};

double Seconds(const timeval& Time) {
    return static_cast<double>(Time.tv_sec) + static_cast<double>(Time.tv_usec) / 1e6;
}

// Runs this program with Arguments and waits for it; its times.
TTimes RunProcess(const std::vector<std::string>& Arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : Arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    int output[2];
    if (pipe(output) != 0) {
        throw std::runtime_error(std::string("Cannot make a pipe: ") + std::strerror(errno));
    }
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error(std::string("Cannot start a process: ") + std::strerror(errno));
    }
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(output[1]);
    std::string printed;
    char buffer[256];
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) {
            printed.append(buffer, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    close(output[0]);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error(std::string("Cannot wait for a process: ") + std::strerror(errno));
        }
    }
    const double wall = SecondsSince(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || printed.empty()) {
        throw std::runtime_error("The " + Arguments[2] + " export failed");
    }
    return {std::stod(printed), wall, Seconds(usage.ru_utime) + Seconds(usage.ru_stime)};
}

std::string ReadFile(const fs::path& Path) {
    std::ifstream file(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

long LineCount(const std::string& Text) {
    return static_cast<long>(std::count(Text.begin(), Text.end(), '\n'));
}

struct TSideRuns {
    std::vector<TTimes> Runs;
    TTimes Best() const {
        TTimes best = Runs.front();
        for (const TTimes& run : Runs) {
            best.Export = std::min(best.Export, run.Export);
            best.Wall = std::min(best.Wall, run.Wall);
            best.Cpu = std::min(best.Cpu, run.Cpu);
        }
        return best;
    }
};

struct TRange {
    double Low = 0;
    double High = 0;
};

// The ratio of A's time to B's, run against run.
TRange RatioRange(const TSideRuns& A, const TSideRuns& B, double TTimes::*Time) {
    TRange range{1e300, 0};
    for (std::size_t run = 0; run < A.Runs.size(); ++run) {
        const double ratio = A.Runs[run].*Time / (B.Runs[run].*Time);
        range.Low = std::min(range.Low, ratio);
        range.High = std::max(range.High, ratio);
    }
    return range;
}

const char* Title(TSide Side) {
    switch (Side) {
    case TSide::Plugin:
        return "plug-in";
    case TSide::Minimal:
        return "minimal exporter";
    case TSide::Single:
        return "single query";
    }
    return "";
}

void PrintSize(int Invoices, long Lines, const std::map<TSide, TSideRuns>& Sides, int RunCount) {
    std::printf("\n%d invoices, %ld lines, best of %d runs of each side\n", Invoices, Lines, RunCount);
    std::printf("                    export    process wall  process CPU   export per invoice\n");
    for (const TSide side : kSides) {
        const TTimes best = Sides.at(side).Best();
        std::printf("%-18s %7.3f s  %9.3f s  %9.3f s  %9.1f us\n", Title(side), best.Export, best.Wall,
                    best.Cpu, best.Export / Invoices * 1e6);
    }
    const TSideRuns& plugin = Sides.at(TSide::Plugin);
    for (const TSide other : {TSide::Minimal, TSide::Single}) {
        const TSideRuns& runs = Sides.at(other);
        std::printf("plug-in / %s:", other == TSide::Minimal ? "minimal" : "single");
        for (const auto& [name, time] :
             {std::pair{"export", &TTimes::Export}, std::pair{"process CPU", &TTimes::Cpu},
              std::pair{"process wall", &TTimes::Wall}}) {
            const TRange range = RatioRange(plugin, runs, time);
            std::printf("  %s %.2f (runs %.2f-%.2f)", name, plugin.Best().*time / (runs.Best().*time),
                        range.Low, range.High);
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

// Runs the sides on a database of Invoices invoices; false when a file differed.
bool BenchSize(const char* Program, const TOptions& Options, int Invoices) {
    const fs::path dir = Options.Dir / std::to_string(Invoices);
    const fs::path demo = dir / "Demo";
    fs::create_directories(demo);
    const std::string database = Demo::DemoDatabaseFile(demo.string());
    Demo::BuildDemoDatabase(database, {std::max(80, Invoices / 25), Invoices, Invoices * Options.PerInvoice});
    Demo::WriteConnectionSettings(demo.string(), Demo::DemoConnection(database, Options.OdbcDriver));
    SetEnvironmentValue("CORVANE_HOME", SystemPath(demo.string()));

    const int exportDay = static_cast<int>(Date());
    const auto fileOf = [&](TSide Side) { return ExportFile(dir / SideName(Side), exportDay); };
    std::map<TSide, TSideRuns> sides;
    long lines = 0;
    bool equal = true;
    for (int run = 0; run < Options.Runs; ++run) {
        for (const TSide side : kSides) {
            const fs::path out = dir / SideName(side);
            fs::create_directories(out);
            fs::remove(fileOf(side));
            sides[side].Runs.push_back(
                RunProcess({Program, "--side", SideName(side), "--database", database, "--out", out.string(),
                            "--date", std::to_string(exportDay)}));
        }
        const std::string expected = ReadFile(fileOf(TSide::Minimal));
        lines = LineCount(expected);
        for (const TSide side : {TSide::Plugin, TSide::Single}) {
            equal = ReadFile(fileOf(side)) == expected && equal;
        }
    }
    PrintSize(Invoices, lines, sides, Options.Runs);
    if (!equal) {
        std::printf("files differ\n");
    }
    return equal;
}

} // namespace

int main(int argc, char** argv) {
    TOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: export_bench [--invoices N[,N...]] [--per-invoice N] [--runs N] [--dir FOLDER]"
                     " [--odbc-driver NAME]\n";
        return 2;
    }
    try {
        if (!options.Side.empty()) {
            return RunSide(options);
        }
        std::printf("Each run of each side is a process of its own; times in seconds.\n");
        bool equal = true;
        for (const int invoices : options.Invoices) {
            equal = BenchSize(argv[0], options, invoices) && equal;
        }
        std::printf("\nfiles %s\n", equal ? "equal" : "differ");
        return equal ? 0 : 1;
    } catch (const std::exception& E) {
        std::cerr << E.what() << "\n";
        return 2;
    }
}
