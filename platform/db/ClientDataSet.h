#pragma once
// TClientDataSet: an in-memory dataset that takes its rows from a TDataSetProvider (or, with
// CreateDataSet, starts empty from its FieldDefs) and keeps a log of the changes made to them:
// the original values of edited rows, the rows inserted and the rows deleted. ApplyUpdates hands
// the log to the provider; what it wrote leaves the log, and each failed change is offered to
// OnReconcileError. Closing discards the rows, the log and the indexes.
// A cursor sees the rows through its view: those its filter passes, in the order of its index.
// Clones (CloneCursor) share the rows, the log and the indexes with their source, each with a
// view and a current row of its own.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/DataSetFilter.h"
#include "platform/db/Provider.h"
#include "platform/rtl/Exception.h"

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// The answer to a change the provider could not write: leave it in the log, leave it and every
// later one, or undo it in the client.
enum class TReconcileAction { raSkip, raAbort, raCancel };

class TClientDataSet;
using TReconcileErrorEvent = std::function<void(TClientDataSet* DataSet, const EDatabaseError& E,
                                                TUpdateKind UpdateKind, TReconcileAction& Action)>;

enum class TIndexOption { ixUnique, ixCaseInsensitive };
using TIndexOptions = TEnumSet<TIndexOption, 2>;

struct TIndexDef {
    std::string Name;
    // ";"-separated.
    std::string Fields;
    TIndexOptions Options;
};

using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;

class TClientDataSet;

// A field whose value is a set of rows of its own, with the fields ChildDefs describe. The
// dataset attached to it (TClientDataSet::SetDataSetField) shows the rows of the current row and
// follows the row as it changes; the rows stay in memory with their row.
class TDataSetField : public TField {
public:
    TDataSetField(TDataSet* ADataSet, int AIndex, const TFieldDef& ADef)
        : TField(ADataSet, AIndex, ADef), FChildDefs(ADef.ChildDefs) {}
    ~TDataSetField() override;
    std::string ClassName() const override { return "TDataSetField"; }

    const std::vector<TFieldDef>& ChildDefs() const { return FChildDefs; }
    // The attached dataset; when none is, the field makes one of its dataset's
    // NestedDataSetClass, which it owns, and attaches it.
    TClientDataSet* NestedDataSet();

private:
    friend class TClientDataSet;
    std::vector<TFieldDef> FChildDefs;
    TClientDataSet* FNestedDataSet = nullptr;
    std::unique_ptr<TClientDataSet> FOwnedNestedDataSet;
};

class TClientDataSet : public TDataSet {
public:
    explicit TClientDataSet(TComponent* AOwner = nullptr);
    ~TClientDataSet() override;
    std::string ClassName() const override { return "TClientDataSet"; }

    TDataSetProvider* Provider() const { return FProvider; }
    void SetProvider(TDataSetProvider* Value);
    // The fields the dataset opens with. CreateDataSet makes the data fields of its data
    // definitions; rows from the provider keep the provider's data fields, each taking what a
    // definition of its name says (Required, Currency, Precision, FieldClass). Then come the
    // internally calculated fields, kept with the rows, and the calculated and lookup ones,
    // computed whenever a row becomes current or is posted (OnCalcFields).
    std::vector<TFieldDef>& FieldDefs() { return FFieldDefs; }
    // Opens the dataset empty with FieldDefs, without a provider's rows.
    void CreateDataSet();
    // FieldDefs become the fields the provider serves; no row is fetched. Raises EDatabaseError
    // without a provider.
    void FetchFieldDefs();

    // Shows the rows of Value's current row (the dataset closes first, and opens when Value's
    // dataset is open); nil lets them go. Without a current row there the rows are none and
    // cannot be added to.
    TDataSetField* DataSetField() const { return FDataSetField; }
    virtual void SetDataSetField(TDataSetField* Value);
    // Makes the datasets the dataset fields make for themselves; a plain TClientDataSet when
    // empty.
    std::function<std::unique_ptr<TClientDataSet>()> NestedDataSetClass;

    // Opens this dataset as a second cursor over ASource's rows (ASource must be open), with
    // its field definitions but no filter, index or events of its own. Changes through either cursor are the
    // other's too.
    void CloneCursor(TClientDataSet& ASource);

    // Filtering: the rows OnFilterRecord accepts and Filter passes (TFilterExpression). A bad
    // text raises when filtering takes it. Changing the filtering keeps the current row when it
    // still passes, else the row at its position.
    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& Value);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool Value);
    // Called with the dataset on the row in question.
    TFilterRecordEvent OnFilterRecord;

    // Adds an index over Fields of the open dataset; with ixUnique it refuses rows that share a
    // key ("Key violation."), also later when a post would make two rows share one.
    void AddIndex(const std::string& Name, const std::string& Fields, TIndexOptions Options);
    const std::vector<TIndexDef>& IndexDefs() const;
    // The index that orders the view; empty for the rows' own order. An index that does not
    // exist raises "Index '<name>' not found", also when the dataset opens.
    const std::string& IndexName() const { return FIndexName; }
    void SetIndexName(const std::string& Value);
    // Orders the view by these fields (";"-separated), ascending, case-sensitive; replaces
    // IndexName and is replaced by it.
    const std::string& IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const std::string& Value);

    TDataSetState State() const { return FState; }
    // Posts a pending edit or insert.
    void CheckBrowseMode() override;
    void Insert() override;
    void Append() override;
    // Edit on an empty dataset inserts.
    void Edit() override;
    void Delete() override;
    void Post() override;
    void Cancel();
    // Fetches the rows again; refused while the log holds changes.
    void Refresh();
    // Moves to record ARecNo (from 1); raises EDatabaseError when there is none.
    void SetRecNo(int ARecNo);

    // The changed, inserted and deleted rows.
    int ChangeCount() const;
    // The status of the current row.
    TUpdateStatus UpdateStatus() const;
    // The value the current row's field had when the rows were fetched or last applied.
    Variant OldValue(int AIndex) const;
    // Forgets the log, keeping the rows as they are.
    void MergeChangeLog();
    // Undoes every logged change.
    void CancelUpdates();
    // Posts a pending change and hands the log, with the provider flags the fields have now, to
    // the provider; gives the number of changes in error. MaxErrors as for
    // TDataSetProvider::ApplyUpdates.
    virtual int ApplyUpdates(int MaxErrors);

    TReconcileErrorEvent OnReconcileError;
    TDataSetNotifyEvent BeforeInsert;
    TDataSetNotifyEvent AfterInsert;
    TDataSetNotifyEvent BeforeEdit;
    TDataSetNotifyEvent AfterEdit;
    TDataSetNotifyEvent BeforePost;
    TDataSetNotifyEvent AfterPost;
    TDataSetNotifyEvent BeforeCancel;
    TDataSetNotifyEvent AfterCancel;
    TDataSetNotifyEvent BeforeDelete;
    TDataSetNotifyEvent AfterDelete;
    TDataSetNotifyEvent BeforeRefresh;
    TDataSetNotifyEvent AfterRefresh;
    TDataSetNotifyEvent OnNewRecord;
    // Sets the calculated fields of the current row; the lookup fields are set before it runs.
    TDataSetNotifyEvent OnCalcFields;

    bool FieldIsNull(int index) override;
    int64_t FieldAsInt64(int index) override;
    double FieldAsFloat(int index) override;
    std::string_view FieldAsText(int index) override;
    Currency FieldAsCurrency(int index) override;
    TDateTime FieldAsDateTime(int index) override;
    Variant FieldValue(int index) override;
    void SetFieldValue(int index, const Variant& value) override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    bool InternalGoto(int recNo) override;
    int InternalRecordCount() override;
    void Notification(TComponent* AComponent, TOperation operation) override;
    bool ReadsFilteredRow() const override;
    bool CalculatingFields() const override { return FCalculating; }

    // Scrolling posts a pending change first.
    void DoBeforeScroll() override;
    // The row that became current, or was posted, has its fields calculated first.
    void DoAfterOpen() override;
    void DoAfterScroll() override;
    virtual void DoOnCalcFields();
    virtual void DoBeforeInsert();
    virtual void DoAfterInsert();
    virtual void DoBeforeEdit();
    virtual void DoAfterEdit();
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoBeforeCancel();
    virtual void DoAfterCancel();
    virtual void DoBeforeDelete();
    virtual void DoAfterDelete();
    virtual void DoBeforeRefresh();
    virtual void DoAfterRefresh();
    virtual void DoOnNewRecord();

private:
    struct TData;
    struct TRow {
        std::vector<Variant> Values;
        // The values before the first logged edit; empty for unmodified and inserted rows.
        std::vector<Variant> Original;
        TUpdateStatus Status = TUpdateStatus::usUnmodified;
        // Changes with every value set, so that calculated fields know when to follow.
        unsigned Stamp = 0;
        // The rows of the dataset fields, by field index; made on first use.
        std::vector<std::shared_ptr<TData>> Nested;
    };
    using TRowPtr = std::shared_ptr<TRow>;
    // What a dataset shares with its clones. Version changes with every change of the rows, so
    // that each cursor knows when to build its view anew.
    struct TData {
        std::vector<TFieldDescription> Descriptions;
        // In their own order: as fetched, then appended or inserted.
        std::vector<TRowPtr> Rows;
        std::vector<TRowPtr> Deleted;
        std::vector<TIndexDef> Indexes;
        // The values a row keeps: the data fields', then the internally calculated ones'.
        size_t Width = 0;
        bool ReadOnly = false;
        unsigned Version = 0;
    };
    // The fields of an index with their comparison.
    struct TIndexKey {
        std::vector<int> Fields;
        bool CaseInsensitive = false;
    };
    // A logged change with where its row is: an index into FRows, or into FDeleted.
    struct TLogged {
        TUpdateKind Kind;
        size_t Index;
    };

    void CheckCanModify() const;
    void BeginInsert(size_t AViewPosition, size_t ARowPosition);
    void MoveTo(int AIndex);
    TRow& CurrentRow();
    const Variant& CurrentValue(int AIndex);
    void LoadPacket(TDataPacket APacket);
    void Changed() { ++FData->Version; }
    // Builds the view anew when the rows changed since it was built.
    void SyncView();
    // The rows the filter passes in the index's order; the current row stays current where it is
    // still in the view. While it is being edited and would leave the view, the view waits.
    void BuildView();
    // Orders the view by an index or by fields (the other one empty); kept as it was on failure.
    void SetOrder(const std::string& AIndexName, const std::string& AIndexFieldNames);
    bool Accepts(const TRowPtr& ARow);
    TIndexKey KeyOf(const std::string& AFields, bool ACaseInsensitive) const;
    static int CompareKeys(const TIndexKey& AKey, const TRow& A, const TRow& B);
    // The active ordering: IndexName's or IndexFieldNames'; no fields for the rows' order.
    TIndexKey ActiveKey() const;
    // Raises "Key violation." when ARow shares the key of a unique index with another row.
    void CheckUnique(const TRow& ARow) const;
    void RemoveRow(const TRowPtr& ARow);
    void AddFields();
    // Computes the calculated and lookup fields of the current row unless they are up to date.
    void CalculateFields();
    void CheckRequired(const TRow& ARow) const;
    // The rows of the attached dataset field in its dataset's current row, or read-only rows of
    // none when there is no current row.
    std::shared_ptr<TData> NestedData();
    // The attached datasets of the dataset fields show the current row's rows.
    void NestedDataSetsFollow();
    void FollowMaster();
    std::vector<TLogged> ChangeLog() const;
    TDelta BuildDelta(const std::vector<TLogged>& ALog) const;
    // Settles the log after the provider's answer: written changes leave it, failed ones are
    // reconciled.
    void SettleLog(const std::vector<TLogged>& ALog, const TResolveResult& AResult);
    void Revert(const TLogged& AEntry, std::vector<bool>& ARowsToDrop, std::vector<bool>& ADeletedToDrop);
    void DropMarked(const std::vector<bool>& ARowsToDrop, const std::vector<bool>& ADeletedToDrop);

    TDataSetProvider* FProvider = nullptr;
    std::vector<TFieldDef> FFieldDefs;
    std::shared_ptr<TData> FData;
    // The data CloneCursor opens on.
    std::shared_ptr<TData> FCloneOf;
    std::vector<TRowPtr> FView;
    unsigned FViewVersion = 0;
    // A position in FView.
    int FCurrent = -1;
    TDataSetState FState = TDataSetState::dsInactive;
    // The values of the row being edited, for Cancel.
    std::vector<Variant> FEditBackup;
    bool FCreating = false;
    std::string FTextBuffer;
    std::string FFilter;
    bool FFiltered = false;
    std::unique_ptr<TFilterExpression> FFilterExpression;
    // The row OnFilterRecord is asked about, read in place of the current one.
    const TRow* FFilterRow = nullptr;
    std::string FIndexName;
    std::string FIndexFieldNames;
    // The index of the first calculated or lookup field; their values for FCalcRow as it was at
    // FCalcStamp.
    int FCalcFirst = 0;
    std::vector<Variant> FCalcValues;
    TRowPtr FCalcRow;
    unsigned FCalcStamp = 0;
    bool FCalculating = false;
    friend class TDataSetField;
    TDataSetField* FDataSetField = nullptr;
};
