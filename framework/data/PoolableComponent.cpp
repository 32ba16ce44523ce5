/*
 * Keeps components in the pool by instance name. Each TComponentItem pairs a component with a
 * singleton description whose parameters hold the instance name, class name, server host name and
 * connection id of its state, plus a TFreeWatch that deletes the item when the component is freed.
 * Add files a component under such a description and marks it free. Find builds the same
 * description and asks the collection for it, so a component is found only for the same class,
 * instance and connection. GetComponentPool reaches the one component collection through the pool
 * singleton.
 */
#include "framework/data/PoolableComponent.h"

// ---- TComponentItem

// Takes the item out of its collection when the component is freed, so that the pool never
// hands out a freed component.
class TComponentItem::TFreeWatch : public TComponent {
public:
    TFreeWatch(TComponentItem* AItem, TComponent* AComponent) : FItem(AItem), FComponent(AComponent) {
        FComponent->FreeNotification(this);
    }
    ~TFreeWatch() override {
        if (FComponent != nullptr)
            FComponent->RemoveFreeNotification(this);
    }
    std::string ClassName() const override { return "TFreeWatch"; }

protected:
    void Notification(TComponent* AComponent, TOperation operation) override {
        TComponent::Notification(AComponent, operation);
        // FComponent is cleared before the delete so the watch's destructor does not remove a
        // notification from the component being freed. Deleting the item also destroys this watch
        // through FWatch, so no member may be touched afterwards.
        if (operation == TOperation::opRemove && AComponent == FComponent) {
            FComponent = nullptr;
            // Frees this watch with the item; nothing may follow.
            delete FItem;
        }
    }

private:
    TComponentItem* FItem;
    TComponent* FComponent;
};

// The base constructor checks the description first; the watch is made only after the item has
// been accepted.
TComponentItem::TComponentItem(TPoolableCollection* Collection, std::unique_ptr<TPoolMeta> APoolMeta,
                               TComponent* AComponent)
    : TPoolableItem(Collection, std::move(APoolMeta), "TComponentItem"), FComponent(AComponent),
      FWatch(std::make_unique<TFreeWatch>(this, AComponent)) {}

TComponentItem::~TComponentItem() = default;

// ---- TComponentCollection

std::unique_ptr<TPoolMetaSingleton> TComponentCollection::BuildComponentMeta(const std::string& AInstanceName,
                                                                             const std::string& AClassName,
                                                                             TXState* AState, bool AShared) {
    // The host name and connection id come from the state, so a missing state is refused before
    // any description is made.
    if (AState == nullptr)
        throw ECorvaneException(ClassName(), "BuildComponentMeta",
                                "No state for instance '" + AInstanceName + "'.");
    std::unique_ptr<TPoolMetaSingleton> meta = TPoolMetaFactory::Singleton(AInstanceName, AShared);
    TStrings& params = meta->Params();
    params.Add("InstanceName=" + AInstanceName);
    params.Add("ClassName=" + AClassName);
    params.Add("HostName=" + AState->GetServerName());
    params.Add("ConnectionId=" + std::to_string(AState->SPID()));
    return meta;
}

namespace {

// The instance name of AState's pool item; empty for a state outside the pool.
std::string PoolInstanceName(const TXState* AState) {
    if (AState == nullptr || AState->PoolStateItem() == nullptr)
        return "";
    return AState->PoolStateItem()->PoolMeta()->InstanceName();
}

} // namespace

TComponent* TComponentCollection::Find(const std::string& AClassName, const std::string& AInstanceName,
                                       TXState* AState) {
    const std::string stateName = PoolInstanceName(AState);
    // The description is shared only when the state is the pooled item of the default state.
    const bool shared = !stateName.empty() && stateName == PoolInstanceName(TXState::GetDefaultState());
    std::unique_ptr<TPoolMeta> meta = BuildComponentMeta(AInstanceName, AClassName, AState, shared);
    TPoolableItem* found = TPoolableCollection::Get("TComponentItem", meta);
    if (found == nullptr)
        return nullptr;
    // Marked free at once, so a lookup never keeps an item reserved.
    found->PoolMeta()->SetInUse(false, "");
    return static_cast<TComponentItem*>(found)->Component();
}

void TComponentCollection::Add(const std::string& AInstanceName, TComponent* AComponent, TXState* AState,
                               bool AShared) {
    auto* item = new TComponentItem(
        this, BuildComponentMeta(AInstanceName, AComponent->ClassName(), AState, AShared), AComponent);
    // Marked free right after it is added, so the next Find can match it.
    item->PoolMeta()->SetInUse(false, "");
}

// Nil after the pool shut down; otherwise the collection, made on first request.
TComponentCollection* GetComponentPool() {
    TPool* pool = GetPool();
    return pool == nullptr ? nullptr : pool->GetCollection<TComponentCollection>();
}
