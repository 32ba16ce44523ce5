#pragma once
// The framework's units in start-up order. The schema unit starts between the two groups: the
// utility units and the SQL Server adapter before it, the query layer after it.

class TUnitSequence;

void AddFrameworkUtilityUnits(TUnitSequence& AUnits);
void AddFrameworkQueryUnits(TUnitSequence& AUnits);
