// The export benchmark: the plug-in's invoice export of the demo database against the minimal
// exporter written directly on SQLite's C API. Both write the same file; the program prints both
// times (the best of the runs, wall-clock and processor), their ratios, and whether the files are equal.
//
//   export_bench [--invoices N] [--transactions N] [--runs N] [--dir FOLDER]
//
// Exits with 1 when the files differ or an export failed.

#include "HostRoad.h"
#include "PluginLibrary.h"
#include "export_bench_minimal.h"

#include "platform/os/Environment.h"
#include "platform/os/FileSystem.h"
#include "tools/demo/DemoDatabase.h"
#include "tools/demo/DemoInvoices.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct TOptions {
    Demo::TDemoSize Size{400, 10000, 100000};
    int Runs = 3;
    fs::path Dir = fs::current_path() / "bench-run";
};

bool ParseOptions(int argc, char** argv, TOptions& Options) {
    if (argc % 2 == 0) {
        return false;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--invoices") {
            Options.Size.Invoices = std::stoi(value);
        } else if (option == "--transactions") {
            Options.Size.Transactions = std::stoi(value);
        } else if (option == "--runs") {
            Options.Runs = std::max(1, std::stoi(value));
        } else if (option == "--dir") {
            Options.Dir = fs::absolute(value);
        } else {
            return false;
        }
    }
    return true;
}

struct TTimes {
    double Wall = 0;
    double Cpu = 0;
};

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The wall-clock and processor times of one run of Body, in seconds.
TTimes Timed(const std::function<void()>& Body) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    Body();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            CpuSeconds() - cpuStart};
}

void KeepBest(TTimes& Best, const TTimes& Run, bool First) {
    Best.Wall = First ? Run.Wall : std::min(Best.Wall, Run.Wall);
    Best.Cpu = First ? Run.Cpu : std::min(Best.Cpu, Run.Cpu);
}

std::string ReadFile(const fs::path& Path) {
    std::ifstream file(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv) {
    TOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: export_bench [--invoices N] [--transactions N] [--runs N] [--dir FOLDER]\n";
        return 2;
    }
    try {
        const fs::path demo = options.Dir / "Demo";
        fs::create_directories(demo);
        const std::string database = Demo::DemoDatabaseFile(demo.string());
        Demo::BuildDemoDatabase(database, options.Size);
        const Demo::TDemoConnection connection = Demo::DemoConnection(database);
        Demo::WriteConnectionSettings(demo.string(), connection);
        SetEnvironmentValue("CORVANE_HOME", SystemPath(demo.string()));

        const TPluginLibrary plugin(LEDRIX_PLUGIN_PATH);
        if (!plugin.IsLoaded()) {
            std::cerr << "Cannot load " << LEDRIX_PLUGIN_PATH << ": " << plugin.Error() << "\n";
            return 2;
        }
        const TDateTime exportDate = Date();
        const std::string pluginDir = SystemPath((options.Dir / "Plugin").string());
        const fs::path pluginFile = NativePath(InvoiceFileName(pluginDir, exportDate));
        const fs::path minimalFile = options.Dir / "Minimal" / pluginFile.filename();
        fs::create_directories(minimalFile.parent_path());

        // The two alternate, so that both meet the same load of the machine.
        bool exported = true;
        long lines = 0;
        TTimes pluginTime;
        TTimes minimalTime;
        for (int run = 0; run < options.Runs; ++run) {
            KeepBest(pluginTime, Timed([&] {
                         const std::vector<Demo::TDemoInvoice> invoices = Demo::ReadDemoInvoices(connection);
                         THostRecord record;
                         record.SetExportDir(pluginDir);
                         record.SetExportDate(exportDate);
                         exported = TInvoiceExport(plugin).Run(record, invoices) && exported;
                     }),
                     run == 0);
            KeepBest(minimalTime, Timed([&] {
                         lines = Bench::MinimalExport(database, Demo::ReadDemoInvoices(connection),
                                                      minimalFile.string());
                     }),
                     run == 0);
        }

        const bool equal = ReadFile(pluginFile) == ReadFile(minimalFile);
        std::printf("%d invoices, %d transactions, %ld lines, best of %d runs\n", options.Size.Invoices,
                    options.Size.Transactions, lines, options.Runs);
        std::printf("                  wall      processor\n");
        std::printf("plug-in:          %.3f s   %.3f s\n", pluginTime.Wall, pluginTime.Cpu);
        std::printf("minimal exporter: %.3f s   %.3f s\n", minimalTime.Wall, minimalTime.Cpu);
        std::printf("ratio:            %.2f      %.2f\n", pluginTime.Wall / minimalTime.Wall,
                    pluginTime.Cpu / minimalTime.Cpu);
        std::printf("files %s\n", equal ? "equal" : "differ");
        if (!exported) {
            std::cerr << "An export returned False; see the daily log in " << fs::current_path() / "Logs"
                      << "\n";
        }
        return equal && exported ? 0 : 1;
    } catch (const std::exception& E) {
        std::cerr << E.what() << "\n";
        return 2;
    }
}
