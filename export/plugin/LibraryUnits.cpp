/*
 * Builds the library's unit sequence once, as a function-local static on first call. Each layer
 * registers its units in order: framework utilities, schema, framework queries, domain, then
 * export.
 */
#include "export/plugin/LibraryUnits.h"

#include "domain/units/DomainUnits.h"
#include "export/unit/ExportUnits.h"
#include "framework/units/FrameworkUnits.h"
#include "framework/util/UnitController.h"
#include "schema/SchemaUnits.h"

namespace {

struct TLibraryUnits : TUnitSequence {
    TLibraryUnits() {
        AddFrameworkUtilityUnits(*this);
        AddSchemaUnits(*this);
        AddFrameworkQueryUnits(*this);
        AddDomainUnits(*this);
        AddExportUnits(*this);
    }
};

} // namespace

TUnitSequence& LibraryUnits() {
    static TLibraryUnits units;
    return units;
}
