#pragma once
// The silent crash report: the crash-report handler installs its reporter here, and code that
// meets a fault it can work around reports it without stopping. Without a reporter a report goes
// nowhere. Main thread only.

#include <functional>
#include <string>

#include "platform/rtl/Exception.h"

using TSilentReporter = std::function<void(const Exception& E, const std::string& AExtraText)>;

struct TSilentReport {
    // The previous reporter.
    static TSilentReporter SetReporter(TSilentReporter AReporter);
    static void Invoke(const Exception& E, const std::string& AExtraText);
};
