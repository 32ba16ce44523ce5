#pragma once
// TDbState: one server connection with its transaction, its stack of savepoints, the pool item
// that holds it and the connection settings it was made from. Abstract; the SQL Server adapter
// implements it.

#include <cstdint>
#include <string>

#include "framework/data/DBIntCorvane.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateTime.h"

class TDbUser;
class TPoolableItem;
class TSQLConnection;

enum class TDbAccessProviderType { daptDbx, daptAdo };
// "Dbx" or "Ado", as connection parameters hold them.
std::string DbAccessProviderText(TDbAccessProviderType AProvider);

// A stack of savepoint names, the newest last.
class TNestedTransaction : public TStringList {
public:
    std::string ClassName() const override { return "TNestedTransaction"; }

    virtual void BeginTran() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
};

class TDbState : public TComponent, public IDbConnection {
public:
    explicit TDbState(TComponent* AOwner);
    std::string ClassName() const override { return "TDbState"; }

    bool Connected() { return GetConnected(); }
    std::string ConnectString() { return GetConnectString(); }
    TStrings& Params() { return GetParams(); }
    uint16_t LockTimeOut() const { return FLockTimeOut; }
    // Stores Value and sends it to the server.
    void SetLockTimeOut(uint16_t Value);
    TPoolableItem* PoolStateItem() const { return FPoolStateItem; }
    void SetPoolStateItem(TPoolableItem* Value) { FPoolStateItem = Value; }
    bool ReconnectAllowed() const { return FReconnectAllowed; }
    // For the observers of message 40.
    void SetReconnectAllowed(bool Value) { FReconnectAllowed = Value; }
    bool Writeable() const { return FWriteable; }
    // The instance name of the pool item; empty outside a pool.
    std::string GetTitle() const override;
    std::string Title() const { return GetTitle(); }
    TNestedTransaction& NestedTran() { return GetNestedTran(); }
    TDbUser* DbUser() const { return FDbUser; }
    void SetDbUser(TDbUser* Value) { FDbUser = Value; }

    virtual int GetSPID() = 0;
    virtual TSQLConnection* GetSQLConnection() = 0;
    virtual void SetWriteable(bool Value) { FWriteable = Value; }
    virtual TNestedTransaction& GetNestedTran() = 0;
    // Sends message 40 with the state through the broadcaster; the implementation reopens the
    // connection first.
    void Reconnect() override;
    // Prepares an unopened connection.
    virtual void SetupConnection(const std::string& AConnectionName, const TStrings& Params, bool ReadOnly,
                                 int ALockTimeOut) = 0;
    // Connection defaults sent after connecting; none in the base.
    virtual void SetExplicitDefaults() {}
    std::string GetDatabaseName() override;
    std::string GetServerName() override;
    // KeyName in SectionName of the settings file the state was made from; DefaultValue when the
    // key or the file is missing, empty without settings.
    virtual std::string GetServiceParam(const std::string& SectionName, const std::string& KeyName,
                                        const std::string& DefaultValue);
    virtual bool IsAlive();
    // Forgets the held transaction and savepoints without asking the server; for a state whose
    // connection died.
    virtual void DiscardTransaction() = 0;
    // A transaction went with a closed or renewed connection and was neither committed nor
    // rolled back since: its commit must fail.
    virtual bool TransactionLost() const = 0;

private:
    bool FReconnectAllowed = false;
    bool FWriteable = false;
    TPoolableItem* FPoolStateItem = nullptr;
    uint16_t FLockTimeOut = 0;
    TDbUser* FDbUser = nullptr;
};
