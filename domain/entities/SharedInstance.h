#pragma once
// The cache behind a class function of the Shared family: one process-wide, open instance of the
// query class T with a fixed selection, owned by the pool component and listed in the component
// pool under "<class>.<function>" on the default state. The cache only points at the instance and
// forgets it when the instance is freed (with the pool, or by Reset), so it never hands out a
// freed object. T is constructed as T(owner, state). Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "framework/data/BaseX.h"
#include "framework/data/DataComponents.h"
#include "framework/data/Poolable.h"
#include "framework/data/PoolableComponent.h"
#include "framework/util/SystemTL.h"

template <class T> class TSharedInstance {
public:
    TSharedInstance(std::string AClassName, std::string AFunction)
        : FClassName(std::move(AClassName)), FFunction(std::move(AFunction)) {}
    TSharedInstance(const TSharedInstance&) = delete;
    TSharedInstance& operator=(const TSharedInstance&) = delete;

    std::string PoolKey() const { return FClassName + "." + FFunction; }
    // The cached instance; nil before the first Get and after the instance was freed.
    T* Instance() const { return FWatch.Instance(); }

    // The instance on the current default state, open: the cached one, else the pool's, else a
    // new one that ASelect prepares and the pool takes. Raises when the pool has ended.
    T* Get(const std::function<void(T&)>& ASelect) {
        TComponentCollection* components = GetComponentPool();
        if (components == nullptr)
            throw ECorvaneException(FClassName, FFunction, "The component pool is not available.");
        TXState* state = TXState::GetDefaultState();
        T* instance = Instance();
        if (instance != nullptr && instance->State() != state)
            instance = components->Get<T>(instance->ClassName(), PoolKey(), state);
        if (instance == nullptr) {
            auto created = std::make_unique<T>(GetPool(), state);
            ASelect(*created);
            components->Put<T*>(PoolKey(), created.get(), false);
            instance = created.release();
        }
        if (!instance->Client()->Active())
            instance->Client()->Open();
        FWatch.Watch(instance);
        return instance;
    }

    // Frees the cached instance; its pool item leaves the pool with it.
    void Reset() { delete Instance(); }
    // Forgets the instance without freeing it.
    void Forget() { FWatch.Watch(nullptr); }

private:
    // Nils the pointer when the instance it points at is freed.
    class TWatch : public TComponent {
    public:
        ~TWatch() override { Watch(nullptr); }
        std::string ClassName() const override { return "TSharedInstanceWatch"; }
        T* Instance() const { return FInstance; }
        void Watch(T* AInstance) {
            if (AInstance == FInstance)
                return;
            if (FInstance != nullptr)
                FInstance->RemoveFreeNotification(this);
            FInstance = AInstance;
            if (FInstance != nullptr)
                FInstance->FreeNotification(this);
        }

    protected:
        void Notification(TComponent* AComponent, TOperation operation) override {
            TComponent::Notification(AComponent, operation);
            if (operation == TOperation::opRemove && AComponent == FInstance)
                FInstance = nullptr;
        }

    private:
        T* FInstance = nullptr;
    };

    std::string FClassName;
    std::string FFunction;
    TWatch FWatch;
};
