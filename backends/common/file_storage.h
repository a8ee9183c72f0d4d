#pragma once
// Preferences kept in a JSON file. Every write replaces the file
// atomically (temporary file in the same folder, fsync, rename, fsync of
// the folder), so a crash leaves either the old or the new file.

#include <string>
#include <string_view>

#include "platform/devices.h"

namespace Ornel::Backends {

class FileStorage : public Platform::IStorage {
public:
    explicit FileStorage(std::string path)
        : _path(std::move(path))
    {
    }

    // Whether the file can serve as the store: absent (then created on the
    // first write) or a readable regular file in an existing folder.
    bool Usable(std::string& problem) const;

    bool Read(std::string& text) override;
    bool Write(std::string_view text) override;
    // Renames the file to the first free "<path>.unreadable-N".
    std::string SetAside() override;
    std::string Describe() const override { return _path; }

    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

} // namespace Ornel::Backends
