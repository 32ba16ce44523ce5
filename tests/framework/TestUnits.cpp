/*
 * Provides one framework unit sequence shared by all tests, built on first use, with the utility
 * units registered before the query units so that the utility units start first and stop last.
 */
#include "support/TestUnits.h"

#include "framework/units/FrameworkUnits.h"

namespace {

struct TFrameworkUnits : TUnitSequence {
    TFrameworkUnits() {
        AddFrameworkUtilityUnits(*this);
        AddFrameworkQueryUnits(*this);
    }
};

} // namespace

TUnitSequence& TestUnits() {
    static TFrameworkUnits units;
    return units;
}
