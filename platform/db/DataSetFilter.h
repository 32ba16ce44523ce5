#pragma once
// TFilterExpression: the filter text of a dataset, comparisons of a field with a value joined by
// "and" and "or" ("and" binds closer): «HotelNumber = 3 or Name = 'Hav' and Kind <> 2». A
// comparison is a field name (in brackets when it holds blanks), one of = <> < > <= >= and a
// number or a quoted text (a quote inside doubled). A Null field passes no comparison.

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"

class TFields;

class TFilterExpression {
public:
    // Raises EDatabaseError naming the text when it is not such a filter; an empty text passes
    // every row.
    explicit TFilterExpression(const std::string& AText);

    // Finds the fields the comparisons name; raises EDatabaseError "Field '<name>' not found".
    void Bind(const TFields& AFields);
    // AValueOf gives a field's value by its index in the bound fields.
    bool Matches(const std::function<Variant(int)>& AValueOf) const;

private:
    enum class TOperator { opEqual, opNotEqual, opLess, opGreater, opLessEqual, opGreaterEqual };
    struct TComparison {
        std::string FieldName;
        TOperator Operator = TOperator::opEqual;
        Variant Value;
        int FieldIndex = -1;
    };
    // Alternatives joined by "or", each a list of comparisons joined by "and".
    std::vector<std::vector<TComparison>> FAlternatives;
};
