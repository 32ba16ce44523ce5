/*
 * Enumerations for smoker status, reservation status and reservation type, with fixed-size set
 * types over the last two whose sizes are written out by hand.
 */
#pragma once
// The reservation types shared by the string utilities and the reservation classes.

#include <cstddef>

#include "platform/rtl/EnumSet.h"

enum TSmokerStatus { ssNotSmoker, ssSmoker, ssUnknown };

enum TReservationStatus {
    rsConfirmed,
    rsProvisional,
    rsGuaranteed,
    rsWaitinglist,
    rsTentative,
    rsInhouse,
    rsOutOfHouse,
    rsCancelled,
    rsNoShow
};
// Must equal the nine enumerators, rsConfirmed to rsNoShow, for the set type to hold every status.
constexpr std::size_t ReservationStatusCount = 9;
using TReservationStatusSet = TEnumSet<TReservationStatus, ReservationStatusCount>;

enum TReservationType {
    rtSingle,
    rtGroup,
    rtWalkIn,
    rtConference,
    rtMeeting,
    rtDayRoom,
    rtOther1,
    rtOther2,
    rtNone
};
constexpr std::size_t ReservationTypeCount = 9;
using TReservationTypeSet = TEnumSet<TReservationType, ReservationTypeCount>;
