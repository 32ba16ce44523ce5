#pragma once
// The driver interface beneath the connection component. A driver connection runs texts in its
// own dialect; commands take positional '?' parameters, bound from index 0, and stream their
// result rows one at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/FieldTypes.h"
#include "platform/db/Params.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

enum class TDBXIsolation { ReadCommitted, RepeatableRead, DirtyRead, Serializable, SnapShot };

struct TDbColumnInfo {
    std::string Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
};

// One parameter of a stored-procedure call, in call order.
struct TDbProcParamDesc {
    std::string Name;
    TFieldType DataType = ftUnknown;
    TParamType ParamType = ptInput;
};

// A prepared statement. Execute runs it with the values bound; a statement that gives rows is
// then positioned before its first row. Column readers apply to the row Fetch moved to and give
// 0, the empty text, zero or the zero date for Null; a text view stays valid until the next
// Fetch, Execute or Reset.
class IDbDriverCommand {
public:
    virtual ~IDbDriverCommand() = default;
    virtual const std::string& SQL() const = 0;
    virtual int ParamCount() const = 0;
    virtual void BindParam(int index, const Variant& value, TFieldType dataType) = 0;
    virtual void Execute() = 0;
    virtual int ColumnCount() const = 0;
    virtual const TDbColumnInfo& Column(int index) const = 0;
    virtual bool Fetch() = 0;
    virtual bool IsNull(int column) = 0;
    virtual int64_t GetInt64(int column) = 0;
    virtual double GetDouble(int column) = 0;
    virtual std::string_view GetText(int column) = 0;
    virtual Currency GetCurrency(int column) = 0;
    virtual TDateTime GetDateTime(int column) = 0;
    virtual Variant GetValue(int column) = 0;
    // Rows touched by the last Execute of a statement that changes data.
    virtual int64_t RowsAffected() const = 0;
    // The value of an output, input/output or result parameter after Execute.
    virtual Variant GetOutputParam(int index) = 0;
    // Ends the current result; the statement stays prepared and can run again.
    virtual void Reset() = 0;
};

// A command that hands every call to another one; decorators override the calls they watch.
class TForwardingCommand : public IDbDriverCommand {
public:
    explicit TForwardingCommand(std::unique_ptr<IDbDriverCommand> inner) : FInner(std::move(inner)) {}

    const std::string& SQL() const override { return FInner->SQL(); }
    int ParamCount() const override { return FInner->ParamCount(); }
    void BindParam(int index, const Variant& value, TFieldType dataType) override {
        FInner->BindParam(index, value, dataType);
    }
    void Execute() override { FInner->Execute(); }
    int ColumnCount() const override { return FInner->ColumnCount(); }
    const TDbColumnInfo& Column(int index) const override { return FInner->Column(index); }
    bool Fetch() override { return FInner->Fetch(); }
    bool IsNull(int column) override { return FInner->IsNull(column); }
    int64_t GetInt64(int column) override { return FInner->GetInt64(column); }
    double GetDouble(int column) override { return FInner->GetDouble(column); }
    std::string_view GetText(int column) override { return FInner->GetText(column); }
    Currency GetCurrency(int column) override { return FInner->GetCurrency(column); }
    TDateTime GetDateTime(int column) override { return FInner->GetDateTime(column); }
    Variant GetValue(int column) override { return FInner->GetValue(column); }
    int64_t RowsAffected() const override { return FInner->RowsAffected(); }
    Variant GetOutputParam(int index) override { return FInner->GetOutputParam(index); }
    void Reset() override { FInner->Reset(); }

protected:
    IDbDriverCommand& Inner() const { return *FInner; }

private:
    std::unique_ptr<IDbDriverCommand> FInner;
};

// A driver's connection to one database.
class IDbDriverConnection {
public:
    virtual ~IDbDriverConnection() = default;
    virtual void Open(const TStrings& params) = 0;
    virtual void Close() = 0;
    virtual bool Connected() const = 0;
    // Runs a text (a batch where the server allows) and gives the rows it touched.
    virtual int64_t ExecuteDirect(const std::string& sql) = 0;
    virtual std::unique_ptr<IDbDriverCommand> Prepare(const std::string& sql) = 0;
    virtual std::unique_ptr<IDbDriverCommand> PrepareProc(const std::string& schemaName,
                                                          const std::string& procName,
                                                          const std::vector<TDbProcParamDesc>& params) = 0;
    virtual void BeginTransaction(TDBXIsolation isolation) = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;
};

// The driver for a connection's DriverName ("sqlite" or "odbc", case-insensitive); raises
// EDatabaseError for a name this build does not offer.
std::unique_ptr<IDbDriverConnection> CreateDbDriver(const std::string& driverName);
