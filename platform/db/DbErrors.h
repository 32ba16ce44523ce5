#pragma once
// Errors of the data layer. A server error carries the server's own text and number, so that
// callers that classify failures by their message see the texts the server gives.

#include <string>

#include "platform/rtl/Exception.h"

// An error reported by the database driver or server.
class TDBXError : public EDatabaseError {
public:
    TDBXError(std::string message, int errorCode)
        : EDatabaseError(std::move(message)), ErrorCode(errorCode) {}
    std::string ClassName() const override { return "TDBXError"; }
    int ErrorCode;
};

// The server's texts (and numbers) for the failures that recovery code looks for.
namespace DbServerErrors {
inline constexpr const char* LockTimeOut = "Lock request time out period exceeded.";
inline constexpr int LockTimeOutCode = 1222;
inline constexpr const char* Deadlock =
    "Transaction was deadlocked on lock resources with another process: a deadlock was detected and "
    "the transaction has been chosen as the deadlock victim. Rerun the transaction.";
inline constexpr int DeadlockCode = 1205;
inline constexpr const char* LostConnection = "General network error. Check your network documentation.";
inline constexpr int LostConnectionCode = 11;
} // namespace DbServerErrors
