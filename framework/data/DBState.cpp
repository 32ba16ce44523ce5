/*
 * Implements the parts of a connection state that need no live server: provider names, the lock
 * time-out, the title, settings lookups and the alive test.
 */
#include "framework/data/DBState.h"

#include "framework/data/DbUser.h"
#include "framework/data/Poolable.h"
#include "framework/util/CorvaneBroadcaster.h"

std::string DbAccessProviderText(TDbAccessProviderType AProvider) {
    // Any value other than daptDbx gives "Ado".
    return AProvider == TDbAccessProviderType::daptDbx ? "Dbx" : "Ado";
}

TDbState::TDbState(TComponent* AOwner) : TComponent(AOwner) {}

void TDbState::SetLockTimeOut(uint16_t Value) {
    // The value is stored before the statement runs, so a failing Execute still leaves LockTimeOut
    // changed. Being unsigned 16-bit, it cannot hold a negative time-out.
    FLockTimeOut = Value;
    Execute("/*" + ClassName() + ".SetLockTimeOut*/SET LOCK_TIMEOUT " + std::to_string(Value));
}

std::string TDbState::GetTitle() const {
    return FPoolStateItem == nullptr ? std::string() : FPoolStateItem->PoolMeta()->InstanceName();
}

void TDbState::Reconnect() {
    // Without a broadcaster this does nothing.
    if (TCorvaneBroadcaster* broadcaster = GetCorvaneBroadcaster())
        broadcaster->Notify(40, this);
}

std::string TDbState::GetDatabaseName() {
    return FDbUser == nullptr ? std::string() : FDbUser->DatabaseName();
}

std::string TDbState::GetServerName() {
    return FDbUser == nullptr ? std::string() : FDbUser->ServerName();
}

std::string TDbState::GetServiceParam(const std::string& SectionName, const std::string& KeyName,
                                      const std::string& DefaultValue) {
    // Without a user even DefaultValue is not returned.
    if (FDbUser == nullptr)
        return {};
    if (FDbUser->Sections() == nullptr)
        return DefaultValue;
    return FDbUser->Sections()->ReadString(SectionName, KeyName, DefaultValue);
}

bool TDbState::IsAlive() {
    // A TransactionCount of -1 is the only sign of a dead connection.
    return TransactionCount() != -1;
}
