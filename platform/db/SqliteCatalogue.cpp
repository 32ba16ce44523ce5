#include "platform/db/SqliteCatalogue.h"

#include <string_view>

namespace {

// Object ids of routines start here, above any rowid of sqlite_master.
constexpr int FirstRoutineId = 1000000000;

// Wraps text in single quotes and doubles each quote inside, so O'Brien gives 'O''Brien' and the
// name cannot end the literal early.
std::string Quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Several field types share one server name; all four date and time types give datetime. Any type
// not listed falls to sql_variant, which also has a systypes row, so a routine parameter of that
// type still finds an xtype and length.
const char* ServerTypeName(TFieldType type) {
    switch (type) {
    case ftString:
    case ftFixedChar:
        return "varchar";
    case ftWideString:
    case ftFixedWideChar:
        return "nvarchar";
    case ftSmallint:
        return "smallint";
    case ftByte:
        return "tinyint";
    case ftInteger:
    case ftAutoInc:
        return "int";
    case ftLargeint:
        return "bigint";
    case ftBoolean:
        return "bit";
    case ftFloat:
        return "float";
    case ftCurrency:
    case ftBCD:
        return "money";
    case ftFMTBcd:
        return "decimal";
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return "datetime";
    case ftMemo:
        return "text";
    case ftWideMemo:
        return "ntext";
    case ftBlob:
        return "image";
    case ftBytes:
        return "binary";
    case ftVarBytes:
        return "varbinary";
    case ftGuid:
        return "uniqueidentifier";
    default:
        return "sql_variant";
    }
}

// The base name of a declared column type in lower case: "VARCHAR(60)" gives "varchar".
constexpr const char* BaseType = "lower(trim(CASE WHEN instr(p.type, '(') > 0 "
                                 "THEN substr(p.type, 1, instr(p.type, '(') - 1) ELSE p.type END))";

} // namespace

std::vector<std::string> SqliteCatalogueStatements(const std::vector<TDbServerRoutine>& routines) {
    // Views over constant rows rather than tables filled here: an insert would change the
    // connection's last inserted row id, which @@identity reads.
    std::string routineRows = "SELECT NULL, NULL, NULL WHERE 0";
    // Both row lists start with a select that returns no rows. The views therefore have their
    // columns even with no routines, and each routine or parameter only appends a UNION ALL
    // branch.
    std::string paramRows = "SELECT NULL, NULL, NULL, NULL, NULL WHERE 0";
    // Each routine takes the next id, so the first gets FirstRoutineId + 1 = 1000000001 and the
    // second 1000000002. Its parameters carry the same id.
    int id = FirstRoutineId;
    for (const TDbServerRoutine& routine : routines) {
        ++id;
        // xtype is 'FN' for a function and 'P' for anything else, the letters sysobjects and
        // OBJECTPROPERTY test.
        routineRows += " UNION ALL SELECT " + std::to_string(id) + ", " + Quoted(routine.Name) + ", " +
                       (routine.Function ? "'FN'" : "'P'");
        // colid restarts at 1 for each routine and counts its parameters in the order given.
        int colid = 0;
        for (const TDbRoutineParam& param : routine.Params) {
            // Only ptOutput and ptInputOutput give isoutparam 1; every other parameter type gives
            // 0.
            const bool output = param.ParamType == ptOutput || param.ParamType == ptInputOutput;
            // Parameters a and b of routine 1000000001 add the rows (1000000001, 'a', 1, type,
            // flag) and (1000000001, 'b', 2, type, flag).
            paramRows += " UNION ALL SELECT " + std::to_string(id) + ", " + Quoted(param.Name) + ", " +
                         std::to_string(++colid) + ", '" + ServerTypeName(param.DataType) + "', " +
                         (output ? "1" : "0");
        }
    }
    // syscolumns reads systypes, __type_aliases and __routine_params, and sysobjects reads
    // __routines, so these are created first. In syscolumns, a declared VARCHAR(60) gets length 60
    // × CharSize 1 = 60 and NVARCHAR(60) gets 120. A type without parentheses takes the systypes
    // length. Routine parameters are listed with '@' before their name and as nullable. The
    // engine's own sqlite_ objects are left out, and the ESCAPE makes the underscore literal
    // rather than a wildcard.
    return {
        // The server's types; CharSize is 1 or 2 for the types whose declared length counts
        // characters of that many bytes, 0 for fixed-size types.
        "CREATE TEMP VIEW systypes AS SELECT column1 COLLATE NOCASE AS name, column2 AS xtype, "
        "column3 AS length, column4 AS CharSize FROM (VALUES ('bigint', 127, 8, 0), ('binary', 173, 8000, "
        "1), "
        "('bit', 104, 1, 0), ('char', 175, 8000, 1), ('datetime', 61, 8, 0), ('decimal', 106, 17, 0), "
        "('float', 62, 8, 0), ('image', 34, 16, 0), ('int', 56, 4, 0), ('money', 60, 8, 0), "
        "('nchar', 239, 8000, 2), ('ntext', 99, 16, 0), ('numeric', 108, 17, 0), "
        "('nvarchar', 231, 8000, 2), ('real', 59, 4, 0), ('smalldatetime', 58, 4, 0), "
        "('smallint', 52, 2, 0), ('smallmoney', 122, 4, 0), ('sql_variant', 98, 8016, 0), "
        "('sysname', 231, 256, 0), ('text', 35, 16, 0), ('timestamp', 189, 8, 0), ('tinyint', 48, 1, 0), "
        "('uniqueidentifier', 36, 16, 0), ('varbinary', 165, 8000, 1), ('varchar', 167, 8000, 1))",
        // The engine's own type names that the server does not have, and the one it reads
        // differently (a declared TIMESTAMP holds a date and time here).
        "CREATE TEMP VIEW __type_aliases AS SELECT column1 COLLATE NOCASE AS name, column2 AS server "
        "FROM (VALUES ('integer', 'int'), ('boolean', 'bit'), ('double', 'float'), ('blob', 'image'), "
        "('timestamp', 'datetime'))",
        "CREATE TEMP VIEW __routines (id, name, xtype) AS " + routineRows,
        "CREATE TEMP VIEW __routine_params (id, name, colid, type, isoutparam) AS " + paramRows,
        "CREATE TEMP VIEW sysusers AS SELECT 1 AS uid, 'dbo' COLLATE NOCASE AS name",
        "CREATE TEMP VIEW sysobjects AS "
        "SELECT m.rowid AS id, m.name COLLATE NOCASE AS name, "
        "(CASE m.type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' ELSE 'TR' END) COLLATE NOCASE AS xtype, "
        "(CASE m.type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' ELSE 'TR' END) COLLATE NOCASE AS type, "
        "1 AS uid, "
        "(CASE m.type WHEN 'trigger' THEN (SELECT t.rowid FROM main.sqlite_master t "
        "WHERE t.type = 'table' AND t.name = m.tbl_name) ELSE 0 END) AS parent_obj, "
        "0 AS status, 0 AS info, NULL AS crdate "
        "FROM main.sqlite_master m "
        "WHERE m.type IN ('table', 'view', 'trigger') AND m.name NOT LIKE 'sqlite!_%' ESCAPE '!' "
        "UNION ALL SELECT id, name COLLATE NOCASE, xtype COLLATE NOCASE, xtype COLLATE NOCASE, 1, 0, 0, 0, "
        "NULL FROM temp.__routines",
        std::string(
            "CREATE TEMP VIEW syscolumns AS "
            "SELECT m.rowid AS id, p.name COLLATE NOCASE AS name, p.cid + 1 AS colid, "
            "p.cid + 1 AS colorder, t.xtype AS xtype, "
            "(CASE WHEN t.CharSize > 0 AND instr(p.type, '(') > 0 "
            "THEN CAST(substr(p.type, instr(p.type, '(') + 1) AS INTEGER) * t.CharSize "
            "ELSE t.length END) AS length, "
            "(CASE WHEN p.\"notnull\" THEN 0 ELSE 1 END) AS isnullable, "
            "0 AS iscomputed, 0 AS cdefault, 0 AS isoutparam "
            "FROM main.sqlite_master m JOIN pragma_table_info(m.name, 'main') p "
            "LEFT JOIN temp.systypes t ON t.name = coalesce((SELECT a.server FROM temp.__type_aliases a "
            "WHERE a.name = ") +
            BaseType + "), " + BaseType +
            ") "
            "WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite!_%' ESCAPE '!' "
            "UNION ALL SELECT r.id, ('@' || r.name) COLLATE NOCASE, r.colid, r.colid, t.xtype, t.length, 1, "
            "0, 0, r.isoutparam "
            "FROM temp.__routine_params r LEFT JOIN temp.systypes t ON t.name = r.type COLLATE NOCASE",
        std::string(
            "CREATE TEMP VIEW information_schema_columns AS "
            "SELECT 'main' AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA, m.name COLLATE NOCASE AS TABLE_NAME, "
            "p.name COLLATE NOCASE AS COLUMN_NAME, p.cid + 1 AS ORDINAL_POSITION, "
            "p.dflt_value AS COLUMN_DEFAULT, (CASE WHEN p.\"notnull\" THEN 'NO' ELSE 'YES' END) AS "
            "IS_NULLABLE, "
            "coalesce((SELECT a.server FROM temp.__type_aliases a WHERE a.name = ") +
            BaseType + "), " + BaseType +
            ") AS DATA_TYPE, "
            "(CASE WHEN instr(p.type, '(') > 0 THEN CAST(substr(p.type, instr(p.type, '(') + 1) AS INTEGER) "
            "END) AS CHARACTER_MAXIMUM_LENGTH "
            "FROM main.sqlite_master m JOIN pragma_table_info(m.name, 'main') p "
            "WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite!_%' ESCAPE '!'"};
}
