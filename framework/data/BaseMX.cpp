/*
 * Base behaviour of the master/detail modules. The state and the validation dataset are watched
 * through free notifications, so Notification clears either pointer when that component is freed.
 * GetModified asks both datasets, ReloadData brackets DoReloadData with its two events, and
 * SetApplyMode applies pending changes before switching.
 */
#include "framework/data/BaseMX.h"

TBaseMX::TBaseMX(TComponent* AOwner) : TComponent(AOwner) {}

TBaseMX::~TBaseMX() {
    if (FState != nullptr)
        FState->RemoveFreeNotification(this);
}

void TBaseMX::DoBeforeUpdateRecord(TObject* /*Sender*/, TDataSet* /*SourceDS*/, TClientDataSet* /*DeltaDS*/,
                                   TUpdateKind /*UpdateKind*/, bool& Applied) {
    Applied = false;
}

void TBaseMX::SetState(TXState* Value) {
    if (FState == Value)
        return;
    if (FState != nullptr)
        FState->RemoveFreeNotification(this);
    FState = Value;
    if (FState != nullptr)
        FState->FreeNotification(this);
}

namespace {

bool HasChanges(TClientDataSet* ADataSet) {
    if (ADataSet == nullptr || !ADataSet->Active())
        return false;
    // Returning to browse mode posts a pending edit first, so it counts in ChangeCount.
    ADataSet->CheckBrowseMode();
    return ADataSet->ChangeCount() > 0;
}

} // namespace

bool TBaseMX::GetModified() {
    // The master is asked first and on its own, so both datasets get their pending edits posted; a
    // plain || would skip the master whenever the detail has changes.
    const bool master = HasChanges(GetMasterDataset());
    return HasChanges(GetDetailDataset()) || master;
}

void TBaseMX::ValidateRowData(TDataSet* /*DataSet*/) {}

void TBaseMX::SetApplyMode(TApplyMode Value) {
    // ApplyData runs only when the mode really changes.
    if (Value != FApplyMode && ApplyData())
        FApplyMode = Value;
}

TValidateDataSet* TBaseMX::ValidateDataSet() {
    if (FValidateDataSet == nullptr) {
        FValidateDataSet = new TValidateDataSet(this);
        FValidateDataSet->FreeNotification(this);
    }
    return FValidateDataSet;
}

bool TBaseMX::ReloadData() {
    if (BeforeRefreshData)
        BeforeRefreshData(this);
    const bool reloaded = DoReloadData();
    if (AfterRefreshData)
        AfterRefreshData(this);
    return reloaded;
}

void TBaseMX::Notification(TComponent* AComponent, TOperation operation) {
    if (operation == TOperation::opRemove) {
        if (AComponent == FState)
            FState = nullptr;
        if (AComponent == FValidateDataSet)
            FValidateDataSet = nullptr;
    }
    TComponent::Notification(AComponent, operation);
}
