#pragma once
// The process-wide table through which a host built on this framework passes its objects in
// the 32-bit reference cells of its records. The host registers an object and puts the handle
// it gets into the cell; the library looks the cell's value up. A value the table does not hold,
// or one that names an object of another type, counts as nil. The table does not own the
// objects: a host unregisters an object before it frees it. Handles are odd numbers, so an
// aligned address that another kind of host puts into a cell never matches one.

#include <cstdint>
#include <mutex>
#include <typeindex>
#include <unordered_map>

class THostReferences {
public:
    static THostReferences& Instance();

    THostReferences() = default;
    THostReferences(const THostReferences&) = delete;
    THostReferences& operator=(const THostReferences&) = delete;

    template <class T> std::uint32_t Register(T& object) { return Add(&object, typeid(T)); }
    void Unregister(std::uint32_t handle);

    // The object under handle, or nullptr.
    template <class T> T* Find(std::uint32_t handle) const {
        return static_cast<T*>(Lookup(handle, typeid(T)));
    }

private:
    struct TEntry {
        void* Object;
        std::type_index Type;
    };

    std::uint32_t Add(void* object, std::type_index type);
    void* Lookup(std::uint32_t handle, std::type_index type) const;

    mutable std::mutex FLock;
    std::unordered_map<std::uint32_t, TEntry> FEntries;
    std::uint32_t FLastHandle = 1;
};
