#pragma once
// A small open-addressing map from pointers to values, for per-frame lookups
// by object: no allocation once it has grown, no node per entry, and erase
// by backward shift so no tombstones pile up over a long run.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {

template <typename V> class PointerMap {
public:
    // The value for key, or none.
    V* Find(const void* key)
    {
        if (_count == 0 || key == nullptr) {
            return nullptr;
        }
        for (std::size_t i = Home(key);; i = Next(i)) {
            Slot& s = _slots[i];
            if (s.key == key) {
                return &s.value;
            }
            if (s.key == nullptr) {
                return nullptr;
            }
        }
    }
    const V* Find(const void* key) const { return const_cast<PointerMap*>(this)->Find(key); }

    // The value for key, added as V{} when absent. key must not be null.
    V& operator[](const void* key)
    {
        if ((_count + 1) * 2 > _slots.size()) {
            Grow();
        }
        std::size_t i = Home(key);
        for (; _slots[i].key != nullptr; i = Next(i)) {
            if (_slots[i].key == key) {
                return _slots[i].value;
            }
        }
        _slots[i].key = key;
        _slots[i].value = V {};
        ++_count;
        return _slots[i].value;
    }

    void Erase(const void* key)
    {
        if (_count == 0 || key == nullptr) {
            return;
        }
        std::size_t i = Home(key);
        while (_slots[i].key != key) {
            if (_slots[i].key == nullptr) {
                return;
            }
            i = Next(i);
        }
        // Pull later members of the probe run back over the hole.
        std::size_t hole = i;
        for (std::size_t j = Next(hole); _slots[j].key != nullptr; j = Next(j)) {
            const std::size_t home = Home(_slots[j].key);
            const bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
            if (movable) {
                _slots[hole] = _slots[j];
                hole = j;
            }
        }
        _slots[hole].key = nullptr;
        _slots[hole].value = V {};
        --_count;
    }

    std::size_t Size() const { return _count; }
    // Room for n entries without growing.
    void Reserve(std::size_t n)
    {
        while ((n + 1) * 2 > _slots.size()) {
            Grow();
        }
    }
    void Clear()
    {
        for (Slot& s : _slots) {
            s = Slot {};
        }
        _count = 0;
    }

private:
    struct Slot {
        const void* key = nullptr;
        V value {};
    };

    std::size_t Home(const void* key) const
    {
        // Fibonacci hashing spreads aligned addresses over the table.
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> _shift);
    }
    std::size_t Next(std::size_t i) const { return (i + 1) & (_slots.size() - 1); }

    void Grow()
    {
        std::vector<Slot> old;
        old.swap(_slots);
        const std::size_t size = old.empty() ? 16 : old.size() * 2;
        _slots.resize(size);
        _shift = 64;
        for (std::size_t n = size; n > 1; n >>= 1) {
            --_shift;
        }
        _count = 0;
        for (const Slot& s : old) {
            if (s.key != nullptr) {
                (*this)[s.key] = s.value;
            }
        }
    }

    std::vector<Slot> _slots;
    std::size_t _count = 0;
    int _shift = 60;
};

} // namespace Platform
