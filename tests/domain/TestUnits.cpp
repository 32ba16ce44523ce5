/*
 * Builds, on the first call only, the unit sequence the domain tests start: framework utilities,
 * schema, framework queries, then domain units.
 */
#include "support/TestUnits.h"

#include "domain/units/DomainUnits.h"
#include "framework/units/FrameworkUnits.h"
#include "schema/SchemaUnits.h"

namespace {

struct TDomainUnits : TUnitSequence {
    TDomainUnits() {
        AddFrameworkUtilityUnits(*this);
        AddSchemaUnits(*this);
        AddFrameworkQueryUnits(*this);
        AddDomainUnits(*this);
    }
};

} // namespace

TUnitSequence& TestUnits() {
    static TDomainUnits units;
    return units;
}
