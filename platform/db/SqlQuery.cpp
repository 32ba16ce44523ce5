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

const std::vector<int>& TSQLQuery::ParamBindings() {
    bool current = FBindings.size() == FParsed.ParamNames.size();
    for (size_t i = 0; current && i < FBindings.size(); ++i) {
        const int index = FBindings[i];
        current = index < Params().Count() && &Params()[index] == FBoundParams[i];
    }
    if (current)
        return FBindings;
    FBindings.clear();
    FBoundParams.clear();
    for (const std::string& name : FParsed.ParamNames) {
        int index = 0;
        while (index < Params().Count() && !dbtext::SameText(Params()[index].Name(), name))
            ++index;
        if (index == Params().Count())
            DatabaseError("Parameter '" + name + "' not found");
        FBindings.push_back(index);
        FBoundParams.push_back(&Params()[index]);
    }
    return FBindings;
}

int TSQLQuery::ExecSQL(bool ExecDirect) {
    if (ExecDirect) {
        CheckConnection();
        Close();
        return SQLConnection()->ExecuteDirect(FSQL.Text());
    }
    return ExecuteCommand();
}
