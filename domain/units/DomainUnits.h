#pragma once
// The domain's units in start-up order, after the framework's query layer: the settings
// constants first, then the remaining domain units.

class TUnitSequence;

void AddDomainUnits(TUnitSequence& AUnits);
