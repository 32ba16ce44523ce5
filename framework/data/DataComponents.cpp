/*
 * Carries the table query through its life: naming components uniquely along their owner chain,
 * building the statement before an open, recovering once from a failed open, and resetting its
 * inputs. Each change to the definition, hints, select mode, ORDER BY text or the SelectSQL and
 * WhereSQL lists calls SQLChanged, and SetActive and CreateCommand then rebuild the statement
 * before it runs. A failed open is classified by searching its message text. A row-locking lock
 * time-out is retried without the lock, and a lost connection reconnects the state. Any other
 * failure propagates.
 */
#include "framework/data/DataComponents.h"

#include "framework/util/SystemTL.h"

#include <array>
#include <string_view>

namespace {

// One message fragment and the open error code it maps to.
struct TOpenErrorText {
    std::string_view Text;
    int Code;
};

// Searched in this order; the first text found gives the code.
constexpr std::array<TOpenErrorText, 6> kOpenErrorTexts = {{
    {"Lock request time out", OpenErrorCodes::LockTimeOut},
    {"deadlock was detected", OpenErrorCodes::Deadlock},
    {"General network error", OpenErrorCodes::NetworkError},
    {"SQL Server does not exist or access denied", OpenErrorCodes::NetworkError},
    {"Connection failure", OpenErrorCodes::NetworkError},
    {"Login failed for user", OpenErrorCodes::LoginFailed},
}};

bool OwnsComponentNamed(const TComponent& AComponent, const std::string& AName) {
    return AComponent.FindComponent(AName) != nullptr;
}

// A name is free only when AComponent and every owner up the chain find no component of that name.
bool NameIsFree(const TComponent& AComponent, const std::string& AName) {
    if (OwnsComponentNamed(AComponent, AName)) {
        return false;
    }
    for (const TComponent* owner = AComponent.Owner(); owner != nullptr; owner = owner->Owner()) {
        if (OwnsComponentNamed(*owner, AName)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Example: "TExtQuery" gives base "ExtQuery"; with "ExtQuery" and "ExtQuery1" taken, the loop
// returns "ExtQuery2". An empty name or a bare "T" gives "Dummy".
std::string UniqueComponentName(const TComponent& AComponent, const std::string& ClassName) {
    std::string base = !ClassName.empty() && ClassName.front() == 'T' ? ClassName.substr(1) : ClassName;
    if (base.empty()) {
        base = "Dummy";
    }
    std::string name = base;
    for (int number = 1; !NameIsFree(AComponent, name); ++number) {
        name = base + std::to_string(number);
    }
    return name;
}

// Each change of the list marks the owning query's statement for rebuilding.
void TStringListFX::Changed() {
    TStringList::Changed();
    FQuery->SQLChanged();
}

TExtQuery::TExtQuery(TComponent* AOwner) : TBaseQuery(AOwner) {
    Initialize();
}

TExtQuery::TExtQuery(TComponent* AOwner, TXState* AState) : TBaseQuery(AOwner, AState) {
    Initialize();
}

void TExtQuery::Initialize() {
    NameComponent();
    FClientObserver = std::make_unique<TzoObserver>();
    // The handler captures this; the destructor frees the observer early so the handler cannot run
    // on a dead query.
    FClientObserver->OnUpdate = [this](TzoObserver* Sender, int Msg, TObject* Data) {
        ClientUpdate(Sender, Msg, Data);
    };
}

// Related datasets owned elsewhere stop notifying this query and leave their columns, so freeing
// them later does not call back into it.
TExtQuery::~TExtQuery() {
    // The client goes with the owned components, after this query has stopped listening.
    if (FClient != nullptr)
        FClient->OnClientActive = nullptr;
    FClientObserver.reset();
    if (FTableDef) {
        for (int i = 0; i < FTableDef->Count(); ++i) {
            TAttribute& column = FTableDef->Items(i);
            if (column.BasicTab != nullptr && column.BasicTab->Owner() != this) {
                column.BasicTab->RemoveFreeNotification(this);
                column.BasicTab = nullptr;
            }
        }
    }
}

void TExtQuery::NameComponent() {
    SetName(UniqueComponentName(*this, ClassName()));
}

void TExtQuery::SetActive(bool Value) {
    // Only a closed-to-open change builds fields and statement; AddFields runs once, guarded by
    // FieldsAdded.
    if (Value && !Active()) {
        if (!FieldsAdded) {
            AddFields();
        }
        CreateSQL();
        CreateCustomFields(false);
    }
    // After the build, whose new text closes the query.
    if (FClient == nullptr)
        SetActiveExt(Value);
    try {
        TBaseQuery::SetActive(Value);
    } catch (const Exception& E) {
        // A failed close always propagates; a failed open propagates unless RecoverOpen reopened
        // the query.
        if (!Value || !RecoverOpen(E)) {
            throw;
        }
    }
    if (Value) {
        SetUpdateFlags();
    }
}

// Recovery may drop sthRowLock, so comparing the final set with AHintSet shows whether the
// requested hints were used.
bool TExtQuery::Open(const TSQLTableHintSet& AHintSet) {
    SetTableHintSet(AHintSet);
    Open();
    return FTableHintSet == AHintSet;
}

// Fragments are tried in table order; e.g. a message containing "deadlock was detected" gives
// Deadlock. With no match, a state that is not alive yields StateNotAlive, which RecoverOpen
// treats like a network error.
int TExtQuery::ClassifyOpenError(const std::string& AMessage) {
    for (const TOpenErrorText& entry : kOpenErrorTexts) {
        if (AMessage.find(entry.Text) != std::string::npos) {
            return entry.Code;
        }
    }
    return State()->IsAlive() ? OpenErrorCodes::Other : OpenErrorCodes::StateNotAlive;
}

bool TExtQuery::RecoverOpen(const Exception& AError) {
    if (State() == nullptr) {
        return false;
    }
    const int code = ClassifyOpenError(AError.Message());
    // Dropping the row lock changes the hints, so the statement is marked and rebuilt before the
    // retry.
    if (code == OpenErrorCodes::LockTimeOut && FTableHintSet.Contains(TSQLTableHint::sthRowLock)) {
        FTableHintSet.Exclude(TSQLTableHint::sthRowLock);
        SQLChanged();
        CreateSQL();
    } else if ((code == OpenErrorCodes::NetworkError || code == OpenErrorCodes::StateNotAlive) &&
               ReconnectEnabled) {
        // Read before Reconnect, so it describes the connection that held the work.
        const bool inTransaction = State()->InTransaction();
        State()->Reconnect();
        // The state may come back on another connection.
        SetState(State());
        // The renewed connection holds none of the transaction's work.
        if (inTransaction)
            throw EBrokenConnectionException(ClassName(), "SetActive",
                                             "Broken connection (Command failed)\r" + AError.Message());
    } else {
        // Deadlocks, login failures, other errors, and lost connections with ReconnectEnabled off
        // make the caller rethrow the first exception.
        return false;
    }
    ReopenAfterRecovery(code);
    return true;
}

// A single retry; its failure raises ECorvaneException with the assigned values, the first error's
// code and the retry's message.
void TExtQuery::ReopenAfterRecovery(int ACode) {
    try {
        TBaseQuery::SetActive(true);
    } catch (const Exception& E) {
        const std::string params = FTableDef ? FTableDef->GetAssignedFieldValues() : std::string();
        throw ECorvaneException(ClassName(), "SetActive",
                                "(After recovery attempt)\rParams: " + params +
                                    "\rOriginal SQL Error (code=" + std::to_string(ACode) +
                                    "): " + E.Message());
    }
}

// The client closes and loses its field definitions before the query closes; values and SQL are
// cleared but sort positions kept.
void TExtQuery::Reset() {
    if (FClient != nullptr) {
        FClient->Close();
        FClient->FieldDefs().clear();
    }
    Close();
    Fields().Clear();
    if (FTableDef) {
        FTableDef->ClearValues(false);
    }
    ClearSQL(false);
}

void TExtQuery::ClearSQL(bool AClearSortOrder) {
    SQL().Clear();
    FSelectSQL.Clear();
    FWhereSQL.Clear();
    FOrderBySQL.clear();
    // The emptied ORDER BY no longer counts as custom.
    FCustomOrderBy = false;
    SQLChanged();
    if (AClearSortOrder) {
        ClearSortOrder();
    }
}

void TExtQuery::ClearSortOrder() {
    if (FTableDef) {
        for (int i = 0; i < FTableDef->Count(); ++i) {
            FTableDef->Items(i).SortNumber = 0;
        }
    }
}

std::unique_ptr<IDbDriverCommand> TExtQuery::CreateCommand(TSQLConnection& connection) {
    if (FSqlChanged) {
        CreateSQL();
    }
    return TBaseQuery::CreateCommand(connection);
}

// Assign resets each copied column's value and condition, so the query's copy carries none of
// ADef's values, value lists or related datasets.
void TExtQuery::SetTableDef(const TTableDef* ADef) {
    if (ADef == nullptr) {
        FTableDef.reset();
        return;
    }
    auto copy = std::make_unique<TTableDef>();
    copy->SetTableName(ADef->TableName());
    for (int i = 0; i < ADef->Count(); ++i) {
        auto column = std::make_unique<TAttribute>();
        column->Assign(ADef->Items(i));
        copy->Append(std::move(column));
    }
    FTableDef = std::move(copy);
    SQLChanged();
}

void TExtQuery::SetTableHintSet(const TSQLTableHintSet& Value) {
    if (!(FTableHintSet == Value)) {
        FTableHintSet = Value;
        SQLChanged();
    }
}

void TExtQuery::SetSelectMode(const TSelectModeSet& Value) {
    if (!(FSelectMode == Value)) {
        FSelectMode = Value;
        // A prepared command was built for the old mode, so it is unprepared; the statement is
        // marked changed even when the mode is equal.
        if (Prepared()) {
            SetPrepared(false);
        }
    }
    SQLChanged();
}

void TExtQuery::SetOrderBySQL(const std::string& Value) {
    FOrderBySQL = Value;
    FCustomOrderBy = !Value.empty();
    SQLChanged();
}
