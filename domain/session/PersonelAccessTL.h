#pragma once
// The program areas a login opens.

enum TSelectorAreaFunctions {
    afExecBooking,
    afExecCashier,
    afExecMarketing,
    afExecManagement,
    afExecHotelSetUp,
    afExecReports,
    afExecNightAudit,
    afExecNewVersion,
    // Marks system logins.
    afExecDummy
};
