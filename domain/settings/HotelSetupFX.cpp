/*
 * Reads and writes hotel settings kept as rows of table HotelSetup, one row per search key. A read
 * works on the component's own client dataset: it reuses the current row when its key already
 * matches; otherwise it selects a case-insensitive index on the key column, built once, and
 * locates the row. A write goes to the database through a temporary query on the caller's state.
 * The same values are then posted into the client dataset, so later reads see them without
 * reopening. One process-wide query holds the row lock on a setting. The business date from table
 * System stays in a static until it is cleared.
 */
#include "domain/settings/HotelSetupFX.h"

#include "domain/errors/SilentReport.h"
#include "domain/settings/HotelSetupKL.h"
#include "framework/data/DataClasses.h"
#include "framework/util/StringCL.h"
#include "framework/util/UnitController.h"
#include "schema/CorvaneDefFX.h"

#include <cmath>
#include <memory>

// 0 means not read yet; GetSystemDate reads table System only while the cache is 0.
TDateTime THotelSetupFX::SystemDateCache = 0;

namespace {

// The query that Lock uses. Its state is watched by the query itself: a state freed by the pool
// leaves it with none.
std::unique_ptr<THotelSetupFX> SetupLockQuery;

// Hands Initialization and Finalization to the unit controller under the name HotelSetupFX.
const TUnitRegistration Registration("HotelSetupFX", TUnitRank::urDomain, 0,
                                     THotelSetupFXUnit::Initialization, THotelSetupFXUnit::Finalization);

const std::string& SearchKeyColumn() {
    return CorvaneDef()->HotelSetup().SEARCHKEY();
}

} // namespace

void THotelSetupFXUnit::Initialization() {
    SetupLockQuery.reset();
}

void THotelSetupFXUnit::Finalization() {
    SetupLockQuery.reset();
}

THotelSetupFX::THotelSetupFX(TComponent* AOwner, TXState* AState) : TBaseHotelSetupFX(AOwner, AState) {
    NameComponent();
    // Every construction empties the cache, including the temporary writers in
    // SetSettingBySearchKey, so the next GetSystemDate after any setting write reads table System
    // again.
    SystemDateCache = 0;
    SetSelectMode(SelectMode() + TSelectModeSet{TSelectMode::smAuto});
    // PageName, 25 characters, exists only in the client dataset; UpdatePageName and
    // THotelSetupMX::Search fill it.
    Client()->FieldDefs().push_back(TEditStringField::Def("PageName", 25));
}

std::string THotelSetupFX::Setting(TSetting ASetting) {
    // The TSetting's row in the table supplies the search key and the default that the read falls
    // back on.
    const TSettingRecord& row = ::Setting[ASetting];
    return SettingBySearchKey(row.SearchKey, row.Default);
}

void THotelSetupFX::SetSetting(TSetting ASetting, const std::string& AKeyValue, const std::string& LabelName,
                               const std::string& TextValue, TXState* AState) {
    SetSettingBySearchKey(::Setting[ASetting].SearchKey, AKeyValue, LabelName, TextValue, AState);
}

void THotelSetupFX::SelectSearchKeyIndex() {
    TBasicClient& client = *Client();
    // Any index already selected is kept as it is, so the index is built at most once per client.
    if (!client.IndexName().empty())
        return;
    const std::string name = "by" + SearchKeyColumn();
    try {
        // If the unique index cannot be built, the failure goes to TSilentReport and the index is
        // built again without uniqueness, so reading goes on.
        client.AddIndex(name, SearchKeyColumn(), {TIndexOption::ixUnique, TIndexOption::ixCaseInsensitive});
    } catch (const Exception& e) {
        TSilentReport::Invoke(
            e, ClassName() + ".Setting - Caused by invalid characters in hotelsetup. Need to be corrected "
                             "to remove the risk of using wrong record/value");
        client.AddIndex(name, SearchKeyColumn(), {TIndexOption::ixCaseInsensitive});
    }
    client.SetIndexName(name);
}

bool THotelSetupFX::LocateSearchKey(const std::string& ASearchKey) {
    return Client()->Locate(SearchKeyColumn(), Variant(ASearchKey), {TLocateOption::loCaseInsensitive});
}

std::string THotelSetupFX::SettingBySearchKey(const std::string& ASearchKey, const std::string& ADefault) {
    TBasicClient& client = *Client();
    // A read from a closed client throws; it does not fall back on the default.
    if (!client.Active())
        throw Exception(ClassName() + ".Setting: Error getting setting '" + ASearchKey + "'\r" +
                        "HotelSetup-component is not active!");
    // When the current row already carries the key (ignoring case), no index or locate is needed,
    // so reading one setting twice in a row moves nothing. An empty dataset has no row to compare,
    // so it goes through the locate, which fails and yields the default.
    if (client.IsEmpty() || !SameText(client.FieldByName(SearchKeyColumn()).AsString(), ASearchKey)) {
        try {
            SelectSearchKeyIndex();
            if (!LocateSearchKey(ASearchKey))
                return ADefault;
        } catch (const Exception& e) {
            // Index and locate failures are thrown again with the search key added to the message.
            throw Exception(ClassName() + ".Setting: Error by locating searchkey '" + ASearchKey + "'\r" +
                            e.Message());
        }
    }
    // After the match or the locate above, Properties gives the current row's KeyValue.
    const std::string value = Properties->KeyValue();
    // An empty stored value gives way only to a non-empty default: stored "" with default "5"
    // gives "5"; with default "" it gives "".
    return value.empty() && !ADefault.empty() ? ADefault : value;
}

void THotelSetupFX::SetSettingBySearchKey(const std::string& ASearchKey, const std::string& AKeyValue,
                                          const std::string& LabelName, const std::string& TextValue,
                                          TXState* AState) {
    TBasicClient& client = *Client();
    if (!client.Active())
        throw Exception(ClassName() + ".SetSetting: Error writing setting '" + ASearchKey + "'\r" +
                        "HotelSetup-component is not active!");
    // The search in the client decides between an update and an insert.
    bool found = LocateSearchKey(ASearchKey);
    if (!found) {
        // Another workstation may have added the row since the read.
        client.Close();
        Close();
        client.Open();
        found = LocateSearchKey(ASearchKey);
    }
    if (found) {
        // The writer runs on AState, so the database write belongs to the caller's state; the
        // client dataset is only brought in line afterwards.
        THotelSetupFX writer(nullptr, AState);
        writer.Properties->SetSEARCHKEY(ASearchKey);
        writer.Edit();
        writer.Properties->SetKeyValue(AKeyValue);
        writer.Properties->SetLabelName(LabelName);
        writer.Properties->SetTextValue(TextValue);
        writer.ExecSQL(false, true);
        // Puts the located client row into edit, so the field assignments and Post below mirror
        // the update.
        client.Edit();
    } else {
        int identity = 0;
        {
            THotelSetupFX writer(nullptr, AState);
            writer.Insert();
            writer.Properties->SetSEARCHKEY(ASearchKey);
            writer.Properties->SetKeyValue(AKeyValue);
            writer.Properties->SetLabelName(LabelName);
            writer.Properties->SetTextValue(TextValue);
            writer.ExecSQL(false, true);
            // The identity of the inserted row is read while the writer still exists; the scope
            // ends the writer before the client is touched.
            writer.GetIdentity(identity);
        }
        client.Insert();
        client.FieldByName(SearchKeyColumn()).SetAsString(ASearchKey);
        // The new client row carries the database's number, so a caller that reads
        // HotelSetUpNumber right after the write, as THotelSetupMX::SetSetting does, gets the real
        // number.
        client.FieldByName(CorvaneDef()->HotelSetup().HotelSetUpNumber()).SetAsInteger(identity);
    }
    const auto& def = CorvaneDef()->HotelSetup();
    client.FieldByName(def.KeyValue()).SetAsString(AKeyValue);
    client.FieldByName(def.LabelName()).SetAsString(LabelName);
    client.FieldByName(def.TextValue()).SetAsString(TextValue);
    // Post changes only the client dataset; the database already has the row from the writer's
    // ExecSQL.
    client.Post();
}

void THotelSetupFX::SelectForHotelSetupReport(bool AOnlyPublic) {
    SetSelectMode(SelectMode() + TSelectModeSet{TSelectMode::smAuto});
    // PerHotel comes back as a constant 0 bit; UpdatePageName sets the real flag on each row.
    SelectSQL().SetText("/*THotelSetupFX.SelectForHotelSetupReport*/SELECT *, CONVERT(BIT, 0) AS PerHotel "
                        "FROM HotelSetup WITH "
                        "(NOLOCK)");
    WhereSQL().Clear();
    if (AOnlyPublic) {
        WhereSQL().Add("AND NOT (LabelName is NULL) AND (LabelName <> '')");
        WhereSQL().Add("AND ((UserGroup = 2) OR (UserGroup = 3) OR (UserGroup = 4))");
    }
    // The PerHotel column of the SELECT is added to the table definition, so the dataset has a
    // field for it.
    const int column = TableDef()->Add("PerHotel", ftBoolean, 0, false, false, false, 0, 0, "", "", "", "");
    TableDef()->Items(column).Original = false;
}

void THotelSetupFX::SelectSystemDateTime() {
    SelectSQL().SetText("/*" + ClassName() + ".GetSystemDateTime*/ SELECT getdate()");
}

void THotelSetupFX::UpdatePageName(TClientDataSet* AHotelSetupDateSet, const TTabPageNameSet& ADeleteTab) {
    if (AHotelSetupDateSet == nullptr || !AHotelSetupDateSet->Active())
        return;
    TClientDataSet& rows = *AHotelSetupDateSet;
    // Controls stay disabled for the whole walk. On both the normal and the exception path they
    // are enabled again and the list is ordered by PageName, only after every row has been
    // written.
    rows.DisableControls();
    try {
        rows.First();
        while (!rows.Eof()) {
            const std::string key = rows.FieldByName(SearchKeyColumn()).AsString();
            const TTabPageName page = GetPageName(key);
            // Delete leaves the cursor on the following row, so the loop goes on without Next;
            // calling Next here would skip a row.
            if (ADeleteTab.Contains(page)) {
                rows.Delete();
                continue;
            }
            rows.Edit();
            // A key with no matching member gets the name of tpnNotShown.
            rows.FieldByName("PageName").SetAsString(TabPageNames[page]);
            rows.FieldByName("PerHotel").SetAsBoolean(GetPerHotel(key));
            rows.Post();
            rows.Next();
        }
    } catch (...) {
        rows.EnableControls();
        rows.SetIndexFieldNames("PageName");
        throw;
    }
    rows.EnableControls();
    rows.SetIndexFieldNames("PageName");
}

bool THotelSetupFX::Lock(TXState* State, bool Active, TSetting ASetting) {
    if (SetupLockQuery == nullptr && Active) {
        SetupLockQuery = std::make_unique<THotelSetupFX>(nullptr, State);
        SetupLockQuery->TraceEnabled = true;
    }
    if (SetupLockQuery == nullptr)
        return true;
    // Closing drops the previous lock, so the process holds at most one setting row locked:
    // Lock(S, true, A) then Lock(S, true, B) releases A's row before locking B's. A call with
    // Active false returns true whatever ASetting is.
    SetupLockQuery->Close();
    if (!Active)
        return true;
    if (SetupLockQuery->State() == nullptr)
        SetupLockQuery->SetState(State);
    SetupLockQuery->Properties->SetSEARCHKEY(::Setting[ASetting].SearchKey);
    return SetupLockQuery->Open(TSQLTableHintSet{TSQLTableHint::sthRowLock});
}

TDbProcess* THotelSetupFX::GetSetupLockTrace() {
    return SetupLockQuery == nullptr ? nullptr : SetupLockQuery->Trace();
}

TTabPageName THotelSetupFX::GetPageName(const std::string& ASearchkey) {
    // The lookup goes by member name, "hs" plus the key, the inverse of the key derivation in
    // HotelSetupKL that drops those two characters: key "HeaderSegments" finds hsHeaderSegments.
    const std::optional<TSetting> member = SettingByName("hs" + ASearchkey);
    return member ? ::Setting[*member].Tab : tpnNotShown;
}

bool THotelSetupFX::GetPerHotel(const std::string& ASearchkey) {
    const std::optional<TSetting> member = SettingByName("hs" + ASearchkey);
    return member && ::Setting[*member].PH;
}

TDateTime THotelSetupFX::GetSystemDate() {
    if (SystemDateCache != 0)
        return SystemDateCache;
    try {
        TExtQuery query(nullptr);
        query.ReconnectEnabled = false;
        query.SetTableDef(&CorvaneDef()->System());
        query.Open();
        if (query.Eof())
            throw Exception("THotelSetupFX.GetSystemDate: No SystemDate found in SYSTEM table!");
        // DateOf keeps only the day of the stored value.
        SystemDateCache = DateOf(TString::ToDateTime(query.AsString(CorvaneDef()->System().SYSTEMDATE())));
    } catch (...) {
        // Any failure, an empty table included, caches the local clock with its time of day. It is
        // then reused like a date read from the table until the cache is cleared.
        SystemDateCache = Now();
    }
    return SystemDateCache;
}

TDateTime THotelSetupFX::GetSystemDateTime() {
    TExtSQLQuery query(nullptr);
    // A fresh query on each call, so the time of day is never cached.
    query.SQL().SetText("/*" + query.ClassName() + ".GetSystemDateTime*/ SELECT getdate()");
    query.Open();
    // The server's time of day is added to the business date, not to the server's own date:
    // business day D and server time 02:30 give D at 02:30 even when the server's calendar has
    // moved on.
    return TimeOf(query.Fields()[0].AsDateTime()) + GetSystemDate();
}
