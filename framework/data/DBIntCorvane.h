/*
 * Declares the abstract operations of a connection: its connection switch and settings,
 * transactions, statement execution and server facts. TDbState is declared with this interface as
 * a base.
 */
#pragma once
// The connection interface of a connection state. The state's component rules govern its life:
// nothing is freed through the interface.

#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/DateTime.h"

class IDbConnection {
public:
    static constexpr const char* IID = "{E9697043-0118-467F-82B1-E1890A64D12D}";

    virtual void SetConnected(bool Value) = 0;
    virtual bool GetConnected() = 0;
    virtual void SetConnectString(const std::string& Value) = 0;
    virtual std::string GetConnectString() = 0;
    virtual void SetParams(const TStrings& Value) = 0;
    virtual TStrings& GetParams() = 0;
    virtual TDateTime GetServerDateTime() = 0;
    virtual std::string GetTitle() const = 0;
    virtual void Cancel() = 0;
    virtual void Commit() = 0;
    // TDbState's version only broadcasts message 40 with the state.
    virtual void Reconnect() = 0;
    virtual void RollBack() = 0;
    virtual void BeginTrans() = 0;
    // TDbState::SetLockTimeOut sends its SET LOCK_TIMEOUT statement through this.
    virtual int Execute(const std::string& SQL) = 0;
    virtual std::string GetDatabaseName() = 0;
    virtual std::string GetServerName() = 0;
    virtual bool InTransaction() = 0;
    // TDbState::IsAlive takes -1 from here as a dead connection.
    virtual int TransactionCount() = 0;

protected:
    // With the destructor protected and non-virtual, deleting through an IDbConnection pointer
    // does not compile.
    ~IDbConnection() = default;
};
