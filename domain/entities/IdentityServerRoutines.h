#pragma once
// The number-series procedure offered to the embedded engine's connections (the server holds its
// own): GetNextNumber(TableName, Increase, Identity OUTPUT, HotelCustomerNumber,
// LoginPkDepartment, AChangeDate) advances the series row of the name (trailing blanks and letter
// case aside) and hotel by Increase in one statement, so that connections drawing at once never
// get the same number, and gives in Identity the counter's value before the increase. With a
// LoginPkDepartment above 0 the department's own row is advanced, else the hotel's row without a
// department. A series that does not exist fails the call. AChangeDate is not used. Within a
// transaction the draw is part of it; outside one it runs on a writable connection of its own.

void RegisterIdentityServerRoutines();
void UnregisterIdentityServerRoutines();
