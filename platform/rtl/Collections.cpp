/*
 * Keeps TCollection's item list and each item's back-pointer in step through the private
 * InsertItem and RemoveItem pair. An item's destructor unlinks it, so freeing an item removes it
 * from the list, and Delete and Clear rely on that. IDs come from a counter that only grows, so a
 * removed ID is not handed out again.
 */
#include "platform/rtl/Collections.h"

#include <algorithm>

#include "platform/rtl/Exception.h"

TCollectionItem::TCollectionItem(TCollection* ACollection) {
    SetCollection(ACollection);
}

TCollectionItem::~TCollectionItem() {
    if (FCollection != nullptr)
        FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* AValue) {
    if (AValue == FCollection)
        return;
    // Moving to another collection drops the item from the old one first; the item then gets a new
    // ID at the end of the new one.
    if (FCollection != nullptr)
        FCollection->RemoveItem(this);
    if (AValue != nullptr)
        AValue->InsertItem(this);
}

int TCollectionItem::Index() const {
    return FCollection != nullptr ? FCollection->IndexOf(this) : -1;
}

void TCollectionItem::SetIndex(int AValue) {
    const int current = Index();
    if (current < 0 || current == AValue)
        return;
    // Checked against Count before the erase, so with three items only 0..2 pass, and the reinsert
    // after the erase always fits.
    FCollection->CheckIndex(AValue);
    std::vector<TCollectionItem*>& items = FCollection->FItems;
    items.erase(items.begin() + current);
    items.insert(items.begin() + AValue, this);
}

TCollection::TCollection(TItemFactory AItemFactory) : FItemFactory(std::move(AItemFactory)) {}

TCollection::~TCollection() {
    Clear();
}

TCollectionItem* TCollection::Add() {
    TCollectionItem* item = FItemFactory ? FItemFactory(this) : new TCollectionItem(this);
    if (item->Collection() != this)
        item->SetCollection(this);
    return item;
}

TCollectionItem* TCollection::Insert(int AIndex) {
    if (AIndex < 0 || AIndex > Count())
        throw EListError("List index out of bounds (" + std::to_string(AIndex) + ")");
    // Insert(Count()) passes the check above; the new item already sits at that index, so SetIndex
    // returns at once.
    TCollectionItem* item = Add();
    item->SetIndex(AIndex);
    return item;
}

void TCollection::Delete(int AIndex) {
    CheckIndex(AIndex);
    // The item's destructor removes it from FItems.
    delete FItems[static_cast<size_t>(AIndex)];
}

void TCollection::Clear() {
    // Each delete shrinks FItems through the item's destructor; without that the loop would not
    // end.
    while (!FItems.empty())
        delete FItems.back();
}

TCollectionItem* TCollection::Items(int AIndex) const {
    CheckIndex(AIndex);
    return FItems[static_cast<size_t>(AIndex)];
}

int TCollection::IndexOf(const TCollectionItem* AItem) const {
    const auto it = std::find(FItems.begin(), FItems.end(), AItem);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TCollectionItem* TCollection::FindItemID(int AID) const {
    for (TCollectionItem* item : FItems) {
        if (item->ID() == AID)
            return item;
    }
    return nullptr;
}

void TCollection::SetCapacity(int AValue) {
    if (AValue < Count())
        throw EListError("List capacity out of bounds (" + std::to_string(AValue) + ")");
    FCapacity = AValue;
}

void TCollection::InsertItem(TCollectionItem* AItem) {
    FItems.push_back(AItem);
    AItem->FCollection = this;
    AItem->FID = FNextID++;
}

void TCollection::RemoveItem(TCollectionItem* AItem) {
    const auto it = std::find(FItems.begin(), FItems.end(), AItem);
    if (it != FItems.end())
        FItems.erase(it);
    AItem->FCollection = nullptr;
}

void TCollection::CheckIndex(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count())
        throw EListError("List index out of bounds (" + std::to_string(AIndex) + ")");
}
