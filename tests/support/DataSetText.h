#pragma once
// The rows of a dataset from its first one as one text: the fields of a row joined by "/", each
// row ended by ";".

#include "platform/db/DataSet.h"

#include <string>

inline std::string RowsText(TDataSet& ADataSet) {
    std::string text;
    for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next()) {
        for (int i = 0; i < ADataSet.FieldCount(); ++i)
            text += (i == 0 ? "" : "/") + ADataSet.Fields()[i].AsString();
        text += ";";
    }
    return text;
}
