#pragma once
// TClientDataSet: an in-memory dataset that takes its rows from a TDataSetProvider (or, with
// CreateDataSet, starts empty from its FieldDefs) and keeps a log of the changes made to them:
// the original values of edited rows, the rows inserted and the rows deleted. ApplyUpdates hands
// the log to the provider; what it wrote leaves the log, and each failed change is offered to
// OnReconcileError. Closing discards the rows and the log.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DataSet.h"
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

struct TFieldDef {
    std::string Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
};

class TClientDataSet : public TDataSet {
public:
    explicit TClientDataSet(TComponent* AOwner = nullptr);
    ~TClientDataSet() override;
    std::string ClassName() const override { return "TClientDataSet"; }

    TDataSetProvider* Provider() const { return FProvider; }
    void SetProvider(TDataSetProvider* Value);
    // The fields CreateDataSet opens with.
    std::vector<TFieldDef>& FieldDefs() { return FFieldDefs; }
    // Opens the dataset empty with FieldDefs, without a provider's rows.
    void CreateDataSet();
    // FieldDefs become the fields the provider serves; no row is fetched. Raises EDatabaseError
    // without a provider.
    void FetchFieldDefs();

    TDataSetState State() const { return FState; }
    // Posts a pending edit or insert.
    void CheckBrowseMode();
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

    // Scrolling posts a pending change first.
    void DoBeforeScroll() override;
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
    struct TRow {
        std::vector<Variant> Values;
        // The values before the first logged edit; empty for unmodified and inserted rows.
        std::vector<Variant> Original;
        TUpdateStatus Status = TUpdateStatus::usUnmodified;
    };
    // A logged change with where its row is: an index into FRows, or into FDeleted.
    struct TLogged {
        TUpdateKind Kind;
        size_t Index;
    };

    void CheckCanModify() const;
    void BeginInsert(size_t APosition);
    void MoveTo(int AIndex);
    TRow& CurrentRow();
    const Variant& CurrentValue(int AIndex);
    void LoadPacket(TDataPacket APacket);
    std::vector<TLogged> ChangeLog() const;
    TDelta BuildDelta(const std::vector<TLogged>& ALog) const;
    // Settles the log after the provider's answer: written changes leave it, failed ones are
    // reconciled.
    void SettleLog(const std::vector<TLogged>& ALog, const TResolveResult& AResult);
    void Revert(const TLogged& AEntry, std::vector<bool>& ARowsToDrop, std::vector<bool>& ADeletedToDrop);
    void DropMarked(const std::vector<bool>& ARowsToDrop, const std::vector<bool>& ADeletedToDrop);

    TDataSetProvider* FProvider = nullptr;
    std::vector<TFieldDef> FFieldDefs;
    std::vector<TFieldDescription> FDescriptions;
    std::vector<TRow> FRows;
    std::vector<TRow> FDeleted;
    int FCurrent = -1;
    TDataSetState FState = TDataSetState::dsInactive;
    // The values of the row being edited, for Cancel.
    std::vector<Variant> FEditBackup;
    bool FReadOnly = false;
    bool FCreating = false;
    std::string FTextBuffer;
};
