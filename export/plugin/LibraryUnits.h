#pragma once
// The plug-in's units: every layer's list, in the layers' start-up order.

class TUnitSequence;

TUnitSequence& LibraryUnits();
