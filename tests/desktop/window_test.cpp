// The game in a real window under a virtual display: what it draws, how the
// pointer drives it, and recordings that replay headless to the same trace.
// Skipped, saying why, where no display server can be started.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "backends/desktop/desktop_front_end.h"
#include "content/level_scenes.h"
#include "platform/engine.h"
#include "support/display_test.h"
#include "support/png_image.h"
#include "support/run_ornel.h"
#include "support/x_pointer.h"

namespace {

using Ornel::Backends::Options;
using Platform::Colour;

std::string TestName()
{
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

using WindowTest = Testing::DisplayTest;

// The window's front end, keeping what the saved frame was made of.
class Watching : public Ornel::Backends::FrontEnd {
public:
    explicit Watching(const Options& options)
        : _inner(options)
        , _frames(options.frames)
    {
    }
    bool Prepare(Ornel::Backends::SessionParts& parts, std::string& error) override
    {
        return _inner.Prepare(parts, error);
    }
    bool Begin(Platform::Engine& e) override { return _inner.Begin(e); }
    bool BeforeFrame(Platform::Engine& e, int frame, float& delta) override
    {
        return _inner.BeforeFrame(e, frame, delta);
    }
    void AfterFrame(Platform::Engine& e, int frame, const Platform::FrameDescription& d) override
    {
        _inner.AfterFrame(e, frame, d);
        if (frame != _frames) {
            return;
        }
        horizon = d.sky.equatorColor;
        skyTop = d.sky.skybox != nullptr ? d.sky.skybox->GetColor("_SkyColor") : horizon;
        effect = d.postEffect.weight;
        for (const Platform::FrameMesh& m : d.meshes) {
            const Platform::Object* o = e.Lookup(m.object);
            if (o != nullptr && o->Name() == "Ground") {
                ground = m.color;
                sawGround = true;
            }
        }
        // The last opaque plain image (a picture does not fill its rectangle)
        // not covered by anything drawn after it.
        for (std::size_t i = d.ui.items.size(); i-- > 0;) {
            const auto& item = d.ui.items[i];
            if (item.kind != Platform::Ui::DrawKind::Image || item.color.a < 1.f || item.image == nullptr
                || item.picture != nullptr || item.image->fillMethod == Platform::FillMethod::Radial360
                || item.rect.width < 8.f || item.rect.height < 8.f) {
                continue;
            }
            const float fill = item.image->FillAmount();
            const bool across = item.image->fillMethod == Platform::FillMethod::Horizontal;
            const Platform::Vec2 at {item.rect.x + item.rect.width * (across ? fill : 1.f) * 0.5f,
                item.rect.y + item.rect.height * (across ? 1.f : fill) * 0.5f};
            bool covered = false;
            for (std::size_t j = i + 1; j < d.ui.items.size(); ++j) {
                covered |= d.ui.items[j].rect.Contains(at);
            }
            if (!covered && fill > 0.1f) {
                uiPoint = at;
                uiColour = item.color;
                sawUi = true;
                break;
            }
        }
    }
    bool End(Platform::Engine& e, int frames) override { return _inner.End(e, frames); }

    Colour horizon;
    Colour skyTop;
    float effect = 0.f;
    Colour ground;
    bool sawGround = false;
    Platform::Vec2 uiPoint {0.f};
    Colour uiColour;
    bool sawUi = false;

private:
    Ornel::Backends::Desktop::DesktopFrontEnd _inner;
    int _frames;
};

Options Screenshot(const std::string& path, int frames)
{
    Options o;
    o.screenshot = path;
    o.frames = frames;
    o.width = 540;
    o.height = 960;
    o.screenGiven = true;
    o.seed = 5;
    return o;
}

void ExpectNear(const Colour& seen, const Colour& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(seen.r, expected.r, tolerance) << what;
    EXPECT_NEAR(seen.g, expected.g, tolerance) << what;
    EXPECT_NEAR(seen.b, expected.b, tolerance) << what;
}

TEST_F(WindowTest, ALevelShowsTheSkyTheTrackAndTheUiInTheColoursItsSceneSet)
{
    Testing::TempDir dir(TestName());
    Options options = Screenshot(dir / "level.png", 90);
    options.bot = "careful";
    Watching window(options);
    ASSERT_EQ(Ornel::Backends::RunGame(options, &window), 0);
    Testing::Picture picture;
    ASSERT_TRUE(picture.Load(dir / "level.png"));
    ASSERT_EQ(picture.width, 540);
    ASSERT_EQ(picture.height, 960);
    EXPECT_GT(picture.DistinctColours(200), 100) << "a blank or flat picture";

    ASSERT_EQ(window.effect, 0.f) << "the alarm's tint would change every colour";
    // Above the horizon the sky: nearer its top colour at the top of the
    // picture, and down to the horizon's colour where it meets the far road.
    auto gap = [](const Colour& a, const Colour& b) {
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
    };
    const Colour top = picture.At(4, picture.height - 4);
    ASSERT_GT(gap(window.skyTop, window.horizon), 0.3f) << "a flat sky could not show its gradient";
    EXPECT_LT(gap(top, window.skyTop), gap(top, window.horizon)) << "the top of the sky";
    float nearest = 1e9f;
    for (int y = picture.height - 4; y > picture.height / 2; --y) {
        nearest = std::min(nearest, gap(picture.At(4, y), window.horizon));
    }
    EXPECT_LT(nearest, 0.1f) << "no horizon in the upper half";
    // The road just ahead of the camera: its colour in soft light, unfogged.
    ASSERT_TRUE(window.sawGround);
    const Colour road = picture.At(picture.width / 2, 12);
    ExpectNear(road, window.ground, 0.12f, "track");
    ASSERT_TRUE(window.sawUi) << "no opaque UI element to look at";
    ExpectNear(picture.At(static_cast<int>(window.uiPoint.x), static_cast<int>(window.uiPoint.y)),
        window.uiColour, 0.02f, "UI");
}

TEST_F(WindowTest, APressedAndHeldPointerMovesThePicture)
{
    Testing::TempDir dir(TestName());
    {
        // Press on the drag area, drag past the threshold to start, hold.
        std::ofstream(dir / "hold.txt") << "60 down 135 100\n61 move 135 130\n62 move 135 150\n";
    }
    auto shoot = [&](const std::string& name, const std::string& input) {
        Options options = Screenshot(dir / name, 150);
        options.width = 270; // small: three pictures in software
        options.height = 480;
        options.input = input;
        Watching window(options);
        EXPECT_EQ(Ornel::Backends::RunGame(options, &window), 0) << name;
        Testing::Picture p;
        EXPECT_TRUE(p.Load(dir / name)) << name;
        return p;
    };
    const Testing::Picture still = shoot("still.png", "");
    const Testing::Picture again = shoot("again.png", "");
    const Testing::Picture held = shoot("held.png", dir / "hold.txt");
    // The same frames draw the same picture, so what differs comes from the finger.
    EXPECT_LT(still.Difference(again, 8), 0.001);
    EXPECT_GT(still.Difference(held, 24), 0.05);
}

TEST_F(WindowTest, WithoutADisplayTheProgramSaysHowToRunHeadless)
{
    // The display is unset for this one run only.
    const std::string command
        = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(ORNEL_BINARY) + " --frames 1 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        out += buffer;
    }
    const int status = ::pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

// ---- a game played by a scripted pointer, recorded and replayed ----------------

TEST_F(WindowTest, AGamePlayedInTheWindowReplaysHeadlessToTheSameTrace)
{
    Testing::TempDir dir(TestName());
    const std::string game = "--seed 3 --frames 420 --screen 540x960";
    // The window plays in real time while this thread moves the X pointer.
    const std::string command = "DISPLAY=" + _display.Name() + " " + ORNEL_BINARY + " " + game + " --record "
        + (dir / "played.txt") + " --trace " + (dir / "window.jsonl") + " > " + (dir / "window.out")
        + " 2>&1";
    std::thread player([&command] { EXPECT_EQ(std::system(command.c_str()), 0); });

    Testing::XPointer pointer(_display.Name());
    ASSERT_TRUE(pointer.Connected());
    const bool found = pointer.FindWindow("Ornel", std::chrono::seconds(20));
    if (found) {
        using namespace std::chrono_literals;
        std::this_thread::sleep_for(3s); // the level is loaded and uncovered
        pointer.MoveTo(270, 760);
        pointer.Press(true);
        for (int step = 1; step <= 10; ++step) { // past the drag threshold, then steering
            pointer.MoveTo(270 + step * 6, 760 - step * 4);
            std::this_thread::sleep_for(30ms);
        }
        std::this_thread::sleep_for(1500ms); // running
        pointer.Press(false);
        std::this_thread::sleep_for(600ms);
        pointer.MoveTo(200, 700);
        pointer.Press(true);
        std::this_thread::sleep_for(800ms);
        pointer.Press(false);
    }
    player.join();
    ASSERT_TRUE(found) << "the game's window never appeared\n" << Testing::Slurp(dir / "window.out");

    const std::string script = Testing::Slurp(dir / "played.txt");
    EXPECT_NE(script.find(" down "), std::string::npos) << script.substr(0, 2000);
    EXPECT_NE(script.find(" time "), std::string::npos);
    const auto replay = Testing::RunOrnel("--headless --seed 3 --screen 540x960 --input "
        + (dir / "played.txt") + " --trace " + (dir / "replay.jsonl"));
    ASSERT_EQ(replay.status, 0) << replay.out;
    const std::string played = Testing::Slurp(dir / "window.jsonl");
    EXPECT_NE(played.find("Start Game"), std::string::npos) << "the pointer never started the game; it did:\n"
                                                            << script.substr(0, 3000);
    EXPECT_EQ(played, Testing::Slurp(dir / "replay.jsonl"));
}

// The command a recording prints on its first line replays all of it, also a
// session that outlasts the headless demo's 600 frames.
TEST_F(WindowTest, ALongRecordingReplaysWholeWithTheCommandItPrints)
{
    Testing::TempDir dir(TestName());
    const std::string command = "DISPLAY=" + _display.Name() + " " + ORNEL_BINARY
        + " --seed 4 --frames 700 --screen 270x480 --record " + (dir / "played.txt") + " --trace "
        + (dir / "window.jsonl") + " > " + (dir / "window.out") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Testing::Slurp(dir / "window.out");

    const std::string script = Testing::Slurp(dir / "played.txt");
    const std::string marker = "replay: ornel ";
    const auto at = script.find(marker);
    ASSERT_NE(at, std::string::npos) << script.substr(0, 300);
    const std::string printed = script.substr(at + marker.size(), script.find('\n') - at - marker.size());
    const auto replay = Testing::RunOrnel(printed + " --trace " + (dir / "replay.jsonl"));
    ASSERT_EQ(replay.status, 0) << printed << "\n" << replay.out;
    EXPECT_EQ(Testing::LastLine(replay.out).rfind("{\"frames\":700,", 0), 0u)
        << Testing::LastLine(replay.out);
    EXPECT_EQ(Testing::Slurp(dir / "window.jsonl"), Testing::Slurp(dir / "replay.jsonl"));
}

// A recording names how its game began, so --replay plays it on a store of
// its own to the same trace; the window shows a replay before the game.
TEST_F(WindowTest, ARecordingReplaysOnAStoreOfItsOwnAndTheWindowShowsAReplay)
{
    Testing::TempDir dir(TestName());
    {
        std::ofstream(dir / "prefs.json") << R"({"CurrentLevelKey": 3, "WalletCoins": 75})";
    }
    const std::string command = "DISPLAY=" + _display.Name() + " " + ORNEL_BINARY
        + " --seed 2 --frames 150 --screen 270x480 --prefs " + (dir / "prefs.json") + " --record "
        + (dir / "played.txt") + " --trace " + (dir / "window.jsonl") + " > " + (dir / "window.out")
        + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Testing::Slurp(dir / "window.out");
    const std::string stored = Testing::Slurp(dir / "prefs.json");

    const auto replay = Testing::RunOrnel(
        "--headless --replay " + (dir / "played.txt") + " --trace " + (dir / "replay.jsonl"));
    ASSERT_EQ(replay.status, 0) << replay.out;
    // All but the summary, which says where the store was: a file, and memory.
    const auto game = [](const std::string& trace) { return trace.substr(0, trace.rfind("{\"frame\"")); };
    const std::string window = Testing::Slurp(dir / "window.jsonl");
    EXPECT_NE(window.find("\"Level 3\""), std::string::npos) << "the game began from its store";
    EXPECT_EQ(game(window), game(Testing::Slurp(dir / "replay.jsonl")));
    EXPECT_EQ(Testing::Slurp(dir / "prefs.json"), stored) << "the replay kept to a store of its own";

    // A level's record, shown in the window: the replay's picture, then the game.
    const auto level
        = Testing::RunOrnel("--headless --bot careful --levels 1 --seed 2 --share " + (dir / "level.txt"));
    ASSERT_EQ(level.status, 0) << level.out;
    const auto shown = Testing::RunOrnel("--replay " + (dir / "level.txt") + " --screenshot "
        + (dir / "replay.png") + " --frames 120 --screen 270x480");
    ASSERT_EQ(shown.status, 0) << shown.out;
    Testing::Picture picture;
    ASSERT_TRUE(picture.Load(dir / "replay.png"));
    EXPECT_EQ(picture.width, 270);
    EXPECT_EQ(picture.height, 480);
    EXPECT_GT(picture.DistinctColours(200), 100) << "a blank or flat picture";
}

} // namespace
