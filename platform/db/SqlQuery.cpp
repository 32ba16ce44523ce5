#include "platform/db/SqlQuery.h"

#include "platform/db/DbText.h"
#include "platform/db/SqlConnection.h"

TSQLQuery::TSQLQuery(TComponent* AOwner) : TCustomSQLDataSet(AOwner) {
    FSQL.OnChange = [this](TObject*) { QueryChanged(); };
}

TSQLQuery::~TSQLQuery() {
    FSQL.OnChange = nullptr;
    Close();
}

void TSQLQuery::SetParamCheck(bool value) {
    FParamCheck = value;
    QueryChanged();
}

void TSQLQuery::QueryChanged() {
    Close();
    SetPrepared(false);
    const std::string text = FSQL.Text();
    if (!FParamCheck) {
        FParsed = TParsedSQL{text, {}};
        return;
    }
    FParsed = ParseSQLParams(text);
    TParams params;
    for (const std::string& name : FParsed.ParamNames) {
        if (params.FindParam(name) == nullptr)
            params.CreateParam(ftUnknown, name, ptInput);
    }
    params.AssignValues(Params());
    Params().Assign(params);
}

std::unique_ptr<IDbDriverCommand> TSQLQuery::CreateCommand(TSQLConnection& connection) {
    return connection.AcquireCommand(FParsed.Text);
}

std::vector<int> TSQLQuery::ParamBindings() const {
    std::vector<int> bindings;
    bindings.reserve(FParsed.ParamNames.size());
    for (const std::string& name : FParsed.ParamNames) {
        for (int i = 0; i < Params().Count(); ++i) {
            if (dbtext::SameText(Params()[i].Name(), name)) {
                bindings.push_back(i);
                break;
            }
        }
    }
    return bindings;
}

int TSQLQuery::ExecSQL(bool ExecDirect) {
    if (ExecDirect) {
        CheckConnection();
        Close();
        return SQLConnection()->ExecuteDirect(FSQL.Text());
    }
    return ExecuteCommand();
}
