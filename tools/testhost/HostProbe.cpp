// A host that ends or reloads the plug-in the way careless hosts do, for the plug-in's tests. It
// runs in a folder of its own (its daily log lands there), with the plug-in's default database in
// CORVANE_HOME, and prints each export's result as "<export> <bill> <0|1>".
//
//   hostprobe PLUGIN FOLDER DATABASE_HOME exit-loaded
//       writes the invoice of bill 1 and exits with status 7, the plug-in loaded and its file open
//   hostprobe PLUGIN FOLDER DATABASE_HOME file-limit BYTES INVOICES
//       exports the bills 1 to INVOICES with every file limited to BYTES (SIGXFSZ ignored here)
//   hostprobe PLUGIN FOLDER DATABASE_HOME reload
//       opens a file with a first record, unloads and loads the plug-in again, opens a file with a
//       second record and then writes bill 1 with the first record and bill 2 with the second

#include "HostRecord.h"
#include "HostRoad.h"
#include "PluginLibrary.h"

#include "platform/os/FileSystem.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace HostRecord;

class TProbe {
public:
    explicit TProbe(const std::string& Plugin) : FPlugin(std::make_unique<TPluginLibrary>(Plugin)) {}

    bool Loaded() const { return FPlugin->IsLoaded(); }
    const std::string& Error() const { return FPlugin->Error(); }

    void Reload(const std::string& Plugin) {
        FPlugin.reset();
        FPlugin = std::make_unique<TPluginLibrary>(Plugin);
    }

    bool SetInvoiceVars(THostRecord& Record) {
        void* address = Record.Data();
        const auto function = reinterpret_cast<TSetVars>(FPlugin->Function("SetInvoiceVars"));
        return function != nullptr && function(&address, 0) == 1;
    }

    // Calls the export and prints its result.
    bool Call(const char* Name, THostRecord& Record, int Bill) {
        const auto function = reinterpret_cast<TRecordCall>(FPlugin->Function(Name));
        const bool result = function != nullptr && function(Record.Data()) == 1;
        std::printf("%s %d %d\n", Name, Bill, result ? 1 : 0);
        std::fflush(stdout);
        return result;
    }

private:
    std::unique_ptr<TPluginLibrary> FPlugin;
};

// A record for bill Bill, exporting into Folder\Export.
void FillRecord(THostRecord& Record, const std::string& Folder, int Bill) {
    Record.SetExportDir(SystemPath(Folder) + "\\Export");
    Record.SetExportDate(EncodeDate(2026, 12, 16));
    Demo::TDemoInvoice invoice;
    invoice.BillNo = Bill;
    invoice.HeadNumber = Bill;
    invoice.HeadCode = "HC";
    invoice.HeadAccountFallback = "4711";
    invoice.NumberText = std::to_string(Bill);
    invoice.Name1 = "Probe";
    invoice.Name2 = "Customer " + std::to_string(Bill);
    invoice.Year = 2026;
    invoice.Month = 12;
    invoice.Day = 15;
    invoice.DueDays = 14;
    Record.FillInvoice(invoice);
}

void SetBill(THostRecord& Record, int Bill) {
    Record.Set<std::int32_t>(kBillNo, Bill);
    Record.Set<std::int32_t>(kHeadNumber, Bill);
}

int FileLimit(TProbe& Probe, const std::string& Folder, rlim_t Bytes, int Invoices) {
    const rlimit limit{Bytes, Bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return 2;
    }
    std::signal(SIGXFSZ, SIG_IGN);
    THostRecord record;
    FillRecord(record, Folder, 1);
    Probe.SetInvoiceVars(record);
    Probe.Call("OpenInvoiceFile", record, 0);
    for (int bill = 1; bill <= Invoices; ++bill) {
        SetBill(record, bill);
        Probe.Call("WriteInvoiceLine", record, bill);
    }
    Probe.Call("CloseInvoiceFile", record, 0);
    return 0;
}

int ExitLoaded(TProbe& Probe, const std::string& Folder) {
    THostRecord record;
    FillRecord(record, Folder, 1);
    Probe.SetInvoiceVars(record);
    Probe.Call("OpenInvoiceFile", record, 0);
    Probe.Call("WriteInvoiceLine", record, 1);
    std::exit(7);
}

int Reload(TProbe& Probe, const std::string& Plugin, const std::string& Folder) {
    THostRecord first;
    FillRecord(first, Folder + "/First", 1);
    Probe.Call("OpenInvoiceFile", first, 0);
    Probe.Reload(Plugin);
    if (!Probe.Loaded()) {
        return 2;
    }
    THostRecord second;
    FillRecord(second, Folder + "/Second", 2);
    Probe.Call("OpenInvoiceFile", second, 0);
    Probe.Call("WriteInvoiceLine", first, 1);
    Probe.Call("WriteInvoiceLine", second, 2);
    Probe.Call("CloseInvoiceFile", second, 0);
    return 0;
}

} // namespace

int main(int Argc, char** Argv) {
    if (Argc < 5) {
        std::fprintf(stderr, "usage: hostprobe PLUGIN FOLDER DATABASE_HOME MODE [ARGS]\n");
        return 2;
    }
    const std::string plugin = Argv[1];
    const std::string folder = Argv[2];
    const std::string mode = Argv[4];
    if (chdir(folder.c_str()) != 0 || setenv("CORVANE_HOME", Argv[3], 1) != 0) {
        return 2;
    }
    TProbe probe(plugin);
    if (!probe.Loaded()) {
        std::fprintf(stderr, "%s\n", probe.Error().c_str());
        return 2;
    }
    if (mode == "exit-loaded") {
        return ExitLoaded(probe, folder);
    }
    if (mode == "file-limit" && Argc == 7) {
        return FileLimit(probe, folder, static_cast<rlim_t>(std::atoll(Argv[5])), std::atoi(Argv[6]));
    }
    if (mode == "reload") {
        return Reload(probe, plugin, folder);
    }
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
