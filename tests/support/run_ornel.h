#pragma once
// Runs the built ornel program as a user would and collects its output.

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Testing {

struct RunResult {
    int status = -1;
    std::string out; // standard output and error together
};

// The arguments come from the test itself.
inline RunResult RunOrnel(const std::string& args)
{
    RunResult r;
    const std::string command = std::string(ORNEL_BINARY) + " " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return r;
    }
    std::array<char, 4096> buffer {};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        r.out.append(buffer.data(), n);
    }
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// How SpawnOrnel starts the program: limits and where standard output goes
// are set in the child before it runs, as a shell's ulimit would.
struct SpawnOptions {
    long long fileSizeLimit = -1; // bytes; -1 leaves the limit as it is
    std::string stdoutPath; // empty: captured with standard error
    unsigned killAfterSeconds = 0; // 0: no limit; else a hang ends with SIGALRM
};

struct SpawnResult {
    int status = -1; // exit status, -1 when killed
    int signal = 0; // the signal that killed it, 0 when it exited
    std::string out; // standard error, and standard output unless sent elsewhere
};

inline SpawnResult SpawnOrnel(const std::vector<std::string>& args, const SpawnOptions& options = {})
{
    SpawnResult r;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return r;
    }
    std::vector<std::string> words {ORNEL_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The program must face the default disposition, whatever this
        // test process does with the signal.
        std::signal(SIGXFSZ, SIG_DFL);
        ::close(pipeFds[0]);
        ::dup2(pipeFds[1], STDERR_FILENO);
        if (options.stdoutPath.empty()) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
        } else {
            const int fd = ::open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) {
                ::_exit(126);
            }
            ::dup2(fd, STDOUT_FILENO);
        }
        if (options.fileSizeLimit >= 0) {
            const rlimit limit {
                static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (options.killAfterSeconds > 0) {
            ::alarm(options.killAfterSeconds);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return r;
    }
    std::array<char, 4096> buffer {};
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        r.out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) { }
    if (WIFEXITED(raw)) {
        r.status = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
        r.signal = WTERMSIG(raw);
    }
    return r;
}

inline std::string Slurp(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The last line of a run's output: the JSON summary.
inline std::string LastLine(const std::string& out)
{
    std::string text = out;
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    const auto nl = text.rfind('\n');
    return nl == std::string::npos ? text : text.substr(nl + 1);
}

// A fresh folder for one test's files, removed afterwards.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& tag)
        : path(std::filesystem::temp_directory_path() / ("ornel-" + tag + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

} // namespace Testing
