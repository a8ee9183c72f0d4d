#pragma once
// The question and the alert as the game manager sees them. The scene's UI
// manager shows them with its two popups and registers itself as the host
// when it is created (the one created last wins).

#include <functional>
#include <string>
#include <utility>

namespace Framewright::UI {

// One question: its text, the two button labels and who gets the answer.
class AskPopupQuestion {
public:
    AskPopupQuestion(std::string mainText, std::string conformText, std::string denyText,
        std::function<void(bool)> callback)
        : _mainText(std::move(mainText))
        , _conformText(std::move(conformText))
        , _denyText(std::move(denyText))
        , _callback(std::move(callback))
    {
    }

    const std::string& MainText() const { return _mainText; }
    const std::string& ConformText() const { return _conformText; }
    const std::string& DenyText() const { return _denyText; }
    // May be empty.
    const std::function<void(bool)>& Callback() const { return _callback; }

    // Passes the answer on, when somebody asked for it; true is confirm.
    void Answer(bool answer) const
    {
        if (_callback) {
            _callback(answer);
        }
    }

private:
    std::string _mainText;
    std::string _conformText;
    std::string _denyText;
    std::function<void(bool)> _callback;
};

class IPopupHost {
public:
    virtual ~IPopupHost() = default;

    // Shows the question in the yes/no popup.
    virtual void Ask(const AskPopupQuestion& question) = 0;
    // Shows the text in the alert popup.
    virtual void Alert(const std::string& text) = 0;

    // The host popups go to; none when no screens are loaded.
    static IPopupHost* Current() { return _current; }
    static void SetCurrent(IPopupHost* host) { _current = host; }
    // Clears the host only if it is still this one (a host going away).
    static void ClearCurrent(const IPopupHost* host)
    {
        if (_current == host) {
            _current = nullptr;
        }
    }

private:
    inline static IPopupHost* _current = nullptr;
};

} // namespace Framewright::UI
