/*
 * Builds the column the grids take from a constant column source, using FixedName or else the
 * schema's column as field name, and the caption in the loaded language.
 */
#include "domain/entities/GridColumns.h"

TColumnProperty LoadGridColumn(const TColumnSource& ASource, const TCorvaneDef& ASchema,
                               TSortOrder ASortOrder) {
    TColumnProperty column;
    column.Field = ASource.Field;
    column.FieldName =
        ASource.FixedName != nullptr ? std::string(ASource.FixedName) : ASource.Column(ASchema);
    column.Caption = LoadResString(ASource.Caption);
    column.Width = ASource.Width;
    column.SortOrder = ASortOrder;
    return column;
}
