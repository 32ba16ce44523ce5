#pragma once
// TXState, the connection state as the rest of the system holds it, with the class operations
// that get, start and drop pooled states; and TBaseQuery, a query bound to such a state.

#include <string>

#include "framework/data/DBState.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlQuery.h"

class TXState : public TDbState {
public:
    using TDbState::TDbState;
    std::string ClassName() const override { return "TXState"; }

    int SPID() { return GetSPID(); }
    TSQLConnection* SQLConnection() { return GetSQLConnection(); }

    // The pooled, shared, read-only "ReadOnlyState".
    static TXState* GetDefaultState();
    // AState when given, else the pooled state AStateName (reserved for the caller when Reserved);
    // with AStartTransaction a transaction is begun on it.
    static TXState* Get(const std::string& AStateName, TXState* AState, bool AStartTransaction,
                        bool Reserved);
    // Ends the state's transaction (commit or rollback) and, unless AKeepConnection, returns it to
    // the pool. Nothing for nil and for the default state.
    static void Drop(TXState* AState, bool ACommit, bool AKeepConnection);
    // Reconnects a dead state, then begins a transaction.
    void StartTransaction(const std::string& AStateName);
};

// Reading and writing the state an object is bound to.
class IState {
public:
    static constexpr const char* IID = "{793FA6D4-552A-4CD5-ADE2-B32DFD8BB7EB}";
    virtual TXState* GetState() const = 0;
    virtual void SetState(TXState* Value) = 0;

protected:
    ~IState() = default;
};

// A query bound to a connection state rather than to a bare connection. A query bound to a state
// that is not writeable reads no metadata for updates and counts as read-only.
class TBaseQuery : public TSQLQuery, public IState {
public:
    // Bound to the default state.
    explicit TBaseQuery(TComponent* AOwner);
    // Bound to AState; to the default state when AState is nil.
    TBaseQuery(TComponent* AOwner, TXState* AState);
    ~TBaseQuery() override;
    std::string ClassName() const override { return "TBaseQuery"; }

    TXState* State() const { return FState; }
    TXState* GetState() const override { return FState; }
    // Nil clears the reference and leaves the query on its connection. A dead connection met
    // while binding is reconnected once and bound again.
    void SetState(TXState* Value) override;
    void SetSQLConnection(TSQLConnection* Value) override;
    bool ActiveExt() const { return FActive; }
    void SetActiveExt(bool Value) { FActive = Value; }
    // Whether changes may be sent back through this query: the state's Writeable.
    bool ReadOnly() const { return FReadOnly; }
    // The provider that serves this query to a client dataset; nil until a descendant sets one.
    TDataSetProvider* Provider() const { return FProvider; }

    // The connection's last identity value; False when it is 0 or Null.
    bool GetIdentity(int& IdentityValue);
    // The rows touched by the connection's last statement; always True.
    bool GetRowCount(int& RowCount);

protected:
    void Notification(TComponent* AComponent, TOperation operation) override;
    // AProvider (owned by the query) follows the read-only rule from now on: poReadOnly unless
    // the state is writeable.
    void SetProvider(TDataSetProvider* AProvider);

private:
    void BindConnection(TSQLConnection* AConnection, bool ARePrepare);
    void ApplyReadOnly(bool AWriteable);
    int ReadFirstInteger(const std::string& AMethod, const std::string& ASelect);

    TXState* FState = nullptr;
    TDataSetProvider* FProvider = nullptr;
    bool FActive = false;
    bool FReadOnly = false;
};

// The validation errors of a module's rows: one row per dataset name, record number and error
// code, with the fields concerned.
class TValidateDataSet : public TClientDataSet {
public:
    // Defines the columns and opens the empty table.
    explicit TValidateDataSet(TComponent* AOwner);
    std::string ClassName() const override { return "TValidateDataSet"; }

    // The current row's columns.
    std::string DataSetName() const;
    int RecordNo() const;
    int ErrorCode() const;
    std::string Fields_() const;

    // Appends the error unless the same name, record number and code is there already.
    void ErrorAdd(const std::string& ADataSetName, int ARecordNo, int AErrorCode, const std::string& AFields);
    // Whether the error is there; a found row becomes the current one.
    bool ErrorExist(const std::string& ADataSetName, int ARecordNo, int AErrorCode);
    // Whether any error of the record is there; a found row becomes the current one.
    bool ErrorsExist(const std::string& ADataSetName, int ARecordNo);
    // Deletes every error of the record; gives how many there were.
    int ErrorDeleteAll(const std::string& ADataSetName, int ARecordNo);

private:
    // Moves to the first row that AMatches accepts; stays where it was when there is none.
    template <class TMatch> bool LocateRow(TMatch AMatches);
    bool IsRecord(const std::string& ADataSetName, int ARecordNo) const;
};
