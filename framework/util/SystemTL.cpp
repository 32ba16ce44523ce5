#include "framework/util/SystemTL.h"

ECorvaneException::ECorvaneException(const std::string& AClassName, const std::string& ProcName,
                                     const std::string& Msg)
    : Exception(AClassName + "." + ProcName + ": " + Msg) {}
