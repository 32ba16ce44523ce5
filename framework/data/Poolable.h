#pragma once
// The generic object pool: the process-wide pool singleton TPool holds one pool collection per
// kind; a collection hands out its items by description (TPoolMeta) and takes them back.
// Everything here runs on the main thread; a recycling thread reaches its collection only
// through the main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Threads.h"

// The description of one pooled item: its instance name, its use and its parameters.
class TPoolMeta : public TObject {
public:
    explicit TPoolMeta(const std::string& AInstanceName);
    std::string ClassName() const override { return "TPoolMeta"; }

    bool InUse() const { return FInUse; }
    TDateTime StateChanged() const { return FStateChanged; }
    const std::string& InstanceNameOld() const { return FInstanceNameOld; }
    const std::string& InstanceName() const { return FInstanceName; }
    TStrings& Params() { return FParams; }
    const TStrings& Params() const { return FParams; }

    bool IsCompatible(const TPoolMeta& AMeta) const;
    // Called on a pooled item's meta with the requested one.
    virtual bool Matches(const TPoolMeta& AMeta) const;
    virtual bool IsExclusive() const = 0;
    virtual bool IsValid() const = 0;
    virtual void SetStateChanged(TDateTime Value);
    void SetInUse(bool AInUse, const std::string& AInstanceName);

protected:
    virtual bool IsRange() const { return false; }
    virtual bool IsSingleton() const { return false; }
    virtual bool IsSharedSingleton() const { return false; }

private:
    bool FInUse = true;
    TDateTime FStateChanged = 0;
    std::string FInstanceNameOld;
    std::string FInstanceName;
    TStringList FParams;
};

// One named instance: shared by any number of callers at once, or reserved for one at a time.
class TPoolMetaSingleton : public TPoolMeta {
public:
    TPoolMetaSingleton(const std::string& AInstanceName, bool AShared);
    std::string ClassName() const override { return "TPoolMetaSingleton"; }

    bool Shared() const { return FShared; }
    bool Matches(const TPoolMeta& AMeta) const override;
    bool IsExclusive() const override { return !FShared; }
    bool IsValid() const override { return !InstanceName().empty(); }

protected:
    bool IsSingleton() const override { return true; }
    bool IsSharedSingleton() const override { return FShared; }

private:
    bool FShared;
};

// One of several interchangeable instances under one name.
class TPoolMetaRange : public TPoolMeta {
public:
    TPoolMetaRange(const std::string& AInstanceName, int AMaxCount, bool ARecyclable, int AMinPeriod,
                   int ACleanupPeriod);
    std::string ClassName() const override { return "TPoolMetaRange"; }

    int MaxCount() const { return FMaxCount; }
    bool Recyclable() const { return FRecyclable; }
    int MinPeriodKeep() const { return FMinPeriodKeep; }
    int MaxPeriodExpire() const { return FMaxPeriodExpire; }
    // Kept for the range's users; the pool itself calls only OnRangeMinPeriodKeepEvent.
    TNotifyEvent OnRangeMaxCountEvent;
    TNotifyEvent OnRangeMaxPeriodExpireEvent;
    TNotifyEvent OnRangeMinPeriodKeepEvent;

    bool Matches(const TPoolMeta& AMeta) const override;
    bool IsExclusive() const override { return true; }
    bool IsValid() const override { return true; }
    void SetStateChanged(TDateTime Value) override;

protected:
    bool IsRange() const override { return true; }

private:
    int FMaxCount;
    bool FRecyclable;
    int FMinPeriodKeep;
    int FMaxPeriodExpire;
};

// Makes validated descriptions.
class TPoolMetaFactory : public TComponent {
public:
    TPoolMetaFactory() : TComponent(nullptr) {}
    std::string ClassName() const override { return "TPoolMetaFactory"; }

    static std::unique_ptr<TPoolMetaRange> Range(const std::string& ARangeName, int AMaxCount,
                                                 bool ARecyclable, int AMinPeriodKeep, int AMaxPeriodExpire);
    static std::unique_ptr<TPoolMetaSingleton> Singleton(const std::string& AInstanceName, bool AShared);
};

class TPoolableCollection;

// A pooled item; it owns its description.
class TPoolableItem : public TCollectionItem {
public:
    // Adds the item to Collection unless its description clashes with a pooled exclusive one
    // (then the description is freed and ERangeError raised).
    TPoolableItem(TPoolableCollection* Collection, std::unique_ptr<TPoolMeta> APoolMeta);
    std::string ClassName() const override { return "TPoolableItem"; }

    TPoolMeta* PoolMeta() const { return FPoolMeta.get(); }

protected:
    // For descendants, whose class name the refusal names.
    TPoolableItem(TPoolableCollection* Collection, std::unique_ptr<TPoolMeta> APoolMeta,
                  const std::string& AItemClassName);

private:
    std::unique_ptr<TPoolMeta> FPoolMeta;
};

// A pool of items of one kind, limited by Capacity.
class TPoolableCollection : public TCollection {
public:
    explicit TPoolableCollection(int ACapacity);
    std::string ClassName() const override { return "TPoolableCollection"; }

    TPoolMetaFactory& Meta() { return FPoolMetaFactory; }
    int Capacity() const { return FCapacity; }
    // Stored for the collection's users; the pool does not consult it.
    bool Recyclable = false;
    TPoolableItem* Item(int Index) const;

    // The recycling step; nothing in the base.
    virtual void Recycle() {}
    void DoRecycle() { Recycle(); }
    // The newest item whose description matches APoolMeta; -1 when none.
    int IndexOf(const TPoolMeta& APoolMeta) const;
    bool ValidateMeta(const TPoolMeta& APoolMeta) const;
    // Puts an item for APoolMeta into the pool: a slot for descendants, which fill it; the base
    // raises EAbstractError as an unfilled abstract method does.
    virtual void Put(std::unique_ptr<TPoolMeta> APoolMeta);
    virtual void Return(TCollectionItem* AItem);
    // The pooled item that matches APoolMeta, now in use, or nil when the caller is to make a new
    // item with APoolMeta. APoolMeta is freed when an item is found or an exception raised; it is
    // left to the caller when nil is returned.
    TPoolableItem* Get(const std::string& AItemClassName, std::unique_ptr<TPoolMeta>& APoolMeta);
    // Called before the pool frees the collection; may raise.
    virtual void BeforeDestroy() {}

private:
    TPoolMetaFactory FPoolMetaFactory;
    int FCapacity;
};

// Runs its collection's recycling every 300 seconds, on the main thread, until terminated. It is
// created suspended and started with Start. ASleep waits the given milliseconds (the system's
// sleep unless a caller passes another).
class TRecyclableThread : public TThread {
public:
    using TSleepProc = std::function<void(int AMilliseconds)>;

    explicit TRecyclableThread(TPoolableCollection* APoolCollection, TSleepProc ASleep = nullptr);
    ~TRecyclableThread() override;

protected:
    void Execute() override;

private:
    TPoolableCollection* FPoolCollection;
    TSleepProc FSleep;
};

// The process-wide pool singleton: one collection per kind, owner of the pooled components.
class TPool : public TComponent {
public:
    TPool();
    ~TPool() override;
    std::string ClassName() const override { return "TPool"; }

    // The collection of class T, made on first request.
    template <class T> T* GetCollection() {
        for (const auto& c : FPoolCollectionList)
            if (auto* found = dynamic_cast<T*>(c.get()))
                return found;
        FPoolCollectionList.push_back(std::make_unique<T>());
        return static_cast<T*>(FPoolCollectionList.back().get());
    }
    const std::vector<std::unique_ptr<TPoolableCollection>>& List() const { return FPoolCollectionList; }
    // Every collection that holds AItem takes it back.
    virtual void Return(TCollectionItem* AItem);
    // Frees the collections, newest first; a failure gets "TPool.Destroy1: " in front. Freeing
    // the emptied list and the owned components runs destructors only, which cannot fail.
    void FreeCollections();

private:
    std::vector<std::unique_ptr<TPoolableCollection>> FPoolCollectionList;
};

// The pool, made on first call; nil once the unit has shut down (UnitSequence).
TPool* GetPool();
