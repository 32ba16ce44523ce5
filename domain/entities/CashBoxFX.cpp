/*
 * Marks cash boxes deleted, narrows or replaces their select text, counts drawer openings and
 * looks up the box events and the box named System. The where helpers append conditions and
 * SelectForEditList replaces the select, none of them opening the query. Shared keeps one open
 * query of every box for the process; GetSystemId searches it, and the unit's Initialization and
 * Finalization discard it.
 */
#include "domain/entities/CashBoxFX.h"

#include "domain/entities/IntegerList.h"
#include "domain/settings/HotelSetupTX.h"
#include "framework/data/DataComponentsClient.h"
#include "framework/util/UnitController.h"
#include "platform/rtl/SysUtils.h"

#include <memory>

namespace {

// Holds the query Shared creates; empty until the first call and after Initialization or
// Finalization.
std::unique_ptr<TCashBoxFX> SharedCashBoxInstance;

const TCashBoxDef& CashBox() {
    return CorvaneDef()->CashBox();
}

} // namespace

void TCashBoxFX::Delete() {
    TDataSet& data = *ActiveDataset();
    // Nothing happens on a closed dataset or one past its last row.
    if (!data.Active() || data.Eof())
        return;
    data.Edit();
    // The row stays in the table; only MarkAsDeleted gets the system date and time.
    data.FieldByName(CashBox().MarkAsDeleted()).SetAsDateTime(THotelSetupTX::SystemDateTimeGet());
    data.Post();
}

void TCashBoxFX::SelectForDepartment(const std::string& APK_DepartmentCSV) {
    if (APK_DepartmentCSV.empty())
        return;
    WhereSQL().Add("AND FK_Department IN (" + IntegerCSV(APK_DepartmentCSV) + ")");
}

void TCashBoxFX::SelectSelectable() {
    WhereSQL().Add("AND Name <> 'System' AND NOT CashRegisterMarking IS NULL AND MArkAsDeleted IS NULL");
}

void TCashBoxFX::SelectForEditList() {
    SelectSQL().Clear();
    SelectSQL().Add("/*" + ClassName() + ".SelectForEditList*/ SELECT PK_CashBox, Name, Amount FROM Cashbox" +
                    GetTableHintSQL());
}

void TCashBoxFX::ExcludeSystem() {
    WhereSQL().Add("AND Name <> 'System'");
}

void TCashBoxFX::SelectOnlyActive() {
    WhereSQL().Add("AND ISNULL(MarkAsDeleted, 0) = 0");
}

TCashBoxFX* TCashBoxFX::Shared() {
    // The query is opened before it is stored, so an Open that throws leaves the slot empty and
    // the next call tries again.
    if (SharedCashBoxInstance == nullptr) {
        auto created = std::make_unique<TCashBoxFX>(nullptr);
        created->Client()->Open();
        SharedCashBoxInstance = std::move(created);
    }
    return SharedCashBoxInstance.get();
}

bool TCashBoxFX::LogOpenTray(TXState* AState, int ACashBoxId) {
    TCashBoxFX boxes(nullptr, AState);
    boxes.Properties->SetPK_CashBox(ACashBoxId);
    TBasicClient& client = *boxes.Client();
    client.Open();
    // An unknown key opens an empty client and returns False without editing.
    if (client.IsEmpty())
        return false;
    client.Edit();
    // The count is read from the opened row and raised by one; ExtApplyUpdates' result is
    // returned.
    boxes.Properties->SetOpenCount(boxes.Properties->OpenCount() + 1);
    return client.ExtApplyUpdates();
}

int TCashBoxFX::GetSystemId() {
    TDataSet& client = *Shared()->Client();
    // Locate moves the shared client's current row to the System box, a move every user of Shared
    // sees.
    if (!client.Locate(CashBox().Name(), Variant(std::string("System"))))
        throw EConvertError("Could not convert variant of type (Null) into type (Integer)");
    return client.FieldByName(CashBox().PK_CashBox()).AsInteger();
}

std::string TCashBoxFX::GetCashBoxEventListAbbTextCR_FMT() {
    std::string list;
    for (int i = 0; i < CashBoxEventCount; ++i)
        list += CashBoxEventAbbreviations[static_cast<size_t>(i)] + " - " +
                CashBoxEventTexts[static_cast<size_t>(i)] + "\r\n";
    return list;
}

std::string TCashBoxFX::GetCashBoxEventAbb(const std::string& AValue) {
    int number = -1;
    // For "3" the result is "CDO"; "11", "-1" and "abc" come back unchanged.
    if (TryStrToInt(AValue, number) && number >= 0 && number < CashBoxEventCount)
        return CashBoxEventAbbreviations[static_cast<size_t>(number)];
    return AValue;
}

bool TCashBoxPersonelXTabFX::DeleteForPersonel(TXState* AXState, int AUserIdNumber) {
    // A user number of 0 or less deletes nothing and still reports True.
    if (AUserIdNumber <= 0)
        return true;
    TExtSQLQuery query(nullptr, AXState);
    query.SQL().SetText(
        "/*TCashBoxPersonelXTabFX.DeleteForPersonel*/DELETE CashBoxPersonelXTab WHERE FK_Personel = " +
        std::to_string(AUserIdNumber));
    query.ExecSQL();
    return true;
}

void TCashBoxPersonelXTabFX::SelectWithCashboxInfo() {
    TTableDef& def = *TableDef();
    const TCashBoxPersonelXTabDef& links = CorvaneDef()->CashBoxPersonelXTab();
    int cashBox = -1;
    // Every column gets the CPX prefix, and the index of FK_CashBox is kept so it can be copied.
    for (int i = 0; i < def.Count(); ++i) {
        def.Items(i).FieldNamePrefix = "CPX";
        if (def.Items(i).FieldName == links.FK_CashBox())
            cashBox = i;
    }
    // The copy of FK_CashBox is added under the FK_Department name with prefix CB, so that column
    // belongs to the joined box.
    const int department = def.Add(def.Items(cashBox), CashBox().FK_Department());
    def.Items(department).FieldNamePrefix = "CB";
    SelectSQL().Clear();
    SelectSQL().Add("/*" + ClassName() + ".SelectWithCashboxInfo*/");
    SelectSQL().Add("select CPX.*, CB.Name, CB.Amount");
    SelectSQL().Add("from dbo.CashBoxPersonelXTab CPX with (NOLOCK)");
    SelectSQL().Add("  inner join dbo.CashBox CB with (NOLOCK) on CPX.FK_Cashbox = CB.PK_Cashbox");
    // Both values are 0 when CreateSQL runs; the real ones are the caller's before each open.
    Properties->SetFK_Personel(0);
    SetAsInteger(CashBox().FK_Department(), 0);
    CreateSQL();
}

void TCashBoxFXUnit::Initialization() {
    SharedCashBoxInstance.reset();
}

void TCashBoxFXUnit::Finalization() {
    SharedCashBoxInstance.reset();
}

TUnitInfo CashBoxFXUnit() {
    return {"CashBoxFX", TCashBoxFXUnit::Initialization, TCashBoxFXUnit::Finalization};
}
