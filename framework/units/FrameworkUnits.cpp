/*
 * Builds the framework's start-up lists by appending unit descriptors to a TUnitSequence. The
 * order of the Register calls is the start-up order, so the order of lines in each function
 * matters. Callers add the utility group before the schema unit and the query group after it.
 */
#include "framework/units/FrameworkUnits.h"

#include "framework/data/DataSetCL.h"
#include "framework/data/DbAdaptDBX.h"
#include "framework/data/MSSQLRDBFXGuard.h"
#include "framework/data/Poolable.h"
#include "framework/log/FileLog.h"
#include "framework/util/ColorCL.h"
#include "framework/util/CorvaneBroadcaster.h"
#include "framework/util/DateTimeKL.h"
#include "framework/util/FileCL.h"
#include "framework/util/SystemKL.h"
#include "framework/util/TranslationTL.h"
#include "framework/util/UnitController.h"

void AddFrameworkUtilityUnits(TUnitSequence& AUnits) {
    AUnits.Register(DateTimeKLUnit());
    AUnits.Register(FileLogUnit());
    AUnits.Register(SystemKLUnit());
    AUnits.Register(CorvaneBroadcasterUnit());
    AUnits.Register(ColorCLUnit());
    AUnits.Register(FileCLUnit());
    AUnits.Register(DataSetCLUnit());
    AUnits.Register(TranslationTLUnit());
    // The SQL Server adapter, with its client-library probe.
    AUnits.Register(DbAdaptDBXUnit());
}

// Only the pool unit and the query-layer adapter; they need the schema unit to have started first.
void AddFrameworkQueryUnits(TUnitSequence& AUnits) {
    AUnits.Register(PoolableUnit());
    AUnits.Register(MSSQLRDBFXUnit());
}
