// The table query's statement builder (unit DataComponents): the SELECT of its definition and
// values, the table hints, and the binding of values to parameters.

#include "framework/data/DataComponents.h"

#include "framework/util/SystemTL.h"
#include "platform/db/DbText.h"
#include "platform/db/Params.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Clears the changed mark when the build ends, however it ends.
class TUnchangedOnExit {
public:
    // The guard keeps a reference, so the flag must outlive it.
    explicit TUnchangedOnExit(bool& AChanged) : FChanged(AChanged) {}
    // This runs on normal exit and when an exception leaves CreateSQL, so a failed build is not
    // retried until FSqlChanged is set again.
    ~TUnchangedOnExit() { FChanged = false; }
    TUnchangedOnExit(const TUnchangedOnExit&) = delete;
    TUnchangedOnExit& operator=(const TUnchangedOnExit&) = delete;

private:
    bool& FChanged;
};

// A column has a value only when its variant is neither Null nor Empty.
bool HasValue(const TAttribute& AColumn) {
    return !AColumn.FieldValue.IsNull() && !AColumn.FieldValue.IsEmpty();
}

bool HasValueList(const TAttribute& AColumn) {
    return AColumn.FieldValues && AColumn.FieldValues->Count() > 0;
}

// The comparison of a condition with the parameter P.
std::string Comparison(const TOperatorInWhereSet& AOperator, const std::string& P) {
    // NotEquals, LIKE and NotIN are checked first and win. Otherwise > or < is combined with =.
    // For example, GreaterThan plus Equals with ":Qty" gives ">=:Qty", Equals alone gives "=:Qty",
    // and no flag gives only the parameter.
    if (AOperator.Contains(oiwNotEquals))
        return " <> " + P;
    if (AOperator.Contains(oiwLIKE))
        return " LIKE " + P;
    if (AOperator.Contains(oiwNotIN))
        return " NOT IN (" + P + ")";
    std::string op;
    if (AOperator.Contains(oiwGreaterThan))
        op = ">";
    else if (AOperator.Contains(oiwLessThan))
        op = "<";
    if (AOperator.Contains(oiwEquals))
        op += "=";
    return op + P;
}

// The NULL test of a column that has no value of its own to compare.
std::string NullTest(TNullInWhere ANull, const std::string& Q, bool AFirst) {
    // niwOR, niwNAND and niwAND each give an IS NULL test joined by OR or AND. niwNone and niwNOR
    // give an empty text, which the caller does not add.
    switch (ANull) {
    case niwOR:
        return (AFirst ? "WHERE " : " OR ") + Q + " IS NULL";
    case niwNAND:
        return (AFirst ? "WHERE  NOT " : " AND NOT ") + Q + " IS NULL";
    case niwAND:
        return (AFirst ? "WHERE  " : " AND ") + Q + " IS NULL";
    case niwNone:
    case niwNOR:
        break;
    }
    return {};
}

// Whether the statement has a parameter of that whole name (names compare as parameters do).
bool HoldsParameter(const std::string& ASQL, const std::string& AName) {
    // The statement's parameter names are parsed, so a longer name such as :IdOld does not count
    // as :Id.
    const std::vector<std::string> names = ParseSQLParams(ASQL).ParamNames;
    return std::any_of(names.begin(), names.end(),
                       [&AName](const std::string& AParam) { return dbtext::SameText(AParam, AName); });
}

// Whether the line starts, after blanks, with the keyword AND (not a longer name).
bool StartsWithAnd(const std::string& ALine, size_t& AAt) {
    // AAt becomes the first non-blank position, or npos on a blank line. The name-character check
    // keeps "ANDERSON = 1" from counting as AND.
    AAt = ALine.find_first_not_of(" \t");
    return AAt != std::string::npos && dbtext::SameText(std::string_view(ALine).substr(AAt, 3), "AND") &&
           (AAt + 3 == ALine.size() || !dbtext::IsNameChar(ALine[AAt + 3]));
}

} // namespace

// READCOMMITTED gains READPAST when NoLock or ReadPast is also set, and gains UPDLOCK,ROWLOCK with
// RowLock. RowLock alone gives UPDLOCK,ROWLOCK, and any other set, including the empty one, gives
// NOLOCK. For example, {ReadCommitted, NoLock, RowLock} gives " WITH
// (READPAST,READCOMMITTED,UPDLOCK,ROWLOCK) ".
std::string TExtQuery::GetTableHintSQL() const {
    std::string words;
    if (FTableHintSet.Contains(TSQLTableHint::sthReadCommitted)) {
        if (FTableHintSet.Contains(TSQLTableHint::sthNoLock) ||
            FTableHintSet.Contains(TSQLTableHint::sthReadPast))
            words = "READPAST,";
        words += "READCOMMITTED";
        if (FTableHintSet.Contains(TSQLTableHint::sthRowLock))
            words += ",UPDLOCK,ROWLOCK";
    } else if (FTableHintSet.Contains(TSQLTableHint::sthRowLock)) {
        words = "UPDLOCK,ROWLOCK";
    } else {
        words = "NOLOCK";
    }
    return " WITH (" + words + ") ";
}

// A prefix wins over Original. Original columns get "dbo.<table>.", and all others stay bare.
std::string TExtQuery::QualifiedName(const TAttribute& AColumn) const {
    if (!AColumn.FieldNamePrefix.empty())
        return AColumn.FieldNamePrefix + "." + AColumn.FieldName;
    if (AColumn.Original)
        return "dbo." + FTableDef->TableName() + "." + AColumn.FieldName;
    return AColumn.FieldName;
}

std::string TExtQuery::InListCondition(const TAttribute& AColumn,
                                       std::vector<TPendingBinding>& ABindings) const {
    const std::string text = AColumn.FieldValue.AsString();
    std::string list;
    size_t start = 0;
    // The value is split on commas into one parameter per item, and the trimmed items are bound
    // later. For example, column Id with "3, 5" gives "Id in (:Id_In1,:Id_In2)" bound to "3" and
    // "5". An empty value still gives one parameter, bound to an empty string.
    for (int item = 1;; ++item) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string param = AColumn.FieldName + "_In" + std::to_string(item);
        list += (item == 1 ? ":" : ",:") + param;
        ABindings.push_back({param, nullptr, Trim(text.substr(start, comma - start))});
        if (comma == text.size())
            break;
        start = comma + 1;
    }
    return QualifiedName(AColumn) + " in (" + list + ")";
}

int TExtQuery::AddConditions(std::vector<TPendingBinding>& ABindings) {
    // In values mode no text is added: each valued column is bound to the parameter of its own
    // name, which the given INSERT or UPDATE text must hold.
    if (FExecSQLMode == TExecSQLMode::esqlValues) {
        if (FTableDef) {
            for (int i = 0; i < FTableDef->Count(); ++i) {
                const TAttribute& column = FTableDef->Items(i);
                if (HasValue(column))
                    ABindings.push_back({column.FieldName, &column, {}});
            }
        }
        return 0;
    }
    // Counting this as a condition keeps StartWhereClause from running, and CreateSQL also leaves
    // the caller's where lines out in this mode.
    if (FSelectMode.Contains(TSelectMode::smNone)) {
        SQL().Add("WHERE 1=2");
        return 1;
    }
    // Column conditions are built only in smParam mode.
    if (!FSelectMode.Contains(TSelectMode::smParam) || !FTableDef)
        return 0;
    int count = 0;
    for (int i = 0; i < FTableDef->Count(); ++i) {
        const TAttribute& column = FTableDef->Items(i);
        const bool hasValue = HasValue(column);
        // A column takes part with a value list, or with a known data type and either a value or a
        // null rule.
        const bool takesPart = HasValueList(column) ||
                               (column.DataType != ftUnknown && (hasValue || column.FieldNull != niwNone));
        if (!takesPart)
            continue;
        // The prefix follows how many columns have taken part so far, and count rises for each of
        // them, whatever text the branch below adds.
        const bool first = count == 0;
        const std::string prefix = first ? "WHERE " : "AND ";
        const std::string Q = QualifiedName(column);
        const std::string P = ":" + column.FieldName;
        ++count;
        // List entries are written inline as integer literals rather than parameters. For example,
        // objects 4 and 7 give "WHERE Id in (4,7)".
        if (HasValueList(column)) {
            std::string values;
            for (int v = 0; v < column.FieldValues->Count(); ++v)
                values +=
                    (v == 0 ? "" : ",") + std::to_string(ObjectToInteger(column.FieldValues->Objects(v)));
            SQL().Add(prefix + Q + " in (" + values + ")");
        } else if (hasValue && column.FieldOperator.Contains(oiwIN)) {
            SQL().Add(prefix + InListCondition(column, ABindings));
        } else if (hasValue && !HoldsParameter(SQL().Text(), column.FieldName)) {
            switch (column.FieldNull) {
            case niwNone:
                SQL().Add(prefix + Q + Comparison(column.FieldOperator, P));
                break;
            case niwOR:
                // IsNull(Q, P) = P also matches rows whose column is NULL, while the niwNOR form
                // keeps only rows that differ and are not NULL.
                SQL().Add(prefix + "IsNull(" + Q + ", " + P + ") = " + P);
                break;
            case niwNOR:
                SQL().Add(prefix + "IsNull(" + Q + ", " + P + ") <> " + P);
                break;
            case niwNAND:
                SQL().Add(prefix + Q + "=" + P);
                break;
            case niwAND:
                break;
            }
            // Binding waits until the text is finished.
            ABindings.push_back({column.FieldName, &column, {}});
        } else if (column.FieldNull != niwNone) {
            if (const std::string test = NullTest(column.FieldNull, Q, first); !test.empty())
                SQL().Add(test);
        } else {
            // The caller's text already holds the parameter: the value only fills it.
            ABindings.push_back({column.FieldName, &column, {}});
        }
    }
    return count;
}

void TExtQuery::StartWhereClause() {
    // Only the first where line is looked at, and it stays as it is when, trimmed and in any case,
    // it already starts with WHERE.
    std::string line = FWhereSQL[0];
    if (UpperCase(Trim(line)).rfind("WHERE", 0) == 0)
        return;
    // Only a leading AND gives way: one inside the condition (a name, a text literal) stays.
    size_t andAt = 0;
    // For example, "  and X = 1" becomes "  WHERE X = 1", while "X = 1" becomes "WHERE X = 1".
    if (StartsWithAnd(line, andAt))
        line.replace(andAt, 3, "WHERE");
    else
        line = "WHERE " + line;
    FWhereSQL.SetStrings(0, line);
}

// Columns with a non-zero SortNumber are ordered by its absolute value, ties keep table order, and
// negative numbers add DESC. For example, A = -2 and B = 1 give "ORDER BY B,A DESC" for columns
// that are not Original.
std::string TExtQuery::SortOrderSQL() const {
    std::vector<const TAttribute*> sorted;
    for (int i = 0; i < FTableDef->Count(); ++i) {
        if (FTableDef->Items(i).SortNumber != 0)
            sorted.push_back(&FTableDef->Items(i));
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const TAttribute* A, const TAttribute* B) {
        return std::abs(A->SortNumber) < std::abs(B->SortNumber);
    });
    std::string text;
    for (const TAttribute* column : sorted) {
        text += text.empty() ? "ORDER BY " : ",";
        text +=
            column->Original ? "dbo." + FTableDef->TableName() + "." + column->FieldName : column->FieldName;
        if (column->SortNumber < 0)
            text += " DESC";
    }
    return text;
}

// The text is built in this order: the base statement, the column conditions, the where lines, the
// order and the OPTION clause. Parameters are bound only after EndUpdate, once the whole text,
// including the where lines that may name them, is in place.
void TExtQuery::CreateSQL() {
    if (!FSqlChanged)
        return;
    const TUnchangedOnExit unchanged(FSqlChanged);
    std::vector<TPendingBinding> bindings;
    SQL().BeginUpdate();
    try {
        // A stored select text wins. The default SELECT * is written only in esqlNone mode, and
        // otherwise the current SQL is kept.
        if (FSelectSQL.Count() > 0) {
            SQL().Assign(FSelectSQL);
        } else if (FTableDef && FExecSQLMode == TExecSQLMode::esqlNone) {
            SQL().SetText("/*" + ClassName() + ".CreateSQL*/ SELECT * FROM dbo." + FTableDef->TableName() +
                          GetTableHintSQL());
        }
        const int conditions = AddConditions(bindings);
        // The text of an INSERT or UPDATE whose values are bound here is complete.
        const bool complete = FExecSQLMode == TExecSQLMode::esqlValues;
        // The caller's where lines open the clause themselves only when no condition was added.
        if (conditions == 0 && FWhereSQL.Count() > 0 && !complete)
            StartWhereClause();
        if (!FSelectMode.Contains(TSelectMode::smNone) && !complete) {
            SQL().AddStrings(FWhereSQL);
            // Only a SELECT is ordered.
            if (FExecSQLMode == TExecSQLMode::esqlNone) {
                // Sort numbers replace FOrderBySQL unless a custom order is set, and only when
                // they yield text; otherwise the earlier FOrderBySQL stays.
                if (!FCustomOrderBy && FTableDef) {
                    if (std::string order = SortOrderSQL(); !order.empty())
                        FOrderBySQL = std::move(order);
                }
                if (!FOrderBySQL.empty())
                    SQL().Add(FOrderBySQL);
            }
            if (OptionFast > 0)
                SQL().Add("OPTION (FAST " + std::to_string(OptionFast) + ")");
        }
    } catch (...) {
        // EndUpdate also runs on failure, so the list is not left in its update state.
        SQL().EndUpdate();
        throw;
    }
    SQL().EndUpdate();
    // Column bindings are typed by the column's data type, and IN-list items are bound as strings.
    for (const TPendingBinding& binding : bindings) {
        if (binding.Column != nullptr)
            CreateParamSQL(*binding.Column, binding.Param);
        else
            Params().ParamByName(binding.Param).SetAsString(binding.Item);
    }
}

void TExtQuery::CreateParamSQL(const TAttribute& AColumn, const std::string& AParamName) {
    const Variant& value = AColumn.FieldValue;
    TParam& param = Params().ParamByName(AParamName);
    // A string variant is always bound as a string, whatever the column's type.
    if (value.VarType() == TVarType::varString) {
        param.SetAsString(value.AsString());
        return;
    }
    // Float and currency values follow the parameter's own data type: BCD, FMTBcd or currency.
    const auto setMoney = [&param](Currency AValue) {
        if (param.DataType() == ftBCD)
            param.SetAsBCD(AValue);
        else if (param.DataType() == ftFMTBcd)
            param.SetAsFMTBCD(AValue);
        else
            param.SetAsCurrency(AValue);
    };
    switch (AColumn.DataType) {
    case ftString:
    case ftMemo:
    case ftWideString:
        param.SetAsString(value.AsString());
        break;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        param.SetAsInteger(value.AsInteger());
        break;
    case ftByte:
        param.SetAsByte(static_cast<uint8_t>(value.AsInteger()));
        break;
    case ftBoolean:
        param.SetAsBoolean(value.AsBoolean());
        break;
    case ftFloat:
    case ftCurrency:
        setMoney(value.AsCurrency());
        break;
    case ftBCD:
        param.SetAsBCD(value.AsCurrency());
        break;
    case ftDate:
        param.SetAsDate(value.AsDateTime());
        break;
    case ftTime:
        param.SetAsTime(value.AsDateTime());
        break;
    case ftDateTime:
        param.SetAsDateTime(value.AsDateTime());
        break;
    case ftTimeStamp:
        param.SetAsSQLTimeStamp(value.AsDateTime());
        break;
    case ftFMTBcd:
        param.SetAsFMTBCD(value.AsCurrency());
        break;
    default:
        // Any other column type throws, naming the field, the variant type and the field type.
        throw ECorvaneException(ClassName(), "CreateParamSQL",
                                ": Variant Field \"" + AColumn.FieldName + "\" Value of type \"" +
                                    VarTypeAsText(value.VarType()) +
                                    "\" does not match the original Field DataType \"" +
                                    FieldTypeName(AColumn.DataType) + "\"");
    }
}

void TExtQuery::SetSelectOfTable(const std::string& AMethod, const std::string& AColumns) {
    FSelectSQL.SetText("/*" + ClassName() + "." + AMethod + "*/ SELECT " + AColumns + " FROM dbo." +
                       FTableDef->TableName() + GetTableHintSQL());
}

void TExtQuery::SelectCount() {
    if (!FTableDef || FTableDef->TableName().empty())
        return;
    // This replaces the stored select text, so it stays in effect for later builds. The table name
    // is used here without the dbo prefix.
    FSelectSQL.SetText("/*" + ClassName() + ".SelectCount*/ SELECT COUNT(*) FROM " + FTableDef->TableName() +
                       GetTableHintSQL());
}

int TExtQuery::Count() {
    Close();
    SelectCount();
    Open();
    // An empty result gives 0; otherwise the first field of the first row is returned.
    return Eof() ? 0 : Fields()[0].AsInteger();
}

// Field and parameter names are paired by position, and a field with no partner gets an empty
// parameter name. For example, fields "A;?" with parameters "p1;p2" add "AND A = :p1" and "AND -1
// <> :p2". StartWhereClause later turns a leading AND into WHERE.
void TExtQuery::CreateParams(const std::string& AFieldNames, const std::string& AParamNames) {
    const TFieldNames fields(AFieldNames);
    const TFieldNames params(AParamNames);
    for (int i = 0; i < fields.Count(); ++i) {
        const std::string param = i < params.Count() ? params.Items(i)->FieldName : std::string();
        const std::string& field = fields.Items(i)->FieldName;
        FWhereSQL.Add(field == "?" ? "AND -1 <> :" + param : "AND " + field + " = :" + param);
    }
}

void TExtQuery::AddMappingFieldStr() {
    if (!FTableDef)
        return;
    // The 4095-character column is virtual, and the select fills it with SPACE(4095).
    FTableDef->Add("TABLE_MAPPING", ftString, 4095, false, true, false, 0, 0, "", "", "", "");
    SetSelectOfTable("AddMappingFieldStr", "*,SPACE(4095) AS TABLE_MAPPING");
}

void TExtQuery::AddMappingField(const std::string& ALookUpField) {
    if (!FTableDef)
        return;
    std::string firstKey = FTableDef->GetKeyFieldNames();
    // This keeps the first key name, or the whole text when it has no ';'.
    firstKey = firstKey.substr(0, firstKey.find(';'));
    FTableDef->Add("VirtMapping", ftInteger, 0, false, true, false, 0, 0, "", "", "", "");
    FTableDef->Add("TABLE_MAPPING", ftString, 4095, false, true, false, 0, 0, "VirtMapping", firstKey,
                   FTableDef->TableName(), ALookUpField);
    // smAuto is added, and the other modes are kept.
    TSelectModeSet mode = FSelectMode;
    mode.Include(TSelectMode::smAuto);
    SetSelectMode(mode);
    SetSelectOfTable("AddMappingField", "*, NULL AS VirtMapping");
}
