#pragma once
// The source of a grid column of the constant units: the column's source text, its dataset field
// (a column of the schema, or a fixed name), its translatable caption and width.

#include "framework/util/SystemTL.h"
#include "platform/rtl/ResourceStrings.h"
#include "schema/CorvaneDef.h"

#include <cstdint>
#include <string>

struct TColumnSource {
    const char* Field;
    // The dataset field: FixedName, or the schema's column when FixedName is nil.
    const char* FixedName;
    const std::string& (*Column)(const TCorvaneDef& ASchema);
    TResourceString Caption;
    int32_t Width;
};

// The column as the grids take it, with the caption in the loaded language.
TColumnProperty LoadGridColumn(const TColumnSource& ASource, const TCorvaneDef& ASchema,
                               TSortOrder ASortOrder);
