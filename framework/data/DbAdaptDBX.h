#pragma once
// TPSQLConnection: the connection state for SQL Server over the platform's connection component,
// the savepoint stack TPDbxNestedTransaction, and the start-up probe for the Native Client.
// Every new connection (reconnects and implicit opens included) gets the connection defaults.

#include <memory>
#include <string>

#include "framework/data/BaseX.h"
#include "framework/data/DBState.h"
#include "platform/db/SqlConnection.h"

// Savepoints "Level0", "Level1", ... of a state's open transaction.
class TPDbxNestedTransaction : public TNestedTransaction {
public:
    explicit TPDbxNestedTransaction(TDbState* AState) : FState(AState) {}
    std::string ClassName() const override { return "TPDbxNestedTransaction"; }

    TDbState* State() const { return FState; }
    // Raises unless the state is in a transaction; saves "Level" + the stack's count.
    void BeginTran() override;
    // Forgets the newest savepoint; nothing is sent to the server.
    void Commit() override;
    // Rolls back to the newest savepoint and forgets it (also when that fails).
    void Rollback() override;

private:
    TDbState* FState;
};

class TPSQLConnection : public TXState {
public:
    explicit TPSQLConnection(TComponent* AOwner);
    ~TPSQLConnection() override;
    std::string ClassName() const override { return "TPSQLConnection"; }

    bool GetConnected() override;
    // Closing also forgets the SPID, the transaction and the savepoints.
    void SetConnected(bool Value) override;
    std::string GetConnectString() override;
    void SetConnectString(const std::string& Value) override;
    TStrings& GetParams() override;
    void SetParams(const TStrings& Value) override;
    // The server process id, read once per open connection.
    int GetSPID() override;
    TSQLConnection* GetSQLConnection() override { return FSQLConnection; }
    TNestedTransaction& GetNestedTran() override;
    void BeginTrans() override;
    void Cancel() override;
    void Commit() override;
    void Reconnect() override;
    void RollBack() override;
    // Forgets the transaction and the savepoints without asking the server.
    void DiscardTransaction() override;
    bool TransactionLost() const override { return FTransactionLost; }
    void SetupConnection(const std::string& AConnectionName, const TStrings& Params, bool ReadOnly,
                         int ALockTimeOut) override;
    void SetExplicitDefaults() override;
    int Execute(const std::string& SQL) override;
    TDateTime GetServerDateTime() override;
    bool InTransaction() override;
    int TransactionCount() override;

private:
    void ConnectionOpened();
    void ConnectionClosed();

    int FSPID = 0;
    TSQLConnection* FSQLConnection;
    std::unique_ptr<TDBXTransaction> FTransaction;
    // Set when the connection closes under a held transaction; the next Commit raises, and
    // every end of the transaction clears it.
    bool FTransactionLost = false;
    std::unique_ptr<TPDbxNestedTransaction> FNestedTransaction;
};

// The Native Client library chosen at the unit's start-up ("sqlncli" + N + ".dll", the lowest
// registered release from 10 to 20); empty when none is registered.
const std::string& VendorLib();

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo DbAdaptDBXUnit();
