#pragma once
// The app's display name and the web addresses its buttons open.

#include <string>

#include "platform/engine.h"

namespace Framewright::Core {

class AppInfo : public Platform::Component {
public:
    // Designer data
    std::string appName = "Game Name";
    std::string privacyPolicy = "https://www.example.com/privacy-policy"; // the maker's privacy page
    std::string facebook = privacyPolicy; // the app's social-network page
    std::string instagram = privacyPolicy; // the app's photo-sharing page

    const std::string& AppName() const { return appName; }

    // Each opens its address in the browser or the app that handles it.
    void OpenPrivacyPolicy();
    void OpenFacebook();
    void OpenInstagram();

private:
    void Open(const std::string& url, const char* what);
};

} // namespace Framewright::Core
