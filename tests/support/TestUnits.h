#pragma once
// The units of the layers a test program links, from those layers' lists in the plug-in's order.
// Each test program defines it once; fixtures start and stop it.

#include "framework/util/UnitController.h"

TUnitSequence& TestUnits();
