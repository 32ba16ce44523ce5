#pragma once
// The pool of connection states (up to 30): the shared read-only default state, named states
// reserved for one caller, and recyclable named ranges dropped after 31 idle minutes.

#include <memory>
#include <string>

#include "framework/data/DBState.h"
#include "framework/data/DbUser.h"
#include "framework/data/Poolable.h"

class TXState;

// A pooled state; the item frees it.
class TStateItem : public TPoolableItem {
public:
    // Checks the description against the current settings entry and makes the state.
    TStateItem(TPoolableCollection* Collection, std::unique_ptr<TPoolMeta> APoolMeta);
    ~TStateItem() override;
    std::string ClassName() const override { return "TStateItem"; }

    TXState* DBState() const { return FDbState.get(); }

private:
    std::unique_ptr<TXState> FDbState;
};

class TStateCollection : public TPoolableCollection {
public:
    static constexpr int kCapacity = 30;
    static constexpr const char* kDefaultStateName = "ReadOnlyState";

    TStateCollection();
    ~TStateCollection() override;
    std::string ClassName() const override { return "TStateCollection"; }

    TDbUserCollection* DBUserList() const { return FDbUserList.get(); }
    bool SingleUserMode() const { return FSingleUserMode; }
    void SetSingleUserMode(bool Value) { FSingleUserMode = Value; }

    // Reads the connection settings: from ConnectionString ("Name=Value;..."), else from the
    // settings file while the list is empty.
    void Init(TPoolType APoolType, const std::string& ADbUserFilePath, const std::string& ConnectionString);
    // The default state.
    TXState* Get(TDbAccessProviderType AProvider);
    // A named state: reserved for the caller, or one of a recyclable range.
    TXState* Get(const std::string& AName, bool AReserved, TDbAccessProviderType AProvider);
    // A state for the caller's own description, whose parameters select the settings entry.
    TXState* Get(std::unique_ptr<TPoolMeta> AItemMeta, TDbAccessProviderType AProvider, bool ANotify);
    std::unique_ptr<TPoolMeta> Read(const std::string& AServerName, const std::string& ADatabaseName,
                                    const std::string& AUser_Name, const std::string& APassword);
    std::unique_ptr<TPoolMeta> Reserve(const std::string& AInstanceName, const std::string& AServerName,
                                       const std::string& ADatabaseName, const std::string& AUser_Name,
                                       const std::string& APassword);
    std::unique_ptr<TPoolMeta> Write(const std::string& AUsedByName, const std::string& AServerName,
                                     const std::string& ADatabaseName, const std::string& AUser_Name,
                                     const std::string& APassword);
    // Raises when the state is inside a transaction.
    void Return(TDbState* AState);
    using TPoolableCollection::Return;
    // Deletes recyclable range items idle for 31 whole minutes or more.
    void Recycle() override;
    // The default state when it was made already; nil otherwise.
    TXState* FindDefaultState() const;
    // Sends message 42.
    void BeforeDestroy() override;

private:
    std::unique_ptr<TPoolMeta> DefaultMeta() const;
    void PrepareMeta(TPoolMeta& AMeta, TDbAccessProviderType AProvider) const;
    TXState* GetNamed(std::unique_ptr<TPoolMeta> AMeta, int ACountBefore, bool ANotify);
    // Makes the item for a description no pooled item matches; a state whose connection fails is
    // taken out again.
    TStateItem* NewConnectedItem(std::unique_ptr<TPoolMeta> AMeta);

    std::unique_ptr<TDbUserCollection> FDbUserList;
    bool FSingleUserMode = false;
};

// The pool's state collection; nil when there is no pool.
TStateCollection* GetStatePool();
