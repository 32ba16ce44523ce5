#pragma once
// TTDataSet: operations on datasets and their fields, class methods only, with a process-wide
// cache of which database tables have which columns and a test whether a database object
// exists. The dataset operations raise the data layer's EDatabaseError for unknown field names;
// the two database tests pass on the errors of the query layer. The datasets of the data layer
// define one field per column of their result, so their field definitions are their fields.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/util/SQLTL.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/EnumSet.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/ImageComboBox.h"

// The special entries that list-filling operations put before the rows.
enum TExtQueryAsStringsType { eqastNone, eqastEmpty, eqastDefault, eqastAll };
using TExtQueryAsStringsTypes = TEnumSet<TExtQueryAsStringsType, 4>;

// The value an entry of each kind carries: -1 to -4.
inline constexpr std::array<int32_t, 4> ExtQueryAsStringsTypeValues = {-1, -2, -3, -4};
// The entry's translatable caption: "<None>" or "<All>".
std::string ExtQueryAsStringsTypeCaption(TExtQueryAsStringsType AType);

class TTDataSet : public TObject {
public:
    TTDataSet() = delete;
    std::string ClassName() const override { return "TTDataSet"; }

    enum TFieldExistsSQLState { fessNotInCache, fessAlive, fessDead };

    // Answers for table/column pairs, keyed case-insensitively. Never invalidated: a column
    // added while the process runs is seen only by a new process.
    class TFieldExistsSQLCache : public TObject {
    public:
        std::string ClassName() const override { return "TFieldExistsSQLCache"; }

        // Appends the answer; an earlier entry for the pair is not looked for and keeps answering.
        void AddField(const std::string& AFieldName, const std::string& ATableName, bool AExists);
        TFieldExistsSQLState Check(const std::string& AFieldName, const std::string& ATableName) const;

    private:
        TStringList FCache;
    };

    static bool CheckIfFieldDefExists(const std::string& AFieldName, const TDataSet& ADataSet);
    static bool CheckIfFieldExists(const std::string& AFieldName, const TDataSet& ADataSet);

    // A new list filled by ToStrings, cleared first, without special entries.
    static std::unique_ptr<TStringList> ToStringList(TDataSet& ADataSet, const std::string& AKeyField,
                                                     const std::string& AResultField, bool FromFirst);
    // Adds one entry per row from the current one (from the first with FromFirst) to the end,
    // after an entry for each member of ATypes; nothing when the dataset is closed. The entry's
    // text is AResultField, led by ASortFieldName padded or cut to 3 characters and ". ", and
    // followed by a blank and AResultField2 where they are given. Its object is the integer of
    // AKeyField, or with ACharKey the low 8 bits of its first character (rows with an empty key
    // are then skipped); none without AKeyField.
    static void ToStrings(TDataSet& ADataSet, const std::string& AKeyField, const std::string& AResultField,
                          TStrings& AStrings, bool FromFirst, bool ClearStrings, bool ACharKey,
                          const std::string& ASortFieldName, const std::string& AResultField2,
                          const TExtQueryAsStringsTypes& ATypes);
    // Appends a header line of the field names and one line per row from the current one, the
    // values joined by ASeparator unquoted: "True"/"False" for Booleans, else the trimmed text.
    // Only fields of plain value types take part (no memos, blobs, FMTBcd or fixed-char fields).
    // Nothing when the dataset is closed or after its last row.
    static void ToCSVFieldStrings(TDataSet& ADataSet, TStrings& AStrings, const std::string& ASeparator);
    // Moves the entries whose integer object matches APointerFieldName of a row to the front, in
    // the rows' order; the others follow in their old order. Opens the dataset when closed.
    static void SortByDataset(TDataSet& ADataSet, TStrings& AStrings, const std::string& APointerFieldName);
    // Fills AItems anew: one item per member of ATypes (its caption, its value, tag 0), then from
    // the first row one per row: the texts of AResultFieldNames (";"-separated) joined by blanks,
    // the value of AKeyFieldName, and the integer of ATagName as tag when that is given.
    static void TocxImageComboItems(TDataSet& ADataSet, const std::string& AKeyFieldName,
                                    const std::string& AResultFieldNames, TcxImageComboBoxItems& AItems,
                                    const std::string& ATagName, const TExtQueryAsStringsTypes& ATypes);
    // Filtering off, Filter := AFilter, filtering on; with ALocateFirstRow the first row becomes
    // current.
    static void FilterSetAndEnable(TClientDataSet& ADataSet, const std::string& AFilter,
                                   bool ALocateFirstRow);
    // The texts of AFieldName of every row, concatenated; the empty text when closed.
    static std::string ToString(TDataSet& ADataset, const std::string& AFieldName);
    // For every row, the text of HelperResultFieldName of the row of AHelper whose
    // HelperPKFieldName equals the row's FKFieldName as an integer, concatenated; rows without a
    // match add nothing. AHelper's current row moves. The empty text when ADataset is closed.
    static std::string ToStringByHelper(TDataSet& ADataset, TDataSet& AHelper, const std::string& FKFieldName,
                                        const std::string& HelperPKFieldName,
                                        const std::string& HelperResultFieldName);

    // Whether the database table has the column, asked on the default connection state once per
    // pair and then answered from the cache.
    static bool CheckIfFieldExistsSQL(const std::string& AFieldName, const std::string& ATableName);
    // Whether the database holds an object of that name and kind; not cached.
    static bool SQLObjectExists(const std::string& AObjectName, TSQLObjectType AObjectType);

    // The field's value as UTF-8 text written into Stream at its position, then Stream set back
    // to its start; False when either is nil.
    static bool LoadFromBlob(const TField* AField, TMemoryStream* Stream);
    // The whole of Stream read as UTF-8 text into the field; False when either is nil.
    static bool SaveToBlob(TMemoryStream* Stream, TField* AField);
    // Copies the content of one blob or memo field into another; EInvalidCast for a field of
    // another kind.
    static bool CopyBlob(const TField& AFromField, TField& AToField);
};

// The unit's cache, created when first asked for while the unit has none.
TTDataSet::TFieldExistsSQLCache& FieldExistsSQLCacheInstance();

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo DataSetCLUnit();
