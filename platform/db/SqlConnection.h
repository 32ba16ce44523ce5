#pragma once
// TSQLConnection: a connection to one database through the driver its DriverName names
// ("sqlite" or "odbc"), with Params as name=value lines. It runs texts directly, hands prepared
// commands to its datasets (one cache of idle commands per text, each with the fields the last
// dataset read it through, and one of parsed texts) and holds at most one transaction. Datasets
// bound to it are told when it closes or goes away; closing empties both caches.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/DbDriver.h"
#include "platform/db/Params.h"
#include "platform/rtl/Classes.h"

class TSQLConnection;
class TCustomSQLDataSet;

// The transaction begun by BeginTransaction; it ends through the connection's CommitFreeAndNil or
// RollbackFreeAndNil.
class TDBXTransaction {
public:
    TDBXTransaction(TSQLConnection* connection, TDBXIsolation isolation)
        : FConnection(connection), FIsolation(isolation) {}
    TSQLConnection* Connection() const { return FConnection; }
    TDBXIsolation IsolationLevel() const { return FIsolation; }

private:
    TSQLConnection* FConnection;
    TDBXIsolation FIsolation;
};

// A prepared command with the fields a dataset last read its result through (none when the
// command is new or was last used without a dataset).
struct TPreparedCommand {
    std::unique_ptr<IDbDriverCommand> Command;
    std::vector<std::unique_ptr<TField>> Fields;
};

class TSQLConnection : public TComponent {
public:
    explicit TSQLConnection(TComponent* AOwner = nullptr);
    ~TSQLConnection() override;
    std::string ClassName() const override { return "TSQLConnection"; }

    const std::string& DriverName() const { return FDriverName; }
    // Closes the connection when the driver changes.
    void SetDriverName(const std::string& value);
    TStrings& Params() { return FParams; }
    const TStrings& Params() const { return FParams; }
    // No login dialog exists here; the flag is kept for callers that set it.
    bool LoginPrompt = false;
    // Kept for callers that set it; the connection stays open until closed.
    bool KeepConnection = true;

    bool Connected() const;
    void SetConnected(bool value);
    void Open() { SetConnected(true); }
    // Closes the datasets bound to this connection, rolls back an open transaction and
    // disconnects. A failure of the driver while closing is not raised.
    void Close() { SetConnected(false); }

    // Runs a text and gives the rows it touched; opens the connection when closed.
    int ExecuteDirect(const std::string& SQL);
    // Runs a text with ":Name" parameters taken by name from Params (nullptr: none).
    int Execute(const std::string& SQL, const TParams* Params);

    // Raises EDatabaseError when a transaction is already open.
    std::unique_ptr<TDBXTransaction> BeginTransaction(TDBXIsolation isolation = TDBXIsolation::ReadCommitted);
    // The object is released also when the commit or rollback fails; a failed commit leaves the
    // transaction rolled back.
    void CommitFreeAndNil(std::unique_ptr<TDBXTransaction>& transaction);
    void RollbackFreeAndNil(std::unique_ptr<TDBXTransaction>& transaction);
    bool InTransaction() const;

    int DataSetCount() const { return static_cast<int>(FDataSets.size()); }
    TCustomSQLDataSet* DataSets(int index) const { return FDataSets.at(static_cast<size_t>(index)); }
    void CloseDataSets();

    TNotifyEvent BeforeConnect;
    TNotifyEvent AfterConnect;
    TNotifyEvent BeforeDisconnect;
    TNotifyEvent AfterDisconnect;

    // The driver connection, created from DriverName on first use.
    IDbDriverConnection& Driver();
    // Replaces the driver connection by `wrap` applied to it (e.g. a fault injector); idle
    // commands of the old one are dropped.
    void WrapDriver(
        const std::function<std::unique_ptr<IDbDriverConnection>(std::unique_ptr<IDbDriverConnection>)>&
            wrap);

    // For datasets: a prepared command for a driver text, from the idle cache when one is there,
    // and its return once the dataset is done with it.
    std::unique_ptr<IDbDriverCommand> AcquireCommand(const std::string& driverSQL) {
        return TakeCommand(driverSQL).Command;
    }
    void ReleaseCommand(std::unique_ptr<IDbDriverCommand> command) {
        ReturnCommand({std::move(command), {}});
    }
    // The same with the fields that go with the command.
    TPreparedCommand TakeCommand(const std::string& driverSQL);
    void ReturnCommand(TPreparedCommand prepared);
    // The parse of a text with ":Name" parameters, made once per text.
    std::shared_ptr<const TParsedSQL> ParsedSQL(const std::string& SQL);
    void RegisterDataSet(TCustomSQLDataSet* dataSet);
    void UnregisterDataSet(TCustomSQLDataSet* dataSet);

protected:
    void Notification(TComponent* AComponent, TOperation operation) override;

private:
    void DoConnect();
    void DoDisconnect();
    void CheckConnected();

    std::string FDriverName;
    TStringList FParams;
    std::unique_ptr<IDbDriverConnection> FDriver;
    std::vector<TCustomSQLDataSet*> FDataSets;
    std::unordered_multimap<std::string, TPreparedCommand> FIdleCommands;
    std::unordered_map<std::string, std::shared_ptr<const TParsedSQL>> FParsedTexts;
    TDBXTransaction* FTransaction = nullptr;
};
