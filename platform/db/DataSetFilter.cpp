/*
 * Parses a filter text of comparisons, each "name operator value", joined by AND or OR, and tests
 * rows against it. Each OR starts a new alternative, and AND adds to the current one, so AND binds
 * tighter than OR; parentheses are not read. Bind must run before Matches, because it stores each
 * comparison's field index. Matches then asks a caller-given function for the value at that index.
 * An empty or all-blank text matches every row.
 */
#include "platform/db/DataSetFilter.h"

#include <cctype>

#include "platform/db/DataSet.h"
#include "platform/db/DbText.h"
#include "platform/db/DbValues.h"
#include "platform/rtl/Exception.h"

namespace {

// Reads the filter text token by token.
class TFilterReader {
public:
    // Keeps a reference to the text, so the caller's string must outlive the reader.
    explicit TFilterReader(const std::string& AText) : FText(AText) {}

    bool AtEnd() {
        SkipBlanks();
        return FPos >= FText.size();
    }

    std::string Name() {
        SkipBlanks();
        // A bracketed name may hold any character except ']'; for example, "[Order Date]" gives
        // "Order Date". A missing ']' fails.
        if (FPos < FText.size() && FText[FPos] == '[') {
            const size_t end = FText.find(']', FPos);
            if (end == std::string::npos)
                Fail();
            std::string name = FText.substr(FPos + 1, end - FPos - 1);
            FPos = end + 1;
            return name;
        }
        const size_t start = FPos;
        while (FPos < FText.size() && dbtext::IsNameChar(FText[FPos]))
            ++FPos;
        if (start == FPos)
            Fail();
        return FText.substr(start, FPos - start);
    }

    // Takes the longest run of '<', '>' and '='. The constructor then rejects a run such as "=>"
    // or an empty run.
    std::string Operator() {
        SkipBlanks();
        const size_t start = FPos;
        while (FPos < FText.size() && (FText[FPos] == '<' || FText[FPos] == '>' || FText[FPos] == '='))
            ++FPos;
        return FText.substr(start, FPos - start);
    }

    Variant Value() {
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == '\'')
            return QuotedText();
        const size_t start = FPos;
        // A number is an optional sign, then digits with at most one '.', and needs at least one
        // digit. "-.5" reads as -0.5, while "+" alone or "12abc" fails.
        if (FPos < FText.size() && (FText[FPos] == '-' || FText[FPos] == '+'))
            ++FPos;
        bool point = false;
        size_t digits = 0;
        while (FPos < FText.size() && (std::isdigit(static_cast<unsigned char>(FText[FPos])) != 0 ||
                                       (FText[FPos] == '.' && !point))) {
            point = point || FText[FPos] == '.';
            digits += FText[FPos] == '.' ? 0u : 1u;
            ++FPos;
        }
        if (digits == 0 || (FPos < FText.size() && dbtext::IsNameChar(FText[FPos])))
            Fail();
        const std::string number = FText.substr(start, FPos - start);
        if (point)
            return Variant(std::stod(number));
        // Without a point the number becomes int64 through std::stoll, which throws
        // std::out_of_range for a number too large for int64.
        return Variant(static_cast<int64_t>(std::stoll(number)));
    }

    // "and", "or" or the empty text at the end.
    std::string Joiner() {
        if (AtEnd())
            return {};
        // Read as a name and compared in upper case, so "and" and "Or" both join. Any other word
        // fails, as in "Qty = 1 Price = 2".
        const std::string word = dbtext::UpperCase(Name());
        if (word != "AND" && word != "OR")
            Fail();
        return word;
    }

    [[noreturn]] void Fail() const { throw EDatabaseError("Invalid filter expression: " + FText); }

private:
    void SkipBlanks() {
        while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos])) != 0)
            ++FPos;
    }

    Variant QuotedText() {
        std::string text;
        ++FPos;
        while (true) {
            if (FPos >= FText.size())
                Fail();
            if (FText[FPos] == '\'') {
                // A doubled quote inside the text stands for one quote, so 'O''Brien' gives
                // O'Brien. A text with no closing quote fails.
                if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
                    text += '\'';
                    FPos += 2;
                    continue;
                }
                ++FPos;
                return Variant(text);
            }
            text += FText[FPos++];
        }
    }

    const std::string& FText;
    size_t FPos = 0;
};

} // namespace

// For example, "A = 1 and B > 2 or C < 3" gives two alternatives: [A=1, B>2] and [C<3].
TFilterExpression::TFilterExpression(const std::string& AText) {
    TFilterReader reader(AText);
    if (reader.AtEnd())
        return;
    FAlternatives.emplace_back();
    while (true) {
        TComparison comparison;
        comparison.FieldName = reader.Name();
        const std::string op = reader.Operator();
        if (op == "=")
            comparison.Operator = TOperator::opEqual;
        else if (op == "<>")
            comparison.Operator = TOperator::opNotEqual;
        else if (op == "<")
            comparison.Operator = TOperator::opLess;
        else if (op == ">")
            comparison.Operator = TOperator::opGreater;
        else if (op == "<=")
            comparison.Operator = TOperator::opLessEqual;
        else if (op == ">=")
            comparison.Operator = TOperator::opGreaterEqual;
        else
            reader.Fail();
        comparison.Value = reader.Value();
        FAlternatives.back().push_back(std::move(comparison));
        const std::string joiner = reader.Joiner();
        if (joiner.empty())
            break;
        if (joiner == "OR")
            FAlternatives.emplace_back();
    }
}

// Raises EDatabaseError when a name is not a field of AFields; names compare as TFields::FindField
// does.
void TFilterExpression::Bind(const TFields& AFields) {
    for (auto& alternative : FAlternatives) {
        for (TComparison& comparison : alternative) {
            const TField* field = AFields.FindField(comparison.FieldName);
            if (field == nullptr)
                throw EDatabaseError("Field '" + comparison.FieldName + "' not found");
            comparison.FieldIndex = field->Index();
        }
    }
}

bool TFilterExpression::Matches(const std::function<Variant(int)>& AValueOf) const {
    if (FAlternatives.empty())
        return true;
    for (const auto& alternative : FAlternatives) {
        bool passes = true;
        for (const TComparison& comparison : alternative) {
            const Variant value = AValueOf(comparison.FieldIndex);
            // A Null or empty value fails its comparison for every operator, including "<>".
            if (value.IsNull() || value.IsEmpty()) {
                passes = false;
                break;
            }
            const int order = CompareValues(value, comparison.Value, false);
            switch (comparison.Operator) {
            case TOperator::opEqual:
                passes = order == 0;
                break;
            case TOperator::opNotEqual:
                passes = order != 0;
                break;
            case TOperator::opLess:
                passes = order < 0;
                break;
            case TOperator::opGreater:
                passes = order > 0;
                break;
            case TOperator::opLessEqual:
                passes = order <= 0;
                break;
            case TOperator::opGreaterEqual:
                passes = order >= 0;
                break;
            }
            if (!passes)
                break;
        }
        // Each alternative stops at its first failing comparison, and the first alternative that
        // passes makes the row match.
        if (passes)
            return true;
    }
    return false;
}
