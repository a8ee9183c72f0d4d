#pragma once
// The page's own facilities, reached from C++: localStorage, the console,
// vibration, new tabs, and the page's signals (first frame, fatal error).
// Browser only.

#include <string>
#include <string_view>

#include "backends/web/key_value_store.h"
#include "platform/devices.h"

namespace Ornel::Backends::Web {

// localStorage, probed once: a browser that throws on any use of it
// (private mode, storage switched off) leaves it unavailable for the session.
class LocalStorageStore : public KeyValueStore {
public:
    LocalStorageStore();
    bool Available() const override { return _available; }
    bool Get(std::string_view key, std::string& value) const override;
    bool Set(std::string_view key, std::string_view value) override;
    void Remove(std::string_view key) override;

private:
    bool _available = false;
};

// navigator.vibrate where the browser has it; nothing elsewhere.
class PageHaptics : public Platform::IHaptics {
public:
    void Vibrate() override;
};

// Openable addresses (backends/common/web_address.h) open in a new tab,
// with no opener; anything else is refused with a warning on the console.
class PageWebOpener : public Platform::IWebOpener {
public:
    void Open(std::string_view url) override;
};

namespace Page {
void ConsoleLog(std::string_view line);
void ConsoleWarn(std::string_view line);
// Hides the loading indicator and notes the time to the first frame.
void FirstFrame();
// Replaces the canvas with a message for the player.
void ShowError(std::string_view message);
// The canvas's place on the page in CSS pixels.
void CanvasRect(double& left, double& top, double& width, double& height);
// Safe-area insets in CSS pixels: left, right, top, bottom.
void SafeAreaInsets(float& left, float& right, float& top, float& bottom);
// Hands the page the front end that the state query reads.
void Publish(void* frontEnd);
// Whether the game takes the back gesture now, so the page keeps a history
// entry of its own for it (only on a change).
void BackWanted(bool wanted);
// Puts a level's record in the page's address, as its fragment, and hands
// the address to the phone's share sheet, or copies it where there is none.
void Share(const std::string& code);
} // namespace Page

} // namespace Ornel::Backends::Web
