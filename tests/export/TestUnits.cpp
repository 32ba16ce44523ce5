/*
 * Lets the tests reach the library's unit sequence through TestUnits.
 */
#include "support/TestUnits.h"

#include "export/plugin/LibraryUnits.h"

TUnitSequence& TestUnits() {
    return LibraryUnits();
}
