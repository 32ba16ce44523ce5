#!/usr/bin/env python3
"""Generates the schema sources from the table catalogue.

Usage: generate_schema.py CATALOGUE.def OUTDIR

Writes into OUTDIR:
  schema/CorvaneDef.h   the table-definition classes and TCorvaneDef
  CorvaneDefData.cpp    the column and name tables the constructors walk
  CorvaneDef.cpp        TCorvaneDef's constructor
  SchemaDDL.cpp         the CREATE TABLE statements behind schema/SchemaDDL.h
  schema_sqlite.sql     the SQLite script
  schema_mssql.sql      the SQL Server script

The catalogue's order and irregularities (repeated names, relations to unknown tables) are copied
as they stand.
"""
import os
import re
import sys

RE_TABLE = re.compile(r'^CV_TABLE\((\w+), (\w+), "([^"]*)"\)$')
RE_ADD = re.compile(r'^CV_ADD\((COL|CUR|LKP|REL), "([^"]*)", (ft\w+), (-?\d+), ([01]), ([01]), ([01]), '
                    r'"([^"]*)", "([^"]*)", "([^"]*)", "([^"]*)"\)(?:\s*/\*.*\*/)?$')
RE_PROP = re.compile(r'^CV_PROP\((\w+), "([^"]*)"\)$')
RE_IDENT = re.compile(r"^[A-Za-z][A-Za-z0-9_]*$")

# Members of the generated classes' bases; a name property must not hide one of them.
TABLE_MEMBERS = {
    "Add", "AddLookup", "Append", "CatalogueName", "ClassName", "Clear", "ClearPrefixes", "ClearValues",
    "Convert", "Count", "DeleteAttribute", "Exist", "GetAssignedFieldValues", "GetKeyFieldNames", "Item",
    "Items", "NullExt", "OperatorExt", "PrefixAllAttr", "SetNullExt", "SetOperatorExt", "SetTableName",
    "SetValues", "SetValuesIdx", "TableName", "Values", "ValuesIdx",
}
DATABASE_MEMBERS = {"Append", "ClassName", "Count", "DatabaseName", "GetTableByName", "Items", "SetDatabaseName"}
CPP_KEYWORDS = set("""alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class compl concept const consteval constexpr constinit const_cast continue co_await co_return co_yield
decltype default delete do double dynamic_cast else enum explicit export extern false float for friend goto if
inline int long mutable namespace new noexcept not not_eq nullptr operator or or_eq private protected public
register reinterpret_cast requires return short signed sizeof static static_assert static_cast struct switch
template this thread_local throw true try typedef typeid typename union unsigned using virtual void volatile
wchar_t while xor xor_eq""".split())

FIELD_TYPES = {"ftAutoInc", "ftBlob", "ftBoolean", "ftByte", "ftCurrency", "ftFloat", "ftFMTBcd", "ftInteger",
               "ftMemo", "ftSmallint", "ftString", "ftTimeStamp", "ftUnknown"}


class CatalogueError(Exception):
    pass


def parse(path):
    tables, cur, in_comment = [], None, False
    with open(path, encoding="utf-8") as f:
        for no, raw in enumerate(f, 1):
            line = raw.strip()
            if in_comment:
                in_comment = "*/" not in line
                continue
            if line.startswith("/*"):
                in_comment = "*/" not in line
                continue
            if not line:
                continue
            m = RE_TABLE.match(line)
            if m:
                if cur is not None:
                    raise CatalogueError("%s:%d: table %s not ended" % (path, no, cur["name"]))
                cur = dict(cls=m.group(1), root=m.group(2), name=m.group(3), adds=[], props=[])
                continue
            if cur is None:
                raise CatalogueError("%s:%d: entry outside a table" % (path, no))
            m = RE_ADD.match(line)
            if m:
                kind, name, ftype, size, req, vis, key, keys, fkeys, ftable, result = m.groups()
                cur["adds"].append(dict(kind=kind, name=name, type=ftype, size=int(size), R=req == "1",
                                        V=vis == "1", K=key == "1", keys=keys, fkeys=fkeys, ftable=ftable,
                                        result=result))
                continue
            m = RE_PROP.match(line)
            if m:
                cur["props"].append(dict(ident=m.group(1), value=m.group(2)))
                continue
            if line == "CV_END_TABLE()":
                tables.append(cur)
                cur = None
                continue
            raise CatalogueError("%s:%d: unreadable line: %s" % (path, no, line))
    if cur is not None:
        raise CatalogueError("%s: table %s not ended" % (path, cur["name"]))
    return tables


def check(tables):
    seen_tables, seen_roots, seen_classes = set(), set(), set()
    for t in tables:
        for ident in (t["cls"], t["root"]):
            if not RE_IDENT.match(ident) or ident in CPP_KEYWORDS or "__" in ident:
                raise CatalogueError("%s: %s is no usable identifier" % (t["name"], ident))
        if t["root"] in DATABASE_MEMBERS:
            raise CatalogueError("root property %s hides a member of TDatabaseDef" % t["root"])
        for key, ident, seen in (("name", t["name"].lower(), seen_tables), ("root", t["root"], seen_roots),
                                 ("class", t["cls"], seen_classes)):
            if ident in seen:
                raise CatalogueError("%s %s given twice" % (key, ident))
            seen.add(ident)
        idents = set()
        for p in t["props"]:
            ident = p["ident"]
            if not RE_IDENT.match(ident) or ident in CPP_KEYWORDS or "__" in ident:
                raise CatalogueError("%s: property %s is no usable identifier" % (t["name"], ident))
            if ident in TABLE_MEMBERS or ident == t["cls"]:
                raise CatalogueError("%s: property %s hides a member of TTableDef" % (t["name"], ident))
            if ident in idents:
                raise CatalogueError("%s: property %s given twice" % (t["name"], ident))
            idents.add(ident)
        autoinc = [c["name"] for c in ddl_columns(t) if c["type"] == "ftAutoInc"]
        if len(autoinc) > 1:
            raise CatalogueError("%s: more than one identity column %s" % (t["name"], autoinc))
        for a in t["adds"]:
            if a["type"] not in FIELD_TYPES:
                raise CatalogueError("%s.%s: unknown field type %s" % (t["name"], a["name"], a["type"]))


def cstr(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def cbool(b):
    return "true" if b else "false"


# ------------------------------------------------------------------ C++
def header(tables):
    out = ["#pragma once",
           "// Generated by schema/generate_schema.py from schema/CorvaneCatalogue.def. Do not edit.",
           "// One class per table; each name accessor returns the name text of that column, lookup or",
           "// relation. TCorvaneDef owns the %d definitions; its accessors give them read-only." % len(tables),
           "",
           '#include "schema/CatalogueTableDef.h"',
           ""]
    for i, t in enumerate(tables):
        out.append("class %s : public TCatalogueTableDef {" % t["cls"])
        out.append("public:")
        out.append("    %s() : TCatalogueTableDef(CatalogueTable(%d)) {}" % (t["cls"], i))
        for j, p in enumerate(t["props"]):
            out.append("    const std::string& %s() const { return CatalogueName(%d); }" % (p["ident"], j))
        out.append("};")
        out.append("")
    out.append("class TCorvaneDef : public TDatabaseDef {")
    out.append("public:")
    out.append("    TCorvaneDef();")
    out.append('    std::string ClassName() const override { return "TCorvaneDef"; }')
    for i, t in enumerate(tables):
        out.append("    const %s& %s() const { return static_cast<const %s&>(Items(%d)); }"
                   % (t["cls"], t["root"], t["cls"], i))
    out.append("};")
    return "\n".join(out) + "\n"


def data_source(tables):
    out = ["// Generated by schema/generate_schema.py from schema/CorvaneCatalogue.def. Do not edit.",
           "// The Add calls and name texts of every table, in list order.",
           '#include "schema/CatalogueData.h"',
           "",
           "namespace {",
           ""]
    for i, t in enumerate(tables):
        out.append("// %s" % t["name"])
        out.append("constexpr TCatalogueColumn Columns%d[] = {" % i)
        for a in t["adds"]:
            out.append("    {%s, %s, %d, %s, %s, %s, %s, %s, %s, %s, %s}," % (
                cstr(a["name"]), a["type"], a["size"], cbool(a["R"]), cbool(a["V"]), cbool(a["K"]),
                cbool(a["kind"] == "CUR"), cstr(a["keys"]), cstr(a["fkeys"]), cstr(a["ftable"]),
                cstr(a["result"])))
        out.append("};")
        if t["props"]:
            out.append("constexpr const char* Names%d[] = {%s};" % (i, ", ".join(cstr(p["value"]) for p in t["props"])))
    out.append("")
    out.append("constexpr TCatalogueTable Tables[] = {")
    for i, t in enumerate(tables):
        names = "Names%d" % i if t["props"] else "nullptr"
        out.append("    {%s, %s, Columns%d, %d, %s, %d}," % (cstr(t["cls"]), cstr(t["name"]), i, len(t["adds"]),
                                                         names, len(t["props"])))
    out.append("};")
    out.append("")
    out.append("} // namespace")
    out.append("")
    out.append("const TCatalogueTable& CatalogueTable(std::size_t AIndex) { return Tables[AIndex]; }")
    return "\n".join(out) + "\n"


def root_source(tables):
    out = ["// Generated by schema/generate_schema.py from schema/CorvaneCatalogue.def. Do not edit.",
           '#include "schema/CorvaneDef.h"',
           "",
           "#include <memory>",
           "",
           "namespace {",
           "",
           "using TTableFactory = std::unique_ptr<TTableDef> (*)();",
           "",
           "// Plain new: make_unique for each of the classes costs several times the compile time.",
           "template <class T> std::unique_ptr<TTableDef> MakeTable() { return std::unique_ptr<TTableDef>(new T); }",
           "",
           "constexpr TTableFactory Factories[] = {"]
    for t in tables:
        out.append("    &MakeTable<%s>," % t["cls"])
    out += ["};", "", "} // namespace", "",
            "TCorvaneDef::TCorvaneDef() {",
            "    for (TTableFactory make : Factories) {",
            "        Append(make());",
            "    }",
            "}"]
    return "\n".join(out) + "\n"


# ------------------------------------------------------------------ DDL
def ddl_columns(t):
    """The physical columns: data columns only. A repeated data column keeps its first size and flags
    and takes the last type, as the definition does; lookups and relations are no columns."""
    cols = {}
    for a in t["adds"]:
        if a["kind"] not in ("COL", "CUR"):
            continue
        key = a["name"].lower()
        if key in cols:
            cols[key]["type"] = a["type"]
        else:
            cols[key] = dict(name=a["name"], type=a["type"], size=a["size"], R=a["R"], K=a["K"])
    return list(cols.values())


def mssql_type(c):
    t, s = c["type"], c["size"]
    if t == "ftString":
        return "varchar(max)" if s < 0 else "varchar(%d)" % s
    if t == "ftAutoInc":
        return ("int" if s == 4 else "smallint") + " IDENTITY(1,1)"
    if t == "ftByte":
        return "tinyint" if s == 1 else "smallint"
    if t == "ftTimeStamp":
        return "datetime" if s == 8 else "smalldatetime"
    if t == "ftFloat":
        return "real" if s == 4 else "float"
    if t == "ftFMTBcd":
        return "decimal(19,%d)" % s
    return {"ftInteger": "int", "ftSmallint": "smallint", "ftBoolean": "bit", "ftCurrency": "money",
            "ftMemo": "varchar(max)", "ftBlob": "varbinary(max)"}[t]


def sqlite_type(c):
    """SQL Server's type names, which give SQLite the intended affinity and let a reader of the
    declared type tell the field type; text compares without regard to case, as on the server."""
    t, s = c["type"], c["size"]
    if t == "ftString":
        return ("TEXT" if s < 0 else "VARCHAR(%d)" % s) + " COLLATE NOCASE"
    if t == "ftMemo":
        return "TEXT COLLATE NOCASE"
    if t in ("ftInteger", "ftAutoInc"):
        return "INTEGER"
    return mssql_type(c).upper().replace("VARBINARY(MAX)", "BLOB")


def ddl(tables):
    lite, ms = [], []
    for t in tables:
        cols = ddl_columns(t)
        keys = [c for c in cols if c["K"]]
        # SQLite numbers only a rowid: the identity column becomes it, and a key of several
        # columns around it stays unique.
        identity = next((c for c in cols if c["type"] == "ftAutoInc"), None)
        ldefs, mdefs = [], []
        for c in cols:
            not_null = c["R"] or c["K"]
            if c is identity:
                ldefs.append('  "%s" INTEGER PRIMARY KEY AUTOINCREMENT' % c["name"])
            else:
                ldefs.append('  "%s" %s%s' % (c["name"], sqlite_type(c), " NOT NULL" if not_null else ""))
            mdefs.append("  [%s] %s %s" % (c["name"], mssql_type(c), "NOT NULL" if not_null else "NULL"))
        if keys and identity is None:
            ldefs.append("  PRIMARY KEY (%s)" % ", ".join('"%s"' % c["name"] for c in keys))
        elif len(keys) > 1:
            ldefs.append("  UNIQUE (%s)" % ", ".join('"%s"' % c["name"] for c in keys))
        if keys:
            mdefs.append("  CONSTRAINT [PK_%s] PRIMARY KEY (%s)" % (t["name"], ", ".join("[%s]" % c["name"] for c in keys)))
        lite.append('CREATE TABLE "dbo"."%s" (\n%s\n)' % (t["name"], ",\n".join(ldefs)))
        ms.append("CREATE TABLE [dbo].[%s] (\n%s\n)" % (t["name"], ",\n".join(mdefs)))
    return lite, ms


def sqlite_note(count):
    return [
        "Generated by schema/generate_schema.py from schema/CorvaneCatalogue.def. Do not edit.",
        "Creates the %d tables in the schema named dbo: run it on a connection that has the database" % count,
        "attached as dbo (ATTACH DATABASE '<file>' AS dbo), so that \"dbo\".\"X\" and, when main holds no",
        "table of that name, a plain X both reach the table. Text columns are COLLATE NOCASE. The",
        "auto-increment column becomes the rowid (INTEGER PRIMARY KEY AUTOINCREMENT); where the key has",
        "further columns, they and it are UNIQUE instead.",
    ]


def mssql_note(count):
    return [
        "Generated by schema/generate_schema.py from schema/CorvaneCatalogue.def. Do not edit.",
        "Creates the %d tables in schema dbo of the current database; batches are separated by GO." % count,
    ]


def ddl_source(lite, ms):
    def array(name, stmts):
        out = ["constexpr std::array<std::string_view, %d> %s = {" % (len(stmts), name)]
        for s in stmts:
            out.append('    R"SQL(%s)SQL",' % s)
        out.append("};")
        return out

    out = ["// Generated by schema/generate_schema.py from schema/CorvaneCatalogue.def. Do not edit."]
    out += ["// The SQLite statements:"] + ["// " + n for n in sqlite_note(len(lite))[1:]]
    out += ['#include "schema/SchemaDDL.h"', "", "#include <array>", "", "namespace {", ""]
    out += array("SQLite", lite) + [""] + array("SqlServer", ms)
    out += ["", "} // namespace", "",
            "std::span<const std::string_view> SchemaDDL::SQLiteStatements() { return SQLite; }", "",
            "std::span<const std::string_view> SchemaDDL::SqlServerStatements() { return SqlServer; }"]
    return "\n".join(out) + "\n"


def script(note, stmts, sep):
    return "\n".join(["-- " + n for n in note]) + "\n" + "".join(s + sep for s in stmts)


def write(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    catalogue, outdir = argv[1], argv[2]
    try:
        tables = parse(catalogue)
        check(tables)
    except CatalogueError as e:
        print("generate_schema.py: %s" % e, file=sys.stderr)
        return 1
    os.makedirs(os.path.join(outdir, "schema"), exist_ok=True)
    lite, ms = ddl(tables)
    write(os.path.join(outdir, "schema", "CorvaneDef.h"), header(tables))
    write(os.path.join(outdir, "CorvaneDefData.cpp"), data_source(tables))
    write(os.path.join(outdir, "CorvaneDef.cpp"), root_source(tables))
    write(os.path.join(outdir, "SchemaDDL.cpp"), ddl_source(lite, ms))
    write(os.path.join(outdir, "schema_sqlite.sql"), script(sqlite_note(len(lite)), lite, ";\n"))
    write(os.path.join(outdir, "schema_mssql.sql"), script(mssql_note(len(ms)), ms, "\nGO\n"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
