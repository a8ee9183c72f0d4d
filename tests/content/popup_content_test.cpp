// The scene's question popup as a player meets it: an answer starts its
// closing, and a question asked while it closes stays until it is answered.

#include <gtest/gtest.h>

#include <string>

#include "screens/popups.h"
#include "screens/ui_manager.h"
#include "support/level_rig.h"

namespace {

TEST(QuestionPopup, AQuestionAskedWhileTheLastOneClosesStaysUntilAnswered)
{
    struct Case {
        const char* name;
        int framesAfterAnswer; // -1: asked from the answer's own callback
    };
    for (const Case c : {Case {"FromTheCallback", -1}, Case {"AFrameLater", 1}, Case {"WhileClosing", 10},
             Case {"AfterItClosed", 30}}) {
        SCOPED_TRACE(c.name);
        Testing::LevelRig rig;
        ASSERT_TRUE(rig.settled);
        Framewright::UI::AskPopup& popup = *Framewright::UI::UIManager::Instance->AskPopup();
        int answers = 0;
        auto next = [&] { rig.Manager().Ask("Second?", "YES", "NO", [&](bool) { ++answers; }); };
        rig.Manager().Ask("First?", "YES", "NO", [&](bool) {
            if (c.framesAfterAnswer < 0) {
                next();
            }
        });
        rig.Step(5);
        popup.Answer(true);
        if (c.framesAfterAnswer >= 0) {
            rig.Step(c.framesAfterAnswer);
            next();
        }
        rig.Step(60); // well past the closing's length
        EXPECT_TRUE(popup.GetObject().ActiveInHierarchy());
        EXPECT_TRUE(popup.IsAsking());
        EXPECT_EQ(popup.mainText->text, "Second?");
        EXPECT_EQ(rig.Engine().GetTime().timeScale, 0.f);

        popup.Answer(false);
        EXPECT_EQ(answers, 1);
        rig.Step(60);
        EXPECT_FALSE(popup.GetObject().ActiveInHierarchy()) << "answered, it closes";
        EXPECT_EQ(rig.Engine().GetTime().timeScale, 1.f);
    }
}

} // namespace
