/*
 * Builds SQL Server process-list queries in this query's text and reads their results through the
 * bound connection state. The Select methods only set the text and parameters, and the caller
 * opens the query. GetErrorStatus is different: it binds AState, opens and closes by itself.
 * TraceProcessInfo opens and polls. Each text starts with a comment naming the class and method.
 */
#include "framework/data/DBProcess.h"

#include "platform/rtl/DateTime.h"

namespace {

// Ten opens with up to nine 200 ms pauses between them, which is at most 1.8 s of waiting.
constexpr int kTraceTries = 10;
constexpr int kTracePauseMilliseconds = 200;

// The connections of a database, joined with its name; the caller adds its own conditions.
std::string ConnectionsOfDatabase() {
    // Reads the system tables without locking; the caller sets :DatabaseName and appends
    // conditions that start with AND.
    return "SELECT p.spid, p.program_name, d.name AS DatabaseName\r\n"
           "FROM master..sysprocesses p WITH (NOLOCK)\r\n"
           "JOIN master..sysdatabases d WITH (NOLOCK) ON d.dbid = p.dbid\r\n"
           "WHERE d.name = :DatabaseName";
}

} // namespace

void TDbProcess::SetCommentedText(const std::string& AMethod, const std::string& AText) {
    SQL().SetText("/*" + ClassName() + "." + AMethod + "*/" + AText);
}

void TDbProcess::SelectErrorStatus() {
    SetCommentedText("SelectErrorStatus", "SELECT @@ERROR, @@SPID");
}

void TDbProcess::SelectProcessInfo(int ASPId) {
    // BeginUpdate and EndUpdate make the line-by-line building count as one text change. The inner
    // select reads the blocked value of process ASPId and the outer one describes that blocker, so
    // a process that is not blocked gives no row.
    SQL().BeginUpdate();
    SQL().Clear();
    SQL().Add("/*" + ClassName() +
              ".SelectProcessInfo*/SELECT spid, LTRIM(RTRIM(hostprocess)) AS hpid, LTRIM(RTRIM(hostname)) AS "
              "Terminal");
    SQL().Add(", LTRIM(RTRIM((select name from master..sysdatabases  WITH (NOLOCK) where dbid = "
              "master..sysprocesses.dbid))) as DatabaseName");
    SQL().Add(", LTRIM(RTRIM(program_name)) AS Program");
    SQL().Add("from master..sysprocesses  WITH (NOLOCK)");
    SQL().Add("where spid in (");
    SQL().Add("select blocked");
    SQL().Add("from master..sysprocesses  WITH (NOLOCK)");
    SQL().Add("where blocked <> 0 and spid = " + std::to_string(ASPId) + ")");
    SQL().EndUpdate();
}

void TDbProcess::SelectCorvaneConnections(const std::string& ADatabaseName) {
    SetCommentedText("SelectCorvaneConnections",
                     ConnectionsOfDatabase() +
                         "\r\nAND (p.program_name LIKE '%Reception%' OR p.program_name LIKE '%Cashier%'"
                         " OR p.program_name LIKE '%HotelSetup%' OR p.program_name LIKE '%Management%'"
                         " OR p.program_name LIKE '%Marketing%' OR p.program_name LIKE '%Reports%')");
    Params().ParamByName("DatabaseName").SetAsString(ADatabaseName);
}

void TDbProcess::SelectAllConnections(const std::string& ADatabaseName) {
    SetCommentedText("SelectAllConnections", ConnectionsOfDatabase() + "\r\nAND p.spid <> :OwnSpid");
    Params().ParamByName("DatabaseName").SetAsString(ADatabaseName);
    // Without a state, 0 is sent as the own process id.
    Params().ParamByName("OwnSpid").SetAsInteger(State() != nullptr ? State()->SPID() : 0);
}

int TDbProcess::GetErrorStatus(TXState* AState) {
    int result = 0;
    try {
        // The query stays bound to AState afterwards.
        SetState(AState);
        SelectErrorStatus();
        Open();
        // An empty result leaves FError and FSPId unchanged and gives 0.
        if (!Eof()) {
            FError = Fields()[0].AsInteger();
            FSPId = Fields()[1].AsInteger();
            result = FError;
        }
    } catch (const std::exception&) {
        // FError keeps its last value; only the process id and the result become -1.
        FSPId = -1;
        result = -1;
    }
    try {
        Close();
    } catch (const std::exception&) {
        // The status is read; a failing close must not turn it into an error.
    }
    return result;
}

// Each pass uses one try, and the loop ends at the first row or when no tries are left. For
// example, a row found on the third open returns 7, while ten empty opens return 0 and leave the
// empty result open.
int TDbProcess::TraceProcessInfo(int ASPId) {
    SelectProcessInfo(ASPId);
    int tries = kTraceTries;
    do {
        --tries;
        Open();
        if (Eof() && tries > 0) {
            Close();
            SleepFor(kTracePauseMilliseconds);
        }
    } while (Eof() && tries > 0);
    return tries;
}
