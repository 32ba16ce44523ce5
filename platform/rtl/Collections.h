#pragma once
// TCollection: an ordered list of items that it owns. An item joins a collection when it is
// created for one and leaves it when it is destroyed or moved to another collection.

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"

class TCollection;

class TCollectionItem : public TObject {
public:
    // Appends the item to ACollection (when given), which then owns it.
    explicit TCollectionItem(TCollection* ACollection = nullptr);
    ~TCollectionItem() override;
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;
    std::string ClassName() const override { return "TCollectionItem"; }

    TCollection* Collection() const { return FCollection; }
    // Moves the item to the end of AValue; with null the caller takes the item over.
    void SetCollection(TCollection* AValue);
    // Position in the collection; -1 when in none.
    int Index() const;
    void SetIndex(int AValue);
    // Unique within its collection, given when the item joins it.
    int ID() const { return FID; }

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
    int FID = 0;
};

class TCollection : public TObject {
public:
    using TItemFactory = std::function<TCollectionItem*(TCollection*)>;

    // AItemFactory creates the items of Add (a plain TCollectionItem when not given).
    explicit TCollection(TItemFactory AItemFactory = nullptr);
    // Frees the items.
    ~TCollection() override;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;
    std::string ClassName() const override { return "TCollection"; }

    // A new item of the collection's kind, appended.
    TCollectionItem* Add();
    // A new item, moved to AIndex.
    TCollectionItem* Insert(int AIndex);
    // Frees the item at AIndex.
    void Delete(int AIndex);
    // Frees every item.
    void Clear();

    int Count() const { return static_cast<int>(FItems.size()); }
    TCollectionItem* Items(int AIndex) const;
    int IndexOf(const TCollectionItem* AItem) const;
    // The item with the ID; null when none has it.
    TCollectionItem* FindItemID(int AID) const;

    // At least Count; growing the collection past it raises it. Setting it below Count raises
    // EListError.
    int Capacity() const { return FCapacity > Count() ? FCapacity : Count(); }
    void SetCapacity(int AValue);

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* AItem);
    void RemoveItem(TCollectionItem* AItem);
    void CheckIndex(int AIndex) const;

    TItemFactory FItemFactory;
    std::vector<TCollectionItem*> FItems;
    int FCapacity = 0;
    int FNextID = 0;
};
