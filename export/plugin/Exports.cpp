// The plug-in's exported functions: each hands the host's arguments to the export unit and
// returns its result as a one-byte Boolean (1 = True).

#include "export/unit/Ledrix.h"

#include <cstdint>

#if defined(__i386__)
// On 32-bit x86 the functions use the stdcall convention. Default visibility keeps them exported
// even when the library hides its other symbols.
#define LEDRIX_API extern "C" __attribute__((visibility("default"), stdcall))
#else
// Other targets use the platform's single default calling convention.
#define LEDRIX_API extern "C" __attribute__((visibility("default")))
#endif

using TBoolean = std::uint8_t;

namespace {

// Passes the result as an explicit byte of 0 or 1, so the host never sees the compiler's own
// representation of bool.
TBoolean AsBoolean(bool Value) {
    return Value ? 1 : 0;
}

} // namespace

// Both arguments go to the export unit unchanged, including Unused.
LEDRIX_API TBoolean SetBookKeepingVars(void* RecordCell, std::int32_t Unused) {
    return AsBoolean(Ledrix::SetBookKeepingVars(RecordCell, Unused));
}

// Every record function hands the host's pointer to the export unit as it is and returns the
// unit's result as the byte Boolean.
LEDRIX_API TBoolean OpenBookKeepingFile(void* Record) {
    return AsBoolean(Ledrix::OpenBookKeepingFile(Record));
}

LEDRIX_API TBoolean WriteBookKeepingHeader(void* Record) {
    return AsBoolean(Ledrix::WriteBookKeepingHeader(Record));
}

LEDRIX_API TBoolean WriteBookKeepingLine(void* Record) {
    return AsBoolean(Ledrix::WriteBookKeepingLine(Record));
}

LEDRIX_API TBoolean WriteBookKeepingFooter(void* Record) {
    return AsBoolean(Ledrix::WriteBookKeepingFooter(Record));
}

LEDRIX_API TBoolean CloseBookKeepingFile(void* Record) {
    return AsBoolean(Ledrix::CloseBookKeepingFile(Record));
}

// Takes the same kind of arguments as SetBookKeepingVars.
LEDRIX_API TBoolean SetInvoiceVars(void* RecordCell, std::int32_t Unused) {
    return AsBoolean(Ledrix::SetInvoiceVars(RecordCell, Unused));
}

LEDRIX_API TBoolean OpenInvoiceFile(void* Record) {
    return AsBoolean(Ledrix::OpenInvoiceFile(Record));
}

LEDRIX_API TBoolean WriteInvoiceHeader(void* Record) {
    return AsBoolean(Ledrix::WriteInvoiceHeader(Record));
}

LEDRIX_API TBoolean WriteInvoiceLine(void* Record) {
    return AsBoolean(Ledrix::WriteInvoiceLine(Record));
}

LEDRIX_API TBoolean WriteInvoiceFooter(void* Record) {
    return AsBoolean(Ledrix::WriteInvoiceFooter(Record));
}

LEDRIX_API TBoolean CloseInvoiceFile(void* Record) {
    return AsBoolean(Ledrix::CloseInvoiceFile(Record));
}

// The customer functions have no Set...Vars counterpart among the exports.
LEDRIX_API TBoolean OpenCustomerFile(void* Record) {
    return AsBoolean(Ledrix::OpenCustomerFile(Record));
}

LEDRIX_API TBoolean WriteCustomerHeader(void* Record) {
    return AsBoolean(Ledrix::WriteCustomerHeader(Record));
}

LEDRIX_API TBoolean WriteCustomerLine(void* Record) {
    return AsBoolean(Ledrix::WriteCustomerLine(Record));
}

LEDRIX_API TBoolean WriteCustomerFooter(void* Record) {
    return AsBoolean(Ledrix::WriteCustomerFooter(Record));
}

LEDRIX_API TBoolean CloseCustomerFile(void* Record) {
    return AsBoolean(Ledrix::CloseCustomerFile(Record));
}

// The only export not reduced to a Boolean: it returns the unit's character unchanged.
LEDRIX_API char16_t GetDecSep(char16_t Ch) {
    return Ledrix::GetDecSep(Ch);
}
