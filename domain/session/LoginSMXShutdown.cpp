/*
 * Defines the flag; the unit's start-up clears it and its shut-down does nothing.
 */
#include "domain/session/LoginSMXShutdown.h"

#include "framework/util/UnitController.h"

bool LoginSMXShutdown = false;

TUnitInfo LoginSMXShutdownUnit() {
    return {"LoginSMXShutdown", [] { LoginSMXShutdown = false; }, [] {}};
}
