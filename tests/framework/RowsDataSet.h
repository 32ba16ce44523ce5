/*
 * Serves a fixed table of Variant rows through the TDataSet interface, so that code written
 * against any dataset can be tested without a database. Opening adds one field per TColumn, in
 * order, which makes field index i select column i of every row. InternalGoto moves FCurrent, and
 * every field reader and writer goes through Cell on that row. Null cells read as zero, an empty
 * Currency or date 0. The text reader keeps its result in FText so the returned view stays valid.
 */
#pragma once
// A dataset over rows held in memory, whose values can be written: enough of a dataset for the
// helpers that work on any dataset.

#include <string>
#include <utility>
#include <vector>

#include "platform/db/DataSet.h"

class TRowsDataSet : public TDataSet {
public:
    struct TColumn {
        std::string Name;
        TFieldType Type;
    };

    TRowsDataSet(std::vector<TColumn> AColumns, std::vector<std::vector<Variant>> ARows)
        : FColumns(std::move(AColumns)), FRows(std::move(ARows)) {}

    bool FieldIsNull(int index) override { return Cell(index).IsNull(); }
    int64_t FieldAsInt64(int index) override { return Cell(index).IsNull() ? 0 : Cell(index).AsInt64(); }
    double FieldAsFloat(int index) override { return Cell(index).IsNull() ? 0 : Cell(index).AsFloat(); }
    std::string_view FieldAsText(int index) override {
        FText = Cell(index).AsString();
        return FText;
    }
    Currency FieldAsCurrency(int index) override {
        return Cell(index).IsNull() ? Currency() : Cell(index).AsCurrency();
    }
    TDateTime FieldAsDateTime(int index) override {
        return Cell(index).IsNull() ? 0.0 : Cell(index).AsDateTime();
    }
    Variant FieldValue(int index) override { return Cell(index); }
    // Writes straight into the stored row; there is no edit or post step, so the change is seen by
    // the next read.
    void SetFieldValue(int index, const Variant& value) override { Cell(index) = value; }

protected:
    // Fields get size 0. Their order follows FColumns, which is what lets Cell use the same index
    // in the row vector.
    void InternalOpen() override {
        for (const TColumn& column : FColumns)
            AddField(column.Name, column.Type, 0);
    }
    void InternalClose() override {}
    // An out-of-range number leaves FCurrent where it was. With no rows, every recNo fails.
    bool InternalGoto(int recNo) override {
        if (recNo < 0 || recNo >= InternalRecordCount())
            return false;
        FCurrent = static_cast<size_t>(recNo);
        return true;
    }
    int InternalRecordCount() override { return static_cast<int>(FRows.size()); }

private:
    // at() throws std::out_of_range when there is no current row or the row is shorter than index.
    // Before any goto, FCurrent is 0.
    Variant& Cell(int index) { return FRows.at(FCurrent).at(static_cast<size_t>(index)); }

    std::vector<TColumn> FColumns;
    std::vector<std::vector<Variant>> FRows;
    size_t FCurrent = 0;
    std::string FText;
};
