#include "platform/os/OSError.h"

#include <cerrno>
#include <cstring>

int LastOSErrorCode() {
    return errno;
}

std::string SysErrorMessage(int ACode) {
    char buffer[256] = {};
    // The GNU variant returns the text, which need not be in the buffer.
    return strerror_r(ACode, buffer, sizeof buffer);
}
