/*
 * Keeps one text in a file that is replaced whole rather than edited in place. Reading opens the
 * path directly, while checking, saving and setting aside first resolve the chain of links, so
 * temporaries and set-aside copies land in the real file's folder. A save's write, fsync and
 * rename go through a replaceable call table; the other system calls are made directly. A
 * temporary is tied to its file by its name and to its writer by a lock, which is how the cleanup
 * tells a leftover from a save in progress.
 */
#include "backends/common/file_storage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/prefs.h"

namespace Ornel::Backends {
namespace {

// "a/p.json" gives "a", "/p.json" gives "/" and a bare "p.json" gives ".", so the result can be
// opened as a directory in each case.
std::string Folder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr std::string_view kTemporary = ".tmp-";
constexpr std::size_t kTemporaryLetters = 6; // mkstemp's XXXXXX

bool IsTemporaryOf(std::string_view name, std::string_view file)
{
    // The exact length comes first and keeps the substr calls in range: for "prefs.json" a match
    // has 10 + 5 + 6 = 21 characters.
    if (name.size() != file.size() + kTemporary.size() + kTemporaryLetters
        || name.substr(0, file.size()) != file || name.substr(file.size(), kTemporary.size()) != kTemporary) {
        return false;
    }
    for (const char c : name.substr(file.size() + kTemporary.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

// A write may take fewer bytes than it was given: if 4 of 10 go through, the next call starts 4
// further on with 6 left.
bool WriteAll(FileCalls& calls, int fd, std::string_view text)
{
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const long n = calls.Write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // Without progress the loop would never end, so zero bytes count as failure.
        if (n == 0) {
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

long FileCalls::Write(int fd, const void* data, unsigned long size)
{
    return static_cast<long>(::write(fd, data, size));
}

int FileCalls::Fsync(int fd)
{
    return ::fsync(fd);
}

int FileCalls::Rename(const char* from, const char* to)
{
    return ::rename(from, to);
}

// Without a table of the caller's, _calls points into this very object, so a member-wise copy
// would point at the original's table. A table passed in is not owned and must outlive the
// storage.
FileStorage::FileStorage(std::string path, FileCalls* calls)
    : _path(std::move(path))
    , _calls(calls != nullptr ? calls : &_system)
{
}

std::string LinkTarget(const std::string& start)
{
    std::string path = start;
    // The bound ends a loop of links; the path reached by then is returned although it is still a
    // link.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st { };
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return path;
        }
        std::string link(4096, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        // readlink cuts a long target without an error, so a result that fills the buffer is
        // treated as unusable.
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) {
            return path;
        }
        link.resize(static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder: "/data/p.json" pointing to "q.json"
        // becomes "/data/q.json".
        path = link.front() == '/' ? link : Folder(path) + "/" + link;
    }
    return path;
}

namespace {

// The file's name under the real path of its folder.
std::string Resolved(const std::string& path)
{
    const std::string target = LinkTarget(path);
    const auto slash = target.find_last_of('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // Only the folder is resolved, since realpath fails on a file that does not exist yet.
    char* folder = ::realpath(Folder(target).c_str(), nullptr);
    if (folder == nullptr) {
        return target;
    }
    std::string resolved = folder;
    if (resolved.back() != '/') {
        resolved += '/';
    }
    resolved += name;
    std::free(folder);
    return resolved;
}

} // namespace

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa { };
    struct stat sb { };
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
    return Resolved(a) == Resolved(b);
}

std::string FileStorage::Target() const
{
    return LinkTarget(_path);
}

bool FileStorage::Usable(std::string& problem) const
{
    struct stat st { };
    const std::string target = Target();
    const std::string folder = Folder(target);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        problem = "folder " + folder + " does not exist";
        return false;
    }
    if (::stat(target.c_str(), &st) != 0) {
        // The folder is known to exist by now, so ENOENT means just that the file has yet to be
        // created.
        if (errno == ENOENT) {
            return true;
        }
        problem = std::string(std::strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = "not a regular file";
        return false;
    }
    // A file its owner marked read-only is refused even where the
    // permission check would let us through (root), since the rewrite would
    // quietly replace it.
    if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
        problem = "the file is not writable";
        return false;
    }
    // The check above covers writing only; opening the file proves it can be read.
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::string(std::strerror(errno));
        return false;
    }
    ::close(fd);
    return true;
}

bool FileStorage::Read(std::string& text)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path names a FIFO.
    const int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    std::string data;
    char buffer[4096];
    while (data.size() <= Platform::Preferences::MaxStoredBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    text = std::move(data);
    return true;
}

bool FileStorage::Write(std::string_view text)
{
    const std::string target = Target();
    struct stat st { };
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // Each write has a temporary of its own: games sharing the file never
    // write into one another's.
    std::string temp = target + std::string(kTemporary) + "XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    // Held until the close: a game starting meanwhile sees the temporary is
    // in use and leaves it. Not waited for; a lock refused changes nothing.
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    // mkstemp creates the file as 0600, so the mode is set explicitly: the old file's bits, or
    // 0644 for a first save.
    const mode_t mode = exists ? (st.st_mode & 07777) : 0644;
    // The data is synced before the rename; otherwise a crash could leave the final name on
    // incomplete contents.
    bool written = ::fchmod(fd, mode) == 0 && WriteAll(*_calls, fd, text) && _calls->Fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    written = ::close(fd) == 0 && written;
    if (!written || _calls->Rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself must reach the disk.
    const int dir = ::open(Folder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void FileStorage::RemoveStaleTemporaries()
{
    const std::string target = Target();
    const std::string folder = Folder(target);
    const auto slash = target.find_last_of('/');
    const std::string file = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (!IsTemporaryOf(entry->d_name, file)) {
            continue;
        }
        const std::string path = folder + "/" + entry->d_name;
        struct stat st { };
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            continue;
        }
        // O_NOFOLLOW refuses a link put under this name since the lstat.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // A lock we can take is one no writer holds: its game is gone.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
    ::closedir(entries);
}

namespace {

// Moves from to to unless to exists; link() refuses an existing name, so
// two games setting aside at once never overwrite each other's copy.
bool MoveIfFree(const std::string& from, const std::string& to, bool& taken)
{
    // Tells the caller why a move failed: true means another name may work, false that trying more
    // is pointless.
    taken = false;
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) {
        taken = true;
        return false;
    }
    if (errno == EACCES || errno == EROFS || errno == ENOENT || errno == ENOSPC) {
        return false;
    }
    // No hard links here (some file systems): check, then rename.
    struct stat st { };
    if (::lstat(to.c_str(), &st) == 0) {
        taken = true;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

std::string FileStorage::SetAside()
{
    const std::string target = Target();
    bool taken = false;
    for (int n = 1; n <= 100; ++n) {
        const std::string aside = target + ".unreadable-" + std::to_string(n);
        if (MoveIfFree(target, aside, taken)) {
            return aside;
        }
        if (!taken) {
            return {};
        }
    }
    // Every numbered name is taken: one that is this game's alone.
    std::string aside = target + ".unreadable-XXXXXX";
    // The empty file mkstemp creates reserves the name, and the rename then replaces it.
    const int fd = ::mkstemp(aside.data());
    if (fd < 0) {
        return {};
    }
    ::close(fd);
    if (::rename(target.c_str(), aside.c_str()) != 0) {
        ::unlink(aside.c_str());
        return {};
    }
    return aside;
}

} // namespace Ornel::Backends
