/*
 * Implements the Terminals queries: finding a terminal by name, preparing its row when a
 * workstation connects, and reading and setting the night-audit and terminate-all flags. Both flag
 * readers count matching rows rather than load them. A single open instance over every terminal is
 * cached in a TSharedInstance under "TTerminalFX.Shared". At start-up the unit creates a state
 * observer; on each reconnect message it hands the state to DoStateReconnectAllowedCheck, which
 * refuses the reconnect while any terminal runs the night audit. Shut-down frees the shared
 * instance, then the observer.
 */
#include "domain/entities/TerminalFX.h"

#include "domain/entities/SharedInstance.h"
#include "framework/data/DataComponentsClient.h"
#include "framework/log/FileLog.h"
#include "framework/util/UnitController.h"

#include <memory>

namespace {

// Pools its instance under "TTerminalFX.Shared".
TSharedInstance<TTerminalFX> SharedTerminalsInstance("TTerminalFX", "Shared");
std::unique_ptr<TStateObserver> StateObserver;

// Field names come from the schema definition, not from literals, so Locate follows a renamed
// column.
const TTerminalsDef& Terminals() {
    return CorvaneDef()->Terminals();
}

} // namespace

bool TTerminalFX::FindName(const std::string& ATerminalName) {
    if (!HasClient() || !Client()->Active())
        return false;
    return Client()->Locate(Terminals().Name(), Variant(ATerminalName),
                            TLocateOptions{TLocateOption::loCaseInsensitive});
}

bool TTerminalFX::GotoTerminateAll() {
    return Client()->Locate(Terminals().TerminateAll(), Variant(true));
}

void TTerminalFX::Connect(const std::string& ATerminalName) {
    // The name is set while closed, so the following Open reads that terminal's row.
    Close();
    Properties->SetName(ATerminalName);
    Open();
    // The statement of the open is dropped before the change is prepared.
    if (Eof()) {
        // Eof means no row has that name. The name is set again after Reset and Insert, so the new
        // row carries it with the night-audit flag cleared.
        Close();
        Reset();
        Insert();
        Properties->SetName(ATerminalName);
        Properties->SetNightAuditRunning(false);
    } else if (Properties->TerminateOnce()) {
        // An existing row is changed only when TerminateOnce is set; the flag is cleared after
        // Edit.
        Close();
        Reset();
        Properties->SetName(ATerminalName);
        Edit();
        Properties->SetTerminateOnce(false);
    }
}

void TTerminalFX::DoStateReconnectAllowedCheck(TObject* Sender) {
    // Any sender that is not a connection state is ignored.
    auto* state = dynamic_cast<TDbState*>(Sender);
    if (state == nullptr)
        return;
    // Reconnecting is allowed first and only revoked below. Because a failed read gives False, a
    // state may also reconnect when the flag cannot be read.
    state->SetReconnectAllowed(true);
    if (!IsNightAuditRunning(nullptr))
        return;
    state->SetReconnectAllowed(false);
    if (TFileLogger* logger = FileLoggerInstance())
        logger->AddText(letDebug, state->ClassName() + ".DoStateReconnectAllowedCheck",
                        "SQLConnection not reconnected. NightAudit Is Running!");
}

bool TTerminalFX::IsNightAuditRunning(TXState* AState) {
    try {
        TBaseQuery query(nullptr, AState);
        query.SQL().SetText(
            "/*TTerminalFX.GetNightAuditRunning*/ SELECT COUNT(*) FROM Terminals  WITH (NOLOCK) "
            "WHERE NightAuditRunning>0");
        query.Open();
        // COUNT(*) yields one row. For example, two running terminals give 2, and 2 > 0 gives
        // True.
        return !query.Eof() && query.Fields()[0].AsInteger() > 0;
    } catch (const std::exception&) {
        // Any standard exception, whether from connecting, the SQL or reading the field, counts as
        // "not running".
        return false;
    }
}

// Unlike IsNightAuditRunning this catches nothing, so a failed query reaches the caller. A nil
// connection keeps the query's own.
bool TTerminalFX::GetTerminateAll(TSQLConnection* ASQLConnection) {
    TExtSQLQuery query(nullptr);
    if (ASQLConnection != nullptr)
        query.SetSQLConnection(ASQLConnection);
    query.SQL().SetText(
        "/*TTerminalFX.GetTerminateAll*/SELECT COUNT (*) FROM Terminals  WITH (NOLOCK) WHERE TerminateAll>0");
    query.Open();
    return !query.Eof() && query.Fields()[0].AsInteger() > 0;
}

bool TTerminalFX::SetNightAuditRunning(TXState* XState, const std::string& ATerminal, bool Running) {
    TTerminalFX terminals(nullptr, XState);
    // No name is set here, so the clearing edit is not limited to one terminal. The result is the
    // number of changed rows compared with 0.
    if (!Running) {
        terminals.Edit();
        terminals.Properties->SetTerminateOnce(false);
        terminals.Properties->SetNightAuditRunning(false);
        return terminals.ExecSQL(false, true) > 0;
    }
    try {
        // The name is set before Open so the client reads only that terminal's row.
        terminals.Properties->SetName(ATerminal);
        TBasicClient& client = *terminals.Client();
        client.Open();
        // When the terminal is missing, a row is inserted and given the name again; otherwise the
        // existing row is edited.
        if (client.IsEmpty()) {
            client.Insert();
            terminals.Properties->SetName(ATerminal);
        } else {
            client.Edit();
        }
        terminals.Properties->SetTerminateOnce(false);
        terminals.Properties->SetNightAuditRunning(true);
        // The stored result decides the return value; a thrown failure gives False below.
        return client.ExtApplyUpdates();
    } catch (const std::exception&) {
        return false;
    }
}

TTerminalFX* TTerminalFX::Shared() {
    // The selection callback does nothing, so a new shared instance keeps its default selection
    // over all terminals.
    return SharedTerminalsInstance.Get([](TTerminalFX&) {});
}

void TStateObserver::Update(int Msg, TObject* Data) {
    TCorvaneObserver::Update(Msg, Data);
    if (Msg == CorvaneMsgStateReconnected)
        TTerminalFX::DoStateReconnectAllowedCheck(Data);
}

// The DELETE has no WHERE, so every row on AXState goes.
void TPersonnelLogInfoFX::DeleteAll(TXState* AXState) {
    TExtQuery query(nullptr, AXState);
    query.SQL().SetText("/*TPersonnelLogInfoFX.DeleteAll*/ DELETE PersonnelLogInfo");
    query.ExecSQL(false, true);
}

void TTerminalFXUnit::Initialization() {
    // Forget rather than Reset: it drops any stale pointer without freeing an object it may no
    // longer own.
    SharedTerminalsInstance.Forget();
    StateObserver = std::make_unique<TStateObserver>();
}

void TTerminalFXUnit::Finalization() {
    // Frees the shared instance, if any; its pool entry leaves with it.
    SharedTerminalsInstance.Reset();
    StateObserver.reset();
}

TUnitInfo TerminalFXUnit() {
    return {"TerminalFX", TTerminalFXUnit::Initialization, TTerminalFXUnit::Finalization};
}
