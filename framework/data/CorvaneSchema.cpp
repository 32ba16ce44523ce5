/*
 * Holds one pointer to the published schema without owning it; table lookups give nullptr until a
 * schema is set.
 */
#include "framework/data/CorvaneSchema.h"

#include "framework/data/DataClasses.h"

namespace {
const TDatabaseDef* PublishedSchema = nullptr;
}

const TDatabaseDef* CorvaneSchema() {
    return PublishedSchema;
}

void SetCorvaneSchema(const TDatabaseDef* ASchema) {
    PublishedSchema = ASchema;
}

const TTableDef* FindSchemaTable(const std::string& ATableName) {
    return PublishedSchema ? PublishedSchema->GetTableByName(ATableName) : nullptr;
}
