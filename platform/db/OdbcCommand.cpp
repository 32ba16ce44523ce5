/*
 * Implements the ODBC driver command: a statement handle prepared once, with each parameter held
 * in its own buffer and bound again before every execution. Execute first runs any preliminary
 * texts, then the prepared statement, and describes the result columns; Fetch reads a whole row
 * into per-column values, so the typed readers convert from that copy rather than calling the
 * driver. Output parameters are read from their buffers after the remaining results have been
 * drained. ExecDirect runs unprepared texts and sums rows over all their results, CountParams
 * counts '?' markers, and QuoteName brackets names.
 */
#include "platform/db/OdbcCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/db/DbErrors.h"
#include "platform/db/OdbcHandles.h"
#include "platform/db/OdbcValues.h"

namespace odbc {

// Walks every result the text produces (a batch gives one per statement); closing the cursor
// before SQLMoreResults discards unread rows, and the loop ends when SQLMoreResults no longer
// succeeds after the last result.
int64_t ExecDirect(SQLHDBC dbc, const std::string& text, const std::string& sql) {
    TOdbcStatement stmt;
    Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, stmt.Out()), SQL_HANDLE_DBC, dbc);
    int64_t total = 0;
    const WString wide = ToWide(text);
    SQLRETURN rc =
        SQLExecDirectW(stmt, const_cast<SQLWCHAR*>(wide.c_str()), static_cast<SQLINTEGER>(wide.size()));
    Check(rc, SQL_HANDLE_STMT, stmt, sql);
    while (Succeeded(rc)) {
        SQLLEN rows = 0;
        // Negative counts, which ODBC gives when the count is unknown, are skipped, so the total
        // holds only known changes.
        if (Succeeded(SQLRowCount(stmt, &rows)) && rows > 0)
            total += rows;
        SQLCloseCursor(stmt);
        rc = SQLMoreResults(stmt);
        Check(rc, SQL_HANDLE_STMT, stmt, sql);
    }
    return total;
}

namespace {

class TOdbcCommand : public IDbDriverCommand {
public:
    // `before`: texts run, each on its own, ahead of every execution of `driverText`; an empty
    // `driverText` runs those alone.
    TOdbcCommand(SQLHDBC dbc, std::string sql, std::string driverText, int paramCount,
                 std::vector<SQLSMALLINT> directions, std::vector<std::string> before = {})
        : FDbc(dbc), FSQL(std::move(sql)), FDriverText(std::move(driverText)), FBefore(std::move(before)),
          FParams(static_cast<size_t>(paramCount)) {
        // Directions beyond paramCount are ignored; parameters with no direction given keep
        // TParamBuffer's default.
        for (size_t i = 0; i < directions.size() && i < FParams.size(); ++i)
            FParams[i].Direction = directions[i];
        Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, FStmt.Out()), SQL_HANDLE_DBC, dbc);
        // With no driver text the handle stays unprepared, and Execute runs only the `before`
        // texts.
        if (FDriverText.empty())
            return;
        const WString text = ToWide(FDriverText);
        const SQLRETURN rc =
            SQLPrepareW(FStmt, const_cast<SQLWCHAR*>(text.c_str()), static_cast<SQLINTEGER>(text.size()));
        if (!Succeeded(rc))
            RaiseOdbc(SQL_HANDLE_STMT, FStmt, FSQL);
    }
    TOdbcCommand(const TOdbcCommand&) = delete;
    TOdbcCommand& operator=(const TOdbcCommand&) = delete;

    const std::string& SQL() const override { return FSQL; }
    int ParamCount() const override { return static_cast<int>(FParams.size()); }

    void BindParam(int index, const Variant& value, TFieldType dataType) override {
        if (index < 0 || static_cast<size_t>(index) >= FParams.size())
            throw TDBXError("Parameter index out of range in statement: " + FSQL, 0);
        TParamBuffer& b = FParams[static_cast<size_t>(index)];
        // The last argument tells FillParam whether the parameter is an output or input/output one
        // rather than input only.
        FillParam(b, value, dataType, b.Direction != SQL_PARAM_INPUT);
    }

    void Execute() override {
        // Reset closes a cursor left by the previous run, since ODBC refuses to execute on a
        // handle whose cursor is still open.
        Reset();
        for (const std::string& text : FBefore)
            ExecDirect(FDbc, text, FSQL);
        if (FDriverText.empty())
            return;
        for (size_t i = 0; i < FParams.size(); ++i) {
            TParamBuffer& b = FParams[i];
            // A parameter never bound gets an empty text buffer marked Null, so every marker has a
            // binding and is sent as Null.
            if (b.Data.empty())
                StoreText(b, std::string(), 0), b.Indicator = SQL_NULL_DATA;
            // Binding again before each run uses each buffer's current data address and size,
            // which a later BindParam may have changed.
            Check(SQLBindParameter(FStmt, static_cast<SQLUSMALLINT>(i + 1), b.Direction, b.CType, b.SqlType,
                                   b.ColumnSize, b.Decimals, b.Data.data(),
                                   static_cast<SQLLEN>(b.Data.size()), &b.Indicator),
                  SQL_HANDLE_STMT, FStmt, FSQL);
        }
        const SQLRETURN rc = SQLExecute(FStmt);
        Check(rc, SQL_HANDLE_STMT, FStmt, FSQL);
        FOpen = true;
        FDrained = false;
        // Columns are described after execution, when a procedure or batch has shown the shape of
        // its result.
        Describe();
        SQLLEN rows = 0;
        // RowsAffected is set only for a statement without columns; a row-returning statement
        // keeps the 0 that Reset left.
        if (FColumns.empty() && Succeeded(SQLRowCount(FStmt, &rows)))
            FRowsAffected = rows > 0 ? rows : 0;
    }

    int ColumnCount() const override { return static_cast<int>(FColumns.size()); }
    const TDbColumnInfo& Column(int index) const override { return FColumns.at(static_cast<size_t>(index)); }

    bool Fetch() override {
        // A closed statement or one without columns has no rows, so Fetch gives false rather than
        // an error.
        if (!FOpen || FColumns.empty())
            return false;
        const SQLRETURN rc = SQLFetch(FStmt);
        if (rc == SQL_NO_DATA)
            return false;
        Check(rc, SQL_HANDLE_STMT, FStmt, FSQL);
        // The whole row is read now, column by column in ascending order, which SQLGetData
        // requires with many drivers.
        ReadRow();
        return true;
    }

    bool IsNull(int column) override { return Value(column).Null; }
    int64_t GetInt64(int column) override {
        const TColumnValue& v = Value(column);
        if (v.Null)
            return 0;
        // A Float is truncated toward zero (2.9 gives 2); decimal and text columns go through
        // Variant's text-to-integer conversion.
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
            // atof gives 0.0 for a text that does not begin with a number.
            return std::atof(v.Text.c_str());
        }
    }
    std::string_view GetText(int column) override {
        const TColumnValue& v = Value(column);
        if (v.Null)
            return {};
        // These kinds already hold their text, so the view points into the stored row value; other
        // kinds are formatted into FScratch, which the next such call overwrites.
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
        // Other kinds, such as a date held as text, go through Variant's date conversion.
        return GetValue(column).AsDateTime();
    }
    Variant GetValue(int column) override {
        const TColumnValue& v = Value(column);
        if (v.Null)
            return Null();
        const TDbColumnInfo& info = FColumns[static_cast<size_t>(column)];
        // Integers become Boolean, 64-bit or 32-bit variants by the column's field type; a Decimal
        // whose Size is 4 or less becomes Currency, and a wider one a double parsed from its text.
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
        // SQL_CLOSE ends the cursor but keeps the prepared statement, so the command can run
        // again.
        if (FOpen)
            SQLFreeStmt(FStmt, SQL_CLOSE);
        FOpen = false;
        FRowsAffected = 0;
        // Clearing FRowRead makes the column readers raise until the next Fetch.
        FRowRead = false;
    }

private:
    void Describe() {
        SQLSMALLINT count = 0;
        Check(SQLNumResultCols(FStmt, &count), SQL_HANDLE_STMT, FStmt, FSQL);
        // A re-run with the same column count keeps the earlier description, so references from
        // Column stay valid; a different count rebuilds it.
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
            // nameLength reports the full name length even when the 256-unit buffer truncated it,
            // so it is clamped to the 255 units actually written.
            info.Name = ToUtf8(name, static_cast<size_t>(std::min<SQLSMALLINT>(nameLength, 255)));
            info.DataType = TypeOfSql(type, size, decimals, info.Size);
            FKinds.push_back(KindOf(info.DataType));
            FColumns.push_back(std::move(info));
        }
        // FValues is sized to the columns so ReadRow can index it by column.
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
            // A Null column is reset to a default value, so no data from the previous row stays
            // behind it.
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
            // Long texts arrive in chunks: SQL_SUCCESS_WITH_INFO marks a truncated chunk and the
            // loop asks again, while SQL_NO_DATA ends a value whose last chunk has already come.
            const SQLRETURN rc = SQLGetData(FStmt, column, SQL_C_WCHAR, chunk, sizeof chunk, &indicator);
            if (rc == SQL_NO_DATA)
                break;
            Check(rc, SQL_HANDLE_STMT, FStmt, FSQL);
            if (indicator == SQL_NULL_DATA)
                return SQL_NULL_DATA;
            // One unit is kept for the terminator the driver writes, so a full chunk holds 2047
            // characters; SQL_NO_TOTAL or a remaining length above that means the chunk is full.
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
        // Gives the UTF-8 byte length, never SQL_NULL_DATA, so an empty text is not taken for
        // Null.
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
            // Binary chunks have no terminator, so a full chunk uses all 4096 bytes.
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
        // Before the first Fetch, and after Execute or Reset, there is no row, and the readers
        // raise instead of giving values from an earlier row.
        if (!FRowRead)
            throw TDBXError("No current row in statement: " + FSQL, 0);
        return FValues.at(static_cast<size_t>(column));
    }

    // Used only for the `before` texts, which ExecDirect runs on temporary statement handles of
    // their own.
    SQLHDBC FDbc;
    TOdbcStatement FStmt;
    std::string FSQL;
    std::string FDriverText;
    std::vector<std::string> FBefore;
    std::vector<TParamBuffer> FParams;
    std::vector<TDbColumnInfo> FColumns;
    std::vector<TValueKind> FKinds;
    // One value per column for the current row, filled by ReadRow.
    std::vector<TColumnValue> FValues;
    std::string FScratch;
    int64_t FRowsAffected = 0;
    bool FOpen = false;
    // Starts true so that GetOutputParam before any Execute does not touch the driver.
    bool FDrained = true;
    bool FDescribed = false;
    bool FRowRead = false;
};

} // namespace

std::unique_ptr<IDbDriverCommand> MakeOdbcCommand(SQLHDBC dbc, std::string sql, std::string driverText,
                                                  int paramCount, std::vector<SQLSMALLINT> directions,
                                                  std::vector<std::string> before) {
    return std::make_unique<TOdbcCommand>(dbc, std::move(sql), std::move(driverText), paramCount,
                                          std::move(directions), std::move(before));
}

// Skips quoted texts, bracketed names and both comment forms so a '?' inside them is not counted;
// an unterminated one runs to the end. E.g. "SELECT '?', ? -- ?" counts 1.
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

// Brackets a name and doubles each ']', so a]b becomes [a]]b].
std::string QuoteName(const std::string& name) {
    std::string out = "[";
    for (char c : name) {
        out += c;
        if (c == ']')
            out += ']';
    }
    return out + "]";
}

} // namespace odbc
