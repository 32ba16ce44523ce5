// Catalogue selects, cached catalogue queries, scripts, agent jobs and database options.

#include <array>
#include <memory>

#include "framework/data/DBProcess.h"
#include "framework/data/MSSQLRDBFX.h"
#include "framework/data/MSSQLRDBFXGuard.h"
#include "framework/log/FileLog.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Each member is an index into CachedQueries, so the six members and the array's size of 6 must
// stay in step.
enum TCachedQuery {
    cqPrimaryKey,
    cqForeignKey,
    cqDefaultConstraint,
    cqIsDisabled,
    cqIsForReplication,
    cqStatistic
};

// Holds one shared query per TCachedQuery kind; a slot stays filled across calls until
// FreeCachedQueries resets it, so every caller of a kind reuses the same object.
std::array<std::unique_ptr<TMSSQLRDBFX>, 6> CachedQueries;

// The cached query of AKind, made on first use with ASelect and moved to AState when it is on
// another one.
TMSSQLRDBFX& Cached(TCachedQuery AKind, TXState* AState, void (TMSSQLRDBFX::*ASelect)()) {
    // A reference to the slot, so that make_unique below fills the array itself rather than a
    // local copy.
    std::unique_ptr<TMSSQLRDBFX>& query = CachedQueries[AKind];
    if (query == nullptr) {
        // Built once per kind: ASelect writes its SQL and parameters, and later calls skip this
        // branch until FreeCachedQueries empties the slot.
        query = std::make_unique<TMSSQLRDBFX>(nullptr, AState);
        (query.get()->*ASelect)();
        // The parameterised kinds are only prepared here and opened by Reopened with a value; the
        // statistic query has no parameter, so it is opened once through its client and read as a
        // plain dataset.
        if (AKind != cqStatistic)
            query->SetPrepared(true);
        else
            query->Client()->Open();
    } else if (query->State() != AState) {
        // An existing query is moved to the caller's state rather than rebuilt, so its select is
        // not written again.
        query->SetState(AState);
    }
    return *query;
}

// Closing first lets the new parameter value take effect on Open; returning the same query lets
// callers chain straight into it.
TMSSQLRDBFX& Reopened(TMSSQLRDBFX& AQuery, const std::string& AParam, const std::string& AValue) {
    AQuery.Close();
    AQuery.Params().ParamByName(AParam).SetAsString(AValue);
    AQuery.Open();
    return AQuery;
}

// Gives 0 for an empty result or a null first field, so a missing object reads the same as a
// property value of 0.
int FirstInteger(TMSSQLRDBFX& AQuery) {
    if (AQuery.Eof() || AQuery.Fields()[0].IsNull())
        return 0;
    return AQuery.Fields()[0].AsInteger();
}

// Shared by both SelectDefaultConstraint overloads: the parameterless one appends
// kDefaultConstraintConditions directly after these lines, while the other puts them into
// WhereSQL.
const char* const kDefaultConstraintLines[] = {
    "/*TMSSQLRDBFX.SelectDefaultConstraint*/ SELECT INFORMATION_SCHEMA.COLUMNS.column_default,",
    ("INFORMATION_SCHEMA.COLUMNS.column_name,INFORMATION_SCHEMA.COLUMNS.Table_name,sysobjects.name as "
     "DefaultConstraintName"),
    "FROM information_schema.columns inner join syscolumns  WITH (NOLOCK) on",
    "object_id(INFORMATION_SCHEMA.COLUMNS.table_name) =syscolumns.id",
    "INNER JOIN sysobjects  WITH (NOLOCK) on sysobjects.id=syscolumns.cdefault",
};
// In the parameterless overload these follow the last join line and so extend its ON condition;
// both need :TableName set before opening.
const char* const kDefaultConstraintConditions[] = {
    "AND column_default is not null and INFORMATION_SCHEMA.COLUMNS.column_name = syscolumns.name",
    "AND INFORMATION_SCHEMA.COLUMNS.Table_name =:TableName",
};

// The job row of sp_help_job whose job_id reads "{" + AJobID + "}", case included; APositioned
// tells whether one was found. Every compare is logged under ATrace.
bool LocateJob(TExtStoredProc& AProc, const std::string& AJobID, const std::string& ATrace) {
    // For AJobID "ABC" the search text is "{ABC}", compared with == and therefore case-sensitive.
    const std::string searched = "{" + AJobID + "}";
    TFileLogger* logger = FileLoggerInstance();
    // Opening in the loop header runs sp_help_job; on a match the procedure is left on the
    // matching row, which IsSQLJobRunning relies on to read that row's status.
    for (AProc.Open(); !AProc.Eof(); AProc.Next()) {
        const std::string id = AProc.FieldByName("job_id").AsString();
        if (logger != nullptr)
            logger->AddText(letInfo, ATrace, "Compare with SQL jobid: " + id);
        if (id == searched) {
            if (logger != nullptr)
                logger->AddText(letInfo, ATrace, "Match Found SQL jobid: " + id + " matches " + searched);
            return true;
        }
    }
    if (logger != nullptr)
        logger->AddText(letInfo, ATrace, "NO MATCH found for SQL jobid: " + searched);
    return false;
}

// Records AFileName with today's date as yyyymmdd text in Done; the transaction check runs under
// AStep so failures name the caller.
void SaveScript(TXState* AState, const std::string& AStep, const std::string& AFileName) {
    AState->Execute("INSERT INTO ScriptsOnce (FileName, Done) VALUES ('" + QuotedLiteralText(AFileName) +
                    "', '" + FormatDateTime("yyyymmdd", Now()) + "')");
    CheckTransaction(AState, AStep, AFileName);
}

} // namespace

// After this the next Cached call for each kind builds and prepares its query again.
void FreeCachedQueries() {
    for (auto& query : CachedQueries)
        query.reset();
}

// ---- Catalogue selects

void TMSSQLRDBFX::SetSelectLines(std::initializer_list<const char*> ALines) {
    // The whole line list is replaced; BeginUpdate/EndUpdate bracket the rebuild so the list is
    // changed as one update.
    SelectSQL().BeginUpdate();
    SelectSQL().Clear();
    for (const char* line : ALines)
        SelectSQL().Add(line);
    SelectSQL().EndUpdate();
}

void TMSSQLRDBFX::SetWhereLines(std::initializer_list<const char*> ALines) {
    WhereSQL().BeginUpdate();
    WhereSQL().Clear();
    for (const char* line : ALines)
        WhereSQL().Add(line);
    WhereSQL().EndUpdate();
}

// Lists user tables with their owner, leaving out dtproperties, sysdiagrams and any name starting
// with zzz.
void TMSSQLRDBFX::SelectTableList() {
    SetSelectLines(
        {"/*TMSSQLRDBFX.SelectTableList*/ SELECT Sysobjects.name as Name,user_name(sysobjects.uid) as "
         "Tableowner FROM SysObjects WITH (NOLOCK)"});
    SetWhereLines(
        {"AND OBJECTPROPERTY(sysobjects.id,'IsUserTable') = 1 and not Sysobjects.name LIKE 'dtproperties'",
         "  AND NOT Sysobjects.name LIKE 'zzz%' AND NOT Sysobjects.name = 'sysdiagrams'"});
    SetOrderBySQL("ORDER BY Name");
}

void TMSSQLRDBFX::SelectTableColumnList(const std::string& AMSSQLServerVersion) {
    // A plain substring test: any version text containing "2000" selects the older sysProperties
    // join for descriptions.
    const bool version2000 = AMSSQLServerVersion.find("2000") != std::string::npos;
    SelectSQL().BeginUpdate();
    SelectSQL().Clear();
    // The comment tag carries ClassName(), so a derived class shows its own name in the statement
    // text.
    SelectSQL().Add("/*" + ClassName() + ".SelectTableColumnList*/SELECT SO.name AS nameTable");
    for (const char* line :
         {", SO.ID AS idTable, user_name(SO.uid) as ownerTable",
          ", ST.name AS Type, SC.colid AS Id, SC.name As Name",
          ", SC.length, ST.length AS lengthDefault, SC.isnullable AS AllowNull", ", SC.IsComputed",
          ", COLUMNPROPERTY(SC.ID, SC.name,'IsIdentity') AS IsIdentity", ", SCM.text AS Text",
          ", XP.Value AS Description", "FROM syscolumns SC  WITH (NOLOCK)",
          "  INNER JOIN systypes ST  WITH (NOLOCK) ON SC.xtype = ST.xtype AND ST.Name <> 'sysname'",
          "  INNER JOIN sysobjects SO  WITH (NOLOCK) ON SC.id = SO.id",
          "  LEFT JOIN SysComments SCM  WITH (NOLOCK) ON SO.id = SCM.id AND SC.colid = SCM.number"})
        SelectSQL().Add(line);
    // Only the description join differs between versions; both match the property named
    // MS_Description to the column.
    SelectSQL().Add(version2000
                        ? "  LEFT JOIN sysProperties XP  WITH (NOLOCK) on XP.id = SC.id and XP.smallId = "
                          "SC.colorder AND XP.Name = 'MS_Description'"
                        : "  LEFT JOIN sys.extended_properties XP  WITH (NOLOCK) ON XP.major_id = SO.id and "
                          "XP.minor_id = SC.colid AND XP.Name = 'MS_Description'");
    SelectSQL().EndUpdate();
    // Restricts the columns to top-level user tables, leaving out dtproperties and sysdiagrams.
    SetWhereLines({"AND (SO.parent_obj = 0)", "AND OBJECTPROPERTY(SO.id,'IsUserTable') = 1",
                   "AND NOT SO.name LIKE 'dtproperties'", "AND NOT SO.name LIKE 'sysdiagrams'"});
    SetOrderBySQL("ORDER BY nameTable");
}

// Yields one row per index key column, ordered by table then key number, with descending, fill
// factor, clustered, unique and constraint flags.
void TMSSQLRDBFX::SelectIndexColumnList() {
    SetSelectLines(
        {"/*TRDBFX.SelectIndexColumnList*/ SELECT sysobjects.name AS nameTable, syscolumns.name AS "
         "nameColumn,",
         "sysindexes.name, "
         "indexkey_property(Sysindexes.id,SysIndexes.Indid,SysIndexKeys.Keyno,'IsDescending') as "
         "Descending,",
         "sysindexes.OrigFillFactor AS fillFactorIndex,",
         "(CASE WHEN sysindexes.indid = 1 THEN 1 ELSE 0 END) AS clusteredIndex,",
         "ISNULL(IndexPROPERTY(sysindexes.id,sysindexes.name,'IsUnique'), 0) AS IsUnique,",
         "(OBJECTPROPERTY(object_id(sysindexes.name), 'IsConstraint')) AS IsConstraint,", "sysindexkeys.*",
         "FROM sysindexkeys  WITH (NOLOCK)",
         "INNER JOIN sysindexes  WITH (NOLOCK) ON sysindexkeys.id = sysindexes.id and sysindexkeys.indid = "
         "sysindexes.indid",
         "INNER JOIN sysobjects  WITH (NOLOCK) ON sysobjects.id = sysindexkeys.id",
         "INNER JOIN syscolumns  WITH (NOLOCK) ON sysobjects.id = syscolumns.id AND syscolumns.colid = "
         "sysindexkeys.colid"});
    // Names starting with _WA and indexes that are statistics are left out here;
    // SelectIndexColumnStatisticList selects the statistics that this list omits.
    SetWhereLines({"AND (sysobjects.parent_obj = 0)", "AND OBJECTPROPERTY(sysobjects.id,'IsUserTable') = 1",
                   "AND NOT sysindexes.name LIKE '_WA%'", "AND NOT sysobjects.name LIKE 'dtproperties'",
                   "AND NOT sysobjects.name LIKE 'sysdiagrams'",
                   "AND INDEXPROPERTY(sysobjects.id, sysindexes.Name,'IsStatistics') = 0"});
    SetOrderBySQL("ORDER BY sysobjects.name, sysindexkeys.keyno");
}

// The WHERE and ORDER BY sit inside SelectSQL itself and no CreateSQL follows; Cached opens this
// one directly through its client.
void TMSSQLRDBFX::SelectIndexColumnStatisticList() {
    SetSelectLines(
        {"/*TRDBFX.SelectStatisticIndexColumnList*/ SELECT sysobjects.name AS nameTable",
         ", syscolumns.name AS nameColumn, sysindexes.name", "FROM sysindexkeys  WITH (NOLOCK)",
         "INNER JOIN  sysindexes  WITH (NOLOCK) ON sysindexkeys.id = sysindexes.id and sysindexkeys.indid "
         "= sysindexes.indid",
         "INNER JOIN sysobjects  WITH (NOLOCK) ON sysobjects.id = sysindexkeys.id",
         "INNER JOIN syscolumns  WITH (NOLOCK) ON sysobjects.id = syscolumns.id AND syscolumns.colid = "
         "sysindexkeys.colid",
         "WHERE (sysobjects.parent_obj = 0)", "AND OBJECTPROPERTY(sysobjects.id,'IsUserTable') = 1",
         "AND NOT sysindexes.name LIKE '_WA%'",
         "AND INDEXPROPERTY(sysobjects.id, sysindexes.Name,'IsStatistics') > 0",
         "ORDER BY sysobjects.name, sysindexkeys.keyno"});
}

// Where and order are cleared so CreateSQL yields only the exec line; that creates the TableName
// parameter Reopened fills in.
void TMSSQLRDBFX::SelectPkey() {
    SetSelectLines({"exec sp_pkeys :TableName"});
    SetWhereLines({});
    SetOrderBySQL("");
    CreateSQL();
}

// The value can only be set after SelectPkey, whose CreateSQL creates the parameter.
void TMSSQLRDBFX::SelectPkey(const std::string& ATableName) {
    SelectPkey();
    Params().ParamByName("TableName").SetAsString(ATableName);
}

void TMSSQLRDBFX::SelectFkey() {
    SetSelectLines({"exec sp_fkeys @fktable_name = :TableName"});
    SetWhereLines({});
    SetOrderBySQL("");
    CreateSQL();
}

// Same order as the primary key overload: build, then set TableName.
void TMSSQLRDBFX::SelectFkey(const std::string& ATableName) {
    SelectFkey();
    Params().ParamByName("TableName").SetAsString(ATableName);
}

// Used by the cached default-constraint query, whose TableName is supplied later by Reopened.
void TMSSQLRDBFX::SelectDefaultConstraint() {
    SelectSQL().BeginUpdate();
    SelectSQL().Clear();
    for (const char* line : kDefaultConstraintLines)
        SelectSQL().Add(line);
    for (const char* line : kDefaultConstraintConditions)
        SelectSQL().Add(line);
    SelectSQL().EndUpdate();
    CreateSQL();
}

void TMSSQLRDBFX::SelectDefaultConstraint(const std::string& ATableName) {
    SelectSQL().BeginUpdate();
    SelectSQL().Clear();
    for (const char* line : kDefaultConstraintLines)
        SelectSQL().Add(line);
    SelectSQL().EndUpdate();
    WhereSQL().BeginUpdate();
    WhereSQL().Clear();
    for (const char* line : kDefaultConstraintConditions)
        WhereSQL().Add(line);
    WhereSQL().EndUpdate();
    // Order is cleared because this overload, unlike the parameterless one, goes through WhereSQL
    // and the stored order clause.
    SetOrderBySQL("");
    CreateSQL();
    // Set after CreateSQL, which creates the TableName parameter.
    Params().ParamByName("TableName").SetAsString(ATableName);
}

// Returns one row with the constraint's CnstIsDisabled property; GetConstraintIsDisabled reads a 1
// as disabled.
void TMSSQLRDBFX::SelectConstraintIsDisabled() {
    SetSelectLines({"/*TMSSQLRDBFX.SelectConstraintIsDisabled*/ SELECT OBJECTPROPERTY(object_id(:Name), "
                    "'CnstIsDisabled')"});
    CreateSQL();
}

void TMSSQLRDBFX::SelectConstraintIsDisabled(const std::string& AName) {
    SelectConstraintIsDisabled();
    Params().ParamByName("Name").SetAsString(AName);
}

// Selects CnstIsNotRepl, so GetConstraintIsForReplication inverts the value it reads.
void TMSSQLRDBFX::SelectConstraintIsForReplication() {
    SetSelectLines({"/*TMSSQLRDBFX.ConstraintIsForReplication*/ SELECT OBJECTPROPERTY(object_id(:Name), "
                    "'CnstIsNotRepl')"});
    CreateSQL();
}

void TMSSQLRDBFX::SelectConstraintIsForReplication(const std::string& AName) {
    SelectConstraintIsForReplication();
    Params().ParamByName("Name").SetAsString(AName);
}

// The Name parameter is left for the caller to set before opening.
void TMSSQLRDBFX::SelectObjectText() {
    SetSelectLines({"EXEC sp_helptext :Name"});
    CreateSQL();
}

// Only SelectSQL is written; no CreateSQL follows, unlike the parameterised selects.
void TMSSQLRDBFX::SelectTriggers() {
    SetSelectLines({"SELECT DISTINCT sysobjects.name FROM sysobjects WHERE sysobjects.type in ('TR')"});
}

// Example: a set with otView and otProcedure gives the condition "SO.XType = 'V' OR SO.XType =
// 'P'"; otFunction adds both FN and TF.
void TMSSQLRDBFX::SelectObjects(const TDbObjectTypeSet& ADbObjectTypeSet) {
    std::string condition;
    const auto add = [&condition](const char* ACode) {
        condition += (condition.empty() ? "" : " OR ") + std::string("SO.XType = '") + ACode + "'";
    };
    if (ADbObjectTypeSet.Contains(otFunction)) {
        add("FN");
        add("TF");
    }
    if (ADbObjectTypeSet.Contains(otView))
        add("V");
    if (ADbObjectTypeSet.Contains(otProcedure))
        add("P");
    if (ADbObjectTypeSet.Contains(otTrigger))
        add("TR");
    // MyXType orders functions first (1), then views (2), procedures (3) and everything else (4),
    // then by name; only objects owned by dbo are listed.
    SelectSQL().SetText(
        "SELECT (CASE WHEN SO.XTYPE = 'V' THEN 2  WHEN SO.XTYPE = 'FN' OR SO.XTYPE = 'TF' THEN 1  "
        "WHEN SO.XType = 'P' THEN 3  ELSE 4 END) AS MyXType, SO.XType, SO.Name FROM dbo.SysObjects "
        "SO WITH (NOLOCK) INNER JOIN dbo.SysUsers SU WITH (NOLOCK) on SO.uid = SU.uid and SU.name = "
        "'dbo' WHERE SO.status>=0 and (" +
        condition + ")  ORDER BY MyXType, SO.Name");
}

// Counts objects named :Name whose kind matches :ConstraintType, with the numeric values of
// ctPKey, ctFKey and ctDefault written into the text; the count is 1 when such a constraint
// exists.
void TMSSQLRDBFX::DeleteConstraintSQL() {
    SelectSQL().BeginUpdate();
    SelectSQL().Clear();
    SelectSQL().Add("SELECT COUNT(*) from sysobjects  WITH (NOLOCK) where id = object_id( :Name ) AND (");
    SelectSQL().Add(":ConstraintType =" + std::to_string(ctPKey) +
                    " and OBJECTPROPERTY(id, N'IsPrimaryKey') = 1");
    SelectSQL().Add("OR :ConstraintType =" + std::to_string(ctFKey) +
                    " and OBJECTPROPERTY(id, N'IsForeignKey') = 1");
    SelectSQL().Add("OR :ConstraintType =" + std::to_string(ctDefault) +
                    " and OBJECTPROPERTY(id, N'IsDefaultCnst') = 1");
    SelectSQL().Add(")");
    SelectSQL().EndUpdate();
}

// ---- Cached catalogue queries

TMSSQLRDBFX* TMSSQLRDBFX::GetPrimaryKey(const std::string& ATableName, TXState* AState) {
    // Returns the shared cached query, so a later call for any table reopens it; callers must
    // finish reading one result before asking again.
    return &Reopened(Cached(cqPrimaryKey, AState, &TMSSQLRDBFX::SelectPkey), "TableName", ATableName);
}

TMSSQLRDBFX* TMSSQLRDBFX::GetForeignKey(const std::string& ATableName, TXState* AState) {
    return &Reopened(Cached(cqForeignKey, AState, &TMSSQLRDBFX::SelectFkey), "TableName", ATableName);
}

TMSSQLRDBFX* TMSSQLRDBFX::GetDefaultConstraint(const std::string& ATableName, TXState* AState) {
    return &Reopened(Cached(cqDefaultConstraint, AState, &TMSSQLRDBFX::SelectDefaultConstraint), "TableName",
                     ATableName);
}

// True only when the property reads 1; an unknown name reads 0 and gives false.
bool TMSSQLRDBFX::GetConstraintIsDisabled(const std::string& AName, TXState* AState) {
    return FirstInteger(Reopened(Cached(cqIsDisabled, AState, &TMSSQLRDBFX::SelectConstraintIsDisabled),
                                 "Name", AName)) == 1;
}

// Any value other than 1 counts as for replication, so a missing constraint or a null value gives
// true.
bool TMSSQLRDBFX::GetConstraintIsForReplication(const std::string& AName, TXState* AState) {
    return FirstInteger(
               Reopened(Cached(cqIsForReplication, AState, &TMSSQLRDBFX::SelectConstraintIsForReplication),
                        "Name", AName)) != 1;
}

// Not reopened here: the rows are those read when the query was first opened, until
// FreeCachedQueries.
TMSSQLRDBFX* TMSSQLRDBFX::IndexStatistic(TXState* AState) {
    return &Cached(cqStatistic, AState, &TMSSQLRDBFX::SelectIndexColumnStatisticList);
}

// ---- Server, scripts and jobs

std::string TMSSQLRDBFX::GetMSSQLVersion(TXState* AState) {
    // A local query on AState, freed when the function returns.
    TExtSQLQuery query(nullptr, AState);
    query.SQL().SetText("SELECT @@version");
    query.Open();
    if (query.Eof())
        return {};
    const std::string text = query.Fields()[0].AsString();
    const std::string marker = "SQL Server ";
    const size_t at = text.find(marker);
    // Empty text when no row comes back, the whole version text when the marker is absent,
    // otherwise up to 7 characters following it (substr clips at the end).
    return at == std::string::npos ? text : text.substr(at + marker.size(), 7);
}

bool TMSSQLRDBFX::IsSQLJobExisting(const std::string& ASQLJobID, TXState* AState) {
    // The logged id carries the same braces that LocateJob compares against.
    if (TFileLogger* logger = FileLoggerInstance())
        logger->AddText(letInfo, "TMSSQLRDBFX.IsSQLJobExisting",
                        "Searching for SQL jobid: {" + ASQLJobID + "}");
    TExtStoredProc proc(nullptr, "sp_help_job", AState, false);
    return LocateJob(proc, ASQLJobID, "TExtStoredProc.IsSQLJobExisting");
}

// Any failure, including sp_help_job itself, is logged and reported as not running.
bool TMSSQLRDBFX::IsSQLJobRunning(const std::string& AJobID, TXState* AState) {
    try {
        TExtStoredProc proc(nullptr, "sp_help_job", AState, false);
        // Short-circuit matters: the status field is read only when LocateJob left the procedure
        // on the matching row; any status other than 4 counts as running.
        return LocateJob(proc, AJobID, "TExtStoredProc.IsSQLJobRunning") &&
               proc.FieldByName("current_execution_status").AsInteger() != 4;
    } catch (const std::exception& E) {
        if (TFileLogger* logger = FileLoggerInstance())
            logger->AddText(letError, "TExtStoredProc.IsSQLJobRunning", E.what());
        return false;
    }
}

// Returns false without running anything for an empty script; otherwise the result is whatever
// RunGuarded reports.
bool TMSSQLRDBFX::ExecFileScript(TDialogEvent& ADialogEvent, TXState* AState, const TStrings& Script,
                                 const std::string& AFileName) {
    if (Script.Count() == 0)
        return false;
    // Kept outside the batches so the error values show the last batch tried and its result.
    int lastResult = 0;
    std::string lastBatch;
    TGuardedCall call;
    call.Operation = "ExecFileScript";
    call.InfoEntry = false;
    call.ErrorText = "TMSSQLRDBFX.ExecFileScript Exception";
    // The four names line up with the four values built in the error lambda below.
    call.ErrorNames = "xdResult;FileName;EMsg;SQL";
    call.Question = "Exception by Executing File Script '" + AFileName + "'";
    const auto runBatch = [&](const std::string& ABatch) {
        lastBatch = ABatch;
        // The server runs an empty batch as nothing; the embedded engine refuses an empty text.
        lastResult = ABatch.empty() && IsEmbedded(AState) ? 0 : AState->Execute(ABatch);
        // When the check is on, a batch after which no transaction is open throws, so RunGuarded
        // reports it like any other error.
        if (CheckTransactionCount() && AState->TransactionCount() == 0)
            throw Exception(
                "TransactionCount check: transaction rolled back by sql server without raising exception!");
    };
    // The first lambda does the work; the second turns an error message into the values named in
    // ErrorNames.
    return RunGuarded(
        ADialogEvent, AState, call,
        [&] {
            TStringList batch;
            for (int i = 0; i < Script.Count(); ++i) {
                // A line equal to GO after trimming, in any case, ends a batch: for lines "a",
                // "GO", "b" the batch "a" runs at GO and "b" runs after the loop.
                if (SameText(Trim(Script[i]), "GO")) {
                    runBatch(batch.Text());
                    batch.Clear();
                } else {
                    batch.Add(Script[i]);
                }
            }
            // A trailing batch of only blanks is skipped, while batches between GO lines are run
            // even when empty.
            if (!Trim(batch.Text()).empty())
                runBatch(batch.Text());
        },
        [&](const std::string& AMessage) {
            return TConstArray{lastResult, AFileName, AMessage, lastBatch};
        });
}

// Fills AStringList with every FileName in ScriptsOnce, creating the table first when the first
// select fails.
void TMSSQLRDBFX::MakeScriptList(TXState* AState, TStrings& AStringList) {
    TExtSQLQuery query(nullptr, AState);
    query.SQL().SetText("  Select *  from ScriptsOnce  WITH (NOLOCK)");
    try {
        query.Open();
    } catch (const std::exception&) {
        // A separate state is taken for the creation, so it does not run on the caller's state.
        TXState* once = TXState::Get("TExtSQLQuery.MakeScriptList (Once)", nullptr, false, false);
        // The destructor drops the separate state whether or not the creation throws.
        struct TDropOnExit {
            TXState* State;
            ~TDropOnExit() { TXState::Drop(State, false, false); }
        } drop{once};
        // Each dialect creates the table only when it is missing, so running this twice does
        // nothing the second time.
        if (IsEmbedded(once))
            once->Execute(
                "CREATE TABLE IF NOT EXISTS [ScriptsOnce] ([FileName] varchar (50) COLLATE NOCASE NOT NULL, "
                "[Done] datetime NOT NULL)");
        else
            once->Execute(
                "if not exists (select * from sysobjects where id = object_id(N'[ScriptsOnce]')) \r\n"
                "begin\r\n"
                "  CREATE TABLE [ScriptsOnce] (\r\n"
                "\t\t[FileName] [varchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NOT NULL ,\r\n"
                "\t\t[Done] [datetime] NOT NULL\r\n"
                "\t) ON [PRIMARY]\r\n"
                "end\r\n");
    }
    // Only reopens when the first Open failed; a successful first Open is read as it is.
    if (!query.Active())
        query.Open();
    // The list is cleared first, so it holds only the names read here.
    AStringList.Clear();
    for (; !query.Eof(); query.Next())
        AStringList.Add(query.FieldByName("FileName").AsString());
}

// Runs with the step name SaveScriptDoneOnce for the transaction check.
void TMSSQLRDBFX::SaveScriptDoneOnce(TXState* AState, const std::string& AFileName) {
    SaveScript(AState, "SaveScriptDoneOnce", AFileName);
}

// Only entries starting with ':' are stored, without the colon: ":a.sql" saves "a.sql", and
// "b.sql" or an empty entry is skipped.
void TMSSQLRDBFX::SaveScriptList(TXState* AState, const TStrings& AStringList) {
    for (int i = 0; i < AStringList.Count(); ++i)
        if (!AStringList[i].empty() && AStringList[i][0] == ':')
            SaveScript(AState, "SaveScriptList", AStringList[i].substr(1));
}

// Kills each session that SelectAllConnections returns for ADatabaseName; the first exception ends
// the loop, is logged and is not rethrown.
void TMSSQLRDBFX::DisconnectDbAllSessions(TXState* AState, const std::string& ADatabaseName) {
    TFileLogger* logger = FileLoggerInstance();
    try {
        TDbProcess processes(nullptr);
        processes.SetState(AState);
        processes.SelectAllConnections(ADatabaseName);
        for (processes.Open(); !processes.Eof(); processes.Next()) {
            // Each spid is logged before and after its kill, so the log shows which kill did not
            // return.
            const int spid = processes.FieldByName("spid").AsInteger();
            if (logger != nullptr)
                logger->Add(letInfo, processes.ClassName() + ".DisconnectDbAllSessions Killing", "spid",
                            {spid}, ppsBasic);
            AState->Execute("Kill " + std::to_string(spid));
            if (logger != nullptr)
                logger->Add(letInfo, processes.ClassName() + ".DisconnectDbAllSessions Killed", "spid",
                            {spid}, ppsBasic);
        }
    } catch (const std::exception& E) {
        if (logger != nullptr)
            logger->AddText(letError, "TMSSQLRDBFX.DisconnectDbAllSessions Exception", E.what());
    }
}

// Example: a ProductVersion of "9.00..." gives major 9 and level 90; major 10 or above gives 100.
// The level is only ever raised, never lowered.
void TMSSQLRDBFX::UpdateCompatibilityMode(TXState* AState) {
    // The embedded database has no compatibility levels: there is nothing to raise.
    if (IsEmbedded(AState))
        return;
    // The name is a sysname, so no name is cut; the ALTER built in @s quotes it.
    const char* const lines[] = {
        "SELECT @s = CONVERT(VARCHAR, SERVERPROPERTY('ProductVersion'))",
        "SELECT @Major = CAST(SUBSTRING(@s, 0, CHARINDEX('.', @s)) AS INT)",
        "IF @Major <= 8 --MSSQL2000",
        "SET @CbLevelNew = 80",
        "ELSE IF @Major = 9 --MSSQL2005",
        "SET @CbLevelNew = 90",
        "ELSE --MSSQL2008 and newer",
        "SET @CbLevelNew = 100",
        "SELECT @CbLevelCur = compatibility_level",
        "FROM master.sys.databases WITH (NOLOCK)",
        "WHERE name = @DbName",
        "--PRINT @DbName",
        "--PRINT @CbLevelCur",
        "--PRINT @CbLevelNew",
        "IF @CbLevelCur < @CbLevelNew",
        "BEGIN",
        "  SET @s = 'ALTER DATABASE ' + QUOTENAME(@DbName) + ' SET COMPATIBILITY_LEVEL = ' + "
        "CAST(@CbLevelNew AS "
        "VARCHAR)",
        "EXEC(@s)",
        "--  PRINT @s",
        "END",
    };
    // The declarations and the database name come first, then each statement line, joined by
    // carriage returns into one batch.
    std::string sql =
        "DECLARE @s VARCHAR(250), @DbName sysname, @Major INT, @CbLevelCur INT, @CbLevelNew INT\r"
        "SET @DbName = N'" +
        QuotedLiteralText(AState->GetDatabaseName()) + "'";
    for (const char* line : lines)
        sql += std::string("\r") + line;
    AState->Execute(sql);
}

// All seven options are set in one Execute on AState.
void TMSSQLRDBFX::UpdateSetOptions(TXState* AState) {
    // The embedded engine behaves as with these options, and has no switches for them.
    if (IsEmbedded(AState))
        return;
    AState->Execute("SET ANSI_NULLS ON SET ANSI_PADDING ON SET ANSI_WARNINGS ON SET ARITHABORT ON SET "
                    "CONCAT_NULL_YIELDS_NULL ON SET QUOTED_IDENTIFIER ON SET NUMERIC_ROUNDABORT OFF");
}

// Value true sets single-user mode, false multi-user mode.
void TMSSQLRDBFX::UpdateSingleMode(TXState* AState, bool Value) {
    // The embedded database has one user mode, which any number of connections share.
    if (IsEmbedded(AState))
        return;
    // The name is bracket-quoted inside the statement, and the statement quoted as EXEC's literal.
    const std::string statement = "ALTER DATABASE " + QuotedName(AState->GetDatabaseName()) +
                                  (Value ? " SET SINGLE_USER" : " SET MULTI_USER");
    AState->Execute("EXEC('" + QuotedLiteralText(statement) + "')");
}
