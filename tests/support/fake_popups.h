#pragma once
// Stands in for the UI manager's popups: keeps every question and alert so
// a test can read them and answer the questions itself.

#include <string>
#include <vector>

#include "screens/popup_host.h"

namespace Testing {

struct FakePopups : Framewright::UI::IPopupHost {
    std::vector<Framewright::UI::AskPopupQuestion> questions;
    std::vector<std::string> alerts;
    FakePopups() { SetCurrent(this); }
    ~FakePopups() override { ClearCurrent(this); }
    FakePopups(const FakePopups&) = delete;
    FakePopups& operator=(const FakePopups&) = delete;
    void Ask(const Framewright::UI::AskPopupQuestion& q) override { questions.push_back(q); }
    void Alert(const std::string& text) override { alerts.push_back(text); }
};

} // namespace Testing
