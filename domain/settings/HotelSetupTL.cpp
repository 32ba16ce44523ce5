/*
 * Maps each TSetting member to its name through the generated name table, and maps a name back to
 * its member through a case-insensitive lookup that is built on first use.
 */
#include "domain/settings/HotelSetupTL.h"

#include "platform/rtl/SysUtils.h"

#include <unordered_map>

const char* SettingName(TSetting ASetting) {
    // at() raises std::out_of_range for a value past the table instead of reading beyond it.
    return SettingNames.at(ASetting);
}

std::optional<TSetting> SettingByName(std::string_view AName) {
    // Member names are ASCII, so upper case is a plain letter mapping.
    static const std::unordered_map<std::string, TSetting> byName = [] {
        std::unordered_map<std::string, TSetting> names;
        names.reserve(SettingCount);
        for (int i = 0; i < SettingCount; ++i)
            names.emplace(UpperCase(SettingNames[static_cast<size_t>(i)]), static_cast<TSetting>(i));
        return names;
    }();
    // "HSARRDISABLING" finds hsArrDisabling; an unknown name gives no value rather than raising.
    const auto found = byName.find(UpperCase(std::string(AName)));
    if (found == byName.end())
        return std::nullopt;
    return found->second;
}
