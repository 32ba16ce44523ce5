/*
 * Pools database connection states. Every Get first runs Init so the settings list exists, then
 * builds a description (TPoolMeta) and asks the base collection for a matching TStateItem; on a
 * miss it makes and connects a new one. Each item owns its state, and the state points back at its
 * item and at the current settings entry. The default, named, reserved and caller-described
 * requests differ only in how the description is built, and single-user mode sends all of them to
 * one default. New named states are announced to the broadcaster, and Recycle drops idle
 * recyclable ranges.
 */
#include "framework/data/PoolableState.h"

#include <cmath>

#include "framework/data/DbAdaptDBX.h"
#include "framework/log/FileLog.h"
#include "framework/util/CorvaneBroadcaster.h"
#include "framework/util/SystemTL.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The parameter that carries the access provider in a description; it is stripped from the copy
// handed to the connection.
const char* const kProviderParam = "DbAccessProvider";

// Whole minutes from AThen to ANow, counted on the millisecond.
int64_t WholeMinutesBetween(TDateTime AThen, TDateTime ANow) {
    // TDateTime counts days, so the difference times 86,400,000 gives milliseconds, rounded to the
    // nearest; integer division then truncates, so 31.5 minutes gives 1,890,000 ms and 31.
    const auto ms = static_cast<int64_t>(std::llround((ANow - AThen) * 86400000.0));
    return ms / 60000;
}

} // namespace

// ---- TStateItem

TStateItem::TStateItem(TPoolableCollection* Collection, std::unique_ptr<TPoolMeta> APoolMeta)
    : TPoolableItem(Collection, std::move(APoolMeta), "TStateItem") {
    // The cast assumes the item is made by a TStateCollection, as NewConnectedItem does by passing
    // itself.
    auto* states = static_cast<TStateCollection*>(Collection);
    TDbUser* entry = states->DBUserList() == nullptr ? nullptr : states->DBUserList()->CurrentDbUser();
    const TStrings& params = PoolMeta()->Params();
    const std::string host = params.Values("HostName");
    const std::string database = params.Values("Database");
    // The description is checked only when it names both a host and a database and a current entry
    // exists; otherwise the state connects with whatever the description holds.
    if (entry != nullptr && !host.empty() && !database.empty() &&
        (host != entry->Params().Values("HostName") || database != entry->Params().Values("Database")))
        throw ECorvaneException("TStateItem", "Create",
                                "DbUser at current index does not mach metadata (Meta: Host=" + host +
                                    "; Db=" + database + "; DbUser: Index=" + std::to_string(entry->Index()) +
                                    "; Host=" + entry->Params().Values("HostName") +
                                    "; Db=" + entry->Params().Values("Database") + ")");
    // Only the DBX provider text is accepted; PrepareMeta and Get(meta, ...) write the requested
    // provider, so asking for any other provider raises here.
    if (params.Values(kProviderParam) != DbAccessProviderText(TDbAccessProviderType::daptDbx))
        throw ECorvaneException("TStateItem", "Create",
                                "No connection state for access provider '" + params.Values(kProviderParam) +
                                    "'.");
    auto* state = new TPSQLConnection(GetPool());
    // The item owns the state before any later step can raise, so a failure in those steps frees
    // the state together with the item's members.
    FDbState.reset(state);
    state->SetPoolStateItem(this);
    state->SetDbUser(entry);
    TStringList connectionParams;
    connectionParams.Assign(params);
    // The provider parameter is removed only from the copy, so the description itself keeps it
    // while the connection never receives it.
    const int provider = connectionParams.IndexOfName(kProviderParam);
    if (provider >= 0)
        connectionParams.Delete(provider);
    // A caller's own description names no driver: the settings entry's applies.
    if (entry != nullptr && connectionParams.IndexOfName("DriverName") < 0 &&
        entry->Params().IndexOfName("DriverName") >= 0)
        connectionParams.SetValues("DriverName", entry->Params().Values("DriverName"));
    // The item's ID names the connection, and the third argument is true only for the default
    // state name.
    state->SetupConnection(std::to_string(ID()), connectionParams,
                           PoolMeta()->InstanceName() == TStateCollection::kDefaultStateName, 2000);
}

// Defined here, where the state's type is complete, so the unique_ptr can free the state.
TStateItem::~TStateItem() = default;

// ---- TStateCollection

TStateCollection::TStateCollection() : TPoolableCollection(kCapacity) {}

TStateCollection::~TStateCollection() {
    // Items go first, because their states hold pointers to entries of the settings list that is
    // freed next.
    Clear();
    FDbUserList.reset();
}

void TStateCollection::BeforeDestroy() {
    // Availability is tested before the broadcaster is fetched, so destroying the pool when no
    // broadcaster exists sends nothing.
    if (CorvaneBroadcasterAvailable())
        if (TCorvaneBroadcaster* broadcaster = GetCorvaneBroadcaster())
            broadcaster->Notify(42, this);
}

void TStateCollection::Init(TPoolType APoolType, const std::string& ADbUserFilePath,
                            const std::string& ConnectionString) {
    const bool created = FDbUserList == nullptr;
    if (created)
        FDbUserList = std::make_unique<TDbUserCollection>();
    // A connection string replaces the settings through Sync on every call that passes one;
    // StrictDelimiter splits only at ";", so spaces stay inside values.
    if (!ConnectionString.empty()) {
        TStringList params;
        params.Delimiter = ';';
        params.StrictDelimiter = true;
        params.SetDelimitedText(ConnectionString);
        FDbUserList->Sync(params);
    } else if (FDbUserList->Count() == 0) {
        // The settings file is read only while the list has no entries, so the empty-argument Init
        // that each Get runs does nothing after the first load.
        new TDbUserSys(FDbUserList.get(), ADbUserFilePath, APoolType);
    }
    // Logged once, by the call that created the list, and only when a logger was supplied and a
    // current entry exists.
    if (created && FileLoggerInstance() != nullptr)
        if (TDbUser* entry = FDbUserList->CurrentDbUser())
            FileLoggerInstance()->Add(letInfo, ClassName() + ".Init", "ServerName;DatabaseName",
                                      {entry->ServerName(), entry->DatabaseName()}, ppsBasic);
}

std::unique_ptr<TPoolMeta> TStateCollection::DefaultMeta() const {
    // Outside single-user mode every caller shares the one ReadOnlyState; inside it the default is
    // named after the current database, e.g. "SingleUserMode_Sales".
    if (!FSingleUserMode)
        return TPoolMetaFactory::Singleton(kDefaultStateName, true);
    TDbUser* entry = FDbUserList->CurrentDbUser();
    return TPoolMetaFactory::Singleton(
        "SingleUserMode_" + (entry == nullptr ? std::string() : entry->DatabaseName()), true);
}

// A description that names no host takes every parameter of the current entry, while one that
// names a host keeps its own; the provider is written in either case.
void TStateCollection::PrepareMeta(TPoolMeta& AMeta, TDbAccessProviderType AProvider) const {
    if (AMeta.Params().IndexOfName("HostName") < 0)
        if (TDbUser* entry = FDbUserList->CurrentDbUser())
            AMeta.Params().Assign(entry->Params());
    AMeta.Params().SetValues(kProviderParam, DbAccessProviderText(AProvider));
}

TStateItem* TStateCollection::NewConnectedItem(std::unique_ptr<TPoolMeta> AMeta) {
    auto* item = new TStateItem(this, std::move(AMeta));
    // Connects only when the new state is not connected yet.
    try {
        if (!item->DBState()->GetConnected())
            item->DBState()->SetConnected(true);
    } catch (...) {
        // A state that could not connect is not kept: the next request tries afresh.
        delete item;
        // The caller receives the original error after the item is gone.
        throw;
    }
    return item;
}

TXState* TStateCollection::Get(TDbAccessProviderType AProvider) {
    // Loads the settings on first use.
    Init(TPoolType::ptNormal, "", "");
    std::unique_ptr<TPoolMeta> meta = DefaultMeta();
    PrepareMeta(*meta, AProvider);
    // An existing match is returned as it is; only a miss makes and connects a new state.
    if (TPoolableItem* found = TPoolableCollection::Get("TStateItem", meta))
        return static_cast<TStateItem*>(found)->DBState();
    return NewConnectedItem(std::move(meta))->DBState();
}

TXState* TStateCollection::Get(const std::string& AName, bool AReserved, TDbAccessProviderType AProvider) {
    // GetNamed compares the count after its work with this one to tell whether this call added a
    // state.
    const int countBefore = Count();
    Init(TPoolType::ptNormal, "", "");
    // Single-user mode ignores both the name and the reservation and returns the default state.
    if (FSingleUserMode)
        return Get(AProvider);
    std::unique_ptr<TPoolMeta> meta;
    if (AReserved) {
        meta = TPoolMetaFactory::Singleton(AName, false);
    } else {
        // An unreserved name gets a recyclable range; when the range's minimum-period event fires,
        // Recycle sweeps the idle ranges.
        std::unique_ptr<TPoolMetaRange> range = TPoolMetaFactory::Range(AName, 0, true, 30, 60);
        range->OnRangeMinPeriodKeepEvent = [this](TObject*) { Recycle(); };
        meta = std::move(range);
    }
    PrepareMeta(*meta, AProvider);
    return GetNamed(std::move(meta), countBefore, true);
}

TXState* TStateCollection::Get(std::unique_ptr<TPoolMeta> AItemMeta, TDbAccessProviderType AProvider,
                               bool ANotify) {
    const int countBefore = Count();
    Init(TPoolType::ptNormal, "", "");
    if (FSingleUserMode)
        return Get(AProvider);
    // The caller's parameters select the current settings entry, and the new item is checked
    // against it. PrepareMeta is not used, so the entry's parameters never replace the caller's.
    FDbUserList->Sync(AItemMeta->Params());
    AItemMeta->Params().SetValues(kProviderParam, DbAccessProviderText(AProvider));
    return GetNamed(std::move(AItemMeta), countBefore, ANotify);
}

TXState* TStateCollection::GetNamed(std::unique_ptr<TPoolMeta> AMeta, int ACountBefore, bool ANotify) {
    if (TPoolableItem* found = TPoolableCollection::Get("TStateItem", AMeta))
        return static_cast<TStateItem*>(found)->DBState();
    // The name is taken before the description moves into the new item.
    const std::string instanceName = AMeta->InstanceName();
    TXState* state = NewConnectedItem(std::move(AMeta))->DBState();
    TDbUser* entry = FDbUserList->CurrentDbUser();
    const std::string database = entry == nullptr ? std::string() : entry->DatabaseName();
    // A state is announced with message 41 only when this call added it. Nothing is sent for the
    // MSDB database (in any case) or for an instance named "SingleUserMode".
    if (ANotify && Count() > ACountBefore && UpperCase(database) != "MSDB" &&
        instanceName != "SingleUserMode" && CorvaneBroadcasterAvailable())
        if (TCorvaneBroadcaster* broadcaster = GetCorvaneBroadcaster())
            broadcaster->Notify(41, state);
    return state;
}

namespace {

std::unique_ptr<TPoolMeta> WithConnection(std::unique_ptr<TPoolMeta> AMeta, const std::string& AServerName,
                                          const std::string& ADatabaseName, const std::string& AUser_Name,
                                          const std::string& APassword) {
    TStrings& params = AMeta->Params();
    // Appends the four connection parameters as "Name=Value" lines, with the values inserted as
    // given.
    params.Add("HostName=" + AServerName);
    params.Add("Database=" + ADatabaseName);
    params.Add("User_Name=" + AUser_Name);
    params.Add("Password=" + APassword);
    return AMeta;
}

} // namespace

std::unique_ptr<TPoolMeta> TStateCollection::Read(const std::string& AServerName,
                                                  const std::string& ADatabaseName,
                                                  const std::string& AUser_Name,
                                                  const std::string& APassword) {
    // One shared singleton named "ReadOnly".
    return WithConnection(TPoolMetaFactory::Singleton("ReadOnly", true), AServerName, ADatabaseName,
                          AUser_Name, APassword);
}

std::unique_ptr<TPoolMeta> TStateCollection::Reserve(const std::string& AInstanceName,
                                                     const std::string& AServerName,
                                                     const std::string& ADatabaseName,
                                                     const std::string& AUser_Name,
                                                     const std::string& APassword) {
    // An unshared singleton per instance name.
    return WithConnection(TPoolMetaFactory::Singleton(AInstanceName, false), AServerName, ADatabaseName,
                          AUser_Name, APassword);
}

std::unique_ptr<TPoolMeta> TStateCollection::Write(const std::string& AUsedByName,
                                                   const std::string& AServerName,
                                                   const std::string& ADatabaseName,
                                                   const std::string& AUser_Name,
                                                   const std::string& APassword) {
    // A range that is not recyclable.
    return WithConnection(TPoolMetaFactory::Range(AUsedByName, 0, false, 0, 0), AServerName, ADatabaseName,
                          AUser_Name, APassword);
}

void TStateCollection::Return(TDbState* AState) {
    // Raises only when both hold: the state is in a transaction and its transaction count is
    // positive.
    if (AState->InTransaction() && AState->TransactionCount() > 0)
        throw ECorvaneException(ClassName(), "Return",
                                "You cannot drop a state (" + AState->Title() +
                                    ") which is in a transaction!");
    // A state made outside the pool has no item and is left alone.
    if (AState->PoolStateItem() != nullptr)
        TPoolableCollection::Return(AState->PoolStateItem());
}

void TStateCollection::Recycle() {
    const TDateTime now = Now();
    // Walks backwards, so Delete(i) shifts only items that were already visited.
    for (int i = Count() - 1; i >= 0; --i) {
        const auto* range = dynamic_cast<const TPoolMetaRange*>(Item(i)->PoolMeta());
        // Example: a range idle since 10:00 is deleted from 10:31 on. Singletons, and ranges still
        // in use, stay.
        if (range != nullptr && range->Recyclable() && !range->InUse() &&
            WholeMinutesBetween(range->StateChanged(), now) >= 31)
            Delete(i);
    }
}

TXState* TStateCollection::FindDefaultState() const {
    for (int i = 0; i < Count(); ++i) {
        // Matches only the shared singleton named ReadOnlyState, so the single-user default, which
        // is named after its database, is not found.
        const auto* meta = dynamic_cast<const TPoolMetaSingleton*>(Item(i)->PoolMeta());
        if (meta != nullptr && meta->Shared() && meta->InstanceName() == kDefaultStateName)
            return static_cast<TStateItem*>(Item(i))->DBState();
    }
    return nullptr;
}

TStateCollection* GetStatePool() {
    TPool* pool = GetPool();
    return pool == nullptr ? nullptr : pool->GetCollection<TStateCollection>();
}
