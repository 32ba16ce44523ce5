/*
 * Builds EOSError from the last OS error code, adding the system's text when the code is nonzero.
 */
#include "platform/os/OSError.h"

#include "platform/rtl/Exception.h"

void RaiseLastOSError() {
    const int code = LastOSErrorCode();
    if (code == 0)
        throw EOSError("A call to an OS function failed", 0);
    throw EOSError("System Error.  Code: " + std::to_string(code) + ".\r\n" + SysErrorMessage(code), code);
}
