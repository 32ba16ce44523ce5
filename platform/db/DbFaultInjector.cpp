/*
 * Wraps a real driver connection so tests can make it fail on demand. Every statement, whether run
 * directly or through a prepared command, passes BeforeStatement, which counts it, raises the
 * lost-connection error once the connection was killed, and throws a queued statement fault
 * instead of running it. Each queued fault (statement, begin, open) fires once and is then
 * cleared. Killing closes the real connection, but Connected and InTransaction keep giving their
 * earlier answers until Close or Open clears the kill flag.
 */
#include "platform/db/DbFaultInjector.h"

#include "platform/db/DbErrors.h"
#include "platform/db/DbText.h"
#include "platform/db/SqlConnection.h"

namespace {

// A command of the real connection whose runs pass the injector first.
class TFaultCommand : public TForwardingCommand {
public:
    TFaultCommand(TDbFaultInjector& injector, std::unique_ptr<IDbDriverCommand> inner)
        : TForwardingCommand(std::move(inner)), FInjector(injector) {}

    // Runs the injector's checks with the command's own text first, so a queued fault or a killed
    // connection stops the statement before the real command executes.
    void Execute() override {
        FInjector.BeforeStatement(SQL());
        Inner().Execute();
    }
    // Rows of a result opened before the kill are refused too, as rows stop arriving once the link
    // drops.
    bool Fetch() override {
        if (FInjector.Killed())
            throw TDBXError(DbServerErrors::LostConnection, DbServerErrors::LostConnectionCode);
        return Inner().Fetch();
    }

private:
    TDbFaultInjector& FInjector;
};

} // namespace

TDbFaultInjector::TDbFaultInjector(std::unique_ptr<IDbDriverConnection> inner) : FInner(std::move(inner)) {}

// The pointer is set only inside the lambda, which records the wrapper's address before ownership
// passes to the connection; the returned reference depends on WrapDriver having called it.
TDbFaultInjector& TDbFaultInjector::Install(TSQLConnection& connection) {
    TDbFaultInjector* injector = nullptr;
    connection.WrapDriver([&injector](std::unique_ptr<IDbDriverConnection> inner) {
        auto wrapper = std::make_unique<TDbFaultInjector>(std::move(inner));
        injector = wrapper.get();
        return wrapper;
    });
    return *injector;
}

void TDbFaultInjector::KillConnection() {
    // The transaction state is read before Close, because the closed real connection would report
    // none; InTransaction gives this saved value while killed.
    FKilledInTransaction = FInner->InTransaction();
    FInner->Close();
    FKilled = true;
}

void TDbFaultInjector::FailNextStatement(const std::string& message, int errorCode,
                                         const std::string& matching) {
    // Replaces any statement fault still waiting; an empty `matching` fits every text, since
    // FindNoCase finds an empty needle at position 0.
    FStatementFault = TFault{message, errorCode, matching};
}

void TDbFaultInjector::RefuseNextBegin(const std::string& message, int errorCode) {
    FBeginFault = TFault{message, errorCode, ""};
}

void TDbFaultInjector::RefuseNextOpen(const std::string& message, int errorCode) {
    FOpenFault = TFault{message, errorCode, ""};
}

void TDbFaultInjector::CheckAlive() const {
    if (FKilled)
        throw TDBXError(DbServerErrors::LostConnection, DbServerErrors::LostConnectionCode);
}

// The count grows before the checks, so statements refused by a kill or a fault are counted too.
void TDbFaultInjector::BeforeStatement(const std::string& sql) {
    ++FStatementCount;
    CheckAlive();
    if (FStatementFault && dbtext::FindNoCase(sql, FStatementFault->Matching) != std::string::npos) {
        // The fault is copied before reset destroys it, because the throw still needs its message.
        const TFault fault = *FStatementFault;
        FStatementFault.reset();
        throw TDBXError(fault.Message, fault.ErrorCode);
    }
}

void TDbFaultInjector::Open(const TStrings& params) {
    if (FOpenFault) {
        const TFault fault = *FOpenFault;
        FOpenFault.reset();
        throw TDBXError(fault.Message, fault.ErrorCode);
    }
    // Only a successful pass here clears the kill, so a refused open leaves the connection killed.
    FKilled = false;
    FInner->Open(params);
}

void TDbFaultInjector::Close() {
    // Closing ends the killed state, so a later Open starts afresh.
    FKilled = false;
    FInner->Close();
}

bool TDbFaultInjector::Connected() const {
    // Stays true after a kill, so the client believes it is connected until a call fails.
    return FKilled || FInner->Connected();
}

int64_t TDbFaultInjector::ExecuteDirect(const std::string& sql) {
    BeforeStatement(sql);
    return FInner->ExecuteDirect(sql);
}

std::unique_ptr<IDbDriverCommand> TDbFaultInjector::Prepare(const std::string& sql) {
    // Preparing checks only for a kill; a statement fault waits until the command executes.
    CheckAlive();
    return std::make_unique<TFaultCommand>(*this, FInner->Prepare(sql));
}

std::unique_ptr<IDbDriverCommand> TDbFaultInjector::PrepareProc(const std::string& schemaName,
                                                                const std::string& procName,
                                                                const std::vector<TDbProcParamDesc>& params) {
    CheckAlive();
    return std::make_unique<TFaultCommand>(*this, FInner->PrepareProc(schemaName, procName, params));
}

void TDbFaultInjector::BeginTransaction(TDBXIsolation isolation) {
    CheckAlive();
    if (FBeginFault) {
        const TFault fault = *FBeginFault;
        FBeginFault.reset();
        throw TDBXError(fault.Message, fault.ErrorCode);
    }
    FInner->BeginTransaction(isolation);
}

void TDbFaultInjector::Commit() {
    CheckAlive();
    FInner->Commit();
}

void TDbFaultInjector::Rollback() {
    CheckAlive();
    FInner->Rollback();
}

bool TDbFaultInjector::InTransaction() const {
    // A client keeps believing in the transaction it had until it is told otherwise.
    return FKilled ? FKilledInTransaction : FInner->InTransaction();
}
