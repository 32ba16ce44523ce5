#pragma once
// Small in-memory datasets in the shapes the schema-maintenance operations read.

#include <memory>
#include <string>
#include <vector>

#include "platform/db/ClientDataSet.h"
#include "platform/rtl/Variant.h"

// A client dataset of AFields, filled with ARows (one value per field, in order), on its first
// row.
inline std::unique_ptr<TClientDataSet> MakeDataSet(const std::vector<TFieldDef>& AFields,
                                                   const std::vector<std::vector<Variant>>& ARows) {
    auto dataSet = std::make_unique<TClientDataSet>();
    dataSet->FieldDefs() = AFields;
    dataSet->CreateDataSet();
    for (const auto& row : ARows) {
        dataSet->Append();
        for (size_t i = 0; i < AFields.size() && i < row.size(); ++i)
            dataSet->FieldByName(AFields[i].Name).SetValue(row[i]);
        dataSet->Post();
    }
    dataSet->First();
    return dataSet;
}

// The column-description shape: Name, Type, Length, AllowNull, IsIdentity, IsComputed, Text, Id.
inline std::unique_ptr<TClientDataSet> MakeColumns(const std::vector<std::vector<Variant>>& ARows) {
    return MakeDataSet({{"Name", ftString, 128},
                        {"Type", ftString, 40},
                        {"Length", ftString, 10},
                        {"LengthDefault", ftInteger, 0},
                        {"AllowNull", ftBoolean, 0},
                        {"IsIdentity", ftBoolean, 0},
                        {"IsComputed", ftBoolean, 0},
                        {"Text", ftString, 200},
                        {"Id", ftInteger, 0}},
                       ARows);
}

// The default-constraint shape: NameColumn, Value.
inline std::unique_ptr<TClientDataSet> MakeDefaults(const std::vector<std::vector<Variant>>& ARows) {
    return MakeDataSet({{"NameColumn", ftString, 128}, {"Value", ftString, 200}}, ARows);
}
