/*
 * Implements named statement parameters and the parser that turns ":Name" markers into '?'
 * placeholders. TParam keeps a value and a field type. The typed setters always fix the type,
 * while SetValue infers it only when none is set. TParams owns its entries, copies them deeply and
 * looks names up case-insensitively. ParseSQLParams walks the text once and copies quoted texts
 * and comments untouched through SkipLiteral.
 */
#include "platform/db/Params.h"

#include "platform/db/DbText.h"
#include "platform/rtl/Exception.h"

TParam::TParam(std::string name, TFieldType dataType, TParamType paramType)
    : FName(std::move(name)), FDataType(dataType), FParamType(paramType) {}

namespace {

// Null and empty values give ftUnknown, so a later SetValue can still infer the type.
TFieldType TypeOfValue(const Variant& value) {
    switch (value.VarType()) {
    case TVarType::varBoolean:
        return ftBoolean;
    case TVarType::varInteger:
        return ftInteger;
    case TVarType::varInt64:
        return ftLargeint;
    case TVarType::varDouble:
        return ftFloat;
    case TVarType::varCurrency:
        return ftCurrency;
    case TVarType::varDate:
        return ftDateTime;
    case TVarType::varString:
        return ftString;
    case TVarType::varEmpty:
    case TVarType::varNull:
        break;
    }
    return ftUnknown;
}

} // namespace

void TParam::SetValue(const Variant& value) {
    // A declared type wins; for example, an ftString parameter given an integer stays ftString.
    if (FDataType == ftUnknown)
        FDataType = TypeOfValue(value);
    FValue = value;
}

void TParam::SetAsString(const std::string& value) {
    FDataType = ftString;
    FValue = Variant(value);
}

void TParam::SetAsInteger(int32_t value) {
    FDataType = ftInteger;
    FValue = Variant(value);
}

void TParam::SetAsLargeInt(int64_t value) {
    FDataType = ftLargeint;
    FValue = Variant(value);
}

void TParam::SetAsCurrency(Currency value) {
    FDataType = ftCurrency;
    FValue = Variant(value);
}

void TParam::SetAsDateTime(TDateTime value) {
    FDataType = ftDateTime;
    FValue = Variant::FromDate(value);
}

void TParam::SetAsDate(TDateTime value) {
    FDataType = ftDate;
    // DateOf drops the time part here, and TimeOf below drops the date part.
    FValue = Variant::FromDate(DateOf(value));
}

void TParam::SetAsTime(TDateTime value) {
    FDataType = ftTime;
    FValue = Variant::FromDate(TimeOf(value));
}

void TParam::SetAsSQLTimeStamp(TDateTime value) {
    FDataType = ftTimeStamp;
    FValue = Variant::FromDate(value);
}

void TParam::SetAsByte(uint8_t value) {
    FDataType = ftByte;
    // The byte is widened to a 32-bit integer variant.
    FValue = Variant(static_cast<int32_t>(value));
}

void TParam::SetAsBCD(Currency value) {
    FDataType = ftBCD;
    FValue = Variant(value);
}

void TParam::SetAsFMTBCD(Currency value) {
    FDataType = ftFMTBcd;
    FValue = Variant(value);
}

void TParam::SetAsFloat(double value) {
    FDataType = ftFloat;
    FValue = Variant(value);
}

void TParam::SetAsBoolean(bool value) {
    FDataType = ftBoolean;
    FValue = Variant(value);
}

TParams::TParams(const TParams& other) : TObject() {
    Assign(other);
}

TParams& TParams::operator=(const TParams& other) {
    if (this != &other)
        Assign(other);
    return *this;
}

TParam& TParams::Items(int index) const {
    // Negative and too-large indexes alike raise EListError.
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return *FItems[static_cast<size_t>(index)];
}

TParam* TParams::FindParam(const std::string& name) const {
    // The first entry whose name matches wins.
    for (const auto& item : FItems) {
        if (dbtext::SameText(item->Name(), name))
            return item.get();
    }
    return nullptr;
}

TParam& TParams::ParamByName(const std::string& name) const {
    TParam* param = FindParam(name);
    if (param == nullptr)
        throw EDatabaseError("Parameter '" + name + "' not found");
    return *param;
}

TParam& TParams::CreateParam(TFieldType dataType, const std::string& name, TParamType paramType) {
    FItems.push_back(std::make_unique<TParam>(name, dataType, paramType));
    return *FItems.back();
}

void TParams::Assign(const TParams& other) {
    // The full copy is built before the list is replaced, so a throw during copying leaves the
    // list unchanged.
    std::vector<std::unique_ptr<TParam>> items;
    items.reserve(other.FItems.size());
    for (const auto& item : other.FItems)
        items.push_back(std::make_unique<TParam>(*item));
    FItems = std::move(items);
}

void TParams::AssignValues(const TParams& other) {
    for (auto& item : FItems) {
        // The whole entry is copied, name included, so the name's case follows `other`. Entries of
        // `other` without a match are ignored.
        if (const TParam* source = other.FindParam(item->Name()))
            *item = *source;
    }
}

namespace {

// Length of the quoted text or comment that starts at `i`, 0 when none starts there.
size_t SkipLiteral(const std::string& sql, size_t i) {
    const char c = sql[i];
    // A doubled closing character stays inside the literal, so 'it''s' is one literal. An
    // unterminated literal runs to the end of the text.
    if (c == '\'' || c == '"' || c == '[') {
        const char close = c == '[' ? ']' : c;
        size_t j = i + 1;
        while (j < sql.size()) {
            if (sql[j] == close) {
                if (j + 1 < sql.size() && sql[j + 1] == close) {
                    j += 2;
                    continue;
                }
                return j + 1 - i;
            }
            ++j;
        }
        return sql.size() - i;
    }
    if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
        // A line comment ends before its line break, which is then copied as ordinary text.
        const size_t end = sql.find_first_of("\r\n", i);
        return (end == std::string::npos ? sql.size() : end) - i;
    }
    if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
        const size_t end = sql.find("*/", i + 2);
        return (end == std::string::npos ? sql.size() : end + 2) - i;
    }
    return 0;
}

} // namespace

TParsedSQL ParseSQLParams(const std::string& sql) {
    TParsedSQL result;
    result.Text.reserve(sql.size());
    size_t i = 0;
    while (i < sql.size()) {
        // Literals are copied whole, so colons inside them are never taken as parameters.
        if (const size_t literal = SkipLiteral(sql, i)) {
            result.Text.append(sql, i, literal);
            i += literal;
            continue;
        }
        if (sql[i] == ':') {
            if (i + 1 < sql.size() && sql[i + 1] == ':') {
                result.Text += ':';
                i += 2;
                continue;
            }
            size_t j = i + 1;
            while (j < sql.size() && dbtext::IsNameChar(sql[j]))
                ++j;
            // A colon after a name character (e.g. a time 10:30 outside quotes) is no parameter.
            const bool afterName = i > 0 && dbtext::IsNameChar(sql[i - 1]);
            // A lone ':' with no name after it is kept as text. For example, "x = :Id and t =
            // '10:30'" gives "x = ? and t = '10:30'" and the names [Id]. A name used twice appears
            // twice in the list.
            if (j > i + 1 && !afterName) {
                result.ParamNames.push_back(sql.substr(i + 1, j - i - 1));
                result.Text += '?';
                i = j;
                continue;
            }
        }
        result.Text += sql[i];
        ++i;
    }
    return result;
}
