#pragma once
// What an action raises, as "ClassName: Message", or "no exception".

#include <functional>
#include <string>

#include "platform/rtl/Exception.h"

inline std::string MessageOf(const std::function<void()>& AAction) {
    try {
        AAction();
    } catch (const Exception& e) {
        return e.ClassName() + ": " + e.Message();
    }
    return "no exception";
}
