/*
 * Tests which scene the splash component leads to, its default field values, and how the app info
 * component passes its addresses to the platform for opening. Each splash case configures the
 * component in the callback that shapes the rig's game manager, steps the rig and compares the
 * active scene's name with the one in its row. The app info tests alter an address in the same
 * kind of callback, call the open methods and read back what the rig recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "screens/splash_screen.h"
#include "support/flow_rig.h"

using namespace Framewright::Core;
using Framewright::UI::SplashScreen;
using Testing::FlowRig;
using Testing::Managers;

namespace {

struct SplashCase {
    const char* name;
    bool openCurrentLevel;
    const char* toLevelName;
    Testing::StoredValues stored;
    const char* reached;
};

class Splash : public ::testing::TestWithParam<SplashCase> { };

TEST_P(Splash, SetsTheFrameRateAndOpensItsSceneAtItsFirstFrame)
{
    const SplashCase& c = GetParam();
    FlowRig rig(c.stored, [&c](Managers& m) {
        auto& splash = m.root->GetEngine().CreateObject("Splash").AddComponent<SplashScreen>();
        splash.openCurrentLevel = c.openCurrentLevel;
        splash.toLevelName = c.toLevelName;
        // Unlike the default of 60, so the rate check cannot pass on the component's default
        // value.
        splash.frameRate = 30;
    });
    // Read before the first step: the rate has to be in force as soon as the rig is built.
    EXPECT_EQ(rig.engine->TargetFrameRate(), 30);
    rig.Step(40);
    EXPECT_EQ(rig.ActiveScene(), c.reached);
}

INSTANTIATE_TEST_SUITE_P(Cases, Splash,
    ::testing::Values(SplashCase {"CurrentLevel", true, "Game", {{"CurrentLevelKey", 2}}, "Level 2"},
        SplashCase {"FixedScene", false, "Level 3", {{"CurrentLevelKey", 2}}, "Level 3"},
        SplashCase {"FixedSceneNotInTheBuildKeepsTheFirstScene", false, "Game", {}, "Boot"}),
    [](const ::testing::TestParamInfo<SplashCase>& info) { return std::string(info.param.name); });

TEST(SplashScreen, HasItsDocumentedDefaults)
{
    SplashScreen splash;
    EXPECT_TRUE(splash.openCurrentLevel);
    EXPECT_EQ(splash.toLevelName, "Game");
    EXPECT_EQ(splash.frameRate, 60);
}

TEST(AppInfo, OpensEachAddressThroughThePlatformAndTheSocialPagesDefaultToThePolicy)
{
    FlowRig rig({}, [](Managers& m) { m.appInfo->instagram = "https://photos.example/ornel"; });
    AppInfo& info = *rig.m.manager->AppInfo();
    EXPECT_EQ(info.AppName(), "Game Name");
    // This default is why the policy address appears twice in the list of opened addresses below.
    EXPECT_EQ(info.facebook, info.privacyPolicy);
    info.OpenPrivacyPolicy();
    info.OpenFacebook();
    info.OpenInstagram();
    EXPECT_EQ(rig.web.opened,
        (std::vector<std::string> {info.privacyPolicy, info.privacyPolicy, "https://photos.example/ornel"}));
}

TEST(AppInfo, AnEmptyAddressIsReportedAndNothingIsOpened)
{
    FlowRig rig({}, [](Managers& m) { m.appInfo->facebook.clear(); });
    Platform::LogCapture log(*rig.engine);
    rig.m.appInfo->OpenFacebook();
    EXPECT_TRUE(rig.web.opened.empty());
    EXPECT_EQ(log.Count("App info has no facebook address to open"), 1);
}

} // namespace
