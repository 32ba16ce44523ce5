/*
 * Registers the schema's single unit, CorvaneDefFX, in the given sequence.
 */
#include "schema/SchemaUnits.h"

#include "framework/util/UnitController.h"
#include "schema/CorvaneDefFX.h"

void AddSchemaUnits(TUnitSequence& AUnits) {
    AUnits.Register(CorvaneDefFXUnit());
}
