/*
 * Lookup tables read by index: the object type codes follow TSQLObjectType, and three parallel
 * tables describe each server column type through one shared position.
 */
#include "framework/util/SQLKL.h"

// Thirteen codes in TSQLObjectType order, so sotStoredProcedure (4) reads "P" and sotView (11)
// reads "V".
const std::array<const char*, SQLObjectTypeCount> SQLObjectTypeCodes = {
    "C", "D", "F", "L", "P", "PK", "RF", "S", "TR", "U", "UQ", "V", "X",
};

// Position i is the same server type in all three tables; e.g. 7 is "Int", held in "ftInteger" and
// declared "Integer". Several types share one field type, as Decimal and Numeric both give
// "ftBCD".
const std::array<const char*, SQLServerTypeCount> SQLServerTypeNames = {
    "Binary",        "Bit",      "Char",       "DateTime", "Decimal",   "Float",    "Image",
    "Int",           "Money",    "Nchar",      "NText",    "Numeric",   "NVarchar", "Real",
    "SmallDateTime", "SmallInt", "SmallMoney", "Text",     "TimeStamp", "TinyInt",  "uniqueidentifier",
    "VarBinary",     "Varchar",  "None",
};

const std::array<const char*, SQLServerTypeCount> SQLServerFieldTypeNames = {
    "ftBytes",      "ftBoolean", "ftFixedChar", "ftDateTime",      "ftBCD",      "ftFloat",
    "ftBlob",       "ftInteger", "ftCurrency",  "ftFixedWideChar", "ftWideMemo", "ftBCD",
    "ftWideString", "ftFloat",   "ftDateTime",  "ftSmallint",      "ftCurrency", "ftMemo",
    "ftBytes",      "ftByte",    "ftGuid",      "ftVarBytes",      "ftString",   "ftUnknown",
};

const std::array<const char*, SQLServerTypeCount> SQLServerVariableTypeNames = {
    "TBytes",   "Boolean", "string", "TDateTime", "Double", "Double", "TBytes",    "Integer",
    "Currency", "string",  "string", "Double",    "string", "Single", "TDateTime", "SmallInt",
    "Currency", "string",  "TBytes", "Byte",      "TGUID",  "TBytes", "string",    "Variant",
};

// The position is the status number, so status 4 reads "Idle".
const std::array<const char*, 8> SQLAgentJobStateNames = {
    "Only for search params",
    "Executing",
    "Waiting for thread",
    "Between retries",
    "Idle",
    "Suspended",
    "Not used",
    "Performing completion actions",
};

const std::array<const char*, 4> SQLConstraintKindNames = {
    "Primary Key",
    "Foreign Key",
    "Default",
    "Relationships",
};
