#pragma once
// Table Customer: every party the hotel deals with, the hotels of the chain among them (a row
// with a hotel number or the local-hotel flag, its name in LASTNAME). Selections for the customer
// windows, lookups between hotel and customer numbers through one shared open hotel list, lookups
// by registration number, phone, member card or mail, name formatting, status changes and the
// database's two clean-up procedures. Texts reach the database as parameters; numbers are written
// into hand-written texts as decimal integers.

#include "domain/entities/CustomerTL.h"
#include "framework/util/SystemTL.h"
#include "platform/db/ClientDataSet.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Graphics.h"
#include "schema/BaseCustomerFX.h"

#include <memory>
#include <string>

class TCustomerFX : public TBaseCustomerFX {
public:
    explicit TCustomerFX(TComponent* AOwner) : TCustomerFX(AOwner, nullptr) {}
    // Binds table Customer; a column GlobalGiftTokenHotelId that the database lacks leaves this
    // query's definition, so that its statements never name it.
    TCustomerFX(TComponent* AOwner, TXState* AState);
    std::string ClassName() const override { return "TCustomerFX"; }

    // Binds the hotel list of the check-marked hotel selections to its parameter.
    void CreateSQL() override;

    // Selections; none opens.
    void SelectHotelsOnly();
    void SelectWithGeographic();
    // An element that is no integer raises EConvertError; an empty list selects nothing.
    void SelectGeographics(const std::string& Geographics);
    // The hotels with a column Checked: 1 for those in the comma-separated AHotelList.
    void SelectWithHotelsChecked(const std::string& AHotelList);
    void SelectWithHotelsCheckedSortedByName(const std::string& AHotelList);
    void SelectLink(int aCustomerNumber, TCustomerLinkType aLinkType);
    void SelectLinkedCustomers(int aCustomerNumber);
    void SelectHotelNumberExists(int aHotelNumber);
    void SelectCustomersLinkedToMe(int aCustNo, const TCustomerFieldTypeSet& aFieldSet,
                                   TChosenType aCustType);
    void SelectCustomersLinkedToByMe(int aCustNo, const TCustomerFieldTypeSet& aFieldSet,
                                     TChosenType aCustType);
    void SelectMyContactPersons(int aCustNo, const TCustomerFieldTypeSet& aFieldSet,
                                const TCustomerSelectOptionSet& aOptions);
    void SelectCustomersWhereIAmContactPerson(int aCustNo, const TCustomerFieldTypeSet& aFieldSet);
    void SelectForFollowupBox(int aFollowupNumber, int aCustomerNumber);
    void SelectOwnerCustomer(const std::string& ARoomNumbers, int aHotelNumber);
    void SelectCustomersByPersonelCount(const std::string& aPersonelNumbers, bool aNegate);
    void SelectBonusPayment();
    // Builds the statement now and prepares it.
    void SelectPrepared();

    // Positions the open client (False when closed) on the hotel with that number.
    bool LocateHotel(int aHotelNumber);
    // Positions the current dataset (False when closed) on the customer.
    bool LocateByHotelCustomerNumber(int AHotelCustomerNumber);
    // The first row of the hotel with that number, or closed with CustomerNumber -1 and an empty
    // LASTNAME to read.
    void OpenHotel(int aHotelNumber);
    // The current row's name: see the source for the rules.
    std::string GetFullName(int ASwitchFirstLastAttentionName);
    // The client's HotelNumber of the customer; -1 when there is none.
    int HotelNumberByCustomerNumber(int AHotelCustomerNumber);
    // The field's texts from the first row to the last, joined by ","; leading empty ones leave no
    // trace.
    std::string GetAllAsCSV(const std::string& AFieldName);

    // Lookups and changes with a temporary instance (on the default state unless given one).
    static TChosenTypeSet CSV2CustomerTypeSet(const std::string& ACSVStr);
    // Through the shared hotel list: False and -1 when the hotel (or customer) is not a hotel's.
    static bool GetCustomerNumberFromHotelNumber(int aHotelNumber, int& CustomerNumber);
    static bool GetHotelNumberFromCustomerNumber(int ACustomerHotelNumber, int& HotelNumber);
    static bool GetLocalGiftTokenNumberFromHotelNumber(int aHotelNumber, int& LocalGiftTokenNumber);
    static bool GetDIBSHotelIDFromHotelNumber(int aHotelNumber, int& ADIBSHotelID);
    // The customer numbers of the hotels of the list (or the hotel numbers of the customers), those
    // not found left out, joined by ","; an element that is no integer raises EConvertError.
    static std::string GetCustomerNumbersFromHotelNumbers(const std::string& AHotelNumbers);
    static std::string GetHotelNumbersFromCustomerNumbers(const std::string& ACustomerHotelNumberCSV);
    static bool GetCustomerFullName(int aCustomerNumber, std::string& AFullName, bool aExtended);
    static std::string GetCustomerRoomOwnerInfo(int aCustomerNumber);
    static bool Exists(int aCustomerNumber);
    static bool IsCustomerMarkedAsDeleted(int aCustomerNumber);
    static void AlterStatus(TXState* aState, int aCustomerNumber, int aValue);
    static bool HotelNumberExists(int aHotelNumber);
    // The shared open list of the hotels (pool-owned); ResetSharedHotels frees it.
    static TCustomerFX* SharedHotels();
    static void ResetSharedHotels();
    static int CustomersByPersonelCount(const std::string& aPersonelNumbers, bool aNegate);
    static TCustomerPhoneNumbers GetReservationAddressPhoneNumber(int ReferenceNumber, int GuestNumber);
    // A client dataset owned by AOwner of the shared hotels, Checked 1 for those in AHotelList.
    static TClientDataSet* CreateCheckedHotelDataset(TComponent* AOwner, const std::string& AHotelList);
    static bool InvoiceFeeOn(int aCustomerNumber);
    // No row counts as a hotel afterwards.
    static void ResetAllHotels(TXState* aState);
    static void HotelsOnlyAsStrings(TStrings& HotelList);
    static int GetBonusPaymentNumber(int aCustomerNumber, int aHotelNumber);
    static std::string GetLocalHotelName();
    static int GetHotelNumberFromLastName(const std::string& ALastName);
    static bool CustomerHasSignatureFile(int aCustomerNumber);
    static TColor CustomerColor(int ANumber, TCustomerColorNumber ACustomerColorNumber);
    static void CopyAttachments(TXState* aState, int aBaseCustomer, int aTargetCustomer);
    static TDeleteInfo DeleteOldCustomers(TXState* aState, TProgramPart DeletedBy);
    static TDeleteInfo DeleteInvalidCustomers(TXState* aState);
    // ctDummy without the row, ctNotDefined on any error.
    static TChosenType GetChosenType(int ANumber);
    static bool GetPDFConversion(int ANumber);
    static bool AllowChangeOfStatus(int ANumber, bool IsMasterLogin);
    // The other customers with either member card; nil when there is none.
    static std::unique_ptr<TStringList> GetMemberCardSiblings(int aID, const std::string& aValue1,
                                                              const std::string& aValue2);
    static int LinkNumber(int aCustomerNumber);
    static int GetCompanyLinkNumber(int aCustomerNumber);
    static int GetCustomerNumberFromCVRNumber(const std::string& ACVRNumber, TChosenType ACustomerType);
    static int GetCustomerNumberFromPhoneNumber(const std::string& APhonenumber, TChosenType ACustomerType);
    static int GetCustomerNumberFromMemberCardNumber(const std::string& ANumber, TChosenType ACustomerType);
    static void GetSegmentAndPOS(int aCustomerNumber, int& ASegment, int& APOS);
    static std::string GetHotelNameFromHotelNumber(int AHotelNumber);

private:
    void SelectHotelsChecked(const std::string& AFirstLine, const std::string& AHotelList);
    void SelectCustomerLinks(int aCustNo, TCustomerLinkType aLinkType, bool AReverse,
                             const TCustomerFieldTypeSet& aFieldSet, TChosenType aCustType,
                             const TCustomerSelectOptionSet& aOptions);

    // The hotel list the Checked column compares with; empty when the selection has none.
    std::string FCheckedHotelList;
};

struct TCustomerFXUnit {
    static void Initialization();
    static void Finalization();
};
