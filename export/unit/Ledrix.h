#pragma once
// The export unit: the bodies of the host's eighteen exports. Each takes the host's record (or,
// for the Set...Vars pair, the address of a cell holding the record's address) and never lets an
// exception out: a failure is written to the daily log and reported by the result. The exports
// that do any work run one at a time, with the floating-point exceptions masked; the host's
// floating-point environment is restored before they return. WriteInvoiceLine returns True only
// when its lines were handed to the system.

#include <cstdint>

struct TUnitInfo;
class TUnitSequence;

namespace Ledrix {

// When True, the unit's start-up and shut-down write an Info line to the daily log.
extern bool InfoLogging;

void Initialization();
void Finalization();
// The unit's start-up and shut-down, for the export layer's unit list.
TUnitInfo LedrixUnit();

// The plug-in's hooks. LibraryLoaded starts the library's units (every layer's list, in the
// layers' order); LibraryUnloading stops them when the host unloads the library and goes on
// running. At process exit with the library still loaded, LibraryProcessExit only writes out and
// closes the invoice files still open: the system reclaims the rest, and the objects the units
// would stop may be gone already, so nothing else is touched and LibraryUnloading does nothing
// afterwards.
void LibraryLoaded(TUnitSequence& AUnits) noexcept;
void LibraryUnloading(TUnitSequence& AUnits) noexcept;
void LibraryProcessExit() noexcept;

bool SetBookKeepingVars(void* RecordCell, std::int32_t Unused) noexcept;
bool OpenBookKeepingFile(void* Record) noexcept;
bool WriteBookKeepingHeader(void* Record) noexcept;
bool WriteBookKeepingLine(void* Record) noexcept;
bool WriteBookKeepingFooter(void* Record) noexcept;
bool CloseBookKeepingFile(void* Record) noexcept;

bool SetInvoiceVars(void* RecordCell, std::int32_t Unused) noexcept;
bool OpenInvoiceFile(void* Record) noexcept;
bool WriteInvoiceHeader(void* Record) noexcept;
bool WriteInvoiceLine(void* Record) noexcept;
bool WriteInvoiceFooter(void* Record) noexcept;
bool CloseInvoiceFile(void* Record) noexcept;

bool OpenCustomerFile(void* Record) noexcept;
bool WriteCustomerHeader(void* Record) noexcept;
bool WriteCustomerLine(void* Record) noexcept;
bool WriteCustomerFooter(void* Record) noexcept;
bool CloseCustomerFile(void* Record) noexcept;

// "." for ",", and "," for any other character.
char16_t GetDecSep(char16_t Ch) noexcept;

} // namespace Ledrix
