#include "export/unit/Ledrix.h"

#include "export/unit/ExportVars.h"
#include "export/unit/InvoiceFile.h"
#include "export/unit/ItemLines.h"
#include "export/unit/LedrixLog.h"
#include "export/unit/OpenFiles.h"
#include "framework/util/UnitController.h"
#include "platform/rtl/Exception.h"

#include <atomic>
#include <cfenv>
#include <chrono>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

namespace Ledrix {

bool InfoLogging = false;

namespace {

constexpr int kShutdownDelay = 125;

// Set once the process exits with the library loaded.
std::atomic<bool> ProcessExiting{false};

// The exports' lock: the host calls from one thread, but a second one must not corrupt the table
// of open files or the default state.
std::mutex& ExportLock() {
    static std::mutex lock;
    return lock;
}

// Saves the caller's floating-point environment (x87 control and status words and MXCSR) and
// masks every exception for the export's own work; restores the caller's on every way out.
class TFloatingPointGuard {
public:
    TFloatingPointGuard() { std::feholdexcept(&FHost); }
    ~TFloatingPointGuard() { std::fesetenv(&FHost); }
    TFloatingPointGuard(const TFloatingPointGuard&) = delete;
    TFloatingPointGuard& operator=(const TFloatingPointGuard&) = delete;

private:
    std::fenv_t FHost{};
};

// Runs an export's body. An exception becomes a log line of the export's text followed by the
// exception's message, and the result FailureResult; when even the log line cannot be written,
// only the result remains.
template <class TBody> bool Guarded(const char* FailureText, bool FailureResult, TBody Body) noexcept {
    const TFloatingPointGuard floatingPoint;
    std::unique_lock<std::mutex> lock;
    try {
        lock = std::unique_lock<std::mutex>(ExportLock());
    } catch (...) {
        return FailureResult;
    }
    try {
        try {
            return Body();
        } catch (const Exception& E) {
            WriteLog(FailureText + E.Message());
        } catch (const std::exception& E) {
            WriteLog(FailureText + std::string(E.what()));
        } catch (...) {
            WriteLog(FailureText + std::string("Unknown exception"));
        }
    } catch (...) {
        // The log writer failed as well.
    }
    return FailureResult;
}

TExportVars RecordAt(void* Record) {
    if (Record == nullptr) {
        throw EArgumentException("The export record is nil");
    }
    return TExportVars(static_cast<std::byte*>(Record));
}

TExportVars RecordInCell(void* RecordCell) {
    if (RecordCell == nullptr) {
        throw EArgumentException("The cell of the export record is nil");
    }
    void* record = nullptr;
    std::memcpy(&record, RecordCell, sizeof(record));
    return RecordAt(record);
}

} // namespace

void Initialization() {
    if (InfoLogging) {
        WriteLog("Info : Ledrix Economy Export module Initalization code executed.");
    }
}

void Finalization() {
    if (InfoLogging) {
        WriteLog("Info : Ledrix Economy Export module Finalization code executed.");
    }
    // A plain sleep: on Windows this runs under the loader lock, where no window message may be
    // processed.
    std::this_thread::sleep_for(std::chrono::milliseconds(kShutdownDelay));
    TOpenFiles::Instance().CloseAll();
}

void LibraryLoaded(TUnitSequence& AUnits) noexcept {
    const TFloatingPointGuard floatingPoint;
    try {
        AUnits.Startup();
    } catch (...) {
        // A unit that cannot start must not stop the host; the exports report their own failures.
    }
}

void LibraryUnloading(TUnitSequence& AUnits) noexcept {
    if (ProcessExiting) {
        return;
    }
    const TFloatingPointGuard floatingPoint;
    try {
        AUnits.Shutdown();
    } catch (...) {
        // Nothing is left to report to.
    }
}

void LibraryProcessExit() noexcept {
    ProcessExiting = true;
    const TFloatingPointGuard floatingPoint;
    TOpenFiles::Instance().CloseAll();
}

bool SetBookKeepingVars(void* RecordCell, std::int32_t /*Unused*/) noexcept {
    return Guarded("Error : Cannot set BookKeepingVars for Ledrix. - ", false, [&] {
        RecordInCell(RecordCell).SetSeparator(",");
        return true;
    });
}

bool OpenBookKeepingFile(void* Record) noexcept {
    return Guarded("Error : Cannot create Bookkeeping Export File for Ledrix. - ", true, [&] {
        CreateExportDir(RecordAt(Record));
        return true;
    });
}

bool WriteBookKeepingHeader(void* /*Record*/) noexcept {
    return true;
}

bool WriteBookKeepingLine(void* /*Record*/) noexcept {
    return true;
}

bool WriteBookKeepingFooter(void* /*Record*/) noexcept {
    return true;
}

bool CloseBookKeepingFile(void* /*Record*/) noexcept {
    return true;
}

bool SetInvoiceVars(void* RecordCell, std::int32_t /*Unused*/) noexcept {
    return Guarded("Error : Cannot set InvoiceVars for Ledrix. - ", false, [&] {
        TExportVars rec = RecordInCell(RecordCell);
        rec.SetSeparator(",");
        rec.SetInvoiceFlag(false);
        return true;
    });
}

bool OpenInvoiceFile(void* Record) noexcept {
    return Guarded("Error : Cannot create Invoice Export File for Ledrix. - ", false, [&] {
        OpenInvoiceFile(RecordAt(Record));
        return true;
    });
}

bool WriteInvoiceHeader(void* /*Record*/) noexcept {
    return true;
}

bool WriteInvoiceLine(void* Record) noexcept {
    return Guarded("Error : Cannot write Ledrix Invoice Line. - ", false, [&] {
        const TExportVars rec = RecordAt(Record);
        if (!WriteInvoiceCustomerLine(rec)) {
            return false;
        }
        const bool written = WriteInvoiceItemLines(rec);
        WriteOutInvoiceFile(rec);
        return written;
    });
}

bool WriteInvoiceFooter(void* /*Record*/) noexcept {
    return true;
}

bool CloseInvoiceFile(void* Record) noexcept {
    return Guarded("Error : Cannot close Ledrix Invoice Export File. - ", false, [&] {
        CloseInvoiceFile(RecordAt(Record));
        return true;
    });
}

bool OpenCustomerFile(void* /*Record*/) noexcept {
    return true;
}

bool WriteCustomerHeader(void* /*Record*/) noexcept {
    return true;
}

bool WriteCustomerLine(void* /*Record*/) noexcept {
    return true;
}

bool WriteCustomerFooter(void* /*Record*/) noexcept {
    return true;
}

bool CloseCustomerFile(void* /*Record*/) noexcept {
    return true;
}

char16_t GetDecSep(char16_t Ch) noexcept {
    return Ch == u',' ? u'.' : u',';
}

TUnitInfo LedrixUnit() {
    return {"Ledrix", Initialization, Finalization};
}

} // namespace Ledrix
