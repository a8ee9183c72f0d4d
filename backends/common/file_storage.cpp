#include "backends/common/file_storage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ornel::Backends {
namespace {

std::string Folder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view text)
{
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool FileStorage::Usable(std::string& problem) const
{
    struct stat st { };
    const std::string folder = Folder(_path);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        problem = "folder " + folder + " does not exist";
        return false;
    }
    if (::stat(_path.c_str(), &st) != 0) {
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
    const int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::string(std::strerror(errno));
        return false;
    }
    ::close(fd);
    return true;
}

bool FileStorage::Read(std::string& text)
{
    const int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    std::string data;
    char buffer[4096];
    for (;;) {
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
    const std::string temp = _path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), _path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself must reach the disk.
    const int dir = ::open(Folder(_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::string FileStorage::SetAside()
{
    for (int n = 1; n < 10000; ++n) {
        const std::string aside = _path + ".unreadable-" + std::to_string(n);
        struct stat st { };
        if (::stat(aside.c_str(), &st) == 0) {
            continue;
        }
        if (::rename(_path.c_str(), aside.c_str()) == 0) {
            return aside;
        }
        break;
    }
    return "(could not be moved aside)";
}

} // namespace Ornel::Backends
