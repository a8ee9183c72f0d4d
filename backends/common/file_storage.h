#pragma once
// Preferences kept in a JSON file. Every write replaces the file
// atomically (a temporary of its own in the same folder, fsync, rename,
// fsync of the folder), so a crash leaves either the old or the new file,
// and several games sharing the file never write into one temporary. A
// symbolic link is written through to its target, and the file keeps its
// permissions.

#include <string>
#include <string_view>

#include "platform/devices.h"

namespace Ornel::Backends {

// The calls the storage makes on its files, so a test can fail one (a full
// disk) without needing a disk to fill.
struct FileCalls {
    virtual ~FileCalls() = default;
    virtual long Write(int fd, const void* data, unsigned long size);
    virtual int Fsync(int fd);
    virtual int Rename(const char* from, const char* to);
};

// The end of path's chain of symbolic links, followed by hand so that a
// link whose target does not exist yet still names the file to create.
std::string LinkTarget(const std::string& path);
// Whether a and b name one file, links included: the same device and
// inode, or, where either does not exist yet, the same resolved path.
bool SameFile(const std::string& a, const std::string& b);

class FileStorage : public Platform::IStorage {
public:
    explicit FileStorage(std::string path, FileCalls* calls = nullptr);
    FileStorage(const FileStorage&) = delete;
    FileStorage& operator=(const FileStorage&) = delete;

    // Whether the file can serve as the store: absent (then created on the
    // first write) or a readable and writable regular file in an existing
    // folder.
    bool Usable(std::string& problem) const;

    // Reads at most one byte past the largest store the preferences take,
    // so a huge file costs no memory.
    bool Read(std::string& text) override;
    bool Write(std::string_view text) override;
    // Renames the file to the first free "<path>.unreadable-N", or to a
    // name no other game can pick when those are taken; empty when it
    // cannot be moved (a read-only folder).
    std::string SetAside() override;
    std::string Describe() const override { return _path; }

    // Removes temporaries a killed game left beside the file: only names of
    // this store's own pattern ("<file>.tmp-" and six letters or digits),
    // only regular files, and only those no game is writing (a writer holds
    // a lock on its temporary until it is renamed). Called at start.
    void RemoveStaleTemporaries();

    const std::string& Path() const { return _path; }
    // The file written: the path, or the end of its chain of links.
    std::string Target() const;

private:
    std::string _path;
    FileCalls _system;
    FileCalls* _calls;
};

} // namespace Ornel::Backends
