#pragma once
// Table Departments: the working units of a hotel, each with a key and a one-character number
// unique within its hotel. Converts between characters and keys, validates character lists,
// answers the login's flag questions from a shared instance and builds the selections of the
// login and the set-up screens.

#include "domain/entities/FolioTL.h"
#include "schema/BaseDepartmentsFX.h"

#include <memory>
#include <string>

// The characters department numbers are drawn from, in drawing order.
inline const std::string DepartmentLetters = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

class TDepartmentFX : public TBaseDepartmentsFX {
public:
    explicit TDepartmentFX(TComponent* AOwner) : TDepartmentFX(AOwner, nullptr) {}
    TDepartmentFX(TComponent* AOwner, TXState* AState) : TBaseDepartmentsFX(AOwner, AState) {
        NameComponent();
    }
    std::string ClassName() const override { return "TDepartmentFX"; }

    // The comma-separated hotel numbers every opening is restricted to; an element that is no
    // integer raises EConvertError and leaves the list as it was.
    const std::string& HotelNumbers() const { return FHotelNumbers; }
    void SetHotelNumbers(const std::string& Value);

    ~TDepartmentFX() override;

    static std::string DepartmentStr() { return DepartmentLetters; }
    // The characters of the comma-separated numbers 1 to 35, in list order; a number outside
    // raises ERangeError, an element that is no number EConvertError.
    static std::string DepartmentStrList(const std::string& APK_Departments);
    // The DepartmentNumber of the key in Shared (within AHotelNumber when it is 0 or more); "" when
    // there is none.
    static std::string PK_DepartmentToDepartmentNumber(int APK_Department, int AHotelNumber);
    // The key of the character (letter case counts) in Shared; 0 when there is none.
    static int DepartmentNumberToPK_Department(const std::string& ADepartmentNumber, int AHotelNumber);
    // A one-character text found in AValidDepartments, or among DepartmentLetters when that is
    // empty; letter case counts. An empty AValue raises ERangeError.
    static bool Validate(const std::string& AValue, const std::string& AValidDepartments);
    // Drops from Departments (upper-cased) what is not a department character (result 1) or not
    // among the valid ones (2); 0 when the last character was kept, -1 for an empty text.
    static int ValidateStr(std::string& Departments, std::string AValidDepartments);

    // Whether the character names a department of the hotel or of no hotel.
    static bool IsDepartmentInHotel(const std::string& ADepartmentNumber, int AHotelNumber);
    // The keys of the departments the characters of ADepartments name in each hotel of AHotelCSV,
    // comma-separated; a character without a department adds only its comma. An element of
    // AHotelCSV that is no integer raises EConvertError.
    static std::string PKDepartmentStrList(const std::string& ADepartments, const std::string& AHotelCSV);
    // The same over every hotel, the first department of a character taken.
    static std::string PKDepartmentStrList(const std::string& ADepartments);

    void SelectOnlyActive();
    // The department with the highest character.
    void SelectLast();
    void SelectLoginDepartments();
    // The departments linked to the user.
    void SelectUserRelated(int AUserNumber);
    void SelectWithUserIdNumber(int APK_UserIdNumber);
    // The departments the ware is sold in.
    void SelectWithWareDepartments(int AWareNumber);
    void OrderByDepartmentNumber(bool Value);
    // The departments with their hotel's name and an unchecked Checked column, of the hotels of
    // the comma-separated list ("-1" or empty: every hotel), ordered by hotel when a list is given,
    // then by character.
    void SelectWithHotels(const std::string& AhotelNumberList, bool AOnlyActive);

    // The DepartmentNumber texts of the current dataset's rows, joined; the client's current row
    // stays.
    std::string GetDepartmentList();
    // The same, upper-cased, read once for the life of the object.
    const std::string& All();
    // Moves the query to the department of that name (any letter case).
    bool FindName(const std::string& Value);
    // The column of the department's row in the current dataset; Null when there is none or it is
    // closed.
    Variant GetFieldValue(int ADepartmentId, const std::string& AFieldName);
    // The key of the character, read with the query closed again afterwards; the condition stays.
    bool GetPK_Department(char ADepartmentNumber, int& APK_Department);
    // The current row's character; #0 when empty or blank.
    char DepartmentNumber();
    void SetDepartmentNumber(char Value);
    // The folio types of the current row's BillPrintCorrOnlyTypes list.
    TFolioTypeSet BillPrintCorrOnlyTypeSet();
    // Numbers SortNumber 1, 2, ... per hotel of the dataset's rows, in the client; not applied.
    void RefreshOrder(TDataSet& SharedHotelsDataset);
    // The character of the department in Shared; #0 when there is none or it is empty.
    char DepartmentNumberById(int ADepartmentId);
    void ClearWhereSQL() { WhereSQL().Clear(); }
    // Departments of the hotels with their hotel's name and an unchecked Selected column; an
    // empty list selects nothing, an element that is no integer raises EConvertError.
    void SelectWithChecked(const std::string& AHotelCSV);

    // Moves the client to the department; False when there is none.
    bool FindDepartmentNumber(char Value);
    bool FindPKDepartmentNumber(int Value);
    // False also when the client is closed.
    bool FindByHotel(int AHotelNumber, int APkDepartment);
    // The rows of the client whose column FieldName holds KeyValue; the clone keeps them filtered.
    int MatchCount(const std::string& FieldName, int KeyValue);
    // The character after the hotel's last department character: of the current row's hotel, or
    // LastHotelNumber for a new or edited row without one. Raises after "Z"; "0" for a character
    // that is no department character.
    char GetNextValid(int LastHotelNumber);

    // The flags of the department in Shared; False (TransferWareID -1) when it is not there.
    static bool ForceUponOperator(int APK_Department);
    static bool UseQuickLogin(int APK_Department);
    static bool QuickUserChange(int APK_Department);
    static bool UseOneClickPosting(int APK_Department);
    static int TransferWareID(int APK_Department);
    // The key of the first active department with Autocharge set, by DepartmentNumber: of the
    // hotel (AWorkAsUsual False, or AHotelNumber above 0), of no hotel (AWorkAsUsual and 0) or of
    // any hotel (AWorkAsUsual and below 0); -1 when there is none.
    static int GetDefaultAutoChargeDepartment(int AHotelNumber, bool AWorkAsUsual);
    // The department's default payment above 0 (-1 else), read on ASQLConnection or the default
    // state; True when there is one.
    static bool GetDefaultPayment(TSQLConnection* ASQLConnection, int APK_Department, int& ADefaultPayment);

    // The process-wide query over the active departments of the default state, open.
    static TDepartmentFX* Shared();
    // The process-wide query over every department of the default state, deleted ones included,
    // open.
    static TDepartmentFX* SharedInclDisabled();

    // Opening restricts to HotelNumbers; the restriction's line is added once.
    void SetActive(bool Value) override;

private:
    // A second cursor over the client's rows.
    TClientDataSet& Clone();

    std::unique_ptr<TClientDataSet> FClone;
    std::string FAll;
    std::string FHotelNumbers;
};

struct TDepartmentFXUnit {
    static void Initialization();
    static void Finalization();
};

struct TUnitInfo;
// The unit's start-up and shut-down, for its layer's unit list.
TUnitInfo DepartmentFXUnit();
