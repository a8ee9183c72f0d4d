/*
 * Passes each button's address, with a label for the log, to one helper that opens it.
 */
#include "screens/app_info.h"

#include "platform/log.h"

namespace Framewright::Core {

void AppInfo::OpenPrivacyPolicy()
{
    Open(privacyPolicy, "privacy policy");
}

void AppInfo::OpenFacebook()
{
    Open(facebook, "facebook");
}

void AppInfo::OpenInstagram()
{
    Open(instagram, "instagram");
}

void AppInfo::Open(const std::string& url, const char* what)
{
    // An empty address ends in a warning and never reaches the engine.
    if (url.empty()) {
        GetLog().Warning(std::string("App info has no ") + what + " address to open");
        return;
    }
    GetEngine().OpenURL(url);
}

} // namespace Framewright::Core
