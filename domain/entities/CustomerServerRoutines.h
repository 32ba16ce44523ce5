#pragma once
// The database routines the customer operations call, offered to the embedded engine's
// connections as C++ implementations (the server holds its own):
// - IsHotelInHotelList(HotelNumber, HotelList): 1 when the hotel number is an element of the
//   comma-separated list, else 0;
// - CopyAttachments(OldCustomerNumber, NewCustomerNumber): links the attachments of the old
//   customer to the new one as well;
// - DeleteOldCustomers(DeletedFrom): deletes the customers marked as deleted;
// - DeleteInvalidCustomers: deletes the customers whose type is none of the customer kinds.
// The two clean-ups select one row: Deleted, TotalRowsAffected and TimeSpent (a time of day).
// The customer unit registers them at its start-up and withdraws them at its shut-down.

void RegisterCustomerServerRoutines();
void UnregisterCustomerServerRoutines();
