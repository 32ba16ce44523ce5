/*
 * Connects to a database through a driver created on first use, runs texts on it directly or with
 * named parameters, and holds at most one transaction. Prepared commands sit in an idle cache
 * keyed by driver text, so datasets take a command out, use it, reset it and give it back. Parsed
 * texts are cached by their source text. Bound datasets are closed and made to drop their commands
 * before the driver closes, and closing or changing the driver empties both caches.
 */
#include "platform/db/SqlConnection.h"

#include <algorithm>

#include "platform/db/SqlDataSet.h"
#include "platform/rtl/Exception.h"

TSQLConnection::TSQLConnection(TComponent* AOwner) : TComponent(AOwner) {}

TSQLConnection::~TSQLConnection() {
    Close();
    // Datasets forget this connection through the free notification of TComponent.
}

void TSQLConnection::SetDriverName(const std::string& value) {
    // Setting the same name keeps the open link and both caches; any other name closes, and the
    // next Driver() call builds a driver for the new name.
    if (value == FDriverName)
        return;
    Close();
    FIdleCommands.clear();
    FParsedTexts.clear();
    FDriver.reset();
    FDriverName = value;
}

IDbDriverConnection& TSQLConnection::Driver() {
    if (!FDriver)
        FDriver = CreateDbDriver(FDriverName);
    return *FDriver;
}

void TSQLConnection::WrapDriver(
    const std::function<std::unique_ptr<IDbDriverConnection>(std::unique_ptr<IDbDriverConnection>)>& wrap) {
    // Ensures a driver exists so `wrap` gets a real connection; idle commands were prepared on the
    // unwrapped one, so they are dropped.
    Driver();
    FIdleCommands.clear();
    FDriver = wrap(std::move(FDriver));
}

bool TSQLConnection::Connected() const {
    // No driver yet means closed, and no driver is created just to ask.
    return FDriver != nullptr && FDriver->Connected();
}

void TSQLConnection::SetConnected(bool value) {
    // Events fire only on a real change of state.
    if (value == Connected())
        return;
    if (value)
        DoConnect();
    else
        DoDisconnect();
}

void TSQLConnection::DoConnect() {
    if (BeforeConnect)
        BeforeConnect(this);
    // If Open raises, AfterConnect is not called.
    Driver().Open(FParams);
    if (AfterConnect)
        AfterConnect(this);
}

void TSQLConnection::DoDisconnect() {
    if (BeforeDisconnect)
        BeforeDisconnect(this);
    // Datasets close first so their commands are reset while the driver is still open; then every
    // command is dropped, none returned to the idle cache.
    CloseDataSets();
    for (TCustomSQLDataSet* dataSet : FDataSets)
        dataSet->ConnectionClosing();
    FIdleCommands.clear();
    FParsedTexts.clear();
    FTransaction = nullptr;
    try {
        FDriver->Close();
    } catch (const Exception&) {
        // The link is gone either way.
    }
    if (AfterDisconnect)
        AfterDisconnect(this);
}

void TSQLConnection::CloseDataSets() {
    // Iterates over a copy so that changes to the list during a dataset's Close do not disturb the
    // loop.
    for (TCustomSQLDataSet* dataSet : std::vector<TCustomSQLDataSet*>(FDataSets))
        dataSet->Close();
}

void TSQLConnection::CheckConnected() {
    if (!Connected())
        Open();
}

int TSQLConnection::ExecuteDirect(const std::string& SQL) {
    CheckConnected();
    return static_cast<int>(FDriver->ExecuteDirect(SQL));
}

int TSQLConnection::Execute(const std::string& SQL, const TParams* Params) {
    if (Params == nullptr)
        return ExecuteDirect(SQL);
    CheckConnected();
    const std::shared_ptr<const TParsedSQL> parsed = ParsedSQL(SQL);
    // Parameters are bound by position: the i-th ":Name" of the parsed text takes the value of
    // Params' entry of that name. If Execute raises, the command is destroyed with the unique_ptr
    // instead of going back to the idle cache.
    std::unique_ptr<IDbDriverCommand> command = AcquireCommand(parsed->Text);
    for (size_t i = 0; i < parsed->ParamNames.size(); ++i) {
        const TParam& param = Params->ParamByName(parsed->ParamNames[i]);
        command->BindParam(static_cast<int>(i), param.Value(), param.DataType());
    }
    command->Execute();
    const auto rows = static_cast<int>(command->RowsAffected());
    command->Reset();
    ReleaseCommand(std::move(command));
    return rows;
}

std::unique_ptr<TDBXTransaction> TSQLConnection::BeginTransaction(TDBXIsolation isolation) {
    CheckConnected();
    // Refuses both a transaction this connection handed out and one the driver reports on its own.
    if (FTransaction != nullptr || FDriver->InTransaction())
        throw EDatabaseError("A transaction is already active on this connection");
    FDriver->BeginTransaction(isolation);
    auto transaction = std::make_unique<TDBXTransaction>(this, isolation);
    FTransaction = transaction.get();
    return transaction;
}

void TSQLConnection::CommitFreeAndNil(std::unique_ptr<TDBXTransaction>& transaction) {
    if (!transaction)
        return;
    // The object and FTransaction are cleared before the commit runs, so a failing commit still
    // leaves the connection free to begin another. A null transaction is a no-op.
    transaction.reset();
    FTransaction = nullptr;
    if (!Connected())
        throw EDatabaseError("Cannot commit: the connection is closed");
    FDriver->Commit();
}

void TSQLConnection::RollbackFreeAndNil(std::unique_ptr<TDBXTransaction>& transaction) {
    if (!transaction)
        return;
    transaction.reset();
    FTransaction = nullptr;
    if (!Connected())
        throw EDatabaseError("Cannot roll back: the connection is closed");
    FDriver->Rollback();
}

bool TSQLConnection::InTransaction() const {
    return Connected() && FDriver->InTransaction();
}

TPreparedCommand TSQLConnection::TakeCommand(const std::string& driverSQL) {
    CheckConnected();
    // The multimap can hold several idle commands for one text; one is taken out so two datasets
    // never share a command.
    auto it = FIdleCommands.find(driverSQL);
    if (it != FIdleCommands.end()) {
        TPreparedCommand prepared = std::move(it->second);
        FIdleCommands.erase(it);
        return prepared;
    }
    return {FDriver->Prepare(driverSQL), {}};
}

void TSQLConnection::ReturnCommand(TPreparedCommand prepared) {
    // Commands returned with no command or to a closed connection are destroyed.
    if (!prepared.Command || !Connected())
        return;
    std::string key = prepared.Command->SQL();
    FIdleCommands.emplace(std::move(key), std::move(prepared));
}

std::shared_ptr<const TParsedSQL> TSQLConnection::ParsedSQL(const std::string& SQL) {
    // Texts made anew for every call (values written into them) would grow the cache without end.
    constexpr std::size_t kMaxParsedTexts = 1024;
    auto it = FParsedTexts.find(SQL);
    if (it != FParsedTexts.end())
        return it->second;
    // When full, the whole cache is cleared rather than one entry; parses already handed out stay
    // alive through their shared_ptr.
    if (FParsedTexts.size() >= kMaxParsedTexts)
        FParsedTexts.clear();
    auto parsed = std::make_shared<const TParsedSQL>(ParseSQLParams(SQL));
    FParsedTexts.emplace(SQL, parsed);
    return parsed;
}

void TSQLConnection::RegisterDataSet(TCustomSQLDataSet* dataSet) {
    // A dataset already in the list is not added twice.
    if (std::find(FDataSets.begin(), FDataSets.end(), dataSet) != FDataSets.end())
        return;
    FDataSets.push_back(dataSet);
    FreeNotification(dataSet);
}

void TSQLConnection::UnregisterDataSet(TCustomSQLDataSet* dataSet) {
    FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), dataSet), FDataSets.end());
    RemoveFreeNotification(dataSet);
}

void TSQLConnection::Notification(TComponent* AComponent, TOperation operation) {
    if (operation == TOperation::opRemove)
        FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), AComponent), FDataSets.end());
    TComponent::Notification(AComponent, operation);
}
