/*
 * Every callback appends one "label.event" string to a Journal that several probes can share, so a
 * single vector holds the interleaved calls of many objects. Tests then compare positions with
 * IndexOf or repeats with Count. A probe keeps only a pointer, so the journal has to outlive the
 * probes that write to it.
 */
#pragma once
// A component that records the order of its lifecycle calls into a shared
// journal, so tests can check the order across objects.

#include <string>
#include <vector>

#include "platform/engine.h"

namespace Testing {

struct Journal {
    std::vector<std::string> calls;
    void Add(const std::string& who, const char* what) { calls.push_back(who + "." + what); }
    // Finds the first match only. A missing entry gives -1, which is below every real index, so a
    // bare "a before b" comparison also passes when a never happened.
    int IndexOf(const std::string& entry) const
    {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i] == entry) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    int Count(const std::string& entry) const
    {
        int n = 0;
        for (const auto& c : calls) {
            n += c == entry ? 1 : 0;
        }
        return n;
    }
};

class Probe : public Platform::Component {
public:
    Probe(Journal& journal, std::string label)
        : _journal(&journal)
        , _label(std::move(label))
    {
    }
    void Awake() override { _journal->Add(_label, "Awake"); }
    void OnEnable() override { _journal->Add(_label, "OnEnable"); }
    void Start() override { _journal->Add(_label, "Start"); }
    void Update() override { _journal->Add(_label, "Update"); }
    void OnDisable() override { _journal->Add(_label, "OnDisable"); }
    void OnDestroy() override { _journal->Add(_label, "OnDestroy"); }
    void OnTriggerEnter(Platform::Collider& other) override
    {
        // Label "a" meeting an object named "Coin" is recorded as "a.Enter:Coin".
        _journal->Add(_label, ("Enter:" + other.GetObject().Name()).c_str());
    }
    void OnApplicationFocus(bool focus) override { _journal->Add(_label, focus ? "Focus" : "Blur"); }
    void OnApplicationQuit() override { _journal->Add(_label, "Quit"); }

private:
    Journal* _journal;
    std::string _label;
};

} // namespace Testing
