/*
 * Turns ODBC return codes and diagnostic records into results and TDBXError exceptions. Diagnose
 * gathers a handle's records into one message, RaiseOdbc marks broken links and names the
 * statement, and Check raises through it for any code but success, success with info and
 * SQL_NO_DATA.
 */
#include "platform/db/OdbcHandles.h"

#include <algorithm>

#include "platform/db/DbErrors.h"
#include "platform/db/OdbcText.h"

namespace odbc {

bool Succeeded(SQLRETURN rc) {
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

TDiagnostics Diagnose(SQLSMALLINT handleType, SQLHANDLE handle) {
    TDiagnostics result;
    // Records are read from 1 until SQLGetDiagRecW stops succeeding; only the first keeps its
    // native error and state, and messages are joined by newlines.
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
        // The length is capped at 1023 characters, what the buffer holds besides its terminator,
        // so a longer message is cut there.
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

void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const std::string& sql) {
    // SQL_NO_DATA passes, so a fetch past the last row or an update touching nothing raises no
    // error.
    if (!Succeeded(rc) && rc != SQL_NO_DATA)
        RaiseOdbc(handleType, handle, sql);
}

} // namespace odbc
