#pragma once
// The generated catalogue as plain data: per table its Add calls and the texts of its name
// accessors.

#include "platform/db/FieldTypes.h"

#include <cstddef>

// One Add call of a table's constructor. IsCurrency selects the currency form (precision 10).
struct TCatalogueColumn {
    const char* FieldName;
    TFieldType DataType;
    int FieldSize;
    bool Required;
    bool Visible;
    bool KeyField;
    bool IsCurrency;
    const char* KeyNames;
    const char* FKeyNames;
    const char* FTableName;
    const char* ResultField;
};

// One table of the catalogue: its class, its name, its Add calls in call order and the values of
// its name accessors in accessor order.
struct TCatalogueTable {
    const char* ClassName;
    const char* TableName;
    const TCatalogueColumn* Columns;
    std::size_t ColumnCount;
    const char* const* Names;
    std::size_t NameCount;
};

// The catalogue entry of the table at AIndex in list order (generated).
const TCatalogueTable& CatalogueTable(std::size_t AIndex);
