#include "platform/os/Environment.h"

#include <cstdlib>

std::optional<std::string> EnvironmentValue(const std::string& AName) {
    const char* value = std::getenv(AName.c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

bool SetEnvironmentValue(const std::string& AName, const std::string& AValue) {
    return !AName.empty() && AName.find('=') == std::string::npos &&
           setenv(AName.c_str(), AValue.c_str(), 1) == 0;
}

std::string ExpandEnvironmentText(const std::string& AText) {
    std::string result;
    size_t pos = 0;
    while (pos < AText.size()) {
        const size_t open = AText.find('%', pos);
        const size_t close = open == std::string::npos ? std::string::npos : AText.find('%', open + 1);
        if (close == std::string::npos) {
            result += AText.substr(pos);
            break;
        }
        result += AText.substr(pos, open - pos);
        const std::optional<std::string> value = EnvironmentValue(AText.substr(open + 1, close - open - 1));
        if (value && close > open + 1) {
            result += *value;
            pos = close + 1;
        } else {
            // Not a variable: the first "%" stays and the second may open the next reference.
            result += '%';
            pos = open + 1;
            if (close == open + 1) {
                result += '%';
                pos = close + 1;
            }
        }
    }
    return result;
}
