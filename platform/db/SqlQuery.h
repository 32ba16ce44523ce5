#pragma once
// TSQLQuery: a dataset for the text in SQL, whose ":Name" parameters become Params (one entry per
// distinct name; values of names that stay are kept when the text changes).

#include <memory>
#include <string>
#include <vector>

#include "platform/db/SqlDataSet.h"
#include "platform/rtl/Classes.h"

class TSQLQuery : public TCustomSQLDataSet {
public:
    explicit TSQLQuery(TComponent* AOwner = nullptr);
    ~TSQLQuery() override;
    std::string ClassName() const override { return "TSQLQuery"; }

    TStrings& SQL() { return FSQL; }
    const TStrings& SQL() const { return FSQL; }
    // Whether the text is searched for parameters.
    bool ParamCheck() const { return FParamCheck; }
    void SetParamCheck(bool value);

    // Runs the text (no result is opened) and gives the rows it touched. With ExecDirect the text
    // runs without parameters and without preparing.
    virtual int ExecSQL(bool ExecDirect = false);

protected:
    std::unique_ptr<IDbDriverCommand> CreateCommand(TSQLConnection& connection) override;
    const std::vector<int>& ParamBindings() override;

private:
    void QueryChanged();
    // Whether Params holds one entry per distinct name of FParsed, in order: what rebuilding
    // them from the text would give.
    bool ParamsFollowText() const;

    TStringList FSQL;
    bool FParamCheck = true;
    std::shared_ptr<const TParsedSQL> FParsed = std::make_shared<const TParsedSQL>();
    // The text FParsed was made from; empty when it was not parsed for parameters.
    std::string FParsedText;
    // ParamBindings as last worked out, with the params they were worked out for.
    std::vector<int> FBindings;
    std::vector<const TParam*> FBoundParams;
};
