#pragma once
// The types of a login and TLoginInfoClass, the logged-in user's record, which keeps the value
// each field had before its last assignment in its Old copy.

#include "domain/session/PersonelAccessTL.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/EnumSet.h"

#include <cstdint>
#include <memory>
#include <string>

enum TLoginState { lsNotLoggedIn, lsLoggedIn };
enum TLoginError {
    erNone,
    erInvalidLogin,
    erNoAccess,
    erPasswordExpired,
    erUnspecifiedError,
    erMasterPasswordRequired
};
// Column UserGroup of table Personel.
enum TUserGroup { ugNone, ugHalmbury, ugSupervisor, ugPowerUser, ugUser };
// Column UserTypeNumber of table Personel.
enum TUserType {
    utNotDefined,
    utOrdinary,
    utSystem,
    utAutoDay,
    utAutoNight,
    utCorvaneOnline,
    utGavrel,
    utHotel,
    utChannelBooking
};
using TPersonelTypeSet = TEnumSet<TUserType, 9>;
enum TMasterLoginState { mlsNoMatch, mlsUserNameMatch, mlsFullMatch };

// The values of a command-line login.
struct TLoginInfo {
    int32_t UserID = 0;
    std::string UserLogin;
    std::string UserFirstName;
    std::string UserLastName;
    std::string UserPassword;
    int32_t DepartmentId = 0;
    int32_t HotelNumber = 0;
    int32_t ProjectID = 0;
    std::string Terminal;
    bool NoPicture = false;
    bool Webupdate = false;
    TDateTime RunScheduled = 0;
};

class TLoginInfoClass : public TObject {
public:
    // With WithOld the record keeps a copy of the previous values (a record without a copy of its
    // own); without, Old is nil and the setters only store.
    explicit TLoginInfoClass(bool WithOld);
    std::string ClassName() const override { return "TLoginInfoClass"; }

    TLoginInfoClass* Old() const { return FOld.get(); }
    void SetOld(std::unique_ptr<TLoginInfoClass> Value) { FOld = std::move(Value); }

    // Every setter from UserId to Area first copies the field's current value into Old, also when
    // the value does not change; ProjectID and LocalGiftTokenHotelId store directly.
#define CORVANE_LOGIN_FIELD(Type, Name)                                                                      \
    const Type& Name() const {                                                                               \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(const Type& Value) {                                                                      \
        if (FOld)                                                                                            \
            FOld->F##Name = F##Name;                                                                         \
        F##Name = Value;                                                                                     \
    }
    CORVANE_LOGIN_FIELD(int, UserId)
    CORVANE_LOGIN_FIELD(std::string, UserLogin)
    CORVANE_LOGIN_FIELD(std::string, UserFirstName)
    CORVANE_LOGIN_FIELD(std::string, UserLastName)
    CORVANE_LOGIN_FIELD(std::string, UserPassword)
    CORVANE_LOGIN_FIELD(TUserGroup, UserGroup)
    CORVANE_LOGIN_FIELD(TUserType, UserType)
    CORVANE_LOGIN_FIELD(int, DepartmentId)
    CORVANE_LOGIN_FIELD(std::string, DepartmentName)
    CORVANE_LOGIN_FIELD(int, HotelId)
    CORVANE_LOGIN_FIELD(int, HotelNumber)
    CORVANE_LOGIN_FIELD(std::string, HotelName)
    CORVANE_LOGIN_FIELD(TDateTime, Expires)
    CORVANE_LOGIN_FIELD(int, ExpiresIn)
    CORVANE_LOGIN_FIELD(std::string, Terminal)
    CORVANE_LOGIN_FIELD(bool, NoPicture)
    CORVANE_LOGIN_FIELD(bool, Webupdate)
    CORVANE_LOGIN_FIELD(TDateTime, RunScheduled)
    CORVANE_LOGIN_FIELD(bool, IsMasterLogin)
    CORVANE_LOGIN_FIELD(int, PreferredLanguageId)
    CORVANE_LOGIN_FIELD(int, CashDeskId)
    CORVANE_LOGIN_FIELD(TSelectorAreaFunctions, Area)
#undef CORVANE_LOGIN_FIELD

    int ProjectID() const {
        return FProjectID;
    }
    void SetProjectID(int Value) {
        FProjectID = Value;
    }
    int LocalGiftTokenHotelId() const {
        return FLocalGiftTokenHotelId;
    }
    void SetLocalGiftTokenHotelId(int Value) {
        FLocalGiftTokenHotelId = Value;
    }

private:
    std::unique_ptr<TLoginInfoClass> FOld;
    int FUserId = 0;
    std::string FUserLogin;
    std::string FUserFirstName;
    std::string FUserLastName;
    std::string FUserPassword;
    TUserGroup FUserGroup = ugNone;
    TUserType FUserType = utNotDefined;
    int FDepartmentId = 0;
    std::string FDepartmentName;
    int FHotelId = 0;
    int FHotelNumber = 0;
    std::string FHotelName;
    TDateTime FExpires = 0;
    int FExpiresIn = 0;
    std::string FTerminal;
    bool FNoPicture = false;
    bool FWebupdate = false;
    TDateTime FRunScheduled = 0;
    bool FIsMasterLogin = false;
    int FPreferredLanguageId = 0;
    int FCashDeskId = 0;
    TSelectorAreaFunctions FArea = afExecBooking;
    int FProjectID = 0;
    int FLocalGiftTokenHotelId = 0;
};
