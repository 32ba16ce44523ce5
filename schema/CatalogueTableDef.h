#pragma once
// The base of the generated table-definition classes: a table definition filled from one entry of
// the generated catalogue, with the name texts that the generated accessors return.

#include "framework/data/DataClasses.h"
#include "schema/CatalogueData.h"

#include <cstddef>
#include <string>
#include <vector>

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
