#pragma once
// TBaseMX, the base of the master/detail data modules: a component on a connection state that
// owns a master client dataset and optionally a detail one, tells whether anything is unsaved,
// applies or discards the changes as a whole, validates rows into a TValidateDataSet and reloads
// its data between two notification events.

#include <functional>
#include <memory>
#include <utility>

#include "framework/data/BaseX.h"
#include "platform/db/ClientDataSet.h"
#include "platform/rtl/Exception.h"

enum class TApplyMode { amInsert, amDelete };

// Decides what to do with rows that failed validation; stored for descendants.
using THandleInvalidData = std::function<bool(TDataSet* DataSet, TValidateDataSet* ErrorDataSet)>;

class TBaseMX : public TComponent {
public:
    // No state yet; ApplyMode amInsert.
    explicit TBaseMX(TComponent* AOwner);
    ~TBaseMX() override;
    std::string ClassName() const override { return "TBaseMX"; }

    // Makes a module of class T (constructor arguments AOwner, AArgs...) and then sets its state
    // through the virtual SetState. The module belongs to AOwner, or to the caller when AOwner is
    // nil; it is freed again when setting the state raises.
    template <class T, class... TArgs>
    static T* Create(TComponent* AOwner, TXState* AState, TArgs&&... AArgs) {
        std::unique_ptr<T> module(new T(AOwner, std::forward<TArgs>(AArgs)...));
        module->SetState(AState);
        return module.release();
    }

    virtual TClientDataSet* GetMasterDataset() = 0;
    // Nil in the base.
    virtual TClientDataSet* GetDetailDataset() { return nullptr; }
    // A provider's before-update hook for descendants; the base leaves the change to the provider.
    virtual void DoBeforeUpdateRecord(TObject* Sender, TDataSet* SourceDS, TClientDataSet* DeltaDS,
                                      TUpdateKind UpdateKind, bool& Applied);
    TXState* State() const { return FState; }
    virtual void SetState(TXState* Value);
    // Whether the master or the detail dataset, open, holds changes once a pending edit is posted.
    virtual bool GetModified();
    bool Modified() { return GetModified(); }
    // The base reloads nothing.
    virtual bool DoReloadData() { return false; }
    // Nothing in the base.
    virtual void ValidateRowData(TDataSet* DataSet);
    // True in the base.
    virtual bool ValidateData() { return true; }
    virtual bool ApplyData() = 0;
    virtual void DiscardData() = 0;

    TApplyMode ApplyMode() const { return FApplyMode; }
    // Another mode is taken only when applying the pending changes succeeds.
    void SetApplyMode(TApplyMode Value);
    // Made on first use; owned by the module.
    TValidateDataSet* ValidateDataSet();
    // Set by descendants; nil in the base.
    const EDatabaseError* GenericException() const { return FGenericException.get(); }
    // BeforeRefreshData, DoReloadData, AfterRefreshData; gives DoReloadData's answer.
    bool ReloadData();

    THandleInvalidData HandleInvalidData;
    TNotifyEvent BeforeRefreshData;
    TNotifyEvent AfterRefreshData;

protected:
    void Notification(TComponent* AComponent, TOperation operation) override;

    std::unique_ptr<EDatabaseError> FGenericException;

private:
    TXState* FState = nullptr;
    TValidateDataSet* FValidateDataSet = nullptr;
    TApplyMode FApplyMode = TApplyMode::amInsert;
};
