// The table query's client dataset (unit DataComponents): TBasicClient with its event subject
// and its guarded, enriched write-back, and the query's side that creates and feeds it.

#include "framework/data/DataComponentsClient.h"

#include "framework/data/DataComponents.h"

#include "framework/data/PoolableState.h"
#include "framework/util/SystemTL.h"
#include "platform/rtl/SysUtils.h"

#include <random>

namespace {

// Only a state titled with the default state name counts as read-only; a null state does not.
bool IsReadOnlyState(TXState* AState) {
    return AState != nullptr && AState->Title() == TStateCollection::kDefaultStateName;
}

} // namespace

// ---- TExtQuery: the client

TBasicClient* TExtQuery::Client() {
    // The client is created once and reused. Its provider is made first, with this query as the
    // provider's dataset. The first ftAutoInc column of the definition becomes the auto-increment
    // field, and OnNewRecord is hooked only when one exists. AfterClientCreated fires before the
    // observer is attached to the client's event subject.
    if (FClient != nullptr)
        return FClient;
    TDataSetProvider* provider = CreateProvider();
    FClient = new TBasicClient(this);
    FClient->SetProvider(provider);
    SetAutoSync(true);
    if (FTableDef) {
        for (int i = 0; i < FTableDef->Count(); ++i) {
            if (FTableDef->Items(i).DataType == ftAutoInc) {
                FAutoIncFieldName = FTableDef->Items(i).FieldName;
                break;
            }
        }
    }
    if (!FAutoIncFieldName.empty())
        FClient->OnNewRecord = [this](TDataSet*) { ClientNewRecord(); };
    DoAfterClientCreated(this);
    FClientObserver->SetSubject(&FClient->EventSubject());
    // Every client SetActive call is mirrored into the query through SetActiveExt.
    FClient->OnClientActive = [this](TObject*) { SetActiveExt(FClient->Active()); };
    return FClient;
}

TDataSetProvider* TExtQuery::CreateProvider() {
    auto* provider = new TDataSetProvider(this);
    provider->SetName(ProviderComponentName());
    provider->SetDataSet(this);
    // With upWhereKeyOnly, generated UPDATE and DELETE statements locate rows only by the pfInKey
    // fields that SetUpdateFlags sets.
    for (TProviderOption option : {TProviderOption::poFetchDetailsOnDemand, TProviderOption::poAutoRefresh,
                                   TProviderOption::poPropogateChanges, TProviderOption::poRetainServerOrder})
        provider->Options.Include(option);
    provider->UpdateMode = TUpdateMode::upWhereKeyOnly;
    // The table name comes from the dataset being resolved when it is a TExtQuery with a
    // definition, for example a nested query. Otherwise it comes from this query's definition, or
    // is empty when there is none.
    provider->OnGetTableName = [this](TObject*, TDataSet* ADataSet, std::string& ATableName) {
        const auto* resolved = dynamic_cast<const TExtQuery*>(ADataSet);
        if (resolved != nullptr && resolved->TableDef() != nullptr)
            ATableName = resolved->TableDef()->TableName();
        else
            ATableName = FTableDef ? FTableDef->TableName() : std::string();
    };
    SetProvider(provider);
    return provider;
}

// "Provider" and the first 32-bit part of a new GUID in decimal.
std::string TExtQuery::ProviderComponentName() const {
    // The number comes from std::random_device. If that throws, the name falls back to the
    // component name followed by Provider.
    try {
        std::random_device source;
        return "Provider" + std::to_string(static_cast<uint32_t>(source()));
    } catch (const std::exception&) {
        return Name() + "Provider";
    }
}

// The user's OnNewRecord runs first, then the auto-increment field takes FId. FId is then lowered
// by one, so successive new rows get distinct placeholder ids.
void TExtQuery::ClientNewRecord() {
    if (OnNewRecord)
        OnNewRecord(this);
    FClient->FieldByName(FAutoIncFieldName).SetAsInteger(FId);
    --FId;
}

void TExtQuery::DoAfterClientCreated(TDataSet* ADataSet) {
    if (AfterClientCreated)
        AfterClientCreated(ADataSet);
}

TDataSet* TExtQuery::ActiveDataset() {
    if (FClient != nullptr && FClient->Active())
        return FClient;
    return this;
}

// False without a client or with a closed client. UpdatesPending first ends any edit in progress,
// so the row being edited is counted.
bool TExtQuery::Modified() {
    return FClient != nullptr && FClient->UpdatesPending();
}

// ---- TDataSetFieldClient

TExtQuery* TDataSetFieldClient::Query() const {
    // A client's owner must be a TExtQuery; any other owner raises EInvalidCast. Client() always
    // creates TBasicClient with the query as owner.
    auto* query = dynamic_cast<TExtQuery*>(Owner());
    if (query == nullptr)
        throw EInvalidCast("Invalid class typecast");
    return query;
}

TDataSetFieldClient::~TDataSetFieldClient() {
    SetMasterFX(nullptr);
}

// The free-notification link moves from the old master to the new one, so Notification clears
// FMasterFX if the master is destroyed.
void TDataSetFieldClient::SetMasterFX(TExtQuery* Value) {
    if (FMasterFX != nullptr)
        FMasterFX->RemoveFreeNotification(this);
    FMasterFX = Value;
    if (FMasterFX != nullptr)
        FMasterFX->FreeNotification(this);
}

void TDataSetFieldClient::Notification(TComponent* AComponent, TOperation operation) {
    if (operation == TOperation::opRemove && AComponent != nullptr && AComponent == FMasterFX)
        FMasterFX = nullptr;
    TClientDataSet::Notification(AComponent, operation);
}

void TDataSetFieldClient::SetActive(bool Value) {
    // When opening under a master, the client binds itself to the master client's TDataSetField
    // named after its own query's component name. FMasterFX->Client() creates the master's client
    // if needed. FSettingDataSetField keeps a SetActive reached from inside SetDataSetField from
    // looking the field up again.
    if (Value && !Active() && FMasterFX != nullptr && !FSettingDataSetField) {
        const TExtQuery* query = Query();
        if (query->Name().empty())
            throw Exception("TDataSetFieldClient..SetActive: Client.Query doesn't have a component name.");
        auto* field = dynamic_cast<TDataSetField*>(FMasterFX->Client()->FindField(query->Name()));
        if (field == nullptr)
            throw Exception("TDataSetFieldClient..SetActive: Master Client doesn't have a TDataSetField.");
        SetDataSetField(field);
    }
    TClientDataSet::SetActive(Value);
}

void TDataSetFieldClient::SetDataSetField(TDataSetField* Value) {
    FSettingDataSetField = true;
    try {
        TClientDataSet::SetDataSetField(Value);
    } catch (...) {
        FSettingDataSetField = false;
        throw;
    }
    FSettingDataSetField = false;
}

// ---- TBasicClient

TBasicClient::TBasicClient(TComponent* AOwner) : TDataSetFieldClient(AOwner) {
    // Nested datasets are created as TDataSetFieldClient. A reconcile error only stores its
    // message and cancels that change; ApplyToServer and RecoverApply read the message afterwards.
    NestedDataSetClass = [] { return std::make_unique<TDataSetFieldClient>(nullptr); };
    FEventSubject = std::make_unique<TzoSubject>();
    OnReconcileError = [this](TClientDataSet*, const EDatabaseError& E, TUpdateKind,
                              TReconcileAction& Action) {
        FReconciledError = E.Message();
        Action = TReconcileAction::raCancel;
    };
}

TBasicClient::~TBasicClient() {
    // The client closes while the subject still exists, so its close announcements reach
    // observers.
    Close();
    FEventSubject.reset();
}

void TBasicClient::Announce(int AMsg) {
    if (FEventSubject)
        FEventSubject->Notify(AMsg, this);
}

// Each override runs the inherited handler first and announces afterwards. DoBeforeCancel and
// DoAfterScroll are written out separately because their order differs.
#define CORVANE_ANNOUNCED_EVENT(Method, Msg)                                                                 \
    void TBasicClient::Method() {                                                                            \
        TDataSetFieldClient::Method();                                                                       \
        Announce(ClientMessages::Msg);                                                                       \
    }
CORVANE_ANNOUNCED_EVENT(DoAfterCancel, AfterCancel)
CORVANE_ANNOUNCED_EVENT(DoAfterClose, AfterClose)
CORVANE_ANNOUNCED_EVENT(DoAfterDelete, AfterDelete)
CORVANE_ANNOUNCED_EVENT(DoAfterEdit, AfterEdit)
CORVANE_ANNOUNCED_EVENT(DoAfterInsert, AfterInsert)
CORVANE_ANNOUNCED_EVENT(DoAfterOpen, AfterOpen)
CORVANE_ANNOUNCED_EVENT(DoAfterPost, AfterPost)
CORVANE_ANNOUNCED_EVENT(DoAfterRefresh, AfterRefresh)
CORVANE_ANNOUNCED_EVENT(DoBeforeClose, BeforeClose)
CORVANE_ANNOUNCED_EVENT(DoBeforeDelete, BeforeDelete)
CORVANE_ANNOUNCED_EVENT(DoBeforeEdit, BeforeEdit)
CORVANE_ANNOUNCED_EVENT(DoBeforeInsert, BeforeInsert)
CORVANE_ANNOUNCED_EVENT(DoBeforeOpen, BeforeOpen)
CORVANE_ANNOUNCED_EVENT(DoBeforePost, BeforePost)
CORVANE_ANNOUNCED_EVENT(DoBeforeRefresh, BeforeRefresh)
CORVANE_ANNOUNCED_EVENT(DoBeforeScroll, BeforeScroll)
CORVANE_ANNOUNCED_EVENT(DoOnNewRecord, NewRecord)
CORVANE_ANNOUNCED_EVENT(DoOnCalcFields, CalcFields)
#undef CORVANE_ANNOUNCED_EVENT

void TBasicClient::CreateFieldDefs(bool DoCreateSQL) {
    TExtQuery* query = Query();
    // Announcements are switched off while SQL is created and field definitions are fetched. The
    // earlier enabled setting is restored on both paths, and then a single FieldsCreated is
    // announced.
    const bool enabled = FEventSubject->Enabled();
    FEventSubject->SetEnabled(false);
    try {
        if (DoCreateSQL)
            query->CreateSQL();
        FetchFieldDefs();
    } catch (...) {
        FEventSubject->SetEnabled(enabled);
        throw;
    }
    FEventSubject->SetEnabled(enabled);
    Announce(ClientMessages::FieldsCreated);
}

// The owning query's relations follow the client's row before the scroll is announced.
void TBasicClient::DoAfterScroll() {
    TDataSetFieldClient::DoAfterScroll();
    if (auto* query = dynamic_cast<TExtQuery*>(Owner()))
        query->SyncronizeAll(query->AutoSync());
    Announce(ClientMessages::AfterScroll);
}

// Announced before the platform's cancel runs.
void TBasicClient::DoBeforeCancel() {
    Announce(ClientMessages::BeforeCancel);
    TDataSetFieldClient::DoBeforeCancel();
}

// The indexes vanish with the rows, so the index in use is let go before a close.
void TBasicClient::SetActive(bool Value) {
    if (!Value && Active() && !IndexName().empty())
        SetIndexName("");
    TDataSetFieldClient::SetActive(Value);
    // OnClientActive fires after every call, even when the active state did not change.
    if (OnClientActive)
        OnClientActive(this);
}

// Only fkData fields are copied, as definitions and as row values. Values are assigned by
// position, so field i of this client takes the i-th data field of the source. An inactive source
// yields only the structure. The source's cursor returns to its former record when that record
// number was positive.
void TBasicClient::Assign(TClientDataSet& ASource) {
    Close();
    FieldDefs().clear();
    std::vector<const TField*> data;
    for (int i = 0; i < ASource.FieldCount(); ++i) {
        const TField& field = ASource.Fields()[i];
        if (field.FieldKind() != TFieldKind::fkData)
            continue;
        data.push_back(&field);
        FieldDefs().push_back({field.FieldName(), field.DataType(), field.Size(), field.Required});
    }
    CreateDataSet();
    if (!ASource.Active())
        return;
    const int position = ASource.RecNo();
    for (ASource.First(); !ASource.Eof(); ASource.Next()) {
        Append();
        for (size_t i = 0; i < data.size(); ++i)
            Fields()[static_cast<int>(i)].SetValue(data[i]->AsVariant());
        Post();
    }
    if (position > 0)
        ASource.SetRecNo(position);
}

void TBasicClient::DeleteAll() {
    // Controls are disabled, and later re-enabled, only when they were not already disabled. This
    // way a caller's own DisableControls stays in force.
    const bool disable = !ControlsDisabled();
    if (disable)
        DisableControls();
    try {
        First();
        while (!IsEmpty())
            Delete();
    } catch (...) {
        if (disable)
            EnableControls();
        throw;
    }
    if (disable)
        EnableControls();
}

bool TBasicClient::UpdatesPending() {
    if (!Active())
        return false;
    CheckBrowseMode();
    return ChangeCount() > 0;
}

// RecErrCount first holds the change count and keeps it on success. With 3 changes and no errors
// it stays 3 and true is returned. With 1 failing change it becomes 1 and false is returned. No
// changes returns true without applying.
bool TBasicClient::ExtApplyUpdates(int& RecErrCount) {
    CheckBrowseMode();
    RecErrCount = ChangeCount();
    if (RecErrCount == 0)
        return true;
    const int errors = ApplyUpdates(0);
    if (errors > 0)
        RecErrCount = errors;
    return errors == 0;
}

int TBasicClient::ApplyToServer() {
    // The stored message is cleared so that only this attempt's reconcile error can be rethrown.
    FReconciledError.clear();
    const int errors = TDataSetFieldClient::ApplyUpdates(0);
    if (errors > 0 && ReRaiseReconcileError)
        throw Exception(FReconciledError);
    return errors;
}

// The MaxErrors argument is ignored. An Exception from ApplyToServer, including a rethrown
// reconcile error, goes to RecoverApply with the definition's assigned values added to the
// message.
int TBasicClient::ApplyUpdates(int /*MaxErrors*/) {
    TExtQuery* query = Query();
    if (IsReadOnlyState(query->State()))
        throw Exception(query->ClassName() + "(" + ClassName() +
                        ").ApplyUpdates on ReadOnly state not permited!");
    CheckBrowseMode();
    if (ChangeCount() == 0)
        return 0;
    try {
        return ApplyToServer();
    } catch (const Exception& E) {
        return RecoverApply(FailureMessage(E.Message()));
    }
}

std::string TBasicClient::FailureMessage(const std::string& AError) const {
    std::string message = ClassName() + ".ApplyUpdates: " + AError;
    const TExtQuery* query = Query();
    if (query->TableDef() != nullptr)
        message += "\r" + query->TableDef()->GetAssignedFieldValues();
    return message;
}

// Without a state, or with ReconnectEnabled off, the enriched message is thrown. A live connection
// means the failure was not a lost connection, so the message gains the session's last SQL (not
// for a read-only state) and the query's SQL. A dead connection is reconnected, and the changes
// are retried only when no transaction was open.
int TBasicClient::RecoverApply(const std::string& AMessage) {
    TExtQuery* query = Query();
    TXState* state = query->State();
    if (state == nullptr || !query->ReconnectEnabled)
        throw Exception(AMessage);
    if (state->IsAlive()) {
        std::string message = AMessage;
        if (!IsReadOnlyState(state))
            message += "\rLast SQL: " + GetLastSQL(state->SPID());
        message += "\rTExtQuery.SQL (may be incorrect SQL): " + query->SQL().Text();
        throw Exception(message);
    }
    const bool inTransaction = state->InTransaction();
    state->Reconnect();
    // The state may come back on another connection.
    query->SetState(state);
    if (inTransaction)
        throw EBrokenConnectionException(ClassName(), "ApplyUpdates",
                                         "Broken connection (Command failed)\r" + AMessage);
    // A change the first attempt reconciled away never reached the server: its failure stands.
    const bool cancelledChanges = !FReconciledError.empty();
    FReconciledError.clear();
    const int errors = TDataSetFieldClient::ApplyUpdates(0);
    if (errors > 0 && ReRaiseReconcileError)
        throw Exception(FReconciledError + " (...After reconnect - Original Error: " + AMessage + ")");
    // Even when the retry succeeds, a change the first attempt cancelled makes the original error
    // stand.
    if (cancelledChanges)
        throw Exception(AMessage);
    return errors;
}

// The cursor moves only when it is not already on ARecNo, and a failing move is kept for the
// message rather than thrown. On the target row the result is false only for an empty dataset.
// Anywhere else it throws with the record count and filter state.
bool TBasicClient::LocateByRecNo(int ARecNo, const std::string& AFunction) {
    std::string moveError;
    if (RecNo() != ARecNo) {
        try {
            SetRecNo(ARecNo);
        } catch (const Exception& E) {
            moveError = E.Message();
        }
    }
    if (RecNo() == ARecNo)
        return !IsEmpty();
    const std::string owner = Owner() != nullptr ? Owner()->ClassName() : std::string();
    throw Exception(ClassName() + ".LocateByRecNo: " + AFunction + ": Unable to find " +
                    std::to_string(ARecNo) + " RecId in " + owner + " dataset with " +
                    std::to_string(RecordCount()) + " records.\r(Filtered: " + (Filtered() ? "1" : "0") +
                    " Filter= \"" + Filter() + "\")\r\r" + moveError);
}

// The separator depends on RecNo() == 1, so the first row gets no leading comma. The cursor is
// left at Eof.
std::string TBasicClient::GetValuesAsCSV(const std::string& AFieldName) {
    if (!Active())
        return {};
    std::string values;
    for (First(); !Eof(); Next())
        values += (RecNo() == 1 ? "" : ",") + FieldByName(AFieldName).AsString();
    return values;
}

// A separate state runs DBCC INPUTBUFFER for the SPID and reads its EventInfo column. Any
// std::exception gives an empty text, and the state is dropped whether or not the query worked.
std::string GetLastSQL(int ASPID) {
    TXState* state = nullptr;
    std::string text;
    try {
        state = TXState::Get("DataComponents.GetLastSQL", nullptr, false, false);
        TBaseQuery query(nullptr, state);
        query.SQL().SetText("/*DataComponents.GetLastSQL*/DBCC INPUTBUFFER (" + std::to_string(ASPID) + ")");
        query.Open();
        if (!query.Eof())
            text = query.FieldByName("EventInfo").AsString();
    } catch (const std::exception&) {
        text.clear();
    }
    try {
        TXState::Drop(state, true, false);
    } catch (const std::exception&) {
        // The diagnosis never hides the error it serves.
    }
    return text;
}
