/*
 * Registers the export unit as the export layer's only unit.
 */
#include "export/unit/ExportUnits.h"

#include "export/unit/Ledrix.h"
#include "framework/util/UnitController.h"

void AddExportUnits(TUnitSequence& AUnits) {
    AUnits.Register(Ledrix::LedrixUnit());
}
