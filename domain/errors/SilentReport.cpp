/*
 * Keeps the single reporter in a function-local static; SetReporter swaps it and returns the
 * previous one, and Invoke calls it only when set.
 */
#include "domain/errors/SilentReport.h"

#include <utility>

namespace {

TSilentReporter& Reporter() {
    static TSilentReporter reporter;
    return reporter;
}

} // namespace

TSilentReporter TSilentReport::SetReporter(TSilentReporter AReporter) {
    return std::exchange(Reporter(), std::move(AReporter));
}

void TSilentReport::Invoke(const Exception& E, const std::string& AExtraText) {
    if (Reporter())
        Reporter()(E, AExtraText);
}
