/*
 * Keeps one bit per member in a std::bitset, so membership tests and the set operators are bit
 * operations; each operator builds its result through the private bitset constructor.
 */
#pragma once
// TEnumSet: the run-time's "set of <enumeration>" for an enumeration of Count members
// numbered from 0.

#include <bitset>
#include <cstddef>
#include <initializer_list>

template <class E, std::size_t Count> class TEnumSet {
public:
    TEnumSet() = default;
    TEnumSet(std::initializer_list<E> members) {
        for (E member : members)
            Include(member);
    }

    // A member numbered Count or higher makes test, set and reset throw std::out_of_range.
    bool Contains(E member) const { return FBits.test(Index(member)); }
    void Include(E member) { FBits.set(Index(member)); }
    void Exclude(E member) { FBits.reset(Index(member)); }
    bool IsEmpty() const { return FBits.none(); }
    std::size_t Size() const { return FBits.count(); }

    TEnumSet operator+(const TEnumSet& other) const { return TEnumSet(FBits | other.FBits); }
    TEnumSet operator*(const TEnumSet& other) const { return TEnumSet(FBits & other.FBits); }
    // Set difference keeps the bits of this set that other lacks: {0,1,2} - {1} gives {0,2}.
    TEnumSet operator-(const TEnumSet& other) const { return TEnumSet(FBits & ~other.FBits); }
    bool operator==(const TEnumSet& other) const = default;

private:
    explicit TEnumSet(std::bitset<Count> bits) : FBits(bits) {}
    static std::size_t Index(E member) { return static_cast<std::size_t>(member); }

    std::bitset<Count> FBits;
};
