/*
 * Matches names against masks, case-sensitively, where "*" stands for any run of characters and
 * "?" for exactly one.
 */
#include "platform/os/FileSearch.h"

namespace {

// At a "*", runs of "*" collapse into one, and the rest of the mask is tried at every later
// position in the name. "a*c" against "abbc" tries "bbc", "bc" and "c".
bool Matches(const char* name, const char* mask) {
    for (; *mask != '\0'; ++mask, ++name) {
        if (*mask == '*') {
            while (mask[1] == '*')
                ++mask;
            for (const char* rest = name;; ++rest) {
                if (Matches(rest, mask + 1))
                    return true;
                if (*rest == '\0')
                    return false;
            }
        }
        if (*name == '\0' || (*mask != '?' && *mask != *name))
            return false;
    }
    return *name == '\0';
}

} // namespace

bool MatchesMask(const std::string& AName, const std::string& AMask) {
    if (Matches(AName.c_str(), AMask.c_str()))
        return true;
    // A mask ending in ".*" also matches a name with no dot through the mask before it, so "a.*"
    // matches "a".
    const bool anyExtension = AMask.size() >= 2 && AMask.compare(AMask.size() - 2, 2, ".*") == 0;
    return anyExtension && AName.find('.') == std::string::npos &&
           Matches(AName.c_str(), AMask.substr(0, AMask.size() - 2).c_str());
}
