#pragma once
// TSQLStoredProc: a call of a stored procedure with Params in call order (input, output,
// input/output and result). ExecProc runs it; Open reads the rows it selects.

#include <string>
#include <vector>

#include "platform/db/SqlDataSet.h"

class TSQLStoredProc : public TCustomSQLDataSet {
public:
    explicit TSQLStoredProc(TComponent* AOwner = nullptr);
    std::string ClassName() const override { return "TSQLStoredProc"; }

    const std::string& StoredProcName() const { return FStoredProcName; }
    void SetStoredProcName(const std::string& value);
    const std::string& SchemaName() const { return FSchemaName; }
    void SetSchemaName(const std::string& value);

    // Runs the procedure; output parameters are read back into Params. Gives the rows touched.
    virtual int ExecProc();

protected:
    std::unique_ptr<IDbDriverCommand> CreateCommand(TSQLConnection& connection) override;
    const std::vector<int>& ParamBindings() override;

private:
    std::string FStoredProcName;
    std::string FSchemaName;
    std::vector<int> FBindings;
};
