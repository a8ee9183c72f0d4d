#pragma once
// Growing lists ahead of need, with headroom: a list that grows a little in
// play (a shot, a burst, a bill dropped) then finds room without allocating.

#include <cstddef>
#include <vector>

namespace Platform {

template <typename T> void Room(std::vector<T>& list, std::size_t needed)
{
    if (list.capacity() < needed) {
        list.reserve(needed + needed / 2 + 16);
    }
}

// Appends with headroom.
template <typename T, typename U> void PushWithRoom(std::vector<T>& list, U&& item)
{
    Room(list, list.size() + 1);
    list.push_back(static_cast<U&&>(item));
}

} // namespace Platform
