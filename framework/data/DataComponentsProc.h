#pragma once
// The stored procedure of the query components (unit DataComponents): TExtStoredProc on a
// connection state, and TESPThread, which runs it on a worker for the lock diagnosis.

#include "framework/data/BaseX.h"
#include "framework/data/DBProcess.h"
#include "platform/db/SqlStoredProc.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Threads.h"

#include <string>

// A stored procedure bound to a connection state (the default state unless given one), in schema
// "dbo". A run that fails on a dead connection reconnects the state and runs once more, unless a
// transaction was open, which is reported as a broken connection. Every error reaches the caller
// as Exception "<class>.ExecProc Exception: <message>\rLast SQL:". With TraceEnabled and a
// logger, parameters are logged before and after each run.
class TExtStoredProc : public TSQLStoredProc, public IState {
public:
    explicit TExtStoredProc(TComponent* AOwner);
    TExtStoredProc(TComponent* AOwner, const std::string& AProcedureName, TXState* AState, bool Prepare);
    ~TExtStoredProc() override;
    std::string ClassName() const override { return "TExtStoredProc"; }

    TXState* State() const { return FState; }
    TXState* GetState() const override { return FState; }
    // Nil clears the state and unbinds the connection. A dead connection met while binding is
    // reconnected once (with ReconnectEnabled) and bound again.
    void SetState(TXState* Value) override;

    int ExecProc() override;
    // Lock diagnosis: when the procedure's connection reports a lock time-out (or
    // LockRequestTimeOut says so), runs the procedure again on a worker thread while Trace, on
    // the default state, looks for the process blocking it. Gives the error code read; 0 unless
    // TraceEnabled, and 0 while Trace is still open on an earlier finding.
    int TraceProcessInfo(TExtStoredProc* AExtStoredProc, bool LockRequestTimeOut);

    // Nil until TraceProcessInfo first runs; owned by the procedure.
    TDbProcess* Trace() const { return FDbProcess; }
    bool TraceEnabled() const { return FTraceEnabled; }
    void SetTraceEnabled(bool Value) { FTraceEnabled = Value; }
    bool ReconnectEnabled() const { return FReconnectEnabled; }
    void SetReconnectEnabled(bool Value) { FReconnectEnabled = Value; }
    TDateTime ExecuteStart() const { return FExecuteStart; }
    TDateTime ExecuteEnd() const { return FExecuteEnd; }

protected:
    void Notification(TComponent* AComponent, TOperation operation) override;

private:
    int RunTraced();
    int RunRecovering();
    void LogParams(const std::string& AText, bool AOutput) const;
    void BindState(TXState* AState);

    TDateTime FExecuteStart = 0;
    TDateTime FExecuteEnd = 0;
    TDbProcess* FDbProcess = nullptr;
    bool FTraceEnabled = false;
    TXState* FState = nullptr;
    bool FReconnectEnabled = true;
    // Set while the lock diagnosis's worker runs the procedure: that run leaves Trace alone,
    // which the calling thread is using.
    bool FTracing = false;
};

// Runs a stored procedure's ExecProc once on its own thread, swallowing every exception.
class TESPThread : public TThread {
public:
    // Starts at once. ADirect is accepted for the callers' sake and not used.
    TESPThread(TExtStoredProc* AExtStoredProc, bool ADirect);
    ~TESPThread() override;

protected:
    void Execute() override;

private:
    TExtStoredProc* FExtStoredProc;
};
