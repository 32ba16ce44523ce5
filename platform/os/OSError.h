#pragma once
// The operating system's error codes and texts.

#include <string>

// The calling thread's last error code (errno on POSIX, GetLastError on Windows).
int LastOSErrorCode();
// The system's text for an error code.
std::string SysErrorMessage(int ACode);
// Raises EOSError for the last error: "System Error.  Code: <n>.\r\n<text>", or
// "A call to an OS function failed" when there is no error code.
[[noreturn]] void RaiseLastOSError();
