#pragma once
// The export layer's units in start-up order: the export unit, last of the library's.

class TUnitSequence;

void AddExportUnits(TUnitSequence& AUnits);
