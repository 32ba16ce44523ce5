/*
 * Every public call takes FLock, so registering, unregistering and looking up may run on different
 * threads against the one map.
 */
#include "framework/data/HostReferences.h"

THostReferences& THostReferences::Instance() {
    static THostReferences instance;
    return instance;
}

std::uint32_t THostReferences::Add(void* object, std::type_index type) {
    const std::lock_guard<std::mutex> guard(FLock);
    do {
        // Stepping by two from 1 keeps handles odd; when the counter wraps past the 32-bit limit
        // to 1, it restarts at 3, and handles still registered are skipped.
        FLastHandle += 2;
        if (FLastHandle < 3) {
            FLastHandle = 3;
        }
    } while (FEntries.contains(FLastHandle));
    FEntries.emplace(FLastHandle, TEntry{object, type});
    return FLastHandle;
}

void THostReferences::Unregister(std::uint32_t handle) {
    const std::lock_guard<std::mutex> guard(FLock);
    FEntries.erase(handle);
}

void* THostReferences::Lookup(std::uint32_t handle, std::type_index type) const {
    const std::lock_guard<std::mutex> guard(FLock);
    const auto entry = FEntries.find(handle);
    if (entry == FEntries.end() || entry->second.Type != type) {
        return nullptr;
    }
    return entry->second.Object;
}
