// The question popup freezing the game and giving its time back, and the
// alert popup's real-time display with later alerts dropped while it shows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/flow_rig.h"
#include "support/popups.h"

using Framewright::UI::AskPopupQuestion;
using Testing::FlowRig;

namespace {

struct PopupRig {
    Testing::Popups popups;
    std::unique_ptr<FlowRig> rig;

    PopupRig()
    {
        rig = std::make_unique<FlowRig>(Testing::StoredValues {},
            [this](Testing::Managers& m) { popups = Testing::AddPopups(m.root->GetEngine()); });
    }
    Platform::Engine& Engine() const { return *rig->engine; }
    float TimeScale() const { return Engine().GetTime().timeScale; }
    void Ask(std::function<void(bool)> callback)
    {
        popups.ask->Ask(AskPopupQuestion("Sure?", "Yes", "No", std::move(callback)));
    }
    // Real seconds of frames (the frames' real delta is fixed).
    void Step(float seconds)
    {
        for (int i = 0, n = static_cast<int>(seconds * 60.f + 0.5f); i < n; ++i) {
            rig->Step();
        }
    }
};

TEST(AskPopup, FreezesTimeAndTheAnswerGivesBackTheTimeScaleThatHeldBefore)
{
    struct Case {
        const char* name;
        bool pausedBefore;
        float after;
    };
    for (const Case& c : {Case {"Running", false, 1.f}, Case {"Paused", true, 0.f}}) {
        SCOPED_TRACE(c.name);
        PopupRig p;
        if (c.pausedBefore) {
            p.rig->m.manager->StartGame();
            p.rig->m.manager->Pause();
        }
        std::vector<float> seen; // the time scale the callback sees
        p.Ask([&](bool answer) { seen.push_back(answer ? p.TimeScale() : -1.f); });
        EXPECT_EQ(p.TimeScale(), 0.f);
        EXPECT_TRUE(p.popups.ask->GetObject().ActiveSelf());
        EXPECT_EQ(p.popups.question->text, "Sure?");
        p.popups.ask->Answer(true);
        EXPECT_EQ(p.TimeScale(), c.after);
        EXPECT_EQ(seen, std::vector<float> {c.after}); // reset before the callback
        EXPECT_EQ(p.rig->m.manager->IsPaused(), c.pausedBefore);
    }
}

TEST(AskPopup, ACallbackThatPausesLeavesTheGamePaused)
{
    PopupRig p;
    p.rig->m.manager->StartGame();
    p.Ask([&](bool) { p.rig->m.manager->Pause(); });
    p.popups.ask->Answer(false);
    EXPECT_EQ(p.TimeScale(), 0.f);
    EXPECT_TRUE(p.rig->m.manager->IsPaused());
}

TEST(AskPopup, ANewQuestionReplacesThePendingOneAndAnAnswerCountsOnce)
{
    PopupRig p;
    std::vector<std::string> answers;
    p.Ask([&](bool) { answers.push_back("first"); });
    p.Ask([&](bool) { answers.push_back("second"); });
    EXPECT_EQ(p.TimeScale(), 0.f);
    p.popups.ask->Answer(true);
    EXPECT_EQ(p.TimeScale(), 1.f); // not the frozen scale of the first question
    p.popups.ask->Answer(true); // a second tap while the popup closes
    EXPECT_EQ(answers, std::vector<std::string> {"second"});

    p.Ask(nullptr); // no callback: time runs again and nothing else happens
    p.popups.ask->Answer(false);
    EXPECT_EQ(p.TimeScale(), 1.f);
}

TEST(AskPopup, TakenAwayUnansweredItGivesTheGameItsTimeBack)
{
    PopupRig p;
    bool called = false;
    p.Ask([&](bool) { called = true; });
    p.popups.ask->GetObject().SetActive(false);
    EXPECT_EQ(p.TimeScale(), 1.f);
    EXPECT_FALSE(p.popups.ask->IsAsking());
    EXPECT_FALSE(called);
}

TEST(AlertPopup, ShowsForItsDurationOfRealTimeAndDropsAlertsMeanwhile)
{
    PopupRig p;
    p.Engine().SetTimeScale(0.f); // real time: an alert also expires while the game is frozen
    p.rig->m.manager->Alert("first");
    p.rig->m.manager->Alert("second"); // the same frame: dropped
    EXPECT_EQ(p.popups.Alerts(), std::vector<std::string> {"first"});
    p.Step(1.9f);
    p.rig->m.manager->Alert("third");
    EXPECT_EQ(p.popups.Alerts(), std::vector<std::string> {"first"});
    p.Step(0.2f);
    EXPECT_TRUE(p.popups.Alerts().empty());
    EXPECT_FALSE(p.popups.alert->GetObject().ActiveSelf());
    EXPECT_FALSE(p.popups.alert->mainAlertPanel->ActiveSelf());
    p.rig->m.manager->Alert("fourth");
    EXPECT_EQ(p.popups.Alerts(), std::vector<std::string> {"fourth"});
}

TEST(AlertPopup, HiddenWhileShowingItShowsTheNextAlert)
{
    PopupRig p;
    p.rig->m.manager->Alert("first");
    p.popups.alert->GetObject().SetActive(false); // its timer ends with it
    p.Step(3.f);
    p.rig->m.manager->Alert("second");
    EXPECT_EQ(p.popups.Alerts(), std::vector<std::string> {"second"});
    EXPECT_TRUE(p.popups.alert->mainAlertPanel->ActiveSelf());
    p.Step(2.1f);
    EXPECT_TRUE(p.popups.Alerts().empty());
}

} // namespace
