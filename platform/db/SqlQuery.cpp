/*
 * Turns the text of a query into a prepared command with named parameters. Each change of the text
 * closes and unprepares the query, parses the text (through the connection's cache when there is
 * one) and rebuilds Params only when they no longer list the text's parameter names. Positional
 * bindings to Params entries are worked out lazily and kept while those entries stay the same
 * objects.
 */
#include "platform/db/SqlQuery.h"

#include "platform/db/DbText.h"
#include "platform/db/SqlConnection.h"

TSQLQuery::TSQLQuery(TComponent* AOwner) : TCustomSQLDataSet(AOwner) {
    FSQL.OnChange = [this](TObject*) { QueryChanged(); };
}

TSQLQuery::~TSQLQuery() {
    // Later changes to FSQL during teardown no longer reach QueryChanged.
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
    FBindings.clear();
    FBoundParams.clear();
    std::string text = FSQL.Text();
    if (!FParamCheck) {
        // With ParamCheck off the text is run as written, with no parameters.
        FParsedText.clear();
        FParsed = std::make_shared<const TParsedSQL>(TParsedSQL{std::move(text), {}});
        return;
    }
    // An unchanged non-empty text keeps its parse.
    if (text != FParsedText || FParsedText.empty()) {
        FParsed = SQLConnection() != nullptr ? SQLConnection()->ParsedSQL(text)
                                             : std::make_shared<const TParsedSQL>(ParseSQLParams(text));
        FParsedText = std::move(text);
    }
    if (ParamsFollowText())
        return;
    TParams params;
    for (const std::string& name : FParsed->ParamNames) {
        if (params.FindParam(name) == nullptr)
            params.CreateParam(ftUnknown, name, ptInput);
    }
    // Values are taken from the current list before it is replaced.
    params.AssignValues(Params());
    Params().Assign(params);
}

bool TSQLQuery::ParamsFollowText() const {
    const TParams& params = Params();
    int distinct = 0;
    // Params must list the distinct names in order of first appearance, compared without case: for
    // ":a, :b, :A" the list [a, b] matches and [b, a] does not.
    for (const std::string& name : FParsed->ParamNames) {
        bool seen = false;
        for (int i = 0; i < distinct && !seen; ++i)
            seen = dbtext::SameText(params[i].Name(), name);
        if (seen)
            continue;
        if (distinct == params.Count() || !dbtext::SameText(params[distinct].Name(), name))
            return false;
        ++distinct;
    }
    return distinct == params.Count();
}

std::unique_ptr<IDbDriverCommand> TSQLQuery::CreateCommand(TSQLConnection& connection) {
    TPreparedCommand prepared = connection.TakeCommand(FParsed->Text);
    OfferFields(std::move(prepared.Fields));
    return std::move(prepared.Command);
}

const std::vector<int>& TSQLQuery::ParamBindings() {
    bool current = FBindings.size() == FParsed->ParamNames.size();
    for (size_t i = 0; current && i < FBindings.size(); ++i) {
        const int index = FBindings[i];
        // Cached bindings hold while each index still points at the same TParam object; any
        // reshuffle of Params rebuilds them. A repeated name binds the same entry twice.
        current = index < Params().Count() && &Params()[index] == FBoundParams[i];
    }
    if (current)
        return FBindings;
    FBindings.clear();
    FBoundParams.clear();
    for (const std::string& name : FParsed->ParamNames) {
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
        // The direct path sends the text unparsed, with no parameters.
        return SQLConnection()->ExecuteDirect(FSQL.Text());
    }
    return ExecuteCommand();
}
