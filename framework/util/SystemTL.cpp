/*
 * Builds ECorvaneException's message by joining class, method and text as "<class>.<method>:
 * <text>"; the Args form passes the joined text to Format.
 */
#include "framework/util/SystemTL.h"

#include "platform/rtl/SysUtils.h"

ECorvaneException::ECorvaneException(const std::string& AClassName, const std::string& ProcName,
                                     const std::string& Msg)
    : Exception(AClassName + "." + ProcName + ": " + Msg) {}

ECorvaneException::ECorvaneException(const std::string& AClassName, const std::string& ProcName,
                                     const std::string& Msg, const std::vector<Variant>& Args)
    : Exception(Format(AClassName + "." + ProcName + ": " + Msg, Args)) {}
