#pragma once
// The framework's exceptions and system-wide types. Enumerations keep their declaration order:
// a table column that stores one stores its ordinal.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/EnumSet.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Variant.h"

// The framework's exception: "<class>.<method>: <text>".
class ECorvaneException : public Exception {
public:
    // The message is the three texts joined literally; a "%" in Msg stays as it is.
    ECorvaneException(const std::string& AClassName, const std::string& ProcName, const std::string& Msg);
    // The CreateFmt form: "<class>.<method>: " + Msg is the format for Args, so a "%" in the
    // class or method name is read as a placeholder. Placeholders that do not fit Args raise
    // EConvertError instead.
    ECorvaneException(const std::string& AClassName, const std::string& ProcName, const std::string& Msg,
                      const std::vector<Variant>& Args);
    static ECorvaneException CreateFmt(const std::string& AClassName, const std::string& ProcName,
                                       const std::string& Msg, const std::vector<Variant>& Args) {
        return ECorvaneException(AClassName, ProcName, Msg, Args);
    }
    std::string ClassName() const override { return "ECorvaneException"; }
};

// A database connection found dead, or a reconnect that was refused.
class EBrokenConnectionException : public ECorvaneException {
public:
    using ECorvaneException::ECorvaneException;
    std::string ClassName() const override { return "EBrokenConnectionException"; }
};

enum TSortOrder { sortNone, sortAscending, sortDescending };

// A grid column of the domain's column tables.
struct TColumnProperty {
    std::string Field;
    std::string FieldName;
    std::string Caption;
    int32_t Width = 0;
    TSortOrder SortOrder = sortNone;
    bool LockedWidth = false;
    bool LookUp = false;
    std::string LookUpForreignKey;
};

struct TVersionNumber {
    uint16_t V1 = 0;
    uint16_t V2 = 0;
    uint16_t V3 = 0;
    uint16_t V4 = 0;
    std::string Comments;
    std::string SubVersionRevision;
};

enum TCentralOfficeType {
    cotNone,
    cotChainQuery,
    cotChainDirect,
    cotCentralNoLink,
    cotCentralDirect,
    cotInternetCentral,
    cotInternetDirect,
    cotMPMS
};

enum TAccessLevel { alReadOnly, alReadWrite, alNoAccess };

enum TProgramPart {
    ppMarketing,
    ppReception,
    ppCashier,
    ppImport,
    ppHotelSetup,
    ppManagement,
    ppAll,
    ppComponent,
    ppReports,
    ppInterface,
    ppSelector,
    ppWebUpdate,
    ppNightAudit,
    ppSQLMonitor,
    ppUnknown,
    ppPDA,
    ppNightAuditStub
};
constexpr std::size_t ProgramPartCount = 17;

enum TCompareOption { coCaseInsensitive, coRemoveInvalidChars, coByChar };
using TCompareOptionSet = TEnumSet<TCompareOption, 3>;

struct TDeleteInfo {
    int32_t Deleted = 0;
    int32_t TotalRowsAffected = 0;
    TDateTime TimeSpent = 0;
};

// States of a room or hall in the reservation plan.
enum TDot {
    dotFree,
    dotDeparture,
    dotTentative,
    dotWaitinglist,
    dotProvisional,
    dotDayroom,
    dotConfirmed,
    dotGuaranteed,
    dotInhouse,
    dotOutOfOrder,
    dotMarking,
    dotLinkedHall,
    dotOutOfHouse,
    dotMarkingOOO,
    dotOutForService,
    dotNotSalable
};

// The number series; their names are IdentityTypeNames (SystemKL).
enum TIdentityType {
    idtAllotment,
    idtBill,
    idtCancellation,
    idtHall,
    idtHallTable,
    idtHallType,
    idtCustomer,
    idtFolio,
    idtGlobalTransaction,
    idtInvoice,
    idtPacket,
    idtPacketItem,
    idtStaff,
    idtProduct,
    idtProductWareLink,
    idtAddress,
    idtReservation,
    idtRoomline,
    idtRoom,
    idtSMSImport,
    idtYield,
    idtSideHouse,
    idtGiftCertificate,
    idtCashBoxReportPrint,
    idtCreditCard,
    idtCourseCertificate,
    idtCampaignCode,
    idtProjectCode,
    idtTextMessage,
    idtOTARequestor,
    idtNotes,
    idtOTALog,
    idtOTAAlias,
    idtHallStatusType,
    idtWareGroup,
    idtCashBoxReportPrintCopy,
    idtCashBoxXReportPrint
};
constexpr std::size_t IdentityTypeCount = 37;
using TIdentityTypeSet = TEnumSet<TIdentityType, IdentityTypeCount>;

enum TFileUpdateMethod { fumSkip, fumReplace, fumAddReplace };

enum TInstallPackageFileAttr { ipfaExe, ipfaPlg, ipfaService, ipfaZip, ipfaDll, ipfaConfig, ipfaBat };
constexpr std::size_t InstallPackageFileAttrCount = 7;

struct TInstallPackageFileRecord {
    std::string Dir;
    std::string Name;
    TInstallPackageFileAttr Attr = ipfaExe;
    TFileUpdateMethod Method = fumSkip;
};

enum TDbObjectType { otFunction, otView, otProcedure, otTrigger };
using TDbObjectTypeSet = TEnumSet<TDbObjectType, 4>;
