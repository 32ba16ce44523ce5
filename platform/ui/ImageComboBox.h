#pragma once
// The items of an image combo box, headless: each shows a description and stands for a value; a
// tag carries what else the caller keeps with it.

#include <string>

#include "platform/rtl/Collections.h"
#include "platform/rtl/Variant.h"

class TcxImageComboBoxItem : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    std::string ClassName() const override { return "TcxImageComboBoxItem"; }

    std::string Description;
    Variant Value;
    int Tag = 0;
};

class TcxImageComboBoxItems : public TCollection {
public:
    TcxImageComboBoxItems()
        : TCollection([](TCollection* ACollection) { return new TcxImageComboBoxItem(ACollection); }) {}
    std::string ClassName() const override { return "TcxImageComboBoxItems"; }

    TcxImageComboBoxItem& Add() { return static_cast<TcxImageComboBoxItem&>(*TCollection::Add()); }
    TcxImageComboBoxItem& Items(int AIndex) const {
        return static_cast<TcxImageComboBoxItem&>(*TCollection::Items(AIndex));
    }
};
