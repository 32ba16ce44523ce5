#pragma once
// Values at the ODBC boundary: the SQL types of result columns as field types, parameter
// buffers filled from values and read back, and the column values of a fetched row.

#include "platform/db/OdbcText.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/FieldTypes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

namespace odbc {

// The field type of a result column of SQL type `type`; fieldSize gets its size (the scale of
// a decimal).
TFieldType TypeOfSql(SQLSMALLINT type, SQLULEN size, SQLSMALLINT decimals, int& fieldSize);

enum class TValueKind { Integer, Float, Decimal, Timestamp, Text, Binary };
TValueKind KindOf(TFieldType type);

TDateTime FromTimestamp(const SQL_TIMESTAMP_STRUCT& ts);

// A parameter's value as the driver reads it, kept alive until the statement has run.
struct TParamBuffer {
    SQLSMALLINT CType = SQL_C_WCHAR;
    SQLSMALLINT SqlType = SQL_WVARCHAR;
    SQLSMALLINT Direction = SQL_PARAM_INPUT;
    SQLULEN ColumnSize = 1;
    SQLSMALLINT Decimals = 0;
    std::vector<unsigned char> Data;
    SQLLEN Indicator = SQL_NULL_DATA;
    TFieldType DataType = ftUnknown;
};
// Fills a parameter buffer from a value; an output parameter gets room for what comes back.
void FillParam(TParamBuffer& b, const Variant& value, TFieldType dataType, bool output);
// An empty text buffer of `capacity` characters (at least the text's own).
void StoreText(TParamBuffer& buffer, const std::string& text, size_t capacity);
Variant ParamValue(const TParamBuffer& b);

// One column value of the current row.
struct TColumnValue {
    bool Null = true;
    int64_t Integer = 0;
    double Float = 0.0;
    std::string Text;
    TDateTime Timestamp = 0.0;
};

} // namespace odbc
