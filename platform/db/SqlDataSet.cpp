/*
 * Feeds a dataset from a prepared command of its connection, fetching rows one at a time. The
 * newest fetched row is read straight from the command; when the next row is fetched, the live one
 * is first copied into a flat cell buffer unless UniDirectional, so earlier records can be visited
 * again. The command is taken from and returned to the connection's idle cache, and the dataset
 * drops it without returning it when the connection closes or is freed.
 */
#include "platform/db/SqlDataSet.h"

#include "platform/db/SqlConnection.h"
#include "platform/rtl/Exception.h"

TCustomSQLDataSet::TCustomSQLDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TCustomSQLDataSet::~TCustomSQLDataSet() {
    // The fields go back with the command, so that the next dataset on the same text finds them
    // made.
    if (FSQLConnection != nullptr && FCommand && !Active())
        FSQLConnection->ReturnCommand({std::move(FCommand), TakeSpareFields()});
    SetSQLConnection(nullptr);
}

void TCustomSQLDataSet::SetSQLConnection(TSQLConnection* value) {
    if (value == FSQLConnection)
        return;
    // The command was prepared on the old connection, so it must be released before switching.
    Close();
    SetPrepared(false);
    if (FSQLConnection != nullptr)
        FSQLConnection->UnregisterDataSet(this);
    FSQLConnection = value;
    if (FSQLConnection != nullptr)
        FSQLConnection->RegisterDataSet(this);
}

void TCustomSQLDataSet::CheckConnection() const {
    if (FSQLConnection == nullptr)
        DatabaseError("Missing SQLConnection property");
}

void TCustomSQLDataSet::SetPrepared(bool value) {
    if (value == Prepared())
        return;
    if (value) {
        CheckConnection();
        FCommand = CreateCommand(*FSQLConnection);
        return;
    }
    Close();
    // Without a connection the command is just destroyed by the reset.
    if (FSQLConnection != nullptr)
        FSQLConnection->ReleaseCommand(std::move(FCommand));
    FCommand.reset();
}

IDbDriverCommand& TCustomSQLDataSet::PreparedCommand() {
    SetPrepared(true);
    return *FCommand;
}

void TCustomSQLDataSet::ConnectionClosing() {
    // The connection is emptying its idle cache, so the command is dropped rather than returned;
    // the dataset is unprepared afterwards.
    FCommand.reset();
}

void TCustomSQLDataSet::Notification(TComponent* AComponent, TOperation operation) {
    if (operation == TOperation::opRemove && AComponent != nullptr && AComponent == FSQLConnection) {
        Close();
        FCommand.reset();
        // The connection is being freed, so the pointer is forgotten without unregistering.
        FSQLConnection = nullptr;
    }
    TDataSet::Notification(AComponent, operation);
}

void TCustomSQLDataSet::BindParams() {
    const std::vector<int>& bindings = ParamBindings();
    for (size_t i = 0; i < bindings.size(); ++i) {
        const TParam& param = FParams.Items(bindings[i]);
        // Input parameters must have a value; output and result parameters are bound even when
        // unset.
        if (!param.Bound() && (param.ParamType() == ptInput || param.ParamType() == ptUnknown ||
                               param.ParamType() == ptInputOutput))
            DatabaseError("No value for parameter '" + param.Name() + "'");
        FCommand->BindParam(static_cast<int>(i), param.Value(), param.DataType());
    }
}

int TCustomSQLDataSet::ExecuteCommand() {
    // Closing first releases an open result so the command can run again.
    Close();
    IDbDriverCommand& command = PreparedCommand();
    BindParams();
    try {
        command.Execute();
        FRowsAffected = static_cast<int>(command.RowsAffected());
        // Output values are read before Reset, which runs on both the success and the failure path
        // so the command can be reused.
        ReadOutputParams();
    } catch (...) {
        command.Reset();
        throw;
    }
    command.Reset();
    return FRowsAffected;
}

void TCustomSQLDataSet::ReadOutputParams() {
    const std::vector<int>& bindings = ParamBindings();
    for (size_t i = 0; i < bindings.size(); ++i) {
        TParam& param = FParams.Items(bindings[i]);
        if (param.ParamType() == ptOutput || param.ParamType() == ptInputOutput ||
            param.ParamType() == ptResult)
            param.SetValue(FCommand->GetOutputParam(static_cast<int>(i)));
    }
}

void TCustomSQLDataSet::InternalOpen() {
    CheckConnection();
    IDbDriverCommand& command = PreparedCommand();
    BindParams();
    command.Execute();
    const int columns = command.ColumnCount();
    // A statement with no columns gave no result set; the command is reset before raising.
    if (columns == 0) {
        command.Reset();
        DatabaseError("Cursor not returned from Query");
    }
    for (int i = 0; i < columns; ++i) {
        const TDbColumnInfo& column = command.Column(i);
        AddField(column.Name, column.DataType, column.Size);
    }
    FFetched = 0;
    FCurrent = -1;
    FLive = false;
    FAtEnd = false;
    FCells.clear();
    FKeptRows = 0;
}

void TCustomSQLDataSet::InternalClose() {
    if (FCommand)
        FCommand->Reset();
    FFetched = 0;
    FCurrent = -1;
    FLive = false;
    // FAtEnd true makes FetchNext return false without touching the command.
    FAtEnd = true;
    FCells.clear();
    FKeptRows = 0;
}

void TCustomSQLDataSet::KeepLiveRow() {
    if (!FLive)
        return;
    FLive = false;
    // A UniDirectional dataset lets the live row go without keeping it.
    if (UniDirectional)
        return;
    // Must run before Fetch moves the command on. With 3 fields, after rows 0 and 1 are kept
    // FCells holds 6 values, and row 1 sits at 3 to 5.
    const int columns = FieldCount();
    for (int i = 0; i < columns; ++i)
        FCells.push_back(FCommand->GetValue(i));
    ++FKeptRows;
}

bool TCustomSQLDataSet::FetchNext() {
    if (FAtEnd)
        return false;
    KeepLiveRow();
    if (!FCommand->Fetch()) {
        FAtEnd = true;
        return false;
    }
    ++FFetched;
    FLive = true;
    return true;
}

bool TCustomSQLDataSet::InternalGoto(int recNo) {
    if (recNo < 0)
        return false;
    if (recNo < FFetched) {
        // A unidirectional dataset may only stay on its current record.
        if (UniDirectional && recNo != FCurrent)
            DatabaseError("Operation not allowed on a unidirectional dataset");
        FCurrent = recNo;
        return true;
    }
    // Fetches forward until recNo is read: with FFetched 2 and recNo 4, three fetches run. If the
    // result ends sooner, false is returned and FCurrent stays put.
    while (FFetched <= recNo) {
        if (!FetchNext())
            return false;
    }
    FCurrent = recNo;
    return true;
}

int TCustomSQLDataSet::InternalRecordCount() {
    if (UniDirectional)
        DatabaseError("Operation not allowed on a unidirectional dataset");
    // Reads to the end, keeping every row.
    while (FetchNext()) {
    }
    return FFetched;
}

const Variant& TCustomSQLDataSet::CachedValue(int index) const {
    static const Variant null = Null();
    // Records outside the kept rows, such as rows a UniDirectional dataset let go, read as Null.
    // With 3 fields, FCurrent 1 and index 2, the cell is 1*3+2 = 5.
    if (FCurrent < 0 || FCurrent >= FKeptRows)
        return null;
    return FCells.at(static_cast<size_t>(FCurrent) * static_cast<size_t>(FieldCount()) +
                     static_cast<size_t>(index));
}

bool TCustomSQLDataSet::FieldIsNull(int index) {
    return OnLiveRow() ? FCommand->IsNull(index) : CachedValue(index).IsNull();
}

int64_t TCustomSQLDataSet::FieldAsInt64(int index) {
    if (OnLiveRow())
        return FCommand->GetInt64(index);
    const Variant& value = CachedValue(index);
    // Null cached values come back as zero.
    return value.IsNull() ? 0 : value.AsInt64();
}

double TCustomSQLDataSet::FieldAsFloat(int index) {
    if (OnLiveRow())
        return FCommand->GetDouble(index);
    const Variant& value = CachedValue(index);
    return value.IsNull() ? 0.0 : value.AsFloat();
}

std::string_view TCustomSQLDataSet::FieldAsText(int index) {
    if (OnLiveRow())
        return FCommand->GetText(index);
    // The buffer keeps the returned view valid until the next text read.
    FTextBuffer = CachedValue(index).AsString();
    return FTextBuffer;
}

Currency TCustomSQLDataSet::FieldAsCurrency(int index) {
    if (OnLiveRow())
        return FCommand->GetCurrency(index);
    const Variant& value = CachedValue(index);
    return value.IsNull() ? Currency() : value.AsCurrency();
}

TDateTime TCustomSQLDataSet::FieldAsDateTime(int index) {
    if (OnLiveRow())
        return FCommand->GetDateTime(index);
    const Variant& value = CachedValue(index);
    return value.IsNull() ? 0.0 : value.AsDateTime();
}

Variant TCustomSQLDataSet::FieldValue(int index) {
    return OnLiveRow() ? FCommand->GetValue(index) : CachedValue(index);
}
