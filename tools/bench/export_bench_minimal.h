#pragma once
// The yardsticks of the export benchmark: the invoice file written straight from SQLite's C API,
// byte for byte what the plug-in writes, on a connection set up as the library sets up its own
// read-only connections.
// - MinimalExport runs the plug-in's item statement (all columns, the same conditions), prepared
//   once and run once per bill: the plug-in's shape without its layers.
// - SingleQueryExport reads every bill's item rows with one statement, in bill order: the limit
//   of any exporter of this file.

#include "tools/demo/DemoInvoices.h"

#include <string>
#include <vector>

namespace Bench {

// Both write FileName and return the number of lines.
long MinimalExport(const std::string& DatabaseFile, const std::vector<Demo::TDemoInvoice>& Invoices,
                   const std::string& FileName);
long SingleQueryExport(const std::string& DatabaseFile, const std::vector<Demo::TDemoInvoice>& Invoices,
                       const std::string& FileName);

} // namespace Bench
