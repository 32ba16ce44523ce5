/*
 * Implements the pool. Descriptions (TPoolMeta with its singleton and range kinds) decide which
 * pooled item a request may reuse; collections look items up by description and mark them in use
 * or free; a single TPool owns the collections. Get searches a collection newest first with
 * Matches. When nothing matches it returns nil, or raises when the collection is full; the caller
 * then makes a TPoolableItem, whose constructor first checks the description with ValidateMeta and
 * IsCompatible. Return marks an item free and stamps its state-change time. PoolInstance and
 * PoolFinalized are shared by GetPool, TPool's constructor and destructor and the unit
 * finalization.
 */
#include "framework/data/Poolable.h"

#include "framework/util/SystemTL.h"
#include "framework/util/UnitController.h"
#include <chrono>
#include <thread>

#include "platform/rtl/SysUtils.h"

namespace {

// The one TPool, set by its constructor and cleared by its destructor or at finalization;
// PoolFinalized keeps GetPool from making a new pool after shutdown.
TPool* PoolInstance = nullptr;
bool PoolFinalized = false;

class TUnitController {
public:
    static void Initialization() {
        PoolFinalized = false;
        PoolInstance = nullptr;
    }

    // Frees the pool; GetPool gives nil from then on, also when freeing failed.
    static void Finalization() {
        std::unique_ptr<TPool> pool(PoolInstance);
        // Declared after pool, so it is destroyed first, even while an exception from
        // FreeCollections unwinds. By the time ~TPool runs, PoolInstance is already nil, so that
        // destructor leaves the pointer alone.
        struct TMarkFinalized {
            ~TMarkFinalized() {
                PoolFinalized = true;
                PoolInstance = nullptr;
            }
        } mark;
        if (pool)
            pool->FreeCollections();
    }
};

const TUnitRegistration Registration("Poolable", TUnitRank::urQueryLayer, 10, TUnitController::Initialization,
                                     TUnitController::Finalization);

std::string InUseFlag(bool AInUse) {
    return AInUse ? "1" : "0";
}

// Parameter text for messages, with the password hidden.
std::string ParamsText(const TStrings& AParams) {
    TStringList shown;
    for (int i = 0; i < AParams.Count(); ++i) {
        // Names are compared case-insensitively, so "password=abc" is shown as "password=***".
        if (SameText(AParams.Names(i), "Password"))
            shown.Add(AParams.Names(i) + "=***");
        else
            shown.Add(AParams.Strings(i));
    }
    return shown.Text();
}

} // namespace

// ---- TPoolMeta

TPoolMeta::TPoolMeta(const std::string& AInstanceName) : FInstanceName(AInstanceName) {}

// Descriptions under different instance names never clash; under the same name they are compatible
// only when both are ranges or both are not.
bool TPoolMeta::IsCompatible(const TPoolMeta& AMeta) const {
    if (FInstanceName != AMeta.FInstanceName)
        return true;
    return IsRange() == AMeta.IsRange();
}

// Parameters must be equal. A shared singleton request, or a pooled item not in use, matches. An
// in-use item is skipped for a range request. An exclusive singleton request for an in-use item
// raises ERangeError, reporting both sides with passwords hidden.
bool TPoolMeta::Matches(const TPoolMeta& AMeta) const {
    if (!FParams.Equals(AMeta.FParams))
        return false;
    if (AMeta.IsSharedSingleton() || !FInUse)
        return true;
    if (!AMeta.IsSingleton())
        return false;
    throw ERangeError(
        AMeta.ClassName() + ".IndexOf Reserved item in use: PoolItemMetaClass = " + ClassName() +
        "\rNew Item: InstanceName=" + AMeta.FInstanceName + "; InUse=" + InUseFlag(AMeta.FInUse) +
        "; Params:\r" + ParamsText(AMeta.FParams) + "\rPool Item: InstanceName=" + FInstanceName +
        "; InUse=" + InUseFlag(FInUse) + "; Params:\r" + ParamsText(FParams));
}

void TPoolMeta::SetStateChanged(TDateTime Value) {
    FStateChanged = Value;
}

// A shared singleton keeps FInUse at its initial true, so it is never marked free or time-stamped.
// The name is adopted when none was set yet, or by a non-singleton taken into use under a name; an
// empty AInstanceName never changes it.
void TPoolMeta::SetInUse(bool AInUse, const std::string& AInstanceName) {
    if (!IsSharedSingleton())
        FInUse = AInUse;
    if ((FInstanceName.empty() && !AInstanceName.empty()) ||
        (!IsSingleton() && !AInstanceName.empty() && AInUse)) {
        FInstanceNameOld = FInstanceName;
        FInstanceName = AInstanceName;
    }
    if (!FInUse)
        SetStateChanged(Now());
}

// ---- TPoolMetaSingleton

TPoolMetaSingleton::TPoolMetaSingleton(const std::string& AInstanceName, bool AShared)
    : TPoolMeta(AInstanceName), FShared(AShared) {}

// Only a singleton of the same instance name can match; the base check then compares parameters
// and use.
bool TPoolMetaSingleton::Matches(const TPoolMeta& AMeta) const {
    const auto* other = dynamic_cast<const TPoolMetaSingleton*>(&AMeta);
    if (other == nullptr || other->InstanceName() != InstanceName())
        return false;
    return TPoolMeta::Matches(AMeta);
}

// ---- TPoolMetaRange

TPoolMetaRange::TPoolMetaRange(const std::string& AInstanceName, int AMaxCount, bool ARecyclable,
                               int AMinPeriod, int ACleanupPeriod)
    : TPoolMeta(AInstanceName), FMaxCount(AMaxCount), FRecyclable(ARecyclable), FMinPeriodKeep(AMinPeriod),
      FMaxPeriodExpire(ACleanupPeriod) {}

// Every range setting must be equal before the base check runs.
bool TPoolMetaRange::Matches(const TPoolMeta& AMeta) const {
    const auto* other = dynamic_cast<const TPoolMetaRange*>(&AMeta);
    if (other == nullptr || other->FMaxCount != FMaxCount || other->FRecyclable != FRecyclable ||
        other->FMinPeriodKeep != FMinPeriodKeep || other->FMaxPeriodExpire != FMaxPeriodExpire)
        return false;
    return TPoolMeta::Matches(AMeta);
}

// Only recyclable ranges fire OnRangeMinPeriodKeepEvent, after the time is stored.
void TPoolMetaRange::SetStateChanged(TDateTime Value) {
    TPoolMeta::SetStateChanged(Value);
    if (FRecyclable && OnRangeMinPeriodKeepEvent)
        OnRangeMinPeriodKeepEvent(this);
}

// ---- TPoolMetaFactory

std::unique_ptr<TPoolMetaRange> TPoolMetaFactory::Range(const std::string& ARangeName, int AMaxCount,
                                                        bool ARecyclable, int AMinPeriodKeep,
                                                        int AMaxPeriodExpire) {
    // A count of 0 or at least 2 passes; 1 and negatives are refused.
    if (AMaxCount == 1 || AMaxCount < 0)
        throw ECorvaneException("TPoolMetaFactory", "Range",
                                "Range can be 0 or >1. For one instance use Singleton.");
    // Any period above zero needs ARecyclable.
    if ((AMinPeriodKeep > 0 || AMaxPeriodExpire > 0) && !ARecyclable)
        throw ECorvaneException("TPoolMetaFactory", "Range", "Periods can only be used with Recyclable.");
    // Zero for AMaxPeriodExpire skips this check. Otherwise keep 10 with expire 5, or both 10, is
    // refused, while keep 5 with expire 10 passes.
    if (AMaxPeriodExpire > 0 && AMinPeriodKeep >= AMaxPeriodExpire)
        throw ECorvaneException(
            "TPoolMetaFactory", "Range",
            "Expired items can not be defined with value less then minimum period to keep value.");
    return std::make_unique<TPoolMetaRange>(ARangeName, AMaxCount, ARecyclable, AMinPeriodKeep,
                                            AMaxPeriodExpire);
}

std::unique_ptr<TPoolMetaSingleton> TPoolMetaFactory::Singleton(const std::string& AInstanceName,
                                                                bool AShared) {
    if (AInstanceName.empty())
        throw ECorvaneException("TPoolMetaFactory", "Singleton",
                                "Singleton items have to be marked with a unique identifier name.");
    return std::make_unique<TPoolMetaSingleton>(AInstanceName, AShared);
}

// ---- TPoolableItem

namespace {

// The collection, once the description passed the check before an item is made with it.
TPoolableCollection* CheckedCollection(TPoolableCollection* Collection, std::unique_ptr<TPoolMeta>& APoolMeta,
                                       const std::string& AItemClassName) {
    // Runs in the constructor's initializer, so the description is checked before the base item is
    // made with the collection; on refusal the description is freed before the raise.
    if (!Collection->ValidateMeta(*APoolMeta)) {
        const std::string metaClass = APoolMeta->ClassName();
        APoolMeta.reset();
        throw ERangeError(AItemClassName +
                          ".Get.BeforeCreateCheck Reserved item in use: PoolItemMetaClass = '" + metaClass +
                          "'");
    }
    return Collection;
}

} // namespace

TPoolableItem::TPoolableItem(TPoolableCollection* Collection, std::unique_ptr<TPoolMeta> APoolMeta)
    : TPoolableItem(Collection, std::move(APoolMeta), "TPoolableItem") {}

TPoolableItem::TPoolableItem(TPoolableCollection* Collection, std::unique_ptr<TPoolMeta> APoolMeta,
                             const std::string& AItemClassName)
    : TCollectionItem(CheckedCollection(Collection, APoolMeta, AItemClassName)),
      FPoolMeta(std::move(APoolMeta)) {}

// ---- TPoolableCollection

TPoolableCollection::TPoolableCollection(int ACapacity) : FCapacity(ACapacity) {}

// Assumes every item of the collection is a TPoolableItem.
TPoolableItem* TPoolableCollection::Item(int Index) const {
    return static_cast<TPoolableItem*>(Items(Index));
}

// Searching from the end makes the newest matching item win. Matches may raise for an in-use
// exclusive singleton.
int TPoolableCollection::IndexOf(const TPoolMeta& APoolMeta) const {
    for (int i = Count() - 1; i >= 0; --i)
        if (Item(i)->PoolMeta()->Matches(APoolMeta))
            return i;
    return -1;
}

// A non-exclusive (shared singleton) description always passes; an exclusive one must be
// compatible with every pooled item's description.
bool TPoolableCollection::ValidateMeta(const TPoolMeta& APoolMeta) const {
    if (!APoolMeta.IsExclusive())
        return true;
    for (int i = 0; i < Count(); ++i)
        if (!APoolMeta.IsCompatible(*Item(i)->PoolMeta()))
            return false;
    return true;
}

void TPoolableCollection::Put(std::unique_ptr<TPoolMeta> /*APoolMeta*/) {
    throw EAbstractError("Abstract Error");
}

// The empty name leaves the item's instance name unchanged.
void TPoolableCollection::Return(TCollectionItem* AItem) {
    static_cast<TPoolableItem*>(AItem)->PoolMeta()->SetInUse(false, "");
}

TPoolableItem* TPoolableCollection::Get(const std::string& AItemClassName,
                                        std::unique_ptr<TPoolMeta>& APoolMeta) {
    try {
        // A singleton with an empty instance name fails IsValid.
        if (!APoolMeta->IsValid())
            throw ECorvaneException(ClassName(), "Get", "Invalid Pool Meta Data! Validation failed");
        const int index = IndexOf(*APoolMeta);
        if (index >= 0) {
            TPoolableItem* found = Item(index);
            found->PoolMeta()->SetInUse(true, APoolMeta->InstanceName());
            APoolMeta.reset();
            return found;
        }
        // Only when nothing matched and the collection is full. The message lists the instance
        // names of items whose class name equals AItemClassName.
        if (Count() >= FCapacity) {
            std::string names;
            for (int i = 0; i < Count(); ++i) {
                if (Item(i)->ClassName() != AItemClassName)
                    continue;
                if (!names.empty())
                    names += ", ";
                names += Item(i)->PoolMeta()->InstanceName();
            }
            throw ERangeError(ClassName() +
                              ".Get: Capacity range overflow: Capacity = " + std::to_string(FCapacity) +
                              ". by PoolMetaClass = '" + APoolMeta->ClassName() + "' and item '" +
                              APoolMeta->InstanceName() + "'.\rItems in pool collection: " + names + ".");
        }
        // No match and room left: APoolMeta stays with the caller to make the new item.
        return nullptr;
    } catch (Exception& e) {
        APoolMeta.reset();
        e.SetMessage("TPoolableCollection.Get: " + e.Message());
        throw;
    }
}

// ---- TRecyclableThread

namespace {

// 300 sleeps of 1000 ms make one recycling every 300 seconds, while termination is noticed within
// about one sleep.
constexpr int kRecycleSleeps = 300;
constexpr int kRecycleSleepMilliseconds = 1000;

} // namespace

TRecyclableThread::TRecyclableThread(TPoolableCollection* APoolCollection, TSleepProc ASleep)
    : FPoolCollection(APoolCollection), FSleep(std::move(ASleep)) {
    if (!FSleep)
        FSleep = [](int AMilliseconds) {
            std::this_thread::sleep_for(std::chrono::milliseconds(AMilliseconds));
        };
}

// Waits for Execute to leave its loop before the thread object goes.
TRecyclableThread::~TRecyclableThread() {
    Terminate();
    WaitFor();
}

void TRecyclableThread::Execute() {
    while (!Terminated()) {
        for (int i = 0; i < kRecycleSleeps; ++i) {
            if (Terminated())
                return;
            FSleep(kRecycleSleepMilliseconds);
        }
        // DoRecycle runs through Synchronize, on the main thread, so Recycle needs no locking
        // against the pool's other users.
        Synchronize([this] { FPoolCollection->DoRecycle(); });
    }
}

// ---- TPool

TPool::TPool() : TComponent(nullptr) {
    // The constructor itself registers the instance, which is how the pool made in GetPool is
    // kept.
    if (PoolInstance != nullptr)
        throw Exception("TPool implementation is singleton. Only one instance permited.");
    PoolInstance = this;
}

// Popping from the back frees collections newest first, each freeing its items before the owned
// components.
TPool::~TPool() {
    // Collections free their items (and so the pooled states) before the owned components go.
    while (!FPoolCollectionList.empty())
        FPoolCollectionList.pop_back();
    if (PoolInstance == this)
        PoolInstance = nullptr;
}

// Each collection that contains AItem marks it free; an item in no collection is ignored.
void TPool::Return(TCollectionItem* AItem) {
    for (const auto& collection : FPoolCollectionList)
        if (collection->TCollection::IndexOf(AItem) >= 0)
            collection->Return(AItem);
}

// When a collection's BeforeDestroy raises, that collection is still freed and the exception
// re-raised; the older collections stay in the list.
void TPool::FreeCollections() {
    while (!FPoolCollectionList.empty()) {
        try {
            FPoolCollectionList.back()->BeforeDestroy();
        } catch (Exception& e) {
            FPoolCollectionList.pop_back();
            e.SetMessage("TPool.Destroy1: " + e.Message());
            throw;
        }
        FPoolCollectionList.pop_back();
    }
}

// A pool freed at finalization leaves PoolFinalized set, so from then on this returns nil instead
// of making a new pool.
TPool* GetPool() {
    if (PoolInstance == nullptr && !PoolFinalized)
        new TPool();
    return PoolInstance;
}
