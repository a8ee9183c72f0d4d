/*
 * Bridges C++ to the page's JavaScript. The EM_JS functions take plain C types, and the wrappers
 * below copy each string_view into a std::string because UTF8ToString reads up to a terminating
 * zero. Storage functions catch what the browser throws and, where they return anything, report
 * failure as a number. Signals to the page go through the window's ornelPage object and do nothing
 * when it is absent.
 */
#include "backends/web/browser/page.h"

#include <emscripten.h>

#include <string>

#include "backends/common/web_address.h"

// clang-format off
EM_JS(int, ornel_ls_probe, (), {
    try {
        // Reading the property can itself throw when storage is blocked, so it stays inside the
        // try. The quoted name keeps a minifier from renaming it.
        var s = window["localStorage"];
        // A trial write, because storage that can be read may still refuse to be written.
        s.setItem("ornel.probe", "1");
        s.removeItem("ornel.probe");
        return 1;
    } catch (e) {
        return 0;
    }
});
EM_JS(int, ornel_ls_length, (const char* key), {
    try {
        var v = window["localStorage"].getItem(UTF8ToString(key));
        // Counted in UTF-8 bytes without the terminator; -1 marks a missing key, since an empty
        // string has a length of 0.
        return v === null ? -1 : lengthBytesUTF8(v);
    } catch (e) {
        return -1;
    }
});
EM_JS(int, ornel_ls_get, (const char* key, char* out, int size), {
    try {
        var v = window["localStorage"].getItem(UTF8ToString(key));
        if (v === null) return 0;
        // Writes at most size bytes including the terminator, so size must be one more than the
        // length ornel_ls_length gave.
        stringToUTF8(v, out, size);
        return 1;
    } catch (e) {
        return 0;
    }
});
EM_JS(int, ornel_ls_set, (const char* key, const char* value), {
    try {
        // setItem throws when the quota is full, which becomes a 0 for the caller.
        window["localStorage"].setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
EM_JS(void, ornel_ls_remove, (const char* key), {
    try {
        window["localStorage"].removeItem(UTF8ToString(key));
    } catch (e) {
    }
});
EM_JS(void, ornel_vibrate, (), {
    if (navigator.vibrate) navigator.vibrate(30);
});
EM_JS(void, ornel_open_tab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});
EM_JS(void, ornel_console, (int warn, const char* line), {
    var text = UTF8ToString(line);
    if (warn) console.warn(text); else console.log(text);
});
EM_JS(void, ornel_first_frame, (), {
    var page = window["ornelPage"];
    if (page) page["firstFrame"]();
});
EM_JS(void, ornel_show_error, (const char* message), {
    var page = window["ornelPage"];
    if (page) page["fail"](UTF8ToString(message));
});
EM_JS(void, ornel_safe_area, (float* out), {
    var probe = document.getElementById("safe-area");
    var values = [0, 0, 0, 0];
    if (probe) {
        // The insets are read as the padding of the page's safe-area element.
        var style = getComputedStyle(probe);
        // Computed padding is text such as "47px", from which parseFloat takes 47; anything that
        // is not a number is stored as 0 below. The order left, right, top, bottom is the one
        // SafeAreaInsets reads back.
        values = [style.paddingLeft, style.paddingRight, style.paddingTop, style.paddingBottom].map(parseFloat);
    }
    for (var i = 0; i < 4; i++) HEAPF32[(out >> 2) + i] = values[i] || 0;
});
// The heap views are indexed by element, not by byte, so a double's address is divided by 8:
// address 64 is element 8. The floats above are divided by 4 for the same reason.
EM_JS(void, ornel_canvas_rect, (double* out), {
    var r = document.getElementById("canvas").getBoundingClientRect();
    HEAPF64[(out >> 3)] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
});
// The page receives the bare address as a number, which keeps nothing alive; the front end must
// last as long as the page uses it.
EM_JS(void, ornel_publish, (void* frontEnd), {
    var page = window["ornelPage"];
    if (page) page["frontEnd"] = frontEnd;
});
EM_JS(void, ornel_back_wanted, (int wanted), {
    var page = window["ornelPage"];
    if (page && page["backWanted"]) page["backWanted"](wanted !== 0);
});
EM_JS(void, ornel_share, (const char* code), {
    var page = window["ornelPage"];
    if (page && page["share"]) page["share"](UTF8ToString(code));
});

// clang-format on

namespace Ornel::Backends::Web {

LocalStorageStore::LocalStorageStore()
    : _available(ornel_ls_probe() != 0)
{
}

// Asks for the length first, then copies into a buffer of that size. value is left untouched
// unless the whole read succeeds.
bool LocalStorageStore::Get(std::string_view key, std::string& value) const
{
    if (!_available) {
        return false;
    }
    const std::string k(key);
    const int length = ornel_ls_length(k.c_str());
    if (length < 0) {
        return false;
    }
    // One byte more for the terminator that stringToUTF8 writes, dropped again by the resize: a
    // two-byte "é" needs a buffer of 3 and ends as 2.
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    if (ornel_ls_get(k.c_str(), buffer.data(), length + 1) == 0) {
        return false;
    }
    buffer.resize(static_cast<std::size_t>(length));
    value = std::move(buffer);
    return true;
}

bool LocalStorageStore::Set(std::string_view key, std::string_view value)
{
    // When storage is unavailable the browser is not called at all, and the caller hears the same
    // false as for a refused write.
    return _available && ornel_ls_set(std::string(key).c_str(), std::string(value).c_str()) != 0;
}

void LocalStorageStore::Remove(std::string_view key)
{
    if (_available) {
        ornel_ls_remove(std::string(key).c_str());
    }
}

void PageHaptics::Vibrate()
{
    ornel_vibrate();
}

void PageWebOpener::Open(std::string_view url)
{
    std::string why;
    if (!IsOpenableAddress(url, why)) {
        // The refused address is logged in the form PrintableAddress gives, not as it came.
        Page::ConsoleWarn("Not opening " + PrintableAddress(url) + ": " + why);
        return;
    }
    ornel_open_tab(std::string(url).c_str());
}

namespace Page {

void ConsoleLog(std::string_view line)
{
    ornel_console(0, std::string(line).c_str());
}

void ConsoleWarn(std::string_view line)
{
    ornel_console(1, std::string(line).c_str());
}

void FirstFrame()
{
    ornel_first_frame();
}

void ShowError(std::string_view message)
{
    ornel_show_error(std::string(message).c_str());
}

void SafeAreaInsets(float& left, float& right, float& top, float& bottom)
{
    float values[4] = {0.f, 0.f, 0.f, 0.f};
    ornel_safe_area(values);
    left = values[0];
    right = values[1];
    top = values[2];
    bottom = values[3];
}

void CanvasRect(double& left, double& top, double& width, double& height)
{
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    ornel_canvas_rect(values);
    left = values[0];
    top = values[1];
    width = values[2];
    height = values[3];
}

void Publish(void* frontEnd)
{
    ornel_publish(frontEnd);
}

void BackWanted(bool wanted)
{
    ornel_back_wanted(wanted ? 1 : 0);
}

void Share(const std::string& code)
{
    ornel_share(code.c_str());
}

} // namespace Page

} // namespace Ornel::Backends::Web
