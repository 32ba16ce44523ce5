#pragma once
// ODBC handles and their diagnostics. TOdbcHandle owns one handle of its kind and frees it (a
// connection handle is disconnected first); it cannot be copied, and stands for its handle in
// the calls of the ODBC interface.

#if defined(_WIN32)
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <string>

namespace odbc {

template <SQLSMALLINT Kind> class TOdbcHandle {
public:
    TOdbcHandle() = default;
    // Takes over a handle that nothing else frees.
    explicit TOdbcHandle(SQLHANDLE adopted) : FHandle(adopted) {}
    ~TOdbcHandle() { Reset(); }
    TOdbcHandle(const TOdbcHandle&) = delete;
    TOdbcHandle& operator=(const TOdbcHandle&) = delete;

    operator SQLHANDLE() const { return FHandle; }
    bool Empty() const { return FHandle == SQL_NULL_HANDLE; }
    // The place SQLAllocHandle writes a new handle to; the old one is freed first.
    SQLHANDLE* Out() {
        Reset();
        return &FHandle;
    }
    // Gives the handle up without freeing it.
    SQLHANDLE Release() {
        SQLHANDLE handle = FHandle;
        FHandle = SQL_NULL_HANDLE;
        return handle;
    }
    void Reset() {
        if (FHandle == SQL_NULL_HANDLE)
            return;
        if constexpr (Kind == SQL_HANDLE_DBC)
            SQLDisconnect(FHandle);
        SQLFreeHandle(Kind, FHandle);
        FHandle = SQL_NULL_HANDLE;
    }

private:
    SQLHANDLE FHandle = SQL_NULL_HANDLE;
};

using TOdbcEnvironment = TOdbcHandle<SQL_HANDLE_ENV>;
using TOdbcConnectionHandle = TOdbcHandle<SQL_HANDLE_DBC>;
using TOdbcStatement = TOdbcHandle<SQL_HANDLE_STMT>;

bool Succeeded(SQLRETURN rc);

// The diagnostic records of a handle as one message; the first native error number and state.
struct TDiagnostics {
    std::string Message;
    int NativeError = 0;
    std::string State;
};

TDiagnostics Diagnose(SQLSMALLINT handleType, SQLHANDLE handle);
// Raises the handle's diagnostics as TDBXError; errors name `sql` when given.
[[noreturn]] void RaiseOdbc(SQLSMALLINT handleType, SQLHANDLE handle, const std::string& sql);
void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const std::string& sql = "");

} // namespace odbc
