#!/usr/bin/env python3
"""Generates the schema sources from the table catalogue.

Usage: generate_schema.py CATALOGUE.def ACCESSORS.def OUTDIR
       generate_schema.py --outputs ACCESSORS.def OUTDIR   (prints the accessor headers, one a line)

Writes into OUTDIR:
  schema/CorvaneDef.h   the table-definition classes and TCorvaneDef
  CorvaneDefData.cpp    the column and name tables the constructors walk
  CorvaneDef.cpp        TCorvaneDef's constructor
  SchemaDDL.cpp         the CREATE TABLE statements behind schema/SchemaDDL.h
  schema_sqlite.sql     the SQLite script
  schema_mssql.sql      the SQL Server script
  schema/<X>Access.h    for each table of ACCESSORS.def, its typed accessor T<X>Access
  schema/Base<X>FX.h    and its bound query TBase<X>FX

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


# Accessor property types: the query's typed pair behind each, the C++ type read and written.
ACCESS_TYPES = {
    "string": ("AsString", "std::string", "const std::string&"),
    "Integer": ("AsInteger", "int", "int"),
    "Boolean": ("AsBoolean", "bool", "bool"),
    "Currency": ("AsCurrency", "Currency", "Currency"),
    "TDateTime": ("AsDateTime", "TDateTime", "TDateTime"),
    "TBlobField": ("AsBlob", "TField*", "const TField&"),
}
# The accessor type of a data column by its field type; a short date stored as text stays text.
COLUMN_ACCESS_TYPES = {
    "ftString": "string", "ftMemo": "string",
    "ftInteger": "Integer", "ftSmallint": "Integer", "ftByte": "Integer", "ftAutoInc": "Integer",
    "ftBoolean": "Boolean", "ftCurrency": "Currency", "ftFMTBcd": "Currency",
    "ftTimeStamp": "TDateTime", "ftBlob": "TBlobField",
}
ACCESS_MEMBERS = {"ClassName", "Def", "FExtQuery"}
RE_ACCESS = re.compile(r"^(\w+)((?:\s+\w+:\w+)*)$")


class CatalogueError(Exception):
    pass


def parse(path):
    tables, cur = [], None
    for no, line in read_lines(path):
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


def read_lines(path):
    """The lines of a data file without its /* */ comments and blank lines, with their numbers."""
    lines, in_comment = [], False
    with open(path, encoding="utf-8") as f:
        for no, raw in enumerate(f, 1):
            line = raw.strip()
            if in_comment:
                in_comment = "*/" not in line
                continue
            if line.startswith("/*"):
                in_comment = "*/" not in line
                continue
            if line:
                lines.append((no, line))
    return lines


def parse_accessors(path):
    """[(table name, [(extra property, type)])] in file order."""
    out = []
    for no, line in read_lines(path):
        m = RE_ACCESS.match(line)
        if not m:
            raise CatalogueError("%s:%d: unreadable line: %s" % (path, no, line))
        extras = [tuple(e.split(":")) for e in m.group(2).split()]
        out.append((m.group(1), extras))
    return out


def accessor_properties(t, extras):
    """The accessor's properties of table t: (property, accessor type) per data column that has a
    name property, in catalogue order, then the extras."""
    props = {}
    for p in t["props"]:
        props.setdefault(p["value"].lower(), []).append(p["ident"])
    out, seen = [], set()
    for a in t["adds"]:
        key = a["name"].lower()
        if a["kind"] not in ("COL", "CUR") or key in seen:
            continue
        seen.add(key)
        idents = props.get(key, [])
        if len(idents) > 1:
            raise CatalogueError("%s.%s: several name properties %s" % (t["name"], a["name"], idents))
        if not idents:
            continue
        if a["type"] not in COLUMN_ACCESS_TYPES:
            raise CatalogueError("%s.%s: no accessor type for %s" % (t["name"], a["name"], a["type"]))
        out.append((idents[0], COLUMN_ACCESS_TYPES[a["type"]]))
    for ident, kind in extras:
        if kind not in ACCESS_TYPES:
            raise CatalogueError("%s.%s: unknown accessor type %s" % (t["name"], ident, kind))
        if ident not in [p["ident"] for p in t["props"]] or ident.lower() in seen:
            raise CatalogueError("%s.%s: no name property without a column" % (t["name"], ident))
        out.append((ident, kind))
    methods = [m for ident, _ in out for m in (ident, "Set" + ident)]
    clashes = {m for m in methods if methods.count(m) > 1 or m in ACCESS_MEMBERS}
    if clashes:
        raise CatalogueError("%s: accessor members clash: %s" % (t["name"], sorted(clashes)))
    return out


def accessor_tables(tables, path):
    by_name = {t["name"].lower(): t for t in tables}
    out = []
    for name, extras in parse_accessors(path):
        t = by_name.get(name.lower())
        if t is None or t["name"] != name or not RE_IDENT.match(name):
            raise CatalogueError("%s: no table %s in the catalogue" % (path, name))
        out.append((t, accessor_properties(t, extras)))
    return out


def accessor_outputs(path):
    return [os.path.join("schema", f % name) for name, _ in parse_accessors(path)
            for f in ("%sAccess.h", "Base%sFX.h")]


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


def access_header(t, props):
    name = t["name"]
    out = ["#pragma once",
           "// Generated by schema/generate_schema.py from schema/TableAccessors.def. Do not edit.",
           "// The typed accessor of table %s: each property reads and writes the owning query's column" % name,
           "// of that name, which is read from CorvaneDef at every call; nothing is cached.",
           "",
           '#include "framework/data/DataComponents.h"',
           '#include "schema/CorvaneDefFX.h"',
           "",
           "#include <string>",
           "",
           "class T%sAccess : public TTableAccess {" % name,
           "public:",
           "    using TTableAccess::TTableAccess;",
           '    std::string ClassName() const override { return "T%sAccess"; }' % name,
           ""]
    for ident, kind in props:
        pair, result, arg = ACCESS_TYPES[kind]
        out.append("    %s %s() const { return FExtQuery->%s(Def().%s()); }" % (result, ident, pair, ident))
        out.append("    void Set%s(%s AValue) { FExtQuery->Set%s(Def().%s(), AValue); }" % (ident, arg, pair, ident))
    out += ["",
            "private:",
            "    static const %s& Def() { return CorvaneDef()->%s(); }" % (t["cls"], t["root"]),
            "};"]
    return "\n".join(out) + "\n"


def bound_header(t):
    name = t["name"]
    out = ["#pragma once",
           "// Generated by schema/generate_schema.py from schema/TableAccessors.def. Do not edit.",
           "// A table query bound to the %s definition of CorvaneDef, with its typed accessor." % name,
           "",
           '#include "framework/data/DataComponents.h"',
           '#include "schema/%sAccess.h"' % name,
           "",
           "#include <memory>",
           "#include <string>",
           "",
           "class TBase%sFX : public TExtQuery {" % name,
           "public:",
           "    explicit TBase%sFX(TComponent* AOwner) : TBase%sFX(AOwner, nullptr) {}" % (name, name),
           "    // The state is bound before the table.",
           "    TBase%sFX(TComponent* AOwner, TXState* AState) : TExtQuery(AOwner, AState) {" % name,
           "        NameComponent();",
           "        SetTableDef(&CorvaneDef()->%s());" % t["root"],
           "    }",
           '    std::string ClassName() const override { return "TBase%sFX"; }' % name,
           "",
           "    // Owned by the query and freed with it.",
           "    const std::unique_ptr<T%sAccess> Properties{std::make_unique<T%sAccess>(this)};" % (name, name),
           "};"]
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
    if len(argv) == 4 and argv[1] == "--outputs":
        try:
            print("\n".join(os.path.join(argv[3], f) for f in accessor_outputs(argv[2])))
        except CatalogueError as e:
            print("generate_schema.py: %s" % e, file=sys.stderr)
            return 1
        return 0
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    catalogue, accessors, outdir = argv[1], argv[2], argv[3]
    try:
        tables = parse(catalogue)
        check(tables)
        access = accessor_tables(tables, accessors)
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
    for t, props in access:
        write(os.path.join(outdir, "schema", "%sAccess.h" % t["name"]), access_header(t, props))
        write(os.path.join(outdir, "schema", "Base%sFX.h" % t["name"]), bound_header(t))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
