/*
 * Drives a SQL Server connection through the platform's connection component. TPSQLConnection owns
 * that component and hooks its connect and disconnect events. On each connect it resets the cached
 * SPID and applies the connection defaults; on each disconnect it drops any held transaction. When
 * a link is found dead, it ends transactions with reconnects. TPDbxNestedTransaction keeps a stack
 * of savepoint names on top of the state's single transaction and sends its save and rollback
 * statements through the state's Execute. The unit's start-up checks the registry once for a
 * client library release, which SetupConnection uses to name an ODBC driver when none is given.
 */
#include "framework/data/DbAdaptDBX.h"

#include "framework/util/StringCL.h"
#include "framework/util/SystemTL.h"
#include "framework/util/UnitController.h"
#include "platform/os/Registry.h"
#include "platform/os/SystemInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The library file of the release found at start-up, read through VendorLib; empty before start-up
// and after shut-down.
std::string VendorLibName;
// The Native Client release VendorLibName names; 0 when none.
int VendorRelease = 0;

// Start-up picks the lowest registered Native Client release from 10 to 20; shut-down forgets it.
class TUnitController {
public:
    // Clears first, so a start-up that finds nothing leaves nothing from an earlier one. The loop
    // stops at the first key found, so with releases 11 and 18 both registered, release 11 is
    // kept.
    static void Initialization() {
        VendorLibName.clear();
        VendorRelease = 0;
        TRegistry registry(rkLocalMachine);
        for (int n = 10; n <= 20; ++n) {
            if (registry.KeyExists("\\SOFTWARE\\Microsoft\\Microsoft SQL Server Native Client " +
                                   std::to_string(n) + ".0")) {
                VendorLibName = "sqlncli" + std::to_string(n) + ".dll";
                VendorRelease = n;
                return;
            }
        }
    }

    static void Finalization() {
        VendorLibName.clear();
        VendorRelease = 0;
    }
};

// Leads each defaults statement, so the text the server receives marks it as coming from
// SetConnectionDefaults.
const char* const kDefaultsComment = "/*TPSQLConnection.SetConnectionDefaults*/";

// Names whose values may carry brackets around them.
bool IsBracketedName(const std::string& AName) {
    // Compared without regard to case, so "hostname" matches as well.
    return SameText(AName, "HostName") || SameText(AName, "Database");
}

} // namespace

// ---- TPDbxNestedTransaction

void TPDbxNestedTransaction::BeginTran() {
    if (!FState->InTransaction())
        throw ECorvaneException(ClassName(), "BeginTran",
                                "Begin Nested Transaction require State.InTransaction = true.");
    // The name comes from the count before the push, so the first savepoint is Level0 and the
    // third is Level2. Rollback finds the newest again as the last string.
    const std::string name = "Level" + std::to_string(Count());
    // The server saves only while its own transaction count is at least 1. The name is pushed only
    // after the statement succeeds, so a failed save leaves the stack unchanged.
    FState->Execute("/*" + ClassName() + ".BeginTran*/IF (SELECT @@trancount) >= 1 Save Transaction " + name);
    Add(name);
}

void TPDbxNestedTransaction::Commit() {
    // Releasing a savepoint needs no statement, because its work stays part of the outer
    // transaction until that ends. On an empty stack this does nothing.
    if (Count() > 0)
        Delete(Count() - 1);
}

void TPDbxNestedTransaction::Rollback() {
    if (Count() == 0)
        return;
    // Only the newest savepoint is rolled back to; older ones stay on the stack.
    const std::string name = Strings(Count() - 1);
    // The batch rolls back only while the server still has a transaction. Unless the server's
    // version text contains '2000', it also requires XACT_STATE() not to be -1. The batch's lines
    // are joined by carriage returns.
    const std::string batch = "/* " + ClassName() +
                              ".Rollback*/\r"
                              "DECLARE @Version VARCHAR(60)\r"
                              "DECLARE @IX INT\r"
                              "SET @Version = @@version\r"
                              "SET @IX = CHARINDEX('2000', @Version)\r"
                              "IF @IX = 0\r"
                              "  BEGIN\r"
                              "    IF (@@trancount >= 1) AND (XACT_STATE() <> -1) ROLLBACK TRANSACTION " +
                              name +
                              "\r"
                              "  END\r"
                              "ELSE\r"
                              "  BEGIN\r"
                              "    IF @@trancount >= 1 ROLLBACK TRANSACTION " +
                              name +
                              "\r"
                              "  END";
    try {
        FState->Execute(batch);
    } catch (...) {
        Delete(Count() - 1);
        throw;
    }
    Delete(Count() - 1);
}

// ---- TPSQLConnection

TPSQLConnection::TPSQLConnection(TComponent* AOwner)
    : TXState(AOwner), FSQLConnection(new TSQLConnection(this)) {
    // KeepConnection holds the link open between queries, and LoginPrompt off keeps connecting
    // from asking for credentials. The driver stays odbc until SetupConnection names another.
    FSQLConnection->KeepConnection = true;
    FSQLConnection->LoginPrompt = false;
    FSQLConnection->SetDriverName("odbc");
    // These handlers keep the state's bookkeeping in step with opens and closes that the component
    // makes itself, such as during Reconnect.
    FSQLConnection->AfterConnect = [this](TObject*) { ConnectionOpened(); };
    FSQLConnection->AfterDisconnect = [this](TObject*) { ConnectionClosed(); };
}

TPSQLConnection::~TPSQLConnection() {
    // The handlers are detached before the component is deleted, so no event can call back into
    // this object while it is being destroyed.
    FSQLConnection->AfterConnect = nullptr;
    FSQLConnection->AfterDisconnect = nullptr;
    // The transaction is released before the connection it belongs to.
    FTransaction.reset();
    delete FSQLConnection;
}

void TPSQLConnection::ConnectionOpened() {
    // A new link has a new server process, so the cached SPID is dropped and read again on demand.
    FSPID = 0;
    SetExplicitDefaults();
}

void TPSQLConnection::ConnectionClosed() {
    FSPID = 0;
    // Whether a transaction was held is read before DiscardTransaction clears the flag, then
    // restored. Example: closing while FTransaction is set makes lost true, so the next Commit
    // raises EBrokenConnectionException.
    const bool lost = FTransactionLost || FTransaction != nullptr;
    DiscardTransaction();
    FTransactionLost = lost;
}

void TPSQLConnection::DiscardTransaction() {
    FTransaction.reset();
    FTransactionLost = false;
    if (FNestedTransaction)
        FNestedTransaction->Clear();
}

bool TPSQLConnection::GetConnected() {
    return FSQLConnection->Connected();
}

void TPSQLConnection::SetConnected(bool Value) {
    FSQLConnection->SetConnected(Value);
    // ConnectionClosed can run twice here, once from AfterDisconnect and once directly. The second
    // run keeps the lost flag, because it reads the flag as already set.
    if (!Value)
        ConnectionClosed();
}

std::string TPSQLConnection::GetConnectString() {
    // The delimiter is set before every read and write, so the connect string is the params joined
    // and split on semicolons.
    FSQLConnection->Params().Delimiter = ';';
    return FSQLConnection->Params().DelimitedText();
}

void TPSQLConnection::SetConnectString(const std::string& Value) {
    FSQLConnection->Params().Delimiter = ';';
    FSQLConnection->Params().SetDelimitedText(Value);
}

TStrings& TPSQLConnection::GetParams() {
    return FSQLConnection->Params();
}

void TPSQLConnection::SetParams(const TStrings& Value) {
    FSQLConnection->Params().Assign(Value);
}

int TPSQLConnection::GetSPID() {
    // Zero means not yet read. The query runs on the raw component, and an empty result leaves the
    // value at 0, so the next call asks again.
    if (FSPID == 0) {
        TSQLQuery query(nullptr);
        query.SetSQLConnection(FSQLConnection);
        query.SQL().SetText("/*" + query.ClassName() + ".SetSPID*/SELECT @@spid");
        query.Open();
        FSPID = query.Eof() ? 0 : query.Fields()[0].AsInteger();
    }
    return FSPID;
}

TNestedTransaction& TPSQLConnection::GetNestedTran() {
    // Created on first use and kept for the state's life; DiscardTransaction clears it rather than
    // deleting it.
    if (!FNestedTransaction)
        FNestedTransaction = std::make_unique<TPDbxNestedTransaction>(this);
    return *FNestedTransaction;
}

void TPSQLConnection::BeginTrans() {
    // A transaction already held makes this a no-op, so repeated calls share one transaction;
    // deeper levels come from GetNestedTran.
    if (FTransaction)
        return;
    try {
        // Dirty-read isolation matches the READ UNCOMMITTED that SetExplicitDefaults sets for the
        // session.
        FTransaction = FSQLConnection->BeginTransaction(TDBXIsolation::DirtyRead);
    } catch (const std::exception&) {
        // A refused begin on a live connection is the caller's to know: carrying on without a
        // transaction would let every later write commit on its own.
        if (IsAlive())
            throw;
        // On a dead link, one reconnect and one retry are made; a second failure propagates to the
        // caller.
        Reconnect();
        FTransaction = FSQLConnection->BeginTransaction(TDBXIsolation::DirtyRead);
    }
}

void TPSQLConnection::Cancel() {
    throw ECorvaneException(ClassName(), "Cancel",
                            "Unsupported method. DBX does not support asynchronuos communication.");
}

void TPSQLConnection::Commit() {
    // A read-only state skips the commit and raises only while a debugger is attached. The
    // transaction stays held in either case.
    if (!Writeable()) {
        if (DebuggerAttached())
            throw ECorvaneException(ClassName(), "Commit",
                                    "You are not allowed to write to a ReadOnly connection!");
        return;
    }
    // A transaction lost with its connection cannot be committed. The state is cleared and the
    // caller is told, rather than committing on a new link that holds none of the transaction's
    // work.
    if (FTransactionLost) {
        DiscardTransaction();
        throw EBrokenConnectionException(ClassName(), "StateTransactionEnd",
                                         "Broken connection (Commit failed)The transaction was lost "
                                         "with its connection.");
    }
    try {
        // Both the success and failure paths discard the state, so after any commit attempt no
        // transaction or savepoint remains.
        FSQLConnection->CommitFreeAndNil(FTransaction);
        DiscardTransaction();
    } catch (const Exception& e) {
        DiscardTransaction();
        if (IsAlive())
            throw;
        // On a dead link, the connection is rebuilt for later work, but the commit is still
        // reported as failed, with the server's message appended.
        const std::string message = e.Message();
        Reconnect();
        throw EBrokenConnectionException(ClassName(), "StateTransactionEnd",
                                         "Broken connection (Commit failed)" + message);
    }
}

void TPSQLConnection::Reconnect() {
    try {
        // Close errors are swallowed. ConnectionClosed then runs directly, so the SPID, the
        // transaction and the lost flag are updated before the new open.
        FSQLConnection->Close();
    } catch (const std::exception&) {
        // The old link is given up either way.
    }
    ConnectionClosed();
    // Opening fires AfterConnect, which reapplies the connection defaults before the base class's
    // own reconnect steps run.
    FSQLConnection->Open();
    TXState::Reconnect();
    // The check comes after the open, so a refused reconnect closes the connection again and
    // raises.
    if (!ReconnectAllowed()) {
        FSQLConnection->Close();
        throw EBrokenConnectionException(ClassName(), "Reconnect",
                                         "Reconnect not allowed while NightAudit or Webupdate is running.");
    }
}

void TPSQLConnection::RollBack() {
    try {
        // Unlike Commit, no reconnect is tried on a dead link; the failure is only turned into a
        // broken-connection error.
        FSQLConnection->RollbackFreeAndNil(FTransaction);
        DiscardTransaction();
    } catch (const std::exception&) {
        DiscardTransaction();
        if (IsAlive())
            throw;
        throw EBrokenConnectionException(ClassName(), "StateTransactionEnd",
                                         "Broken connection (Commit failed)");
    }
}

void TPSQLConnection::SetupConnection(const std::string& AConnectionName, const TStrings& Params,
                                      bool ReadOnly, int ALockTimeOut) {
    // Params are merged into the component's list, so names already there that are not given keep
    // their values. Entries without a name are skipped, and DriverName sets the component's driver
    // rather than a list entry.
    SetWriteable(!ReadOnly);
    TStrings& target = FSQLConnection->Params();
    for (int i = 0; i < Params.Count(); ++i) {
        const std::string name = Params.Names(i);
        if (name.empty())
            continue;
        if (SameText(name, "DriverName")) {
            FSQLConnection->SetDriverName(Params.ValueFromIndex(i));
            continue;
        }
        const std::string value = Params.ValueFromIndex(i);
        target.SetValues(name, IsBracketedName(name) ? TString::StripBrackets(value) : value);
    }
    // A read-only state opens its database read-only, so one the process may only read serves.
    if (ReadOnly)
        target.SetValues("ReadOnly", "True");
    // Lock waits while connecting, before the connection defaults are set, last as long as after.
    if (ALockTimeOut > 0)
        target.SetValues("LockTimeOut", std::to_string(ALockTimeOut));
    // An ODBC driver name is filled in only for the odbc driver, only when start-up found a
    // release, and only when the caller gave none. With release 11 it reads "SQL Server Native
    // Client 11.0".
    if (VendorRelease > 0 && SameText(FSQLConnection->DriverName(), "odbc") &&
        target.IndexOfName("OdbcDriver") < 0)
        target.SetValues("OdbcDriver", "SQL Server Native Client " + std::to_string(VendorRelease) + ".0");
    FSQLConnection->SetName(AConnectionName);
}

void TPSQLConnection::SetExplicitDefaults() {
    // Skipped while closed; ConnectionOpened calls this after each open.
    if (!GetConnected())
        return;
    // Session settings: reads see uncommitted data, and lock waits last at most 2000 milliseconds.
    Execute(std::string(kDefaultsComment) + "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
    Execute(std::string(kDefaultsComment) + "SET LOCK_TIMEOUT 2000");
}

int TPSQLConnection::Execute(const std::string& SQL) {
    return FSQLConnection->ExecuteDirect(SQL);
}

TDateTime TPSQLConnection::GetServerDateTime() {
    TSQLQuery query(nullptr);
    query.SetSQLConnection(FSQLConnection);
    query.SQL().SetText("/*" + query.ClassName() + ".GetServerDateTime*/ SELECT getdate()");
    query.Open();
    // The time comes from the server's clock, not the client's.
    return query.Fields()[0].AsDateTime();
}

bool TPSQLConnection::InTransaction() {
    // Both the held object and the component must agree, so a transaction the component ended on
    // its own counts as none.
    return FTransaction != nullptr && FSQLConnection->InTransaction();
}

int TPSQLConnection::TransactionCount() {
    // -1 marks an unknown count: the connection is closed or the query failed.
    if (!GetConnected())
        return -1;
    try {
        // This query runs through the state rather than the raw component.
        TBaseQuery query(nullptr, this);
        query.SQL().SetText("/*" + query.ClassName() + ".TransactionCount*/SELECT @@trancount");
        query.Open();
        return query.Fields()[0].AsInteger();
    } catch (...) {
        return -1;
    }
}

// ---- start-up

const std::string& VendorLib() {
    return VendorLibName;
}

TUnitInfo DbAdaptDBXUnit() {
    // The registry check runs when the unit list starts this unit.
    return {"DbAdaptDBX", TUnitController::Initialization, TUnitController::Finalization};
}
