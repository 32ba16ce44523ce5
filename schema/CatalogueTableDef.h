#pragma once
// The base of the generated table-definition classes: a table definition filled from one entry of
// the generated catalogue, with the name texts that the generated accessors return.

#include "framework/data/DataClasses.h"

#include <cstddef>
#include <string>
#include <vector>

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

class TCatalogueTableDef : public TTableDef {
public:
    // Sets the table name and the name texts, then makes the table's Add calls in order.
    explicit TCatalogueTableDef(const TCatalogueTable& ATable);
    ~TCatalogueTableDef() override;

    std::string ClassName() const override { return FClassName; }

protected:
    const std::string& CatalogueName(std::size_t AIndex) const { return FNames[AIndex]; }

private:
    std::string FClassName;
    std::vector<std::string> FNames;
};
