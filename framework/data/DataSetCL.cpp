/*
 * Helpers over datasets fill string lists and image combo items from rows, export rows as
 * separated text, reorder a list by a dataset's row order and join field values. They also copy
 * blobs through a memory stream and ask the database's system tables whether a column or object
 * exists. The string-list and combo fillers can put special entries (None, Empty, Default, All)
 * ahead of the rows, each carrying its value from ExtQueryAsStringsTypeValues. Column checks are
 * cached per field and table in a unit-wide cache, which is created at unit initialisation or on
 * first use and freed at finalisation. Most helpers move the dataset's cursor.
 */
#include "framework/data/DataSetCL.h"

#include "framework/data/DataComponents.h"
#include "framework/util/SQLKL.h"
#include "framework/util/StringCL.h"
#include "framework/util/UnitController.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceStrings.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The cache is created at initialisation or by FieldExistsSQLCacheInstance, which also recreates
// it if it is used after Finalization.
std::unique_ptr<TTDataSet::TFieldExistsSQLCache> FieldExistsSQLCache;

class TUnitController {
public:
    static void Initialization() {
        FieldExistsSQLCache = std::make_unique<TTDataSet::TFieldExistsSQLCache>();
    }
    static void Finalization() { FieldExistsSQLCache.reset(); }
};

// Entries are indexed by the TExtQueryAsStringsType value, so their order must follow the
// enumeration. None, Empty and Default share the caption "<None>".
constexpr std::array<TResourceString, 4> CaptionResources = {{
    {"DataSetCL.None", "<None>"},
    {"DataSetCL.Empty", "<None>"},
    {"DataSetCL.Default", "<None>"},
    {"DataSetCL.All", "<All>"},
}};

// Special entries are always added in this order, whatever order the set was given in.
constexpr std::array<TExtQueryAsStringsType, 4> AllTypes = {eqastNone, eqastEmpty, eqastDefault, eqastAll};

// Keeps a list in its update state for the scope.
class TUpdateScope {
public:
    explicit TUpdateScope(TStrings& AStrings) : FStrings(AStrings) { FStrings.BeginUpdate(); }
    ~TUpdateScope() { FStrings.EndUpdate(); }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
    TStrings& FStrings;
};

// Fields of these types are exported as CSV, and fields of any other type are left out.
bool IsExportedType(TFieldType AType) {
    switch (AType) {
    case ftString:
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftBytes:
    case ftAutoInc:
    case ftWideString:
    case ftLargeint:
    case ftTimeStamp:
    case ftLongWord:
    case ftShortint:
    case ftByte:
    case ftExtended:
        return true;
    default:
        return false;
    }
}

// CopyBlob accepts only these types on both sides.
bool IsBlobType(TFieldType AType) {
    switch (AType) {
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
    case ftOraClob:
    case ftWideMemo:
        return true;
    default:
        return false;
    }
}

// Keys ignore case. For example, "id" and "Orders" give "ID;ORDERS".
std::string CacheKey(const std::string& AFieldName, const std::string& ATableName) {
    return AnsiUpperCase(AFieldName + ";" + ATableName);
}

// Moves AHelper to its first row whose AKeyFieldName holds AKey; false when none does.
bool LocateInteger(TDataSet& AHelper, const std::string& AKeyFieldName, int32_t AKey) {
    // Each call scans from the first row, skips NULL keys, and leaves the cursor on the match or
    // at Eof.
    const TField& key = AHelper.FieldByName(AKeyFieldName);
    for (AHelper.First(); !AHelper.Eof(); AHelper.Next()) {
        if (!key.IsNull() && key.AsInteger() == AKey)
            return true;
    }
    return false;
}

} // namespace

std::string ExtQueryAsStringsTypeCaption(TExtQueryAsStringsType AType) {
    return LoadResString(CaptionResources[static_cast<size_t>(AType)]);
}

TTDataSet::TFieldExistsSQLCache& FieldExistsSQLCacheInstance() {
    if (!FieldExistsSQLCache)
        FieldExistsSQLCache = std::make_unique<TTDataSet::TFieldExistsSQLCache>();
    return *FieldExistsSQLCache;
}

void TTDataSet::TFieldExistsSQLCache::AddField(const std::string& AFieldName, const std::string& ATableName,
                                               bool AExists) {
    // The flag is stored as the object 1 or 0.
    FCache.AddObject(CacheKey(AFieldName, ATableName), IntegerToObject(AExists ? 1 : 0));
}

TTDataSet::TFieldExistsSQLState TTDataSet::TFieldExistsSQLCache::Check(const std::string& AFieldName,
                                                                       const std::string& ATableName) const {
    const int index = FCache.IndexOf(CacheKey(AFieldName, ATableName));
    if (index < 0)
        return fessNotInCache;
    // Any stored value other than 1 counts as a missing column.
    return ObjectToInteger(FCache.Objects(index)) == 1 ? fessAlive : fessDead;
}

bool TTDataSet::CheckIfFieldDefExists(const std::string& AFieldName, const TDataSet& ADataSet) {
    return CheckIfFieldExists(AFieldName, ADataSet);
}

bool TTDataSet::CheckIfFieldExists(const std::string& AFieldName, const TDataSet& ADataSet) {
    return ADataSet.FindField(AFieldName) != nullptr;
}

std::unique_ptr<TStringList> TTDataSet::ToStringList(TDataSet& ADataSet, const std::string& AKeyField,
                                                     const std::string& AResultField, bool FromFirst) {
    auto list = std::make_unique<TStringList>();
    ToStrings(ADataSet, AKeyField, AResultField, *list, FromFirst, true, false, "", "", {});
    return list;
}

void TTDataSet::ToStrings(TDataSet& ADataSet, const std::string& AKeyField, const std::string& AResultField,
                          TStrings& AStrings, bool FromFirst, bool ClearStrings, bool ACharKey,
                          const std::string& ASortFieldName, const std::string& AResultField2,
                          const TExtQueryAsStringsTypes& ATypes) {
    // An inactive dataset leaves the list untouched, not even cleared.
    if (!ADataSet.Active())
        return;
    const TUpdateScope update(AStrings);
    if (ClearStrings)
        AStrings.Clear();
    // Without FromFirst, the walk starts at the current row.
    if (FromFirst)
        ADataSet.First();
    for (const TExtQueryAsStringsType type : AllTypes) {
        if (ATypes.Contains(type))
            AStrings.AddObject(ExtQueryAsStringsTypeCaption(type),
                               IntegerToObject(ExtQueryAsStringsTypeValues[static_cast<size_t>(type)]));
    }
    const TField& result = ADataSet.FieldByName(AResultField);
    const TField* sort = ASortFieldName.empty() ? nullptr : &ADataSet.FieldByName(ASortFieldName);
    const TField* result2 = AResultField2.empty() ? nullptr : &ADataSet.FieldByName(AResultField2);
    const TField* key = AKeyField.empty() ? nullptr : &ADataSet.FieldByName(AKeyField);
    for (; !ADataSet.Eof(); ADataSet.Next()) {
        std::string text = result.AsString();
        if (sort != nullptr)
            text = TString::LeftPadStr(sort->AsString(), U' ', 3) + ". " + text;
        if (result2 != nullptr)
            text += " " + result2->AsString();
        // Without a key field, entries carry no object.
        if (key == nullptr) {
            AStrings.Add(text);
        } else if (ACharKey) {
            // With a character key, the first character's code, masked to its low 8 bits, is
            // stored. For example, "B" gives 66, and rows with an empty key add nothing.
            const std::u32string keyText = Utf8ToChars(key->AsString());
            if (!keyText.empty())
                AStrings.AddObject(text, IntegerToObject(static_cast<intptr_t>(keyText[0] & 0xFFu)));
        } else {
            AStrings.AddObject(text, IntegerToObject(key->AsInteger()));
        }
    }
}

void TTDataSet::TocxImageComboItems(TDataSet& ADataSet, const std::string& AKeyFieldName,
                                    const std::string& AResultFieldNames, TcxImageComboBoxItems& AItems,
                                    const std::string& ATagName, const TExtQueryAsStringsTypes& ATypes) {
    // The items are always rebuilt from scratch, and the rows are read from the first one.
    AItems.Clear();
    for (const TExtQueryAsStringsType type : AllTypes) {
        if (!ATypes.Contains(type))
            continue;
        TcxImageComboBoxItem& item = AItems.Add();
        item.Description = ExtQueryAsStringsTypeCaption(type);
        item.Value = Variant(ExtQueryAsStringsTypeValues[static_cast<size_t>(type)]);
    }
    std::vector<const TField*> results;
    for (size_t pos = 0; pos < AResultFieldNames.size();)
        results.push_back(&ADataSet.FieldByName(ExtractFieldName(AResultFieldNames, pos)));
    const TField& key = ADataSet.FieldByName(AKeyFieldName);
    const TField* tag = ATagName.empty() ? nullptr : &ADataSet.FieldByName(ATagName);
    for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next()) {
        TcxImageComboBoxItem& item = AItems.Add();
        for (size_t i = 0; i < results.size(); ++i)
            item.Description += (i == 0 ? "" : " ") + results[i]->AsString();
        item.Value = key.AsVariant();
        if (tag != nullptr)
            item.Tag = tag->AsInteger();
    }
}

void TTDataSet::FilterSetAndEnable(TClientDataSet& ADataSet, const std::string& AFilter,
                                   bool ALocateFirstRow) {
    // The filter is switched off, given its new text, and switched on again.
    ADataSet.SetFiltered(false);
    ADataSet.SetFilter(AFilter);
    ADataSet.SetFiltered(true);
    if (ALocateFirstRow)
        ADataSet.First();
}

void TTDataSet::ToCSVFieldStrings(TDataSet& ADataSet, TStrings& AStrings, const std::string& ASeparator) {
    // An inactive or exhausted dataset adds nothing, not even the header, and rows are read from
    // the current cursor.
    if (!ADataSet.Active() || ADataSet.Eof())
        return;
    const TUpdateScope update(AStrings);
    std::vector<const TField*> columns;
    std::string header;
    for (int i = 0; i < ADataSet.FieldCount(); ++i) {
        const TField& field = ADataSet.Fields()[i];
        if (!IsExportedType(field.DataType()))
            continue;
        header += (columns.empty() ? "" : ASeparator) + field.FieldName();
        columns.push_back(&field);
    }
    AStrings.Add(header);
    for (; !ADataSet.Eof(); ADataSet.Next()) {
        std::string line;
        for (size_t i = 0; i < columns.size(); ++i) {
            const TField& field = *columns[i];
            if (i > 0)
                line += ASeparator;
            // Booleans are written as True or False, and other values as trimmed text, without
            // quoting.
            if (field.DataType() == ftBoolean)
                line += field.AsBoolean() ? "True" : "False";
            else
                line += Trim(field.AsString());
        }
        AStrings.Add(line);
    }
}

// For each row, the first list entry not yet placed whose object equals the row's value moves to
// the next position. Moved entries keep their order, and entries with no matching row stay after
// them. For example, objects [3,1,2] with rows 1 and 3 become [1,3,2].
void TTDataSet::SortByDataset(TDataSet& ADataSet, TStrings& AStrings, const std::string& APointerFieldName) {
    if (!ADataSet.Active())
        ADataSet.Open();
    const TField& pointer = ADataSet.FieldByName(APointerFieldName);
    int target = 0;
    for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next()) {
        const intptr_t value = pointer.AsInteger();
        // Entries before target are placed already: a second row of the same value takes the
        // next matching entry, not one of them.
        for (int i = target; i < AStrings.Count(); ++i) {
            if (ObjectToInteger(AStrings.Objects(i)) == value) {
                AStrings.Move(i, target);
                ++target;
                break;
            }
        }
    }
}

std::string TTDataSet::ToString(TDataSet& ADataset, const std::string& AFieldName) {
    if (!ADataset.Active())
        return {};
    std::string result;
    const TField& field = ADataset.FieldByName(AFieldName);
    // The values are joined with no separator.
    for (ADataset.First(); !ADataset.Eof(); ADataset.Next())
        result += field.AsString();
    return result;
}

std::string TTDataSet::ToStringByHelper(TDataSet& ADataset, TDataSet& AHelper, const std::string& FKFieldName,
                                        const std::string& HelperPKFieldName,
                                        const std::string& HelperResultFieldName) {
    if (!ADataset.Active())
        return {};
    std::string result;
    const TField& foreignKey = ADataset.FieldByName(FKFieldName);
    const TField& helperResult = AHelper.FieldByName(HelperResultFieldName);
    for (ADataset.First(); !ADataset.Eof(); ADataset.Next()) {
        // Each row looks up the helper row by integer key, which moves the helper's cursor, and
        // rows without a match add nothing.
        if (LocateInteger(AHelper, HelperPKFieldName, foreignKey.AsInteger()))
            result += helperResult.AsString();
    }
    return result;
}

bool TTDataSet::CheckIfFieldExistsSQL(const std::string& AFieldName, const std::string& ATableName) {
    // A cached answer, whether yes or no, skips the query.
    switch (FieldExistsSQLCacheInstance().Check(AFieldName, ATableName)) {
    case fessAlive:
        return true;
    case fessDead:
        return false;
    case fessNotInCache:
        break;
    }
    TExtSQLQuery query(nullptr);
    query.SQL().SetText("/*TTDataSet.CheckIfFieldExistsSQL*/SELECT DISTINCT c.Name\r\n"
                        "FROM SysColumns c WITH (NOLOCK)\r\n"
                        "INNER JOIN SysObjects o WITH (NOLOCK) ON o.id = c.id\r\n"
                        "WHERE o.Name = :TableName AND c.Name = :FieldName");
    query.Params().ParamByName("TableName").SetAsString(ATableName);
    query.Params().ParamByName("FieldName").SetAsString(AFieldName);
    query.Open();
    // A missing column is cached as well, so later checks for it do not query again.
    const bool exists = !query.Eof() && !query.FieldByName("Name").IsNull();
    FieldExistsSQLCacheInstance().AddField(AFieldName, ATableName, exists);
    return exists;
}

bool TTDataSet::SQLObjectExists(const std::string& AObjectName, TSQLObjectType AObjectType) {
    TExtSQLQuery query(nullptr);
    query.SQL().SetText("/*TTDataSet.SQLObjectExists*/SELECT COUNT(*) AS ObjectCount\r\n"
                        "FROM SysObjects WITH (NOLOCK)\r\n"
                        "WHERE Name = :ObjectName AND xtype = :ObjectType");
    query.Params().ParamByName("ObjectName").SetAsString(AObjectName);
    query.Params()
        .ParamByName("ObjectType")
        .SetAsString(SQLObjectTypeCodes[static_cast<size_t>(AObjectType)]);
    query.Open();
    return query.Fields()[0].AsInteger() > 0;
}

bool TTDataSet::LoadFromBlob(const TField* AField, TMemoryStream* Stream) {
    if (AField == nullptr || Stream == nullptr)
        return false;
    // The field's text is written at the stream's current position, and the stream is then rewound
    // for the reader.
    const std::string text = AField->AsString();
    Stream->Write(text.data(), text.size());
    Stream->SetPosition(0);
    return true;
}

bool TTDataSet::SaveToBlob(TMemoryStream* Stream, TField* AField) {
    if (Stream == nullptr || AField == nullptr)
        return false;
    // The whole stream is read from its start, and the text is shrunk to the bytes actually read.
    std::string text(Stream->Size(), '\0');
    Stream->SetPosition(0);
    text.resize(Stream->Read(text.data(), text.size()));
    AField->SetAsString(text);
    return true;
}

bool TTDataSet::CopyBlob(const TField& AFromField, TField& AToField) {
    // Both fields must hold blob types, or EInvalidCast is thrown; otherwise the result is true.
    if (!IsBlobType(AFromField.DataType()) || !IsBlobType(AToField.DataType()))
        throw EInvalidCast("Invalid class typecast");
    TMemoryStream stream;
    LoadFromBlob(&AFromField, &stream);
    SaveToBlob(&stream, &AToField);
    return true;
}

// This registers the unit's initialisation and finalisation, which create and free the column
// cache.
TUnitInfo DataSetCLUnit() {
    return {"DataSetCL", TUnitController::Initialization, TUnitController::Finalization};
}
