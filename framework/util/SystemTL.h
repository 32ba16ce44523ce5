#pragma once
// The framework's exceptions and system-wide types.

#include <string>

#include "platform/rtl/Exception.h"

// The framework's exception: "<class>.<method>: <text>".
class ECorvaneException : public Exception {
public:
    // The message is the three texts joined literally; a "%" in Msg stays as it is.
    ECorvaneException(const std::string& AClassName, const std::string& ProcName, const std::string& Msg);
    std::string ClassName() const override { return "ECorvaneException"; }
};

// A database connection found dead, or a reconnect that was refused.
class EBrokenConnectionException : public ECorvaneException {
public:
    using ECorvaneException::ECorvaneException;
    std::string ClassName() const override { return "EBrokenConnectionException"; }
};
