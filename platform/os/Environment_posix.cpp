/*
 * Reads and sets variables through getenv and setenv, and expands %NAME% references by its own
 * scan.
 */
#include "platform/os/Environment.h"

#include <cstdlib>

std::optional<std::string> EnvironmentValue(const std::string& AName) {
    const char* value = std::getenv(AName.c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

bool SetEnvironmentValue(const std::string& AName, const std::string& AValue) {
    // An empty name or one containing "=" is refused before setenv is called. The 1 overwrites an
    // existing value.
    return !AName.empty() && AName.find('=') == std::string::npos &&
           setenv(AName.c_str(), AValue.c_str(), 1) == 0;
}

std::string ExpandEnvironmentText(const std::string& AText) {
    // As Windows expands: a reference to an undefined variable is copied with both of its "%"
    // and the scan goes on after it.
    std::string result;
    size_t pos = 0;
    while (pos < AText.size()) {
        const size_t open = AText.find('%', pos);
        // The next "%" after an opening one closes the reference. Without a closing "%", the rest
        // of the text is copied as it stands.
        const size_t close = open == std::string::npos ? std::string::npos : AText.find('%', open + 1);
        if (close == std::string::npos) {
            result += AText.substr(pos);
            break;
        }
        result += AText.substr(pos, open - pos);
        const std::string name = AText.substr(open + 1, close - open - 1);
        // "%%" names nothing and stays "%%". With HOME=/h, "a%HOME%b%X" gives "a/hb%X", and
        // "%U%HOME%" with U undefined gives "%U%HOME%", because the closing "%" after U is used
        // up.
        const std::optional<std::string> value = name.empty() ? std::nullopt : EnvironmentValue(name);
        result += value ? *value : AText.substr(open, close - open + 1);
        pos = close + 1;
    }
    return result;
}
