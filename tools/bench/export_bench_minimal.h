#pragma once
// The yardstick of the export benchmark: the invoice file written straight from SQLite's C API,
// byte for byte what the plug-in writes. It runs the plug-in's item statement (all columns, the
// same conditions), prepared once and reused for every bill.

#include "tools/demo/DemoInvoices.h"

#include <string>
#include <vector>

namespace Bench {

// Writes FileName; returns the number of lines.
long MinimalExport(const std::string& DatabaseFile, const std::vector<Demo::TDemoInvoice>& Invoices,
                   const std::string& FileName);

} // namespace Bench
