/*
 * Gets connection states from the pool, begins and ends their transactions and hands them back,
 * and binds queries and a validation table to those states. Drop is the counterpart of Get: it
 * commits, rolls back or discards the transaction, then returns the state to the pool unless the
 * connection is kept. TBaseQuery holds one state and registers for its free notification, so its
 * pointer is cleared when the state goes. From the state's Writeable it derives its read-only
 * flag, its metadata reading and its provider option. TValidateDataSet keeps validation errors in
 * an in-memory table and finds rows by scanning from the first one.
 */
#include "framework/data/BaseX.h"

#include "framework/data/PoolableState.h"
#include "framework/log/FileLog.h"
#include "framework/util/SystemTL.h"

// ---- TXState

TXState* TXState::GetDefaultState() {
    // Without a pool this gives nullptr rather than raising; a TBaseQuery constructed then starts
    // with no state.
    TStateCollection* pool = GetStatePool();
    return pool == nullptr ? nullptr : pool->Get(TDbAccessProviderType::daptDbx);
}

TXState* TXState::Get(const std::string& AStateName, TXState* AState, bool AStartTransaction, bool Reserved) {
    TXState* state = AState;
    if (state == nullptr) {
        TStateCollection* pool = GetStatePool();
        if (pool == nullptr)
            return nullptr;
        // Only this pool lookup uses AStateName and Reserved; a state passed in as AState is used
        // as it is.
        state = pool->Get(AStateName, Reserved, TDbAccessProviderType::daptDbx);
    }
    if (AStartTransaction) {
        // A pooled state is expected to arrive without a transaction. One that still holds a
        // transaction is logged with its old and new instance names and rolled back, so BeginTrans
        // starts fresh instead of on leftover work.
        if (state->InTransaction()) {
            if (FileLoggerInstance() != nullptr && state->PoolStateItem() != nullptr) {
                const TPoolMeta* meta = state->PoolStateItem()->PoolMeta();
                FileLoggerInstance()->Add(
                    letError, "TXState.Get State.InTransaction discovered, should not be possible!",
                    "StateNameOld, StateNameNew", {meta->InstanceNameOld(), meta->InstanceName()}, ppsBasic);
            }
            state->RollBack();
        }
        try {
            // On a failed BeginTrans, Drop runs without commit: it rolls back or discards what is
            // left and returns the state to the pool before the error is rethrown.
            state->BeginTrans();
        } catch (...) {
            // The caller never gets the state, so it goes back to the pool here.
            Drop(state, false, false);
            throw;
        }
    }
    return state;
}

void TXState::Drop(TXState* AState, bool ACommit, bool AKeepConnection) {
    // The default state is shared by every query bound to it, so it is never committed, rolled
    // back or returned here. Because the check compares titles, any state carrying the default
    // name is skipped too.
    if (AState == nullptr || AState->Title() == TStateCollection::kDefaultStateName)
        return;
    // The return runs on both the normal and the error path, so a failing commit or rollback still
    // gives the state back to the pool before the error leaves. With AKeepConnection the caller
    // keeps the state.
    const auto returnState = [&] {
        if (AKeepConnection)
            return;
        if (TStateCollection* pool = GetStatePool())
            pool->Return(AState);
    };
    try {
        // A lost transaction is treated like an open one so the commit branch can refuse it. With
        // neither, only the return to the pool happens.
        if (AState->InTransaction() || AState->TransactionLost()) {
            if (ACommit) {
                // A commit on a dead connection cannot succeed, so the transaction is forgotten
                // locally and EBrokenConnectionException is raised. The catch below then returns
                // the state and rethrows. Without commit, a dead connection is likewise discarded
                // rather than rolled back.
                if (!AState->IsAlive()) {
                    AState->DiscardTransaction();
                    throw EBrokenConnectionException("TXState", "Drop", "Broken connection (Commit failed)");
                }
                AState->Commit();
            } else if (AState->IsAlive()) {
                AState->RollBack();
            } else {
                AState->DiscardTransaction();
            }
        }
    } catch (...) {
        returnState();
        throw;
    }
    returnState();
}

void TXState::StartTransaction(const std::string& /*AStateName*/) {
    // IsAlive means TransactionCount() != -1; a dead state asks to be reconnected before
    // BeginTrans. AStateName is not used.
    if (!IsAlive())
        Reconnect();
    BeginTrans();
}

// ---- TBaseQuery

TBaseQuery::TBaseQuery(TComponent* AOwner) : TBaseQuery(AOwner, nullptr) {}

TBaseQuery::TBaseQuery(TComponent* AOwner, TXState* AState) : TSQLQuery(AOwner) {
    // The qualified call runs this class's SetState even if a descendant overrides it. Without a
    // pool the default state is nullptr and the query starts unbound.
    TBaseQuery::SetState(AState != nullptr ? AState : TXState::GetDefaultState());
    FActive = false;
}

TBaseQuery::~TBaseQuery() {
    FActive = false;
    // Unregistering keeps the state from notifying a query that no longer exists.
    if (FState != nullptr)
        FState->RemoveFreeNotification(this);
}

void TBaseQuery::Notification(TComponent* AComponent, TOperation operation) {
    // The state or provider being freed is forgotten before the base class handles the
    // notification, so this query keeps no pointer to a freed object.
    if (operation == TOperation::opRemove && AComponent == FState)
        FState = nullptr;
    if (operation == TOperation::opRemove && AComponent == FProvider)
        FProvider = nullptr;
    TSQLQuery::Notification(AComponent, operation);
}

void TBaseQuery::BindConnection(TSQLConnection* AConnection, bool ARePrepare) {
    // This calls the base setter directly and so bypasses this class's SetSQLConnection override;
    // read-only is not re-derived from the default state here, because SetState applies it itself
    // afterwards.
    TSQLQuery::SetSQLConnection(AConnection);
    if (ARePrepare)
        SetPrepared(true);
}

void TBaseQuery::SetState(TXState* Value) {
    if (Value == nullptr) {
        if (FState != nullptr)
            FState->RemoveFreeNotification(this);
        FState = nullptr;
        return;
    }
    TSQLConnection* connection = Value->SQLConnection();
    // The connection is touched only when the state's differs. A prepared query is unprepared
    // first and prepared again on the new connection; for example, prepared on connection A and
    // bound to a state on B, it is unprepared, bound to B, then prepared.
    if (connection != SQLConnection()) {
        const bool rePrepare = Prepared();
        if (rePrepare)
            SetPrepared(false);
        try {
            BindConnection(connection, rePrepare);
        } catch (const std::exception&) {
            if (!Value->IsAlive()) {
                Value->Reconnect();
                BindConnection(Value->SQLConnection(), rePrepare);
            }
        }
    }
    // Switching states drops the old registration, so only the current state can clear FState.
    if (FState != nullptr && FState != Value)
        FState->RemoveFreeNotification(this);
    FState = Value;
    FState->FreeNotification(this);
    ApplyReadOnly(FState->Writeable());
}

void TBaseQuery::SetSQLConnection(TSQLConnection* Value) {
    TSQLQuery::SetSQLConnection(Value);
    // A bound state decides read-only. Without one, the query is read-only exactly when Value is
    // the default state's connection. For example, the default state's connection gives
    // ApplyReadOnly(false), while any other connection, or no pool, gives true.
    if (FState != nullptr) {
        ApplyReadOnly(FState->Writeable());
        return;
    }
    TStateCollection* pool = GetStatePool();
    TXState* defaultState = pool == nullptr ? nullptr : pool->FindDefaultState();
    ApplyReadOnly(defaultState == nullptr || Value != defaultState->SQLConnection());
}

void TBaseQuery::ApplyReadOnly(bool AWriteable) {
    // Only writeable queries read metadata; GetMetadata and FReadOnly are always opposite.
    GetMetadata = AWriteable;
    FReadOnly = !AWriteable;
    // Without a provider only the query's own flags change.
    if (FProvider == nullptr)
        return;
    if (AWriteable)
        FProvider->Options.Exclude(TProviderOption::poReadOnly);
    else
        FProvider->Options.Include(TProviderOption::poReadOnly);
}

void TBaseQuery::SetProvider(TDataSetProvider* AProvider) {
    // No option is set here; the provider takes the read-only rule at the next SetState or
    // SetSQLConnection.
    FProvider = AProvider;
}

int TBaseQuery::ReadFirstInteger(const std::string& AMethod, const std::string& ASelect) {
    // A separate query on the same state runs the select, so this query's SQL and result stay
    // untouched. With FState nil its constructor falls back to the default state. It is destroyed
    // when the method returns.
    TBaseQuery query(nullptr, FState);
    query.SQL().SetText("/*" + query.ClassName() + "." + AMethod + "*/ " + ASelect);
    query.Open();
    // No row, or a Null first column, gives 0.
    return query.Eof() || query.Fields()[0].IsNull() ? 0 : query.Fields()[0].AsInteger();
}

bool TBaseQuery::GetIdentity(int& IdentityValue) {
    IdentityValue = ReadFirstInteger("GetIdentity", "SELECT @@Identity");
    // Any value of 0 or below, including the 0 that stands for Null or no row, gives False.
    return IdentityValue > 0;
}

bool TBaseQuery::GetRowCount(int& RowCount) {
    RowCount = ReadFirstInteger("GetRowCount", "SELECT @@rowcount");
    return true;
}

// ---- TValidateDataSet

namespace {

// Positions into Fields(); they must stay in the order of the FieldDefs set in the constructor.
enum TValidateColumn { vcDataSetName, vcRecNo, vcErrorCode, vcFields };

} // namespace

TValidateDataSet::TValidateDataSet(TComponent* AOwner) : TClientDataSet(AOwner) {
    FieldDefs() = {{"DataSetName", ftString, 64, true},
                   {"RecNo", ftInteger, 0, true},
                   {"ErrorCode", ftInteger, 0, true},
                   {"Fields", ftString, 255, true}};
    // Creates and opens the in-memory table with no rows, so the error methods can be called at
    // once.
    CreateDataSet();
}

std::string TValidateDataSet::DataSetName() const {
    return TDataSet::Fields()[vcDataSetName].AsString();
}

int TValidateDataSet::RecordNo() const {
    return TDataSet::Fields()[vcRecNo].AsInteger();
}

int TValidateDataSet::ErrorCode() const {
    return TDataSet::Fields()[vcErrorCode].AsInteger();
}

std::string TValidateDataSet::Fields_() const {
    return TDataSet::Fields()[vcFields].AsString();
}

bool TValidateDataSet::IsRecord(const std::string& ADataSetName, int ARecordNo) const {
    return DataSetName() == ADataSetName && RecordNo() == ARecordNo;
}

template <class TMatch> bool TValidateDataSet::LocateRow(TMatch AMatches) {
    // The dataset is brought to browse mode before the cursor moves.
    CheckBrowseMode();
    // The start position is restored only when nothing matches, and only if it is above 0, as it
    // is not on an empty table. The search is linear from the first row.
    const int start = RecNo();
    for (First(); !Eof(); Next())
        if (AMatches())
            return true;
    if (start > 0)
        SetRecNo(start);
    return false;
}

void TValidateDataSet::ErrorAdd(const std::string& ADataSetName, int ARecordNo, int AErrorCode,
                                const std::string& AFields) {
    // Only name, record number and code are compared, so a second error with different AFields is
    // dropped. The check also moves the cursor to the found row.
    if (ErrorExist(ADataSetName, ARecordNo, AErrorCode))
        return;
    Append();
    TFields& fields = TDataSet::Fields();
    fields[vcDataSetName].SetAsString(ADataSetName);
    fields[vcRecNo].SetAsInteger(ARecordNo);
    fields[vcErrorCode].SetAsInteger(AErrorCode);
    fields[vcFields].SetAsString(AFields);
    Post();
}

bool TValidateDataSet::ErrorExist(const std::string& ADataSetName, int ARecordNo, int AErrorCode) {
    return LocateRow([&] { return IsRecord(ADataSetName, ARecordNo) && ErrorCode() == AErrorCode; });
}

bool TValidateDataSet::ErrorsExist(const std::string& ADataSetName, int ARecordNo) {
    return LocateRow([&] { return IsRecord(ADataSetName, ARecordNo); });
}

int TValidateDataSet::ErrorDeleteAll(const std::string& ADataSetName, int ARecordNo) {
    // Delete makes the following row current, so the cursor advances only past kept rows. For
    // example, rows (Guest,1), (Guest,1), (Room,2) with Guest/1 delete the first two and return 2.
    CheckBrowseMode();
    int deleted = 0;
    First();
    while (!Eof()) {
        if (IsRecord(ADataSetName, ARecordNo)) {
            Delete();
            ++deleted;
        } else {
            Next();
        }
    }
    return deleted;
}
