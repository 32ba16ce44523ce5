/*
 * Reads and writes cards and their personnel links through data queries. TCardFX's static helpers
 * each build a short-lived query, set key or text values, and open or execute it;
 * GetCardStringByCardNo writes its own SELECT with LIKE patterns. TCardXTabAccess takes the owner
 * key column names from the bound table definition, and FindByCardString reads them through it.
 * TPersonnelCardXTabFX replaces the base select with a join of personnel, live links, cards and
 * enabled card types. Its static helpers revive, end or look up a user's links, treating a row as
 * live while LogNumberDelete is NULL.
 */
#include "domain/entities/CardFX.h"

#include "framework/data/DataComponentsClient.h"
#include "framework/util/SystemTL.h"

namespace {

// The card number as a LIKE pattern's literal part: the wildcard characters and the escape
// character itself match only themselves under ESCAPE '\'.
std::string LikeLiteral(const std::string& AText) {
    // Each of %, _, [ and the backslash gets a backslash before it, so "12_3" becomes "12\_3" and
    // matches only an underscore at that place.
    std::string escaped;
    for (char c : AText) {
        if (c == '%' || c == '_' || c == '[' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Applies the client's changes; a change the server refused fails the call.
void ApplyLinkChanges(TPersonnelCardXTabFX& ALinks, const std::string& AFunction) {
    // A False result from ExtApplyUpdates becomes an ECorvaneException naming AFunction, so a
    // caller never goes on as if the link were stored.
    if (!ALinks.Client()->ExtApplyUpdates())
        throw ECorvaneException(ALinks.ClassName(), AFunction, "The card link was not stored.");
}

// The pair's links, open on the client.
void OpenPair(TPersonnelCardXTabFX& ALinks, int AUserIDNumber, int FK_Card) {
    const TPersonnelCardXTabDef& def = CorvaneDef()->PersonnelCardXTab();
    ALinks.SetAsInteger(def.UserIDNumber(), AUserIDNumber);
    ALinks.SetAsInteger(def.FK_Card(), FK_Card);
    ALinks.Client()->Open();
}

// Moves the client to its first live link; False when it has none.
bool FirstLiveLink(TBasicClient& AClient) {
    const std::string& deleted = CorvaneDef()->PersonnelCardXTab().LogNumberDelete();
    // Rows whose LogNumberDelete is set are skipped; on True the cursor stays on the live row, so
    // callers read its fields straight after.
    for (AClient.First(); !AClient.Eof(); AClient.Next()) {
        if (AClient.FieldByName(deleted).IsNull())
            return true;
    }
    return false;
}

} // namespace

int TCardFX::CardAdd(TXState* aState, const std::string& aCardString, int aLogNumber) {
    TCardFX card(nullptr, aState);
    card.Insert();
    card.Properties->SetCardString(aCardString);
    card.Properties->SetLogNumber(aLogNumber);
    // The identity is read only after ExecSQL has run the insert; when it is not reported the call
    // throws instead of returning key 0.
    card.ExecSQL(false, true);
    int key = 0;
    if (!card.GetIdentity(key))
        throw ECorvaneException(card.ClassName(), "CardAdd", "The new card's key was not reported.");
    return key;
}

bool TCardFX::CardExist(const std::string& aCardString, int& PK_Card) {
    TCardFX card(nullptr);
    card.Properties->SetCardString(aCardString);
    card.Client()->Open();
    // No matching row sets PK_Card to 0, so a caller may test either the result or the key.
    if (card.Client()->Eof()) {
        PK_Card = 0;
        return false;
    }
    PK_Card = card.Properties->PK_Card();
    return true;
}

void TCardFX::CardUpdate(TXState* aState, int PK_Card, const std::string& aCardString) {
    TCardFX card(nullptr, aState);
    card.Properties->SetPK_Card(PK_Card);
    card.Edit();
    card.Properties->SetCardString(aCardString);
    card.ExecSQL(false, true);
}

bool TCardFX::GetCardString(int PK_Card, std::string& CardString) {
    // CardString is emptied first, so a False result leaves it empty.
    CardString.clear();
    TCardFX card(nullptr);
    card.Properties->SetPK_Card(PK_Card);
    card.Client()->Open();
    if (card.Client()->Eof())
        return false;
    CardString = card.Properties->CardString();
    return true;
}

bool TCardFX::GetCardStringByCardNo(const std::string& aCardNo, std::string& CardString) {
    CardString.clear();
    TCardFX card(nullptr);
    const TCardDef& def = CorvaneDef()->Card();
    const std::string column = def.CardString();
    // Both SQL lists are emptied and rebuilt, so nothing of the default TCardFX statement remains
    // in the select or the where part.
    card.SelectSQL().Clear();
    card.SelectSQL().Add("/*" + card.ClassName() + ".GetCardStringByCardNo*/SELECT " + column + " FROM " +
                         def.TableName() + card.GetTableHintSQL());
    card.WhereSQL().Clear();
    // Only the card number is escaped, and the backslash ESCAPE clause makes LikeLiteral's output
    // match its characters literally; both patterns need the number followed by '?' and differ in
    // what precedes it.
    card.WhereSQL().Add("AND ((" + column + " LIKE :Pattern1 ESCAPE '\\') OR (" + column +
                        " LIKE :Pattern2 ESCAPE '\\'))");
    // The marker patterns are fixed text with no ESCAPE clause; one of the two case variants must
    // match as well.
    card.WhereSQL().Add("AND ((" + column + " LIKE :Marker1) OR (" + column + " LIKE :Marker2))");
    // Newest first by LogNumber, so the first row read is the newest matching card.
    card.SetOrderBySQL("ORDER BY " + def.LogNumber() + " DESC");
    card.CreateSQL();
    const std::string number = LikeLiteral(aCardNo);
    // For aCardNo "4711" Pattern1 is "%^4711?% ".
    card.Params().ParamByName("Pattern1").SetAsString("%^" + number + "?% ");
    card.Params().ParamByName("Pattern2").SetAsString(" %& " + number + "?% ");
    card.Params().ParamByName("Marker1").SetAsString(" %tpbc% ");
    card.Params().ParamByName("Marker2").SetAsString(" %TPBC% ");
    card.Open();
    if (card.Eof())
        return false;
    CardString = card.FieldByName(column).AsString();
    return true;
}

TCardXTabAccess::TCardXTabAccess(TExtQuery* Owner) : TTableAccess(Owner) {
    // Without a bound definition both key names stay empty.
    const TTableDef* def = Owner->TableDef();
    if (def == nullptr)
        return;
    for (int i = 0; i < def->Count(); ++i) {
        const TAttribute& column = def->Items(i);
        // Non-key columns are skipped; key columns fill the first name, then the second, in
        // definition order, and any third key column is ignored.
        if (!column.KeyField)
            continue;
        if (FPrimaryKeyFirst.empty())
            FPrimaryKeyFirst = column.FieldName;
        else if (FPrimaryKeySecond.empty())
            FPrimaryKeySecond = column.FieldName;
    }
}

void TCardXTabAccess::ChangePrimaryKeyNames(const std::string& APrimaryKeyFirst,
                                            const std::string& APrimaryKeySecond) {
    // Replaces the names taken in the constructor; GetPrimaryKey and SetPrimaryKey read them on
    // every call.
    FPrimaryKeyFirst = APrimaryKeyFirst;
    FPrimaryKeySecond = APrimaryKeySecond;
}

TCardXTabAccess* TBaseCardXTabFX::Properties() {
    // The access object gets this query as its owner and lives as long as FProperties, that is, as
    // long as this query.
    if (!FProperties)
        FProperties = std::make_unique<TCardXTabAccess>(this);
    return FProperties.get();
}

void TBaseCardXTabFX::ResetSelect(bool /*AValue*/) {
    ClearSQL(false);
}

TCardXTabPrimaryKeySet TBaseCardXTabFX::PrimaryKeySet() const {
    // FindByCardString calls PrimaryKeySet after a match, so a TLink that does not override it
    // fails there with EAbstractError.
    throw EAbstractError("Abstract Error");
}

void TBaseCardXTabFX::OpenByPrimaryKey(TDataSet* /*AClientDataset*/) {
    throw EAbstractError("Abstract Error");
}

void TBaseCardXTabFX::OpenByPrimaryKey(const TCardXTabPrimaryKeys& /*APrimaryKeys*/) {
    throw EAbstractError("Abstract Error");
}

void TBaseCardXTabFX::OpenByCardString(const std::string& CardString) {
    // The virtual ResetSelect builds the descendant's select first; the condition names the card
    // table by its table name, so that select must join the card table under that name, as
    // SelectLinks does.
    ResetSelect(true);
    const TCardDef& card = CorvaneDef()->Card();
    WhereSQL().Add("AND " + card.TableName() + "." + card.CardString() + " = :CardString");
    CreateSQL();
    // The text is bound only after CreateSQL has built the statement that declares the parameter.
    Params().ParamByName("CardString").SetAsString(CardString);
    Client()->Open();
}

TPersonnelCardXTabFX::TPersonnelCardXTabFX(TComponent* AOwner, TXState* AState)
    : TBaseCardXTabFX(AOwner, AState) {
    NameComponent();
    // The definition is bound in the constructor, before any call to Properties, so the access
    // object takes its key names from this table.
    SetTableDef(&CorvaneDef()->PersonnelCardXTab());
}

void TPersonnelCardXTabFX::SelectLinks(const std::string& AOperation, const std::string& AColumns) {
    const TCorvaneDef& def = *CorvaneDef();
    const std::string hint = GetTableHintSQL();
    // Each call starts from empty SQL lists, so only the columns in AColumns are selected.
    ClearSQL(false);
    TStrings& sql = SelectSQL();
    sql.Add("/*" + ClassName() + "." + AOperation + "*/SELECT " + AColumns);
    sql.Add("FROM " + def.Personel().TableName() + " P" + hint);
    // The link join's ON keeps only live links, so deleted links never reach any caller of this
    // select.
    sql.Add("INNER JOIN " + def.PersonnelCardXTab().TableName() + " PCX" + hint +
            "ON P.UserIDNumber = PCX.UserIDNumber AND PCX.LogNumberDelete IS NULL");
    sql.Add("INNER JOIN " + def.Card().TableName() + hint + "ON PCX.FK_Card = Card.PK_Card");
    // A card with several enabled types yields one row per type.
    sql.Add("INNER JOIN " + def.CardTypeXTab().TableName() + " CTX" + hint + "ON Card.PK_Card = CTX.FK_Card");
    sql.Add("INNER JOIN " + def.CardType().TableName() + " CT" + hint +
            "ON CTX.FK_CardType = CT.PK_CardType AND CT.Enabled = 1");
}

void TPersonnelCardXTabFX::ResetSelect(bool /*AValue*/) {
    SelectLinks("ResetSelect", "PCX.*, P.UserIDCode, Card.CardString, CT.Type");
}

void TPersonnelCardXTabFX::OpenByPrimaryKey(TDataSet* AClientDataset) {
    SelectLinks("OpenByPrimaryKey", "PCX.*, P.UserIDCode, Card.CardString, CT.Type");
    // For user numbers 5 and 9 the where part becomes AND ((1=2) OR (P.<user column>=5) OR
    // (P.<user column>=9)); the false 1=2 lets every number join with OR. An empty dataset adds no
    // condition.
    if (!AClientDataset->IsEmpty()) {
        const std::string& user = CorvaneDef()->Personel().UserIDNumber();
        WhereSQL().Add("AND ((1=2)");
        for (AClientDataset->First(); !AClientDataset->Eof(); AClientDataset->Next())
            WhereSQL().Add("OR (P." + user + "=" + std::to_string(AClientDataset->Fields()[0].AsInteger()) +
                           ")");
        WhereSQL().Add(")");
    }
    Client()->Open();
}

void TPersonnelCardXTabFX::PersonnelCardAdd(TXState* AState, int AUserIDNumber, int FK_Card,
                                            int LogNumberAdd) {
    const TPersonnelCardXTabDef& def = CorvaneDef()->PersonnelCardXTab();
    TPersonnelCardXTabFX links(nullptr, AState);
    OpenPair(links, AUserIDNumber, FK_Card);
    TBasicClient& client = *links.Client();
    // Any row of the pair, live or deleted, is reused, so the pair keeps a single row: the first
    // one gets the new LogNumberCreate and its LogNumberDelete cleared.
    if (!client.Eof()) {
        client.First();
        client.Edit();
        client.FieldByName(def.LogNumberCreate()).SetAsInteger(LogNumberAdd);
        client.FieldByName(def.LogNumberDelete()).Clear();
        ApplyLinkChanges(links, "PersonnelCardAdd");
        return;
    }
    // The empty client is closed before the insert runs on the same state.
    client.Close();
    const std::vector<std::string> columns = {def.UserIDNumber(), def.FK_Card(), def.LogNumberCreate()};
    // A query bound to no definition runs its text as written.
    TExtQuery insert(nullptr, AState);
    // Each parameter is named after its column: INSERT INTO <table> (<user>,<card>,<create>)
    // VALUES (:<user>,:<card>,:<create>).
    insert.SQL().SetText("INSERT INTO " + def.TableName() + " (" + columns[0] + "," + columns[1] + "," +
                         columns[2] + ") VALUES (:" + columns[0] + ",:" + columns[1] + ",:" + columns[2] +
                         ")");
    insert.Params().ParamByName(columns[0]).SetAsInteger(AUserIDNumber);
    insert.Params().ParamByName(columns[1]).SetAsInteger(FK_Card);
    insert.Params().ParamByName(columns[2]).SetAsInteger(LogNumberAdd);
    insert.ExecSQL(false, true);
}

void TPersonnelCardXTabFX::PersonnelCardDelete(TXState* AState, int AUserIDNumber, int FK_Card,
                                               int LogNumberDelete) {
    TPersonnelCardXTabFX links(nullptr, AState);
    OpenPair(links, AUserIDNumber, FK_Card);
    TBasicClient& client = *links.Client();
    // Only a live link is ended; a pair with only deleted rows, or none, returns unchanged.
    if (!FirstLiveLink(client))
        return;
    client.Edit();
    client.FieldByName(CorvaneDef()->PersonnelCardXTab().LogNumberDelete()).SetAsInteger(LogNumberDelete);
    ApplyLinkChanges(links, "PersonnelCardDelete");
}

bool TPersonnelCardXTabFX::PersonnelCardAssigned(int FK_Card, int& UserIDNumber) {
    const TPersonnelCardXTabDef& def = CorvaneDef()->PersonnelCardXTab();
    TPersonnelCardXTabFX links(nullptr);
    // Only the card key is set, so the first live link of any user is taken.
    links.SetAsInteger(def.FK_Card(), FK_Card);
    links.Client()->Open();
    if (!FirstLiveLink(*links.Client()))
        return false;
    UserIDNumber = links.Client()->FieldByName(def.UserIDNumber()).AsInteger();
    return true;
}

bool TPersonnelCardXTabFX::PersonnelCardExists(int AUserIDNumber, int& FK_Card) {
    const TPersonnelCardXTabDef& def = CorvaneDef()->PersonnelCardXTab();
    TPersonnelCardXTabFX links(nullptr);
    links.SetAsInteger(def.UserIDNumber(), AUserIDNumber);
    links.Client()->Open();
    if (!FirstLiveLink(*links.Client()))
        return false;
    FK_Card = links.Client()->FieldByName(def.FK_Card()).AsInteger();
    return true;
}

bool TPersonnelCardXTabFX::GetUserInfoFromCard(int FK_Card, TCardType ACardType, std::string& AUserIDCode) {
    AUserIDCode.clear();
    TPersonnelCardXTabFX links(nullptr);
    links.SelectLinks("GetUserInfoFromCard", "P.UserIDCode");
    // The where list left by SelectLinks is emptied before the two conditions, both built from
    // integers.
    links.WhereSQL().Clear();
    links.WhereSQL().Add("AND PCX.FK_Card = " + std::to_string(FK_Card));
    links.WhereSQL().Add("AND CT.Type = " + std::to_string(static_cast<int>(ACardType)));
    // Open runs the query itself, not its client; the first row's UserIDCode is returned.
    links.Open();
    if (links.Eof())
        return false;
    AUserIDCode = links.FieldByName("UserIDCode").AsString();
    return true;
}
