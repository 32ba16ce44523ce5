#pragma once
// TDbFaultInjector: a driver connection that delegates to a real one and fails on request, for
// testing recovery paths on a real database. Install it on a connection with Install; the
// connection owns it.

#include <memory>
#include <optional>
#include <string>

#include "platform/db/DbDriver.h"

class TSQLConnection;

class TDbFaultInjector : public IDbDriverConnection {
public:
    explicit TDbFaultInjector(std::unique_ptr<IDbDriverConnection> inner);
    // Wraps the connection's driver; the reference stays valid while the connection lives.
    static TDbFaultInjector& Install(TSQLConnection& connection);

    // Drops the real connection: every call fails with the server's lost-connection text until
    // the connection is closed and opened again. Connected and InTransaction still report what
    // they did, as a client does until it notices.
    void KillConnection();
    bool Killed() const { return FKilled; }
    // The next statement (whose text contains `matching`, case-insensitively, when given) fails
    // with `message` and `errorCode`; the real database does not see it.
    void FailNextStatement(const std::string& message, int errorCode, const std::string& matching = "");
    // The next BeginTransaction fails with `message`.
    void RefuseNextBegin(const std::string& message, int errorCode);
    // The next Open fails with `message`.
    void RefuseNextOpen(const std::string& message, int errorCode);
    // Statements run (or failed) through this connection, for tests that count round trips.
    int StatementCount() const { return FStatementCount; }

    void Open(const TStrings& params) override;
    void Close() override;
    bool Connected() const override;
    int64_t ExecuteDirect(const std::string& sql) override;
    std::unique_ptr<IDbDriverCommand> Prepare(const std::string& sql) override;
    std::unique_ptr<IDbDriverCommand> PrepareProc(const std::string& schemaName, const std::string& procName,
                                                  const std::vector<TDbProcParamDesc>& params) override;
    void BeginTransaction(TDBXIsolation isolation) override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override;

    // Called for every statement before it reaches the real database.
    void BeforeStatement(const std::string& sql);

private:
    struct TFault {
        std::string Message;
        int ErrorCode;
        std::string Matching;
    };
    void CheckAlive() const;

    std::unique_ptr<IDbDriverConnection> FInner;
    bool FKilled = false;
    bool FKilledInTransaction = false;
    std::optional<TFault> FStatementFault;
    std::optional<TFault> FBeginFault;
    std::optional<TFault> FOpenFault;
    int FStatementCount = 0;
};
