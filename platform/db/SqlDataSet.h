#pragma once
// TCustomSQLDataSet: a dataset fed by a statement of a TSQLConnection. Rows are read from the
// driver as the dataset moves forward; unless UniDirectional, they are also kept so that Prior,
// First and Last can come back to them. Descendants give the statement (GetCommand).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/DbDriver.h"
#include "platform/db/Params.h"

class TSQLConnection;

class TCustomSQLDataSet : public TDataSet {
public:
    explicit TCustomSQLDataSet(TComponent* AOwner = nullptr);
    ~TCustomSQLDataSet() override;
    std::string ClassName() const override { return "TCustomSQLDataSet"; }

    TSQLConnection* SQLConnection() const { return FSQLConnection; }
    // Closes and unprepares the dataset when the connection changes.
    virtual void SetSQLConnection(TSQLConnection* value);
    TParams& Params() { return FParams; }
    const TParams& Params() const { return FParams; }

    bool Prepared() const { return FCommand != nullptr; }
    void SetPrepared(bool value);
    // Keep only the current row (no way back); for long results read once.
    bool UniDirectional = false;
    // Kept for callers that set it.
    bool GetMetadata = true;
    // Rows touched by the last ExecSQL.
    int RowsAffected() const { return FRowsAffected; }

    bool FieldIsNull(int index) override;
    int64_t FieldAsInt64(int index) override;
    double FieldAsFloat(int index) override;
    std::string_view FieldAsText(int index) override;
    Currency FieldAsCurrency(int index) override;
    TDateTime FieldAsDateTime(int index) override;
    Variant FieldValue(int index) override;

    // Called by the connection when it closes or is freed.
    void ConnectionClosing();

protected:
    // Prepares the command on the connection (descendants make the text or call).
    virtual std::unique_ptr<IDbDriverCommand> CreateCommand(TSQLConnection& connection) = 0;
    // Which entry of Params each positional parameter of the command takes.
    virtual const std::vector<int>& ParamBindings() = 0;
    // Runs the command without opening a result, copies output parameter values back into
    // Params and gives the rows touched.
    int ExecuteCommand();

    void InternalOpen() override;
    void InternalClose() override;
    bool InternalGoto(int recNo) override;
    int InternalRecordCount() override;
    void Notification(TComponent* AComponent, TOperation operation) override;

    void CheckConnection() const;
    IDbDriverCommand& PreparedCommand();

private:
    void BindParams();
    void ReadOutputParams();
    bool FetchNext();
    void KeepLiveRow();
    bool OnLiveRow() const { return FCurrent == FFetched - 1 && FLive; }
    const Variant& CachedValue(int index) const;

    TSQLConnection* FSQLConnection = nullptr;
    TParams FParams;
    std::unique_ptr<IDbDriverCommand> FCommand;
    int FRowsAffected = 0;
    // Rows fetched so far; the newest is read from the command while FLive.
    int FFetched = 0;
    int FCurrent = -1;
    bool FLive = false;
    bool FAtEnd = false;
    // Kept rows (all but the live one), by record number, row after row; UniDirectional keeps
    // none.
    std::vector<Variant> FCells;
    int FKeptRows = 0;
    std::string FTextBuffer;
};
