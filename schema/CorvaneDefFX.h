#pragma once
// The schema unit: the process-wide CorvaneDef, created at load and freed at unload.

#include "schema/CorvaneDef.h"

namespace CorvaneDefFX {

// Creates CorvaneDef and publishes it to the framework's schema lookup; once created, a further
// call does nothing.
void Initialization();

// Withdraws CorvaneDef from the schema lookup and frees it with its definitions.
void Finalization();

} // namespace CorvaneDefFX

// The process-wide schema; nullptr before the unit's start-up and after its shut-down.
const TCorvaneDef* CorvaneDef();

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo CorvaneDefFXUnit();
