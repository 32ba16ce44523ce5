/*
 * Builds a table definition from one catalogue entry. The class name and name texts are copied
 * into the object, the table name is set, and each column becomes one Add call in catalogue order.
 */
#include "schema/CatalogueTableDef.h"

namespace {
constexpr int CurrencyPrecision = 10;
}

TCatalogueTableDef::TCatalogueTableDef(const TCatalogueTable& ATable)
    : FClassName(ATable.ClassName), FNames(ATable.Names, ATable.Names + ATable.NameCount) {
    SetTableName(ATable.TableName);
    for (std::size_t i = 0; i < ATable.ColumnCount; ++i) {
        const TCatalogueColumn& column = ATable.Columns[i];
        // Currency columns use the Add overload that takes the currency flag and precision 10;
        // other columns use the plain overload, and both pass 0, 0 in the same places.
        if (column.IsCurrency) {
            Add(column.FieldName, true, CurrencyPrecision, column.DataType, column.FieldSize, column.Required,
                column.Visible, column.KeyField, 0, 0, column.KeyNames, column.FKeyNames, column.FTableName,
                column.ResultField);
        } else {
            Add(column.FieldName, column.DataType, column.FieldSize, column.Required, column.Visible,
                column.KeyField, 0, 0, column.KeyNames, column.FKeyNames, column.FTableName,
                column.ResultField);
        }
    }
}

TCatalogueTableDef::~TCatalogueTableDef() = default;
