#pragma once
// Table Terminals: one row per workstation, found by its name, with its cash box, the night-audit
// flag and the termination flags. The unit also watches the connection states: a state that
// reconnects while a night audit runs is refused. Table PersonnelLogInfo: one row per connection
// of a logged-in program.

#include "framework/util/CorvaneBroadcaster.h"
#include "schema/BasePersonnelLogInfoFX.h"
#include "schema/BaseTerminalsFX.h"

#include <string>

class TTerminalFX : public TBaseTerminalsFX {
public:
    explicit TTerminalFX(TComponent* AOwner) : TTerminalFX(AOwner, nullptr) {}
    TTerminalFX(TComponent* AOwner, TXState* AState) : TBaseTerminalsFX(AOwner, AState) { NameComponent(); }
    std::string ClassName() const override { return "TTerminalFX"; }

    // Moves the open client to the first terminal of that name (any letter case); False when
    // there is none or the client is not open.
    bool FindName(const std::string& ATerminalName);
    // Moves the client to the first terminal whose TerminateAll is set.
    bool GotoTerminateAll();
    // Prepares the terminal's row for ExecSQL: an INSERT of a new name, or an UPDATE clearing a
    // set TerminateOnce; nothing otherwise.
    void Connect(const std::string& ATerminalName);

    // Sender, when a connection state, may reconnect unless a night audit is running.
    static void DoStateReconnectAllowedCheck(TObject* Sender);
    // Whether some terminal runs the night audit; False when that cannot be read.
    static bool IsNightAuditRunning(TXState* AState);
    static bool GetTerminateAll(TSQLConnection* ASQLConnection);
    // Running: marks ATerminal (added when missing) as running the night audit, False when that
    // could not be stored. Not running: clears the night-audit and TerminateOnce flags of every
    // terminal; True when a row was changed.
    static bool SetNightAuditRunning(TXState* XState, const std::string& ATerminal, bool Running);
    // The process-wide query over every terminal, open.
    static TTerminalFX* Shared();
};

// Runs the reconnect check for every state that reconnects.
class TStateObserver : public TCorvaneObserver {
public:
    std::string ClassName() const override { return "TStateObserver"; }
    void Update(int Msg, TObject* Data) override;
};

class TPersonnelLogInfoFX : public TBasePersonnelLogInfoFX {
public:
    explicit TPersonnelLogInfoFX(TComponent* AOwner) : TPersonnelLogInfoFX(AOwner, nullptr) {}
    TPersonnelLogInfoFX(TComponent* AOwner, TXState* AState) : TBasePersonnelLogInfoFX(AOwner, AState) {
        NameComponent();
    }
    std::string ClassName() const override { return "TPersonnelLogInfoFX"; }

    // Deletes every row on AXState.
    static void DeleteAll(TXState* AXState);
};

struct TTerminalFXUnit {
    static void Initialization();
    static void Finalization();
};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo TerminalFXUnit();
