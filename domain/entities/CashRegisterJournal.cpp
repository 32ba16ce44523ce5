// The cash register journal: one statement with a block per cash-box event, joined by UNION and
// ordered by time.

#include "domain/entities/CashBoxFX.h"
#include "domain/entities/IntegerList.h"
#include "framework/util/DateTimeKL.h"
#include "platform/rtl/SysUtils.h"

#include <vector>

namespace {

// The payment types a cash box takes: cash, credit card and currency.
const std::string CashBoxPayments = "3,4,6";

// Carries the target SQL list and the period text, so every block of the journal adds its lines to
// one statement and tests its dates against one range.
class TJournalBuilder {
public:
    TJournalBuilder(TStrings& ASQL, std::string APeriod) : FSQL(ASQL), FPeriod(std::move(APeriod)) {}

    void Add(const std::string& ALine) { FSQL.Add(ALine); }
    // The line with the list between the parentheses; nothing for an empty list.
    void AddFilter(const std::string& AHead, const std::string& AList) {
        // An empty list is no filter: the whole line is left out, so that join or where part stays
        // unfiltered.
        if (!AList.empty())
            FSQL.Add(AHead + AList + ")");
    }
    const std::string& Period() const { return FPeriod; }

private:
    TStrings& FSQL;
    std::string FPeriod;
};

// Holds the lists already checked by IntegerCSV; an empty string turns that filter off.
struct TJournalLists {
    std::string Hotels, Departments, Users, WareGroups, Wares;
};

// Writes the column list of block E. UNION needs the same columns in the same order in every
// block, so each branch here yields these 20: LineDate, GroupDate, Pieces, PriceOverwrite,
// TransactionNumber, Tax, TaxPercent, TextOverwrite, Waregroup, CBE, BillNumber, MergeBillNumber,
// FolioNumber, CashRegisterMarking, ManufactIdFCU, ReferenceNumber, GuestNumber, CustomerNumber,
// HotelName, UserIDCode. A column added in one branch must be added in all.
void AddColumns(TJournalBuilder& B, int E) {
    // Events 1 and 2 both read invoices and share most columns; events 5 and 6 are the ware and
    // product price changes.
    const bool receipt = E == 1 || E == 2;
    const bool priceChange = E == 5 || E == 6;
    // LineDate takes the source's own time: the transaction for sales, the invoice for receipts,
    // the audit entry for the rest. CONVERT style 112 turns it into eight digits, year, month and
    // day, for grouping by day.
    if (E == 0)
        B.Add("T.DateStamp AS LineDate, CONVERT(CHAR(8), T.DateStamp, 112) AS GroupDate");
    else if (receipt)
        B.Add("I.DateTimeStamp AS LineDate, CONVERT(CHAR(8), I.DateTimeStamp, 112) AS GroupDate");
    else
        B.Add("AT.Modified_Date AS LineDate, CONVERT(CHAR(8), AT.Modified_Date, 112) AS GroupDate");

    // Sales and receipt copies (10) show the transaction's pieces, each receipt counts as one
    // piece, and the other events show none.
    B.Add(E == 0 || E == 10 ? ", T.Pieces" : receipt ? ", 1 AS Pieces" : ", NULL AS Pieces");

    // The price takes the sign of the pieces: with Pieces -2 a PriceOverwrite of 50 or -50 shows
    // as -50, with Pieces 2 as 50.
    if (E == 0)
        B.Add(", CASE WHEN T.Pieces < 0 THEN ABS(T.PriceOverwrite) * -1 ELSE ABS(T.PriceOverwrite) END AS "
              "PriceOverwrite");
    else if (priceChange)
        B.Add(", ISNULL(dbo.GetFieldValueByDataType(AT.SysObj_id, d.Col_Name, CAST(d.Old_Value AS VARCHAR)), "
              "0) AS "
              "PriceOverwrite");
    else if (E == 4)
        B.Add(", CAST(d.New_Value AS MONEY) AS PriceOverwrite");
    else
        B.Add(", NULL AS PriceOverwrite");

    // Sales show the transaction number; receipts and receipt copies put the invoice number in
    // that column.
    B.Add(E == 0               ? ", T.TransactionNumber"
          : receipt || E == 10 ? ", I.InvoiceNumber"
                               : ", NULL AS TransactionNumber");

    // The event number becomes the CBE value of every block except sales, whose CBE is 1 when the
    // transaction has a bill and 0 otherwise.
    const std::string event = std::to_string(E);
    if (E == 0) {
        B.Add(", dbo.GetTaxAmount(T.TransactionNumber) AS Tax, T.VatValue AS TaxPercent, T.TextOverwrite");
        B.Add(", WG.Text AS Waregroup, CASE WHEN I.BillNumber IS NULL THEN 0 ELSE 1 END AS CBE");
    } else if (priceChange) {
        B.Add(", ISNULL(dbo.GetFieldValueByDataType(AT.SysObj_id, d.Col_Name, CAST(d.New_Value AS VARCHAR)), "
              "0) AS "
              "Tax, NULL AS TaxPercent");
        // Ware price changes name the ware and its group; product price changes put the room type
        // and the product into the same two columns.
        B.Add(E == 5 ? ", W.WareName AS TextOverwrite, WG.Text AS Waregroup"
                     : ", RT.Type AS TextOverwrite, PR.ProductName AS Waregroup");
        B.Add(", " + event + " AS CBE");
    } else {
        // The event's text goes into a quoted literal; none of the texts in CashBoxEventTexts
        // holds a quote.
        B.Add(", NULL AS Tax, NULL AS TaxPercent, '" + CashBoxEventTexts[static_cast<size_t>(E)] +
              "' AS TextOverwrite, NULL AS Waregroup, " + event + " AS CBE");
    }

    if (E == 0)
        B.Add(", I.BillNumber, NULL AS MergeBillNumber, CONVERT(VARCHAR, T.FolioNumber) AS FolioNumber");
    else if (receipt || E == 10)
        B.Add(", I.BillNumber, I.BillNumber AS MergeBillNumber, CONVERT(VARCHAR, F.FolioNumber) AS "
              "FolioNumber");
    else if (E == 5)
        B.Add(", W.SortNumber AS BillNumber, NULL AS MergeBillNumber, CONVERT(VARCHAR, WG.SortNumber) AS "
              "FolioNumber");
    else if (E == 6)
        B.Add(", NULL AS BillNumber, NULL AS MergeBillNumber, CONVERT(VARCHAR, PP.DateStamp) AS FolioNumber");
    else if (E == 7 || E == 9)
        B.Add(", d1.New_Value AS BillNumber, NULL AS MergeBillNumber, NULL AS FolioNumber");
    else
        B.Add(", NULL AS BillNumber, NULL AS MergeBillNumber, NULL AS FolioNumber");

    if (receipt || E == 10)
        B.Add(", I.CashRegisterMarking, I.ManufactIdFCU");
    else if (E == 5)
        B.Add(", ''  AS CashRegisterMarking, '' AS ManufactIdFCU");
    else if (E == 6)
        B.Add(", D.Col_Name AS CashRegisterMarking, '' AS ManufactIdFCU");
    else
        B.Add(", CashBox.CashRegisterMarking, '' AS ManufactIdFCU");

    // Only the blocks that join Folios as F give the folio's reference and guest numbers.
    B.Add(E == 0 || receipt || E == 10 ? ", F.ReferenceNumber, F.GuestNumber"
                                       : ", NULL AS ReferenceNumber, NULL AS GuestNumber");
    // The price-change sources join no Customer table in their outer query, so they give NULL for
    // the hotel columns.
    B.Add(priceChange ? ", NULL AS CustomerNumber, NULL AS HotelName"
                      : ", C.CustomerNumber, C.LastName AS HotelName");
    B.Add(", P.UserIDCode");
}

// The optional filters sit in the ON clauses of inner joins, where they drop rows as a WHERE
// would; this block has no WHERE line.
void AddSales(TJournalBuilder& B, const TJournalLists& L) {
    B.Add("FROM FolioRestResTableChairsXTab FRTCX WITH (NOLOCK)");
    // The right join keeps folios that have no restaurant table; ConferenceRooms is joined on that
    // table number.
    B.Add("RIGHT JOIN Folios F WITH (NOLOCK) ON FRTCX.FolioNumber = F.FolioNumber");
    B.Add("LEFT JOIN FolioBillXTab FBX WITH (NOLOCK) ON FBX.FolioNumber = F.FolioNumber");
    B.Add("  AND FBX.HotelCustomerNumber = F.HotelCustomerNumber");
    B.Add("LEFT JOIN Invoices I WITH (NOLOCK) ON I.BillNumber = FBX.BillNumber");
    B.Add("  AND FBX.HotelCustomerNumber = I.HotelCustomerNumber");
    B.Add("INNER JOIN Transactions T WITH (NOLOCK) ON F.FolioNumber = T.FolioNumber");
    B.Add("  AND T.ShowOnBillFlag = 1");
    B.Add("  AND T.DateStamp " + B.Period());
    B.AddFilter("  AND T.FK_DepartmentNumber IN (", L.Departments);
    B.Add("INNER JOIN Customer C WITH (NOLOCK) ON C.CustomerNumber = T.HotelCustomerNumber");
    B.AddFilter("  AND C.CustomerNumber IN (", L.Hotels);
    B.Add("INNER JOIN Personel P WITH (NOLOCK) ON T.UserIDNumber = P.UserIDNumber");
    B.AddFilter("  AND P.UserIDNumber IN (", L.Users);
    B.Add("LEFT JOIN Departments D WITH (NOLOCK) ON T.FK_DepartmentNumber = D.PK_Department");
    B.Add("INNER JOIN Ware W WITH (NOLOCK) ON T.WareNumber = W.WareNumber");
    B.AddFilter("  AND W.WareNumber IN (", L.Wares);
    B.Add("INNER JOIN WareGroups WG WITH (NOLOCK) ON WG.WareGroupNumber = W.WareGroupNumber");
    B.AddFilter("  AND WG.WareGroupNumber IN (", L.WareGroups);
    B.Add("LEFT JOIN ConferenceRooms CR WITH (NOLOCK) ON CR.ConferenceRoomNumber = FRTCX.TableNumber");
    B.Add("LEFT JOIN TransactionsRelation WITH (NOLOCK) ON TransactionsRelation.FK_TransactionNumber = "
          "T.TransactionNumber");
    // The box is found through TransactionsRelation; a transaction without one gets a NULL
    // marking.
    B.Add("LEFT JOIN CashBox WITH (NOLOCK) ON CashBox.PK_CashBox = TransactionsRelation.FK_CashBox");
}

// The invoice, folio-bill link and folio joins that both receipt blocks start from, matched on
// bill and hotel customer numbers.
void AddInvoiceFolios(TJournalBuilder& B) {
    B.Add("FROM Invoices I WITH (NOLOCK)");
    B.Add("INNER JOIN FolioBillXTab FBX WITH (NOLOCK) ON FBX.BillNumber = I.BillNumber");
    B.Add("  AND FBX.HotelCustomerNumber = I.HotelCustomerNumber");
    B.Add("INNER JOIN Folios F WITH (NOLOCK) ON F.FolioNumber = FBX.FolioNumber");
    B.Add("  AND FBX.HotelCustomerNumber = F.HotelCustomerNumber");
}

// Receipts whose folio has a shown non-payment transaction, dated by the invoice, minus every bill
// of the period that holds a shown payment or a ware of type 4.
void AddReceiptsWithoutPayment(TJournalBuilder& B, const TJournalLists& L) {
    AddInvoiceFolios(B);
    B.Add("INNER JOIN Personel P WITH (NOLOCK) ON I.UserIdNumber = P.UserIDNumber");
    B.AddFilter("  AND P.UserIDNumber IN (", L.Users);
    B.Add("LEFT JOIN Customer C WITH (NOLOCK) ON I.HotelCustomerNumber = C.CustomerNumber");
    B.Add("WHERE F.FolioNumber IN (SELECT FolioNumber FROM Transactions WITH (NOLOCK) WHERE "
          "Transactions.ShowOnBillFlag = 1 AND Transactions.Payment = 0)");
    B.Add("  AND I.DateTimeStamp " + B.Period());
    B.AddFilter("AND I.HotelCustomerNumber IN (", L.Hotels);
    B.AddFilter("AND I.FkDepartment IN (", L.Departments);
    B.Add("AND I.BillNumber NOT IN (");
    B.Add("  SELECT DISTINCT Invoices.BillNumber");
    B.Add("  FROM Invoices WITH (NOLOCK)");
    B.Add("  INNER JOIN Transactions WITH (NOLOCK) ON Invoices.BillNumber = Transactions.InvoiceBillNumber");
    B.Add("    AND Transactions.ShowOnBillFlag = 1");
    B.Add("  INNER JOIN Ware WITH (NOLOCK) ON Transactions.WareNumber = Ware.WareNumber");
    B.Add("  WHERE (Transactions.Payment > 0 OR Ware.Type = 4)");
    B.Add("  AND Invoices.DateTimeStamp " + B.Period());
    B.Add(")");
}

// Keeps the invoice's shown transactions whose payment type is in CashBoxPayments; each matching
// payment yields its own row.
void AddCashBoxPayments(TJournalBuilder& B) {
    B.Add("INNER JOIN Transactions T WITH (NOLOCK) ON I.BillNumber = T.InvoiceBillNumber");
    B.Add("  AND T.HotelCustomerNumber = I.HotelCustomerNumber");
    B.Add("  AND T.ShowOnBillFlag = 1");
    B.Add("  AND T.Payment IN (");
    B.Add(CashBoxPayments);
    B.Add(")");
}

// Unlike block 1, this block is dated by the payment transaction's DateStamp, not by the invoice.
void AddReceiptsWithPayment(TJournalBuilder& B, const TJournalLists& L) {
    AddInvoiceFolios(B);
    AddCashBoxPayments(B);
    B.Add("INNER JOIN Ware W WITH (NOLOCK) ON T.WareNumber = W.WareNumber");
    B.AddFilter("  AND W.WareNumber IN (", L.Wares);
    B.Add("INNER JOIN WareGroups WG WITH (NOLOCK) ON W.WareGroupNumber = WG.WareGroupNumber");
    B.Add("INNER JOIN Personel P WITH (NOLOCK) ON I.UserIdNumber = P.UserIDNumber");
    B.AddFilter("  AND P.UserIDNumber IN (", L.Users);
    B.Add("LEFT JOIN Customer C WITH (NOLOCK) ON I.HotelCustomerNumber = C.CustomerNumber");
    B.Add("WHERE T.DateStamp " + B.Period());
    B.AddFilter("AND I.HotelCustomerNumber IN (", L.Hotels);
    B.AddFilter("AND I.FkDepartment IN (", L.Departments);
}

// The last change of the cash box's column within the period, per box.
void AddCashBoxChange(TJournalBuilder& B, const TJournalLists& L, bool AOpenCount) {
    const std::string column = AOpenCount ? "OpenCount" : "Amount";
    B.Add("FROM Audit_Log_Transactions AT WITH (NOLOCK)");
    B.Add("INNER JOIN Audit_Log_Data d WITH (NOLOCK) ON d.Audit_Log_Transaction_Id = "
          "AT.Audit_Log_Transaction_Id");
    B.Add("  AND AT.Table_Name = 'CashBox'");
    B.Add("  AND d.Col_Name = '" + column + "'");
    B.Add("INNER JOIN CashBox WITH (NOLOCK) ON CashBox.PK_CashBox = AT.FK_CashBox");
    B.AddFilter("  AND CashBox.FK_CustomerHotel IN (", L.Hotels);
    B.Add("INNER JOIN Customer C WITH (NOLOCK) ON C.CustomerNumber = CashBox.FK_CustomerHotel");
    B.Add("INNER JOIN Personel P WITH (NOLOCK) ON P.UserIdNumber = AT.FK_UserIdNumber");
    B.Add("WHERE AT.Audit_Log_Transaction_Id IN (");
    B.Add("  SELECT MAX(t.Audit_Log_Transaction_Id)");
    if (AOpenCount) {
        B.Add("  FROM Audit_Log_Transactions T WITH (NOLOCK)");
        B.Add("    INNER JOIN Audit_Log_Data d WITH (NOLOCK) ON d.Audit_Log_Transaction_Id = "
              "t.Audit_Log_Transaction_Id");
        B.Add("      AND t.Table_Name = 'CashBox' AND d.Col_Name = 'OpenCount'");
    } else {
        B.Add("  FROM Audit_Log_Transactions t WITH (NOLOCK)");
        B.Add("  INNER JOIN Audit_Log_Data d WITH (NOLOCK) ON d.Audit_Log_Transaction_Id = "
              "t.Audit_Log_Transaction_Id");
        B.Add("  AND t.Table_Name = 'CashBox'");
        B.Add("  AND d.Col_Name = 'Amount'");
    }
    B.Add("  WHERE t.Modified_Date " + B.Period());
    B.Add("  GROUP BY d.Key1");
    B.Add(")");
}

void AddWarePrices(TJournalBuilder& B, const TJournalLists& L) {
    B.Add("FROM Audit_Log_Transactions AT WITH (NOLOCK)");
    B.Add("  INNER JOIN Audit_Log_Data d WITH (NOLOCK) ON d.Audit_Log_Transaction_Id = "
          "AT.Audit_Log_Transaction_Id");
    B.Add("    AND AT.Table_Name = 'Ware' AND d.Col_Name = 'Price'");
    B.Add("  INNER JOIN Ware W WITH (NOLOCK) ON W.WareNumber = d.Key1");
    // Only a non-empty hotel list adds the subquery tying wares to hotels through their
    // departments; otherwise every ware's price change is listed.
    if (!L.Hotels.empty()) {
        B.Add("    AND W.WareNumber IN (");
        B.Add("    SELECT W1.WareNumber FROM Ware W1 WITH (NOLOCK)");
        B.Add("      INNER JOIN WareDepartmentsXtab WDX WITH (NOLOCK) ON W.WareNumber = WDX.WareNumber");
        B.Add("      INNER JOIN Departments DEP WITH (NOLOCK) ON DEP.PK_Department = WDX.FK_Department");
        B.Add("      INNER JOIN Customer C WITH (NOLOCK) ON C.HotelNumber = DEP.HotelNumber");
        B.Add("    WHERE C.CustomerNumber IN (" + L.Hotels + ")");
        B.Add(" \t)");
    }
    B.Add("  INNER JOIN Waregroups WG WITH (NOLOCK) ON W.WaregroupNumber = WG.WaregroupNumber");
    B.Add("  INNER JOIN Personel p  WITH (NOLOCK) ON p.UserIdNumber = AT.FK_UserIdNumber");
    B.Add("  LEFT JOIN CashBox cb WITH (NOLOCK) ON cb.PK_CashBox = AT.FK_CashBox");
    B.Add("WHERE AT.Modified_Date " + B.Period());
}

void AddProductPrices(TJournalBuilder& B, const TJournalLists& L) {
    B.Add("FROM Audit_Log_Transactions AT WITH (NOLOCK)");
    B.Add("  INNER JOIN Audit_Log_Data d WITH (NOLOCK) ON d.Audit_Log_Transaction_Id = "
          "AT.Audit_Log_Transaction_Id");
    B.Add("    AND AT.Table_Name = 'ProductPrice' AND D.Col_Name LIKE '%Price%'");
    // The audit keys Key1, Key2 and Key3 are matched to the price row's product number, date and
    // room type.
    B.Add("  INNER JOIN ProductPrice PP WITH (NOLOCK) ON PP.ProductNumber = d.Key1");
    B.Add("    AND PP.DateStamp = d.Key2 AND PP.RoomTypeNumber = d.Key3");
    B.Add("  INNER JOIN Products PR WITH (NOLOCK) ON PR.ProductNumber = PP.ProductNumber");
    if (!L.Hotels.empty()) {
        B.Add("    AND PR.ProductNumber IN (");
        B.Add("    SELECT PHX.ProductNumber FROM ProductHotelXtab PHX WITH (NOLOCK)");
        B.Add("    WHERE PHX.HotelCustomerNumber IN (" + L.Hotels + ")");
        B.Add("\t)");
    }
    B.Add("  LEFT JOIN RoomTypes RT WITH (NOLOCK) ON RT.RoomTypeNumber = PP.RoomTypeNumber");
    B.Add("  INNER JOIN Personel P  WITH (NOLOCK) ON P.UserIdNumber = AT.FK_UserIdNumber");
    B.Add("  LEFT JOIN CashBox cb WITH (NOLOCK) ON cb.PK_CashBox = AT.FK_CashBox");
    B.Add("WHERE AT.Modified_Date " + B.Period());
}

// The report blocks find the user and the hotel through the audit entry and its cash box; the
// hotel filter goes into the Customer join.
void AddReportUser(TJournalBuilder& B, const TJournalLists& L) {
    B.Add("INNER JOIN Personel P WITH (NOLOCK) ON P.UserIdNumber = AT.FK_UserIdNumber");
    B.Add("LEFT OUTER JOIN CashBox WITH (NOLOCK) ON CashBox.PK_CashBox = AT.FK_CashBox");
    B.Add("INNER JOIN Customer C WITH (NOLOCK) ON C.CustomerNumber = CashBox.FK_CustomerHotel");
    B.AddFilter("  AND C.CustomerNumber IN (", L.Hotels);
}

// A change of the number series' counter; the alias names its audit data.
void AddSeriesChange(TJournalBuilder& B, const std::string& AData, const std::string& ASeries) {
    B.Add("FROM Audit_Log_Transactions AT WITH (NOLOCK)");
    B.Add("INNER JOIN Audit_Log_Data " + AData + " WITH (NOLOCK) ON " + AData +
          ".Audit_Log_Transaction_Id = AT.Audit_Log_Transaction_Id");
    B.Add("  AND AT.Table_Name = 'IdentityFields'");
    B.Add("  AND " + AData + ".Col_Name = 'IdentityField'");
    B.Add("  AND AT.Modified_Date " + B.Period());
    B.Add("  AND " + AData + ".Key1 = '" + ASeries + "'");
}

// Each copy's audit entry is tied through the cross table to the audit entry of the Z-report
// counter, whose new value becomes BillNumber.
void AddReportCopies(TJournalBuilder& B, const TJournalLists& L) {
    AddSeriesChange(B, "d", "CASHBOXREPORTPRINTCOPYIDENTITY");
    B.Add("INNER JOIN Audit_Log_TransactionAudit_Log_TransactionXTab Xtab WITH (NOLOCK) ON "
          "Xtab.FKAudit_Log_Transaction_Id2 = AT.Audit_Log_Transaction_Id");
    B.Add("INNER JOIN Audit_Log_Transactions t1 WITH (NOLOCK) ON t1.Audit_Log_Transaction_Id = "
          "xtab.FKAudit_Log_Transaction_Id1");
    B.Add("INNER JOIN Audit_Log_Data d1 WITH (NOLOCK) ON d1.Audit_Log_Transaction_Id = "
          "t1.Audit_Log_Transaction_Id");
    B.Add("  AND t1.Table_Name = 'IdentityFields'");
    B.Add("  AND d1.Col_Name = 'IdentityField'");
    B.Add("  AND d1.Key1 = 'CASHBOXREPORTPRINTIDENTITY'");
    AddReportUser(B, L);
}

void AddReceiptCopies(TJournalBuilder& B, const TJournalLists& L) {
    B.Add("FROM Audit_Log_Transactions AT WITH (NOLOCK)");
    B.Add("INNER JOIN Audit_Log_Data d WITH (NOLOCK) ON d.Audit_Log_Transaction_Id = "
          "AT.Audit_Log_Transaction_Id");
    B.Add("  AND AT.Table_Name = 'Invoices'");
    B.Add("  AND d.Col_Name = 'CopyPrinted'");
    // The invoice is matched by the three audit keys: bill number, hotel customer number and
    // department.
    B.Add("INNER JOIN Invoices I WITH (NOLOCK) ON I.BillNumber = d.Key1");
    B.Add("  AND I.HotelCustomerNumber = d.Key2");
    B.Add("  AND I.FkDepartment = d.Key3");
    B.AddFilter("  AND I.HotelCustomerNumber IN (", L.Hotels);
    B.Add("INNER JOIN FolioBillXTab WITH (NOLOCK) ON FolioBillXTab.BillNumber = I.BillNumber");
    B.Add("INNER JOIN Folios F WITH (NOLOCK) ON F.FolioNumber = FolioBillXTab.FolioNumber");
    B.Add("INNER JOIN Customer C WITH (NOLOCK) ON C.CustomerNumber = FolioBillXTab.HotelCustomerNumber");
    B.Add("INNER JOIN Personel P WITH (NOLOCK) ON P.UserIdNumber = AT.FK_UserIdNumber");
    B.AddFilter("  AND P.UserIdNumber IN (", L.Users);
    // Only copies of receipts with a shown cash-box payment are listed, one row per such payment.
    AddCashBoxPayments(B);
    B.Add("LEFT OUTER JOIN CashBox cb WITH (NOLOCK) ON cb.PK_CashBox = AT.FK_CashBox");
    B.Add("WHERE AT.Modified_Date " + B.Period());
}

// Chooses the FROM, joins and conditions of block E: 3 and 4 share the cash box change with a
// different column, 7 and 8 the series change with a different series, and the default serves
// block 10, the last one the loop reaches.
void AddSource(TJournalBuilder& B, const TJournalLists& L, int E) {
    switch (E) {
    case 0:
        AddSales(B, L);
        break;
    case 1:
        AddReceiptsWithoutPayment(B, L);
        break;
    case 2:
        AddReceiptsWithPayment(B, L);
        break;
    case 3:
    case 4:
        AddCashBoxChange(B, L, E == 3);
        break;
    case 5:
        AddWarePrices(B, L);
        break;
    case 6:
        AddProductPrices(B, L);
        break;
    case 7:
    case 8:
        AddSeriesChange(B, "d1", E == 7 ? "CASHBOXREPORTPRINTIDENTITY" : "CASHBOXXREPORTPRINTIDENTITY");
        AddReportUser(B, L);
        break;
    case 9:
        AddReportCopies(B, L);
        break;
    default:
        AddReceiptCopies(B, L);
        break;
    }
}

} // namespace

void TCashBoxFX::SelectForJournalReport(TDateTime AFromDate, TDateTime AToDate,
                                        const std::string& AHotelNumberCSV, const std::string& ADepartmentCSV,
                                        const std::string& AUserIdNumberCSV, const std::string& AWareGroupCSV,
                                        const std::string& AWareCSV) {
    // Every list is checked before the statement is touched.
    const TJournalLists lists{IntegerCSV(AHotelNumberCSV), IntegerCSV(ADepartmentCSV),
                              IntegerCSV(AUserIdNumberCSV), IntegerCSV(AWareGroupCSV), IntegerCSV(AWareCSV)};
    // The bounds cover whole days: 23:59:59.997 is the last time a SQL Server DATETIME holds
    // before midnight, as it rounds to .000, .003 or .007.
    const std::string from = "'" + FormatDateTime(DateFormatYYYYMMDD, AFromDate) + " 00:00:00:000'";
    const std::string to = "'" + FormatDateTime(DateFormatYYYYMMDD, AToDate) + " 23:59:59:997'";
    TStrings& sql = SelectSQL();
    sql.Clear();
    sql.Add("/*" + ClassName() + ".SelectForJournalReport*/");
    // The period text is built once and appended after each block's date column.
    TJournalBuilder builder(sql, "BETWEEN CONVERT(DATETIME, " + from + ") AND CONVERT(DATETIME, " + to + ")");
    for (int event = 0; event < CashBoxEventCount; ++event) {
        // UNION rather than UNION ALL, so rows equal in every column across blocks are shown once.
        if (event > 0) {
            builder.Add("");
            builder.Add("UNION");
            builder.Add("");
        }
        // Each block opens with its event's text as an SQL comment.
        builder.Add("/*" + CashBoxEventTexts[static_cast<size_t>(event)] + "*/SELECT ");
        AddColumns(builder, event);
        AddSource(builder, lists, event);
    }
    // The ORDER BY applies to the whole union and uses the column names of the first block.
    builder.Add("ORDER BY LineDate, FolioNumber, BillNumber, Waregroup, TextOverwrite, CashRegisterMarking");
}
