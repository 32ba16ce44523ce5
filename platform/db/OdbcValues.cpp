/*
 * Translates between the program's values and ODBC's. TypeOfSql maps a result column's SQL type to
 * a field type. FillParam chooses a value kind from the variant and the declared type, then lays
 * the value into a TParamBuffer as its C type, SQL type, bytes and length indicator. ParamValue
 * reads a buffer back into a variant after the statement has run, keyed on the C type FillParam
 * chose. Timestamps pass through ToTimestamp and FromTimestamp at millisecond precision.
 */
#include "platform/db/OdbcValues.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/Currency.h"

namespace odbc {

namespace {

// Copies the raw bytes of a fixed-size value and sets the indicator to their length, which marks
// the buffer as holding a value. The caller sets the C and SQL types.
template <typename T> void Store(TParamBuffer& buffer, const T& value) {
    buffer.Data.resize(sizeof(T));
    std::memcpy(buffer.Data.data(), &value, sizeof(T));
    buffer.Indicator = static_cast<SQLLEN>(sizeof(T));
}

} // namespace

TFieldType TypeOfSql(SQLSMALLINT type, SQLULEN size, SQLSMALLINT decimals, int& fieldSize) {
    // The size stays 0 unless a case below sets it.
    fieldSize = 0;
    switch (type) {
    case SQL_BIT:
        return ftBoolean;
    case SQL_TINYINT:
        return ftByte;
    case SQL_SMALLINT:
        return ftSmallint;
    case SQL_INTEGER:
        return ftInteger;
    case SQL_BIGINT:
        return ftLargeint;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return ftFloat;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        // For decimals the size carries the scale, not the precision.
        fieldSize = decimals;
        return ftBCD;
    case SQL_TYPE_DATE:
        return ftDate;
    case SQL_TYPE_TIME:
        return ftTime;
    case SQL_TYPE_TIMESTAMP:
        return ftTimeStamp;
    case SQL_CHAR:
        fieldSize = static_cast<int>(size);
        return ftFixedChar;
    case SQL_VARCHAR:
        fieldSize = static_cast<int>(size);
        return ftString;
    case SQL_WCHAR:
        fieldSize = static_cast<int>(size);
        return ftFixedWideChar;
    case SQL_WVARCHAR:
        fieldSize = static_cast<int>(size);
        return ftWideString;
    case SQL_LONGVARCHAR:
        return ftMemo;
    case SQL_WLONGVARCHAR:
        return ftWideMemo;
    case SQL_GUID:
        // 38 is the length of a GUID in its braced text form.
        fieldSize = 38;
        return ftGuid;
    case SQL_BINARY:
        return ftBytes;
    case SQL_VARBINARY:
        return ftVarBytes;
    case SQL_LONGVARBINARY:
        return ftBlob;
    default:
        // SQL types not listed above are read as text of the driver's column size.
        fieldSize = static_cast<int>(size);
        return ftString;
    }
}

// Maps a field type to the way its value is bound. Any type not listed, such as ftCurrency,
// ftDateTime or the string and memo types, counts as Text.
TValueKind KindOf(TFieldType type) {
    switch (type) {
    case ftBoolean:
    case ftByte:
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        return TValueKind::Integer;
    case ftFloat:
        return TValueKind::Float;
    case ftBCD:
        return TValueKind::Decimal;
    case ftDate:
    case ftTime:
    case ftTimeStamp:
        return TValueKind::Timestamp;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
        return TValueKind::Binary;
    default:
        return TValueKind::Text;
    }
}

TDateTime FromTimestamp(const SQL_TIMESTAMP_STRUCT& ts) {
    TDateTime date = 0.0;
    TDateTime time = 0.0;
    // An all-zero date leaves the date part at 0, so a time-only value keeps just its fraction of
    // a day.
    if (ts.year != 0 || ts.month != 0 || ts.day != 0)
        TryEncodeDate(ts.year, ts.month, ts.day, date);
    // The fraction is in nanoseconds, and dividing by 1,000,000 keeps milliseconds; for example,
    // 123456789 becomes 123.
    TryEncodeTime(ts.hour, ts.minute, ts.second, static_cast<int>(ts.fraction / 1000000u), time);
    return date + time;
}

namespace {

SQL_TIMESTAMP_STRUCT ToTimestamp(TDateTime value) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = static_cast<SQLSMALLINT>(year);
    ts.month = static_cast<SQLUSMALLINT>(month);
    ts.day = static_cast<SQLUSMALLINT>(day);
    ts.hour = static_cast<SQLUSMALLINT>(hour);
    ts.minute = static_cast<SQLUSMALLINT>(minute);
    ts.second = static_cast<SQLUSMALLINT>(second);
    // Converts milliseconds back to nanoseconds; for example, 250 ms becomes 250000000.
    ts.fraction = static_cast<SQLUINTEGER>(msec) * 1000000u;
    return ts;
}

} // namespace

// The buffer holds max(text, capacity) characters plus a zero terminator, while the indicator
// gives only the text's own byte length. For example, "abc" with capacity 4000 gives 4001 units,
// indicator 6 and ColumnSize 4000. With capacity 0 it gives 4 units and ColumnSize 3. ColumnSize
// is at least 1 for empty text.
void StoreText(TParamBuffer& buffer, const std::string& text, size_t capacity) {
    const WString wide = ToWide(text);
    const size_t chars = std::max(wide.size(), capacity);
    buffer.Data.assign((chars + 1) * sizeof(SQLWCHAR), 0);
    std::memcpy(buffer.Data.data(), wide.data(), wide.size() * sizeof(SQLWCHAR));
    buffer.Indicator = static_cast<SQLLEN>(wide.size() * sizeof(SQLWCHAR));
    buffer.CType = SQL_C_WCHAR;
    buffer.SqlType = SQL_WVARCHAR;
    buffer.ColumnSize = std::max<SQLULEN>(1, chars);
}

// Starts from a null buffer of the declared type and then chooses the kind. A known variant type
// decides it, and the declared type refines only a double that holds a date. A null or other
// variant falls back to the declared type.
void FillParam(TParamBuffer& b, const Variant& value, TFieldType dataType, bool output) {
    b.DataType = dataType;
    b.Decimals = 0;
    b.Data.clear();
    b.Indicator = SQL_NULL_DATA;
    TValueKind kind;
    switch (value.VarType()) {
    case TVarType::varBoolean:
        kind = TValueKind::Integer;
        // An untyped boolean is marked ftBoolean so that it binds as BIT rather than as an
        // integer.
        if (dataType == ftUnknown)
            b.DataType = ftBoolean;
        break;
    case TVarType::varInteger:
    case TVarType::varInt64:
        kind = TValueKind::Integer;
        break;
    case TVarType::varDouble:
        kind = dataType == ftDate || dataType == ftDateTime || dataType == ftTimeStamp ? TValueKind::Timestamp
                                                                                       : TValueKind::Float;
        break;
    case TVarType::varCurrency:
        kind = TValueKind::Decimal;
        break;
    case TVarType::varDate:
        kind = TValueKind::Timestamp;
        break;
    case TVarType::varString:
        kind = TValueKind::Text;
        break;
    default:
        // KindOf sends ftCurrency and ftDateTime to Text, so both are corrected here.
        kind = dataType == ftCurrency ? TValueKind::Decimal : KindOf(dataType);
        if (dataType == ftDateTime)
            kind = TValueKind::Timestamp;
        break;
    }
    // Null and empty values still get a zero of the chosen type, so the driver sees the right C
    // and SQL types. The indicator is set to null at the end.
    const bool hasValue = !value.IsNull() && !value.IsEmpty();
    switch (kind) {
    case TValueKind::Integer:
        if (b.DataType == ftBoolean) {
            b.CType = SQL_C_BIT;
            b.SqlType = SQL_BIT;
            b.ColumnSize = 1;
            Store(b, static_cast<unsigned char>(hasValue && value.AsBoolean() ? 1 : 0));
        } else {
            // Every integer travels in an 8-byte buffer; only the SQL type and its digit count, 19
            // or 10, differ.
            b.CType = SQL_C_SBIGINT;
            b.SqlType =
                value.VarType() == TVarType::varInt64 || b.DataType == ftLargeint ? SQL_BIGINT : SQL_INTEGER;
            b.ColumnSize = b.SqlType == SQL_BIGINT ? 19 : 10;
            Store(b, static_cast<int64_t>(hasValue ? value.AsInt64() : 0));
        }
        break;
    case TValueKind::Float:
        b.CType = SQL_C_DOUBLE;
        b.SqlType = SQL_DOUBLE;
        b.ColumnSize = 15;
        Store(b, hasValue ? value.AsFloat() : 0.0);
        break;
    case TValueKind::Decimal: {
        // Exact: the decimal text of the value.
        const std::string text = hasValue ? value.AsCurrency().ToString('.') : std::string();
        b.CType = SQL_C_CHAR;
        b.SqlType = SQL_DECIMAL;
        b.ColumnSize = 19;
        b.Decimals = 4;
        // The decimal text uses a '.' separator and scale 4. An output parameter gets at least 64
        // bytes to hold the returned text.
        b.Data.assign(std::max<size_t>(text.size() + 1, output ? 64 : 1), 0);
        std::memcpy(b.Data.data(), text.data(), text.size());
        b.Indicator = static_cast<SQLLEN>(text.size());
        break;
    }
    case TValueKind::Timestamp:
        b.CType = SQL_C_TYPE_TIMESTAMP;
        b.SqlType = SQL_TYPE_TIMESTAMP;
        b.ColumnSize = 23;
        b.Decimals = 3;
        Store(b, ToTimestamp(hasValue ? value.AsDateTime() : 0.0));
        break;
    case TValueKind::Text:
    case TValueKind::Binary:
        // Binary values are bound as wide text as well. An output text gets room for 4000
        // characters.
        StoreText(b, hasValue ? value.AsString() : std::string(), output ? 4000 : 0);
        break;
    }
    if (!hasValue)
        b.Indicator = SQL_NULL_DATA;
}

// Reads the buffer by the C type FillParam chose, so it only suits buffers that FillParam filled.
Variant ParamValue(const TParamBuffer& b) {
    if (b.Indicator == SQL_NULL_DATA)
        return Null();
    switch (b.CType) {
    case SQL_C_BIT:
        return Variant(b.Data[0] != 0);
    case SQL_C_SBIGINT: {
        int64_t v = 0;
        std::memcpy(&v, b.Data.data(), sizeof v);
        // An INTEGER parameter comes back as a 32-bit value and a BIGINT as a 64-bit one.
        if (b.SqlType == SQL_INTEGER)
            return Variant(static_cast<int>(v));
        return Variant(v);
    }
    case SQL_C_DOUBLE: {
        double v = 0;
        std::memcpy(&v, b.Data.data(), sizeof v);
        return Variant(v);
    }
    case SQL_C_CHAR:
        // Only decimals use SQL_C_CHAR, so the text is read as a currency.
        return Variant(Currency::FromString(std::string(reinterpret_cast<const char*>(b.Data.data()))));
    case SQL_C_TYPE_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT ts{};
        std::memcpy(&ts, b.Data.data(), sizeof ts);
        return Variant::FromDate(FromTimestamp(ts));
    }
    default: {
        const auto* text = reinterpret_cast<const SQLWCHAR*>(b.Data.data());
        // The indicator counts bytes, and the character count is capped to what the buffer holds.
        const size_t chars = static_cast<size_t>(b.Indicator) / sizeof(SQLWCHAR);
        return Variant(ToUtf8(text, std::min(chars, b.Data.size() / sizeof(SQLWCHAR))));
    }
    }
}

} // namespace odbc
