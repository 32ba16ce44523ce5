#pragma once
// The schema's units in start-up order: after the framework's utility units, before its query
// layer.

class TUnitSequence;

void AddSchemaUnits(TUnitSequence& AUnits);
