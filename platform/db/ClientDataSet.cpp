#include "platform/db/ClientDataSet.h"

#include <algorithm>

#include "platform/rtl/Exception.h"

namespace {

const Variant& NullValue() {
    static const Variant null = Null();
    return null;
}

bool IsNullValue(const Variant& AValue) {
    return AValue.IsNull() || AValue.IsEmpty();
}

} // namespace

TClientDataSet::TClientDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TClientDataSet::~TClientDataSet() {
    SetProvider(nullptr);
}

void TClientDataSet::SetProvider(TDataSetProvider* Value) {
    if (FProvider != nullptr)
        FProvider->RemoveFreeNotification(this);
    FProvider = Value;
    if (FProvider != nullptr)
        FProvider->FreeNotification(this);
}

void TClientDataSet::Notification(TComponent* AComponent, TOperation operation) {
    if (operation == TOperation::opRemove && AComponent != nullptr && AComponent == FProvider)
        FProvider = nullptr;
    TDataSet::Notification(AComponent, operation);
}

void TClientDataSet::CreateDataSet() {
    Close();
    FCreating = true;
    try {
        Open();
    } catch (...) {
        FCreating = false;
        throw;
    }
    FCreating = false;
}

void TClientDataSet::LoadPacket(TDataPacket APacket) {
    FDescriptions = std::move(APacket.Fields);
    FReadOnly = APacket.ReadOnly;
    FRows.clear();
    FRows.reserve(APacket.Rows.size());
    for (std::vector<Variant>& values : APacket.Rows)
        FRows.push_back({std::move(values), {}, TUpdateStatus::usUnmodified});
    FDeleted.clear();
}

void TClientDataSet::FetchFieldDefs() {
    if (FProvider == nullptr)
        DatabaseError("Missing data provider or data packet");
    FFieldDefs.clear();
    for (const TFieldDescription& field : FProvider->GetFieldDescriptions())
        FFieldDefs.push_back({field.Name, field.DataType, field.Size});
}

void TClientDataSet::InternalOpen() {
    TDataPacket packet;
    if (FCreating) {
        for (const TFieldDef& def : FFieldDefs)
            packet.Fields.push_back(
                {def.Name, def.DataType, def.Size, {TProviderFlag::pfInUpdate, TProviderFlag::pfInWhere}});
    } else {
        if (FProvider == nullptr)
            DatabaseError("Missing data provider or data packet");
        packet = FProvider->GetRecords();
    }
    LoadPacket(std::move(packet));
    for (size_t i = 0; i < FDescriptions.size(); ++i) {
        const TFieldDescription& description = FDescriptions[i];
        AddField(description.Name, description.DataType, description.Size);
        Fields()[static_cast<int>(i)].ProviderFlags = description.ProviderFlags;
    }
    FCurrent = -1;
    FState = TDataSetState::dsBrowse;
}

void TClientDataSet::InternalClose() {
    FRows.clear();
    FDeleted.clear();
    FEditBackup.clear();
    FCurrent = -1;
    FState = TDataSetState::dsInactive;
}

bool TClientDataSet::InternalGoto(int recNo) {
    if (recNo < 0 || recNo >= static_cast<int>(FRows.size()))
        return false;
    FCurrent = recNo;
    return true;
}

int TClientDataSet::InternalRecordCount() {
    return static_cast<int>(FRows.size());
}

void TClientDataSet::MoveTo(int AIndex) {
    FCurrent = AIndex;
    SetCurrentRecord(AIndex);
}

TClientDataSet::TRow& TClientDataSet::CurrentRow() {
    return FRows.at(static_cast<size_t>(FCurrent));
}

const Variant& TClientDataSet::CurrentValue(int AIndex) {
    if (FCurrent < 0 || FCurrent >= static_cast<int>(FRows.size()))
        return NullValue();
    return CurrentRow().Values.at(static_cast<size_t>(AIndex));
}

bool TClientDataSet::FieldIsNull(int index) {
    return IsNullValue(CurrentValue(index));
}

int64_t TClientDataSet::FieldAsInt64(int index) {
    const Variant& value = CurrentValue(index);
    return IsNullValue(value) ? 0 : value.AsInt64();
}

double TClientDataSet::FieldAsFloat(int index) {
    const Variant& value = CurrentValue(index);
    return IsNullValue(value) ? 0.0 : value.AsFloat();
}

std::string_view TClientDataSet::FieldAsText(int index) {
    const Variant& value = CurrentValue(index);
    FTextBuffer = IsNullValue(value) ? std::string() : value.AsString();
    return FTextBuffer;
}

Currency TClientDataSet::FieldAsCurrency(int index) {
    const Variant& value = CurrentValue(index);
    return IsNullValue(value) ? Currency() : value.AsCurrency();
}

TDateTime TClientDataSet::FieldAsDateTime(int index) {
    const Variant& value = CurrentValue(index);
    return IsNullValue(value) ? 0.0 : value.AsDateTime();
}

Variant TClientDataSet::FieldValue(int index) {
    return CurrentValue(index);
}

void TClientDataSet::SetFieldValue(int index, const Variant& value) {
    CheckCanModify();
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        DatabaseError("Dataset not in edit or insert mode");
    CurrentRow().Values.at(static_cast<size_t>(index)) = value.IsEmpty() ? Null() : value;
}

void TClientDataSet::CheckCanModify() const {
    CheckActive();
    if (FReadOnly)
        DatabaseError("Cannot modify a read-only dataset");
}

void TClientDataSet::CheckBrowseMode() {
    CheckActive();
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        Post();
}

void TClientDataSet::DoBeforeScroll() {
    CheckBrowseMode();
    TDataSet::DoBeforeScroll();
}

void TClientDataSet::BeginInsert(size_t APosition) {
    CheckCanModify();
    CheckBrowseMode();
    DoBeforeInsert();
    DoBeforeScroll();
    TRow row;
    row.Values.assign(FDescriptions.size(), Null());
    row.Status = TUpdateStatus::usInserted;
    FRows.insert(FRows.begin() + static_cast<std::ptrdiff_t>(APosition), std::move(row));
    MoveTo(static_cast<int>(APosition));
    FState = TDataSetState::dsInsert;
    DoOnNewRecord();
    DoAfterInsert();
    DoAfterScroll();
}

void TClientDataSet::Insert() {
    BeginInsert(FCurrent < 0 ? 0 : static_cast<size_t>(FCurrent));
}

void TClientDataSet::Append() {
    BeginInsert(FRows.size());
}

void TClientDataSet::Edit() {
    CheckCanModify();
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        return;
    if (FRows.empty()) {
        Insert();
        return;
    }
    DoBeforeEdit();
    FEditBackup = CurrentRow().Values;
    FState = TDataSetState::dsEdit;
    DoAfterEdit();
}

void TClientDataSet::Post() {
    CheckActive();
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        DatabaseError("Dataset not in edit or insert mode");
    DoBeforePost();
    TRow& row = CurrentRow();
    if (FState == TDataSetState::dsEdit && row.Status == TUpdateStatus::usUnmodified &&
        row.Values != FEditBackup) {
        row.Original = std::move(FEditBackup);
        row.Status = TUpdateStatus::usModified;
    }
    FEditBackup.clear();
    FState = TDataSetState::dsBrowse;
    DoAfterPost();
}

void TClientDataSet::Cancel() {
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        return;
    DoBeforeCancel();
    if (FState == TDataSetState::dsInsert) {
        FRows.erase(FRows.begin() + FCurrent);
        MoveTo(std::min(FCurrent, static_cast<int>(FRows.size()) - 1));
    } else {
        CurrentRow().Values = std::move(FEditBackup);
    }
    FEditBackup.clear();
    FState = TDataSetState::dsBrowse;
    DoAfterCancel();
}

void TClientDataSet::Delete() {
    CheckCanModify();
    if (FState == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (FRows.empty())
        DatabaseError("Cannot perform this operation on an empty dataset");
    if (FState == TDataSetState::dsEdit) {
        CurrentRow().Values = std::move(FEditBackup);
        FEditBackup.clear();
        FState = TDataSetState::dsBrowse;
    }
    DoBeforeDelete();
    DoBeforeScroll();
    TRow& row = CurrentRow();
    if (row.Status != TUpdateStatus::usInserted) {
        TRow deleted;
        deleted.Values = row.Status == TUpdateStatus::usModified ? row.Original : row.Values;
        deleted.Status = TUpdateStatus::usDeleted;
        FDeleted.push_back(std::move(deleted));
    }
    FRows.erase(FRows.begin() + FCurrent);
    MoveTo(std::min(FCurrent, static_cast<int>(FRows.size()) - 1));
    DoAfterDelete();
    DoAfterScroll();
}

void TClientDataSet::Refresh() {
    CheckBrowseMode();
    if (ChangeCount() > 0)
        DatabaseError("Must apply updates before refreshing data");
    if (FProvider == nullptr)
        DatabaseError("Missing data provider or data packet");
    DoBeforeRefresh();
    LoadPacket(FProvider->GetRecords());
    MoveTo(std::min(std::max(FCurrent, 0), static_cast<int>(FRows.size()) - 1));
    DoAfterRefresh();
}

void TClientDataSet::SetRecNo(int ARecNo) {
    CheckActive();
    if (ARecNo < 1 || ARecNo > static_cast<int>(FRows.size()))
        DatabaseError("Record " + std::to_string(ARecNo) + " not found");
    DoBeforeScroll();
    MoveTo(ARecNo - 1);
    DoAfterScroll();
}

int TClientDataSet::ChangeCount() const {
    const auto changed = std::count_if(FRows.begin(), FRows.end(), [](const TRow& row) {
        return row.Status != TUpdateStatus::usUnmodified;
    });
    return static_cast<int>(changed) + static_cast<int>(FDeleted.size());
}

TUpdateStatus TClientDataSet::UpdateStatus() const {
    if (FCurrent < 0 || FCurrent >= static_cast<int>(FRows.size()))
        return TUpdateStatus::usUnmodified;
    return FRows[static_cast<size_t>(FCurrent)].Status;
}

Variant TClientDataSet::OldValue(int AIndex) const {
    CheckActive();
    if (FCurrent < 0 || FCurrent >= static_cast<int>(FRows.size()))
        return Null();
    const TRow& row = FRows[static_cast<size_t>(FCurrent)];
    const auto index = static_cast<size_t>(AIndex);
    switch (row.Status) {
    case TUpdateStatus::usInserted:
        return Null();
    case TUpdateStatus::usModified:
        return row.Original.at(index);
    default:
        return FState == TDataSetState::dsEdit ? FEditBackup.at(index) : row.Values.at(index);
    }
}

void TClientDataSet::MergeChangeLog() {
    CheckBrowseMode();
    for (TRow& row : FRows) {
        row.Status = TUpdateStatus::usUnmodified;
        row.Original.clear();
    }
    FDeleted.clear();
}

void TClientDataSet::CancelUpdates() {
    CheckActive();
    Cancel();
    const std::vector<TLogged> log = ChangeLog();
    std::vector<bool> rowsToDrop(FRows.size(), false);
    std::vector<bool> deletedToDrop(FDeleted.size(), false);
    for (const TLogged& entry : log)
        Revert(entry, rowsToDrop, deletedToDrop);
    DropMarked(rowsToDrop, deletedToDrop);
}

std::vector<TClientDataSet::TLogged> TClientDataSet::ChangeLog() const {
    std::vector<TLogged> log;
    for (size_t i = 0; i < FDeleted.size(); ++i)
        log.push_back({TUpdateKind::ukDelete, i});
    for (size_t i = 0; i < FRows.size(); ++i) {
        if (FRows[i].Status == TUpdateStatus::usModified)
            log.push_back({TUpdateKind::ukModify, i});
    }
    for (size_t i = 0; i < FRows.size(); ++i) {
        if (FRows[i].Status == TUpdateStatus::usInserted)
            log.push_back({TUpdateKind::ukInsert, i});
    }
    return log;
}

TDelta TClientDataSet::BuildDelta(const std::vector<TLogged>& ALog) const {
    TDelta delta;
    delta.Fields = FDescriptions;
    for (size_t i = 0; i < delta.Fields.size(); ++i)
        delta.Fields[i].ProviderFlags = Fields()[static_cast<int>(i)].ProviderFlags;
    for (const TLogged& entry : ALog) {
        TDeltaRecord record;
        record.UpdateKind = entry.Kind;
        switch (entry.Kind) {
        case TUpdateKind::ukDelete:
            record.OldValues = FDeleted[entry.Index].Values;
            break;
        case TUpdateKind::ukModify:
            record.OldValues = FRows[entry.Index].Original;
            record.NewValues = FRows[entry.Index].Values;
            break;
        case TUpdateKind::ukInsert:
            record.NewValues = FRows[entry.Index].Values;
            record.OldValues.assign(FDescriptions.size(), Null());
            break;
        }
        delta.Records.push_back(std::move(record));
    }
    return delta;
}

int TClientDataSet::ApplyUpdates(int MaxErrors) {
    CheckBrowseMode();
    if (ChangeCount() == 0)
        return 0;
    if (FProvider == nullptr)
        DatabaseError("Missing data provider or data packet");
    const std::vector<TLogged> log = ChangeLog();
    const TResolveResult result = FProvider->ApplyUpdates(BuildDelta(log), MaxErrors);
    SettleLog(log, result);
    return result.ErrorCount;
}

void TClientDataSet::SettleLog(const std::vector<TLogged>& ALog, const TResolveResult& AResult) {
    std::vector<bool> rowsToDrop(FRows.size(), false);
    std::vector<bool> deletedToDrop(FDeleted.size(), false);
    bool reconciling = true;
    for (size_t i = 0; i < ALog.size(); ++i) {
        const TLogged& entry = ALog[i];
        if (AResult.Outcomes[i] == TResolveOutcome::roApplied && !AResult.RolledBack) {
            if (entry.Kind == TUpdateKind::ukDelete) {
                deletedToDrop[entry.Index] = true;
            } else {
                FRows[entry.Index].Status = TUpdateStatus::usUnmodified;
                FRows[entry.Index].Original.clear();
            }
        } else if (AResult.Outcomes[i] == TResolveOutcome::roFailed && reconciling) {
            TReconcileAction action = TReconcileAction::raSkip;
            if (OnReconcileError)
                OnReconcileError(this, EDatabaseError(AResult.Errors[i]), entry.Kind, action);
            if (action == TReconcileAction::raCancel)
                Revert(entry, rowsToDrop, deletedToDrop);
            reconciling = action != TReconcileAction::raAbort;
        }
    }
    DropMarked(rowsToDrop, deletedToDrop);
}

void TClientDataSet::Revert(const TLogged& AEntry, std::vector<bool>& ARowsToDrop,
                            std::vector<bool>& ADeletedToDrop) {
    switch (AEntry.Kind) {
    case TUpdateKind::ukDelete: {
        TRow restored{FDeleted[AEntry.Index].Values, {}, TUpdateStatus::usUnmodified};
        FRows.push_back(std::move(restored));
        ARowsToDrop.push_back(false);
        ADeletedToDrop[AEntry.Index] = true;
        break;
    }
    case TUpdateKind::ukModify: {
        TRow& row = FRows[AEntry.Index];
        row.Values = std::move(row.Original);
        row.Original.clear();
        row.Status = TUpdateStatus::usUnmodified;
        break;
    }
    case TUpdateKind::ukInsert:
        ARowsToDrop[AEntry.Index] = true;
        break;
    }
}

void TClientDataSet::DropMarked(const std::vector<bool>& ARowsToDrop,
                                const std::vector<bool>& ADeletedToDrop) {
    std::vector<TRow> rows;
    int current = -1;
    for (size_t i = 0; i < FRows.size(); ++i) {
        if (ARowsToDrop[i])
            continue;
        if (static_cast<int>(i) <= FCurrent)
            current = static_cast<int>(rows.size());
        rows.push_back(std::move(FRows[i]));
    }
    FRows = std::move(rows);
    std::vector<TRow> deleted;
    for (size_t i = 0; i < FDeleted.size(); ++i) {
        if (!ADeletedToDrop[i])
            deleted.push_back(std::move(FDeleted[i]));
    }
    FDeleted = std::move(deleted);
    if (current < 0 && !FRows.empty())
        current = 0;
    MoveTo(current);
}

#define CORVANE_CLIENT_EVENT(Method, Handler)                                                                \
    void TClientDataSet::Method() {                                                                          \
        if (Handler)                                                                                         \
            Handler(this);                                                                                   \
    }
CORVANE_CLIENT_EVENT(DoBeforeInsert, BeforeInsert)
CORVANE_CLIENT_EVENT(DoAfterInsert, AfterInsert)
CORVANE_CLIENT_EVENT(DoBeforeEdit, BeforeEdit)
CORVANE_CLIENT_EVENT(DoAfterEdit, AfterEdit)
CORVANE_CLIENT_EVENT(DoBeforePost, BeforePost)
CORVANE_CLIENT_EVENT(DoAfterPost, AfterPost)
CORVANE_CLIENT_EVENT(DoBeforeCancel, BeforeCancel)
CORVANE_CLIENT_EVENT(DoAfterCancel, AfterCancel)
CORVANE_CLIENT_EVENT(DoBeforeDelete, BeforeDelete)
CORVANE_CLIENT_EVENT(DoAfterDelete, AfterDelete)
CORVANE_CLIENT_EVENT(DoBeforeRefresh, BeforeRefresh)
CORVANE_CLIENT_EVENT(DoAfterRefresh, AfterRefresh)
CORVANE_CLIENT_EVENT(DoOnNewRecord, OnNewRecord)
#undef CORVANE_CLIENT_EVENT
