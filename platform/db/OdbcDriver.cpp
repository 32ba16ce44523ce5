#include "platform/db/OdbcDriver.h"

#if defined(_WIN32)
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

#include "platform/db/DbErrors.h"
#include "platform/db/DbText.h"
#include "platform/db/SqliteCatalogue.h"
#include "platform/db/SqliteDialect.h"

namespace {

using WString = std::basic_string<SQLWCHAR>;

WString ToWide(std::string_view text) {
    WString out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6 && i + 1 < text.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((c >> 4) == 0xE && i + 2 < text.size()) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            len = 3;
        } else if ((c >> 3) == 0x1E && i + 3 < text.size()) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
            len = 4;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<SQLWCHAR>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<SQLWCHAR>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<SQLWCHAR>(cp));
        }
        i += len;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string ToUtf8(const SQLWCHAR* text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

bool Succeeded(SQLRETURN rc) {
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// The diagnostic records of a handle as one message; the first native error number and state.
struct TDiagnostics {
    std::string Message;
    int NativeError = 0;
    std::string State;
};

TDiagnostics Diagnose(SQLSMALLINT handleType, SQLHANDLE handle) {
    TDiagnostics result;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR text[1024];
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, text,
                                            static_cast<SQLSMALLINT>(1024), &length);
        if (!Succeeded(rc))
            break;
        if (record == 1) {
            result.NativeError = static_cast<int>(native);
            result.State = ToUtf8(state, 5);
        }
        if (!result.Message.empty())
            result.Message += "\n";
        result.Message += ToUtf8(text, static_cast<size_t>(std::min<SQLSMALLINT>(length, 1023)));
    }
    return result;
}

[[noreturn]] void RaiseOdbc(SQLSMALLINT handleType, SQLHANDLE handle, const std::string& sql) {
    TDiagnostics d = Diagnose(handleType, handle);
    if (d.Message.empty())
        d.Message = "ODBC call failed";
    // A broken link is reported with the text recovery code looks for.
    const bool linkLost = d.State.rfind("08", 0) == 0;
    if (linkLost && d.Message.find("General network error") == std::string::npos &&
        d.Message.find("Connection failure") == std::string::npos)
        d.Message += std::string("\n") + DbServerErrors::LostConnection;
    if (!sql.empty() && !linkLost)
        d.Message += " in statement: " + sql;
    throw TDBXError(d.Message, d.NativeError);
}

void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const std::string& sql = "") {
    if (!Succeeded(rc) && rc != SQL_NO_DATA)
        RaiseOdbc(handleType, handle, sql);
}

TFieldType TypeOfSql(SQLSMALLINT type, SQLULEN size, SQLSMALLINT decimals, int& fieldSize) {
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
        fieldSize = 38;
        return ftGuid;
    case SQL_BINARY:
        return ftBytes;
    case SQL_VARBINARY:
        return ftVarBytes;
    case SQL_LONGVARBINARY:
        return ftBlob;
    default:
        fieldSize = static_cast<int>(size);
        return ftString;
    }
}

enum class TValueKind { Integer, Float, Decimal, Timestamp, Text, Binary };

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
    if (ts.year != 0 || ts.month != 0 || ts.day != 0)
        TryEncodeDate(ts.year, ts.month, ts.day, date);
    TryEncodeTime(ts.hour, ts.minute, ts.second, static_cast<int>(ts.fraction / 1000000u), time);
    return date + time;
}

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
    ts.fraction = static_cast<SQLUINTEGER>(msec) * 1000000u;
    return ts;
}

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

template <typename T> void Store(TParamBuffer& buffer, const T& value) {
    buffer.Data.resize(sizeof(T));
    std::memcpy(buffer.Data.data(), &value, sizeof(T));
    buffer.Indicator = static_cast<SQLLEN>(sizeof(T));
}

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

// Fills a parameter buffer from a value; an output parameter gets room for what comes back.
void FillParam(TParamBuffer& b, const Variant& value, TFieldType dataType, bool output) {
    b.DataType = dataType;
    b.Decimals = 0;
    b.Data.clear();
    b.Indicator = SQL_NULL_DATA;
    TValueKind kind;
    switch (value.VarType()) {
    case TVarType::varBoolean:
        kind = TValueKind::Integer;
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
        kind = dataType == ftCurrency ? TValueKind::Decimal : KindOf(dataType);
        if (dataType == ftDateTime)
            kind = TValueKind::Timestamp;
        break;
    }
    const bool hasValue = !value.IsNull() && !value.IsEmpty();
    switch (kind) {
    case TValueKind::Integer:
        if (b.DataType == ftBoolean) {
            b.CType = SQL_C_BIT;
            b.SqlType = SQL_BIT;
            b.ColumnSize = 1;
            Store(b, static_cast<unsigned char>(hasValue && value.AsBoolean() ? 1 : 0));
        } else {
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
        StoreText(b, hasValue ? value.AsString() : std::string(), output ? 4000 : 0);
        break;
    }
    if (!hasValue)
        b.Indicator = SQL_NULL_DATA;
}

Variant ParamValue(const TParamBuffer& b) {
    if (b.Indicator == SQL_NULL_DATA)
        return Null();
    switch (b.CType) {
    case SQL_C_BIT:
        return Variant(b.Data[0] != 0);
    case SQL_C_SBIGINT: {
        int64_t v = 0;
        std::memcpy(&v, b.Data.data(), sizeof v);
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
        return Variant(Currency::FromString(std::string(reinterpret_cast<const char*>(b.Data.data()))));
    case SQL_C_TYPE_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT ts{};
        std::memcpy(&ts, b.Data.data(), sizeof ts);
        return Variant::FromDate(FromTimestamp(ts));
    }
    default: {
        const auto* text = reinterpret_cast<const SQLWCHAR*>(b.Data.data());
        const size_t chars = static_cast<size_t>(b.Indicator) / sizeof(SQLWCHAR);
        return Variant(ToUtf8(text, std::min(chars, b.Data.size() / sizeof(SQLWCHAR))));
    }
    }
}

// One column value of the current row.
struct TColumnValue {
    bool Null = true;
    int64_t Integer = 0;
    double Float = 0.0;
    std::string Text;
    TDateTime Timestamp = 0.0;
};

// Runs `text` with all its results on a statement of its own; gives the rows it touched. Errors
// name `sql`, the statement as the caller gave it.
int64_t ExecDirect(SQLHDBC dbc, const std::string& text, const std::string& sql) {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_HANDLE_DBC, dbc);
    int64_t total = 0;
    try {
        const WString wide = ToWide(text);
        SQLRETURN rc =
            SQLExecDirectW(stmt, const_cast<SQLWCHAR*>(wide.c_str()), static_cast<SQLINTEGER>(wide.size()));
        Check(rc, SQL_HANDLE_STMT, stmt, sql);
        while (Succeeded(rc)) {
            SQLLEN rows = 0;
            if (Succeeded(SQLRowCount(stmt, &rows)) && rows > 0)
                total += rows;
            SQLCloseCursor(stmt);
            rc = SQLMoreResults(stmt);
            Check(rc, SQL_HANDLE_STMT, stmt, sql);
        }
    } catch (...) {
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        throw;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return total;
}

class TOdbcCommand : public IDbDriverCommand {
public:
    // `before`: texts run, each on its own, ahead of every execution of `driverText`; an empty
    // `driverText` runs those alone.
    TOdbcCommand(SQLHDBC dbc, std::string sql, std::string driverText, int paramCount,
                 std::vector<SQLSMALLINT> directions, std::vector<std::string> before = {})
        : FDbc(dbc), FSQL(std::move(sql)), FDriverText(std::move(driverText)), FBefore(std::move(before)),
          FParams(static_cast<size_t>(paramCount)) {
        for (size_t i = 0; i < directions.size() && i < FParams.size(); ++i)
            FParams[i].Direction = directions[i];
        Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &FStmt), SQL_HANDLE_DBC, dbc);
        if (FDriverText.empty())
            return;
        const WString text = ToWide(FDriverText);
        const SQLRETURN rc =
            SQLPrepareW(FStmt, const_cast<SQLWCHAR*>(text.c_str()), static_cast<SQLINTEGER>(text.size()));
        if (!Succeeded(rc)) {
            try {
                RaiseOdbc(SQL_HANDLE_STMT, FStmt, FSQL);
            } catch (...) {
                SQLFreeHandle(SQL_HANDLE_STMT, FStmt);
                throw;
            }
        }
    }
    ~TOdbcCommand() override { SQLFreeHandle(SQL_HANDLE_STMT, FStmt); }

    const std::string& SQL() const override { return FSQL; }
    int ParamCount() const override { return static_cast<int>(FParams.size()); }

    void BindParam(int index, const Variant& value, TFieldType dataType) override {
        if (index < 0 || static_cast<size_t>(index) >= FParams.size())
            throw TDBXError("Parameter index out of range in statement: " + FSQL, 0);
        TParamBuffer& b = FParams[static_cast<size_t>(index)];
        FillParam(b, value, dataType, b.Direction != SQL_PARAM_INPUT);
    }

    void Execute() override {
        Reset();
        for (const std::string& text : FBefore)
            ExecDirect(FDbc, text, FSQL);
        if (FDriverText.empty())
            return;
        for (size_t i = 0; i < FParams.size(); ++i) {
            TParamBuffer& b = FParams[i];
            if (b.Data.empty())
                StoreText(b, std::string(), 0), b.Indicator = SQL_NULL_DATA;
            Check(SQLBindParameter(FStmt, static_cast<SQLUSMALLINT>(i + 1), b.Direction, b.CType, b.SqlType,
                                   b.ColumnSize, b.Decimals, b.Data.data(),
                                   static_cast<SQLLEN>(b.Data.size()), &b.Indicator),
                  SQL_HANDLE_STMT, FStmt, FSQL);
        }
        const SQLRETURN rc = SQLExecute(FStmt);
        Check(rc, SQL_HANDLE_STMT, FStmt, FSQL);
        FOpen = true;
        FDrained = false;
        Describe();
        SQLLEN rows = 0;
        if (FColumns.empty() && Succeeded(SQLRowCount(FStmt, &rows)))
            FRowsAffected = rows > 0 ? rows : 0;
    }

    int ColumnCount() const override { return static_cast<int>(FColumns.size()); }
    const TDbColumnInfo& Column(int index) const override { return FColumns.at(static_cast<size_t>(index)); }

    bool Fetch() override {
        if (!FOpen || FColumns.empty())
            return false;
        const SQLRETURN rc = SQLFetch(FStmt);
        if (rc == SQL_NO_DATA)
            return false;
        Check(rc, SQL_HANDLE_STMT, FStmt, FSQL);
        ReadRow();
        return true;
    }

    bool IsNull(int column) override { return Value(column).Null; }
    int64_t GetInt64(int column) override {
        const TColumnValue& v = Value(column);
        if (v.Null)
            return 0;
        switch (FKinds[static_cast<size_t>(column)]) {
        case TValueKind::Integer:
            return v.Integer;
        case TValueKind::Float:
            return static_cast<int64_t>(v.Float);
        default:
            return Variant(v.Text).AsInt64();
        }
    }
    double GetDouble(int column) override {
        const TColumnValue& v = Value(column);
        if (v.Null)
            return 0.0;
        switch (FKinds[static_cast<size_t>(column)]) {
        case TValueKind::Integer:
            return static_cast<double>(v.Integer);
        case TValueKind::Float:
            return v.Float;
        case TValueKind::Timestamp:
            return v.Timestamp;
        default:
            return std::atof(v.Text.c_str());
        }
    }
    std::string_view GetText(int column) override {
        const TColumnValue& v = Value(column);
        if (v.Null)
            return {};
        if (FKinds[static_cast<size_t>(column)] == TValueKind::Text ||
            FKinds[static_cast<size_t>(column)] == TValueKind::Binary ||
            FKinds[static_cast<size_t>(column)] == TValueKind::Decimal)
            return v.Text;
        FScratch = GetValue(column).AsString();
        return FScratch;
    }
    Currency GetCurrency(int column) override {
        const TColumnValue& v = Value(column);
        if (v.Null)
            return Currency();
        switch (FKinds[static_cast<size_t>(column)]) {
        case TValueKind::Integer:
            return Currency::FromInt(v.Integer);
        case TValueKind::Float:
            return Currency::FromDouble(v.Float);
        default:
            return Currency::FromString(v.Text);
        }
    }
    TDateTime GetDateTime(int column) override {
        const TColumnValue& v = Value(column);
        if (v.Null)
            return 0.0;
        if (FKinds[static_cast<size_t>(column)] == TValueKind::Timestamp)
            return v.Timestamp;
        return GetValue(column).AsDateTime();
    }
    Variant GetValue(int column) override {
        const TColumnValue& v = Value(column);
        if (v.Null)
            return Null();
        const TDbColumnInfo& info = FColumns[static_cast<size_t>(column)];
        switch (FKinds[static_cast<size_t>(column)]) {
        case TValueKind::Integer:
            if (info.DataType == ftBoolean)
                return Variant(v.Integer != 0);
            if (info.DataType == ftLargeint)
                return Variant(v.Integer);
            return Variant(static_cast<int>(v.Integer));
        case TValueKind::Float:
            return Variant(v.Float);
        case TValueKind::Decimal:
            if (info.Size <= 4)
                return Variant(Currency::FromString(v.Text));
            return Variant(std::atof(v.Text.c_str()));
        case TValueKind::Timestamp:
            return Variant::FromDate(v.Timestamp);
        default:
            return Variant(v.Text);
        }
    }

    int64_t RowsAffected() const override { return FRowsAffected; }

    Variant GetOutputParam(int index) override {
        // Output values arrive once every result has been read.
        if (FOpen && !FDrained) {
            SQLRETURN rc = SQL_SUCCESS;
            do {
                SQLCloseCursor(FStmt);
                rc = SQLMoreResults(FStmt);
            } while (Succeeded(rc));
            FDrained = true;
        }
        return ParamValue(FParams.at(static_cast<size_t>(index)));
    }

    void Reset() override {
        if (FOpen)
            SQLFreeStmt(FStmt, SQL_CLOSE);
        FOpen = false;
        FRowsAffected = 0;
        FRowRead = false;
    }

private:
    void Describe() {
        SQLSMALLINT count = 0;
        Check(SQLNumResultCols(FStmt, &count), SQL_HANDLE_STMT, FStmt, FSQL);
        if (FDescribed && static_cast<size_t>(count) == FColumns.size())
            return;
        FColumns.clear();
        FKinds.clear();
        for (SQLSMALLINT i = 1; i <= count; ++i) {
            SQLWCHAR name[256];
            SQLSMALLINT nameLength = 0;
            SQLSMALLINT type = 0;
            SQLULEN size = 0;
            SQLSMALLINT decimals = 0;
            SQLSMALLINT nullable = 0;
            Check(SQLDescribeColW(FStmt, static_cast<SQLUSMALLINT>(i), name, 256, &nameLength, &type, &size,
                                  &decimals, &nullable),
                  SQL_HANDLE_STMT, FStmt, FSQL);
            TDbColumnInfo info;
            info.Name = ToUtf8(name, static_cast<size_t>(std::min<SQLSMALLINT>(nameLength, 255)));
            info.DataType = TypeOfSql(type, size, decimals, info.Size);
            FKinds.push_back(KindOf(info.DataType));
            FColumns.push_back(std::move(info));
        }
        FValues.assign(FColumns.size(), TColumnValue{});
        FDescribed = true;
    }

    void ReadRow() {
        for (size_t i = 0; i < FColumns.size(); ++i) {
            TColumnValue& v = FValues[i];
            const auto column = static_cast<SQLUSMALLINT>(i + 1);
            SQLLEN indicator = 0;
            switch (FKinds[i]) {
            case TValueKind::Integer: {
                SQLBIGINT value = 0;
                Check(SQLGetData(FStmt, column, SQL_C_SBIGINT, &value, sizeof value, &indicator),
                      SQL_HANDLE_STMT, FStmt, FSQL);
                v.Integer = value;
                break;
            }
            case TValueKind::Float:
                Check(SQLGetData(FStmt, column, SQL_C_DOUBLE, &v.Float, sizeof v.Float, &indicator),
                      SQL_HANDLE_STMT, FStmt, FSQL);
                break;
            case TValueKind::Decimal: {
                char text[80] = {};
                Check(SQLGetData(FStmt, column, SQL_C_CHAR, text, sizeof text, &indicator), SQL_HANDLE_STMT,
                      FStmt, FSQL);
                v.Text = text;
                break;
            }
            case TValueKind::Timestamp: {
                SQL_TIMESTAMP_STRUCT ts{};
                Check(SQLGetData(FStmt, column, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator),
                      SQL_HANDLE_STMT, FStmt, FSQL);
                v.Timestamp = FromTimestamp(ts);
                break;
            }
            case TValueKind::Text:
                indicator = ReadText(column, v.Text);
                break;
            case TValueKind::Binary:
                indicator = ReadBinary(column, v.Text);
                break;
            }
            v.Null = indicator == SQL_NULL_DATA;
            if (v.Null)
                v = TColumnValue{};
        }
        FRowRead = true;
    }

    SQLLEN ReadText(SQLUSMALLINT column, std::string& out) {
        out.clear();
        WString wide;
        SQLWCHAR chunk[2048];
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN rc = SQLGetData(FStmt, column, SQL_C_WCHAR, chunk, sizeof chunk, &indicator);
            if (rc == SQL_NO_DATA)
                break;
            Check(rc, SQL_HANDLE_STMT, FStmt, FSQL);
            if (indicator == SQL_NULL_DATA)
                return SQL_NULL_DATA;
            const size_t room = sizeof chunk / sizeof(SQLWCHAR) - 1;
            const size_t got =
                indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) / sizeof(SQLWCHAR) > room
                    ? room
                    : static_cast<size_t>(indicator) / sizeof(SQLWCHAR);
            wide.append(chunk, got);
            if (rc == SQL_SUCCESS)
                break;
        }
        out = ToUtf8(wide.data(), wide.size());
        return static_cast<SQLLEN>(out.size());
    }

    SQLLEN ReadBinary(SQLUSMALLINT column, std::string& out) {
        out.clear();
        char chunk[4096];
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN rc = SQLGetData(FStmt, column, SQL_C_BINARY, chunk, sizeof chunk, &indicator);
            if (rc == SQL_NO_DATA)
                break;
            Check(rc, SQL_HANDLE_STMT, FStmt, FSQL);
            if (indicator == SQL_NULL_DATA)
                return SQL_NULL_DATA;
            const size_t got = indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) > sizeof chunk
                                   ? sizeof chunk
                                   : static_cast<size_t>(indicator);
            out.append(chunk, got);
            if (rc == SQL_SUCCESS)
                break;
        }
        return static_cast<SQLLEN>(out.size());
    }

    const TColumnValue& Value(int column) const {
        if (!FRowRead)
            throw TDBXError("No current row in statement: " + FSQL, 0);
        return FValues.at(static_cast<size_t>(column));
    }

    SQLHDBC FDbc;
    SQLHSTMT FStmt = SQL_NULL_HSTMT;
    std::string FSQL;
    std::string FDriverText;
    std::vector<std::string> FBefore;
    std::vector<TParamBuffer> FParams;
    std::vector<TDbColumnInfo> FColumns;
    std::vector<TValueKind> FKinds;
    std::vector<TColumnValue> FValues;
    std::string FScratch;
    int64_t FRowsAffected = 0;
    bool FOpen = false;
    bool FDrained = true;
    bool FDescribed = false;
    bool FRowRead = false;
};

// Positional parameters outside quoted texts, quoted names and comments.
int CountParams(const std::string& sql) {
    int count = 0;
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '[') {
            const size_t end = sql.find(c == '[' ? ']' : c, i + 1);
            i = end == std::string::npos ? sql.size() : end + 1;
        } else if (sql.compare(i, 2, "--") == 0) {
            const size_t end = sql.find_first_of("\r\n", i);
            i = end == std::string::npos ? sql.size() : end;
        } else if (sql.compare(i, 2, "/*") == 0) {
            const size_t end = sql.find("*/", i + 2);
            i = end == std::string::npos ? sql.size() : end + 2;
        } else {
            count += c == '?' ? 1 : 0;
            ++i;
        }
    }
    return count;
}

std::string QuoteName(const std::string& name) {
    std::string out = "[";
    for (char c : name) {
        out += c;
        if (c == ']')
            out += ']';
    }
    return out + "]";
}

class TOdbcConnection : public IDbDriverConnection {
public:
    ~TOdbcConnection() override {
        Close();
        if (FEnv != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
    }

    void Open(const TStrings& params) override {
        if (FDbc != SQL_NULL_HDBC)
            return;
        if (FEnv == SQL_NULL_HENV) {
            if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnv)))
                throw TDBXError("Connection failure: the ODBC environment cannot be created", 0);
            SQLSetEnvAttr(FEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        }
        Check(SQLAllocHandle(SQL_HANDLE_DBC, FEnv, &FDbc), SQL_HANDLE_ENV, FEnv);
        const std::string configured = params.Values("OdbcConnectionString");
        const WString text = ToWide(configured.empty() ? BuildOdbcConnectionString(params) : configured);
        const SQLRETURN rc = SQLDriverConnectW(FDbc, nullptr, const_cast<SQLWCHAR*>(text.c_str()),
                                               static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr,
                                               SQL_DRIVER_NOPROMPT);
        if (!Succeeded(rc)) {
            TDiagnostics d = Diagnose(SQL_HANDLE_DBC, FDbc);
            SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
            FDbc = SQL_NULL_HDBC;
            throw TDBXError(d.Message.empty() ? std::string("Connection failure") : d.Message, d.NativeError);
        }
        FInTransaction = false;
        FSqlite = SameDbmsName("SQLite");
        if (FSqlite) {
            FSpid = TSqliteDialect::NextProcessId();
            try {
                for (const std::string& view :
                     TSqliteDialect::ServerCatalogueViews(params.Values("Database")))
                    ExecDirect(FDbc, view, view);
                for (const std::string& statement : SqliteCatalogueStatements(RegisteredServerRoutines()))
                    ExecDirect(FDbc, statement, statement);
            } catch (...) {
                Close();
                throw;
            }
        }
    }

    void Close() override {
        if (FDbc == SQL_NULL_HDBC)
            return;
        if (FInTransaction)
            SQLEndTran(SQL_HANDLE_DBC, FDbc, SQL_ROLLBACK);
        SQLDisconnect(FDbc);
        SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
        FDbc = SQL_NULL_HDBC;
        FInTransaction = false;
    }

    bool Connected() const override { return FDbc != SQL_NULL_HDBC; }

    int64_t ExecuteDirect(const std::string& sql) override {
        CheckOpen();
        if (!FSqlite)
            return ExecDirect(FDbc, sql, sql);
        std::unique_ptr<IDbDriverCommand> command = Prepare(sql);
        command->Execute();
        while (command->Fetch()) {
        }
        return command->RowsAffected();
    }

    std::unique_ptr<IDbDriverCommand> Prepare(const std::string& sql) override {
        CheckOpen();
        if (!FSqlite)
            return std::make_unique<TOdbcCommand>(FDbc, sql, sql, CountParams(sql),
                                                  std::vector<SQLSMALLINT>{});
        // SQLite takes the framework's texts in its own dialect: every step but the last runs on
        // its own ahead of the last, which alone may take parameters.
        std::vector<std::string> texts;
        for (const TSqliteStep& step : TSqliteDialect::Translate(sql, FSpid)) {
            std::optional<std::string> text = SqliteText(step, sql);
            if (text)
                texts.push_back(std::move(*text));
        }
        std::string last = texts.empty() ? std::string() : std::move(texts.back());
        if (!texts.empty())
            texts.pop_back();
        for (const std::string& text : texts) {
            if (CountParams(text) > 0)
                throw TDBXError("Parameters in a statement of a batch in statement: " + sql, 0);
        }
        const int params = CountParams(last);
        return std::make_unique<TOdbcCommand>(FDbc, sql, std::move(last), params, std::vector<SQLSMALLINT>{},
                                              std::move(texts));
    }

    std::unique_ptr<IDbDriverCommand> PrepareProc(const std::string& schemaName, const std::string& procName,
                                                  const std::vector<TDbProcParamDesc>& params) override {
        CheckOpen();
        std::string text = "{";
        std::vector<SQLSMALLINT> directions;
        size_t first = 0;
        if (!params.empty() && params[0].ParamType == ptResult) {
            text += "? = ";
            directions.push_back(SQL_PARAM_OUTPUT);
            first = 1;
        }
        text += "call ";
        if (!schemaName.empty())
            text += QuoteName(schemaName) + ".";
        text += QuoteName(procName) + "(";
        for (size_t i = first; i < params.size(); ++i) {
            text += i == first ? "?" : ", ?";
            switch (params[i].ParamType) {
            case ptOutput:
                directions.push_back(SQL_PARAM_OUTPUT);
                break;
            case ptInputOutput:
                directions.push_back(SQL_PARAM_INPUT_OUTPUT);
                break;
            default:
                directions.push_back(SQL_PARAM_INPUT);
                break;
            }
        }
        text += ")}";
        return std::make_unique<TOdbcCommand>(FDbc, text, text, static_cast<int>(params.size()), directions);
    }

    void BeginTransaction(TDBXIsolation isolation) override {
        CheckOpen();
        SQLULEN level = SQL_TXN_READ_COMMITTED;
        switch (isolation) {
        case TDBXIsolation::DirtyRead:
            level = SQL_TXN_READ_UNCOMMITTED;
            break;
        case TDBXIsolation::RepeatableRead:
            level = SQL_TXN_REPEATABLE_READ;
            break;
        case TDBXIsolation::Serializable:
        case TDBXIsolation::SnapShot:
            level = SQL_TXN_SERIALIZABLE;
            break;
        case TDBXIsolation::ReadCommitted:
            break;
        }
        // Drivers that offer one level only refuse the attribute; the transaction still begins.
        SQLSetConnectAttr(FDbc, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(level), 0);
        Check(
            SQLSetConnectAttr(FDbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
            SQL_HANDLE_DBC, FDbc);
        FInTransaction = true;
    }

    void Commit() override { EndTransaction(SQL_COMMIT); }
    void Rollback() override { EndTransaction(SQL_ROLLBACK); }
    bool InTransaction() const override { return FDbc != SQL_NULL_HDBC && FInTransaction; }

private:
    void EndTransaction(SQLSMALLINT completion) {
        CheckOpen();
        const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, FDbc, completion);
        if (!Succeeded(rc)) {
            TDiagnostics d = Diagnose(SQL_HANDLE_DBC, FDbc);
            if (completion == SQL_COMMIT)
                SQLEndTran(SQL_HANDLE_DBC, FDbc, SQL_ROLLBACK);
            FInTransaction = false;
            SQLSetConnectAttr(FDbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
            throw TDBXError(d.Message.empty() ? std::string("Transaction end failed") : d.Message,
                            d.NativeError);
        }
        FInTransaction = false;
        Check(
            SQLSetConnectAttr(FDbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0),
            SQL_HANDLE_DBC, FDbc);
    }

    bool SameDbmsName(const char* name) const {
        SQLWCHAR buffer[64] = {};
        SQLSMALLINT length = 0;
        if (!Succeeded(SQLGetInfoW(FDbc, SQL_DBMS_NAME, buffer, sizeof buffer, &length)))
            return false;
        const size_t chars = std::min(static_cast<size_t>(length) / sizeof(SQLWCHAR), std::size(buffer) - 1);
        return dbtext::SameText(ToUtf8(buffer, chars), name);
    }

    // SQLite's own statement for a step of the dialect; nullopt for a savepoint step outside a
    // transaction, which does nothing there. Errors name `sql`.
    std::optional<std::string> SqliteText(const TSqliteStep& step, const std::string& sql) const {
        switch (step.Kind) {
        case TSqliteStep::TKind::Declare:
        case TSqliteStep::TKind::SetVariable:
        case TSqliteStep::TKind::Exec:
            // The batch's variables and procedures live in the embedded driver only.
            throw TDBXError("Batch variables and EXEC are not offered over ODBC in statement: " + sql, 0);
        case TSqliteStep::TKind::Sql:
            return step.Text;
        case TSqliteStep::TKind::LockTimeOut:
            return "PRAGMA busy_timeout = " + std::to_string(step.Value < 0 ? INT32_MAX : step.Value);
        default:
            return TSqliteDialect::ActionText(step, FInTransaction);
        }
    }

    void CheckOpen() const {
        if (FDbc == SQL_NULL_HDBC)
            throw TDBXError(DbServerErrors::LostConnection, DbServerErrors::LostConnectionCode);
    }

    SQLHENV FEnv = SQL_NULL_HENV;
    SQLHDBC FDbc = SQL_NULL_HDBC;
    bool FInTransaction = false;
    bool FSqlite = false;
    // The process id written in place of @@spid on SQLite, which has none of its own.
    int FSpid = 0;
};

std::string Braced(const std::string& value) {
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}')
            out += '}';
    }
    return out + "}";
}

// Only what the connection-string grammar needs braced is braced (a value holding ";", "{" or "}",
// or with a blank at either end), so that no value can add an attribute; others go as they are,
// since some drivers do not unbrace values (a path such as "Program Files (x86)").
std::string Quoted(const std::string& value) {
    const bool plain = value.find_first_of(";{}") == std::string::npos && !value.empty() &&
                       !std::isspace(static_cast<unsigned char>(value.front())) &&
                       !std::isspace(static_cast<unsigned char>(value.back()));
    return plain ? value : Braced(value);
}

} // namespace

std::string BuildOdbcConnectionString(const TStrings& params) {
#if defined(_WIN32)
    const char* defaultDriver = "SQL Server";
#else
    const char* defaultDriver = "FreeTDS";
#endif
    std::string driver = params.Values("OdbcDriver");
    if (driver.empty())
        driver = defaultDriver;
    std::string text = "DRIVER=" + Braced(driver) + ";";
    const struct {
        const char* Param;
        const char* Key;
    } keys[] = {{"HostName", "SERVER"}, {"Database", "DATABASE"}, {"User_Name", "UID"}, {"Password", "PWD"}};
    for (const auto& key : keys) {
        const std::string value = params.Values(key.Param);
        if (!value.empty())
            text += std::string(key.Key) + "=" + Quoted(value) + ";";
    }
    if (params.Values("User_Name").empty())
        text += "Trusted_Connection=Yes;";
    return text;
}

std::unique_ptr<IDbDriverConnection> CreateOdbcDriver() {
    return std::make_unique<TOdbcConnection>();
}
