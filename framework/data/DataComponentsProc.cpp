// TExtStoredProc and its worker thread TESPThread (unit DataComponents).

#include "framework/data/DataComponentsProc.h"

#include "framework/data/PoolableState.h"
#include "framework/log/FileLog.h"
#include "framework/util/SystemTL.h"

namespace {

// The status that TraceProcessInfo treats as a lock timeout. A true LockRequestTimeOut forces it.
constexpr int kLockTimeOutCode = 1222;

// A framework Exception gives its Message, and any other exception gives what().
std::string MessageOf(const std::exception& E) {
    if (const auto* error = dynamic_cast<const Exception*>(&E))
        return error->Message();
    return E.what();
}

} // namespace

// Every procedure starts in schema dbo on the default state's connection.
TExtStoredProc::TExtStoredProc(TComponent* AOwner) : TSQLStoredProc(AOwner) {
    SetSchemaName("dbo");
    BindState(TXState::GetDefaultState());
}

TExtStoredProc::TExtStoredProc(TComponent* AOwner, const std::string& AProcedureName, TXState* AState,
                               bool Prepare)
    : TExtStoredProc(AOwner) {
    // A null AState keeps the default state bound by the delegated constructor.
    if (AState != nullptr)
        BindState(AState);
    SetStoredProcName(AProcedureName);
    SetPrepared(Prepare);
}

TExtStoredProc::~TExtStoredProc() {
    if (FState != nullptr)
        FState->RemoveFreeNotification(this);
}

void TExtStoredProc::Notification(TComponent* AComponent, TOperation operation) {
    if (operation == TOperation::opRemove) {
        if (AComponent == FState)
            FState = nullptr;
        if (AComponent == FDbProcess)
            FDbProcess = nullptr;
    }
    TSQLStoredProc::Notification(AComponent, operation);
}

void TExtStoredProc::SetState(TXState* Value) {
    BindState(Value);
}

void TExtStoredProc::BindState(TXState* AState) {
    // A null state drops the free notification and the connection.
    if (AState == nullptr) {
        if (FState != nullptr)
            FState->RemoveFreeNotification(this);
        FState = nullptr;
        SetSQLConnection(nullptr);
        return;
    }
    // A prepared procedure is unprepared while the connection changes and prepared again
    // afterwards.
    const bool rePrepare = Prepared();
    if (rePrepare)
        SetPrepared(false);
    try {
        SetSQLConnection(AState->SQLConnection());
    } catch (const std::exception&) {
        // When the connection fails and the state is dead, one reconnect and retry happen only if
        // FReconnectEnabled is set. Otherwise the failure is swallowed and binding goes on.
        if (FReconnectEnabled && !AState->IsAlive()) {
            AState->Reconnect();
            SetSQLConnection(AState->SQLConnection());
        }
    }
    if (FState != nullptr && FState != AState)
        FState->RemoveFreeNotification(this);
    FState = AState;
    FState->FreeNotification(this);
    // Metadata is fetched only on a writeable state.
    GetMetadata = FState->Writeable();
    if (rePrepare)
        SetPrepared(true);
}

void TExtStoredProc::LogParams(const std::string& AText, bool AOutput) const {
    TFileLogger* logger = FileLoggerInstance();
    if (logger == nullptr || !FTraceEnabled)
        return;
    for (int i = 0; i < Params().Count(); ++i) {
        const TParam& param = Params()[i];
        // The input pass logs ptInput and ptInputOutput parameters. The output pass logs ptOutput
        // and ptInputOutput parameters.
        const bool logged =
            param.ParamType() == ptInputOutput || param.ParamType() == (AOutput ? ptOutput : ptInput);
        if (logged)
            logger->Add(letDebug, ClassName() + ".ExecProc", AText, "Parameter;Value",
                        {param.Name(), param.Value()}, ppsBasic);
    }
}

int TExtStoredProc::RunRecovering() {
    try {
        return TSQLStoredProc::ExecProc();
    } catch (const std::exception& E) {
        // The failure is rethrown unchanged without a state, with reconnecting disabled, or when
        // the connection is still alive.
        if (FState == nullptr || !FReconnectEnabled || FState->IsAlive())
            throw;
        // Inside a transaction, the connection is restored but the failure is raised as a broken
        // connection instead of running the procedure again.
        if (FState->InTransaction()) {
            FState->Reconnect();
            throw EBrokenConnectionException(ClassName(), "ExecProc",
                                             "Broken connection (Command failed)\r" + MessageOf(E));
        }
        // Outside a transaction, the procedure runs once more after reconnecting.
        FState->Reconnect();
        return TSQLStoredProc::ExecProc();
    }
}

int TExtStoredProc::RunTraced() {
    LogParams("Input param", false);
    FExecuteStart = Now();
    const int result = RunRecovering();
    FExecuteEnd = Now();
    LogParams("Output param", true);
    return result;
}

int TExtStoredProc::ExecProc() {
    // The trace dataset is closed before each run, except while a trace is running on the worker.
    if (FDbProcess != nullptr && !FTracing && FDbProcess->Active())
        FDbProcess->Close();
    try {
        return RunTraced();
    } catch (const std::exception& E) {
        // Every failure is logged with the procedure name and transaction count, then raised again
        // as an Exception prefixed with the class name.
        const std::string message = MessageOf(E);
        if (TFileLogger* logger = FileLoggerInstance()) {
            const int tranCount = FState != nullptr ? FState->TransactionCount() : 0;
            logger->Add(letError, ClassName() + ".ExecProc", "Error Calling SP", "ProcName;TranCount;E",
                        {StoredProcName(), tranCount, message}, ppsBasic2);
        }
        throw Exception(ClassName() + ".ExecProc Exception: " + message + "\rLast SQL:");
    }
}

int TExtStoredProc::TraceProcessInfo(TExtStoredProc* /*AExtStoredProc*/, bool LockRequestTimeOut) {
    if (!FTraceEnabled)
        return 0;
    if (FDbProcess == nullptr) {
        FDbProcess = new TDbProcess(this);
        FDbProcess->FreeNotification(this);
    }
    // Returns 0 without tracing when tracing is disabled or a trace is already open.
    if (FDbProcess->Active())
        return 0;
    int code = FState != nullptr ? FDbProcess->GetErrorStatus(FState) : 0;
    if (LockRequestTimeOut)
        code = kLockTimeOutCode;
    // The worker thread runs ExecProc concurrently while the trace reads the process by SPId.
    // Leaving the block destroys the thread, which waits for it. FTracing keeps the worker's
    // ExecProc from closing FDbProcess.
    if (code == kLockTimeOutCode) {
        // The trace leaves the procedure's connection before the worker starts running on it.
        FDbProcess->SetState(TXState::GetDefaultState());
        FTracing = true;
        try {
            TESPThread thread(this, false);
            FDbProcess->TraceProcessInfo(FDbProcess->SPId());
        } catch (...) {
            FTracing = false;
            throw;
        }
        FTracing = false;
    }
    return code;
}

TESPThread::TESPThread(TExtStoredProc* AExtStoredProc, bool /*ADirect*/) : FExtStoredProc(AExtStoredProc) {
    // The thread starts running as soon as it is constructed.
    Start();
}

TESPThread::~TESPThread() {
    // Destruction blocks until Execute returns.
    WaitFor();
}

void TESPThread::Execute() {
    try {
        FExtStoredProc->ExecProc();
    } catch (...) {
        // The run only gives the trace a blocked process to find; its own failure is not the
        // caller's, and no exception may leave a thread.
    }
}
