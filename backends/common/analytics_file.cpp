#include "backends/common/analytics_file.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace Ornel::Backends {

AnalyticsFile::~AnalyticsFile()
{
    if (_file != nullptr) {
        std::fclose(_file);
    }
}

std::string AnalyticsFile::BesidePrefs(const std::string& prefsPath)
{
    const auto slash = prefsPath.find_last_of('/');
    if (slash == std::string::npos) {
        return "analytics.jsonl";
    }
    return prefsPath.substr(0, slash + 1) + "analytics.jsonl";
}

void AnalyticsFile::WarnOnce(const std::string& problem)
{
    if (_warned) {
        return;
    }
    _warned = true;
    if (_log != nullptr) {
        _log->Warning("Analytics cannot write " + _path + ": " + problem + "; events are not kept");
    }
}

bool AnalyticsFile::Send(const Platform::AnalyticsEvent& event)
{
    if (_file == nullptr) {
        // Opened on the first event, so a run that reports nothing leaves no file.
        _file = std::fopen(_path.c_str(), "a");
        if (_file == nullptr) {
            WarnOnce(std::strerror(errno));
            return false;
        }
    }
    nlohmann::ordered_json line;
    line["status"] = event.status;
    line["progression"] = event.progression;
    line["score"] = event.score;
    // Rounded so the text does not depend on how a float prints.
    line["time"] = std::round(static_cast<double>(event.time) * 10000.0) / 10000.0;
    // A name that is not valid text is written with replacement characters, not refused.
    const std::string text
        = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), _file) == text.size();
    if (!written || std::fflush(_file) != 0) {
        WarnOnce(std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace Ornel::Backends
