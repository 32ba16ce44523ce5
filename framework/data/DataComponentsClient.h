#pragma once
// The client dataset of the table query (unit DataComponents): TBasicClient keeps the rows a
// TExtQuery's callers browse and edit and writes their changes back; TDataSetFieldClient, its
// base, is also the class of nested detail datasets.

#include "framework/util/zoObserver.h"
#include "platform/db/ClientDataSet.h"

#include <memory>
#include <string>

class TExtQuery;

// The messages a client announces on its EventSubject; the data is the client.
namespace ClientMessages {
inline constexpr int AfterCancel = 1;
inline constexpr int AfterClose = 2;
inline constexpr int AfterDelete = 3;
inline constexpr int AfterEdit = 4;
inline constexpr int AfterInsert = 5;
inline constexpr int AfterOpen = 6;
inline constexpr int AfterPost = 7;
inline constexpr int AfterRefresh = 8;
inline constexpr int AfterScroll = 9;
inline constexpr int BeforeCancel = 10;
inline constexpr int BeforeClose = 11;
inline constexpr int BeforeDelete = 12;
inline constexpr int BeforeEdit = 13;
inline constexpr int BeforeInsert = 14;
inline constexpr int BeforeOpen = 15;
inline constexpr int BeforePost = 16;
inline constexpr int BeforeRefresh = 17;
inline constexpr int BeforeScroll = 18;
inline constexpr int CalcFields = 19;
inline constexpr int NewRecord = 20;
inline constexpr int FieldsCreated = 21;
} // namespace ClientMessages

// A client dataset owned by a table query (Query), also the class of nested detail datasets: with
// MasterFX set it opens on the rows of the master client's dataset field named like its query.
class TDataSetFieldClient : public TClientDataSet {
public:
    using TClientDataSet::TClientDataSet;
    ~TDataSetFieldClient() override;
    std::string ClassName() const override { return "TDataSetFieldClient"; }

    // The owning query; EInvalidCast when the owner is none.
    TExtQuery* Query() const;
    // Not owned; forgotten when it is freed.
    TExtQuery* MasterFX() const { return FMasterFX; }
    void SetMasterFX(TExtQuery* Value);

    // Opening with MasterFX set (unless the dataset field is being assigned) first makes this the
    // nested dataset of the master client's dataset field named like Query; raises when Query has
    // no name or the master client has no such field.
    void SetActive(bool Value) override;
    void SetDataSetField(TDataSetField* Value) override;

protected:
    void Notification(TComponent* AComponent, TOperation operation) override;

private:
    TExtQuery* FMasterFX = nullptr;
    bool FSettingDataSetField = false;
};

// The client dataset of a table query. Every dataset event it goes through is announced on
// EventSubject (ClientMessages). Applying its changes refuses the default read-only state,
// enriches errors with what the server last saw, and reconnects a dead connection once.
class TBasicClient : public TDataSetFieldClient {
public:
    explicit TBasicClient(TComponent* AOwner);
    ~TBasicClient() override;
    std::string ClassName() const override { return "TBasicClient"; }

    TzoSubject& EventSubject() { return *FEventSubject; }
    // Raise the provider's error for a failed change (default True).
    bool ReRaiseReconcileError = true;
    // Called after every open and close.
    TNotifyEvent OnClientActive;

    void SetActive(bool Value) override;
    // Field definitions of ASource's data fields, a dataset created empty with them, then every row
    // of ASource (from its first; its position is restored) appended with those values by position.
    void Assign(TClientDataSet& ASource);
    // The field definitions of the query's statement (built first when DoCreateSQL), read from the
    // server without rows, the client staying closed; then FieldsCreated is announced.
    void CreateFieldDefs(bool DoCreateSQL);
    // Deletes from the first row until the dataset is empty, with the controls disabled meanwhile
    // unless they already were.
    void DeleteAll();
    // False when closed; a pending edit or insert is posted; whether changes are logged.
    bool UpdatesPending();
    // Applies the changes with no error allowed, whatever MaxErrors says; see the source.
    int ApplyUpdates(int MaxErrors) override;
    bool ExtApplyUpdates() { return ApplyUpdates(0) == 0; }
    // RecErrCount: the pending changes, or the changes in error when there were some.
    bool ExtApplyUpdates(int& RecErrCount);
    // Moves to record ARecNo; raises when it is not there afterwards, naming the filtering. AFunction
    // names the caller in the message.
    bool LocateByRecNo(int ARecNo, const std::string& AFunction);
    // The column's value of every row joined by ","; empty when closed. Leaves the dataset at
    // its end.
    std::string GetValuesAsCSV(const std::string& AFieldName);

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoBeforeClose() override;
    void DoAfterClose() override;
    void DoBeforeScroll() override;
    void DoAfterScroll() override;
    void DoBeforeInsert() override;
    void DoAfterInsert() override;
    void DoBeforeEdit() override;
    void DoAfterEdit() override;
    void DoBeforePost() override;
    void DoAfterPost() override;
    void DoBeforeCancel() override;
    void DoAfterCancel() override;
    void DoBeforeDelete() override;
    void DoAfterDelete() override;
    void DoBeforeRefresh() override;
    void DoAfterRefresh() override;
    void DoOnNewRecord() override;
    void DoOnCalcFields() override;

private:
    void Announce(int AMsg);
    int ApplyToServer();
    // M of a failed apply: the error with the query's assigned values.
    std::string FailureMessage(const std::string& AError) const;
    int RecoverApply(const std::string& AMessage);

    std::unique_ptr<TzoSubject> FEventSubject;
    std::string FReconciledError;
};

// The text of the last statement the server saw on connection ASPID; empty on any error.
std::string GetLastSQL(int ASPID);
