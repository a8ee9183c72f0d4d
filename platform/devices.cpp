/*
 * Keeps the stored text in memory, with switches that make writing or setting aside fail on
 * demand, and names the audio holds.
 */
#include "platform/devices.h"

namespace Platform {

const char* ToString(AudioPause pause)
{
    switch (pause) {
    case AudioPause::None:
        return "None";
    case AudioPause::Game:
        return "Game";
    case AudioPause::All:
        return "All";
    }
    return "Unknown";
}

bool MemoryStorage::Read(std::string& out)
{
    if (!present) {
        return false;
    }
    out = text;
    return true;
}

bool MemoryStorage::Write(std::string_view data)
{
    if (failWrites) {
        return false;
    }
    text = std::string(data);
    present = true;
    ++writes;
    return true;
}

std::string MemoryStorage::SetAside()
{
    if (failSetAside) {
        return {};
    }
    // Pushed before the name is built, so numbering starts at 1: the first is "memory.bad1".
    setAside.push_back(text);
    present = false;
    text.clear();
    return "memory.bad" + std::to_string(setAside.size());
}

} // namespace Platform
