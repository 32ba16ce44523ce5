#pragma once
// The component pool: shared, already opened query and master/detail module instances, one per
// instance name, class, server and server connection. The pool singleton owns the components;
// an item only points at its component and leaves the pool when the component is freed.

#include <memory>
#include <string>
#include <type_traits>

#include "framework/data/BaseMX.h"
#include "framework/data/BaseX.h"
#include "framework/data/Poolable.h"
#include "framework/util/SystemTL.h"
#include "platform/rtl/Exception.h"

class TGenericCast : public TObject {
public:
    std::string ClassName() const override { return "TGenericCast"; }

    // AValue as an object; raises when T is not an object pointer.
    template <class T> static TObject* GetObject(T AValue) {
        if constexpr (std::is_pointer_v<T> && std::is_convertible_v<T, TObject*>)
            return AValue;
        else
            throw Exception("TGenericCast.GetObject - expecting object");
    }
};

class TComponentItem : public TPoolableItem {
public:
    TComponentItem(TPoolableCollection* Collection, std::unique_ptr<TPoolMeta> APoolMeta,
                   TComponent* AComponent);
    ~TComponentItem() override;
    std::string ClassName() const override { return "TComponentItem"; }

    // Not owned.
    TComponent* Component() const { return FComponent; }

private:
    class TFreeWatch;

    TComponent* FComponent;
    std::unique_ptr<TFreeWatch> FWatch;
};

class TComponentCollection : public TPoolableCollection {
public:
    static constexpr int kCapacity = 50;

    TComponentCollection() : TPoolableCollection(kCapacity) {}
    std::string ClassName() const override { return "TComponentCollection"; }

    // A shared or reserved description of AClassName's instance AInstanceName on AState's
    // server connection; raises without a state.
    std::unique_ptr<TPoolMetaSingleton> BuildComponentMeta(const std::string& AInstanceName,
                                                           const std::string& AClassName, TXState* AState,
                                                           bool AShared);

    // The pooled component of class AClassName (a T) described so, or nil. Shared when AState is
    // the default state. Only queries and master/detail modules are pooled.
    template <class T>
    T* Get(const std::string& AClassName, const std::string& AInstanceName, TXState* AState) {
        if constexpr (!IsPoolable<T>())
            throw ECorvaneException(ClassName(), "Get", kOnlyPoolable);
        else
            return dynamic_cast<T*>(Find(AClassName, AInstanceName, AState));
    }

    using TPoolableCollection::Put;
    // Puts AComponent into the pool under AInstanceName on its own state; the pool does not take
    // ownership.
    template <class T> void Put(const std::string& AInstanceName, T AComponent, bool AShared) {
        TObject* object = TGenericCast::GetObject<T>(AComponent);
        TXState* state = nullptr;
        if (auto* query = dynamic_cast<TBaseQuery*>(object))
            state = query->State();
        else if (auto* module = dynamic_cast<TBaseMX*>(object))
            state = module->State();
        else
            throw ECorvaneException(ClassName(), "Put", kOnlyPoolable);
        Add(AInstanceName, dynamic_cast<TComponent*>(object), state, AShared);
    }

private:
    static constexpr const char* kOnlyPoolable =
        "Currently only TBaseMX and TBaseQuery or any derived classes supported!";

    template <class T> static constexpr bool IsPoolable() {
        return std::is_base_of_v<TBaseQuery, T> || std::is_base_of_v<TBaseMX, T>;
    }
    TComponent* Find(const std::string& AClassName, const std::string& AInstanceName, TXState* AState);
    void Add(const std::string& AInstanceName, TComponent* AComponent, TXState* AState, bool AShared);
};

// The pool's component collection; nil when there is no pool.
TComponentCollection* GetComponentPool();
